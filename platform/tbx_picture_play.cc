// Playing pictures: each opcode of a version-1 or version-2 stream read
// within the picture's bytes, the state opcodes set on the current port and
// the drawing ones handed to its drawing procedures, mapped from the
// picture's frame onto the destination rectangle.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/tbx_memory.h"
#include "platform/tbx_options.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_picture_format.h"
#include "platform/tbx_port_state.h"
#include "platform/tbx_procs.h"
#include "platform/tbx_screen_changes.h"

namespace {

TbxCompressedPictureProc gCompressedPictureProc = nullptr;

using tbx::PortRecord;
using tbx::pict::Reader;
namespace pict = tbx::pict;

int16_t Clamp16(int64_t value) { return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

int64_t FloorDiv(int64_t num, int64_t den) {
  const int64_t q = num / den;
  return (num % den != 0 && (num < 0) != (den < 0)) ? q - 1 : q;
}

// From the picture's coordinates (after the origin opcodes seen so far) to
// the port's: the frame scaled onto the destination.
struct Mapping {
  TbxRect from, to;
  TbxPoint origin{0, 0};
  int32_t fw() const { return from.right - from.left; }
  int32_t fh() const { return from.bottom - from.top; }
  int32_t tw() const { return to.right - to.left; }
  int32_t th() const { return to.bottom - to.top; }
  bool Scaled() const { return fw() != tw() || fh() != th(); }
  int16_t H(int32_t h) const {
    return Clamp16(to.left + FloorDiv(int64_t(h - origin.h - from.left) * tw(), fw()));
  }
  int16_t V(int32_t v) const {
    return Clamp16(to.top + FloorDiv(int64_t(v - origin.v - from.top) * th(), fh()));
  }
  TbxPoint Point(TbxPoint p) const { return TbxPoint{V(p.v), H(p.h)}; }
  TbxRect Rect(const TbxRect& r) const {
    return TbxRect{V(r.top), H(r.left), V(r.bottom), H(r.right)};
  }
  // A size (pen, oval corners): scaled, and never scaled away to nothing.
  int16_t Length(int16_t n, int32_t t, int32_t f) const {
    if (n <= 0 || t == f) return n;
    return std::max<int16_t>(1, Clamp16(int64_t(n) * t / f));
  }
  TbxRegion Region(const TbxRegion& region) const {
    if (!Scaled()) {
      return TbxRegionOffset(region, Clamp16(int64_t(to.left) - from.left - origin.h),
                             Clamp16(int64_t(to.top) - from.top - origin.v));
    }
    TbxRegionBuilder builder;
    for (const TbxRegionBand& band : region.Bands()) {
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
        builder.AddRect(V(band.top), H(band.xs[i]), V(band.bottom), H(band.xs[i + 1]));
      }
    }
    return builder.Build();
  }
};

// The port state a picture changes while it plays, put back afterwards.
struct SavedState {
  TbxPoint pen, penSize;
  int16_t penMode;
  bool penVisible;
  TbxPattern penPat, bkPat, fillPat;
  TbxPortColor fore, back;
  int16_t txFont, txFace, txSize, txMode;
  TbxRegion clip;
  static SavedState Of(const PortRecord& p) {
    return SavedState{p.pen,  p.penSize, p.penMode, p.penVisible, p.penPat, p.bkPat,  p.fillPat,
                      p.fore, p.back,    p.txFont,  p.txFace,     p.txSize, p.txMode, p.clip};
  }
  void Restore(PortRecord& p) const {
    p.pen = pen, p.penSize = penSize, p.penMode = penMode, p.penVisible = penVisible;
    p.penPat = penPat, p.bkPat = bkPat, p.fillPat = fillPat, p.fore = fore, p.back = back;
    p.txFont = txFont, p.txFace = txFace, p.txSize = txSize, p.txMode = txMode, p.clip = clip;
  }
};

void StartState(PortRecord& p) {
  const pict::DrawState s;
  p.penSize = s.penSize, p.penMode = s.penMode, p.penPat = s.penPat, p.penVisible = true;
  p.bkPat = s.bkPat, p.fillPat = s.fillPat;
  p.fore = TbxPortColor{TbxColorSource::kRGB, 0, {0, 0, 0}};
  p.back = TbxPortColor{TbxColorSource::kRGB, 0, {0xFFFF, 0xFFFF, 0xFFFF}};
  p.txFont = s.txFont, p.txFace = s.txFace, p.txSize = s.txSize, p.txMode = s.txMode;
}

// A copy mode of the stream as the copy calls take it: the dither flag
// dropped, the transparent mode as srcOr, other arithmetic modes as srcCopy.
int16_t CopyMode(int16_t mode) {
  constexpr int16_t kDither = 0x40, kTransparent = 36;
  mode = int16_t(mode & ~kDither);
  if (mode == kTransparent) return kTbxSrcOr;
  return mode >= 0 && mode < 8 ? mode : int16_t(kTbxSrcCopy);
}

// A bitmap's or pixel map's fields before its rectangles.
struct PixMapHead {
  int32_t rowBytes = 0;
  TbxRect bounds{};
  int16_t packType = 0, pixelSize = 1, cmpCount = 1;
  bool indexed = false;         // a pixel map of table entries
  std::vector<uint32_t> table;  // indexed: the colour of each value (0: none)
};

class Player {
 public:
  Player(const uint8_t* data, size_t size, PortRecord& port, const TbxRect& dst)
      : in_{data, size}, port_(port), dst_(dst) {}

