// The 3-D chart engine that the six 3-D chart types (100 to 105) share: a
// box in space (categories along its width x, values along its height y,
// series along its depth z, z = 0 the front) seen from the chart's
// rotation and elevation, with a back wall, a left wall and a floor, grid
// lines on them, labels and titles on three axes, and the type's data
// drawn inside by the type's own routine.
//
// Geometry is TbxFixed (16.16) pixels until the final rounding.  The view
// of the last layout (Ct3DView, in the chart record's 3-D tail) holds the
// box, the pivot it turns about, the angles' sines and cosines, the scale
// that fits the turned box into the plot and the eight projected corners:
//   C0 (x0, y1, 0)  C1 (x0, y0, 0)  C2 (x1, y0, 0)  C3 (x1, y1, 0)
//   C4 (x0, y1, D)  C5 (x0, y0, D)  C6 (x1, y0, D)  C7 (x1, y1, D)
// Per-series style tables hold k entries per series (k = 1 for line and
// spike, 3 for the others); element identifier e = face kind * m + series
// (1-based) selects entry e of both tables.  May yield: only the options
// dialogs (in the host) and the legend drag (which polls the mouse).
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_types.h"

struct Ct3DPoint {
  TbxFixed x, y, z;
};

// The modes of the type routines and of the label and grid walks.
enum : int16_t { kCt3DDraw = 0, kCt3DHandles = 1, kCt3DHit = 2, kCt3DBounds = 3 };

// Corner indexes of Ct3DView::corners.
enum : int { kC0, kC1, kC2, kC3, kC4, kC5, kC6, kC7 };

// What a type routine found in hit mode.
struct Ct3DHitRecord {
  int16_t category, series;
  TbxRect rect;  // the bounding box of the face hit
};

// A type's data: mode kCt3DDraw draws, kCt3DHandles draws the handles of
// element *element, kCt3DHit looks for the face at point (its element into
// *element and the record into *hit; *element stays 0 for none).
using Ct3DTypeDraw = void (*)(CtArea* area, int16_t mode, TbxPoint point, int32_t* element,
                              Ct3DHitRecord* hit, TbxHandle chart);

// The view of a 3-D record; null for any other.
Ct3DView* Ct3DViewOf(TbxHandle chart);
// Counts of the chart's data (never negative).
int32_t Ct3DCategoryCount(TbxHandle chart);
int32_t Ct3DSeriesCount(TbxHandle chart);

// ---- View and projection ------------------------------------------------------------
void Ct3DSetupView(CtArea* area, TbxHandle chart);
void Ct3DRotate(const Ct3DView& view, Ct3DPoint* point);
void Ct3DRotateArray(const Ct3DView& view, Ct3DPoint* points, int32_t count);
// A rotated point scaled about the centre (v growing upward).
void Ct3DScale(const Ct3DView& view, const Ct3DPoint& rotated, CtLongPoint* out);
void Ct3DToPixel(const Ct3DView& view, const CtLongPoint& point, TbxPoint* out);
void Ct3DProjectPoint(CtArea* area, const Ct3DPoint& point, TbxPoint* out, const Ct3DView& view);
void Ct3DProjectPoints(CtArea* area, const Ct3DPoint* points, int32_t count, TbxPoint* out,
                       const Ct3DView& view);
// A projected corner as a port pixel.
TbxPoint Ct3DCornerPixel(const Ct3DView& view, int corner);

// ---- Layout ------------------------------------------------------------------------------
void Ct3DLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height);
void Ct3DRelayout(CtArea* area, TbxHandle chart);
void Ct3DFitFrame(CtArea* area, TbxHandle chart);
// The drawn extent (plot, labels, titles, legend) into the record's frame.
void Ct3DBounds(CtArea* area, TbxHandle chart);
// The value range of the data (side by side).
void Ct3DValueRange(CtArea* area, TbxHandle chart);

// ---- Labels, titles, grids, walls ----------------------------------------------------------
// Axis labels in a mode (kCt3DBounds unites their rectangles into *rect);
// *hit when a label holds point in hit mode.  Category and series labels
// answer the frequency that fits (bounds mode with the automatic flag).
int16_t Ct3DCategoryLabels(CtArea* area, int16_t mode, bool* hit, TbxPoint point, TbxRect* rect,
                           TbxHandle chart);
void Ct3DValueLabels(CtArea* area, int16_t mode, bool* hit, TbxPoint point, TbxRect* rect,
                     TbxHandle chart);
