#include "chart/module/routines/ct_axis_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/data/ct_calendar.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_dispatch.h"

namespace {

constexpr int16_t kErrNoAxis = 47, kErrBadGrid = 48, kErrBadUnit = 34, kErrNotXY = 31;
constexpr uint8_t kLinearScale = 0, kDateScale = 2;
constexpr int16_t kSideNone = 0, kSideTop = 1, kSideLeft = 2, kSideBottom = 3, kSideRight = 4;
// Record axis indexes (CtAxisIndexOfCode): 0 category, 1 value, 2 series.
constexpr int16_t kCategoryAxis = 0, kValueAxis = 1, kSeriesAxis = 2;

// The chart object a routine's parameter 1 names, with its record.
struct Chart {
  TbxHandle object{}, chart{};
  CtChartRec* rec = nullptr;
};

int16_t FindChart(CtArea* area, CtRoutineParams params, Chart* out) {
  if (const int16_t e = CtFindObject(area, kCtChart, CtReadLong(params[1]), &out->object)) return e;
  out->chart = CtChartOfObject(out->object);
  out->rec = CtChartOf(out->chart);
  return out->rec == nullptr ? int16_t(kCtErrWrongKind) : int16_t(0);
}

// The object's rectangle on the screen, grown by 5 pixels so that handles
// and frames drawn outside it go too.
TbxRect ScreenRect(CtArea* area, TbxHandle object) {
  TbxRect r{};
  CtDocToPortRect(area, CtObjectBoundsOf(area, object), &r);
  r.left -= 5, r.top -= 5, r.right += 5, r.bottom += 5;
  return r;
}

void Invalidate(const TbxRect& r) {
  if (r.bottom > r.top && r.right > r.left) TbxInvalRect(r);
}

// What follows every change: the document and the object are changed, the
// chart is laid out again (or only its legend), and the rectangles from
// before and after are redrawn.
enum class Layout { kChart, kLegend, kNone };
void Finish(CtArea* area, const Chart& c, const TbxRect& before, Layout layout = Layout::kChart) {
  CtMarkChanged(area);
  CtMarkObjectChanged(area, c.object);
  if (layout == Layout::kChart) CtRelayoutChartObject(area, c.object);
  if (layout == Layout::kLegend) {
    CtSendLegendChanged(area, c.chart);
    CtBoundsFromChartFrame(area, c.object);
  }
  CtUpdateSelectionBounds(area);
  Invalidate(before);
  Invalidate(ScreenRect(area, c.object));
}

// The record axis index of the axis code in params[2].
int16_t AxisIndex(const Chart& c, CtRoutineParams params, int16_t* index) {
  *index = CtReadInteger(params[2]);
  return CtAxisIndexOfCode(c.chart, index, nullptr);
}

CtLabelBlock* LabelsOf(const Chart& c, int16_t index) {
  if (CtFlatTail* t = CtFlatOf(c.chart)) return index <= 1 ? &t->axisLabels[index] : nullptr;
  if (Ct3DTail* t = Ct3DOf(c.chart)) return index <= 2 ? &t->axisLabels[index] : nullptr;
  return nullptr;
}

CtTitleRec* TitleOf(const Chart& c, int16_t index) {
  if (CtFlatTail* t = CtFlatOf(c.chart)) return index <= 1 ? &t->axisTitles[index] : nullptr;
  if (Ct3DTail* t = Ct3DOf(c.chart)) return index <= 2 ? &t->axisTitles[index] : nullptr;
  return nullptr;
}

// The two sides of an axis: what stored positions 1 and 2 are.
struct Sides {
  int16_t first, second;
};

Sides HorizontalSides() { return {kSideBottom, kSideTop}; }
Sides VerticalSides() { return {kSideLeft, kSideRight}; }

// A flat chart's category axis is vertical when its type says the
// categories run vertically (horizontal bars); the value axis is then
// horizontal.
bool CategoriesVertical(CtArea* area, const Chart& c) {
  return c.rec->isFlat && CtIsHorizontal(area, c.chart);
}

Sides LabelSides(CtArea* area, const Chart& c, int16_t index) {
  if (!c.rec->isFlat) {
    if (index == kSeriesAxis) return {kSideRight, kSideLeft};
    if (index == kValueAxis) return VerticalSides();
    return HorizontalSides();
  }
  const bool vertical = (index == kCategoryAxis) == CategoriesVertical(area, c);
  return vertical ? VerticalSides() : HorizontalSides();
}

int16_t SideOfPosition(uint8_t position, const Sides& s) {
  if (position == 0) return kSideNone;
  if (position == 1) return s.first;
  if (position == 2) return s.second;
  return int16_t(kCtUndefined);
}

// The label frequency of an axis that has one: the category axis and a
// 3-D chart's series axis.
bool FrequencyOf(const Chart& c, int16_t index, uint8_t** frequency, uint8_t** automatic) {
  if (index == kCategoryAxis) {
    *frequency = &c.rec->catLabelFreq, *automatic = &c.rec->autoCatLabelFreq;
    return true;
  }
  if (index == kSeriesAxis && !c.rec->isFlat) {
    *frequency = &c.rec->serLabelFreq, *automatic = &c.rec->autoSerLabelFreq;
    return true;
  }
  return false;
}

// The length-prefixed text in the handle whose id lies at field (a packed
// record's unaligned slot) into a caller's string; a length past the block
// is cut to what the block holds.  False when there is no handle.
bool CopyHandleText(const void* field, void* out) {
  uint32_t id = 0;
  std::memcpy(&id, field, sizeof id);
  const TbxHandle h{id};
  const auto* bytes = static_cast<const uint8_t*>(CtHandleData(h));
  const int32_t size = CtHandleSize(h);
  if (bytes == nullptr || size < 1) return false;
  uint8_t text[256];
  text[0] = uint8_t(std::min<int32_t>(bytes[0], size - 1));
  std::memcpy(text + 1, bytes + 1, text[0]);
  CtWritePString(out, text);
  return true;
}

void DefaultFormatText(void* out) {
  uint8_t text[256];
  CtDefaultFormatText(text);
  CtWritePString(out, text);
}

}  // namespace