  OSErr Run();

 private:
  bool Op(uint16_t op);
  bool State(uint16_t op);
  bool Text(uint16_t op);
  bool Line(uint16_t op);
  bool Shape(uint16_t op);
  // A polygon of more points than a polygon record counts.
  bool LongPolygon(uint16_t op);
  // The last polygon read, mapped to the destination, drawn with the verb.
  void DrawPolygon(int16_t verb);
  bool Bits(uint16_t op);
  bool ReadHead(bool direct, PixMapHead* head);
  bool PixPat(TbxPattern* pattern);
  bool Comment(uint16_t op);
  bool Skip(uint16_t op);
  bool CompressedImage(uint16_t op);
  bool ReadPattern(TbxPattern* pattern) {
    const uint8_t* rows = in_.Take(8);
    if (rows) std::memcpy(pattern->rows, rows, 8);
    return rows != nullptr;
  }
  bool ReadRows(const TbxRect& bounds, int32_t rowBytes, int16_t pixelSize, int16_t packType,
                int16_t cmpCount, const std::vector<uint32_t>* table, TbxPixMap* map);

  Reader in_;
  PortRecord& port_;
  TbxRect dst_;
  bool v2_ = false;
  Mapping map_{};
  TbxRegion callerClip_;
  TbxPoint penAt_{0, 0};   // the stream's pen, in its coordinates
  TbxPoint textAt_{0, 0};  // where the stream's next text goes
  TbxPoint ovSize_{0, 0};
  TbxPoint numer_{1, 1}, denom_{1, 1};
  TbxRect lastRect_{};
  TbxPolygon lastPoly_;
  TbxRegion lastRgn_;
};

OSErr Player::Run() {
  in_.U16();  // the size word: only the low 16 bits of the size, not used
  map_.from = in_.Rect();
  map_.to = dst_;
  const uint8_t* version = in_.Take(2);
  if (!version) return kParamErr;
  if (version[0] == 0x11 && version[1] == 0x01) {
    v2_ = false;
  } else if (version[0] == 0 && version[1] == pict::kVersion && in_.U16() == pict::kVersion2) {
    v2_ = true;
  } else {
    return kParamErr;
  }
  // Nothing can be drawn from or into an empty rectangle.
  if (map_.fw() <= 0 || map_.fh() <= 0 || map_.tw() <= 0 || map_.th() <= 0) return kNoErr;
  callerClip_ = port_.clip;
  StartState(port_);
  for (;;) {
    if (v2_ && (in_.at & 1)) in_.Skip(1);
    const uint16_t op = uint16_t(v2_ ? in_.U16() : in_.U8());
    // A stream that ends before its end opcode is damaged.
    if (!in_.ok) return kParamErr;
    if (op == pict::kEndPic) return kNoErr;
    if (!Op(op) || !in_.ok) return kParamErr;
  }
}

bool Player::Op(uint16_t op) {
  if (op >= pict::kLine && op <= pict::kShortLineFrom) return Line(op);
  if (op >= pict::kLongText && op <= pict::kDHDVText) return Text(op);
  if (op >= pict::kRect && op < pict::kBitsRect) {
    // The reserved verbs 5-7 and 13-15 of each shape carry data of their own.
    return (op & 7) <= kTbxFill ? Shape(op) : Skip(op);
  }
  if (op >= pict::kLongPoly && op <= pict::kLongPoly + kTbxFill) return LongPolygon(op);
  switch (op) {
    case pict::kBitsRect:
    case pict::kBitsRgn:
    case pict::kPackBitsRect:
    case pict::kPackBitsRgn:
    case pict::kDirectBitsRect:
    case pict::kDirectBitsRgn: return Bits(op);
    case pict::kShortComment:
    case pict::kLongComment: return Comment(op);
    case pict::kCompressedImage:
    case pict::kUncompressedImage: return CompressedImage(op);
    default: return op <= pict::kRGBBkCol ? State(op) : Skip(op);
  }
}

bool Player::State(uint16_t op) {
  switch (op) {
    case pict::kNop: return true;
    case pict::kClip: {
      TbxRegion clip;
      if (!pict::ReadRegion(in_, &clip)) return false;
      // The picture's clip never lets it draw where the caller's clip does not.
      port_.clip = TbxRegionIntersect(map_.Region(clip), callerClip_);
      return true;
    }
    case pict::kBkPat: return ReadPattern(&port_.bkPat);
    case pict::kPnPat: return ReadPattern(&port_.penPat);
    case pict::kFillPat: return ReadPattern(&port_.fillPat);
    case pict::kBkPixPat: return PixPat(&port_.bkPat);
    case pict::kPnPixPat: return PixPat(&port_.penPat);
    case pict::kFillPixPat: return PixPat(&port_.fillPat);
    case pict::kTxFont: port_.txFont = in_.S16(); return true;
    case pict::kTxFace: port_.txFace = int16_t(in_.U8()); return true;
    case pict::kTxMode: port_.txMode = in_.S16(); return true;
    case pict::kTxSize: port_.txSize = in_.S16(); return true;
    case pict::kPnMode: port_.penMode = int16_t(in_.S16() & 15); return true;
    case pict::kPnSize: {
      const TbxPoint size = in_.Point();
      port_.penSize = TbxPoint{std::max<int16_t>(0, map_.Length(size.v, map_.th(), map_.fh())),
                               std::max<int16_t>(0, map_.Length(size.h, map_.tw(), map_.fw()))};
      return true;
    }
    case pict::kOvSize: ovSize_ = in_.Point(); return true;
    case pict::kOrigin: {
      const int16_t dh = in_.S16(), dv = in_.S16();
      map_.origin = TbxPoint{Clamp16(map_.origin.v + dv), Clamp16(map_.origin.h + dh)};
      return true;
    }
    case pict::kFgColor:
    case pict::kBkColor: {
      const TbxPortColor color{TbxColorSource::kClassic, int32_t(in_.U32()), {}};
      (op == pict::kFgColor ? port_.fore : port_.back) = color;
      return true;
    }
    case pict::kRGBFgCol:
    case pict::kRGBBkCol: {
      TbxColor48 rgb;
      rgb.red = uint16_t(in_.U16()), rgb.green = uint16_t(in_.U16()),
      rgb.blue = uint16_t(in_.U16());
      (op == pict::kRGBFgCol ? port_.fore : port_.back) =
          TbxPortColor{TbxColorSource::kRGB, 0, rgb};
      return true;
    }
    case pict::kTxRatio: numer_ = in_.Point(), denom_ = in_.Point(); return true;
    case pict::kVersion: in_.Skip(v2_ ? 2 : 1); return true;
    default: return Skip(op);
  }
}

bool Player::Line(uint16_t op) {
  TbxPoint from = penAt_, to;
  if (op == pict::kLine || op == pict::kShortLine) from = in_.Point();
  if (op == pict::kLine || op == pict::kLineFrom) {
    to = in_.Point();
  } else {
    const int8_t dh = int8_t(in_.U8()), dv = int8_t(in_.U8());
    to = TbxPoint{Clamp16(from.v + dv), Clamp16(from.h + dh)};
  }
  if (!in_.ok) return false;
  port_.pen = map_.Point(from);
  tbx::CurrentProcs().line(map_.Point(to));
  penAt_ = to;
  return true;
}

bool Player::Text(uint16_t op) {
  if (op == pict::kLongText) {
    textAt_ = in_.Point();
  } else {
    const int32_t dh = op == pict::kDVText ? 0 : int32_t(in_.U8());
    const int32_t dv = op == pict::kDHText ? 0 : int32_t(in_.U8());
    textAt_ = TbxPoint{Clamp16(textAt_.v + dv), Clamp16(textAt_.h + dh)};
  }
  const size_t count = in_.U8();
  const uint8_t* text = in_.Take(count);
  if (!in_.ok) return false;
  TbxPoint numer = numer_, denom = denom_;
  if (map_.Scaled()) {
    // The frame's scale on top of the stream's own text ratio, within 16 bits.
    int64_t nv = int64_t(numer.v) * map_.th(), dv = int64_t(denom.v) * map_.fh();
    int64_t nh = int64_t(numer.h) * map_.tw(), dh = int64_t(denom.h) * map_.fw();
    const int64_t gv = std::max<int64_t>(1, std::gcd(nv, dv)),
                  gh = std::max<int64_t>(1, std::gcd(nh, dh));
    nv /= gv, dv /= gv, nh /= gh, dh /= gh;
    while (std::max({nv, dv, nh, dh}) > INT16_MAX) nv >>= 1, dv >>= 1, nh >>= 1, dh >>= 1;
    numer = TbxPoint{int16_t(std::max<int64_t>(nv, 1)), int16_t(std::max<int64_t>(nh, 1))};
    denom = TbxPoint{int16_t(std::max<int64_t>(dv, 1)), int16_t(std::max<int64_t>(dh, 1))};
  }
  port_.pen = map_.Point(textAt_);
  if (count > 0) {
    tbx::CurrentProcs().text(int16_t(count), reinterpret_cast<const char*>(text), numer, denom);
  }
  return true;
}

bool Player::LongPolygon(uint16_t op) {
  if (!pict::ReadLongPolygon(in_, &lastPoly_)) return false;
  DrawPolygon(int16_t(op - pict::kLongPoly));
  return true;
}

void Player::DrawPolygon(int16_t verb) {
  TbxPolygon mapped;
  mapped.points.reserve(lastPoly_.points.size());
  for (const TbxPoint& p : lastPoly_.points) mapped.points.push_back(map_.Point(p));
  tbx::CurrentProcs().poly(verb, mapped);
}

bool Player::Shape(uint16_t op) {
  const uint16_t family = op & 0xFFF0;
  const int16_t verb = int16_t(op & 7);
  const bool same = (op & pict::kSameOffset) != 0;
  const TbxProcs procs = tbx::CurrentProcs();
  if (family == pict::kPoly) {
    if (!same && !pict::ReadPolygon(in_, &lastPoly_)) return false;
    DrawPolygon(verb);
    return true;
  }
  if (family == pict::kRgn) {
    if (!same && !pict::ReadRegion(in_, &lastRgn_)) return false;
    procs.rgn(verb, map_.Region(lastRgn_));
    return true;
  }
  if (!same) lastRect_ = in_.Rect();
  const TbxRect r = map_.Rect(lastRect_);
  switch (family) {
    case pict::kRect: procs.rect(verb, r); break;
    case pict::kRRect:
      procs.r_rect(verb, r, map_.Length(ovSize_.h, map_.tw(), map_.fw()),
                   map_.Length(ovSize_.v, map_.th(), map_.fh()));
      break;
    case pict::kOval: procs.oval(verb, r); break;
    default: {
      const int16_t start = in_.S16(), arc = in_.S16();
      if (!in_.ok) return false;
      procs.arc(verb, r, start, arc);
      break;
    }
  }
  return in_.ok;
}

bool Player::Comment(uint16_t op) {
  const int16_t kind = in_.S16();
  if (op == pict::kShortComment) {
    if (in_.ok) tbx::CurrentProcs().comment(kind, 0, nullptr);
    return in_.ok;
  }
  const size_t size = in_.U16();
  const uint8_t* data = in_.Take(size);
  if (!in_.ok) return false;
  // The comment call counts its data in 16 signed bits: larger data is read
  // away unseen.
  if (size <= size_t(INT16_MAX)) {
    tbx::CurrentProcs().comment(kind, int16_t(size), size > 0 ? data : nullptr);
  }
  return true;
}

// No codec: the program's routine, when it has one, reads the opcode within
// its bounds; what it leaves is read away.
bool Player::CompressedImage(uint16_t op) {
  const size_t start = in_.at;
  const uint32_t length = in_.U32();
  if (!in_.Has(length)) return false;
  const size_t end = in_.at + length;
  if (gCompressedPictureProc != nullptr) {
    size_t at = start;
    const TbxPictureReadProc read = [&](void* buffer, size_t n) {
      if (n > end - at) return false;
      if (buffer != nullptr && n != 0) std::memcpy(buffer, in_.data + at, n);
      at += n;
      return true;
    };
    gCompressedPictureProc(read, map_.from, dst_, op);
  }
  in_.at = end;
  return true;
}

bool Player::Skip(uint16_t op) {
  const int32_t size = pict::FixedDataSize(op);
  switch (size) {
    case pict::kWordLength: in_.Skip(in_.U16()); break;
    case pict::kLongLength: in_.Skip(in_.U32()); break;
    case pict::kSelfCountedRecord: {
      const size_t record = in_.U16();
      if (record < 2) return false;
      in_.Skip(record - 2);
      break;
    }
    default: in_.Skip(size_t(size)); break;
  }
  return in_.ok;
}

// The rows of a bits opcode into map: a one-bit map for a bitmap, else
// 32-bit pixels, through table for indexed pixels.
bool Player::ReadRows(const TbxRect& bounds, int32_t rowBytes, int16_t pixelSize, int16_t packType,
                      int16_t cmpCount, const std::vector<uint32_t>* table, TbxPixMap* map) {
  constexpr int16_t kUnpacked = 1, kDropPad = 2;
  const int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  const bool direct = pixelSize >= 16;
  // Unpacked bytes of one row as stored.
  size_t rowSize = size_t(rowBytes);
  if (pixelSize == 32 && packType == kDropPad) rowSize = size_t(width) * 3;
  const bool planes = pixelSize == 32 && packType != kUnpacked && packType != kDropPad &&
                      rowBytes >= pict::kPackedRowBytes;
  if (planes) rowSize = size_t(width) * size_t(cmpCount);
  const bool packed =
      rowBytes >= pict::kPackedRowBytes && packType != kUnpacked && packType != kDropPad;
  const size_t unit = pixelSize == 16 ? 2 : 1;
  // Before anything is allocated: the bytes left can hold every row (a
  // packed unit expands at most 128 times, behind at least one count byte).
  const size_t left = in_.size - std::min(in_.at, in_.size);
  const size_t leastRow =
      packed ? 1 + (rowSize + 128 * unit - 1) / (128 * unit) * (1 + unit) : rowSize;
  if (height > 0 && rowSize > 0 && leastRow > left / size_t(height)) return false;
  if (TbxPixMapNew(map, bounds, table || direct ? 32 : 1) != kNoErr) return false;
  std::vector<uint8_t> row(rowSize);
  for (int32_t y = 0; y < height; ++y) {
    if (packed) {
      const size_t count = rowBytes > pict::kByteCountLimit ? in_.U16() : in_.U8();
      const uint8_t* bytes = in_.Take(count);
      if (!bytes || !pict::UnpackBits(bytes, count, unit, row.data(), rowSize)) return false;
    } else {
      const uint8_t* bytes = in_.Take(rowSize);
      if (!bytes) return false;
      if (rowSize > 0) std::memcpy(row.data(), bytes, rowSize);
    }
    if (!direct && !table) {
      // An image of no width has rows of no bytes: nothing to copy.
      const size_t copy = std::min(size_t(map->rowBytes), rowSize);
      if (copy > 0) {
        std::memcpy(map->data.data() + size_t(y) * size_t(map->rowBytes), row.data(), copy);
      }
      continue;
    }
    for (int32_t x = 0; x < width; ++x) {
      uint32_t pixel;
      if (pixelSize == 32) {
        const uint8_t* c;
        uint8_t rgb[3];
        if (planes) {
          const size_t skip = cmpCount == 4 ? size_t(width) : 0;  // alpha plane first
          for (int i = 0; i < 3; ++i) rgb[i] = row[skip + size_t(i) * size_t(width) + size_t(x)];
          c = rgb;
        } else {
          c = packType == kDropPad ? &row[size_t(x) * 3] : &row[size_t(x) * 4 + 1];
        }
        pixel = kTbxOpaque | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
      } else if (pixelSize == 16) {
        const uint32_t v = (uint32_t(row[size_t(x) * 2]) << 8) | row[size_t(x) * 2 + 1];
        auto expand = [](uint32_t c) { return (c << 3) | (c >> 2); };
        pixel = kTbxOpaque | (expand((v >> 10) & 31) << 16) | (expand((v >> 5) & 31) << 8) |
                expand(v & 31);
      } else {
        const int32_t bit = x * pixelSize;
        const uint32_t value =
            (row[size_t(bit / 8)] >> (8 - pixelSize - bit % 8)) & ((1u << pixelSize) - 1);
        if (value >= table->size() || (*table)[value] == 0) return false;
        pixel = (*table)[value];
      }
      TbxPixMapSet(map, x, y, pixel);
    }
  }
  return true;
}

// The fields of a bitmap (row bytes without the pixel-map flag, bounds) or a
// pixel map (row bytes with it, bounds, version, pack type and size,
// resolutions, pixel type and size, components, plane bytes, table and
// reserved, and for indexed pixels the colour table: seed, flags, entries
// less one, then (value, r, g, b); a device table, flag 0x8000, gives the
// entries by their place).
bool Player::ReadHead(bool direct, PixMapHead* head) {
  const uint16_t rowField = uint16_t(in_.U16());
  const bool pixmap = direct || (rowField & pict::kPixMapFlag);
  head->rowBytes = rowField & 0x3FFF;  // the top two bits are flags
  head->bounds = in_.Rect();
  if (pixmap) {
    in_.Skip(2);  // version
    head->packType = in_.S16();
    in_.Skip(4 + 4 + 4 + 2);  // pack size, resolutions, pixel type
    head->pixelSize = in_.S16();
    head->cmpCount = in_.S16();
    in_.Skip(2 + 4 + 4 + 4);  // component size, plane bytes, table, reserved
  }
  head->indexed = pixmap && !direct;
  if (head->indexed) {
    in_.Skip(4);
    const bool device = (in_.U16() & 0x8000) != 0;
    const int32_t entries = in_.S16() + 1;
    if (!in_.ok || entries < 0 || entries > 256) return false;
    head->table.assign(256, 0);
    for (int32_t i = 0; i < entries; ++i) {
      const uint32_t value = in_.U16() & 0xFF;
      TbxColor48 c;
      c.red = uint16_t(in_.U16()), c.green = uint16_t(in_.U16()), c.blue = uint16_t(in_.U16());
      head->table[device ? size_t(i) : value] = TbxArgbFromColor48(c);
    }
  }
  const int32_t width = head->bounds.right - head->bounds.left;
  const int32_t height = head->bounds.bottom - head->bounds.top;
  const int16_t size = head->pixelSize;
  const bool depthOk =
      direct ? (size == 16 || size == 32) : (size == 1 || size == 2 || size == 4 || size == 8);
  return in_.ok && depthOk && width >= 0 && height >= 0 &&
         (size != 32 || head->cmpCount == 3 || head->cmpCount == 4) &&
         int64_t(head->rowBytes) * 8 >= int64_t(width) * size;
}

bool Player::Bits(uint16_t op) {
  const bool direct = op == pict::kDirectBitsRect || op == pict::kDirectBitsRgn;
  const bool masked =
      op == pict::kBitsRgn || op == pict::kPackBitsRgn || op == pict::kDirectBitsRgn;
  if (direct) in_.Skip(4);  // base address
  PixMapHead head;
  if (!ReadHead(direct, &head)) return false;
  const TbxRect srcRect = in_.Rect(), dstRect = in_.Rect();
  const int16_t mode = in_.S16();
  TbxRegion mask;
  if (masked && !pict::ReadRegion(in_, &mask)) return false;
  TbxPixMap map;
  if (!in_.ok || !ReadRows(head.bounds, head.rowBytes, head.pixelSize, head.packType, head.cmpCount,
                           head.indexed ? &head.table : nullptr, &map)) {
    return false;
  }
  const TbxRegion mapped = masked ? map_.Region(mask) : TbxRegion{};
  // A mask that lets nothing through draws nothing.
  if (masked && mapped.Empty()) return true;
  tbx::CurrentProcs().bits(TbxPixelSourceOfMap(map), srcRect, map_.Rect(dstRect), CopyMode(mode),
                           masked ? &mapped : nullptr);
  return true;
}

// A pixel pattern: its type, the one-bit pattern, then for a colour pattern
// (1) an indexed pixel map and its rows, for an RGB pattern (2) the colour.
// Patterns here are one-bit: the one-bit pattern is what is drawn.
bool Player::PixPat(TbxPattern* pattern) {
  constexpr int16_t kColorPattern = 1, kRGBPattern = 2;
  const int16_t type = in_.S16();
  TbxPattern bits;
  if (!ReadPattern(&bits)) return false;
  if (type == kRGBPattern) {
    in_.Skip(6);
  } else if (type == kColorPattern) {
    PixMapHead head;
    TbxPixMap rows;
    if (!ReadHead(false, &head) || !head.indexed ||
        !ReadRows(head.bounds, head.rowBytes, head.pixelSize, head.packType, head.cmpCount,
                  &head.table, &rows)) {
      return false;
    }
  } else {
    return false;
  }
  if (in_.ok) *pattern = bits;
  return in_.ok;
}

}  // namespace

