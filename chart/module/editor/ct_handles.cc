#include "chart/module/editor/ct_handles.h"

#include <cstdlib>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_draw.h"

namespace {

constexpr int32_t kNearUnits = 8192;      // 8 pixels around an object's bounds
constexpr int32_t kTextNearUnits = 6144;  // 6 pixels around a text object
constexpr int16_t kHandleReach = 2;       // pixels in both directions
constexpr uint8_t kXorMode = 10;

// Roles of the eight frame handles, clockwise from the top-left corner.
constexpr int8_t kHRoles[8] = {2, 0, 8, 8, 8, 0, 2, 2};
constexpr int8_t kVRoles[8] = {1, 1, 1, 0, 4, 4, 4, 0};

uint16_t Flags(TbxHandle o) {
  const CtDocObject* d = CtObjectOf(o);
  return d != nullptr ? d->flags : 0;
}

bool Near(TbxPoint a, TbxPoint b) {
  return std::abs(a.h - b.h) <= kHandleReach && std::abs(a.v - b.v) <= kHandleReach;
}

TbxPoint Mid(TbxPoint a, TbxPoint b) {
  return TbxPoint{int16_t((a.v + b.v) >> 1), int16_t((a.h + b.h) >> 1)};
}

// The object's corners in document units, turned by its rotation:
// top-left, top-right, bottom-right, bottom-left.
void TurnedCorners(TbxHandle object, CtLongPoint out[4]) {
  const CtDocObject* o = CtObjectOf(object);
  const CtLongRect& b = o->bounds;
  out[0] = {b.top, b.left};
  out[1] = {b.top, b.right};
  out[2] = {b.bottom, b.right};
  out[3] = {b.bottom, b.left};
  if (o->rotation == 0) return;
  const int32_t ch = int32_t((int64_t(b.left) + b.right) / 2);
  const int32_t cv = int32_t((int64_t(b.top) + b.bottom) / 2);
  for (int i = 0; i < 4; ++i) CtRotateLongPoint(&out[i], ch, cv, o->rotation);
}

// The bounds, or the box around the turned bounds, grown by grow.
CtLongRect NearBox(TbxHandle object, int32_t grow) {
  CtLongPoint c[4];
  TurnedCorners(object, c);
  CtLongRect r{c[0].v, c[0].h, c[0].v, c[0].h};
  for (const CtLongPoint& p : c) CtLongRectExtend(&r, p);
  CtLongRectInset(&r, -grow, -grow);
  return r;
}

bool InBox(const CtLongRect& r, const CtLongPoint& p) {
  return p.h >= r.left && p.h <= r.right && p.v <= r.top && p.v >= r.bottom;
}

// The end points of a line (through its rotation) in port pixels.
void LineEnds(CtArea* area, TbxHandle line, TbxPoint out[2]) {
  const auto* bytes = static_cast<const uint8_t*>(CtHandleData(line));
  const CtDocObject* o = CtObjectOf(line);
  const CtLongRect& b = o->bounds;
  const int32_t ch = int32_t((int64_t(b.left) + b.right) / 2);
  const int32_t cv = int32_t((int64_t(b.top) + b.bottom) / 2);
  int i = 0;
  for (int32_t at : {kCtLineStart, kCtLineEnd}) {
    CtLongPoint p = CtLoad<CtLongPoint>(bytes, at);
    if (o->rotation != 0) CtRotateLongPoint(&p, ch, cv, o->rotation);
    CtDocToPortPoint(area, p, &out[i++]);
  }
}

bool HitLineEnd(CtArea* area, TbxPoint point, TbxHandle line, int16_t mode, CtHitRecord* hit) {
  TbxPoint ends[2];
  LineEnds(area, line, ends);
  for (int i = 0; i < 2; ++i) {
    if (!Near(point, ends[i])) continue;
    hit->kind = mode == 2 ? uint8_t(kCtHitPoint) : uint8_t(mode);
    hit->pointIndex = int16_t(i + 1);
    hit->handlePoint = ends[i];
    return true;
  }
  return false;
}

bool HitVertex(CtArea* area, TbxPoint point, TbxHandle polygon, CtHitRecord* hit) {
  const TbxHandle points = CtObjectHandleField(polygon, kCtPolygonPoints);
  const CtDocObject* o = CtObjectOf(polygon);
  const CtLongRect& b = o->bounds;
  const int32_t ch = int32_t((int64_t(b.left) + b.right) / 2);
  const int32_t cv = int32_t((int64_t(b.top) + b.bottom) / 2);
  for (int16_t i = 0; i < CtPointCount(points); ++i) {
    CtLongPoint p = CtGetPoint(points, i);
    if (o->rotation != 0) CtRotateLongPoint(&p, ch, cv, o->rotation);
    TbxPoint at{};
    CtDocToPortPoint(area, p, &at);
    if (!Near(point, at)) continue;
    hit->kind = kCtHitPoint;
    hit->pointIndex = int16_t(i + 1);
    hit->handlePoint = at;
    return true;
  }
  return false;
}

bool HitFrameHandle(CtArea* area, TbxPoint point, TbxHandle object, int16_t mode,
                    CtHitRecord* hit) {
  TbxPoint handles[8];
  CtFrameHandlePoints(area, object, handles);
  const CtLongRect& b = CtObjectOf(object)->bounds;
  for (int n = 7; n >= 0; --n) {
    if (!Near(point, handles[n])) continue;
    hit->kind = uint8_t(mode);
    hit->hRole = kHRoles[n];
    hit->vRole = kVRoles[n];
    hit->handlePoint = handles[n];
    hit->handleRect = TbxRect{int16_t(handles[n].v - 2), int16_t(handles[n].h - 2),
                              int16_t(handles[n].v + 3), int16_t(handles[n].h + 3)};
    hit->edgeH = hit->hRole == kCtRoleLeft    ? b.left
                 : hit->hRole == kCtRoleRight ? b.right
                                              : (b.left + b.right) / 2;
    hit->edgeV = hit->vRole == kCtRoleTop      ? b.top
                 : hit->vRole == kCtRoleBottom ? b.bottom
                                               : (b.top + b.bottom) / 2;
    return true;
  }
  return false;
}

bool SolidKind(uint8_t kind) {
  return kind == kCtText || kind == kCtPicture || kind == kCtChart || kind == kCtBitmap;
}

}  // namespace

