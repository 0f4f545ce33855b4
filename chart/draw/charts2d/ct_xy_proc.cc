// The XY chart's proc: each chart message to its answer, its creation with
// the legend of its plotted series, and its stored block (the 110 bytes
// with the reals as 10-byte extended reals).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/draw/axes/ct_label_text.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/data/ct_calendar.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/document/ct_doc_stream.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int32_t kBlockSize = int32_t(sizeof(CtXYData));
constexpr uint32_t kXYMask = 0xFFDFFFFF;
// The reals of the block: stored as 10-byte extended reals.
constexpr int32_t kRealOffsets[] = {8, 18, 28, 38, 50, 62, 72, 82};

void Relayout(CtArea* area, TbxHandle chart) { CtXYRelayout(area, chart); }
void Fit(CtArea* area, TbxHandle chart) { CtXYFitFrame(area, chart); }
constexpr CtFlatLayoutOps kOps{&Relayout, &Fit};

int16_t Swap16(int16_t v) { return int16_t(TbxByteSwap16(uint16_t(v))); }

// The legend's names: the series names with shared X values, else each
// pair's two names joined by a hyphen.
int16_t LegendNames(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (CtXYOf(chart)->sharedX) return CtRebuildSeriesValues(area, c->legend.entries, c->seriesNames);
  const int32_t plotted = CtXYPlottedCount(chart);
  TbxHandle names{};
  int16_t e = CtNewArray(area, 255, kCtAlpha, plotted, &names);
  if (e != 0) return e;
  for (int32_t p = 1; p <= plotted; ++p) {
    uint8_t joined[256] = {0};
    for (int32_t k = 0; k < 2; ++k) {
      CtTypedValue value{};
      if (!CtElementValue(CtChartOf(chart)->seriesNames, 2 * p - 1 + k, &value)) continue;
      const TbxHandle text = CtFormatStyledValue(CtNoFormat(), value);
      const auto* s = static_cast<const uint8_t*>(CtHandleData(text));
      const int32_t n = std::min<int32_t>(CtHandleSize(text), 120);
      if (k == 1) joined[++joined[0]] = '-';
      if (s != nullptr && n > 0) std::memcpy(joined + 1 + joined[0], s, size_t(n));
      joined[0] = uint8_t(joined[0] + std::max<int32_t>(n, 0));
      CtDisposeHandle(text);
    }
    CtSetElement(area, p, joined, names);
  }
  e = CtRebuildSeriesValues(area, CtChartOf(chart)->legend.entries, names);
  CtDisposeArray(area, &names);
  return e;
}

int16_t XYCheck(TbxHandle chart) {
  return CtXYCheck(chart, CtChartOf(chart)->chartType == kCtXYChartB, false);
}

int16_t NewDefaults(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  const bool shared = c->chartType == kCtXYChartB;
  c->chartType = kCtXYChart;
  CtXYOf(chart)->sharedX = shared ? 1 : 0;
  if (const int16_t e = CtXYCheck(chart, shared, true)) return e;
  const int32_t plotted = CtXYPlottedCount(chart);
  int16_t e = CtSetTableCountB(area, true, c->seriesFills, plotted);
  if (e == 0) e = CtSetTableCountA(CtChartOf(chart)->seriesLines, plotted);
  if (e == 0) e = CtSetTableCountB(area, false, CtFlatOf(chart)->labelFills, plotted);
  if (e == 0) e = CtSetTableCountC(CtFlatOf(chart)->labelTexts, plotted);
  if (e == 0) e = LegendNames(area, chart);
  if (e != 0) return e;
  c = CtChartOf(chart);
  CtCopySeriesInfo(c->seriesFills, c->legend.entries);
  if (plotted < 2) c->tips.content = uint8_t(c->tips.content & ~2);
  CtFlatTail* t = CtFlatOf(chart);
  t->depthH = t->depthV = 0;
  t->catGrid[1].shown = 0;
  t->valueGrid[1].shown = 0;
  c->styleVersion = 2;
  CtXYData* d = CtXYOf(chart);
  d->xAutoMin = d->xAutoMax = d->xAutoMinor = d->xAutoMajor = 1;
  d->pointStyle = 1;
  d->lineStyle = 0;
  d->showRegression = 0;
  d->regressions = {};
  d->scratch98 = d->scratch102 = 0;
  CtXYDataRanges(area, chart);
  return 0;
}

