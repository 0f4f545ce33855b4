#include "chart/module/document/ct_area_drawing.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_selection_feedback.h"
#include "chart/module/support/ct_bitmaps.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_image_rotation.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_pages.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_procs.h"
#include "platform/tbx_raster.h"

namespace {

constexpr int32_t kUnits = 1024;
constexpr int32_t kNearby = 15 * kUnits;  // handles and thick pens reach this far
constexpr int16_t kRecordOnlyMode = 23;
constexpr int16_t kNothingDrawn = 8;
constexpr int32_t kEmptyPictureSize = 10;

bool Empty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

TbxRect Intersect(const TbxRect& a, const TbxRect& b) {
  const TbxRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                  std::min(a.right, b.right)};
  return Empty(r) ? TbxRect{} : r;
}

TbxRect Union(const TbxRect& a, const TbxRect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return TbxRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                 std::max(a.right, b.right)};
}

CtLongRect Grown(CtLongRect r, int32_t by) {
  r.top += by, r.bottom -= by, r.left -= by, r.right += by;
  return r;
}

// The regions areas collect while a routine runs, by the id in the area's
// hostInvalidRegion field (0: none).
struct Pending {
  bool collecting = false;
  TbxRegion region;
};
std::map<uint32_t, Pending>& PendingRegions() {
  static std::map<uint32_t, Pending> regions;
  return regions;
}
uint32_t gNextPendingId = 1;

Pending* PendingOf(const CtArea* area) {
  auto it = PendingRegions().find(area->hostInvalidRegion);
  return it == PendingRegions().end() ? nullptr : &it->second;
}

// The list's objects' pixel frames, united.
TbxRect ListPixelBounds(CtArea* area, TbxHandle list) {
  TbxRect r{};
  for (int32_t i = 0; i < CtListCount(list); ++i)
    r = Union(r, CtObjectFrame(area, CtListAt(list, i)));
  return r;
}

// ---- The drawing procedures of a filtered picture ------------------------------------------

struct Filter {
  CtArea* area = nullptr;
  TbxPort real = 0, dummy = 0;
};
Filter* gFilter = nullptr;

// Carries the dummy port's pen, text and colour to the real port, draws
// there in pen mode 23 with the pattern the verb asks for, and comes back.
template <class Draw>
void OnRealPort(int16_t verb, Draw draw) {
  Filter& f = *gFilter;
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  CtTextState text{};
  CtSaveTextState(&text);
  const TbxPortColor fore = TbxPortForeColor();
  // Frames and paints take the pen's pattern, fills the port's fill
  // pattern (the one the picture set for them); a fill becomes a paint.
  const TbxPattern pattern = verb == kTbxFill ? CtPortFillPattern() : pen.pattern;
  TbxPortSet(f.real);
  TbxPenStateSet(pen);
  CtRestoreTextState(text);
  switch (fore.source) {
    case TbxColorSource::kClassic: TbxForeColorIndexed(fore.index); break;
    case TbxColorSource::kPalette: TbxPaletteForeColor(int16_t(fore.index)); break;
    default: TbxRGBForeColor(fore.rgb); break;
  }
  TbxPenMode(kRecordOnlyMode);
  TbxPenPat(pattern);
  draw(verb == kTbxFill ? int16_t(kTbxPaint) : verb);
  TbxPortSet(f.dummy);
}

