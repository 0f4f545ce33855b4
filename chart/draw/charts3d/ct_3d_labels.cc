// The labels and titles of a 3-D chart's three axes: category labels
// along the front bottom edge (C1 to C2), series labels along the floor's
// right edge (C2 to C6), value labels left of the front-left edge at each
// major step, and the three axis titles beyond them.  Each walk draws,
// draws handles, hit-tests or measures (modes of ct_3d.h).
#include <algorithm>
#include <cmath>

#include "chart/draw/axes/ct_date_steps.h"
#include "chart/draw/axes/ct_label_text.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/module/data/ct_calendar.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"

namespace {

// Labels stand this many pixels off the edge they name.
constexpr int16_t kLabelGap = 5;
constexpr int16_t kTitleGap = 4;
// A damaged scale must not make a walk along the axis endless.
constexpr int32_t kMaxSteps = 10000;

// The foreground colour kept over a walk of labels.
class ColourSave {
 public:
  ColourSave() { CtGetForeColor(&saved_); }
  void Restore() const { CtSetForeColor(saved_); }

 private:
  TbxColor48 saved_{};
};

// Where a label goes relative to its anchor point.
enum class Anchor { kCentreBelow, kRightOfCentred, kBelowRight };

struct Walk {
  CtArea* area;
  int16_t mode;
  bool* hit;
  TbxPoint point;
  TbxRect* rect;
  CtLabelTextBlock block;
};

void Metrics(CtArea* area, const CtLabelBlock& style, int16_t* ascent, int16_t* line) {
  CtSetTextStyle(area, style.text);
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  *ascent = m.ascent;
  *line = int16_t(m.ascent + m.descent);
}

// Measures the label at the anchor, then draws it there (draw mode); the
// label's rectangle is answered.
TbxRect PlaceLabel(Walk& w, Anchor anchor, int16_t h, int16_t v, bool shown) {
  CtLabelTextBlock& b = w.block;
  b.draw = false;
  b.reference = TbxRect{v, h, v, h};
  b.centreH = TbxFixed(h) << 16;
  b.centreV = kCtNoCentre;
  CtDrawLabelText(&b);
  const TbxRect measured = b.out;
  if (CtRectEmpty(measured)) return measured;
  const int32_t width = measured.right - measured.left;
  switch (anchor) {
    case Anchor::kCentreBelow: break;
    case Anchor::kRightOfCentred:
      // The label's right edge at h, its middle at v.
      b.centreH = (TbxFixed(h) << 16) - (TbxFixed(width) << 15);
      b.centreV = TbxFixed(v) << 16;
      break;
    case Anchor::kBelowRight: b.centreH = (TbxFixed(h) << 16) + (TbxFixed(width) << 15); break;
  }
  b.draw = w.mode == kCt3DDraw && shown;
  CtDrawLabelText(&b);
  return b.out;
}

// What a walk does with one label's rectangle: units it (bounds), draws
// its handles, or tests it.  False once the walk is to stop.
bool Visit(Walk& w, const TbxRect& r, bool shown) {
  if (CtRectEmpty(r)) return true;
  if (w.mode == kCt3DBounds) CtUniteRect(r, w.rect);
  if (!shown) return true;
  if (w.mode == kCt3DHandles) CtDrawRectHandles(w.area, r);
  if (w.mode == kCt3DHit && CtRectContains(r, w.point)) {
    *w.hit = true;
    return false;
  }
  return true;
}

// Labels of the n items of a typed array spread along the edge from corner
// a to corner b of the view.
int16_t EdgeLabels(Walk& w, TbxHandle chart, int a, int b, int16_t axis, TbxHandle texts, int32_t n,
                   bool between, uint8_t storedFreq, bool autoFreq, Anchor anchor) {
  Ct3DTail* t = Ct3DOf(chart);
  const CtLabelBlock& style = t->axisLabels[axis];
  if (style.position == 0 || n <= 0) return 1;
  const Ct3DView& v = t->view;
  const TbxPoint pa = Ct3DCornerPixel(v, a), pb = Ct3DCornerPixel(v, b);
  const int32_t intervals = between ? n - 1 : n;
  const double stepH = intervals > 0 ? double(pb.h - pa.h) / intervals : 0;
  const double stepV = intervals > 0 ? double(pb.v - pa.v) / intervals : 0;
  double startH = pa.h, startV = pa.v;
  if (between) startH -= stepH / 2, startV -= stepV / 2;
  int32_t f = storedFreq == 0 ? 1 : std::min<int32_t>(storedFreq, n);
  if (w.mode == kCt3DBounds && autoFreq) f = 1;
  ColourSave colour;
  Metrics(w.area, style, &w.block.ascent, &w.block.lineHeight);
  w.block.style = &style;
  int32_t widest = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const bool shown = f == 1 || (((i - 1) % f) == 0 && n - i > f / 2) || i == n;
    if (w.mode != kCt3DBounds && !shown) continue;
    CtTypedValue value{};
    if (!CtElementValue(texts, i, &value)) continue;
    const int32_t h0 = int32_t(std::lround(startH + stepH * (i - 1)));
    const int32_t h1 = int32_t(std::lround(startH + stepH * i));
    const int32_t v0 = int32_t(std::lround(startV + stepV * (i - 1)));
    const int32_t v1 = int32_t(std::lround(startV + stepV * i));
    w.block.value = &value;
    w.block.widthLimit = int16_t(std::min<int32_t>(std::abs(h1 - h0), 0x7FFF));
    const int16_t lower = int16_t(std::max(v0, v1) + kLabelGap);
    TbxRect r{};
    if (anchor == Anchor::kCentreBelow)
      r = PlaceLabel(w, anchor, int16_t((h0 + h1) / 2), lower, shown);
    else
      r = PlaceLabel(w, anchor, int16_t((h0 + h1) / 2 + kLabelGap),
                     int16_t((v0 + v1) / 2 + kLabelGap), shown);
    widest = std::max<int32_t>(widest, r.right - r.left);
    if (!Visit(w, r, shown)) break;
  }
  colour.Restore();
  if (w.mode != kCt3DBounds || !autoFreq || widest <= 0) return 1;
  const int32_t span = std::max<int32_t>(std::abs(pb.h - pa.h), 1);
  const int32_t fit = span / widest;
  if (fit >= n) return 1;
  if (fit == 0) return 255;
  return int16_t(std::min<int32_t>(n / fit + 1, 255));
}