// A stored block: the 110 bytes with extended reals.  The shared X flag is
// kept as stored (the chart then means what it meant when it was saved);
// the handle and the scratch fields are cleared.
int16_t Load(CtArea* area, TbxHandle stored, TbxHandle chart) {
  CtChartOf(chart)->styleVersion = 2;
  CtChartOf(chart)->chartType = kCtXYChart;
  const auto* b = static_cast<const uint8_t*>(CtHandleData(stored));
  if (b == nullptr || CtHandleSize(stored) < kBlockSize) return kCtErrBadDocument;
  auto* d = reinterpret_cast<uint8_t*>(CtXYOf(chart));
  std::memcpy(d, b, size_t(kBlockSize));
  for (const int32_t at : kRealOffsets) {
    double v = 0;
    Extended80ToDouble(b + at, &v);
    CtReal10 real{};
    real.set(std::isfinite(v) ? v : 0);
    std::memcpy(d + at, &real, sizeof real);
  }
  CtXYData* x = CtXYOf(chart);
  if (CtStoredBlockForeign()) {
    x->xValueCross = Swap16(x->xValueCross);
    x->xMinorDateUnit = Swap16(x->xMinorDateUnit);
    x->xMajorDateUnit = Swap16(x->xMajorDateUnit);
  }
  x->regressions = {};
  x->scratch98 = x->scratch102 = 0;
  // The reader completes the style tables to the series count; pairs of
  // series need one style each, as the chart was written.
  const int32_t plotted = CtXYPlottedCount(chart);
  CtChartRec* c = CtChartOf(chart);
  if (!x->sharedX && CtStyleTableCount(c->seriesFills, 14) > plotted)
    CtSetTableCountB(area, false, c->seriesFills, plotted);
  if (!x->sharedX && CtStyleTableCount(CtChartOf(chart)->seriesLines, 16) > plotted)
    CtSetTableCountA(CtChartOf(chart)->seriesLines, plotted);
  return 0;
}

int16_t Create(CtArea* area, intptr_t argument, TbxHandle chart) {
  const int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtXYOf(chart) == nullptr) return CtFlatMemoryError(e);
  // A new block starts from zeros, whatever the old type left there.
  if (!TbxHandle{uint32_t(argument)})
    std::memset(static_cast<void*>(CtXYOf(chart)), 0, size_t(kBlockSize));
  const TbxHandle stored{uint32_t(argument)};
  return stored ? Load(area, stored, chart) : NewDefaults(area, chart);
}

int16_t Copy(intptr_t argument, TbxHandle chart) {
  uint8_t from[sizeof(CtXYData)] = {};
  if (const CtXYData* s = CtXYOf(TbxHandle{uint32_t(argument)})) std::memcpy(from, s, sizeof from);
  int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtXYOf(chart) == nullptr) return CtFlatMemoryError(e);
  std::memcpy(CtXYOf(chart), from, sizeof from);
  if (const TbxHandle regressions = CtLoad<TbxHandle>(from, 92)) {
    TbxHandle copy = regressions;
    e = CtHandToHand(&copy);
    CtXYOf(chart)->regressions = e == 0 ? copy : TbxHandle{};
  }
  return e;
}

int16_t SaveData(int32_t* result, TbxHandle chart) {
  const TbxHandle h = CtNewHandleLocked(kBlockSize);
  if (!h) return -108;
  auto* b = static_cast<uint8_t*>(CtHandleData(h));
  std::memcpy(b, CtXYOf(chart), size_t(kBlockSize));
  for (const int32_t at : kRealOffsets) {
    CtReal10 real;
    std::memcpy(&real, b + at, sizeof real);
    DoubleToExtended80(real.get(), b + at);
  }
  CtStore<TbxHandle>(b, 92, TbxHandle{});
  CtStore<int32_t>(b, 98, 0);
  CtStore<int32_t>(b, 102, 0);
  *result = int32_t(h.id);
  return 0;
}

void DataChanged(CtArea* area, TbxHandle chart) {
  CtXYDataRanges(area, chart);
  CtXYBuildRegressions(area, chart);
  Relayout(area, chart);
  Fit(area, chart);
}

