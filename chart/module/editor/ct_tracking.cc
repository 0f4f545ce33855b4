#include "chart/module/editor/ct_tracking.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_shape_objects.h"
#include "chart/module/editor/ct_area_events.h"
#include "chart/module/editor/ct_object_changes.h"
#include "chart/module/editor/ct_rulers.h"
#include "chart/module/editor/ct_track_copy.h"
#include "chart/module/editor/ct_track_scroll.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

namespace {

constexpr int16_t kXorMode = 10;
constexpr int16_t kMovedEvent = 8, kFramedEvent = 9, kPointEvent = 13;
constexpr uint32_t kMoveFlags = 0x3C0, kFrameFlags = 0x30003F0;
constexpr int32_t kClosingUnits = 3072;  // 3 pixels at zoom 1.0
constexpr TbxFixed kSixTenths = 39321;
constexpr uint16_t kFrameEvents = (1 << kTbxMouseDown) | (1 << kTbxMouseUp) | (1 << kTbxKeyDown);
constexpr uint16_t kTraceEvents = 0x3E;
// A tracked point may span up to this much from its anchor while the view
// still scrolls with the mouse.
constexpr int32_t kScrollLimit = 8036353;

TbxPoint Mouse() {
  TbxPoint p{};
  TbxMouseGetLocal(&p);
  return p;
}
bool Shift() { return (TbxInputModifiers() & kTbxShiftKey) != 0; }
bool Option() { return (TbxInputModifiers() & kTbxOptionKey) != 0; }
bool Same(TbxPoint a, TbxPoint b) { return a.h == b.h && a.v == b.v; }

// The refusal is shown to the user (and kept as the last error).
void Report(CtArea* area, int16_t error) {
  if (gCtGlobals != nullptr) gCtGlobals->lastError = error;
  CtReportError(area, error);
}

// The pen of exclusive-or feedback: a hairline, black.
struct XorPen {
  XorPen() {
    TbxPenStateGet(&saved);
    TbxPenReset();
    TbxPenMode(kXorMode);
  }
  ~XorPen() { TbxPenStateSet(saved); }
  TbxPenState saved{};
};

TbxRect PortOf(CtArea* area, const CtLongRect& r) {
  TbxRect out{};
  CtDocToPortRect(area, r, &out);
  return out;
}

void FrameXor(CtArea* area, const CtLongRect& r) { TbxRectFrame(PortOf(area, r)); }

void LineXor(CtArea* area, const CtLongPoint& a, const CtLongPoint& b) {
  TbxPoint p{}, q{};
  CtDocToPortPoint(area, a, &p);
  CtDocToPortPoint(area, b, &q);
  TbxPenMoveTo(p.h, p.v);
  TbxPenLineTo(q.h, q.v);
}

// A rectangle spanned by two points (v growing upward).
CtLongRect Span(const CtLongPoint& a, const CtLongPoint& b) {
  return CtLongRect{std::max(a.v, b.v), std::min(a.h, b.h), std::min(a.v, b.v), std::max(a.h, b.h)};
}

int32_t Clamp(int32_t x, int32_t lo, int32_t hi) { return std::max(lo, std::min(hi, x)); }

bool InsideDocument(CtArea* area, const CtLongRect& r) {
  const CtLongRectState& d = area->editor.docBounds;
  return CtLongRectsOverlap(r, CtLongRect{d.top, d.left, d.bottom, d.right});
}

bool ObjectInsideDocument(CtArea* area, TbxHandle object) {
  return InsideDocument(area, CtObjectBoundsOf(area, object));
}

// Ends a tracking loop: the mouse-up it left behind goes.
void FlushMouseUp() { TbxEventsFlush(1 << kTbxMouseUp, 0); }

// The smallest distances of every object (members included) to the
// document's four sides: how far a move may go.
void AllowedOffsets(CtArea* area, TbxHandle list, int32_t* left, int32_t* right, int32_t* up,
                    int32_t* down) {
  const CtLongRectState& d = area->editor.docBounds;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const CtLongRect b = CtObjectBoundsOf(area, o);
    *left = std::min(*left, std::max(0, b.left - d.left));
    *right = std::min(*right, std::max(0, d.right - b.right));
    *up = std::min(*up, std::max(0, d.top - b.top));
    *down = std::min(*down, std::max(0, b.bottom - d.bottom));
    if (CtObjectKindOf(o) == kCtGroup)
      AllowedOffsets(area, CtObjectHandleField(o, kCtGroupMembers), left, right, up, down);
  }
}