int16_t CtGetAxisLabels(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtWriteInteger(params[3], int16_t(kCtUndefined));
  CtWriteInteger(params[4], int16_t(kCtUndefined));
  DefaultFormatText(params[5]);
  CtWriteInteger(params[6], -1);
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  int16_t index = 0;
  if (const int16_t e = AxisIndex(c, params, &index)) return e;
  const Sides sides = LabelSides(area, c, index);
  const CtLabelBlock* b = LabelsOf(c, index);
  if (b == nullptr) return kErrNoAxis;
  CtWriteInteger(params[3], SideOfPosition(b->position, sides));
  CtWriteInteger(params[4], b->orientation);
  CopyHandleText(&b->format.text, params[5]);
  uint8_t *frequency = nullptr, *automatic = nullptr;
  if (FrequencyOf(c, index, &frequency, &automatic) && !*automatic)
    CtWriteInteger(params[6], *frequency);
  return 0;
}

namespace {

// The stored position for a side code; -1 leaves the position as it is.
int16_t PositionOfSide(const Chart& c, const Sides& sides, int16_t index, int16_t side) {
  if (side == kSideNone) return 0;
  if (!c.rec->isFlat) {
    // Only the near side of a 3-D axis can be chosen.
    const int16_t near = index == kCategoryAxis ? kSideBottom
                         : index == kSeriesAxis ? kSideRight
                                                : kSideLeft;
    return side == near ? 1 : -1;
  }
  if (side == sides.first) return 1;
  if (side == sides.second) return 2;
  return -1;
}

}  // namespace