void SetTypeParams(CtArea* area, intptr_t argument, TbxHandle chart) {
  const TbxHandle h{uint32_t(argument)};
  int16_t v[3] = {};
  if (!CtFlatReadParams(h, v, 3)) return;
  // Out-of-range styles are put right in the caller's block too.
  if (v[0] < 0 || v[0] > 3) v[0] = 1;
  if (v[1] < 0 || v[1] > 2) v[1] = 0;
  if (v[0] == 0 && v[1] == 0) v[0] = 1;
  CtStore<int16_t>(CtHandleData(h), 2, v[0]);
  CtStore<int16_t>(CtHandleData(h), 4, v[1]);
  CtXYData* d = CtXYOf(chart);
  d->pointStyle = uint8_t(v[0]);
  d->lineStyle = uint8_t(v[1]);
  d->showRegression = uint8_t(v[2] & 0xFF);
  if (d->showRegression == 0) {
    CtDisposeHandle(d->regressions);
    d->regressions = {};
  } else if (!d->regressions) {
    CtXYBuildRegressions(area, chart);
  }
  Relayout(area, chart);
  Fit(area, chart);
}

// A value cut to what one pixel of its axis can show.
double RoundToStep(double value, double pixel) {
  if (!(pixel > 0) || !std::isfinite(value)) return value;
  const double d = std::pow(10.0, std::floor(std::log2(pixel) * 0.30102999566398119523));
  return d * std::floor(value / d);
}

void AppendText(uint8_t* text, const char* s, int32_t n) {
  n = std::min<int32_t>(n, 255 - text[0]);
  if (n <= 0) return;
  std::memcpy(text + 1 + text[0], s, size_t(n));
  text[0] = uint8_t(text[0] + n);
}

// A value as its format gives it; on a date axis the date of its day.
void AppendValue(CtArea* area, uint8_t* text, const CtFormatRef& format, double value, bool date) {
  CtTypedValue v{};
  v.type = kCtReal;
  v.real = value;
  if (date) {
    v.type = kCtDate;
    DayNumberToDate(area, int32_t(value), &v.date[0], &v.date[1], &v.date[2]);
  }
  const TbxHandle h = CtFormatStyledValue(format, v);
  if (h) AppendText(text, static_cast<const char*>(CtHandleData(h)), CtHandleSize(h));
  CtDisposeHandle(h);
}

void DataPoint(CtArea* area, intptr_t argument, TbxHandle chart) {
  auto* q = reinterpret_cast<CtDataPointQuery*>(argument);
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  TbxPenReset();
  CtXYHit hit{};
  int16_t series = 0;
  CtXYDrawPoints(area, 2, q->point, &series, &hit, chart);
  CtRestorePenAndColour(area, saved);
  q->category = hit.point;
  q->series = hit.series;
  q->rect = hit.rect;
  const CtChartRec* c = CtChartOf(chart);
  const CtXYData* d = CtXYOf(chart);
  const uint8_t content = c->tips.content;
  uint8_t text[256] = {0};
  if ((content & 1) && hit.point > 0) {
    CtTypedValue value{};
    if (CtElementValue(c->categories, hit.point, &value)) {
      const TbxHandle h = CtFormatStyledValue(CtNoFormat(), value);
      if (h) AppendText(text, static_cast<const char*>(CtHandleData(h)), CtHandleSize(h));
      CtDisposeHandle(h);
    }
  }
  if ((content & 2) && hit.series > 0) {
    if (content & 1) AppendText(text, " / ", 3);
    const uint8_t* entry = CtStyleTableEntry(c->legend.entries, 20, hit.series);
    uint8_t name[256] = {0};
    if (entry != nullptr) CtHandleToPString(CtLoad<TbxHandle>(entry, 16), name);
    AppendText(text, reinterpret_cast<const char*>(name + 1), name[0]);
  }
  if (content & 4) {
    double x = 0, y = 0;
    bool have = hit.point > 0 && CtXYPointValues(area, chart, hit.series, hit.point, true, &x, &y);
    if (!have) {
      uint8_t keys[16] = {0};
      TbxKeyboardGetState(keys);
      const bool shift = (keys[0x38 >> 3] >> (0x38 & 7)) & 1;
      if (shift) {
        const TbxPoint at = q->point;
        q->rect =
            TbxRect{int16_t(at.v - 1), int16_t(at.h - 1), int16_t(at.v + 1), int16_t(at.h + 1)};
        const CtFlatTail* t = CtFlatOf(chart);
        const TbxRect& p = c->plotRect;
        const double xp = d->xPixelsPerUnit.get(), yp = c->pixelsPerUnit.get();
        auto xAt = [&](int32_t h) {
          const double off = t->axes[0].reversed ? p.right - h : h - p.left;
          const double v = off / xp + d->xMin.get();
          return d->xScale == 1 ? std::pow(10.0, v) : v;
        };
        auto yAt = [&](int32_t v) {
          const double off = t->axes[1].reversed ? v - p.top : p.bottom - v;
          const double r = off / yp + c->valueMin.get();
          return c->valueScale == 1 ? std::pow(10.0, r) : r;
        };
        if (xp > 0 && yp > 0) {
          x = RoundToStep(xAt(at.h), std::fabs(xAt(at.h + 1) - xAt(at.h)));
          y = RoundToStep(yAt(at.v), std::fabs(yAt(at.v + 1) - yAt(at.v)));
          have = true;
        }
      }
    }
    if (have) {
      if ((content & 3) && hit.point > 0) AppendText(text, " : ", 3);
      AppendValue(area, text, c->tips.slots[1].format, x, d->xScale == 2);
      AppendText(text, " * ", 3);
      AppendValue(area, text, c->tips.slots[0].format, y, c->valueScale == 2);
    }
  }
  CtSetHandlePString(text, &q->text);
}

