// The pie chart (chart type 6): a slice per category, its angle its share
// of all values (absolute values over every series), turned by a start
// angle, with slices pulled out by an offset.  Angles are whole degrees
// clockwise from 12 o'clock; the trigonometry is 16.16 fixed point.  Arcs
// are drawn with the platform's arc calls.  CtPieProc answers the chart
// messages; its type block (CtPieData) follows the chart record's flat part.
// May yield: the options dialog runs in the host; a slice drag polls the
// mouse.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_types.h"

#pragma pack(push, 2)
struct CtPieData {
  TbxHandle slices;  // CtPieSlices; never stored as a handle
  int32_t radius;    // 16.16 pixels
  int16_t centerH, centerV;
  int16_t startAngle;  // degrees added to every slice's start ("vAngle")
  uint8_t spare[6];
};
// One slice of the CtPieSlices handle (a 16-bit count, then the slices).
struct CtPieSlice {
  int32_t offset;  // 16.16, the explosion as a fraction of the radius
  int16_t start;   // degrees from the pie's start
  int16_t span;    // degrees
};
#pragma pack(pop)
static_assert(sizeof(CtPieData) == 20 && sizeof(CtPieSlice) == 8);

int16_t CtPieProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                  TbxHandle chart);

CtPieData* CtPieOf(TbxHandle chart);
// The slice count of the list (bounded by its size) and slice i (1-based;
// null outside).
int32_t CtPieSliceCount(TbxHandle slices);
CtPieSlice* CtPieSliceAt(TbxHandle slices, int32_t i);
// The slices a chart draws: as many as both its slice list and its
// categories hold.
int32_t CtPieDrawnSlices(TbxHandle chart);

// A new slice list for the chart's values: each slice's span its share of
// 360 degrees, the last one ending at exactly 360.
int16_t CtPieBuildSlices(CtArea* area, TbxHandle chart, TbxHandle* out);

// Geometry of slice i: its centre (moved out by its explosion), its start
// (with the pie's start angle) and span, and the drawing angle of its first
// edge (450 - start - span, the remainder by 360).
struct CtPieSliceGeometry {
  int16_t h, v;  // centre
  int16_t start, span;
  int16_t theta0;
};
bool CtPieSliceGeometryOf(TbxHandle chart, int32_t i, CtPieSliceGeometry* out);
// The point at angle theta (fixed-point degrees, counterclockwise from 3
// o'clock) and distance (16.16 pixels) from (h, v).
TbxPoint CtPiePoint(int16_t h, int16_t v, TbxFixed distance, TbxFixed theta);
// The wedge's outline from the current pen through the current port:
// polygon points, or arc pieces of the platform when arcFrames is set.
void CtPieWedgePath(CtArea* area, int16_t h, int16_t v, TbxFixed radius, int16_t theta0,
                    int16_t span, bool arcFrames);
TbxRect CtPieSliceBounds(TbxHandle chart, int32_t i);

void CtPieLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height);
void CtPieRelayout(CtArea* area, TbxHandle chart);
void CtPieFitFrame(CtArea* area, TbxHandle chart);
void CtPieComputeFrame(CtArea* area, TbxHandle chart);

void CtPieDraw(CtArea* area, TbxHandle chart);
// The slice under point (0 for none).
int32_t CtPieHitSlice(CtArea* area, TbxPoint point, TbxHandle chart);
int32_t CtPieHitTest(CtArea* area, TbxHandle chart, TbxPoint point);
void CtPieDrawSelection(CtArea* area, TbxHandle chart);
// Data value labels: mode 0 draw, 1 handles of slice *index, 2 hit test
// (the slice into *index), 3 extent into *rect.
void CtPieLabels(TbxHandle chart, CtArea* area, int16_t mode, TbxRect* rect, TbxPoint point,
                 int16_t* index);
// Drags slice selItem out from start while the button is held; true when
// its offset changed.
bool CtPieDragSlice(CtArea* area, TbxPoint start, TbxHandle chart);

// Sets slice's offset to percent of the radius (every slice for a slice
// below 1) and lays the pie out again; 0.
int16_t CtSetPieSliceOffset(CtArea* area, int16_t slice, int16_t percent, TbxHandle chart);

// Message 10 on the host form "ct_PieOptions"; true when accepted.
bool CtPieOptionsDialog(TbxHandle chart, CtArea* area);
