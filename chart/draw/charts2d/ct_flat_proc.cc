#include "chart/draw/charts2d/ct_flat_proc.h"

#include <cstring>

#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_value_labels.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"

namespace {

// Messages 17 to 22: the part the block names, or the selection.
template <class Block>
void PartOf(const Block& b, const CtChartRec& c, int16_t* kind, int16_t* index) {
  *kind = c.selKind;
  *index = c.selItem;
  if (!b.useSelection) CtGetPartKind(b.code, b.item, kind, index);
}

int16_t PartStyles(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                   TbxHandle chart, const CtFlatLayoutOps& ops) {
  const CtChartRec* c = CtChartOf(chart);
  int16_t kind = 0, index = 0;
  switch (message) {
    case kCtMsgGetLineStyle: {
      auto* b = reinterpret_cast<CtGetLineBlock*>(argument);
      CtGetPartKind(b->code, b->item, &kind, &index);
      *result = CtGetPartLineStyle(area, kind, index, &b->style, chart) ? 1 : 0;
      break;
    }
    case kCtMsgSetLineStyle: {
      const auto* b = reinterpret_cast<const CtSetLineBlock*>(argument);
      PartOf(*b, *c, &kind, &index);
      *result = CtSetPartLineStyle(area, kind, index, b->flags, b->style, chart);
      CtChartOf(chart)->needsLayout = 1;
      break;
    }
    case kCtMsgGetFill: {
      auto* b = reinterpret_cast<CtGetFillBlock*>(argument);
      CtGetPartKind(b->code, b->item, &kind, &index);
      *result = CtGetPartFill(area, kind, index, &b->style, chart) ? 1 : 0;
      break;
    }
    case kCtMsgSetFill: {
      const auto* b = reinterpret_cast<const CtSetFillBlock*>(argument);
      PartOf(*b, *c, &kind, &index);
      *result = CtSetPartFill(area, kind, index, b->flags, b->style, chart);
      CtChartOf(chart)->needsLayout = 1;
      break;
    }
    case kCtMsgGetTextStyle: {
      auto* b = reinterpret_cast<CtGetTextBlock*>(argument);
      CtGetPartKind(b->code, b->item, &kind, &index);
      CtUnpackedTextStyle style{};
      *result = CtGetPartTextStyle(area, kind, index, &style, chart) ? 1 : 0;
      b->style = style;
      break;
    }
    default: {
      const auto* b = reinterpret_cast<const CtSetTextBlock*>(argument);
      PartOf(*b, *c, &kind, &index);
      *result = CtSetPartTextStyle(area, kind, index, b->flags, b->style, chart);
      if (*result != 0) {
        ops.relayout(area, chart);
        ops.fit(area, chart);
      }
    }
  }
  return 0;
}

void Undo(CtArea* area, int32_t* result, TbxHandle chart, const CtFlatLayoutOps& ops) {
  *result = CtUndoPartChange(area, chart) ? 1 : 0;
  CtChartRec* c = CtChartOf(chart);
  c->needsLayout = 1;
  if (c->undoKind == 4 || c->undoKind == 5) {
    ops.relayout(area, chart);
    ops.fit(area, chart);
  }
}

}  // namespace

int16_t CtFlatSharedMessage(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                            TbxHandle chart, const CtFlatLayoutOps& ops) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || CtFlatOf(chart) == nullptr) return kCtNotAnswered;
  switch (message) {
    case kCtMsgGetLineStyle:
    case kCtMsgSetLineStyle:
    case kCtMsgGetFill:
    case kCtMsgSetFill:
    case kCtMsgGetTextStyle:
    case kCtMsgSetTextStyle: return PartStyles(area, message, argument, result, chart, ops);
    case kCtMsgTrack:
      *result = 0;
      if (c->selKind == kCtPartLegend && CtTrackLegendDrag(area, CtUnpackPoint(argument), chart)) {
        *result = 1;
        ops.relayout(area, chart);
      }
      return 0;
    case kCtMsgGetSelection: {
      auto* b = reinterpret_cast<CtSelectionBlock*>(argument);
      int16_t code = 0;
      int32_t item = 0;
      CtPartKindToCode(c->selKind, c->selItem, &code, &item);
      b->code = code;
      b->item = item;
      return 0;
    }
    case kCtMsgUndo: Undo(area, result, chart, ops); return 0;
    case kCtMsgGetDepth:
      CtGetTypeOptionsB(chart, reinterpret_cast<CtDepthBlock*>(argument));
      return 0;
    case kCtMsgSetDepth:
      CtSetTypeOptionsB(chart, *reinterpret_cast<const CtDepthBlock*>(argument));
      ops.relayout(area, chart);
      ops.fit(area, chart);
      return 0;
    case kCtMsgGetValueLabels:
      CtGetTypeOptionsA(chart, reinterpret_cast<CtValueLabelBlock*>(argument));
      return 0;
    case kCtMsgSetValueLabels:
      CtSetTypeOptionsA(area, chart, *reinterpret_cast<const CtValueLabelBlock*>(argument));
      ops.relayout(area, chart);
      ops.fit(area, chart);
      return 0;
    case kCtMsgTipsOut:
      return CtCopyTipSettings(area, reinterpret_cast<CtTipBlock*>(argument), chart);
    case kCtMsgTipsIn:
      return CtCopyTipSettingsBack(area, *reinterpret_cast<const CtTipBlock*>(argument), chart);
    default: return kCtNotAnswered;
  }
}

