// The pie chart's proc: each chart message to its answer, and the pie's
// stored block (its 20 bytes, then the length and bytes of the slices).
#include <algorithm>
#include <cstring>

#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_pie.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/document/ct_doc_stream.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_swap.h"

namespace {

constexpr int32_t kBlockSize = int32_t(sizeof(CtPieData));
constexpr int32_t kOldBlockSize = 14;  // before the style version 1
constexpr int16_t kDatesRefused = 66;
constexpr uint32_t kPieMask = 0xFFD927FF;

void Relayout(CtArea* area, TbxHandle chart) { CtPieRelayout(area, chart); }
void Fit(CtArea* area, TbxHandle chart) { CtPieFitFrame(area, chart); }
constexpr CtFlatLayoutOps kOps{&Relayout, &Fit};

int16_t Swap16(int16_t v) { return int16_t(TbxByteSwap16(uint16_t(v))); }
int32_t Swap32(int32_t v) { return int32_t(TbxByteSwap32(uint32_t(v))); }

// Sizes the per-slice tables to the categories and the legend to them.
int16_t SliceTables(CtArea* area, TbxHandle chart, bool fresh) {
  const CtChartRec* c = CtChartOf(chart);
  const int32_t n = CtArrayCount(c->categories);
  int16_t e = CtSetTableCountB(area, true, c->seriesFills, n);
  if (e == 0) e = CtSetTableCountA(CtChartOf(chart)->seriesLines, n);
  if (fresh && e == 0) e = CtSetTableCountB(area, false, CtFlatOf(chart)->labelFills, n);
  if (fresh && e == 0) e = CtSetTableCountC(CtFlatOf(chart)->labelTexts, n);
  if (e == 0)
    e = CtRebuildSeriesValues(area, CtChartOf(chart)->legend.entries, CtChartOf(chart)->categories);
  if (e != 0) return e;
  CtCopySeriesInfo(CtChartOf(chart)->seriesFills, CtChartOf(chart)->legend.entries);
  return 0;
}

int16_t PieCheck(TbxHandle chart) {
  return CtChartOf(chart)->valueScale == kCtScaleDates ? kDatesRefused : int16_t(0);
}

int16_t NewDefaults(CtArea* area, TbxHandle chart) {
  TbxHandle slices{};
  int16_t e = CtPieBuildSlices(area, chart, &slices);
  if (e != 0) return e;
  CtPieOf(chart)->slices = slices;
  e = SliceTables(area, chart, true);
  if (e != 0) return e;
  CtChartRec* c = CtChartOf(chart);
  c->styleVersion = 2;
  c->tips.content = uint8_t(c->tips.content & ~2);
  CtPieOf(chart)->startAngle = 0;
  return 0;
}

// The stored block: the pie's bytes, L, then L bytes of slices.  A block
// that does not hold what its lengths say is a damaged document.
int16_t Load(TbxHandle stored, TbxHandle chart) {
  const bool old = CtChartOf(chart)->styleVersion < 1;
  const bool foreign = CtStoredBlockForeign();
  const int32_t head = old ? kOldBlockSize : kBlockSize;
  const auto* b = static_cast<const uint8_t*>(CtHandleData(stored));
  const int32_t size = CtHandleSize(stored);
  CtChartOf(chart)->styleVersion = 2;
  if (b == nullptr || size < head + 4) return kCtErrBadDocument;
  CtPieData* d = CtPieOf(chart);
  std::memcpy(d, b, size_t(head));
  d->slices = {};
  int32_t length = CtLoad<int32_t>(b, head);
  if (foreign) {
    d->radius = Swap32(d->radius);
    d->centerH = Swap16(d->centerH);
    d->centerV = Swap16(d->centerV);
    d->startAngle = Swap16(d->startAngle);
    length = Swap32(length);
  }
  if (length < 2 || length > size - head - 4) return kCtErrBadDocument;
  const TbxHandle slices = CtNewHandleLocked(length);
  if (!slices) return -108;
  std::memcpy(CtHandleData(slices), b + head + 4, size_t(length));
  auto* s = static_cast<uint8_t*>(CtHandleData(slices));
  int16_t count = CtLoad<int16_t>(s, 0);
  if (foreign) count = Swap16(count);
  if (count < 0 || 2 + 8 * int32_t(count) > length) {
    CtDisposeHandle(slices);
    return kCtErrBadDocument;
  }
  CtStore<int16_t>(s, 0, count);
  for (int32_t i = 0; foreign && i < count; ++i) {
    uint8_t* e = s + 2 + 8 * i;
    CtStore<int32_t>(e, 0, Swap32(CtLoad<int32_t>(e, 0)));
    CtStore<int16_t>(e, 4, Swap16(CtLoad<int16_t>(e, 4)));
    CtStore<int16_t>(e, 6, Swap16(CtLoad<int16_t>(e, 6)));
  }
  CtPieOf(chart)->slices = slices;
  return 0;
}

int16_t Create(CtArea* area, intptr_t argument, TbxHandle chart) {
  const TbxHandle stored{uint32_t(argument)};
  if (!stored && CtChartOf(chart) != nullptr && CtChartOf(chart)->valueScale == kCtScaleDates)
    return kDatesRefused;
  const int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtPieOf(chart) == nullptr) return CtFlatMemoryError(e);
  // A new block starts from zeros, whatever the old type left there.
  if (!TbxHandle{uint32_t(argument)})
    std::memset(static_cast<void*>(CtPieOf(chart)), 0, size_t(kBlockSize));
  return stored ? Load(stored, chart) : NewDefaults(area, chart);
}