// A copy of the selection's member list and a temporary group of it.
bool SelectionGroup(CtArea* area, TbxHandle* list, TbxHandle* group) {
  *list = *group = {};
  if (!area->selectionGroup) return false;
  if (CtCopyObjectList(area, CtObjectHandleField(area->selectionGroup, kCtGroupMembers), list) !=
          0 ||
      !*list)
    return false;
  TbxHandle members{};
  if (CtCopyObjectList(area, *list, &members) != 0 || CtNewGroup(area, members, group) != 0) {
    CtDisposeHandle(members);
    CtDisposeHandle(*list);
    *list = {};
    return false;
  }
  return true;
}

bool Rotated(TbxHandle o) {
  const CtDocObject* d = CtObjectOf(o);
  return d != nullptr && d->rotation != 0;
}

bool AnyRotated(TbxHandle list) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    if (Rotated(o)) return true;
    if (CtObjectKindOf(o) == kCtGroup && AnyRotated(CtObjectHandleField(o, kCtGroupMembers)))
      return true;
  }
  return false;
}

// A document point turned back about the object's centre by its rotation.
CtLongPoint Unturned(TbxHandle object, const CtLongPoint& p) {
  const CtDocObject* o = CtObjectOf(object);
  CtLongPoint out = p;
  if (o == nullptr || o->rotation == 0) return out;
  const int32_t ch = int32_t((int64_t(o->bounds.left) + o->bounds.right) / 2);
  const int32_t cv = int32_t((int64_t(o->bounds.top) + o->bounds.bottom) / 2);
  CtRotateLongPoint(&out, ch, cv, int16_t(360 - o->rotation));
  return out;
}

// The frame of a new rectangle between the anchor and the mouse.
CtLongRect NewFrame(const CtLongPoint& anchor, CtLongPoint mouse, bool square) {
  int32_t dh = Clamp(mouse.h - anchor.h, -kCtMaxExtent, kCtMaxExtent);
  int32_t dv = Clamp(mouse.v - anchor.v, -kCtMaxExtent, kCtMaxExtent);
  if (square) {
    const int32_t side = std::max(std::abs(dh), std::abs(dv));
    dh = dh < 0 ? -side : side;
    dv = dv < 0 ? -side : side;
  }
  mouse = CtLongPoint{anchor.v + dv, anchor.h + dh};
  return Span(anchor, mouse);
}

bool Empty(const CtLongRect& r) { return r.right <= r.left || r.top <= r.bottom; }

// Both offsets of p from the anchor below limit.
bool Within(const CtLongPoint& anchor, const CtLongPoint& p, int32_t limit) {
  return std::abs(int64_t(p.h) - anchor.h) < limit && std::abs(int64_t(p.v) - anchor.v) < limit;
}

}  // namespace

void CtWaitDragStart(CtArea* /*area*/, TbxPoint start, TbxPoint* mouse, bool* moved,
                     bool* released) {
  *moved = *released = false;
  for (;;) {
    *mouse = Mouse();
    if (!Same(*mouse, start)) {
      *moved = true;
      TbxPoint up{};
      *released = tbx::WaitingMouseUp(&up);
      return;
    }
    if (!TbxMouseButtonHeld()) {
      *mouse = Mouse();
      *moved = !Same(*mouse, start);
      *released = true;
      return;
    }
  }
}

void CtTrackPoint(CtArea* area, TbxPoint point, CtLongPoint* out) {
  CtPortToDocPoint(area, point, out);
  const CtEditorState& e = area->editor;
  if (!e.gridSnap || e.gridStep <= 0) return;
  auto snap = [&](int32_t x) {
    const int32_t half = e.gridStep / 2;
    return x >= 0 ? (x + half) / e.gridStep * e.gridStep : -((-x + half) / e.gridStep * e.gridStep);
  };
  out->h = snap(out->h);
  out->v = snap(out->v);
}

