// The line chart's proc: each chart message to its answer.
#include <algorithm>
#include <cstring>

#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_line.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"

namespace {

constexpr int32_t kBlockSize = int32_t(sizeof(CtLineData));
constexpr int32_t kManyCategories = 10;
// The attribute bits a chart of markers only has no use for.
constexpr uint32_t kNoLineBits = 0x00200000 | 0x02000000;

void ValueRange(CtArea* area, TbxHandle chart) {
  if (const CtLineData* d = CtLineOf(chart))
    CtComputeValueRange(area, d->stacked, CtChartOf(chart));
}
void Relayout(CtArea* area, TbxHandle chart) { CtLineRelayout(area, chart); }
void Fit(CtArea* area, TbxHandle chart) { CtLineFitFrame(area, chart); }
constexpr CtFlatLayoutOps kOps{&Relayout, &Fit};

int16_t NewDefaults(CtArea* area, TbxHandle chart) {
  const int32_t m = CtSeriesCount(CtChartOf(chart)->seriesValues);
  if (const int16_t e = CtFlatNewSeriesTables(area, m, CtChartOf(chart)->seriesNames, chart))
    return e;
  CtChartRec* c = CtChartOf(chart);
  // Each series' line takes the colour of its legend key.
  for (int32_t j = 1; j <= m; ++j) {
    uint8_t* line = CtStyleTableEntry(c->seriesLines, 16, j);
    if (line != nullptr) {
      CtLineStyle style = CtLoad<CtLineStyle>(line, 0);
      style.fill.color = CtSeriesFill(c->seriesFills, j).color;
      CtStore(line, 0, style);
    }
  }
  CtFlatTail* t = CtFlatOf(chart);
  if (c->chartType == 5) t->depthH = t->depthV = 0;
  *CtLineOf(chart) = CtLineData{TbxHandle{}, 0, 0, 1, 0};
  t->catOnTicks = 0;
  CtComputeValueRange(area, 0, c);
  if (CtArrayCount(CtSeriesAt(c->seriesValues, 0).values) > kManyCategories)
    t->axisLabels[0].orientation = 3;
  return 0;
}

int16_t Create(CtArea* area, intptr_t argument, TbxHandle chart) {
  const int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtLineOf(chart) == nullptr) return CtFlatMemoryError(e);
  // A new block starts from zeros, whatever the old type left there.
  if (!TbxHandle{uint32_t(argument)})
    std::memset(static_cast<void*>(CtLineOf(chart)), 0, size_t(kBlockSize));
  const TbxHandle stored{uint32_t(argument)};
  if (!stored) return NewDefaults(area, chart);
  CtChartOf(chart)->styleVersion = 2;
  CtLineData* d = CtLineOf(chart);
  const int32_t size = std::clamp<int32_t>(CtHandleSize(stored), 0, kBlockSize);
  if (const void* data = CtHandleData(stored); data != nullptr && size > 0)
    std::memcpy(d, data, size_t(size));
  d->rects = {};
  return 0;
}

int16_t Copy(intptr_t argument, TbxHandle chart) {
  const TbxHandle source{uint32_t(argument)};
  CtLineData from{};
  if (const CtLineData* s = CtLineOf(source)) from = *s;
  int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  CtLineData* d = CtLineOf(chart);
  if (e != 0 || d == nullptr) return CtFlatMemoryError(e);
  *d = from;
  if (d->rects) {
    TbxHandle copy = d->rects;
    e = CtHandToHand(&copy);
    CtLineOf(chart)->rects = e == 0 ? copy : TbxHandle{};
  }
  return e;
}

void Moved(intptr_t argument, TbxHandle chart) {
  const TbxPoint by = CtUnpackPoint(argument);
  const CtLineData* d = CtLineOf(chart);
  for (int32_t k = 1; k <= CtRectListCount(d->rects); ++k) {
    TbxRect* r = CtRectListAt(d->rects, k);
    r->top = int16_t(r->top + by.v), r->bottom = int16_t(r->bottom + by.v);
    r->left = int16_t(r->left + by.h), r->right = int16_t(r->right + by.h);
  }
}

void SetTypeParams(CtArea* area, intptr_t argument, TbxHandle chart) {
  int16_t v[3] = {};
  if (!CtFlatReadParams(TbxHandle{uint32_t(argument)}, v, 3)) return;
  CtLineData* d = CtLineOf(chart);
  if (v[0] >= 0) d->horizontal = v[0] != 0;
  if (v[1] == 0 || v[1] == 1) d->stacked = uint8_t(v[1]);
  d->markers = uint8_t(v[2]);
  ValueRange(area, chart);
  Relayout(area, chart);
  Fit(area, chart);
}

void DataPoint(CtArea* area, intptr_t argument, TbxHandle chart) {
  auto* q = reinterpret_cast<CtDataPointQuery*>(argument);
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtLineData* d = CtLineOf(chart);
  q->category = q->series = 0;
  if (t->depthH != 0 || t->depthV != 0 || !d->markers) return;
  CtBarHit marker{};
  CtFindBar(c->seriesValues, area, q->point, d->rects, &marker);
  q->category = int16_t(marker.category);
  q->series = int16_t(marker.series);
  q->rect = marker.rect;
  if (q->category == 0 || q->series == 0) return;
  uint8_t text[256] = {0};
  CtDataPointLabel(area, chart, c->tips, CtDataPoint{q->category, q->series}, text);
  CtSetHandlePString(text, &q->text);
}

int16_t Dispatch(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                 TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtLineData* d = CtLineOf(chart);
  if (c == nullptr || d == nullptr || CtFlatOf(chart) == nullptr) return kCtNotAnswered;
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
    case kCtMsgDraw: CtLineDraw(area, chart); return 0;
    case kCtMsgMoved: Moved(argument, chart); return 0;
    case kCtMsgDrawSelection: CtLineDrawSelection(area, chart); return 0;
    case kCtMsgGetTypeParams: {
      const int16_t v[3] = {d->horizontal, d->stacked, d->markers};
      return CtFlatWriteParams(v, 3, result);
    }
    case kCtMsgSetTypeParams: SetTypeParams(area, argument, chart); return 0;
    case kCtMsgOptionsDialog:
      *result = CtLineOptionsDialog(chart, area) ? 1 : 0;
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
      CtLineComputeFrame(area, chart);
      CtChartOf(chart)->needsLayout = 1;
      Fit(area, chart);
      return 0;
    case kCtMsgIsHorizontal: *result = d->horizontal; return 0;
    case kCtMsgHitTest: *result = CtLineHitTest(area, chart, CtUnpackPoint(argument)); return 0;
    case kCtMsgSaveData: {
      CtLineData block = *d;
      block.rects = {};
      return CtFlatNewBlock(&block, kBlockSize, result);
    }
    case kCtMsgAttrMask: {
      uint32_t mask = CtPartAttrMask2D(c->selKind);
      if (c->chartType == 5) mask &= ~kNoLineBits;
      *result = int32_t(mask);
      return 0;
    }
    case kCtMsgDataPoint: DataPoint(area, argument, chart); return 0;
    default: return CtFlatSharedMessage(area, message, argument, result, chart, kOps);
  }
}

}  // namespace

int16_t CtLineProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                   TbxHandle chart) {
  if (message == kCtMsgCreate) return Create(area, argument, chart);
  if (message == kCtMsgCheckType) return CtFlatCheckType(chart, nullptr);
  int32_t ignored = 0;
  if (result == nullptr) result = &ignored;
  CtHLock(chart);
  const int16_t e = Dispatch(area, message, argument, result, chart);
  CtHUnlock(chart);
  return e;
}