int16_t Copy(intptr_t argument, TbxHandle chart) {
  CtPieData from{};
  if (const CtPieData* s = CtPieOf(TbxHandle{uint32_t(argument)})) from = *s;
  int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtPieOf(chart) == nullptr) return CtFlatMemoryError(e);
  *CtPieOf(chart) = from;
  if (from.slices) {
    TbxHandle copy = from.slices;
    e = CtHandToHand(&copy);
    CtPieOf(chart)->slices = e == 0 ? copy : TbxHandle{};
  }
  return e;
}

int16_t SaveData(int32_t* result, TbxHandle chart) {
  const CtPieData* d = CtPieOf(chart);
  const int32_t length = d->slices ? CtHandleSize(d->slices) : 0;
  const TbxHandle h = CtNewHandleLocked(kBlockSize + 4 + std::max<int32_t>(length, 2));
  if (!h) return -108;
  auto* b = static_cast<uint8_t*>(CtHandleData(h));
  std::memcpy(b, d, size_t(kBlockSize));
  CtStore<TbxHandle>(b, 0, TbxHandle{});
  if (length >= 2) {
    CtStore<int32_t>(b, kBlockSize, length);
    std::memcpy(b + kBlockSize + 4, CtHandleData(d->slices), size_t(length));
  } else {
    CtStore<int32_t>(b, kBlockSize, 2);  // an empty list
    CtStore<int16_t>(b, kBlockSize + 4, 0);
  }
  *result = int32_t(h.id);
  return 0;
}

// Message 13: the new data, the tables for its categories and new slices,
// or on any failure the old data as it was.
int16_t SetData(CtArea* area, const CtSetDataBlock& data, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  const CtSetDataBlock old{c->seriesValues, c->categories, c->seriesNames};
  const bool resized = CtArrayCount(data.categories) != CtArrayCount(old.categories);
  c->seriesValues = data.series;
  c->categories = data.categories;
  c->seriesNames = data.names;
  int16_t e = resized ? SliceTables(area, chart, false) : 0;
  TbxHandle slices{};
  if (e == 0) e = CtPieBuildSlices(area, chart, &slices);
  c = CtChartOf(chart);
  if (e != 0) {
    c->seriesValues = old.series;
    c->categories = old.categories;
    c->seriesNames = old.names;
    return e;
  }
  TbxHandle values = old.series, categories = old.categories, names = old.names;
  CtDisposeArrayList(area, &values);
  CtDisposeArray(area, &categories);
  CtDisposeArray(area, &names);
  CtDisposeHandle(CtPieOf(chart)->slices);
  CtPieOf(chart)->slices = slices;
  return 0;
}

void GetValueLabels(TbxHandle chart, CtValueLabelBlock* b) {
  const CtFlatTail* t = CtFlatOf(chart);
  if (t->valueLabelPos == 0) b->position = 0;
  else if (t->valueLabelPos == 4) b->position = 1;
  else if (t->valueLabelPos == 1) b->position = 2;
  b->content = int16_t(t->valueLabelContent + 1);
  b->orientation = t->valueLabelOrient;
  b->text[0] = 0;
  if (const auto* text = static_cast<const uint8_t*>(CtHandleData(t->valueLabelFormat.text)))
    std::memcpy(b->text, text, size_t(std::min<int32_t>(text[0], 255)) + 1);
}

void SetValueLabels(CtArea* area, const CtValueLabelBlock& b, TbxHandle chart) {
  CtFlatTail* t = CtFlatOf(chart);
  if (b.position == 0) t->valueLabelPos = 0;
  if (b.position == 1) t->valueLabelPos = 4;
  if (b.position == 2) t->valueLabelPos = 1;
  if (b.content - 1 >= 0 && b.content - 1 <= 4) t->valueLabelContent = uint8_t(b.content - 1);
  if (b.orientation >= 0 && b.orientation <= 3) t->valueLabelOrient = uint8_t(b.orientation);
  if (b.text[0] > 0) CtParseFormat(area, b.text, &CtFlatOf(chart)->valueLabelFormat);
  Relayout(area, chart);
  Fit(area, chart);
}

