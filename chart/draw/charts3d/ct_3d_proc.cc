// The proc every 3-D chart type answers with: each chart message to the
// engine's answer, with the type's own block, data routine, options and
// face mapping taken from its Ct3DType.
#include <algorithm>
#include <cstring>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"

namespace {

int16_t MemoryError(int16_t e) { return e != 0 ? e : int16_t(-108); }

void Fit(CtArea* area, TbxHandle chart) { Ct3DFitFrame(area, chart); }

int16_t Create(const Ct3DType& type, CtArea* area, intptr_t argument, TbxHandle chart) {
  const TbxHandle stored{uint32_t(argument)};
  if (stored && type.beforeStored != nullptr) {
    if (const int16_t e = type.beforeStored(area, chart); e != 0) return e;
  }
  const int16_t e = CtResizeHandleZeroed(chart, kCt3DRecordSize + type.blockSize);
  if (e != 0 || Ct3DBlockOf(chart, type.blockSize) == nullptr) return MemoryError(e);
  int16_t result = 0;
  uint8_t* block = Ct3DBlockOf(chart, type.blockSize);
  CtChartOf(chart)->styleVersion = 2;
  if (stored) {
    const int32_t size = std::clamp<int32_t>(CtHandleSize(stored), 0, type.blockSize);
    if (const void* data = CtHandleData(stored); data != nullptr && size > 0)
      std::memcpy(block, data, size_t(size));
    if (CtStoredBlockForeign())
      for (const int32_t* at = type.swapped; at != nullptr && *at >= 0; ++at)
        CtSwapStored16(block, type.blockSize, *at);
  } else {
    result = Ct3DSetStyleCount(area, type.k, chart);
    Ct3DTail* t = Ct3DOf(chart);
    t->catBetween = t->serBetween = 0;
    type.defaults(Ct3DBlockOf(chart, type.blockSize));
    Ct3DValueRange(area, chart);
  }
  return result;
}

int16_t GetTypeParams(const Ct3DType& type, int32_t* result, TbxHandle chart) {
  int16_t values[8] = {type.paramCount};
  type.getParams(Ct3DBlockOf(chart, type.blockSize), values + 1);
  const int32_t size = 2 * (type.paramCount + 1);
  const TbxHandle h = CtNewHandleLocked(size);
  if (!h) return MemoryError(TbxMemoryError());
  std::memcpy(CtHandleData(h), values, size_t(size));
  *result = int32_t(h.id);
  return 0;
}

void SetTypeParams(const Ct3DType& type, CtArea* area, intptr_t argument, TbxHandle chart) {
  const TbxHandle h{uint32_t(argument)};
  const auto* data = static_cast<const uint8_t*>(CtHandleData(h));
  if (data == nullptr || CtHandleSize(h) < 2 * (type.paramCount + 1)) return;
  int16_t values[8] = {};
  std::memcpy(values, data + 2, size_t(2 * type.paramCount));
  type.setParams(Ct3DBlockOf(chart, type.blockSize), values);
  Ct3DRelayout(area, chart);
  Fit(area, chart);
}

// Messages 17 to 22: the part the block names (a part-8 sub-code through
// the type's faces), or the selection.
template <class Block>
int Elements(const Ct3DType& type, const Block& b, bool useSelection, bool writing, TbxHandle chart,
             int16_t* kind, int32_t out[3]) {
  const CtChartRec* c = CtChartOf(chart);
  if (useSelection) {
    *kind = c->selKind;
    out[0] = c->selItem;
    return 1;
  }
  int16_t index = 0, sub = 0;
  Ct3DGetPartKind(b.code, b.item, kind, &index, &sub);
  if (*kind != kCtPartSeries) {
    out[0] = index;
    return *kind != 0 ? 1 : 0;
  }
  return type.faces(sub, writing, index, Ct3DSeriesCount(chart), out);
}

int16_t PartStyles(const Ct3DType& type, CtArea* area, int16_t message, intptr_t argument,
                   int32_t* result, TbxHandle chart) {
  int16_t kind = 0;
  int32_t items[3] = {};
  switch (message) {
    case kCtMsgGetLineStyle: {
      auto* b = reinterpret_cast<CtGetLineBlock*>(argument);
      const int n = Elements(type, *b, false, false, chart, &kind, items);
      *result = n > 0 && Ct3DGetLineStyle(area, kind, int16_t(items[0]), &b->style, chart);
      return 0;
    }
    case kCtMsgGetFill: {
      auto* b = reinterpret_cast<CtGetFillBlock*>(argument);
      const int n = Elements(type, *b, false, false, chart, &kind, items);
      *result = n > 0 && Ct3DGetFill(area, kind, int16_t(items[0]), &b->style, chart);
      return 0;
    }
    case kCtMsgGetTextStyle: {
      auto* b = reinterpret_cast<CtGetTextBlock*>(argument);
      const int n = Elements(type, *b, false, false, chart, &kind, items);
      CtUnpackedTextStyle style{};
      *result = n > 0 && Ct3DGetTextStyle(area, kind, int16_t(items[0]), &style, chart);
      b->style = style;
      return 0;
    }
    case kCtMsgSetLineStyle: {
      const auto* b = reinterpret_cast<const CtSetLineBlock*>(argument);
      const int n = Elements(type, *b, b->useSelection != 0, true, chart, &kind, items);
      int16_t applied = 0;
      for (int i = 0; i < n; ++i)
        applied |= Ct3DSetLineStyle(area, kind, int16_t(items[i]), b->flags, b->style, chart);
      *result = applied;
      if (applied != 0) CtChartOf(chart)->needsLayout = 1;
      return 0;
    }
    case kCtMsgSetFill: {
      const auto* b = reinterpret_cast<const CtSetFillBlock*>(argument);
      const int n = Elements(type, *b, b->useSelection != 0, true, chart, &kind, items);
      int16_t applied = 0;
      for (int i = 0; i < n; ++i)
        applied |= Ct3DSetFill(area, kind, int16_t(items[i]), b->flags, b->style, chart);
      *result = applied;
      if (applied != 0) CtChartOf(chart)->needsLayout = 1;
      return 0;
    }
    default: {
      const auto* b = reinterpret_cast<const CtSetTextBlock*>(argument);
      const int n = Elements(type, *b, b->useSelection != 0, true, chart, &kind, items);
      int16_t applied = 0;
      for (int i = 0; i < n; ++i)
        applied |= Ct3DSetTextStyle(area, kind, int16_t(items[i]), b->flags, b->style, chart);
      *result = applied;
      if (applied != 0) {
        Ct3DRelayout(area, chart);
        Fit(area, chart);
      }
      return 0;
    }
  }
}

void Selection(const Ct3DType& type, CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c->selKind != kCtPartSeries) return Ct3DDrawSelection(area, chart);
  int32_t element = c->selItem;
  Ct3DHitRecord record{};
  type.draw(area, kCt3DHandles, TbxPoint{}, &element, &record, chart);
}