int16_t CtFlatCheckType(TbxHandle chart, int16_t (*check)(TbxHandle chart)) {
  if (CtChartOf(chart) == nullptr || CtFlatOf(chart) == nullptr) return kCtNotAnswered;
  CtHLock(chart);
  int16_t e = check != nullptr ? check(chart) : int16_t(0);
  if (e == 0) {
    CtValidateValueLabels(chart);
    CtValidateTipSettings(chart);
  }
  CtHUnlock(chart);
  return e;
}

int16_t CtFlatMemoryError(int16_t e) { return e != 0 ? e : int16_t(-108); }

int16_t CtFlatNewBlock(const void* bytes, int32_t size, int32_t* result) {
  const TbxHandle h = CtNewHandleLocked(size);
  if (!h) return -108;
  if (size > 0) std::memcpy(CtHandleData(h), bytes, size_t(size));
  *result = int32_t(h.id);
  return 0;
}

bool CtFlatReadParams(TbxHandle params, int16_t* values, int32_t count) {
  const auto* data = static_cast<const uint8_t*>(CtHandleData(params));
  if (data == nullptr || CtHandleSize(params) < 2 * (count + 1)) return false;
  for (int32_t i = 0; i < count; ++i) values[i] = CtLoad<int16_t>(data, 2 * (i + 1));
  return true;
}

int16_t CtFlatWriteParams(const int16_t* values, int16_t count, int32_t* result) {
  const TbxHandle h = CtNewHandleLocked(2 * (count + 1));
  if (!h) return -108;
  CtStore<int16_t>(CtHandleData(h), 0, count);
  for (int16_t i = 0; i < count; ++i) CtStore<int16_t>(CtHandleData(h), 2 * (i + 1), values[i]);
  *result = int32_t(h.id);
  return 0;
}

CtFillStyle CtSeriesFill(TbxHandle table, int32_t j) {
  const uint8_t* e = CtStyleTableEntry(table, 14, j);
  return e != nullptr ? CtLoad<CtFillStyle>(e, 0) : CtFillStyle{};
}

CtLineStyle CtSeriesLine(TbxHandle table, int32_t j) {
  const uint8_t* e = CtStyleTableEntry(table, 16, j);
  return e != nullptr ? CtLoad<CtLineStyle>(e, 0) : CtLineStyle{};
}

CtTextStyle CtSeriesText(TbxHandle table, int32_t j) {
  const uint8_t* e = CtStyleTableEntry(table, 10, j);
  return e != nullptr ? CtLoad<CtTextStyle>(e, 0) : CtDefaultTextStyle();
}

void CtFlatLineWidthReset(CtArea* area) {
  if (!area->editor.recordingPicture) return;
  CtSetLineWidth(area, 1, 1);
  CtSetPenSize(area, 1, 1);
}

int16_t CtFlatNewSeriesTables(CtArea* area, int32_t count, TbxHandle names, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  int16_t e = CtSetTableCountB(area, true, c->seriesFills, count);
  if (e == 0) e = CtSetTableCountA(c->seriesLines, count);
  if (e == 0) e = CtSetTableCountB(area, false, CtFlatOf(chart)->labelFills, count);
  if (e == 0) e = CtSetTableCountC(CtFlatOf(chart)->labelTexts, count);
  c = CtChartOf(chart);
  if (e == 0) e = CtRebuildSeriesValues(area, c->legend.entries, names);
  if (e != 0) return e;
  c = CtChartOf(chart);
  CtCopySeriesInfo(c->seriesFills, c->legend.entries);
  if (count < 2) c->tips.content = uint8_t(c->tips.content & ~2);
  c->styleVersion = 2;
  return 0;
}

int16_t CtHitNameDigit(const uint8_t* hit, const char* prefix) {
  if (hit == nullptr || hit[0] < 4 || std::memcmp(hit + 1, prefix, 3) != 0) return -1;
  const uint8_t digit = hit[4];
  return digit >= '0' && digit <= '9' ? int16_t(digit - '0') : int16_t(-1);
}

namespace {

#pragma pack(push, 2)
// The record 2 bytes into a 4-aligned holder: its handle at offset 2 is then
// aligned.
struct alignas(4) NoFormatHolder {
  uint16_t pad;
  CtFormatRef format;
};
#pragma pack(pop)

}  // namespace

const CtFormatRef& CtNoFormat() {
  static const NoFormatHolder holder{};
  return holder.format;
}
