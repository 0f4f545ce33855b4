// The box of a 3-D chart: its walls (back, left, floor), the grid lines
// drawn on them, and the faces the chart types build their data from.
// A grid line runs over the floor and a wall, or over two walls: three
// corners, which are also where its selection handles go.
#include <algorithm>
#include <cmath>

#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_draw.h"

namespace {

constexpr int32_t kMaxLines = 10000;

void LineWidthReset(CtArea* area) {
  if (!area->editor.recordingPicture) return;
  CtSetLineWidth(area, 1, 1);
  CtSetPenSize(area, 1, 1);
}

// The closed path through the points, through the pen offsets.
void Path(CtArea* area, int32_t count, const TbxPoint* p) {
  CtMoveTo(area, p[0].h, p[0].v);
  for (int32_t i = 1; i < count; ++i) CtLineTo(area, p[i].h, p[i].v);
  CtLineTo(area, p[0].h, p[0].v);
}

TbxPolygon Polygon(CtArea* area, int32_t count, const TbxPoint* p) {
  TbxPolygonOpen();
  Path(area, count, p);
  return TbxPolygonClose();
}

// A face of four corners whose sides run along the port's axes (a front
// face of a column, whatever the angles): the rectangle it covers.
bool UprightRect(int32_t count, const TbxPoint* p, TbxRect* out) {
  if (count != 4) return false;
  const bool across = p[0].v == p[1].v && p[1].h == p[2].h && p[2].v == p[3].v && p[3].h == p[0].h;
  const bool down = p[0].h == p[1].h && p[1].v == p[2].v && p[2].h == p[3].h && p[3].v == p[0].v;
  if (!across && !down) return false;
  *out = TbxRect{std::min(p[0].v, p[2].v), std::min(p[0].h, p[2].h), std::max(p[0].v, p[2].v),
                 std::max(p[0].h, p[2].h)};
  return true;
}

void FillAndFrame(CtArea* area, int32_t count, const TbxPoint* p, const CtFillStyle* fill,
                  const CtLineStyle* line) {
  TbxPattern pattern;
  TbxRect upright{};
  if (fill != nullptr && fill->kind != kCtStyleNone && CtSetFillStyle(area, *fill, &pattern)) {
    // An upright rectangle covers the pixels its polygon would, filled
    // without building the polygon's region row by row.
    const TbxPolygon polygon = Polygon(area, count, p);
    if (UprightRect(count, polygon.points.data(), &upright)) TbxRectFill(upright, pattern);
    else TbxPolygonFill(polygon, pattern);
  }
  if (line != nullptr && line->fill.kind != kCtStyleNone) {
    CtSetLineStyle(area, nullptr, *line);
    // The closed path framed as one polygon: the same pixels as its lines
    // drawn one by one (the path goes through the pen offsets of this pen),
    // stroked in one pass.
    TbxPolygonFrame(Polygon(area, count, p));
    LineWidthReset(area);
  }
}

// One grid line: drawn, given handles, or tested against the point.
struct GridWalk {
  CtArea* area;
  int16_t mode;
  TbxPoint point;
  bool* hit;
  const Ct3DView& view;
  // False once the walk is to stop.
  bool Line(const Ct3DPoint (&q)[3]) {
    TbxPoint p[3];
    Ct3DProjectPoints(area, q, 3, p, view);
    if (mode == kCt3DHit) {
      if (CtHitTestLine(point, p[0].h, p[0].v, p[1].h, p[1].v) ||
          CtHitTestLine(point, p[1].h, p[1].v, p[2].h, p[2].v)) {
        *hit = true;
        return false;
      }
      return true;
    }
    if (mode == kCt3DHandles) {
      for (const TbxPoint& c : p) CtDrawHandle(area, c.h, c.v);
      return true;
    }
    CtMoveTo(area, p[0].h, p[0].v);
    CtLineTo(area, p[1].h, p[1].v);
    CtLineTo(area, p[2].h, p[2].v);
    return true;
  }
};

// Sets the pen for the grid's walk; false when there is nothing to do.
bool Begin(CtArea* area, int16_t mode, const CtGridRec& grid, CtPenAndColour* saved) {
  if (grid.shown == 0) return false;
  if (mode == kCt3DDraw && grid.line.fill.kind == kCtStyleNone) return false;
  CtSavePenAndColour(area, saved);
  if (mode == kCt3DDraw) CtSetLineStyle(area, nullptr, grid.line);
  return true;
}

void End(CtArea* area, int16_t mode, const CtPenAndColour& saved) {
  if (mode == kCt3DDraw) LineWidthReset(area);
  CtRestorePenAndColour(area, saved);
}

// Positions of count items spread over a length from start: count - 1
// intervals when between, else count; the interval edges 0..intervals.
TbxFixed Edge(TbxFixed start, TbxFixed length, int32_t i, int32_t intervals) {
  return start + TbxFixed(int64_t(length) * i / std::max<int32_t>(intervals, 1));
}

}  // namespace