int16_t Ct3DSeriesLabels(CtArea* area, int16_t mode, bool* hit, TbxPoint point, TbxRect* rect,
                         TbxHandle chart);
// The walk along the value axis: the next step value (dates by their
// unit), and whether a step moves at all.
double Ct3DNextStep(CtArea* area, const CtChartRec& c, double v, int16_t unit, double step);
bool Ct3DStepMoves(const CtChartRec& c, double step);
// Title 0 category, 1 value, 2 series: placed and measured (draw false) or
// drawn at its place.
void Ct3DAxisTitle(int16_t title, TbxHandle chart, TbxRect* rect, CtArea* area, bool draw);
// Grid lines (grid 0 minor, 1 major for the value grid; the category and
// series grids are the major ones).  Each line runs over two walls or the
// floor and a wall: three corners.
void Ct3DValueGrid(CtArea* area, TbxHandle chart, int16_t mode, bool* hit, TbxPoint point,
                   int16_t grid);
void Ct3DCategoryGrid(CtArea* area, TbxHandle chart, int16_t mode, bool* hit, TbxPoint point);
void Ct3DSeriesGrid(CtArea* area, TbxHandle chart, int16_t mode, bool* hit, TbxPoint point);
// The height above the floor (y0) of value v: trunc((v - minimum) * u)
// with u = H / (maximum - minimum); 0 at or below the minimum.
TbxFixed Ct3DValueHeight(const CtChartRec& chart, const Ct3DView& view, double v);
// Wall 0 back, 1 left, 2 floor.
void Ct3DDrawWall(int16_t wall, TbxHandle chart, CtArea* area);
// The wall's four corners as pixels.
void Ct3DWallPoints(const Ct3DView& view, int16_t wall, TbxPoint out[4]);

// ---- Drawing and hit tests -----------------------------------------------------------------
// Fills (fill table given, entry kind not 0) and frames (line entry kind
// not 0) the polygon with the styles of element.  While a region records
// (hit mode, no fill table) the polygon's area is added to the region.
void Ct3DDrawFace(CtArea* area, int32_t count, const TbxPoint* points, int32_t element,
                  TbxHandle fills, TbxHandle lines);
// True when point lies in the polygon.
bool Ct3DPointInFace(TbxPoint point, int32_t count, const TbxPoint* points);
// Four handles on a face's first count corners.
void Ct3DFaceHandles(CtArea* area, int32_t count, const TbxPoint* points);
// The bounding box of a face.
TbxRect Ct3DFaceBounds(int32_t count, const TbxPoint* points);
void Ct3DDraw(CtArea* area, Ct3DTypeDraw draw, TbxHandle chart);
int32_t Ct3DHitTest(CtArea* area, Ct3DTypeDraw draw, TbxPoint point, TbxHandle chart);
void Ct3DDrawSelection(CtArea* area, TbxHandle chart);

// ---- Data, styles and parts ----------------------------------------------------------------
int16_t Ct3DSetStyleCount(CtArea* area, int16_t k, TbxHandle chart);
// Message 13: 27 without a category, 29 without a series; the chart is
// unchanged on any failure.
int16_t Ct3DSetData(CtArea* area, int16_t k, const CtSetDataBlock& data, TbxHandle chart);
// Routine part code and item to (kind, index) and the part-8 sub-code.
void Ct3DGetPartKind(int16_t code, int32_t item, int16_t* kind, int16_t* index, int16_t* sub);
// The selection as a routine part code and item; subCodes gives the
// type's sub-code of face kinds 0, 1, 2.
void Ct3DDescribeSelection(TbxHandle chart, const int16_t subCodes[3], int16_t* code,
                           int32_t* item);
bool Ct3DGetLineStyle(CtArea* area, int16_t kind, int16_t index, CtLineStyle* out, TbxHandle chart);
int16_t Ct3DSetLineStyle(CtArea* area, int16_t kind, int16_t index, int16_t flags,
                         const CtLineStyle& style, TbxHandle chart);
bool Ct3DGetFill(CtArea* area, int16_t kind, int16_t index, CtFillStyle* out, TbxHandle chart);
int16_t Ct3DSetFill(CtArea* area, int16_t kind, int16_t index, int16_t flags,
                    const CtFillStyle& style, TbxHandle chart);
bool Ct3DGetTextStyle(CtArea* area, int16_t kind, int16_t index, CtUnpackedTextStyle* out,
                      TbxHandle chart);