void CtConstrainAngle(int32_t anchorH, int32_t anchorV, int32_t* h, int32_t* v) {
  const int32_t dh = *h - anchorH, dv = *v - anchorV;
  const int32_t e = std::abs(dh), f = std::abs(dv), g = std::abs(e - f);
  const int64_t e6 = int64_t(e) * kSixTenths >> 16, f6 = int64_t(f) * kSixTenths >> 16;
  if (g < e6 || g < f6) {
    const int32_t m = std::max(e, f);
    *h = anchorH + (dh < 0 ? -m : m);
    *v = anchorV + (dv < 0 ? -m : m);
  } else if (e >= f) {
    *v = anchorV;
  } else {
    *h = anchorH;
  }
}

namespace {

// Feedback in exclusive-or: drawn once, erased by drawing it again.  The
// drawing reads the caller's state, which changes only while it is hidden.
class Feedback {
 public:
  explicit Feedback(std::function<void()> draw) : draw_(std::move(draw)) {}
  ~Feedback() { Hide(); }
  Feedback(const Feedback&) = delete;
  Feedback& operator=(const Feedback&) = delete;
  void Show() {
    if (shown_) return;
    draw_();
    shown_ = true;
  }
  void Hide() {
    if (!shown_) return;
    draw_();
    shown_ = false;
  }
  bool shown() const { return shown_; }

 private:
  std::function<void()> draw_;
  bool shown_ = false;
};

// The frame loop: follows the mouse until the button comes up (or a click
// or the end of the input); H and V toggle holding the width, the height.
// The new object itself is shown fitted to the frame; with option held, or
// while the frame has no width or height, only the frame's outline.
CtLongRect FollowFrame(CtArea* area, TbxHandle object, const CtLongPoint& anchor, bool square,
                       bool released) {
  XorPen pen;
  CtDragScroll scroll(area);
  CtLongRect frame{};
  bool outline = false;
  Feedback feedback([&] {
    if (outline || Empty(frame)) {
      FrameXor(area, frame);
    } else {
      CtResizeObjectTo(area, object, frame);
      CtDrawObject(area, object);
    }
  });
  bool holdH = false, holdV = false, done = released;
  CtLongPoint held{};
  for (bool last = false;;) {
    const TbxPoint m = Mouse();
    CtFollowRulerMarks(area, m, true, false);
    if (scroll.Due(m)) {
      feedback.Hide();
      scroll.Scroll();
    }
    CtLongPoint p{};
    CtTrackPoint(area, m, &p);
    if (holdH) p.h = held.h;
    if (holdV) p.v = held.v;
    const CtLongRect now = NewFrame(anchor, p, square || Shift());
    const bool option = Option();
    if (!feedback.shown() || !CtLongRectEqual(now, frame) || option != outline) {
      feedback.Hide();
      frame = now;
      outline = option;
      feedback.Show();
    }
    TbxEvent ev{};
    while (!done && TbxEventNext(kFrameEvents, &ev, 0)) {
      if (ev.what == kTbxMouseUp || ev.what == kTbxMouseDown) done = true;
      if (ev.what != kTbxKeyDown) continue;
      const char c = char(ev.message & 0xFF);
      if (c == 'h' || c == 'H') {
        holdH = !holdH;
        held.h = p.h;
      } else if (c == 'v' || c == 'V') {
        holdV = !holdV;
        held.v = p.v;
      }
    }
    if (last) break;
    last = done || !TbxMouseButtonHeld();
  }
  feedback.Hide();
  return frame;
}

// A segment from the anchor while the button is held (shift constrains
// it); the end in document units.  Points beyond the size limit keep the
// last one; far beyond it the view no longer scrolls.
CtLongPoint FollowSegment(CtArea* area, const CtLongPoint& anchor) {
  XorPen pen;
  CtDragScroll scroll(area);
  CtLongPoint end = anchor;
  Feedback band([&] { LineXor(area, anchor, end); });
  for (bool last = false;;) {
    const TbxPoint m = Mouse();
    CtFollowRulerMarks(area, m, true, false);
    CtLongPoint p{};
    CtTrackPoint(area, m, &p);
    if (Within(anchor, p, kScrollLimit) && scroll.Due(m)) {
      band.Hide();
      scroll.Scroll();
      CtTrackPoint(area, m, &p);
    }
    if (Shift()) CtConstrainAngle(anchor.h, anchor.v, &p.h, &p.v);
    const bool fits = Within(anchor, p, kCtMaxExtent + 1);
    if (fits && (!band.shown() || p.h != end.h || p.v != end.v)) {
      band.Hide();
      end = p;
    }
    band.Show();
    if (last) break;
    last = !TbxMouseButtonHeld();
  }
  band.Hide();
  FlushMouseUp();
  return end;
}

}  // namespace

