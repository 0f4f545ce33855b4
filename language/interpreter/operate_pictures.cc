// The operators on pictures: pictures placed side by side or one below the
// other, drawn over each other through an offscreen world, moved by their
// trailer's offset and scaled.  A picture value is the picture's data
// followed by a 6-byte trailer (big-endian): the vertical and horizontal
// offset at which it is placed, then a 16-bit mode.  What an operator makes
// is recorded on an offscreen port and gets a zero trailer.
#include "language/interpreter/operate_pictures.h"

#include <algorithm>
#include <cstring>

#include "language/interpreter/error_reports.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_procs.h"
#include "platform/tbx_swap.h"
#include "platform/tbx_transfer.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int32_t kTrailerBytes = 6;
constexpr int16_t kMemoryMessage = 54;  // list 91: not enough memory for a value

struct Placed {
  TbxHandle data;  // the picture's handle (trailer included)
  int32_t size = 0;
  TbxRect frame{};  // its frame moved by the trailer's offset
};

int16_t Width(const TbxRect& r) { return int16_t(r.right - r.left); }
int16_t Height(const TbxRect& r) { return int16_t(r.bottom - r.top); }

TbxRect Union(const TbxRect& a, const TbxRect& b) {
  return TbxRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                 std::max(a.right, b.right)};
}

TbxRect Moved(const TbxRect& r, int32_t dh, int32_t dv) {
  return TbxRect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv),
                 int16_t(r.right + dh)};
}

// A picture with a readable frame and room for its trailer; false for an
// empty or damaged one.
bool ReadPlaced(const ValueCell* cell, Placed* out) {
  const TbxHandle h = CellDataHandle(*cell);
  if (!h) return false;
  const int32_t size = TbxHandleGetSize(h);
  TbxRect frame;
  if (size <= kTrailerBytes || !TbxPictureGetFrame(h, &frame)) return false;
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(h));
  const int16_t v = int16_t(TbxLoadBE16(bytes + size - kTrailerBytes));
  const int16_t hOffset = int16_t(TbxLoadBE16(bytes + size - kTrailerBytes + 2));
  out->data = h;
  out->size = size;
  out->frame = Moved(frame, hOffset, v);
  return true;
}

void SetEmpty(ValueCell* r) {
  r->type = kValPicture;
  SetCellData(*r, 0, TbxHandle{});
}

// The result cell takes picture (with a zero trailer appended); a failed
// allocation is reported and leaves the empty picture.
void TakePicture(TbxHandle picture, ValueCell* r) {
  SetEmpty(r);
  const OSErr error = TbxMemoryError();
  if (!picture || TbxHandleGetSize(picture) == 0) {
    if (picture) TbxHandleDispose(picture);
    lang::SignalError(kMemoryMessage, error != kNoErr ? error : OSErr(kMemFullErr));
    return;
  }
  const int32_t size = TbxHandleGetSize(picture);
  TbxHandleSetSize(picture, size + kTrailerBytes);
  if (TbxHandleGetSize(picture) != size + kTrailerBytes) {
    TbxHandleDispose(picture);
    lang::SignalError(kMemoryMessage, kMemFullErr);
    return;
  }
  std::memset(static_cast<uint8_t*>(TbxHandleDeref(picture)) + size, 0, kTrailerBytes);
  SetCellData(*r, size + kTrailerBytes, picture);
}

// An offscreen world of frame made current for the length of a scope.
class Offscreen {
 public:
  explicit Offscreen(const TbxRect& frame) : saved_(TbxPortGet()) {
    if (TbxOffscreenNew(frame, 32, &port_) != kNoErr) port_ = 0;
    if (port_) TbxPortSet(port_);
  }
  ~Offscreen() {
    TbxPortSet(saved_);
    if (port_) TbxPortDispose(port_);
  }
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;
  TbxPort port() const { return port_; }

 private:
  TbxPort saved_ = 0;
  TbxPort port_ = 0;
};

// Records pictures drawn at their rectangles into one picture of frame.
TbxHandle Compose(const TbxRect& frame, const Placed* const* pictures, const TbxRect* at,
                  int count) {
  Offscreen world(frame);
  if (!world.port()) return TbxHandle{};
  const TbxHandle picture = TbxPictureOpen(frame);
  if (!picture) return picture;
  for (int i = 0; i < count; ++i) TbxPictureDraw(pictures[i]->data, at[i]);
  TbxPictureClose();
  return picture;
}