TbxFixed Ct3DValueHeight(const CtChartRec& c, const Ct3DView& view, double v) {
  const double min = c.valueMin.get(), max = c.valueMax.get();
  if (!(v > min) || !(max > min)) return 0;
  const double height = double(view.y1) - double(view.y0);
  const double h = std::trunc((v - min) * (height / (max - min)));
  // Far above the maximum a height is as good as twice the box's: every
  // type cuts or leaves out what rises above the top.
  return TbxFixed(std::clamp(h, 0.0, 2 * height));
}

void Ct3DWallPoints(const Ct3DView& view, int16_t wall, TbxPoint out[4]) {
  static constexpr int kWalls[3][4] = {
      {kC5, kC4, kC7, kC6}, {kC0, kC4, kC5, kC1}, {kC1, kC5, kC6, kC2}};
  const int w = std::clamp<int>(wall, 0, 2);
  for (int i = 0; i < 4; ++i) out[i] = Ct3DCornerPixel(view, kWalls[w][i]);
}

void Ct3DDrawWall(int16_t wall, TbxHandle chart, CtArea* area) {
  Ct3DTail* t = Ct3DOf(chart);
  if (t == nullptr || wall < 0 || wall > 2) return;
  TbxPoint p[4];
  Ct3DWallPoints(t->view, wall, p);
  const Ct3DTail::Wall w = t->walls[wall];
  FillAndFrame(area, 4, p, &w.fill, &w.line);
}

void Ct3DDrawFace(CtArea* area, int32_t count, const TbxPoint* points, int32_t element,
                  TbxHandle fills, TbxHandle lines) {
  if (count < 2 || points == nullptr) return;
  const uint8_t* f = fills ? CtStyleTableEntry(fills, 14, element) : nullptr;
  const uint8_t* l = lines ? CtStyleTableEntry(lines, 16, element) : nullptr;
  const CtFillStyle fill = f != nullptr ? CtLoad<CtFillStyle>(f, 0) : CtFillStyle{};
  const CtLineStyle line = l != nullptr ? CtLoad<CtLineStyle>(l, 0) : CtLineStyle{};
  FillAndFrame(area, count, points, f != nullptr ? &fill : nullptr, l != nullptr ? &line : nullptr);
}

bool Ct3DPointInFace(TbxPoint point, int32_t count, const TbxPoint* points) {
  if (count < 3) return false;
  TbxPolygon polygon;
  polygon.points.assign(points, points + count);
  polygon.points.push_back(points[0]);
  return TbxPolygonRegion(polygon).Contains(point.h, point.v);
}

void Ct3DFaceHandles(CtArea* area, int32_t count, const TbxPoint* points) {
  for (int32_t i = 0; i < count; ++i) CtDrawHandle(area, points[i].h, points[i].v);
}

TbxRect Ct3DFaceBounds(int32_t count, const TbxPoint* p) {
  if (count <= 0) return TbxRect{};
  TbxRect r{p[0].v, p[0].h, p[0].v, p[0].h};
  for (int32_t i = 1; i < count; ++i) {
    r.top = std::min(r.top, p[i].v), r.bottom = std::max(r.bottom, p[i].v);
    r.left = std::min(r.left, p[i].h), r.right = std::max(r.right, p[i].h);
  }
  r.bottom = int16_t(r.bottom + 1), r.right = int16_t(r.right + 1);
  return r;
}

void Ct3DValueGrid(CtArea* area, TbxHandle chart, int16_t mode, bool* hit, TbxPoint point,
                   int16_t grid) {
  *hit = false;
  const CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr || grid < 0 || grid > 1) return;
  CtPenAndColour saved;
  if (!Begin(area, mode, t->grids[1][grid], &saved)) return;
  const Ct3DView& v = t->view;
  GridWalk walk{area, mode, point, hit, v};
  const double min = c->valueMin.get(), max = c->valueMax.get();
  const double step = grid == 0 ? c->minorUnit.get() : c->majorUnit.get();
  const int16_t unit = grid == 0 ? c->minorDateUnit : c->majorDateUnit;
  double value = c->valueScale == kCtScaleDates ? std::trunc(min) : min;
  for (int32_t n = 0; n < kMaxLines && value <= max + std::fabs(max) * 1e-9; ++n) {
    const TbxFixed y = v.y0 + Ct3DValueHeight(*c, v, value);
    if (!walk.Line({{v.x0, y, v.z0}, {v.x0, y, v.z1}, {v.x1, y, v.z1}})) break;
    if (!Ct3DStepMoves(*c, step)) break;
    value = Ct3DNextStep(area, *c, value, unit, step);
  }
  End(area, mode, saved);
}