void CtTrackNewFrame(CtArea* area, TbxHandle* object, TbxPoint start) {
  TbxPoint mouse{};
  bool moved = false, released = false;
  CtWaitDragStart(area, start, &mouse, &moved, &released);
  if (!moved) {
    // A plain click creates nothing.
    CtDisposeObject(area, object);
    FlushMouseUp();
    return;
  }
  CtCommitUndo(area);
  CtLongPoint anchor{};
  CtTrackPoint(area, start, &anchor);
  CtBeginOutlineDrawing(area);
  const CtLongRect frame = FollowFrame(area, *object, anchor, Rotated(*object), released);
  CtEndOutlineDrawing(area);
  FlushMouseUp();
  if (Empty(frame)) {
    CtDisposeObject(area, object);
    return;
  }
  CtResizeObjectTo(area, *object, frame);
  if (!ObjectInsideDocument(area, *object)) {
    CtDisposeObject(area, object);
    Report(area, kCtErrOutsideDocument);
  }
}

void CtTrackNewLine(CtArea* area, TbxHandle* object, TbxPoint start) {
  *object = {};
  TbxPoint mouse{};
  bool moved = false, released = false;
  CtWaitDragStart(area, start, &mouse, &moved, &released);
  if (!moved) {
    FlushMouseUp();
    return;
  }
  CtCommitUndo(area);
  CtLongPoint anchor{};
  CtTrackPoint(area, start, &anchor);
  const CtLongPoint end = FollowSegment(area, anchor);
  if (end.h == anchor.h && end.v == anchor.v) return;
  *object = CtNewLine(area, anchor, end);
  if (*object && !ObjectInsideDocument(area, *object)) {
    CtInvalidateObject(area, *object);
    CtDisposeObject(area, object);
    Report(area, kCtErrOutsideDocument);
  }
}

namespace {

enum class TraceEnd { kOpen, kClosed, kDropped };

// Adds points by clicks until the polygon ends.
TraceEnd TracePoints(CtArea* area, TbxHandle points, bool* closed) {
  XorPen pen;
  CtDragScroll scroll(area);
  const int32_t closing = int32_t((int64_t(kClosingUnits) << 16) / std::max(area->view.zoom, 1));
  CtLongPoint band{};
  bool shown = false;
  for (;;) {
    const int16_t n = CtPointCount(points);
    const CtLongPoint last = CtGetPoint(points, int16_t(n - 1));
    const TbxPoint mouse = Mouse();
    CtLongPoint m{};
    CtTrackPoint(area, mouse, &m);
    if (Within(last, m, kScrollLimit) && scroll.Due(mouse)) {
      if (shown) LineXor(area, last, band);
      shown = false;
      scroll.Scroll();
      CtTrackPoint(area, mouse, &m);
    }
    if (Shift()) CtConstrainAngle(last.h, last.v, &m.h, &m.v);
    if (!shown || m.h != band.h || m.v != band.v) {
      if (shown) LineXor(area, last, band);
      band = m;
      LineXor(area, last, band);
      shown = true;
    }
    TbxEvent ev{};
    if (!TbxEventNext(kTraceEvents, &ev, 1)) {
      if (tbx::InputSourceDone()) break;  // the input ran out: the polygon ends open
      continue;
    }
    if (shown) LineXor(area, last, band);
    shown = false;
    if (ev.what == kTbxMouseDown) {
      TbxPoint at = ev.where;
      TbxPointGlobalToLocal(&at);
      CtLongPoint p{};
      CtTrackPoint(area, at, &p);
      TbxPoint lastPort{};
      CtDocToPortPoint(area, last, &lastPort);
      if (Same(at, lastPort)) break;
      const CtLongPoint first = CtGetPoint(points, 0);
      if (n > 1 && std::abs(p.h - first.h) <= closing && std::abs(p.v - first.v) <= closing) {
        *closed = true;
        break;
      }
      if (CtAppendPoint(p, points) != 0) break;
    } else if (ev.what == kTbxKeyDown || ev.what == kTbxAutoKey) {
      const uint8_t c = uint8_t(ev.message & 0xFF);
      if (c == 3) {
        *closed = (ev.modifiers & kTbxOptionKey) != 0;
        break;
      }
      if (c == 8 || c == 0x7F) {
        if (n < 2) return TraceEnd::kDropped;
        CtSetPointCount(int16_t(n - 1), points);
      }
    }
  }
  if (shown) {
    const int16_t n = CtPointCount(points);
    LineXor(area, CtGetPoint(points, int16_t(n - 1)), band);
  }
  return *closed ? TraceEnd::kClosed : TraceEnd::kOpen;
}

}  // namespace