void DataPoint(CtArea* area, intptr_t argument, TbxHandle chart) {
  auto* q = reinterpret_cast<CtDataPointQuery*>(argument);
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  TbxPenReset();
  const int32_t slice = CtPieHitSlice(area, q->point, chart);
  CtRestorePenAndColour(area, saved);
  q->category = int16_t(slice);
  q->series = slice > 0 ? 1 : 0;
  if (slice == 0) return;
  q->rect = CtPieSliceBounds(chart, slice);
  uint8_t text[256] = {0};
  CtDataPointLabel(area, chart, CtChartOf(chart)->tips, CtDataPoint{q->category, q->series}, text);
  CtSetHandlePString(text, &q->text);
}

int16_t Dispatch(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                 TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtPieData* d = CtPieOf(chart);
  if (c == nullptr || d == nullptr || CtFlatOf(chart) == nullptr) return kCtNotAnswered;
  switch (message) {
    case kCtMsgDispose:
      CtDisposeHandle(d->slices);
      d->slices = {};
      return 0;
    case kCtMsgCheckType:
      if (c->valueScale == kCtScaleDates) return kDatesRefused;
      CtValidateValueLabels(chart);
      CtValidateTipSettings(chart);
      return 0;
    case kCtMsgCopy: return Copy(argument, chart);
    case kCtMsgDraw: CtPieDraw(area, chart); return 0;
    case kCtMsgMoved: {
      const TbxPoint by = CtUnpackPoint(argument);
      d->centerV = int16_t(d->centerV + by.v);
      d->centerH = int16_t(d->centerH + by.h);
      return 0;
    }
    case kCtMsgDrawSelection: CtPieDrawSelection(area, chart); return 0;
    case kCtMsgGetTypeParams: {
      const int16_t v[1] = {d->startAngle};
      return CtFlatWriteParams(v, 1, result);
    }
    case kCtMsgSetTypeParams: {
      int16_t v[1] = {};
      if (!CtFlatReadParams(TbxHandle{uint32_t(argument)}, v, 1)) return 0;
      if (v[0] >= 0 && v[0] <= 359) d->startAngle = v[0];
      Relayout(area, chart);
      return 0;
    }
    case kCtMsgOptionsDialog:
      *result = CtPieOptionsDialog(chart, area) ? 1 : 0;
      Fit(area, chart);
      return 0;
    case kCtMsgFitBounds: Fit(area, chart); return 0;
    case kCtMsgLayout:
      Relayout(area, chart);
      Fit(area, chart);
      return 0;
    case kCtMsgSetData: {
      const int16_t e = SetData(area, *reinterpret_cast<const CtSetDataBlock*>(argument), chart);
      if (e != 0) return e;
      Relayout(area, chart);
      Fit(area, chart);
      return 0;
    }
    case kCtMsgLegendChanged:
      CtPieComputeFrame(area, chart);
      CtChartOf(chart)->needsLayout = 1;
      Fit(area, chart);
      return 0;
    case kCtMsgIsHorizontal: return 0;
    case kCtMsgHitTest: *result = CtPieHitTest(area, chart, CtUnpackPoint(argument)); return 0;
    case kCtMsgTrack:
      *result = 0;
      if (c->selKind == kCtPartSeries) {
        *result = CtPieDragSlice(area, CtUnpackPoint(argument), chart) ? 1 : 0;
        if (*result) Relayout(area, chart);
        return 0;
      }
      return CtFlatSharedMessage(area, message, argument, result, chart, kOps);
    case kCtMsgSaveData: return SaveData(result, chart);
    case kCtMsgAttrMask: *result = int32_t(CtPartAttrMask2D(c->selKind) & kPieMask); return 0;
    case kCtMsgGetValueLabels:
      GetValueLabels(chart, reinterpret_cast<CtValueLabelBlock*>(argument));
      return 0;
    case kCtMsgSetValueLabels:
      SetValueLabels(area, *reinterpret_cast<const CtValueLabelBlock*>(argument), chart);
      return 0;
    case kCtMsgDataPoint: DataPoint(area, argument, chart); return 0;
    case kCtMsgGetLineStyle:
    case kCtMsgSetLineStyle:
    case kCtMsgGetFill:
    case kCtMsgSetFill:
    case kCtMsgGetTextStyle:
    case kCtMsgSetTextStyle:
    case kCtMsgGetSelection:
    case kCtMsgUndo:
    case kCtMsgTipsOut:
    case kCtMsgTipsIn: return CtFlatSharedMessage(area, message, argument, result, chart, kOps);
    default: return kCtNotAnswered;
  }
}

}  // namespace

int16_t CtPieProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                  TbxHandle chart) {
  if (message == kCtMsgCreate) return Create(area, argument, chart);
  if (message == kCtMsgCheckType) return CtFlatCheckType(chart, &PieCheck);
  int32_t ignored = 0;
  if (result == nullptr) result = &ignored;
  CtHLock(chart);
  const int16_t e = Dispatch(area, message, argument, result, chart);
  CtHUnlock(chart);
  return e;
}