// The label value at a value of the axis: the value, 10 to its power, or
// the date of a day number.
CtTypedValue ValueOf(CtArea* area, const CtChartRec& c, double v) {
  CtTypedValue value{};
  if (c.valueScale == kCtScaleDates) {
    value.type = kCtDate;
    DayNumberToDate(area, int32_t(v), &value.date[0], &value.date[1], &value.date[2]);
  } else {
    value.type = kCtReal;
    value.real = c.valueScale == kCtScaleLog ? std::pow(10.0, v) : v;
  }
  return value;
}

Walk NewWalk(CtArea* area, int16_t mode, bool* hit, TbxPoint point, TbxRect* rect) {
  *hit = false;
  if (mode == kCt3DBounds) *rect = TbxRect{};
  Walk w{area, mode, hit, point, rect, CtLabelTextBlock{}};
  w.block.area = area;
  return w;
}

}  // namespace

double Ct3DNextStep(CtArea* area, const CtChartRec& c, double v, int16_t unit, double step) {
  if (c.valueScale == kCtScaleDates)
    return double(CtDateAdvance(area, int32_t(v), unit, int32_t(step)));
  return CtCleanReal(v + step);
}

bool Ct3DStepMoves(const CtChartRec& c, double step) {
  return std::isfinite(step) && (c.valueScale == kCtScaleDates ? step >= 1 : step > 0);
}

int16_t Ct3DCategoryLabels(CtArea* area, int16_t mode, bool* hit, TbxPoint point, TbxRect* rect,
                           TbxHandle chart) {
  TbxRect ignored{};
  Walk w = NewWalk(area, mode, hit, point, rect != nullptr ? rect : &ignored);
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return 1;
  CtTextState text;
  CtSaveTextState(&text);
  const int16_t f =
      EdgeLabels(w, chart, kC1, kC2, 0, c->categories, Ct3DCategoryCount(chart), t->catBetween != 0,
                 c->catLabelFreq, c->autoCatLabelFreq != 0, Anchor::kCentreBelow);
  CtRestoreTextState(text);
  if (mode == kCt3DBounds) Ct3DOf(chart)->axisLabels[0].rect = *w.rect;
  return f;
}

int16_t Ct3DSeriesLabels(CtArea* area, int16_t mode, bool* hit, TbxPoint point, TbxRect* rect,
                         TbxHandle chart) {
  TbxRect ignored{};
  Walk w = NewWalk(area, mode, hit, point, rect != nullptr ? rect : &ignored);
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return 1;
  CtTextState text;
  CtSaveTextState(&text);
  const int32_t m = std::min<int32_t>(Ct3DSeriesCount(chart), CtArrayCount(c->seriesNames));
  const int16_t f =
      EdgeLabels(w, chart, kC2, kC6, 2, c->seriesNames, std::max<int32_t>(m, 0), t->serBetween != 0,
                 c->serLabelFreq, c->autoSerLabelFreq != 0, Anchor::kBelowRight);
  CtRestoreTextState(text);
  if (mode == kCt3DBounds) Ct3DOf(chart)->axisLabels[2].rect = *w.rect;
  return f;
}