void FilteredText(int16_t count, const char* text, TbxPoint numer, TbxPoint denom) {
  OnRealPort(kTbxFrame, [&](int16_t) {
    TbxTextMode(kRecordOnlyMode);
    TbxStdText(count, text, numer, denom);
  });
}
void FilteredLine(TbxPoint to) {
  const TbxPoint from = TbxPenPosition();
  OnRealPort(kTbxFrame, [&](int16_t) {
    TbxPenMoveTo(from.h, from.v);
    TbxStdLine(to);
  });
  TbxPenMoveTo(to.h, to.v);
}
void FilteredRect(int16_t verb, const TbxRect& r) {
  OnRealPort(verb, [&](int16_t v) { TbxStdRRect(v, r, 0, 0); });
}
void FilteredRRect(int16_t verb, const TbxRect& r, int16_t w, int16_t h) {
  OnRealPort(verb, [&](int16_t v) { TbxStdRRect(v, r, w, h); });
}
void FilteredOval(int16_t verb, const TbxRect& r) {
  OnRealPort(verb, [&](int16_t v) { TbxStdOval(v, r); });
}
void FilteredArc(int16_t verb, const TbxRect& r, int16_t start, int16_t arc) {
  OnRealPort(verb, [&](int16_t v) { TbxStdArc(v, r, start, arc); });
}
void FilteredPoly(int16_t verb, const TbxPolygon& p) {
  OnRealPort(verb, [&](int16_t v) { TbxStdPoly(v, p); });
}
void FilteredRgn(int16_t verb, const TbxRegion& r) {
  OnRealPort(verb, [&](int16_t v) { TbxStdRgn(v, r); });
}
// Images go without the picture's own mask: an empty mask region (1, 1, 1, 1).
void FilteredBits(const TbxPixelSource& source, const TbxRect& src, const TbxRect& dst,
                  int16_t mode, const TbxRegion*) {
  OnRealPort(kTbxFill, [&](int16_t) {
    const TbxRegion none = TbxRegion::FromRect(TbxRect{1, 1, 1, 1});
    TbxStdBits(source, src, dst, mode, &none);
  });
}
void FilteredComment(int16_t kind, int16_t size, const uint8_t* data) {
  OnRealPort(kTbxFrame, [&](int16_t) { TbxStdComment(kind, size, data); });
}

}  // namespace

// ---- Clipping ------------------------------------------------------------------------------

void CtClipToRect(CtArea* area, const TbxRect& rect) {
  if (TbxPortGet() == 0) return;
  TbxPortClipRect(Empty(area->clipLimit) ? rect : Intersect(rect, area->clipLimit));
}

void CtClipToFrame(CtArea* area) { CtClipToRect(area, area->frame); }

void CtClipToContent(CtArea* area) {
  if (area != nullptr) CtClipToRect(area, area->contentRect);
}

// ---- Invalidation ----------------------------------------------------------------------------

void CtInvalidateRect(CtArea* area, const TbxRect& rect) {
  const TbxRect r = Empty(area->clipLimit) ? rect : Intersect(rect, area->clipLimit);
  if (Empty(r) || TbxPortGet() == 0) return;
  if (Pending* p = PendingOf(area); p != nullptr && p->collecting) {
    p->region = TbxRegionUnion(p->region, TbxRegion::FromRect(r));
    return;
  }
  TbxInvalRect(r);
}

void CtInvalidateContent(CtArea* area) { CtInvalidateRect(area, area->contentRect); }

void CtInvalidateContentRect(CtArea* area, const TbxRect& rect) {
  const TbxRect r = Intersect(rect, area->contentRect);
  if (!Empty(r)) CtInvalidateRect(area, r);
}

void CtInvalidateObject(CtArea* area, TbxHandle object) {
  CtLongRect content{};
  CtPortToDocRect(area, area->contentRect, &content);
  if (!CtLongRectsOverlap(CtObjectBoundsOf(area, object), Grown(content, kNearby))) return;
  CtInvalidateContentRect(area, CtObjectFrame(area, object));
}

void CtInvalidateObjects(CtArea* area, TbxHandle list) {
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i) CtInvalidateObject(area, CtListAt(list, i));
}

void CtBeginCollectingInvalidations(CtArea* area) {
  Pending* p = PendingOf(area);
  if (p == nullptr) {
    area->hostInvalidRegion = gNextPendingId++;
    p = &PendingRegions()[area->hostInvalidRegion];
  }
  p->collecting = true;
}

bool CtCollectingInvalidations(const CtArea* area) {
  const Pending* p = PendingOf(area);
  return p != nullptr && p->collecting;
}