// The right picture drawn over the left one in mode: both drawn into
// offscreen worlds of the union, the right one's pixels copied onto the
// left one's, and the result's pixels recorded as one picture.
TbxHandle Overlay(const Placed& left, const Placed& right, int16_t mode) {
  const TbxRect frame = Union(left.frame, right.frame);
  Offscreen under(frame);
  if (!under.port()) return TbxHandle{};
  TbxPictureDraw(left.data, left.frame);
  {
    Offscreen over(frame);
    if (!over.port()) return TbxHandle{};
    TbxPictureDraw(right.data, right.frame);
    TbxPortSet(under.port());
    TbxPixelsCopy(TbxPixelSourceOfPort(over.port()), frame, frame, mode, nullptr);
  }
  TbxPortSet(under.port());
  const TbxHandle picture = TbxPictureOpen(frame);
  if (!picture) return picture;
  TbxStdBits(TbxPixelSourceOfPort(under.port()), frame, frame, kTbxSrcCopy, nullptr);
  TbxPictureClose();
  return picture;
}

void Copy(const ValueCell* from, ValueCell* r) { ValueDuplicate(from, r); }

}  // namespace

int16_t PictureWithPicture(const ValueCell* a, const ValueCell* b, uint8_t op, ValueCell* r) {
  if (op != kOpAdd && op != kOpDivide && op != kOpAnd && op != kOpOr) return kOpErrPicture;
  Placed left, right;
  const bool hasLeft = ReadPlaced(a, &left), hasRight = ReadPlaced(b, &right);
  if (!hasLeft || !hasRight) {
    if (hasLeft) Copy(a, r);
    else if (hasRight) Copy(b, r);
    else SetEmpty(r);
    return 0;
  }
  if (op == kOpAnd || op == kOpOr) {
    TakePicture(Overlay(left, right, op == kOpAnd ? kTbxSrcXor : kTbxSrcOr), r);
    return 0;
  }
  // The right picture beside (0) or below (2) the left one, top or left
  // edges aligned.
  const TbxRect& l = left.frame;
  const TbxRect at = op == kOpAdd
                         ? TbxRect{l.top, l.right, int16_t(l.top + Height(right.frame)),
                                   int16_t(l.right + Width(right.frame))}
                         : TbxRect{l.bottom, l.left, int16_t(l.bottom + Height(right.frame)),
                                   int16_t(l.left + Width(right.frame))};
  const Placed* both[2] = {&left, &right};
  const TbxRect rects[2] = {l, at};
  TakePicture(Compose(Union(l, at), both, rects, 2), r);
  return 0;
}

int16_t PictureWithNumber(const ValueCell* picture, double number, uint8_t op, ValueCell* r) {
  Placed p;
  if (!ReadPlaced(picture, &p)) {
    SetEmpty(r);
    return 0;
  }
  if (op == kOpAdd || op == kOpSubtract || op == kOpDivide) {
    // The trailer's offset moves: the picture itself is copied unchanged.
    Copy(picture, r);
    const TbxHandle h = CellDataHandle(*r);
    if (!h) return 0;
    uint8_t* trailer = static_cast<uint8_t*>(TbxHandleDeref(h)) + p.size - kTrailerBytes;
    const int32_t n = RealToLong(&number);
    const int at = op == kOpDivide ? 0 : 2;
    const int32_t now = int16_t(TbxLoadBE16(trailer + at));
    TbxStoreBE16(trailer + at, uint16_t(int16_t(op == kOpSubtract ? now - n : now + n)));
    return 0;
  }
  if (op != kOpMultiply && op != kOpScaleH && op != kOpScaleV) {
    SetEmpty(r);
    return 0;
  }
  TbxRect frame;
  TbxPictureGetFrame(p.data, &frame);
  const double w = Width(frame) * (op == kOpScaleV ? 1.0 : number);
  const double h = Height(frame) * (op == kOpScaleH ? 1.0 : number);
  const double wr = std::clamp(w, 0.0, 15000.0), hr = std::clamp(h, 0.0, 15000.0);
  const TbxRect scaled{frame.top, frame.left, int16_t(frame.top + RealToLong(&hr)),
                       int16_t(frame.left + RealToLong(&wr))};
  if (Width(scaled) <= 0 || Height(scaled) <= 0) {
    SetEmpty(r);
    return 0;
  }
  const Placed* one[1] = {&p};
  TakePicture(Compose(scaled, one, &scaled, 1), r);
  return 0;
}
