#include "chart/module/document/ct_shape_objects.h"

#include <cstdlib>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/support/ct_memory.h"

TbxHandle CtNewPolygon(CtArea* area, TbxHandle points, bool closed, int16_t* error) {
  const TbxHandle o = CtNewShapeObject(area, kCtPolygon, error);
  if (!o) {
    CtDisposeHandle(points);
    return o;
  }
  CtStore(CtHandleData(o), kCtPolygonPoints, points);
  if (closed) CtObjectOf(o)->flags |= kCtClosed;
  CtUpdateBounds(area, o);
  return o;
}

TbxHandle CtNewOval(CtArea* area, const CtLongRect& r, int16_t start, int16_t arc, int16_t* error) {
  const TbxHandle o = CtNewShapeObject(area, kCtOval, error);
  if (!o) return o;
  const int32_t cv = int32_t((int64_t(r.top) + r.bottom) / 2);
  const int32_t ch = int32_t((int64_t(r.left) + r.right) / 2);
  auto* d = static_cast<uint8_t*>(CtHandleData(o));
  CtStore<int32_t>(d, kCtOvalRadiusV, std::abs(r.top - cv));
  CtStore<int32_t>(d, kCtOvalRadiusH, std::abs(r.right - ch));
  CtStore(d, kCtOvalCentre, CtLongPoint{cv, ch});
  CtStore<int16_t>(d, kCtOvalStart, start);
  CtStore<int16_t>(d, kCtOvalArc, arc);
  CtObjectOf(o)->bounds = r;
  CtUpdateBounds(area, o);
  return o;
}

TbxHandle CtNewLine(CtArea* area, const CtLongPoint& start, const CtLongPoint& end,
                    int16_t* error) {
  const TbxHandle o = CtNewShapeObject(area, kCtLine, error);
  if (!o) return o;
  auto* d = static_cast<uint8_t*>(CtHandleData(o));
  CtStore(d, kCtLineStart, start);
  CtStore(d, kCtLineEnd, end);
  CtUpdateBounds(area, o);
  return o;
}

uint32_t CtSetArrowAttributes(CtArea* area, uint32_t mask, const uint8_t values[2],
                              TbxHandle object) {
  CtDocObject* o = CtObjectOf(object);
  if (o == nullptr || o->kind != kCtLine) return 0;
  auto* d = static_cast<uint8_t*>(CtHandleData(object));
  uint32_t applied = 0;
  if (mask & kCtArrowKindBit) d[kCtLineArrowKind] = values[0], applied |= kCtArrowKindBit;
  if (mask & kCtArrowEndsBit) d[kCtLineArrowEnds] = values[1], applied |= kCtArrowEndsBit;
  if (applied != 0) {
    o->flags |= kCtChanged;
    area->editor.changeFlags |= applied;
  }
  return applied;
}

bool CtHitArcEnd(CtArea* area, TbxPoint point, int16_t tolerance, int16_t* index, CtLongPoint* at,
                 TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr || o->kind != kCtOval) return false;
  const int16_t arc = CtLoad<int16_t>(CtHandleData(object), kCtOvalArc);
  if (arc >= 360 || arc <= -360) return false;
  CtLongPoint ends[2];
  CtOvalArcEnds(object, &ends[0], &ends[1]);
  for (int16_t which : {int16_t(2), int16_t(1)}) {
    const CtLongPoint& p = ends[which - 1];
    int16_t h = 0, v = 0;
    CtDocToPort(area, p.h, p.v, &h, &v);
    if (std::abs(h - point.h) <= tolerance && std::abs(v - point.v) <= tolerance) {
      *index = which;
      *at = p;
      return true;
    }
  }
  return false;
}