void CtTrackNewPolygon(CtArea* area, TbxHandle* object, TbxPoint start) {
  *object = {};
  TbxPoint mouse{};
  bool moved = false, released = false;
  CtWaitDragStart(area, start, &mouse, &moved, &released);
  CtCommitUndo(area);
  CtLongPoint anchor{};
  CtTrackPoint(area, start, &anchor);
  TbxHandle points{};
  if (CtNewPointList(0, &points) != 0) return;
  CtAppendPoint(anchor, points);
  if (moved) {
    // The first side is dragged while the button is held.
    const CtLongPoint end = FollowSegment(area, anchor);
    if (end.h == anchor.h && end.v == anchor.v) {
      CtDisposeHandle(points);
      return;
    }
    CtAppendPoint(end, points);
  } else {
    FlushMouseUp();
  }
  bool closed = false;
  const TraceEnd how = TracePoints(area, points, &closed);
  if (how == TraceEnd::kDropped || CtPointCount(points) < 3) {
    CtLongRect covered{};
    if (CtPointListBounds(points, &covered)) {
      const int32_t grow = area->editor.lineStyle.width + 2048;
      CtLongRectInset(&covered, -grow, -grow);
      CtInvalidateRect(area, PortOf(area, covered));
    }
    CtDisposeHandle(points);
    return;
  }
  *object = CtNewPolygon(area, points, closed);
  if (*object && !ObjectInsideDocument(area, *object)) {
    CtInvalidateObject(area, *object);
    CtDisposeObject(area, object);
    Report(area, kCtErrOutsideDocument);
  }
}

void CtTrackMove(CtArea* area, TbxPoint start) {
  TbxPoint mouse{};
  bool moved = false, released = false;
  CtWaitDragStart(area, start, &mouse, &moved, &released);
  if (!moved) {
    FlushMouseUp();
    return;
  }
  CtCommitUndo(area);
  TbxHandle list{}, group{};
  if (!SelectionGroup(area, &list, &group)) return;
  int32_t left = kCtMaxExtent, right = kCtMaxExtent, up = kCtMaxExtent, down = kCtMaxExtent;
  AllowedOffsets(area, list, &left, &right, &up, &down);
  CtLongPoint from{};
  CtPortToDocPoint(area, start, &from);
  const CtLongRect frame = CtObjectBoundsOf(area, group);
  int32_t dh = 0, dv = 0;
  CtBeginOutlineDrawing(area);
  {
    XorPen pen;
    CtDragScroll scroll(area);
    CtDragCopy copy(area, list);
    // The frame at the offset, or with option held the objects themselves.
    bool copied = false;
    Feedback feedback([&] {
      if (!copied || !copy.DrawMoved(dh, dv))
        FrameXor(area,
                 CtLongRect{frame.top + dv, frame.left + dh, frame.bottom + dv, frame.right + dh});
    });
    for (bool last = false;;) {
      const TbxPoint m = Mouse();
      CtFollowRulerMarks(area, m, true, false);
      if (scroll.Due(m)) {
        feedback.Hide();
        scroll.Scroll();
      }
      CtLongPoint p{};
      CtPortToDocPoint(area, m, &p);
      int32_t h = p.h - from.h, v = p.v - from.v;
      const CtEditorState& e = area->editor;
      if (e.gridSnap && e.gridStep > 0) {
        h = (h + (h >= 0 ? e.gridStep / 2 : -e.gridStep / 2)) / e.gridStep * e.gridStep;
        v = (v + (v >= 0 ? e.gridStep / 2 : -e.gridStep / 2)) / e.gridStep * e.gridStep;
      }
      if (Shift()) CtConstrainAngle(0, 0, &h, &v);
      h = Clamp(h, -left, right);
      v = Clamp(v, -down, up);
      const bool option = Option();
      if (!feedback.shown() || h != dh || v != dv || option != copied) {
        feedback.Hide();
        dh = h;
        dv = v;
        copied = option;
        feedback.Show();
      }
      if (last) break;
      last = !TbxMouseButtonHeld();
    }
    feedback.Hide();
  }
  CtEndOutlineDrawing(area);
  FlushMouseUp();
  CtDisposeGroupShell(area, &group);
  if (dh == 0 && dv == 0) {
    CtDisposeHandle(list);
    return;
  }
  CtCommitMove(area, dh, dv, list);
}