TbxRegion CtEndCollectingInvalidations(CtArea* area) {
  TbxRegion out;
  if (Pending* p = PendingOf(area)) out = p->region;
  PendingRegions().erase(area->hostInvalidRegion);
  area->hostInvalidRegion = 0;
  return out;
}

void CtForgetPendingInvalidations(uint32_t id) { PendingRegions().erase(id); }

void CtDropPendingInvalidations(TbxHandle handle) {
  CtArea* area = CtAreaOf(handle);
  if (area == nullptr) return;
  CtForgetPendingInvalidations(area->hostInvalidRegion);
  area->hostInvalidRegion = 0;
}

// ---- Pages ------------------------------------------------------------------------------------

void CtPageSize(CtArea* area, int32_t* width, int32_t* height) {
  TbxRect page{};
  CtPrintPageRect(&page, area->kind == 3 ? TbxHandle{} : area->settings.pageSetup);
  *width = (page.right - page.left) * kUnits;
  *height = (page.bottom - page.top) * kUnits;
}

void CtPageMargins(CtArea* area, int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) {
  const TbxHandle record = area->kind == 3 ? TbxHandle{} : area->settings.pageSetup;
  TbxRect page{}, paper{};
  CtPrintPageRect(&page, record);
  CtPrintPaperRect(&paper, record);
  *left = int16_t(page.left - paper.left);
  *top = int16_t(page.top - paper.top);
  // The paper's overhang beyond the page on the far sides.
  *right = int16_t(paper.right - page.right);
  *bottom = int16_t(paper.bottom - page.bottom);
}

CtLongRect CtPaperRect(CtArea* area) {
  const CtLongRectState& d = area->editor.docBounds;
  CtLongRect r{d.top, d.left, d.bottom, d.right};
  int32_t w = 0, h = 0;
  CtPageSize(area, &w, &h);
  if (r.right - r.left < w) {
    r.left = -(w >> 1);
    r.right = w - (w >> 1);
  }
  if (r.top - r.bottom < h) {
    r.top = h >> 1;
    r.bottom = (h >> 1) - h;
  }
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  CtPageMargins(area, &left, &top, &right, &bottom);
  r.left -= left * kUnits;
  r.right += right * kUnits;
  r.top += top * kUnits;
  r.bottom -= bottom * kUnits;
  return r;
}

void CtDrawPageFrames(CtArea* area, const TbxRect& update) {
  TbxRect paper{};
  CtDocToPortRect(area, CtPaperRect(area), &paper);
  paper.right = int16_t(paper.right + 1);
  paper.bottom = int16_t(paper.bottom + 1);
  const TbxRect reach{paper.top, paper.left, int16_t(paper.bottom + 2), int16_t(paper.right + 2)};
  const bool documentFrame = area->editor.displayFlags[0] != 0;
  const bool pageFrame = area->editor.displayFlags[1] != 0;
  if (Empty(Intersect(update, reach))) return;
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  TbxPenMode(8);
  TbxPenSizeSet(1, 1);
  CtPenPatBlack();
  if (documentFrame) {
    TbxRectFrame(paper);
    TbxPenSizeSet(2, 2);
    TbxPenMoveTo(paper.right, int16_t(paper.top + 1));
    TbxPenLineTo(paper.right, paper.bottom);
    TbxPenLineTo(int16_t(paper.left + 1), paper.bottom);
    TbxPenSizeSet(1, 1);
  }
  const CtLongRectState& d = area->editor.docBounds;
  TbxRect bounds{};
  CtDocToPortRect(area, CtLongRect{d.top, d.left, d.bottom, d.right}, &bounds);
  bounds.right = int16_t(bounds.right + 1);
  bounds.bottom = int16_t(bounds.bottom + 1);
  if (pageFrame && !Empty(Intersect(bounds, update))) {
    TbxRegion* clip = CtNewClipRegion();
    // The frame stays within what is being drawn (the area's content).
    CtClipToRect(area, Intersect(bounds, update));
    CtPenPatGray();
    TbxRectFrame(bounds);
    CtPenPatBlack();
    CtRestoreClipRegion(&clip);
  }
  TbxPenStateSet(pen);
}