void CtDrawHandleMark(CtArea* /*area*/, int16_t h, int16_t v) {
  TbxRectPaint(TbxRect{int16_t(v - 2), int16_t(h - 2), int16_t(v + 3), int16_t(h + 3)});
}

void CtDrawHandleMarks(CtArea* area, int16_t count, const TbxPoint* points) {
  for (int16_t i = 0; i < count; ++i) CtDrawHandleMark(area, points[i].h, points[i].v);
}

void CtFrameHandlePoints(CtArea* area, TbxHandle object, TbxPoint out[8]) {
  CtLongPoint c[4];
  TurnedCorners(object, c);
  TbxPoint p[4];
  for (int i = 0; i < 4; ++i) CtDocToPortPoint(area, c[i], &p[i]);
  out[0] = p[0];
  out[1] = Mid(p[0], p[1]);
  out[2] = p[1];
  out[3] = Mid(p[1], p[2]);
  out[4] = p[2];
  out[5] = Mid(p[2], p[3]);
  out[6] = p[3];
  out[7] = Mid(p[3], p[0]);
}

void CtDrawFrameHandles(CtArea* area, const TbxRect& r) {
  const int16_t mh = int16_t((r.left + r.right) >> 1), mv = int16_t((r.top + r.bottom) >> 1);
  const TbxPoint points[8] = {{r.top, r.left},    {r.top, mh},         {r.top, r.right},
                              {mv, r.right},      {r.bottom, r.right}, {r.bottom, mh},
                              {r.bottom, r.left}, {mv, r.left}};
  CtDrawHandleMarks(area, 8, points);
}

void CtDrawRotatedFrameHandles(CtArea* area, const TbxPoint corners[4]) {
  for (int i = 0; i < 4; ++i) {
    CtDrawHandleMark(area, corners[i].h, corners[i].v);
    const TbxPoint m = Mid(corners[i], corners[(i + 1) % 4]);
    CtDrawHandleMark(area, m.h, m.v);
  }
}

void CtDrawBoundsHandles(CtArea* area, TbxHandle object) {
  TbxPoint handles[8];
  CtFrameHandlePoints(area, object, handles);
  CtDrawHandleMarks(area, 8, handles);
}

void CtDrawObjectHandlesByKind(CtArea* area, int16_t mode, TbxHandle object) {
  const uint16_t flags = Flags(object);
  if (flags & kCtHidden) return;
  switch (CtObjectKindOf(object)) {
    case kCtText:
      if (flags & kCtTextEditing) return;
      CtDrawBoundsHandles(area, object);
      return;
    case kCtChart: CtDrawChartObjectSelection(area, object); return;
    case kCtLine: {
      TbxPoint ends[2];
      LineEnds(area, object, ends);
      CtDrawHandleMarks(area, 2, ends);
      return;
    }
    case kCtPolygon:
      if (mode == 3) {
        const TbxHandle points = CtObjectHandleField(object, kCtPolygonPoints);
        for (int16_t i = 0; i < CtPointCount(points); ++i) {
          TbxPoint at{};
          CtDocToPortPoint(area, CtGetPoint(points, i), &at);
          CtDrawHandleMark(area, at.h, at.v);
        }
        return;
      }
      CtDrawBoundsHandles(area, object);
      return;
    default: CtDrawBoundsHandles(area, object); return;
  }
}