int16_t CtSetAxisLabels(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  int16_t index = 0;
  if (const int16_t e = AxisIndex(c, params, &index)) return e;
  const TbxRect before = ScreenRect(area, c.object);
  const Sides sides = LabelSides(area, c, index);
  CtLabelBlock* b = LabelsOf(c, index);
  if (b == nullptr) return kErrNoAxis;
  const int16_t position = PositionOfSide(c, sides, index, CtReadInteger(params[3]));
  if (position >= 0) b->position = uint8_t(position);
  const int16_t orientation = CtReadInteger(params[4]);
  if (orientation >= 0 && orientation <= 5) b->orientation = uint8_t(orientation);
  uint8_t format[256];
  CtReadPString(params[5], format);
  if (const int16_t e = CtParseFormat(area, format, &b->format)) return e;
  uint8_t *frequency = nullptr, *automatic = nullptr;
  if (FrequencyOf(c, index, &frequency, &automatic)) {
    const int16_t f = CtReadInteger(params[6]);
    if (f == -1) {
      *automatic = 1;
    } else {
      *automatic = 0;
      *frequency = uint8_t(std::clamp<int16_t>(f, 1, 255));
    }
  }
  Finish(area, c, before);
  return 0;
}

int16_t CtSetGridLines(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  int16_t index = 0;
  if (const int16_t e = AxisIndex(c, params, &index)) return e;
  const int16_t kind = CtReadInteger(params[3]);
  if (kind != 0 && kind != 1) return kErrBadGrid;
  CtGridRec* grid = nullptr;
  if (CtFlatTail* t = CtFlatOf(c.chart))
    grid = index == 0 ? &t->catGrid[kind] : &t->valueGrid[kind];
  if (Ct3DTail* t = Ct3DOf(c.chart)) grid = &t->grids[index][kind];
  if (grid == nullptr) return kErrNoAxis;
  grid->shown = CtReadInteger(params[4]) != 0 ? 1 : 0;
  // Grid lines do not change the layout: the chart is only redrawn.
  Finish(area, c, ScreenRect(area, c.object), Layout::kNone);
  return 0;
}

namespace {

// The flat tail of a chart and the axis index; 55 on a 3-D chart.
int16_t FlatAxis(CtArea* area, CtRoutineParams params, Chart* c, CtFlatTail** tail,
                 int16_t* index) {
  if (const int16_t e = FindChart(area, params, c)) return e;
  *tail = CtFlatOf(c->chart);
  if (*tail == nullptr) return kCtErrNotSupported;
  return AxisIndex(*c, params, index);
}

}  // namespace

int16_t CtGetAxisOptions(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  for (int i : {3, 4, 6}) CtWriteInteger(params[i], int16_t(kCtUndefined));
  CtWriteReal(params[5], kCtUndefined);
  Chart c;
  CtFlatTail* t = nullptr;
  int16_t index = 0;
  if (const int16_t e = FlatAxis(area, params, &c, &t, &index)) return e;
  const CtAxisRec& a = t->axes[index];
  CtWriteInteger(params[3], a.minorTick);
  CtWriteInteger(params[4], a.majorTick);
  CtWriteReal(params[5], index == kCategoryAxis ? CtCatCross(*t) : double(t->valueCross));
  CtWriteInteger(params[6], a.reversed);
  return 0;
}

int16_t CtSetAxisOptions(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  CtFlatTail* t = nullptr;
  int16_t index = 0;
  if (const int16_t e = FlatAxis(area, params, &c, &t, &index)) return e;
  const TbxRect before = ScreenRect(area, c.object);
  CtAxisRec& a = t->axes[index];
  const int16_t minor = CtReadInteger(params[3]), major = CtReadInteger(params[4]);
  if (minor >= 0 && minor <= 3) a.minorTick = uint8_t(minor);
  if (major >= 0 && major <= 3) a.majorTick = uint8_t(major);
  const double cross = CtReadReal(params[5]);
  if (cross != kCtUndefined) {
    if (index == kCategoryAxis) CtSetCatCross(t, cross);
    else t->valueCross = int16_t(std::clamp(std::trunc(cross), -32768.0, 32767.0));
  }
  const int16_t reversed = CtReadInteger(params[6]);
  if (reversed >= 0) a.reversed = uint8_t(std::min<int16_t>(reversed, 255));
  Finish(area, c, before);
  return 0;
}