namespace {

// The port's pixels under a picture drawn transparent: after the drawing,
// every pixel the picture left white gets back what lay there before.
struct Underlay {
  int32_t left = 0, top = 0, width = 0, height = 0;
  std::vector<uint32_t> pixels;

  static Underlay Of(const PortRecord& port, const TbxRect& local) {
    Underlay u;
    const TbxRaster& r = port.raster;
    const int32_t x0 = std::max<int32_t>(local.left - port.portRect.left, 0);
    const int32_t y0 = std::max<int32_t>(local.top - port.portRect.top, 0);
    const int32_t x1 = std::min<int32_t>(local.right - port.portRect.left, r.width);
    const int32_t y1 = std::min<int32_t>(local.bottom - port.portRect.top, r.height);
    if (x1 <= x0 || y1 <= y0) return u;
    u.left = x0;
    u.top = y0;
    u.width = x1 - x0;
    u.height = y1 - y0;
    u.pixels.reserve(size_t(u.width) * size_t(u.height));
    for (int32_t y = y0; y < y1; ++y) u.pixels.insert(u.pixels.end(), r.Row(y) + x0, r.Row(y) + x1);
    return u;
  }

  void ShowThroughWhite(PortRecord* port) const {
    TbxRaster& r = port->raster;
    // A raster that changed size under the drawing is left as it is.
    if (pixels.empty() || left + width > r.width || top + height > r.height) return;
    tbx::NotePortDrawn(*port, port->portRect);
    constexpr uint32_t kWhite = 0xFFFFFF;
    for (int32_t y = 0; y < height; ++y) {
      uint32_t* row = r.Row(top + y) + left;
      const uint32_t* before = pixels.data() + size_t(y) * size_t(width);
      for (int32_t x = 0; x < width; ++x)
        if ((row[x] & kWhite) == kWhite) row[x] = before[x];
    }
  }
};

}  // namespace

