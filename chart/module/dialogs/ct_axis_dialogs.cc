// The axis dialogs: the category axis and the value axis of a flat chart
// (the X axis of an XY chart uses the value axis dialog), the category or
// series axis and the value axis of a 3-D chart.
#include <algorithm>
#include <cmath>

#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/data/ct_calendar.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/dialogs/ct_dialog_support.h"
#include "chart/module/dialogs/ct_option_dialogs.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kCategoryTitle = 5, kValueTitle = 6, k3DValueTitle = 7, kSeriesTitle = 8;
constexpr int16_t kXAxisTitle = 40;
constexpr int16_t kTickMenu = 14543, kDateUnitMenu = 14545, kOrientMenu = 14546;
constexpr uint8_t kLogScale = 1, kDateScale = 2;
constexpr uint8_t kAxisSetUp = 5;
constexpr double kLeastLog = 0.0001;

// Label orientations: stored 0..5 show items 1, 2, 4, 3, 5, 6.
constexpr CtValueItem kLabelOrient[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {5, 6}};

int16_t Item(int32_t v, int16_t count) { return int16_t(std::clamp<int32_t>(v, 1, count)); }

// The fields of one value scale: the chart's, or the X axis of an XY chart.
struct Scale {
  uint8_t* kind;
  uint8_t *autoMin, *autoMax, *autoMinor, *autoMajor;
  CtReal10 *min, *max, *minorUnit, *majorUnit;
  int16_t *minorDateUnit, *majorDateUnit;
};

Scale ValueScaleOf(CtChartRec* c) {
  return {&c->valueScale, &c->autoMin,       &c->autoMax,      &c->autoMinor,
          &c->autoMajor,  &c->valueMin,      &c->valueMax,     &c->minorUnit,
          &c->majorUnit,  &c->minorDateUnit, &c->majorDateUnit};
}

Scale XScaleOf(CtXYData* x) {
  return {&x->xScale,     &x->xAutoMin,       &x->xAutoMax,      &x->xAutoMinor,
          &x->xAutoMajor, &x->xMin,           &x->xMax,          &x->xMinorUnit,
          &x->xMajorUnit, &x->xMinorDateUnit, &x->xMajorDateUnit};
}

// A scale value into its edit field: a real, 10 to the power of a log
// scale's, or a date.
void ShowScaleValue(CtArea* area, int32_t dialog, const char* name, uint8_t kind, double stored) {
  if (kind == kDateScale) {
    int16_t date[3] = {0, 0, 0};
    DayNumberToDate(area, int32_t(stored), &date[0], &date[1], &date[2]);
    CtHostSetDialogDate(dialog, name, date);
  } else if (kind == kLogScale) {
    CtHostSetDialogReal(dialog, name, std::pow(10.0, stored));
  } else {
    CtHostSetDialogReal(dialog, name, stored);
  }
}

// What the field holds, back in the scale's terms.
double ReadScaleValue(CtArea* area, int32_t dialog, const char* name, uint8_t kind) {
  if (kind == kDateScale) {
    int16_t date[3] = {0, 0, 0};
    CtHostGetDialogDate(dialog, name, date);
    return DateToDayNumber(area, date[0], date[1], date[2]);
  }
  const double v = CtHostGetDialogReal(dialog, name);
  if (kind != kLogScale) return v;
  // log10 x = log2 x * log10 2, in extended precision.
  return double(std::log2(static_cast<long double>(std::max(v, kLeastLog))) * std::log10(2.0L));
}

void RaiseToLeast(int32_t dialog, const char* name) {
  if (CtHostGetDialogReal(dialog, name) <= 0) CtHostSetDialogReal(dialog, name, kLeastLog);
}

// Rule 1: the state of a logarithmic scale: its limits have the lower
// bound 0.0001 and are raised to it.
void ApplyLog(int32_t dialog) {
  const bool log = CtHostGetDialogLong(dialog, "vLog") != 0;
  if (log) {
    CtHostSetDialogLong(dialog, "vChMajor", 1);
    CtHostSetDialogLong(dialog, "vChMinor", 1);
    CtHostSetVariableReal(dialog, "vEdMin", kLeastLog);
    CtHostSetVariableReal(dialog, "vEdMax", kLeastLog);
    RaiseToLeast(dialog, "vEdMin");
    RaiseToLeast(dialog, "vEdMax");
  } else {
    CtHostResetVariable(dialog, "vEdMin");
    CtHostResetVariable(dialog, "vEdMax");
  }
  CtHostEnableObject(dialog, "vChMajor", !log);
  CtHostEnableObject(dialog, "vChMinor", !log);
  CtHostEnableObjects(dialog, "vEdMajor", !log);
  CtHostEnableObjects(dialog, "vEdMinor", !log);
}