namespace {

// The objects that meet the document rectangle; a text being edited is
// drawn last on its own erased frame, so what overlaps it cannot cover the
// text the user types into.
void DrawObjects(CtArea* area, const CtLongRect& doc) {
  CtDocObject* edited = area->editedText ? CtObjectOf(area->editedText) : nullptr;
  const bool hide = edited != nullptr && (edited->flags & kCtHidden) == 0;
  if (hide) edited->flags |= kCtHidden;
  CtDrawListInRect(area, doc, area->objectList);
  if (!hide) return;
  edited->flags &= uint16_t(~kCtHidden);
  if (!CtLongRectsOverlap(CtObjectBoundsOf(area, area->editedText), doc)) return;
  TbxRectErase(CtObjectFrame(area, area->editedText));
  CtDrawObject(area, area->editedText);
}

}  // namespace

void CtDrawAreaContent(CtArea* area, const TbxRect& update) {
  TbxRegion* clip = CtNewClipRegion();
  const TbxRect r = Intersect(update, area->contentRect);
  if (!Empty(r)) {
    CtClipToRect(area, r);
    CtPenRecord pen{};
    CtSavePen(area, &pen);
    CtLongRect doc{};
    CtPortToDocRect(area, r, &doc);
    // The mouse's marks stay in the rulers, outside what is drawn here.
    CtDrawPageFrames(area, r);
    const uint8_t forPicture = area->editor.recordingPicture;
    area->editor.recordingPicture = 0;
    DrawObjects(area, Grown(doc, kNearby));
    area->editor.recordingPicture = forPicture;
    CtDrawSelectionInRect(area, r);
    CtRestorePen(area, pen);
  }
  // The rulers lie outside the content.
  CtRestoreClipRegion(&clip);
  clip = CtNewClipRegion();
  CtDrawRulersInRect(area, update);
  CtRestoreClipRegion(&clip);
}

void CtInvalidateRulers(CtArea* area) {
  const CtViewLayout& l = area->layout;
  for (const TbxRect& r : {l.cornerBox, l.hRulerRect, l.vRulerRect})
    if (!Empty(r)) CtInvalidateRect(area, r);
}

// ---- Pictures ----------------------------------------------------------------------------------

namespace {

struct WorldCopy {
  TbxPort world;
  TbxRect frame;
};

void CopyWorld(void* a, void* /*b*/) {
  const WorldCopy* c = static_cast<const WorldCopy*>(a);
  const int16_t w = int16_t(c->frame.right - c->frame.left);
  const int16_t h = int16_t(c->frame.bottom - c->frame.top);
  TbxPixelsCopy(TbxPixelSourceOfPort(c->world), c->frame, TbxRect{0, 0, h, w}, kTbxSrcXor, nullptr);
}

}  // namespace

void CtTrimPictureFrame(CtArea* area, TbxRect* frame, TbxHandle list) {
  if (Empty(*frame)) return;
  const TbxPort saved = TbxPortGet();
  TbxPort world = 0;
  if (TbxOffscreenNew(*frame, 1, &world) != 0 || world == 0) return;
  TbxPortSet(world);
  TbxRectErase(*frame);
  const uint8_t recording = area->editor.recordingPicture;
  area->editor.recordingPicture = 0;
  for (int32_t i = 0; i < CtListCount(list); ++i) CtDrawObject(area, CtListAt(list, i));
  area->editor.recordingPicture = recording;
  TbxPortSet(saved);
  // The world's pixels into a bitmap (mode 2 on its zeros: ink where the
  // objects drew), whose ink bounds give the trimmed frame.
  TbxPixMap bits;
  const int16_t w = int16_t(frame->right - frame->left), h = int16_t(frame->bottom - frame->top);
  if (CtNewBitMap(&bits, TbxRect{0, 0, h, w})) {
    WorldCopy copy{world, *frame};
    CtDrawClipped(&copy, &bits, nullptr, &CopyWorld);
    CtTrimToInk(frame, bits);
    CtDisposeBitMapStorage(&bits);
  }
  TbxPortDispose(world);
}