void CtCommitMove(CtArea* area, int32_t dh, int32_t dv, TbxHandle list) {
  CtMarkChanged(area);
  const TbxRect before = CtListFrame(area, list);
  CtBeginUndo(area, kCtUndoMove);
  CtUndoRecord& u = area->editor.undo;
  u.data = list;
  u.dh = dh;
  u.dv = dv;
  CtMoveList(area, dh, dv, list);
  CtSetListChanged(area, true, list);
  area->editor.changeFlags |= kMoveFlags | 1;
  if (area->editor.duplicateOffsetSet) {
    area->editor.duplicateH += dh;
    area->editor.duplicateV += dv;
  }
  CtUpdateSelectionBounds(area);
  CtInvalidateRect(area, before);
  CtInvalidateObjects(area, list);
  area->editor.pendingEvent = kMovedEvent;
}

bool CtApplyFrame(const CtLongRect& newFrame, CtArea* area, const CtLongRect& oldFrame, bool single,
                  TbxHandle group, TbxHandle list, TbxHandle object) {
  TbxHandle temporary = group;
  if (CtLongRectEqual(newFrame, oldFrame)) {
    CtDisposeGroupShell(area, &temporary);
    CtDisposeHandle(list);
    return true;
  }
  CtCommitUndo(area);
  const TbxRect before = CtListFrame(area, list);
  if (single) CtSetObjectFrame(area, newFrame, object);
  else CtResizeObjectTo(area, temporary, newFrame);
  const CtLongRect result =
      single ? CtObjectBoundsOf(area, object) : CtObjectBoundsOf(area, temporary);
  if (!InsideDocument(area, result)) {
    // Taken back at once.
    if (single) CtSetObjectFrame(area, oldFrame, object);
    else CtResizeObjectTo(area, temporary, oldFrame);
    CtDisposeGroupShell(area, &temporary);
    CtDisposeHandle(list);
    return false;
  }
  CtMarkChanged(area);
  CtInvalidateRect(area, before);
  CtInvalidateObjects(area, list);
  CtSetListChanged(area, true, list);
  area->editor.changeFlags |= kFrameFlags | 1;
  CtBeginUndo(area, kCtUndoFrame);
  CtUndoRecord& u = area->editor.undo;
  u.data = list;
  u.frame = {oldFrame.top, oldFrame.left, oldFrame.bottom, oldFrame.right};
  CtUpdateSelectionBounds(area);
  area->editor.pendingEvent = kFramedEvent;
  CtDisposeGroupShell(area, &temporary);
  return true;
}

