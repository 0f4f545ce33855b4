#include "chart/module/data/ct_chart_record.h"

#include <cstddef>
#include <cstring>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"

namespace {

// The 3-D view angles, 16.16 degrees.
constexpr int32_t kFixedTypeRotation = 25 << 16;
constexpr int32_t kFixedTypeElevation = 10 << 16;

int16_t MemoryError() {
  const int16_t e = TbxMemoryError();
  return e != 0 ? e : int16_t(-108);
}

CtLineStyle DefaultLine() { return CtSolidLine(0, 10000, 256); }
CtFillStyle DefaultFill() { return CtSolidFill(0, 0); }

void SetAxisDefaults(CtAxisRec* axis, CtLabelBlock* labels, CtTitleRec* title) {
  *axis = CtAxisRec{};
  axis->minorTick = 0;
  axis->majorTick = 3;
  axis->line = DefaultLine();
  *labels = CtDefaultLabelBlock();
  title->block = CtDefaultLabelBlock();
  title->block.position = 0;
  title->text = {};
}

int16_t SetFlatDefaults(TbxHandle chart) {
  CtFlatTail* t = CtFlatOf(chart);
  t->depthH = t->depthV = 0;
  t->plotLine = DefaultLine();
  t->plotFill = DefaultFill();
  for (int i = 0; i < 2; ++i) {
    SetAxisDefaults(&t->axes[i], &t->axisLabels[i], &t->axisTitles[i]);
    t->catGrid[i] = CtGridRec{0, 0, DefaultLine()};
    t->valueGrid[i] = CtGridRec{0, 0, DefaultLine()};
  }
  t->valueGrid[1].shown = 1;  // only the value axis' major grid
  TbxHandle fills{}, texts{};
  int16_t e = CtNewStyleTable(14, 0, &fills);
  if (e == 0) e = CtNewStyleTable(10, 0, &texts);
  t = CtFlatOf(chart);
  t->labelFills = fills;
  t->labelTexts = texts;
  return e;
}

void Set3DDefaults(TbxHandle chart) {
  Ct3DTail* t = Ct3DOf(chart);
  t->rotation = kFixedTypeRotation;
  t->elevation = kFixedTypeElevation;
  for (int i = 0; i < 3; ++i) {
    SetAxisDefaults(&t->axes[i], &t->axisLabels[i], &t->axisTitles[i]);
    t->grids[i][0] = CtGridRec{0, 0, DefaultLine()};
    t->grids[i][1] = CtGridRec{1, 0, DefaultLine()};
    t->walls[i] = {DefaultLine(), DefaultFill()};
  }
}

// The offsets of every handle a record owns besides its data, in the
// order they are copied.  Handles sit unaligned in the packed record, so
// they are read and written by offset, never through a pointer.
int CollectHandles(TbxHandle chart, int32_t out[32]) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return 0;
  int n = 0;
  constexpr int32_t kSlotText =
      int32_t(offsetof(CtTipFormatSlot, format) + offsetof(CtFormatRef, text));
  for (int i = 0; i < 2; ++i)
    out[n++] = int32_t(offsetof(CtChartRec, tips) + offsetof(CtTipSettings, slots)) +
               i * int32_t(sizeof(CtTipFormatSlot)) + kSlotText;
  out[n++] = int32_t(offsetof(CtChartRec, seriesFills));
  out[n++] = int32_t(offsetof(CtChartRec, seriesLines));
  constexpr int32_t kBlockFormat =
      int32_t(offsetof(CtLabelBlock, format) + offsetof(CtFormatRef, text));
  if (CtFlatOf(chart) != nullptr) {
    out[n++] = kCtTailStart + int32_t(offsetof(CtFlatTail, labelFills));
    out[n++] = kCtTailStart + int32_t(offsetof(CtFlatTail, labelTexts));
    out[n++] = kCtTailStart +
               int32_t(offsetof(CtFlatTail, valueLabelFormat) + offsetof(CtFormatRef, text));
    for (int i = 0; i < 2; ++i) {
      const int32_t label = kCtTailStart + int32_t(offsetof(CtFlatTail, axisLabels)) +
                            i * int32_t(sizeof(CtLabelBlock));
      const int32_t title = kCtTailStart + int32_t(offsetof(CtFlatTail, axisTitles)) +
                            i * int32_t(sizeof(CtTitleRec));
      out[n++] = label + kBlockFormat;
      out[n++] = title + kBlockFormat;
      out[n++] = title + int32_t(offsetof(CtTitleRec, text));
    }
  } else if (Ct3DOf(chart) != nullptr) {
    for (int i = 0; i < 3; ++i) {
      const int32_t label = kCtTailStart + int32_t(offsetof(Ct3DTail, axisLabels)) +
                            i * int32_t(sizeof(CtLabelBlock));
      const int32_t title =
          kCtTailStart + int32_t(offsetof(Ct3DTail, axisTitles)) + i * int32_t(sizeof(CtTitleRec));
      out[n++] = label + kBlockFormat;
      out[n++] = title + kBlockFormat;
      out[n++] = title + int32_t(offsetof(CtTitleRec, text));
    }
  }
  return n;
}

