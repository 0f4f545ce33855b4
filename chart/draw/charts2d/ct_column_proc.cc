// The column chart's proc: each chart message to its answer.
#include <cstddef>
#include <cstring>

#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"

namespace {

constexpr int32_t kBlockSize = int32_t(sizeof(CtColumnData));
constexpr int16_t kDefaultGap = 25;
constexpr int32_t kManyCategories = 10;

void ValueRange(CtArea* area, TbxHandle chart) {
  if (const CtColumnData* d = CtColumnOf(chart))
    CtComputeValueRange(area, d->stackMode, CtChartOf(chart));
}

void Relayout(CtArea* area, TbxHandle chart) { CtColumnRelayout(area, chart); }
void Fit(CtArea* area, TbxHandle chart) { CtColumnFitFrame(area, chart); }
constexpr CtFlatLayoutOps kOps{&Relayout, &Fit};

// Sets the tables and defaults of a new column chart.
int16_t NewDefaults(CtArea* area, TbxHandle chart) {
  const int32_t m = CtSeriesCount(CtChartOf(chart)->seriesValues);
  if (const int16_t e = CtFlatNewSeriesTables(area, m, CtChartOf(chart)->seriesNames, chart))
    return e;
  CtChartRec* c = CtChartOf(chart);
  CtColumnData* d = CtColumnOf(chart);
  *d = CtColumnData{TbxHandle{}, 0, 0, 0, kDefaultGap};
  CtFlatOf(chart)->catOnTicks = 0;
  CtComputeValueRange(area, 0, c);
  if (CtArrayCount(CtSeriesAt(c->seriesValues, 0).values) > kManyCategories)
    CtFlatOf(chart)->axisLabels[0].orientation = 3;
  return 0;
}

int16_t Create(CtArea* area, intptr_t argument, TbxHandle chart) {
  const int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtColumnOf(chart) == nullptr) return CtFlatMemoryError(e);
  const TbxHandle stored{uint32_t(argument)};
  if (!stored) return NewDefaults(area, chart);
  CtChartOf(chart)->styleVersion = 2;
  CtColumnData* d = CtColumnOf(chart);
  const int32_t size = CtHandleSize(stored);
  if (const void* data = CtHandleData(stored); data != nullptr)
    std::memcpy(d, data, size_t(std::min<int32_t>(std::max<int32_t>(size, 0), kBlockSize)));
  d->rects = {};
  if (CtStoredBlockForeign()) {
    CtSwapStored16(d, kBlockSize, int32_t(offsetof(CtColumnData, overlap)));
    CtSwapStored16(d, kBlockSize, int32_t(offsetof(CtColumnData, gap)));
  }
  return 0;
}

int16_t Copy(intptr_t argument, TbxHandle chart) {
  const TbxHandle source{uint32_t(argument)};
  const CtColumnData* from = CtColumnOf(source);
  int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  CtColumnData* d = CtColumnOf(chart);
  if (e != 0 || d == nullptr) return CtFlatMemoryError(e);
  if (from != nullptr) *d = *from;
  if (d->rects) {
    TbxHandle copy = d->rects;
    e = CtHandToHand(&copy);
    d = CtColumnOf(chart);
    d->rects = e == 0 ? copy : TbxHandle{};
  }
  return e;
}

void Moved(intptr_t argument, TbxHandle chart) {
  const TbxPoint by = CtUnpackPoint(argument);
  const CtColumnData* d = CtColumnOf(chart);
  if (d == nullptr) return;
  for (int32_t k = 1; k <= CtRectListCount(d->rects); ++k) {
    TbxRect* r = CtRectListAt(d->rects, k);
    r->top = int16_t(r->top + by.v), r->bottom = int16_t(r->bottom + by.v);
    r->left = int16_t(r->left + by.h), r->right = int16_t(r->right + by.h);
  }
}

int16_t GetTypeParams(int32_t* result, TbxHandle chart) {
  const CtColumnData* d = CtColumnOf(chart);
  const TbxHandle h = CtNewHandleLocked(10);
  if (!h) return -108;
  const int16_t values[5] = {4, d->horizontal, d->stackMode, d->overlap, d->gap};
  std::memcpy(CtHandleData(h), values, sizeof values);
  *result = int32_t(h.id);
  return 0;
}