void Ct3DCategoryGrid(CtArea* area, TbxHandle chart, int16_t mode, bool* hit, TbxPoint point) {
  *hit = false;
  Ct3DTail* t = Ct3DOf(chart);
  const int32_t n = Ct3DCategoryCount(chart);
  if (t == nullptr || n <= 0) return;
  CtPenAndColour saved;
  if (!Begin(area, mode, t->grids[0][1], &saved)) return;
  const Ct3DView& v = t->view;
  GridWalk walk{area, mode, point, hit, v};
  const int32_t intervals = t->catBetween ? n - 1 : n;
  for (int32_t i = 0; i <= intervals && i < kMaxLines; ++i) {
    const TbxFixed x = Edge(v.x0, v.x1 - v.x0, i, intervals);
    if (!walk.Line({{x, v.y0, v.z0}, {x, v.y0, v.z1}, {x, v.y1, v.z1}})) break;
  }
  End(area, mode, saved);
}

void Ct3DSeriesGrid(CtArea* area, TbxHandle chart, int16_t mode, bool* hit, TbxPoint point) {
  *hit = false;
  Ct3DTail* t = Ct3DOf(chart);
  const int32_t m = Ct3DSeriesCount(chart);
  if (t == nullptr || m <= 0) return;
  CtPenAndColour saved;
  if (!Begin(area, mode, t->grids[2][1], &saved)) return;
  const Ct3DView& v = t->view;
  GridWalk walk{area, mode, point, hit, v};
  const int32_t intervals = t->serBetween ? m - 1 : m;
  for (int32_t j = 0; j <= intervals && j < kMaxLines; ++j) {
    const TbxFixed z = Edge(v.z0, v.z1 - v.z0, j, intervals);
    if (!walk.Line({{v.x1, v.y0, z}, {v.x0, v.y0, z}, {v.x0, v.y1, z}})) break;
  }
  End(area, mode, saved);
}

TbxFixed Ct3DExtentInSlot(TbxFixed slot, bool gapMode, int16_t percent) {
  const double p = percent * 0.01;
  const double extent = gapMode ? slot / (p + 1) : slot * p;
  return TbxFixed(std::trunc(std::clamp(extent, -2.0e9, 2.0e9)));
}

Ct3DFaceWalk::Ct3DFaceWalk(CtArea* area, int16_t mode, TbxPoint point, int32_t* element,
                           Ct3DHitRecord* hit, TbxHandle chart)
    : area_(area), mode_(mode), point_(point), element_(element), hit_(hit) {
  const CtChartRec* c = CtChartOf(chart);
  fills_ = TbxHandle(c->seriesFills);
  lines_ = TbxHandle(c->seriesLines);
  view_ = &Ct3DOf(chart)->view;
  selected_ = element != nullptr ? *element : 0;
  if (mode == kCt3DHit && element != nullptr) *element = 0;
}

bool Ct3DFaceWalk::Item(int16_t category, int16_t series, const Ct3DFace* faces, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const Ct3DFace& f = faces[mode_ == kCt3DHit ? count - 1 - k : k];
    if (!Face(category, series, f.count, f.points, f.element, f.handles)) return false;
  }
  return !done_;
}

bool Ct3DFaceWalk::Face(int16_t category, int16_t series, int32_t count, const TbxPoint* points,
                        int32_t element, int32_t handles) {
  if (done_) return false;
  if (count < 2 || points == nullptr) return true;
  switch (mode_) {
    case kCt3DDraw: Ct3DDrawFace(area_, count, points, element, fills_, lines_); break;
    case kCt3DHandles:
      if (element == selected_)
        Ct3DFaceHandles(area_, handles < 0 ? count : std::min(handles, count), points);
      break;
    case kCt3DHit:
      if (Ct3DPointInFace(point_, count, points)) {
        if (element_ != nullptr) *element_ = element;
        if (hit_ != nullptr) *hit_ = Ct3DHitRecord{category, series, Ct3DFaceBounds(count, points)};
        done_ = true;
        return false;
      }
      break;
    default: break;
  }
  return true;
}