// Rule 3: a unit typed by hand has the lower bound 0.0001; an automatic
// one none.
void BoundUnits(int32_t dialog) {
  const struct {
    const char *automatic, *edit;
  } kUnits[] = {{"vChMinor", "vEdMinor"}, {"vChMajor", "vEdMajor"}};
  for (const auto& u : kUnits) {
    if (CtHostGetDialogLong(dialog, u.automatic) != 0) CtHostResetVariable(dialog, u.edit);
    else CtHostSetVariableReal(dialog, u.edit, kLeastLog);
  }
}

// Rule 2: a click on an edit field clears its automatic flag.
void ClearAutomaticOnEdit(const CtDialog& d) {
  const struct {
    const char *edit, *automatic;
  } kFields[] = {{"vEdMin", "vChMin"},
                 {"vEdMax", "vChMax"},
                 {"vEdMajor", "vChMajor"},
                 {"vEdMinor", "vChMinor"}};
  for (const auto& f : kFields)
    if (d.Hit(f.edit)) CtHostSetDialogLong(d.dialog(), f.automatic, 0);
}

void ShowScale(CtArea* area, int32_t dialog, const Scale& s) {
  ShowScaleValue(area, dialog, "vEdMin", *s.kind, s.min->get());
  ShowScaleValue(area, dialog, "vEdMax", *s.kind, s.max->get());
  // Units of a date scale are counts of their date unit.
  CtHostSetDialogReal(dialog, "vEdMinor", s.minorUnit->get());
  CtHostSetDialogReal(dialog, "vEdMajor", s.majorUnit->get());
}

void ShowAutomatic(int32_t dialog, const Scale& s) {
  CtHostSetDialogLong(dialog, "vLog", *s.kind == kLogScale);
  CtHostEnableObject(dialog, "vLog", *s.kind != kDateScale);
  CtHostSetDialogLong(dialog, "vChMin", *s.autoMin != 0);
  CtHostSetDialogLong(dialog, "vChMax", *s.autoMax != 0);
  CtHostSetDialogLong(dialog, "vChMajor", *s.autoMajor != 0);
  CtHostSetDialogLong(dialog, "vChMinor", *s.autoMinor != 0);
}

// The scale read back on acceptance; the date units from the pop-ups
// named (items 1..4 store units 2..5).
struct ScaleRead {
  uint8_t kind;
  uint8_t autoMin, autoMax, autoMinor, autoMajor;
  double min, max, minorUnit, majorUnit;
  int16_t minorDateUnit, majorDateUnit;
};

ScaleRead ReadScale(CtArea* area, int32_t dialog, const Scale& s, const char* majorUnitPopUp,
                    const char* minorUnitPopUp) {
  ScaleRead r{};
  const bool dates = *s.kind == kDateScale;
  const bool log = !dates && CtHostGetDialogLong(dialog, "vLog") != 0;
  r.kind = dates ? kDateScale : log ? kLogScale : 0;
  if (log) {
    RaiseToLeast(dialog, "vEdMin");
    RaiseToLeast(dialog, "vEdMax");
  }
  r.autoMin = CtHostGetDialogLong(dialog, "vChMin") != 0;
  r.autoMax = CtHostGetDialogLong(dialog, "vChMax") != 0;
  r.autoMajor = CtHostGetDialogLong(dialog, "vChMajor") != 0;
  r.autoMinor = CtHostGetDialogLong(dialog, "vChMinor") != 0;
  r.min = ReadScaleValue(area, dialog, "vEdMin", r.kind);
  r.max = ReadScaleValue(area, dialog, "vEdMax", r.kind);
  r.majorUnit = CtHostGetDialogReal(dialog, "vEdMajor");
  r.minorUnit = CtHostGetDialogReal(dialog, "vEdMinor");
  r.majorDateUnit = int16_t(Item(CtHostGetDialogLong(dialog, majorUnitPopUp), 4) + 1);
  r.minorDateUnit = int16_t(Item(CtHostGetDialogLong(dialog, minorUnitPopUp), 4) + 1);
  return r;
}