int16_t Ct3DSetTextStyle(CtArea* area, int16_t kind, int16_t index, int16_t flags,
                         const CtUnpackedTextStyle& style, TbxHandle chart);
bool Ct3DUndoStyle(CtArea* area, TbxHandle chart);
// Message 35 (the block of CtDataPointQuery).
void Ct3DPointInfo(CtArea* area, TbxHandle chart, Ct3DTypeDraw draw, intptr_t argument);

// ---- Walking a type's faces ----------------------------------------------------------------
// The extent of a column, ribbon or prism in its slot: slot / (value % + 1)
// as a gap, else slot * value %, truncated.
TbxFixed Ct3DExtentInSlot(TbxFixed slot, bool gapMode, int16_t percent);

// A face of a type's data: up to 8 pixel points and its element.
struct Ct3DFace {
  int32_t count = 0;
  TbxPoint points[8]{};
  int32_t element = 0;
  int32_t handles = -1;  // how many corners get selection handles; -1 all
};

// What a type's routine does with its faces in each mode: draws them with
// the chart's style tables, puts handles on those of the selected element,
// or finds the first that holds the point.  The type visits its items in
// drawing order (back to front) and gives each item's faces in drawing
// order; in hit mode it visits the items front to back (hitting() says
// which) and Item() takes the faces in reverse.
class Ct3DFaceWalk {
 public:
  Ct3DFaceWalk(CtArea* area, int16_t mode, TbxPoint point, int32_t* element, Ct3DHitRecord* hit,
               TbxHandle chart);
  bool hitting() const { return mode_ == kCt3DHit; }
  bool done() const { return done_; }
  int32_t selected() const { return selected_; }
  // One item (category, series) and its faces; false once a face was hit.
  bool Item(int16_t category, int16_t series, const Ct3DFace* faces, int32_t count);
  // One face of any number of points.
  bool Face(int16_t category, int16_t series, int32_t count, const TbxPoint* points,
            int32_t element, int32_t handles = -1);
  const Ct3DView& view() const { return *view_; }

 private:
  CtArea* area_;
  int16_t mode_;
  TbxPoint point_;
  int32_t* element_;
  Ct3DHitRecord* hit_;
  TbxHandle fills_, lines_;
  const Ct3DView* view_;
  int32_t selected_;
  bool done_ = false;
};

// ---- The shared proc --------------------------------------------------------------------
// What makes one 3-D type: its styles per series, its block, its data
// routine and its answers to the messages that differ.
struct Ct3DType {
  int16_t k;
  int32_t blockSize;
  Ct3DTypeDraw draw;
  bool answersTips;                   // messages 35 to 37
  int16_t (*check)(TbxHandle chart);  // message 3; null: 55
  void (*defaults)(uint8_t* block);   // a new chart's options
  const int32_t* swapped;             // 16-bit fields, -1 ended
  int16_t paramCount;                 // message 8's values after the count
  void (*getParams)(const uint8_t* block, int16_t* values);
  void (*setParams)(uint8_t* block, const int16_t* values);  // each in range
  bool (*dialog)(CtArea* area, TbxHandle chart);
  // Part-8 sub-code to the elements it names for series s of m (writing:
  // every face it names); the count, 0 for none.
  int (*faces)(int16_t sub, bool writing, int32_t s, int32_t m, int32_t out[3]);
  int16_t subCodes[3];  // message 26: the sub-code of face kinds 0, 1, 2
  // A stored block of an older layout (surface); null when none.
  int16_t (*beforeStored)(CtArea* area, TbxHandle chart);
};

int16_t Ct3DProc(const Ct3DType& type, CtArea* area, int16_t message, intptr_t argument,
                 int32_t* result, TbxHandle chart);
// The type block after the 938-byte fixed part; null when the record is
// shorter than size.
uint8_t* Ct3DBlockOf(TbxHandle chart, int32_t size);

// ---- The procs -----------------------------------------------------------------------------
int16_t Ct3DColumnProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                       TbxHandle chart);
int16_t Ct3DLineProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                     TbxHandle chart);
int16_t Ct3DAreaProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                     TbxHandle chart);
int16_t Ct3DSurfaceProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                        TbxHandle chart);
int16_t Ct3DTriangleProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                         TbxHandle chart);
int16_t Ct3DSpikeProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                      TbxHandle chart);