void CtTrackResize(CtArea* area, TbxHandle /*object*/, TbxPoint start, TbxPoint /*handlePoint*/,
                   const TbxRect& /*handleRect*/, int8_t hRole, int8_t vRole) {
  TbxPoint mouse{};
  bool moved = false, released = false;
  CtWaitDragStart(area, start, &mouse, &moved, &released);
  if (!moved) {
    FlushMouseUp();
    return;
  }
  CtCommitUndo(area);
  TbxHandle list{}, group{};
  if (!SelectionGroup(area, &list, &group)) return;
  const bool single = CtListCount(list) == 1;
  const bool corner = hRole != 0 && vRole != 0;
  const bool turned = AnyRotated(list);
  // A turned selection is resized by its corners only: a side handle would
  // shear it.
  if (turned && !corner) {
    CtDisposeGroupShell(area, &group);
    CtDisposeHandle(list);
    FlushMouseUp();
    return;
  }
  const TbxHandle target = single ? CtListAt(list, 0) : group;
  const CtLongRect old = CtObjectBoundsOf(area, target);
  const int32_t width = old.right - old.left, height = old.top - old.bottom;
  CtLongPoint from = Unturned(target, [&] {
    CtLongPoint p{};
    CtPortToDocPoint(area, start, &p);
    return p;
  }());
  // The frame the mouse asks for; *limited when an extent reached its
  // limit (the view does not scroll then).
  auto frameAt = [&](TbxPoint m, bool* limited) {
    CtLongPoint p{};
    CtTrackPoint(area, m, &p);
    p = Unturned(target, p);
    const int32_t dh = p.h - from.h, dv = p.v - from.v;
    CtLongRect now = old;
    if (hRole == 2) now.left = std::min(old.left + dh, old.right);
    if (hRole == 8) now.right = std::max(old.right + dh, old.left);
    if (vRole == 1) now.top = std::max(old.top + dv, old.bottom);
    if (vRole == 4) now.bottom = std::min(old.bottom + dv, old.top);
    *limited = now.right - now.left >= kCtMaxExtent || now.top - now.bottom >= kCtMaxExtent;
    now.right = std::min(now.right, now.left + kCtMaxExtent);
    now.top = std::min(now.top, now.bottom + kCtMaxExtent);
    if (corner && (turned || Shift()) && width > 0 && height > 0) {
      // The proportions stay: the smaller relative change follows the
      // larger.
      const int64_t w = now.right - now.left, h = now.top - now.bottom;
      if (w * height >= h * width) {
        const int32_t nh = int32_t(w * height / width);
        if (vRole == 1) now.top = now.bottom + nh;
        else now.bottom = now.top - nh;
      } else {
        const int32_t nw = int32_t(h * width / height);
        if (hRole == 2) now.left = now.right - nw;
        else now.right = now.left + nw;
      }
    }
    return now;
  };
  CtLongRect frame = old;
  CtBeginOutlineDrawing(area);
  {
    XorPen pen;
    CtDragScroll scroll(area);
    CtDragCopy copy(area, list);
    // The frame's outline, or with option held the objects fitted to it.
    bool copied = false;
    Feedback feedback([&] {
      if (!copied || !copy.DrawFitted(frame)) FrameXor(area, frame);
    });
    for (bool last = false;;) {
      const TbxPoint m = Mouse();
      CtFollowRulerMarks(area, m, true, false);
      bool limited = false;
      CtLongRect now = frameAt(m, &limited);
      if (!limited && scroll.Due(m)) {
        feedback.Hide();
        scroll.Scroll();
        now = frameAt(m, &limited);
      }
      const bool option = Option();
      if (!feedback.shown() || !CtLongRectEqual(now, frame) || option != copied) {
        feedback.Hide();
        frame = now;
        copied = option;
        feedback.Show();
      }
      if (last) break;
      last = !TbxMouseButtonHeld();
    }
    feedback.Hide();
  }
  CtEndOutlineDrawing(area);
  FlushMouseUp();
  if (!CtApplyFrame(frame, area, old, single, group, list, target))
    Report(area, kCtErrOutsideDocument);
}

void CtNudgeSelection(CtArea* area, bool byGrid, uint8_t key) {
  const int32_t step = byGrid && area->editor.gridStep > 0 ? area->editor.gridStep : 1024;
  int32_t dh = 0, dv = 0;
  switch (key) {
    case 28: dh = -step; break;
    case 29: dh = step; break;
    case 30: dv = step; break;
    case 31: dv = -step; break;
    default: return;
  }
  TbxHandle list{}, group{};
  if (!SelectionGroup(area, &list, &group)) return;
  int32_t left = kCtMaxExtent, right = kCtMaxExtent, up = kCtMaxExtent, down = kCtMaxExtent;
  AllowedOffsets(area, list, &left, &right, &up, &down);
  CtDisposeGroupShell(area, &group);
  if (dh < -left || dh > right || dv > up || dv < -down) {
    CtDisposeHandle(list);
    Report(area, kCtErrOutsideDocument);
    return;
  }
  CtCommitUndo(area);
  CtCommitMove(area, dh, dv, list);
}