void SetTypeParams(CtArea* area, intptr_t argument, TbxHandle chart) {
  const TbxHandle h{uint32_t(argument)};
  const auto* data = static_cast<const uint8_t*>(CtHandleData(h));
  CtColumnData* d = CtColumnOf(chart);
  if (data == nullptr || d == nullptr || CtHandleSize(h) < 10) return;
  const int16_t horizontal = CtLoad<int16_t>(data, 2), stack = CtLoad<int16_t>(data, 4);
  const int16_t overlap = CtLoad<int16_t>(data, 6), gap = CtLoad<int16_t>(data, 8);
  const bool dates = CtChartOf(chart)->valueScale == kCtScaleDates;
  if (horizontal >= 0) d->horizontal = horizontal != 0;
  if (stack == 0 || ((stack == 1 || stack == 2) && !dates)) d->stackMode = uint8_t(stack);
  if (overlap >= 0 && overlap <= 100) d->overlap = overlap;
  if (gap >= 0 && gap <= 100) d->gap = gap;
  ValueRange(area, chart);
  Relayout(area, chart);
  Fit(area, chart);
}

void DataPoint(CtArea* area, intptr_t argument, TbxHandle chart) {
  auto* q = reinterpret_cast<CtDataPointQuery*>(argument);
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtColumnData* d = CtColumnOf(chart);
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  TbxPenReset();
  const TbxPoint p{int16_t(q->point.v - t->depthV), int16_t(q->point.h - t->depthH)};
  CtBarHit bar{};
  CtFindBar(c->seriesValues, area, p, d->rects, &bar);
  q->category = int16_t(bar.category);
  q->series = int16_t(bar.series);
  q->rect = TbxRect{int16_t(bar.rect.top + t->depthV), int16_t(bar.rect.left + t->depthH),
                    int16_t(bar.rect.bottom + t->depthV), int16_t(bar.rect.right + t->depthH)};
  TbxPenStateSet(pen);
  if (q->category == 0 || q->series == 0) return;
  uint8_t text[256] = {0};
  CtDataPointLabel(area, chart, c->tips, CtDataPoint{q->category, q->series}, text);
  CtSetHandlePString(text, &q->text);
}

int16_t Dispatch(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                 TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtColumnData* d = CtColumnOf(chart);
  if (c == nullptr || d == nullptr || CtFlatOf(chart) == nullptr) return kCtNotAnswered;
  int32_t ignored = 0;
  if (result == nullptr) result = &ignored;
  switch (message) {
    case kCtMsgDispose:
      CtDisposeHandle(d->rects);
      d->rects = {};
      return 0;
    case kCtMsgCheckType:
      CtValidateValueLabels(chart);
      CtValidateTipSettings(chart);
      return 0;
    case kCtMsgCopy: return Copy(argument, chart);
    case kCtMsgDraw: CtColumnDraw(area, chart); return 0;
    case kCtMsgMoved: Moved(argument, chart); return 0;
    case kCtMsgDrawSelection: CtColumnDrawSelection(area, chart); return 0;
    case kCtMsgGetTypeParams: return GetTypeParams(result, chart);
    case kCtMsgSetTypeParams: SetTypeParams(area, argument, chart); return 0;
    case kCtMsgOptionsDialog:
      *result = CtColumnOptionsDialog(chart, area) ? 1 : 0;
      Fit(area, chart);
      return 0;
    case kCtMsgFitBounds: Fit(area, chart); return 0;
    case kCtMsgLayout:
      ValueRange(area, chart);
      Relayout(area, chart);
      Fit(area, chart);
      return 0;
    case kCtMsgSetData: {
      const int16_t e =
          CtSetChartData(area, 1, *reinterpret_cast<const CtSetDataBlock*>(argument), chart);
      if (e != 0) return e;
      ValueRange(area, chart);
      Relayout(area, chart);
      Fit(area, chart);
      return 0;
    }
    case kCtMsgLegendChanged:
      CtColumnComputeFrame(area, chart);
      CtChartOf(chart)->needsLayout = 1;
      Fit(area, chart);
      return 0;
    case kCtMsgIsHorizontal: *result = d->horizontal; return 0;
    case kCtMsgHitTest: *result = CtColumnHitTest(area, chart, CtUnpackPoint(argument)); return 0;
    case kCtMsgSaveData: {
      const TbxHandle block = CtNewHandleLocked(kBlockSize);
      if (!block) return -108;
      std::memcpy(CtHandleData(block), CtColumnOf(chart), size_t(kBlockSize));
      CtStore<TbxHandle>(CtHandleData(block), 0, TbxHandle{});
      *result = int32_t(block.id);
      return 0;
    }
    case kCtMsgAttrMask: *result = int32_t(CtPartAttrMask2D(c->selKind)); return 0;
    case kCtMsgDataPoint: DataPoint(area, argument, chart); return 0;
    default: return CtFlatSharedMessage(area, message, argument, result, chart, kOps);
  }
}

}  // namespace

int16_t CtColumnProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                     TbxHandle chart) {
  if (message == kCtMsgCreate) return Create(area, argument, chart);
  if (message == kCtMsgCheckType) return CtFlatCheckType(chart, nullptr);
  CtHLock(chart);
  const int16_t e = Dispatch(area, message, argument, result, chart);
  CtHUnlock(chart);
  return e;
}