void Ct3DValueLabels(CtArea* area, int16_t mode, bool* hit, TbxPoint point, TbxRect* rect,
                     TbxHandle chart) {
  TbxRect ignored{};
  Walk w = NewWalk(area, mode, hit, point, rect != nullptr ? rect : &ignored);
  const CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return;
  const CtLabelBlock& style = t->axisLabels[1];
  if (style.position == 0) return;
  // The value labels' handles are those of their rectangle.
  if (mode == kCt3DHandles) return CtDrawRectHandles(area, style.rect);
  CtTextState text;
  CtSaveTextState(&text);
  ColourSave colour;
  Metrics(area, style, &w.block.ascent, &w.block.lineHeight);
  w.block.style = &style;
  const Ct3DView& v = t->view;
  const TbxPoint front = Ct3DCornerPixel(v, kC1);
  const double base = TbxFixedToReal(2 * v.centreY - v.corners[kC1].v);
  const double min = c->valueMin.get(), max = c->valueMax.get(), ppu = c->pixelsPerUnit.get();
  const double step = c->majorUnit.get();
  double value = c->valueScale == kCtScaleDates ? std::trunc(min) : min;
  TbxRect previous{};
  bool overlap = false;
  for (int32_t n = 0; n < kMaxSteps && value <= max + std::fabs(max) * 1e-9; ++n) {
    const double at = base - (value - min) * ppu;
    if (!std::isfinite(at)) break;
    const int16_t pixelV = int16_t(std::clamp(std::round(at), -32000.0, 32000.0));
    const CtTypedValue label = ValueOf(area, *c, value);
    w.block.value = &label;
    w.block.widthLimit = 0;
    const TbxRect r =
        PlaceLabel(w, Anchor::kRightOfCentred, int16_t(front.h - kLabelGap), pixelV, true);
    if (CtRectsIntersect(r, previous)) overlap = true;
    if (!CtRectEmpty(r)) previous = r;
    if (mode == kCt3DBounds) CtUniteRect(r, w.rect);
    if (!Ct3DStepMoves(*c, step)) break;
    value = Ct3DNextStep(area, *c, value, c->majorDateUnit, step);
  }
  colour.Restore();
  CtRestoreTextState(text);
  if (mode == kCt3DBounds) {
    Ct3DOf(chart)->axisLabels[1].rect = *w.rect;
    *hit = overlap;
  }
}

void Ct3DAxisTitle(int16_t title, TbxHandle chart, TbxRect* rect, CtArea* area, bool draw) {
  *rect = TbxRect{};
  Ct3DTail* t = Ct3DOf(chart);
  if (t == nullptr || title < 0 || title > 2) return;
  CtTitleRec& rec = t->axisTitles[title];
  const auto* text = static_cast<const uint8_t*>(CtHandleData(rec.text));
  if (rec.block.position == 0 || text == nullptr || CtHandleSize(rec.text) < 1 || text[0] == 0)
    return;
  const int32_t length = std::min<int32_t>(text[0], CtHandleSize(rec.text) - 1);
  CtTextState saved;
  CtSaveTextState(&saved);
  CtLabelTextBlock b{};
  b.area = area;
  b.style = &rec.block;
  Metrics(area, rec.block, &b.ascent, &b.lineHeight);
  const Ct3DView& v = t->view;
  TbxRect placed{};
  if (!draw) {
    // Measured at a rectangle of its own, then placed beside its labels.
    b.reference = TbxRect{0, 0, 100, 100};
    b.centreH = kCtNoCentre;
    b.centreV = kCtNoCentre;
    CtDrawLabelString(&b, text + 1, length);
    const TbxRect m = b.out;
    const int16_t w = int16_t(m.right - m.left), h = int16_t(m.bottom - m.top);
    const TbxPoint c0 = Ct3DCornerPixel(v, kC0), c1 = Ct3DCornerPixel(v, kC1);
    const TbxPoint c2 = Ct3DCornerPixel(v, kC2), c6 = Ct3DCornerPixel(v, kC6);
    const TbxRect& labels = t->axisLabels[title].rect;
    const bool none = CtRectEmpty(labels);
    int16_t left = 0, top = 0;
    if (title == 0) {
      left = int16_t((c1.h + c2.h - w) / 2);
      top = none ? int16_t(std::max(c1.v, c2.v) + kTitleGap) : int16_t(labels.bottom + kTitleGap);
    } else if (title == 1) {
      top = int16_t((c1.v + c0.v - h) / 2);
      left = int16_t((none ? std::min(c0.h, c1.h) : labels.left) - kTitleGap - w);
    } else {
      top = int16_t((c2.v + c6.v - h) / 2);
      left = int16_t((none ? std::max(c2.h, c6.h) : labels.right) + kTitleGap);
    }
    placed = CtMoveRectTo(m, left, top);
    rec.block.rect = placed;
  } else {
    placed = rec.block.rect;
    b.draw = true;
    b.reference = placed;
    b.centreH = (TbxFixed(placed.left + placed.right) << 15);
    b.centreV = (TbxFixed(placed.top + placed.bottom) << 15);
    CtDrawLabelString(&b, text + 1, length);
  }
  CtRestoreTextState(saved);
  *rect = placed;
}