int16_t Dispatch(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                 TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtXYData* d = CtXYOf(chart);
  if (c == nullptr || d == nullptr || CtFlatOf(chart) == nullptr) return kCtNotAnswered;
  switch (message) {
    case kCtMsgDispose:
      CtDisposeHandle(d->regressions);
      d->regressions = {};
      return 0;
    case kCtMsgCheckType:
      if (const int16_t e = CtXYCheck(chart, c->chartType == kCtXYChartB, false)) return e;
      CtValidateValueLabels(chart);
      CtValidateTipSettings(chart);
      return 0;
    case kCtMsgCopy: return Copy(argument, chart);
    case kCtMsgDraw: CtXYDraw(area, chart); return 0;
    case kCtMsgDrawSelection: CtXYDrawSelection(area, chart); return 0;
    case kCtMsgGetTypeParams: {
      const int16_t v[3] = {d->pointStyle, d->lineStyle, d->showRegression};
      return CtFlatWriteParams(v, 3, result);
    }
    case kCtMsgSetTypeParams: SetTypeParams(area, argument, chart); return 0;
    case kCtMsgOptionsDialog:
      *result = CtXYOptionsDialog(chart, area) ? 1 : 0;
      Fit(area, chart);
      return 0;
    case kCtMsgFitBounds: Fit(area, chart); return 0;
    case kCtMsgLayout: DataChanged(area, chart); return 0;
    case kCtMsgSetData: {
      const int16_t e =
          CtSetChartData(area, 1, *reinterpret_cast<const CtSetDataBlock*>(argument), chart);
      if (e != 0) return e;
      DataChanged(area, chart);
      return 0;
    }
    case kCtMsgLegendChanged:
      CtXYComputeFrame(area, chart);
      CtChartOf(chart)->needsLayout = 1;
      Fit(area, chart);
      return 0;
    case kCtMsgIsHorizontal: return 0;
    case kCtMsgHitTest: *result = CtXYHitTest(area, chart, CtUnpackPoint(argument)); return 0;
    case kCtMsgSaveData: return SaveData(result, chart);
    case kCtMsgAttrMask: *result = int32_t(CtPartAttrMask2D(c->selKind) & kXYMask); return 0;
    case kCtMsgDataPoint: DataPoint(area, argument, chart); return 0;
    case kCtMsgGetLineStyle:
    case kCtMsgSetLineStyle:
    case kCtMsgGetFill:
    case kCtMsgSetFill:
    case kCtMsgGetTextStyle:
    case kCtMsgSetTextStyle:
    case kCtMsgTrack:
    case kCtMsgGetSelection:
    case kCtMsgUndo:
    case kCtMsgGetValueLabels:
    case kCtMsgSetValueLabels:
    case kCtMsgTipsOut:
    case kCtMsgTipsIn: return CtFlatSharedMessage(area, message, argument, result, chart, kOps);
    default: return kCtNotAnswered;
  }
}

}  // namespace

int16_t CtXYProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                 TbxHandle chart) {
  if (message == kCtMsgCreate) return Create(area, argument, chart);
  if (message == kCtMsgCheckType) return CtFlatCheckType(chart, &XYCheck);
  int32_t ignored = 0;
  if (result == nullptr) result = &ignored;
  CtHLock(chart);
  const int16_t e = Dispatch(area, message, argument, result, chart);
  CtHUnlock(chart);
  return e;
}