int16_t Dispatch(const Ct3DType& type, CtArea* area, int16_t message, intptr_t argument,
                 int32_t* result, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || Ct3DOf(chart) == nullptr || Ct3DBlockOf(chart, type.blockSize) == nullptr)
    return kCtNotAnswered;
  const bool tips = type.answersTips;
  switch (message) {
    case kCtMsgDispose: return 0;
    case kCtMsgCheckType: return type.check != nullptr ? type.check(chart) : kCtNotAnswered;
    case kCtMsgCopy: {
      const TbxHandle source{uint32_t(argument)};
      if (const uint8_t* from = Ct3DBlockOf(source, type.blockSize))
        std::memmove(Ct3DBlockOf(chart, type.blockSize), from, size_t(type.blockSize));
      return 0;
    }
    case kCtMsgDraw: Ct3DDraw(area, type.draw, chart); return 0;
    case kCtMsgDrawSelection: Selection(type, area, chart); return 0;
    case kCtMsgGetTypeParams: return GetTypeParams(type, result, chart);
    case kCtMsgSetTypeParams: SetTypeParams(type, area, argument, chart); return 0;
    case kCtMsgOptionsDialog:
      *result = type.dialog != nullptr && type.dialog(area, chart) ? 1 : 0;
      Fit(area, chart);
      return 0;
    case kCtMsgFitBounds: Fit(area, chart); return 0;
    case kCtMsgLayout:
      Ct3DValueRange(area, chart);
      Ct3DRelayout(area, chart);
      Fit(area, chart);
      return 0;
    case kCtMsgSetData: {
      const auto* block = reinterpret_cast<const CtSetDataBlock*>(argument);
      if (block == nullptr) return -50;
      if (const int16_t e = Ct3DSetData(area, type.k, *block, chart); e != 0) return e;
      Ct3DRelayout(area, chart);
      Fit(area, chart);
      return 0;
    }
    case kCtMsgLegendChanged:
      Ct3DBounds(area, chart);
      CtChartOf(chart)->needsLayout = 1;
      Fit(area, chart);
      return 0;
    case kCtMsgIsHorizontal: *result = 0; return 0;
    case kCtMsgHitTest:
      *result = Ct3DHitTest(area, type.draw, CtUnpackPoint(argument), chart);
      return 0;
    case kCtMsgGetLineStyle:
    case kCtMsgSetLineStyle:
    case kCtMsgGetFill:
    case kCtMsgSetFill:
    case kCtMsgGetTextStyle:
    case kCtMsgSetTextStyle: return PartStyles(type, area, message, argument, result, chart);
    case kCtMsgTrack:
      *result = 0;
      if (c->selKind == kCtPartLegend && CtTrackLegendDrag(area, CtUnpackPoint(argument), chart)) {
        *result = 1;
        Ct3DRelayout(area, chart);
      }
      return 0;
    case kCtMsgGetSelection: {
      auto* b = reinterpret_cast<CtSelectionBlock*>(argument);
      int16_t code = 0;
      int32_t item = 0;
      Ct3DDescribeSelection(chart, type.subCodes, &code, &item);
      b->code = code;
      b->item = item;
      return 0;
    }
    case kCtMsgSaveData: {
      const TbxHandle block = CtNewHandleLocked(type.blockSize);
      if (!block) return MemoryError(TbxMemoryError());
      std::memcpy(CtHandleData(block), Ct3DBlockOf(chart, type.blockSize), size_t(type.blockSize));
      *result = int32_t(block.id);
      return 0;
    }
    case kCtMsgAttrMask: *result = int32_t(CtPartAttrMask3D(c->selKind)); return 0;
    case kCtMsgUndo: {
      *result = Ct3DUndoStyle(area, chart) ? 1 : 0;
      c = CtChartOf(chart);
      if (*result != 0) c->needsLayout = 1;
      if (*result != 0 && (c->undoKind == kCtUndoText || c->undoKind == kCtUndoLegend)) {
        Ct3DRelayout(area, chart);
        Fit(area, chart);
      }
      return 0;
    }
    case kCtMsgDataPoint:
      if (!tips) return kCtNotAnswered;
      Ct3DPointInfo(area, chart, type.draw, argument);
      return 0;
    case kCtMsgTipsOut:
      if (!tips) return kCtNotAnswered;
      return CtCopyTipSettings(area, reinterpret_cast<CtTipBlock*>(argument), chart);
    case kCtMsgTipsIn:
      if (!tips) return kCtNotAnswered;
      return CtCopyTipSettingsBack(area, *reinterpret_cast<const CtTipBlock*>(argument), chart);
    default: return kCtNotAnswered;
  }
}

}  // namespace

uint8_t* Ct3DBlockOf(TbxHandle chart, int32_t size) {
  if (Ct3DOf(chart) == nullptr || CtHandleSize(chart) < kCt3DRecordSize + size) return nullptr;
  return static_cast<uint8_t*>(CtHandleData(chart)) + kCt3DRecordSize;
}

int16_t Ct3DProc(const Ct3DType& type, CtArea* area, int16_t message, intptr_t argument,
                 int32_t* result, TbxHandle chart) {
  if (message == kCtMsgCreate) return Create(type, area, argument, chart);
  int32_t ignored = 0;
  if (result == nullptr) result = &ignored;
  CtHLock(chart);
  const int16_t e = Dispatch(type, area, message, argument, result, chart);
  CtHUnlock(chart);
  return e;
}