void CtResizeByKey(CtArea* area, bool byGrid, uint8_t key) {
  const int32_t step = byGrid && area->editor.gridStep > 0 ? area->editor.gridStep : 1024;
  TbxHandle list{}, group{};
  if (!SelectionGroup(area, &list, &group)) return;
  const bool single = CtListCount(list) == 1;
  const TbxHandle target = single ? CtListAt(list, 0) : group;
  const CtLongRect old = CtObjectBoundsOf(area, target);
  CtLongRect frame = old;
  bool refused = AnyRotated(list);
  switch (key) {
    case 28:
      frame.right -= step;
      refused = refused || frame.right <= frame.left;
      break;
    case 29: frame.right += step; break;
    case 30:
      frame.bottom += step;
      refused = refused || frame.bottom >= frame.top;
      break;
    case 31: frame.bottom -= step; break;
    default: refused = true; break;
  }
  if (refused) {
    CtDisposeGroupShell(area, &group);
    CtDisposeHandle(list);
    return;
  }
  if (!CtApplyFrame(frame, area, old, single, group, list, target))
    Report(area, kCtErrOutsideDocument);
}

namespace {

// The object's bounds measured again and moved so that its centre stays.
void FinishPointEdit(CtArea* area, TbxHandle object, const CtLongPoint& oldCentre,
                     const TbxRect& before) {
  CtUpdateBounds(area, object);
  CtLongPoint now{};
  CtObjectCentre(area, &now, object);
  CtMoveObject(area, oldCentre.h - now.h, oldCentre.v - now.v, object);
  if (ObjectInsideDocument(area, object)) {
    CtInvalidateRect(area, before);
    CtInvalidateObject(area, object);
    CtUpdateSelectionBounds(area);
    CtMarkObjectChanged(area, object);
    area->editor.pendingEvent = kPointEvent;
    area->editor.changeFlags |= kFrameFlags;
    return;
  }
  CtUndo(area);
  CtCommitUndo(area);
  Report(area, kCtErrOutsideDocument);
}

}  // namespace

void CtTrackLineEnd(CtArea* area, TbxHandle line, TbxPoint start, TbxPoint /*handlePoint*/,
                    int16_t endIndex) {
  TbxPoint mouse{};
  bool moved = false, released = false;
  CtWaitDragStart(area, start, &mouse, &moved, &released);
  if (!moved || CtObjectKindOf(line) != kCtLine) {
    FlushMouseUp();
    return;
  }
  CtCommitUndo(area);
  CtMarkChanged(area);
  auto* bytes = static_cast<uint8_t*>(CtHandleData(line));
  const int32_t at = endIndex == 0 ? kCtLineStart : kCtLineEnd;
  const CtLongPoint old = CtLoad<CtLongPoint>(bytes, at);
  const CtLongPoint anchor = CtLoad<CtLongPoint>(bytes, endIndex == 0 ? kCtLineEnd : kCtLineStart);
  CtLongPoint end = FollowSegment(area, anchor);
  if (end.h == old.h && end.v == old.v) return;
  TbxHandle list{};
  if (CtNewObjectList(1, &list) != 0) return;
  CtListPut(list, 0, line);
  CtLongPoint centre{};
  CtObjectCentre(area, &centre, line);
  const TbxRect before = CtObjectFrame(area, line);
  CtBeginUndo(area, kCtUndoPointEdit);
  CtUndoRecord& u = area->editor.undo;
  u.data = list;
  u.centreH = centre.h;
  u.centreV = centre.v;
  u.pointIndex = endIndex;
  u.pointH = old.h;
  u.pointV = old.v;
  // A line is never shorter than one pixel in a direction it was drawn in.
  const int32_t dh = end.h - anchor.h, dv = end.v - anchor.v;
  if (std::abs(dh) < 1024 && std::abs(dv) < 1024 && (dh != 0 || dv != 0)) {
    end.h = anchor.h + (dh < 0 ? -1024 : dh > 0 ? 1024 : 0);
    end.v = anchor.v + (dv < 0 ? -1024 : dv > 0 ? 1024 : 0);
  }
  CtStore(static_cast<uint8_t*>(CtHandleData(line)), at, end);
  FinishPointEdit(area, line, centre, before);
}