TbxHandle HandleAt(TbxHandle chart, int32_t offset) {
  return CtLoad<TbxHandle>(CtHandleData(chart), offset);
}
void PutHandleAt(TbxHandle chart, int32_t offset, TbxHandle h) {
  CtStore(CtHandleData(chart), offset, h);
}

// Clears every handle of a fresh byte copy (they are the source's), so
// that a failure part way disposes only what the copy made.
void DetachAll(TbxHandle copy) {
  int32_t slots[32];
  const int n = CollectHandles(copy, slots);
  for (int i = 0; i < n; ++i) PutHandleAt(copy, slots[i], TbxHandle{});
  CtChartRec* c = CtChartOf(copy);
  c->legend.entries = {};
  c->seriesValues = {};
  c->categories = {};
  c->seriesNames = {};
}

}  // namespace

CtChartRec* CtChartOf(TbxHandle chart) {
  auto* c = static_cast<CtChartRec*>(CtHandleData(chart));
  if (c == nullptr || CtHandleSize(chart) < kCtTailStart) return nullptr;
  return c;
}

CtFlatTail* CtFlatOf(TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || !c->isFlat || CtHandleSize(chart) < kCtFlatRecordSize) return nullptr;
  return reinterpret_cast<CtFlatTail*>(reinterpret_cast<uint8_t*>(c) + kCtTailStart);
}

Ct3DTail* Ct3DOf(TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || c->isFlat || CtHandleSize(chart) < kCt3DRecordSize) return nullptr;
  return reinterpret_cast<Ct3DTail*>(reinterpret_cast<uint8_t*>(c) + kCtTailStart);
}

CtLabelBlock CtDefaultLabelBlock() {
  CtLabelBlock b{};
  b.position = 1;
  b.text = CtDefaultTextStyle();
  return b;
}

CtLegendRec CtDefaultLegend() {
  CtLegendRec l{};
  l.shown = 0;
  l.derived = 1;
  l.order = 0;
  l.keyShown = 0;
  l.positionKind = 3;
  l.positionDetail = 2;
  l.frame = DefaultLine();
  l.background = DefaultFill();
  l.text = CtDefaultTextStyle();
  l.keyMetrics[0] = 8;
  l.keyMetrics[1] = 8;
  l.keyMetrics[2] = 16;
  return l;
}

void CtDefaultTipSettings(CtTipSettings* out) {
  *out = CtTipSettings{};
  out->content = 7;
  out->shown = 1;
}

int16_t CtNewChartRecord(CtArea* area, int8_t type, uint8_t boundsMode, const TbxRect& bounds,
                         const CtCreateArgs& args, TbxHandle series, TbxHandle categories,
                         TbxHandle names, TbxHandle* out) {
  *out = {};
  // Type 80 (an XY chart of shared X values) is flat too.
  const bool flat = CtIsFlatType(type);
  TbxHandle chart = CtNewHandleLocked(flat ? kCtFlatRecordSize : kCt3DRecordSize);
  if (!chart) return MemoryError();
  CtChartRec* c = CtChartOf(chart);
  c->chartType = type;
  c->needsLayout = 1;
  c->isFlat = flat ? 1 : 0;
  c->boundsMode = boundsMode;
  c->bounds = bounds;
  c->plotRect = {0, 0, 100, 100};
  c->autoMin = c->autoMax = c->autoMinor = c->autoMajor = 1;
  c->catLabelFreq = c->serLabelFreq = 1;
  CtDefaultTipSettings(&c->tips);
  c->legend = CtDefaultLegend();
  const TbxHandle first = CtSeriesAt(series, 0).values;
  c->valueScale = CtArrayType(first) == kCtDate ? 2 : 0;
  c->srcThreeFields = args.values[2] != 0 ? 1 : 0;
  c->srcTable = args.values[0];
  c->srcField1 = args.values[1];
  c->srcField2 = args.values[2];
  c->srcField3 = args.values[3];
  TbxHandle entries{}, fills{}, lines{};
  int16_t e = CtNewLegendTable(0, &entries);
  if (e == 0) e = CtNewStyleTable(14, 0, &fills);
  if (e == 0) e = CtNewStyleTable(16, 0, &lines);
  c = CtChartOf(chart);
  c->legend.entries = entries;
  c->seriesFills = fills;
  c->seriesLines = lines;
  c->seriesValues = series;
  c->categories = categories;
  c->seriesNames = names;
  if (e == 0) {
    if (flat) e = SetFlatDefaults(chart);
    else Set3DDefaults(chart);
  }
  if (e == 0) e = CtCallChartProc(area, kCtMsgCreate, 0, nullptr, chart);
  if (e != 0) {
    // The caller keeps its data.
    c = CtChartOf(chart);
    c->seriesValues = {};
    c->categories = {};
    c->seriesNames = {};
    // A failed create leaves no type block to release.
    c->chartType = 0;
    CtDisposeChartRecord(area, &chart);
    return e;
  }
  CtSendLayout(area, chart);
  CtCallChartProc(area, kCtMsgFitBounds, 0, nullptr, chart);
  *out = chart;
  return 0;
}

