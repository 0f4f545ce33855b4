// What the chart editor shows around objects and how it finds what lies
// under the mouse: the selection handles of each kind of object, the handle
// under a point, the topmost object under a point, the text object under a
// point for the text tool, and the chart part under a point.
// May yield: as the chart procs do (chart parts only).
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_types.h"

// Hit kinds.
enum : uint8_t {
  kCtHitNone = 0,
  kCtHitBody = 1,
  kCtHitHandle = 2,
  kCtHitPoint = 3,  // an end point of a line or a vertex
};

// Handle roles: horizontal 0 none, 2 left, 8 right; vertical 0 none,
// 1 top, 4 bottom.  Both set: a corner.
enum : int8_t { kCtRoleLeft = 2, kCtRoleRight = 8, kCtRoleTop = 1, kCtRoleBottom = 4 };

struct CtHitRecord {
  uint8_t kind;
  uint8_t body;  // the object itself was hit, not a handle
  TbxHandle object;
  TbxRect handleRect;
  TbxPoint handlePoint;  // port pixels
  int8_t hRole, vRole;
  int16_t pointIndex;
  int32_t edgeH, edgeV;  // the dragged edges (document units)
};

// A 5 x 5 square around a port point, in the current pen.
void CtDrawHandleMark(CtArea* area, int16_t h, int16_t v);
void CtDrawHandleMarks(CtArea* area, int16_t count, const TbxPoint* points);
// The eight frame handles of an object in port pixels, numbered clockwise
// from the top-left corner (rotated objects: its turned corners and the
// midpoints between them).
void CtFrameHandlePoints(CtArea* area, TbxHandle object, TbxPoint out[8]);
void CtDrawFrameHandles(CtArea* area, const TbxRect& rect);
void CtDrawRotatedFrameHandles(CtArea* area, const TbxPoint corners[4]);
void CtDrawBoundsHandles(CtArea* area, TbxHandle object);
void CtDrawObjectHandlesByKind(CtArea* area, int16_t mode, TbxHandle object);
// The handles of every object of the list whose frame meets rect, in
// exclusive-or mode.
void CtDrawListHandles(CtArea* area, const TbxRect& rect, int16_t mode, TbxHandle list);

// The handle of an object of the list under the point (the topmost object
// first); false with hit->kind 0 when none is within 2 pixels.
bool CtHandleAt(CtArea* area, TbxPoint point, TbxHandle list, int16_t mode, CtHitRecord* hit);
// The topmost object of the list under the point; none when none is.
TbxHandle CtObjectAt(CtArea* area, TbxPoint point, TbxHandle list);
// The text object under a document point: the edited one first, then the
// list from the last; only unrotated visible texts, within 6 pixels.
TbxHandle CtTextObjectAt(CtArea* area, const CtLongPoint& point, TbxHandle edited, TbxHandle list);
// Whether a document point lies in the object's bounds as turned by its
// rotation (the object's own shape for rotated solid kinds).
bool CtPointInTurnedBounds(CtArea* area, const CtLongPoint& point, TbxHandle object);

// The chart part under a port point (0 none).
void CtChartPartAt(CtArea* area, int32_t* part, TbxPoint point, TbxHandle chartObject);
// Drags the chart's selected part; true when it moved.
bool CtTrackChartPart(CtArea* area, TbxPoint point, TbxHandle chartObject);