void StoreScale(const ScaleRead& r, const Scale& s) {
  *s.kind = r.kind;
  *s.autoMin = r.autoMin;
  *s.autoMax = r.autoMax;
  *s.autoMajor = r.autoMajor;
  *s.autoMinor = r.autoMinor;
  if (!r.autoMin) s.min->set(r.min);
  if (!r.autoMax) s.max->set(r.max);
  if (!r.autoMajor) {
    s.majorUnit->set(r.majorUnit);
    if (r.kind == kDateScale) *s.majorDateUnit = r.majorDateUnit;
  }
  if (!r.autoMinor) {
    s.minorUnit->set(r.minorUnit);
    if (r.kind == kDateScale) *s.minorDateUnit = r.minorDateUnit;
  }
}

int16_t DateUnitItem(int16_t unit) { return int16_t(std::clamp<int32_t>(unit, 2, 5) - 1); }

// The label block's position, orientation and format from their pop-ups.
void ShowLabels(int32_t dialog, const CtLabelBlock& b, const char* position, int16_t positionMenu,
                int16_t positionItems, const char* orient, const char* format,
                const char* formatName) {
  CtSetPopUp(dialog, position, positionMenu,
             std::clamp<int32_t>(b.position, 0, positionItems - 1) + 1);
  CtSetPopUp(dialog, orient, kOrientMenu, CtItemOfValue(kLabelOrient, 6, b.orientation, 1));
  uint8_t text[256];
  CtFormatRefText(b.format, text);
  CtFillFormatPopUp(dialog, format, formatName, text);
}

struct LabelsRead {
  uint8_t position, orientation;
  uint8_t format[256];
};

LabelsRead ReadLabels(int32_t dialog, const char* position, int16_t positionItems,
                      const char* orient, const char* formatName) {
  LabelsRead r{};
  r.position = uint8_t(Item(CtHostGetDialogLong(dialog, position), positionItems) - 1);
  r.orientation =
      uint8_t(CtValueOfItem(kLabelOrient, 6, int16_t(CtHostGetDialogLong(dialog, orient)), 0));
  CtHostGetDialogString(dialog, formatName, r.format);
  return r;
}

void StoreLabels(CtArea* area, const LabelsRead& r, CtLabelBlock* b) {
  b->position = r.position;
  b->orientation = r.orientation;
  CtParseFormat(area, r.format, &b->format);
}

bool OpenAxis(CtDialog* d, const char* form, int16_t titleItem) {
  uint8_t title[256] = {0};
  TbxStringListGetItem(title, kCtTitleList, titleItem);
  CtHostSetDialogString(d->context(), "vTitle", title);
  return d->OpenWithTitle(form, title);
}

}  // namespace

bool Ct2DCategoryAxisDialog(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return false;
  const bool dateCross = c->valueScale == kDateScale;
  const int16_t positionMenu = CtIsHorizontal(area, chart) ? 14557 : 14556;
  CtDialog d;
  const int32_t context = d.context();
  CtHostSetDialogLong(context, "vFreq", c->catLabelFreq);
  CtSetPopUp(context, "vMarks", kTickMenu, Item(t->axes[0].majorTick + 1, 4));
  ShowLabels(context, t->axisLabels[0], "vPosition", positionMenu, 3, "vOrientation", "vFormat",
             "vMessage");
  CtHostSetDialogLong(context, "vReverse", t->axes[0].reversed);
  if (dateCross) ShowScaleValue(area, context, "vCross", kDateScale, CtCatCross(*t));
  else CtHostSetDialogReal(context, "vCross", CtCatCross(*t));
  if (!OpenAxis(&d, "ct_2DAxisCategory", kCategoryTitle)) return false;
  const int32_t dialog = d.dialog();
  CtHostRetainDialog(dialog);
  CtHostSetDialogLong(dialog, "vChFreq", c->autoCatLabelFreq);
  CtHostSetDialogLong(dialog, "vReverse", t->axes[0].reversed);
  CtHostReleaseDialog(dialog);
  while (d.Step()) {
    if (d.Hit("vFreq")) CtHostSetDialogLong(dialog, "vChFreq", 0);
    if (d.Hit("vFormat")) CtFormatPopUpChosen(dialog, "vFormat", "vMessage");
  }
  if (d.cancelled()) return false;
  const double cross = dateCross ? ReadScaleValue(area, dialog, "vCross", kDateScale)
                                 : CtHostGetDialogReal(dialog, "vCross");
  const int32_t freq = CtHostGetDialogLong(dialog, "vFreq");
  const bool autoFreq = CtHostGetDialogLong(dialog, "vChFreq") != 0;
  const bool reverse = CtHostGetDialogLong(dialog, "vReverse") != 0;
  const int16_t tick = int16_t(Item(CtHostGetDialogLong(dialog, "vMarks"), 4) - 1);
  const LabelsRead labels = ReadLabels(dialog, "vPosition", 3, "vOrientation", "vMessage");
  d.End();
  c = CtChartOf(chart);
  t = CtFlatOf(chart);
  CtSetCatCross(t, cross);
  c->catLabelFreq = uint8_t(std::clamp<int32_t>(freq, 1, 255));
  c->autoCatLabelFreq = autoFreq;
  t->axes[0].reversed = reverse;
  t->axes[0].setUp = kAxisSetUp;
  t->axes[0].majorTick = uint8_t(tick);
  StoreLabels(area, labels, &t->axisLabels[0]);
  CtRedrawAfterOptions(area, object, false);
  return true;
}

