#include "chart/testing/ct_test_proc.h"

#include <algorithm>

#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/support/ct_memory.h"

namespace {

TestChartProcs* gCurrent = nullptr;
constexpr int32_t kBlockSize = 2;

int32_t RecordSize(TbxHandle chart) {
  return CtChartOf(chart)->isFlat ? kCtFlatRecordSize : kCt3DRecordSize;
}

void Inset(TbxRect* r, int16_t by) {
  r->top = int16_t(r->top + by);
  r->left = int16_t(r->left + by);
  r->bottom = int16_t(r->bottom - by);
  r->right = int16_t(r->right - by);
}

int16_t Proc(CtArea* area, int16_t message, intptr_t argument, int32_t* result, TbxHandle chart) {
  TestChartProcs* t = gCurrent;
  CtChartRec* c = CtChartOf(chart);
  TestProcCall call{message, c != nullptr ? c->chartType : int8_t(0), argument, 0};
  switch (message) {
    case kCtMsgCreate: {
      if (t->createAnswer != 0) {
        t->calls.push_back(call);
        return t->createAnswer;
      }
      CtResizeHandleZeroed(chart, RecordSize(chart) + kBlockSize);
      const TbxHandle stored{uint32_t(argument)};
      if (stored && CtHandleSize(stored) >= kBlockSize)
        CtBlockMove(CtHandleData(stored),
                    static_cast<uint8_t*>(CtHandleData(chart)) + RecordSize(chart), kBlockSize);
      CtChartOf(chart)->styleVersion = 2;
      break;
    }
    case kCtMsgDispose: break;
    case kCtMsgCheckType: t->calls.push_back(call); return t->checkAnswer;
    case kCtMsgCopy: {
      const TbxHandle source{uint32_t(argument)};
      CtResizeHandleZeroed(chart, RecordSize(chart) + kBlockSize);
      if (CtHandleSize(source) >= RecordSize(source) + kBlockSize)
        CtBlockMove(static_cast<uint8_t*>(CtHandleData(source)) + RecordSize(source),
                    static_cast<uint8_t*>(CtHandleData(chart)) + RecordSize(chart), kBlockSize);
      break;
    }
    case kCtMsgFitBounds:
      if (c->bounds.bottom > c->bounds.top && c->bounds.right > c->bounds.left) {
        c->plotRect = c->bounds;
        Inset(&c->plotRect, 10);
      }
      [[fallthrough]];
    case kCtMsgLayout:
      c->frame = c->plotRect;
      Inset(&c->frame, -10);
      c->needsLayout = 1;
      break;
    case kCtMsgSetData: {
      const auto* block = reinterpret_cast<const CtSetDataBlock*>(argument);
      t->calls.push_back(call);
      return CtSetChartData(area, 1, *block, chart);
    }
    case kCtMsgIsHorizontal: *result = t->horizontal ? 1 : 0; break;
    case kCtMsgHitTest: {
      const TbxPoint p = CtUnpackPoint(argument);
      const TbxRect& r = c->plotRect;
      *result = p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right
                    ? int32_t(kCtPartPlot) << 16
                    : 0;
      break;
    }
    case kCtMsgSetLineStyle: {
      const auto* b = reinterpret_cast<const CtSetLineBlock*>(argument);
      call.flags = b->flags;
      int16_t kind = c->selKind, index = c->selItem;
      if (!b->useSelection) CtGetPartKind(b->code, b->item, &kind, &index);
      *result = CtSetPartLineStyle(area, kind, index, b->flags, b->style, chart);
      break;
    }
    case kCtMsgSetFill: {
      const auto* b = reinterpret_cast<const CtSetFillBlock*>(argument);
      call.flags = b->flags;
      int16_t kind = c->selKind, index = c->selItem;
      if (!b->useSelection) CtGetPartKind(b->code, b->item, &kind, &index);
      *result = CtSetPartFill(area, kind, index, b->flags, b->style, chart);
      break;
    }
    case kCtMsgSetTextStyle: {
      const auto* b = reinterpret_cast<const CtSetTextBlock*>(argument);
      call.flags = b->flags;
      int16_t kind = c->selKind, index = c->selItem;
      if (!b->useSelection) CtGetPartKind(b->code, b->item, &kind, &index);
      *result = CtSetPartTextStyle(area, kind, index, b->flags, b->style, chart);
      break;
    }
    case kCtMsgGetTextStyle: {
      auto* b = reinterpret_cast<CtGetTextBlock*>(argument);
      int16_t kind = 0, index = 0;
      CtGetPartKind(b->code, b->item, &kind, &index);
      CtUnpackedTextStyle style{};
      *result = CtGetPartTextStyle(area, kind, index, &style, chart) ? 1 : 0;
      b->style = style;
      break;
    }
    case kCtMsgGetSelection: {
      auto* b = reinterpret_cast<CtSelectionBlock*>(argument);
      int16_t code = 0;
      int32_t item = 0;
      CtPartKindToCode(c->selKind, c->selItem, &code, &item);
      b->code = code;
      b->item = item;
      break;
    }
    case kCtMsgSaveData: {
      const TbxHandle block = CtNewHandleLocked(kBlockSize);
      if (!block) return -108;
      CtBlockMove(static_cast<uint8_t*>(CtHandleData(chart)) + RecordSize(chart),
                  CtHandleData(block), kBlockSize);
      *result = int32_t(block.id);
      break;
    }
    case kCtMsgAttrMask:
      *result = int32_t(c->isFlat ? CtPartAttrMask2D(c->selKind) : CtPartAttrMask3D(c->selKind));
      break;
    case kCtMsgUndo: *result = CtUndoPartChange(area, chart) ? 1 : 0; break;
    default: t->calls.push_back(call); return kCtNotAnswered;
  }
  t->calls.push_back(call);
  return 0;
}

}  // namespace

TestChartProcs::TestChartProcs(CtProcSlot only) {
  for (int i = 1; i < kCtProcSlotCount; ++i)
    if (only == kCtNoProcSlot || i == only) table_[i] = &Proc;
  gCurrent = this;
  CtUseChartProcs(table_);
}

TestChartProcs::~TestChartProcs() {
  CtUseChartProcs(nullptr);
  gCurrent = nullptr;
}

int TestChartProcs::Count(int16_t message) const {
  return int(std::count_if(calls.begin(), calls.end(),
                           [&](const TestProcCall& c) { return c.message == message; }));
}