void CtDrawListHandles(CtArea* area, const TbxRect& rect, int16_t mode, TbxHandle list) {
  TbxPenState saved{};
  TbxPenStateGet(&saved);
  TbxPenReset();
  TbxPenMode(kXorMode);
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const TbxRect f = CtObjectFrame(area, o);
    if (f.right < rect.left || f.left > rect.right || f.bottom < rect.top || f.top > rect.bottom)
      continue;
    CtDrawObjectHandlesByKind(area, mode, o);
  }
  TbxPenStateSet(saved);
}

bool CtHandleAt(CtArea* area, TbxPoint point, TbxHandle list, int16_t mode, CtHitRecord* hit) {
  *hit = CtHitRecord{};
  CtLongPoint doc{};
  CtPortToDocPoint(area, point, &doc);
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i) {
    const TbxHandle o = CtListAt(list, i);
    if (CtObjectOf(o) == nullptr || (Flags(o) & kCtHidden)) continue;
    if (!InBox(NearBox(o, kNearUnits), doc)) continue;
    const uint8_t kind = CtObjectKindOf(o);
    bool found = false;
    if (kind == kCtLine) found = HitLineEnd(area, point, o, mode, hit);
    else if (mode == 3 && kind == kCtPolygon) found = HitVertex(area, point, o, hit);
    else found = HitFrameHandle(area, point, o, mode, hit);
    if (!found) continue;
    hit->object = o;
    hit->body = 0;
    return true;
  }
  return false;
}

bool CtPointInTurnedBounds(CtArea* /*area*/, const CtLongPoint& point, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return false;
  if (o->rotation == 0) return InBox(o->bounds, point);
  // The point turned back about the centre lies in the unturned bounds.
  const CtLongRect& b = o->bounds;
  CtLongPoint p = point;
  const int32_t ch = int32_t((int64_t(b.left) + b.right) / 2);
  const int32_t cv = int32_t((int64_t(b.top) + b.bottom) / 2);
  CtRotateLongPoint(&p, ch, cv, int16_t(360 - o->rotation));
  return InBox(b, p);
}

TbxHandle CtObjectAt(CtArea* area, TbxPoint point, TbxHandle list) {
  CtLongPoint doc{};
  CtPortToDocPoint(area, point, &doc);
  const uint8_t testing = area->editor.hitTesting;
  area->editor.hitTesting = 1;
  TbxHandle found{};
  for (int32_t i = CtListCount(list) - 1; i >= 0 && !found; --i) {
    const TbxHandle o = CtListAt(list, i);
    const CtDocObject* d = CtObjectOf(o);
    if (d == nullptr || (d->flags & kCtHidden)) continue;
    if (!InBox(NearBox(o, kNearUnits), doc)) continue;
    if (d->kind == kCtGroup) {
      if (CtObjectAt(area, point, CtObjectHandleField(o, kCtGroupMembers))) found = o;
    } else if (d->rotation != 0 && SolidKind(d->kind)) {
      if (CtPointInTurnedBounds(area, doc, o)) found = o;
    } else if (InBox(d->bounds, doc)) {
      found = o;
    }
  }
  area->editor.hitTesting = testing;
  return found;
}

TbxHandle CtTextObjectAt(CtArea* /*area*/, const CtLongPoint& point, TbxHandle edited,
                         TbxHandle list) {
  auto hits = [&](TbxHandle o) {
    const CtDocObject* d = CtObjectOf(o);
    if (d == nullptr || d->kind != kCtText || d->rotation != 0 || (d->flags & kCtHidden))
      return false;
    CtLongRect near = d->bounds;
    CtLongRectInset(&near, -kTextNearUnits, -kTextNearUnits);
    return InBox(near, point);
  };
  if (edited && hits(edited)) return edited;
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i)
    if (hits(CtListAt(list, i))) return CtListAt(list, i);
  return {};
}

void CtChartPartAt(CtArea* area, int32_t* part, TbxPoint point, TbxHandle chartObject) {
  *part = 0;
  const TbxHandle chart = CtChartOfObject(chartObject);
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  const TbxRect port = CtObjectFrame(area, chartObject);
  if (point.h < port.left || point.h >= port.right || point.v < port.top || point.v >= port.bottom)
    return;
  TbxRect objectPort{};
  CtDocToPortRect(area, CtObjectOf(chartObject)->bounds, &objectPort);
  const TbxPoint inChart{int16_t(point.v - objectPort.top + c->frame.top),
                         int16_t(point.h - objectPort.left + c->frame.left)};
  CtSendHitTest(area, part, inChart, chart);
}

bool CtTrackChartPart(CtArea* area, TbxPoint point, TbxHandle chartObject) {
  const TbxHandle chart = CtChartOfObject(chartObject);
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return false;
  TbxRect objectPort{};
  CtDocToPortRect(area, CtObjectOf(chartObject)->bounds, &objectPort);
  if (!CtSendTrack(area, int16_t(objectPort.left - c->frame.left),
                   int16_t(objectPort.top - c->frame.top), point, chart))
    return false;
  CtRelayoutChartObject(area, chartObject);
  return true;
}