bool Ct2DValueAxisDialog(CtArea* area, int16_t axis, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return false;
  const bool xy = c->chartType == 8 || c->chartType == 80;
  CtXYData* x = xy ? CtXYOf(chart) : nullptr;
  const bool xAxis = axis == 0 && x != nullptr;
  if (axis == 0 && !xAxis) return false;
  Scale s = xAxis ? XScaleOf(x) : ValueScaleOf(c);
  const int32_t record = xAxis ? 0 : 1;
  const bool dates = *s.kind == kDateScale;
  const bool horizontal = CtIsHorizontal(area, chart);
  const int16_t positionMenu = xAxis || horizontal ? 14556 : 14557;
  CtDialog d;
  const int32_t context = d.context();
  CtSetPopUp(context, "vLiMajor", kTickMenu, Item(t->axes[record].majorTick + 1, 4));
  CtSetPopUp(context, "vLiMinor", kTickMenu, Item(t->axes[record].minorTick + 1, 4));
  ShowLabels(context, t->axisLabels[record], "vLiPos", positionMenu, 3, "vLiOrient", "vLiFormat",
             "vMessage");
  if (!xy) CtHostSetDialogReal(context, "vCross", t->valueCross);
  ShowScale(area, context, s);
  CtSetPopUp(context, "vLiMajU", kDateUnitMenu, DateUnitItem(*s.majorDateUnit));
  CtSetPopUp(context, "vLiMinU", kDateUnitMenu, DateUnitItem(*s.minorDateUnit));
  if (!OpenAxis(&d, "ct_2DAxisValues", xAxis ? kXAxisTitle : kValueTitle)) return false;
  const int32_t dialog = d.dialog();
  CtHostRetainDialog(dialog);
  CtHostShowObject(dialog, "vCross", !xy);
  CtHostShowObject(dialog, "vLiMajU", dates);
  CtHostShowObject(dialog, "vLiMinU", dates);
  CtHostSetDialogLong(dialog, "vReverse", t->axes[record].reversed);
  ShowAutomatic(dialog, s);
  ApplyLog(dialog);
  BoundUnits(dialog);
  CtHostReleaseDialog(dialog);
  while (d.Step()) {
    CtHostRetainDialog(dialog);
    if (d.Hit("vLog")) ApplyLog(dialog);
    ClearAutomaticOnEdit(d);
    if (d.Hit("vLiFormat")) CtFormatPopUpChosen(dialog, "vLiFormat", "vMessage");
    BoundUnits(dialog);
    CtHostReleaseDialog(dialog);
  }
  if (d.cancelled()) return false;
  const ScaleRead scale = ReadScale(area, dialog, s, "vLiMajU", "vLiMinU");
  const double cross = CtHostGetDialogReal(dialog, "vCross");
  const bool reverse = CtHostGetDialogLong(dialog, "vReverse") != 0;
  const int16_t major = int16_t(Item(CtHostGetDialogLong(dialog, "vLiMajor"), 4) - 1);
  const int16_t minor = int16_t(Item(CtHostGetDialogLong(dialog, "vLiMinor"), 4) - 1);
  const LabelsRead labels = ReadLabels(dialog, "vLiPos", 3, "vLiOrient", "vMessage");
  d.End();
  c = CtChartOf(chart);
  t = CtFlatOf(chart);
  s = xAxis ? XScaleOf(CtXYOf(chart)) : ValueScaleOf(c);
  StoreScale(scale, s);
  if (!xy) t->valueCross = int16_t(std::clamp(cross, -32768.0, 32767.0));
  CtAxisRec& a = t->axes[record];
  a.reversed = reverse;
  a.setUp = kAxisSetUp;
  a.majorTick = uint8_t(major);
  a.minorTick = uint8_t(minor);
  StoreLabels(area, labels, &t->axisLabels[record]);
  CtRedrawAfterOptions(area, object, false);
  return true;
}