namespace {

// The legend's position codes: horizontal and vertical mode of codes 0..8.
constexpr struct {
  uint8_t horizontal, vertical;
} kLegendModes[] = {{0, 0}, {1, 2}, {1, 4}, {3, 2}, {3, 4}, {1, 3}, {3, 3}, {2, 1}, {2, 5}};

int16_t LegendCode(const CtLegendRec& l) {
  for (int16_t code = 0; code <= 8; ++code)
    if (kLegendModes[code].horizontal == l.positionKind &&
        kLegendModes[code].vertical == l.positionDetail)
      return code;
  return int16_t(kCtUndefined);
}

void StoreFlag(uint8_t* flag, const void* p) {
  const int16_t v = CtReadInteger(p);
  if (v >= 0) *flag = v > 0 ? 1 : 0;
}

}  // namespace

int16_t CtGetLegend(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  for (int i = 2; i <= 8; ++i) CtWriteInteger(params[i], int16_t(kCtUndefined));
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  const CtLegendRec& l = c.rec->legend;
  CtWriteInteger(params[2], l.shown);
  CtWriteInteger(params[3], l.derived);
  CtWriteInteger(params[4], l.order);
  CtWriteInteger(params[5], l.keyShown);
  CtWriteInteger(params[6], LegendCode(l));
  CtWriteInteger(params[7], int16_t(l.rect.left - c.rec->plotRect.left));
  CtWriteInteger(params[8], int16_t(l.rect.top - c.rec->plotRect.top));
  return 0;
}

int16_t CtSetLegend(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  const TbxRect before = ScreenRect(area, c.object);
  CtLegendRec& l = c.rec->legend;
  StoreFlag(&l.shown, params[2]);
  StoreFlag(&l.derived, params[3]);
  StoreFlag(&l.order, params[4]);
  StoreFlag(&l.keyShown, params[5]);
  const int16_t code = CtReadInteger(params[6]);
  if (code >= 1 && code <= 8) {
    l.positionKind = kLegendModes[code].horizontal;
    l.positionDetail = kLegendModes[code].vertical;
  } else if (code == 0) {
    // A free legend keeps its size and goes where the offsets put it.
    l.positionKind = l.positionDetail = 0;
    const int16_t width = int16_t(l.rect.right - l.rect.left);
    const int16_t height = int16_t(l.rect.bottom - l.rect.top);
    l.rect.left = int16_t(c.rec->plotRect.left + CtReadInteger(params[7]));
    l.rect.top = int16_t(c.rec->plotRect.top + CtReadInteger(params[8]));
    l.rect.right = int16_t(l.rect.left + width);
    l.rect.bottom = int16_t(l.rect.top + height);
  }
  Finish(area, c, before, Layout::kLegend);
  return 0;
}