void TbxSetCompressedPictureProc(TbxCompressedPictureProc proc) { gCompressedPictureProc = proc; }

OSErr TbxPictureDraw(TbxHandle picture, const TbxRect& dstRect) {
  PortRecord* port = tbx::CurrentPortRecord();
  if (!port || !TbxHandleIsValid(picture)) return kParamErr;
  const int32_t size = TbxHandleGetSize(picture);
  if (size <= 0) return kParamErr;
  // A copy: drawing may move or change the handle.
  const uint8_t state = TbxHandleGetState(picture);
  TbxHandleLock(picture);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(picture));
  const std::vector<uint8_t> stream(bytes, bytes + size);
  TbxHandleSetState(picture, state);
  const TbxPort current = TbxPortGet();
  const SavedState saved = SavedState::Of(*port);
  const bool transparent = TbxLayerOptionGet(kLayerOptionTransparentPictures) != 0 &&
                           TbxLayerOptionGet(kLayerOptionOpaquePictures) == 0;
  const Underlay under = transparent ? Underlay::Of(*port, dstRect) : Underlay{};
  const OSErr err = Player(stream.data(), stream.size(), *port, dstRect).Run();
  // The procedures may have switched ports; the one drawn into gets its state back.
  if (PortRecord* p = tbx::FindPortRecord(current)) {
    saved.Restore(*p);
    under.ShowThroughWhite(p);
  }
  return err;
}