bool Ct3DCatSeriesAxisDialog(CtArea* area, int16_t axis, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr || (axis != 0 && axis != 2)) return false;
  const bool series = axis == 2;
  CtDialog d;
  const int32_t context = d.context();
  CtHostSetDialogLong(context, "vFreq", series ? c->serLabelFreq : c->catLabelFreq);
  ShowLabels(context, t->axisLabels[axis], "vPosition", series ? 14560 : 14558, 2, "vOrient",
             "vFormat", "vName");
  if (!OpenAxis(&d, "ct_3DAxisCatSeries", series ? kSeriesTitle : kCategoryTitle)) return false;
  const int32_t dialog = d.dialog();
  CtHostRetainDialog(dialog);
  CtHostSetDialogLong(dialog, "vChFreq", series ? c->autoSerLabelFreq : c->autoCatLabelFreq);
  CtHostReleaseDialog(dialog);
  while (d.Step()) {
    if (d.Hit("vFreq")) CtHostSetDialogLong(dialog, "vChFreq", 0);
    if (d.Hit("vFormat")) CtFormatPopUpChosen(dialog, "vFormat", "vName");
  }
  if (d.cancelled()) return false;
  const uint8_t freq = uint8_t(std::clamp<int32_t>(CtHostGetDialogLong(dialog, "vFreq"), 1, 255));
  const uint8_t autoFreq = CtHostGetDialogLong(dialog, "vChFreq") != 0;
  const LabelsRead labels = ReadLabels(dialog, "vPosition", 2, "vOrient", "vName");
  d.End();
  c = CtChartOf(chart);
  (series ? c->serLabelFreq : c->catLabelFreq) = freq;
  (series ? c->autoSerLabelFreq : c->autoCatLabelFreq) = autoFreq;
  StoreLabels(area, labels, &Ct3DOf(chart)->axisLabels[axis]);
  CtRedrawAfterOptions(area, object, false);
  return true;
}

bool Ct3DValueAxisDialog(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return false;
  Scale s = ValueScaleOf(c);
  const bool dates = *s.kind == kDateScale;
  const int16_t positionMenu = CtIsHorizontal(area, chart) ? 14557 : 14556;
  CtDialog d;
  const int32_t context = d.context();
  ShowLabels(context, t->axisLabels[1], "vLiPos", positionMenu, 3, "vLiOrient", "vLiFormat",
             "vEdLabels");
  ShowScale(area, context, s);
  CtSetPopUp(context, "vLiMajor", kDateUnitMenu, DateUnitItem(*s.majorDateUnit));
  CtSetPopUp(context, "vLiMinor", kDateUnitMenu, DateUnitItem(*s.minorDateUnit));
  if (!OpenAxis(&d, "ct_3DAxisValues", k3DValueTitle)) return false;
  const int32_t dialog = d.dialog();
  CtHostRetainDialog(dialog);
  for (const char* unit : {"vLiMajor", "vLiMinor"}) {
    CtHostEnableObject(dialog, unit, dates);
    CtHostShowObject(dialog, unit, dates);
  }
  ShowAutomatic(dialog, s);
  CtHostReleaseDialog(dialog);
  while (d.Step()) {
    CtHostRetainDialog(dialog);
    ClearAutomaticOnEdit(d);
    if (d.Hit("vLiFormat")) CtFormatPopUpChosen(dialog, "vLiFormat", "vEdLabels");
    CtHostReleaseDialog(dialog);
  }
  if (d.cancelled()) return false;
  const ScaleRead scale = ReadScale(area, dialog, s, "vLiMajor", "vLiMinor");
  const LabelsRead labels = ReadLabels(dialog, "vLiPos", 3, "vLiOrient", "vEdLabels");
  d.End();
  s = ValueScaleOf(CtChartOf(chart));
  StoreScale(scale, s);
  StoreLabels(area, labels, &Ct3DOf(chart)->axisLabels[1]);
  CtRedrawAfterOptions(area, object, false);
  return true;
}