namespace {

// The fields of one value scale: the chart's own or an XY chart's X axis.
struct Scale {
  uint8_t kind;
  uint8_t *autoMin, *autoMax, *autoMajor, *autoMinor;
  CtReal10 *min, *max, *majorUnit, *minorUnit;
  int16_t *majorDateUnit, *minorDateUnit;
};

Scale ValueScaleOf(CtChartRec* c) {
  return {c->valueScale, &c->autoMin,       &c->autoMax,      &c->autoMajor,
          &c->autoMinor, &c->valueMin,      &c->valueMax,     &c->majorUnit,
          &c->minorUnit, &c->majorDateUnit, &c->minorDateUnit};
}

Scale XScaleOf(CtXYData* x) {
  return {x->xScale,      &x->xAutoMin,       &x->xAutoMax,      &x->xAutoMajor,
          &x->xAutoMinor, &x->xMin,           &x->xMax,          &x->xMajorUnit,
          &x->xMinorUnit, &x->xMajorDateUnit, &x->xMinorDateUnit};
}

// The scale a routine works on: the value scale, or the X scale of an XY
// chart (31 for any other chart); 55 unless it is of the kind asked.
int16_t FindScale(CtArea* area, CtRoutineParams params, bool xAxis, uint8_t kind, Chart* c,
                  Scale* s) {
  if (const int16_t e = FindChart(area, params, c)) return e;
  if (xAxis) {
    CtXYData* x = c->rec->chartType == kCtXYChart ? CtXYOf(c->chart) : nullptr;
    if (x == nullptr) return kErrNotXY;
    *s = XScaleOf(x);
  } else {
    *s = ValueScaleOf(c->rec);
  }
  return s->kind == kind ? int16_t(0) : int16_t(kCtErrNotSupported);
}

int16_t GetScale(CtArea* area, CtRoutineParams params, bool xAxis) {
  for (int i = 2; i <= 9; ++i) CtWriteReal(params[i], kCtUndefined);
  Chart c;
  Scale s{};
  if (const int16_t e = FindScale(area, params, xAxis, kLinearScale, &c, &s)) return e;
  CtWriteReal(params[2], *s.autoMin);
  CtWriteReal(params[3], *s.autoMax);
  CtWriteReal(params[4], *s.autoMajor);
  CtWriteReal(params[5], *s.autoMinor);
  CtWriteReal(params[6], s.min->get());
  CtWriteReal(params[7], s.max->get());
  CtWriteReal(params[8], s.majorUnit->get());
  CtWriteReal(params[9], s.minorUnit->get());
  return 0;
}

void StoreAutomatic(uint8_t* flag, const void* p) {
  const double v = CtReadReal(p);
  if (v >= 0) *flag = v > 0 ? 1 : 0;
}

int16_t SetScale(CtArea* area, CtRoutineParams params, bool xAxis) {
  Chart c;
  Scale s{};
  if (const int16_t e = FindScale(area, params, xAxis, kLinearScale, &c, &s)) return e;
  const double major = CtReadReal(params[8]), minor = CtReadReal(params[9]);
  // A unit must be above 0 even when it is automatic: nothing changes else.
  if (major <= 0 || minor <= 0) return kErrBadUnit;
  const TbxRect before = ScreenRect(area, c.object);
  StoreAutomatic(s.autoMin, params[2]);
  StoreAutomatic(s.autoMax, params[3]);
  StoreAutomatic(s.autoMajor, params[4]);
  StoreAutomatic(s.autoMinor, params[5]);
  const double min = CtReadReal(params[6]), max = CtReadReal(params[7]);
  if (!*s.autoMin && min != kCtUndefined) s.min->set(min);
  if (!*s.autoMax && max != kCtUndefined) s.max->set(max);
  if (!*s.autoMajor) s.majorUnit->set(major);
  if (!*s.autoMinor) s.minorUnit->set(minor);
  Finish(area, c, before);
  return 0;
}

// A date parameter: day, month, year.
struct Date {
  int16_t day, month, year;
};

Date ReadDate(const void* p) {
  Date d{0, 0, 0};
  if (p) std::memcpy(&d, p, sizeof d);
  return d;
}

void WriteDate(void* p, const Date& d) {
  if (p) std::memcpy(p, &d, sizeof d);
}

void WriteDayNumber(CtArea* area, void* p, double stored) {
  Date d{0, 0, 0};
  DayNumberToDate(area, int32_t(stored), &d.day, &d.month, &d.year);
  WriteDate(p, d);
}

int16_t GetDateScale(CtArea* area, CtRoutineParams params, bool xAxis) {
  for (int i = 2; i <= 5; ++i) CtWriteReal(params[i], kCtUndefined);
  WriteDate(params[6], Date{0, 0, 0});
  WriteDate(params[7], Date{0, 0, 0});
  for (int i = 8; i <= 11; ++i) CtWriteInteger(params[i], int16_t(kCtUndefined));
  Chart c;
  Scale s{};
  if (const int16_t e = FindScale(area, params, xAxis, kDateScale, &c, &s)) return e;
  CtWriteReal(params[2], *s.autoMin);
  CtWriteReal(params[3], *s.autoMax);
  CtWriteReal(params[4], *s.autoMajor);
  CtWriteReal(params[5], *s.autoMinor);
  WriteDayNumber(area, params[6], s.min->get());
  WriteDayNumber(area, params[7], s.max->get());
  // Units are stored as 2..5 and given as 1..4.
  CtWriteInteger(params[8], int16_t(*s.majorDateUnit - 1));
  CtWriteInteger(params[9], int16_t(s.majorUnit->get()));
  CtWriteInteger(params[10], int16_t(*s.minorDateUnit - 1));
  CtWriteInteger(params[11], int16_t(s.minorUnit->get()));
  return 0;
}

void StoreDate(CtArea* area, const Date& d, CtReal10* slot) {
  if (d.day <= 0 || d.month <= 0 || d.year <= 0) return;
  slot->set(DateToDayNumber(area, d.day, d.month, d.year));
}

void StoreDateUnit(int16_t unit, int16_t step, int16_t* storedUnit, CtReal10* storedStep) {
  if (unit >= 1 && unit <= 4) *storedUnit = int16_t(unit + 1);
  if (step != kCtUndefined) storedStep->set(step);
}

int16_t SetDateScale(CtArea* area, CtRoutineParams params, bool xAxis) {
  Chart c;
  Scale s{};
  if (const int16_t e = FindScale(area, params, xAxis, kDateScale, &c, &s)) return e;
  const TbxRect before = ScreenRect(area, c.object);
  StoreAutomatic(s.autoMin, params[2]);
  StoreAutomatic(s.autoMax, params[3]);
  StoreAutomatic(s.autoMajor, params[4]);
  StoreAutomatic(s.autoMinor, params[5]);
  if (!*s.autoMin) StoreDate(area, ReadDate(params[6]), s.min);
  if (!*s.autoMax) StoreDate(area, ReadDate(params[7]), s.max);
  if (!*s.autoMajor)
    StoreDateUnit(CtReadInteger(params[8]), CtReadInteger(params[9]), s.majorDateUnit, s.majorUnit);
  if (!*s.autoMinor)
    StoreDateUnit(CtReadInteger(params[10]), CtReadInteger(params[11]), s.minorDateUnit,
                  s.minorUnit);
  Finish(area, c, before);
  return 0;
}

}  // namespace

