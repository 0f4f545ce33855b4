// The area chart's proc: each chart message to its answer.
#include <algorithm>
#include <cstring>

#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_area.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_memory.h"

namespace {

constexpr int32_t kBlockSize = int32_t(sizeof(CtAreaData));
constexpr int32_t kManyCategories = 10;
constexpr int32_t kMinCategories = 2;
// The attribute bits an area chart has no use for.
constexpr uint32_t kAreaMask = 0xFDBFFFFF;

void ValueRange(CtArea* area, TbxHandle chart) {
  if (const CtAreaData* d = CtAreaOfChart(chart))
    CtComputeValueRange(area, d->stackMode, CtChartOf(chart));
}
void Relayout(CtArea* area, TbxHandle chart) { CtAreaRelayout(area, chart); }
void Fit(CtArea* area, TbxHandle chart) { CtAreaFitFrame(area, chart); }
constexpr CtFlatLayoutOps kOps{&Relayout, &Fit};

bool TooFewCategories(TbxHandle chart) {
  return CtArrayCount(CtChartOf(chart)->categories) < kMinCategories;
}

int16_t AreaCheck(TbxHandle chart) {
  return TooFewCategories(chart) ? int16_t(kCtErrSeriesCategories) : int16_t(0);
}

int16_t NewDefaults(CtArea* area, TbxHandle chart) {
  const int32_t m = CtSeriesCount(CtChartOf(chart)->seriesValues);
  if (const int16_t e = CtFlatNewSeriesTables(area, m, CtChartOf(chart)->seriesNames, chart))
    return e;
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  *CtAreaOfChart(chart) = CtAreaData{0, 0};
  t->catOnTicks = 1;
  CtComputeValueRange(area, 0, c);
  if (CtArrayCount(CtSeriesAt(c->seriesValues, 0).values) > kManyCategories)
    t->axisLabels[0].orientation = 3;
  return 0;
}

int16_t Create(CtArea* area, intptr_t argument, TbxHandle chart) {
  const TbxHandle stored{uint32_t(argument)};
  if (!stored && CtChartOf(chart) != nullptr && TooFewCategories(chart))
    return kCtErrSeriesCategories;
  const int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtAreaOfChart(chart) == nullptr) return CtFlatMemoryError(e);
  // A new block starts from zeros, whatever the old type left there.
  if (!TbxHandle{uint32_t(argument)})
    std::memset(static_cast<void*>(CtAreaOfChart(chart)), 0, size_t(kBlockSize));
  if (!stored) return NewDefaults(area, chart);
  CtChartOf(chart)->styleVersion = 2;
  const int32_t size = std::clamp<int32_t>(CtHandleSize(stored), 0, kBlockSize);
  if (const void* data = CtHandleData(stored); data != nullptr && size > 0)
    std::memcpy(CtAreaOfChart(chart), data, size_t(size));
  return 0;
}

int16_t Copy(intptr_t argument, TbxHandle chart) {
  CtAreaData from{};
  if (const CtAreaData* s = CtAreaOfChart(TbxHandle{uint32_t(argument)})) from = *s;
  const int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtAreaOfChart(chart) == nullptr) return CtFlatMemoryError(e);
  *CtAreaOfChart(chart) = from;
  return 0;
}

void SetTypeParams(CtArea* area, intptr_t argument, TbxHandle chart) {
  int16_t v[2] = {};
  if (!CtFlatReadParams(TbxHandle{uint32_t(argument)}, v, 2)) return;
  CtAreaData* d = CtAreaOfChart(chart);
  if (v[0] >= 0) d->horizontal = v[0] != 0;
  if (v[1] >= 0 && v[1] <= 2) d->stackMode = uint8_t(v[1]);
  ValueRange(area, chart);
  Relayout(area, chart);
  Fit(area, chart);
}

int16_t Dispatch(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                 TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtAreaData* d = CtAreaOfChart(chart);
  if (c == nullptr || d == nullptr || CtFlatOf(chart) == nullptr) return kCtNotAnswered;
  switch (message) {
    case kCtMsgDispose: return 0;
    case kCtMsgCheckType:
      if (TooFewCategories(chart)) return kCtErrSeriesCategories;
      CtValidateValueLabels(chart);
      CtValidateTipSettings(chart);
      return 0;
    case kCtMsgCopy: return Copy(argument, chart);
    case kCtMsgDraw: CtAreaDraw(area, chart); return 0;
    case kCtMsgDrawSelection: CtAreaDrawSelection(area, chart); return 0;
    case kCtMsgGetTypeParams: {
      const int16_t v[2] = {d->horizontal, d->stackMode};
      return CtFlatWriteParams(v, 2, result);
    }
    case kCtMsgSetTypeParams: SetTypeParams(area, argument, chart); return 0;
    case kCtMsgOptionsDialog:
      *result = CtAreaOptionsDialog(chart, area) ? 1 : 0;
      Fit(area, chart);
      return 0;
    case kCtMsgFitBounds: Fit(area, chart); return 0;
    case kCtMsgLayout:
      ValueRange(area, chart);
      Relayout(area, chart);
      Fit(area, chart);
      return 0;
    case kCtMsgSetData: {
      const int16_t e = CtSetChartData(area, kMinCategories,
                                       *reinterpret_cast<const CtSetDataBlock*>(argument), chart);
      if (e != 0) return e;
      ValueRange(area, chart);
      Relayout(area, chart);
      Fit(area, chart);
      return 0;
    }
    case kCtMsgLegendChanged:
      CtAreaComputeFrame(area, chart);
      CtChartOf(chart)->needsLayout = 1;
      Fit(area, chart);
      return 0;
    // The chart's move (CtOffsetChart) asks this to move each axis along
    // the right coordinate, so a horizontal chart says so.
    case kCtMsgIsHorizontal: *result = d->horizontal; return 0;
    case kCtMsgHitTest: *result = CtAreaHitTest(area, chart, CtUnpackPoint(argument)); return 0;
    case kCtMsgSaveData: return CtFlatNewBlock(d, kBlockSize, result);
    case kCtMsgAttrMask: *result = int32_t(CtPartAttrMask2D(c->selKind) & kAreaMask); return 0;
    case kCtMsgGetLineStyle:
    case kCtMsgSetLineStyle:
    case kCtMsgGetFill:
    case kCtMsgSetFill:
    case kCtMsgGetTextStyle:
    case kCtMsgSetTextStyle:
    case kCtMsgTrack:
    case kCtMsgGetSelection:
    case kCtMsgUndo:
    case kCtMsgGetDepth:
    case kCtMsgSetDepth: return CtFlatSharedMessage(area, message, argument, result, chart, kOps);
    default: return kCtNotAnswered;
  }
}

}  // namespace

int16_t CtAreaProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                   TbxHandle chart) {
  if (message == kCtMsgCreate) return Create(area, argument, chart);
  if (message == kCtMsgCheckType) return CtFlatCheckType(chart, &AreaCheck);
  int32_t ignored = 0;
  if (result == nullptr) result = &ignored;
  CtHLock(chart);
  const int16_t e = Dispatch(area, message, argument, result, chart);
  CtHUnlock(chart);
  return e;
}