int16_t CtObjectsToPicture(CtArea* area, TbxHandle list, TbxHandle* out, bool offscreen) {
  *out = {};
  if (CtListCount(list) == 0) {
    const TbxRect unit{0, 0, 1, 1};
    const TbxHandle picture = TbxPictureOpen(unit);
    TbxPenSizeSet(0, 0);
    TbxPenMoveTo(0, 0);
    TbxLine(0, 0);
    TbxPenSizeSet(1, 1);
    TbxPictureClose();
    *out = picture;
    return 0;
  }
  int32_t originH = 0, originV = 0;
  CtGetDocOrigin(area, &originH, &originV);
  const TbxFixed zoom = area->view.zoom;
  CtSetZoom(area, kCtZoomOne);
  TbxRect frame = ListPixelBounds(area, list);
  frame.bottom = int16_t(frame.bottom + 1);
  frame.right = int16_t(frame.right + 1);
  CtLongRect doc{};
  CtPortToDocRect(area, frame, &doc);
  CtSetDocOrigin(area, doc.left, doc.top);
  CtDocToPortRect(area, doc, &frame);
  if (offscreen) CtTrimPictureFrame(area, &frame, list);
  else
    frame = TbxRect{int16_t(frame.top - 5), int16_t(frame.left - 5), int16_t(frame.bottom + 5),
                    int16_t(frame.right + 5)};
  const uint8_t recording = area->editor.recordingPicture;
  area->editor.recordingPicture = 1;
  TbxRegion* clip = CtNewClipRegion();
  TbxPortClipRect(frame);
  TbxHandle picture = TbxPictureOpen(frame);
  for (int32_t i = 0; i < CtListCount(list); ++i) CtDrawObject(area, CtListAt(list, i));
  TbxPictureClose();
  CtRestoreClipRegion(&clip);
  area->editor.recordingPicture = recording;
  CtSetDocOrigin(area, originH, originV);
  CtSetZoom(area, zoom);
  if (!picture) return -108;
  if (CtHandleSize(picture) <= kEmptyPictureSize || !TbxPictureHasDrawing(picture)) {
    TbxPictureDispose(picture);
    return kNothingDrawn;
  }
  *out = picture;
  return 0;
}

TbxPattern CtPortFillPattern() { return TbxPortFillPattern(); }

void CtDrawPictureFiltered(CtArea* area, TbxHandle picture, const TbxRect& rect) {
  Filter filter;
  filter.area = area;
  filter.real = TbxPortGet();
  filter.dummy = TbxPortNew(rect, 0);
  if (filter.dummy == 0) return;
  TbxProcs procs{};
  TbxProcsSetStdColor(&procs);
  procs.text = FilteredText;
  procs.line = FilteredLine;
  procs.rect = FilteredRect;
  procs.r_rect = FilteredRRect;
  procs.oval = FilteredOval;
  procs.arc = FilteredArc;
  procs.poly = FilteredPoly;
  procs.rgn = FilteredRgn;
  procs.bits = FilteredBits;
  procs.comment = FilteredComment;
  Filter* outer = gFilter;
  gFilter = &filter;
  TbxPortSet(filter.dummy);
  TbxPortSetProcs(filter.dummy, &procs);
  TbxPictureDraw(picture, rect);
  TbxPortSetProcs(filter.dummy, nullptr);
  gFilter = outer;
  TbxPortSet(filter.real);
  TbxPortDispose(filter.dummy);
}

void CtAreaClipLimitFromHost(CtArea* area) {
  TbxRect limit{};
  const TbxPort own = area->ownWindow;
  if (own != 0 && TbxPortExists(own)) {
    TbxPortVisRgnBounds(own, &limit);
  } else if (TbxPortExists(area->hostWindow)) {
    const TbxPort saved = TbxPortGet();
    TbxPortSet(area->hostWindow);
    if (area->unbound) limit = TbxPortRect();
    else TbxPortVisRgnBounds(area->hostWindow, &limit);
    TbxPortSet(saved);
  }
  area->clipLimit = limit;
}