int16_t CtGetValueScale(CtArea* area, int32_t*, CtRoutineParams params) {
  return GetScale(area, params, false);
}
int16_t CtSetValueScale(CtArea* area, int32_t*, CtRoutineParams params) {
  return SetScale(area, params, false);
}
int16_t CtGetXScale(CtArea* area, int32_t*, CtRoutineParams params) {
  return GetScale(area, params, true);
}
int16_t CtSetXScale(CtArea* area, int32_t*, CtRoutineParams params) {
  return SetScale(area, params, true);
}
int16_t CtGetValueDateScale(CtArea* area, int32_t*, CtRoutineParams params) {
  return GetDateScale(area, params, false);
}
int16_t CtSetValueDateScale(CtArea* area, int32_t*, CtRoutineParams params) {
  return SetDateScale(area, params, false);
}
int16_t CtGetXDateScale(CtArea* area, int32_t*, CtRoutineParams params) {
  return GetDateScale(area, params, true);
}
int16_t CtSetXDateScale(CtArea* area, int32_t*, CtRoutineParams params) {
  return SetDateScale(area, params, true);
}

namespace {

// A title is vertical on the category axis exactly when the categories run
// vertically, on the other axes exactly when they do not.
Sides TitleSides(CtArea* area, const Chart& c, int16_t index) {
  const bool vertical = (index == kCategoryAxis) == CategoriesVertical(area, c);
  return vertical ? VerticalSides() : HorizontalSides();
}

}  // namespace

int16_t CtGetAxisTitle(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtWriteInteger(params[3], int16_t(kCtUndefined));
  CtWriteInteger(params[4], int16_t(kCtUndefined));
  static const uint8_t kEmpty[1] = {0};
  CtWritePString(params[5], kEmpty);
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  int16_t index = 0;
  if (const int16_t e = AxisIndex(c, params, &index)) return e;
  const Sides sides = TitleSides(area, c, index);
  const CtTitleRec* t = TitleOf(c, index);
  if (t == nullptr) return kErrNoAxis;
  CtWriteInteger(params[3], SideOfPosition(t->block.position, sides));
  CtWriteInteger(params[4], t->block.orientation);
  CopyHandleText(&t->text, params[5]);
  return 0;
}