TbxHandle CtSampleChart(CtArea* area, int8_t type, const TbxRect& bounds) {
  static constexpr int16_t kValues[3][3] = {{50, 15, 10}, {60, 25, 20}, {70, 35, 30}};
  TbxHandle series{}, categories{}, names{};
  int16_t e = CtNewSeriesList(3, &series);
  for (int s = 0; e == 0 && s < 3; ++s) {
    CtSeriesEntry entry{};
    e = CtNewArray(area, 0, kCtInteger, 3, &entry.values);
    for (int i = 0; e == 0 && i < 3; ++i) CtSetElement(area, i + 1, &kValues[s][i], entry.values);
    CtSeriesPut(series, s, entry);
  }
  for (TbxHandle* array : {&categories, &names}) {
    if (e == 0) e = CtNewArray(area, 0, kCtInteger, 3, array);
    for (int16_t i = 1; e == 0 && i <= 3; ++i) CtSetElement(area, i, &i, *array);
  }
  TbxHandle chart{};
  if (e == 0)
    e = CtNewChartRecord(area, type, 1, bounds, CtCreateArgs{}, series, categories, names, &chart);
  if (e != 0) {
    CtDisposeArrayList(area, &series);
    CtDisposeArray(area, &categories);
    CtDisposeArray(area, &names);
    return {};
  }
  if (Ct3DTail* t = Ct3DOf(chart)) {
    for (int i = 0; i < 3; ++i) {
      t->grids[i][0].shown = 0;
      t->axisLabels[i].position = 0;
    }
  }
  CtSendLayout(area, chart);
  return chart;
}

int16_t CtDuplicateChartRecord(CtArea* area, TbxHandle chart, TbxHandle* out) {
  *out = {};
  CtChartRec* src = CtChartOf(chart);
  if (src == nullptr) return -50;
  TbxHandle copy = chart;
  if (CtHandToHand(&copy) != 0) return MemoryError();
  DetachAll(copy);
  // Each handle of the source is copied in turn into the copy's slot.
  int32_t slots[32];
  const int n = CollectHandles(chart, slots);
  int16_t e = 0;
  for (int i = 0; e == 0 && i < n; ++i) {
    TbxHandle h{};
    e = CtDuplicateIfHandle(HandleAt(chart, slots[i]), &h);
    PutHandleAt(copy, slots[i], h);
  }
  src = CtChartOf(chart);
  CtChartRec* c = CtChartOf(copy);
  TbxHandle entries{}, series{}, categories{}, names{};
  if (e == 0) e = CtDuplicateLegendTable(src->legend.entries, &entries);
  c->legend.entries = entries;
  if (e == 0) e = CtDuplicateSeriesList(area, src->seriesValues, &series);
  c->seriesValues = series;
  const TbxHandle srcCategories = src->categories, srcNames = src->seriesNames;
  if (e == 0 && srcCategories) e = CtDuplicateArray(area, srcCategories, &categories);
  c->categories = categories;
  if (e == 0 && srcNames) e = CtDuplicateArray(area, srcNames, &names);
  c->seriesNames = names;
  if (e == 0) e = CtCallChartProc(area, kCtMsgCopy, chart.id, nullptr, copy);
  if (e != 0) {
    CtDisposeChartRecord(area, &copy);
    return e;
  }
  *out = copy;
  return 0;
}

void CtDetachChartHandles(TbxHandle chart) {
  if (CtChartOf(chart) != nullptr) DetachAll(chart);
}

void CtDisposeChartRecord(CtArea* area, TbxHandle* chart) {
  CtChartRec* c = CtChartOf(*chart);
  if (c != nullptr) {
    int32_t slots[32];
    const int n = CollectHandles(*chart, slots);
    for (int i = 0; i < n; ++i) {
      CtDisposeHandle(HandleAt(*chart, slots[i]));
      PutHandleAt(*chart, slots[i], TbxHandle{});
    }
    c = CtChartOf(*chart);
    TbxHandle series = c->seriesValues, categories = c->categories, names = c->seriesNames;
    TbxHandle entries = c->legend.entries;
    CtDisposeArrayList(area, &series);
    CtDisposeArray(area, &categories);
    CtDisposeArray(area, &names);
    CtDisposeLegendTable(&entries);
    c->seriesValues = {};
    c->categories = {};
    c->seriesNames = {};
    c->legend.entries = {};
    CtCallChartProc(area, kCtMsgDispose, 0, nullptr, *chart);
  }
  CtDisposeHandle(*chart);
  *chart = {};
}