int16_t CtSetAxisTitle(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  int16_t index = 0;
  if (const int16_t e = AxisIndex(c, params, &index)) return e;
  const TbxRect before = ScreenRect(area, c.object);
  const Sides sides = TitleSides(area, c, index);
  CtTitleRec* t = TitleOf(c, index);
  if (t == nullptr) return kErrNoAxis;
  const int16_t side = CtReadInteger(params[3]);
  if (side == kSideNone) t->block.position = 0;
  if (side == sides.first) t->block.position = 1;
  if (side == sides.second) t->block.position = 2;
  const int16_t orientation = CtReadInteger(params[4]);
  if (orientation >= 0 && orientation <= 3) t->block.orientation = uint8_t(orientation);
  uint8_t text[256];
  CtReadPString(params[5], text);
  // The handle sits unaligned in the packed record: set it through a copy.
  TbxHandle h{};
  std::memcpy(&h, &t->text, sizeof h);
  CtSetHandlePString(text, &h);
  std::memcpy(&t->text, &h, sizeof h);
  if (text[0] != 0 && !h) return TbxMemoryError();
  Finish(area, c, before);
  return 0;
}

int16_t CtGetChartDepth(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtWriteInteger(params[2], int16_t(kCtUndefined));
  CtWriteInteger(params[3], int16_t(kCtUndefined));
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  int16_t h = 0, v = 0;
  if (const int16_t e = CtSendGetDepth(area, &h, &v, c.chart)) return e;
  CtWriteInteger(params[2], h);
  CtWriteInteger(params[3], v);
  return 0;
}

int16_t CtSetChartDepth(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  int16_t h = 0, v = 0;
  if (const int16_t e = CtSendGetDepth(area, &h, &v, c.chart)) return e;
  const TbxRect before = ScreenRect(area, c.object);
  const int16_t newH = CtReadInteger(params[2]), newV = CtReadInteger(params[3]);
  if (newH >= -100 && newH <= 100) h = newH;
  if (newV >= -100 && newV <= 100) v = newV;
  if (const int16_t e = CtSendSetDepth(area, h, v, c.chart)) return e;
  Finish(area, c, before);
  return 0;
}

namespace {

constexpr double kFixedOne = 65536.0;

}  // namespace

int16_t CtGet3DView(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtWriteReal(params[2], kCtUndefined);
  CtWriteReal(params[3], kCtUndefined);
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  const Ct3DTail* t = Ct3DOf(c.chart);
  if (t == nullptr) return kCtErrNotSupported;
  CtWriteReal(params[2], t->rotation / kFixedOne);
  CtWriteReal(params[3], t->elevation / kFixedOne);
  return 0;
}

int16_t CtSet3DView(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  Ct3DTail* t = Ct3DOf(c.chart);
  if (t == nullptr) return kCtErrNotSupported;
  const TbxRect before = ScreenRect(area, c.object);
  const double rotation = CtReadReal(params[2]), elevation = CtReadReal(params[3]);
  if (rotation >= 0 && rotation <= 90) t->rotation = int32_t(std::lround(rotation * kFixedOne));
  if (elevation >= 0 && elevation <= 90) t->elevation = int32_t(std::lround(elevation * kFixedOne));
  Finish(area, c, before);
  return 0;
}

int16_t CtGetChartFrame(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  for (int i = 2; i <= 5; ++i) CtWriteInteger(params[i], int16_t(kCtUndefined));
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  const TbxRect& r = c.rec->bounds;
  CtWriteInteger(params[2], r.left);
  CtWriteInteger(params[3], r.top);
  CtWriteInteger(params[4], r.right);
  CtWriteInteger(params[5], r.bottom);
  return 0;
}

int16_t CtSetChartFrame(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  const TbxRect before = ScreenRect(area, c.object);
  TbxRect& r = c.rec->bounds;
  r.left = CtReadInteger(params[2]);
  r.top = CtReadInteger(params[3]);
  r.right = CtReadInteger(params[4]);
  r.bottom = CtReadInteger(params[5]);
  Finish(area, c, before);
  return 0;
}
