#include "chart/module/data/ct_chart_dispatch.h"

#include <cstring>
#include <utility>

#include "chart/draw/charts2d/ct_pie.h"
#include "chart/module/support/ct_memory.h"

namespace {

const CtChartProc* gProcs = nullptr;

// The proc of each type 1..105 (index type - 1).
struct TypeTable {
  CtProcSlot slots[105]{};
  constexpr TypeTable() {
    slots[0] = kCtAreaProcSlot;
    slots[1] = kCtColumnProcSlot;
    slots[2] = kCtPictureProcSlot;
    slots[3] = slots[4] = kCtLineProcSlot;
    slots[5] = kCtPieProcSlot;
    slots[6] = kCtPolarProcSlot;
    slots[7] = slots[79] = kCtXYProcSlot;
    slots[99] = kCt3DColumnProcSlot;
    slots[100] = kCt3DLineProcSlot;
    slots[101] = kCt3DAreaProcSlot;
    slots[102] = kCt3DSurfaceProcSlot;
    slots[103] = kCt3DTriangleProcSlot;
    slots[104] = kCt3DSpikeProcSlot;
  }
};
constexpr TypeTable kTypes;

int8_t TypeOf(TbxHandle chart) {
  const auto* bytes = static_cast<const int8_t*>(CtHandleData(chart));
  return bytes != nullptr && CtHandleSize(chart) > 0 ? bytes[0] : 0;
}

// Moves the chart for a message and back afterwards.
struct Offset {
  CtArea* area;
  int16_t dh, dv;
  TbxHandle chart;
  Offset(CtArea* a, int16_t h, int16_t v, TbxHandle c) : area(a), dh(h), dv(v), chart(c) {
    CtOffsetChart(area, dh, dv, chart);
  }
  ~Offset() { CtOffsetChart(area, int16_t(-dh), int16_t(-dv), chart); }
};

void OffsetRect(TbxRect* r, int16_t dh, int16_t dv) {
  r->top = int16_t(r->top + dv);
  r->bottom = int16_t(r->bottom + dv);
  r->left = int16_t(r->left + dh);
  r->right = int16_t(r->right + dh);
}

intptr_t Addr(void* p) { return reinterpret_cast<intptr_t>(p); }

}  // namespace

CtProcSlot CtProcSlotOfType(int8_t type) {
  const int index = type - 1;
  return index >= 0 && index < 105 ? kTypes.slots[index] : kCtNoProcSlot;
}

bool CtIsFlatType(int8_t type) { return (type >= 1 && type <= 8) || type == 80; }

void CtUseChartProcs(const CtChartProc* table) { gProcs = table; }

namespace {
bool gStoredBlockForeign = false;
}  // namespace

bool CtStoredBlockForeign() { return gStoredBlockForeign; }
void CtSetStoredBlockForeign(bool foreign) { gStoredBlockForeign = foreign; }

void CtSwapStored16(void* block, int32_t size, int32_t offset) {
  if (block == nullptr || offset < 0 || offset + 2 > size) return;
  auto* b = static_cast<uint8_t*>(block) + offset;
  std::swap(b[0], b[1]);
}

int16_t CtCallChartProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                        TbxHandle chart) {
  if (result != nullptr) *result = 0;
  const CtProcSlot slot = CtProcSlotOfType(TypeOf(chart));
  if (slot == kCtNoProcSlot) return 0;
  const CtChartProc* procs = gProcs != nullptr ? gProcs : CtProgramChartProcs();
  const CtChartProc proc = procs[slot];
  return proc != nullptr ? proc(area, message, argument, result, chart) : 0;
}

intptr_t CtPackPoint(TbxPoint p) {
  return intptr_t(int32_t(uint32_t(uint16_t(p.v)) << 16 | uint16_t(p.h)));
}

TbxPoint CtUnpackPoint(intptr_t argument) {
  const auto v = uint32_t(argument);
  return TbxPoint{int16_t(v >> 16), int16_t(v & 0xFFFF)};
}

int16_t CtSendCreate(CtArea* area, TbxHandle storedBlock, TbxHandle chart) {
  const int16_t e = CtCallChartProc(area, kCtMsgCreate, storedBlock.id, nullptr, chart);
  return e != 0 ? e : CtSendLayout(area, chart);
}

int16_t CtDrawChart(CtArea* area, uint8_t flag, int16_t dh, int16_t dv, TbxHandle chart) {
  Offset moved(area, dh, dv, chart);
  const uint8_t saved = area->editor.recordingPicture;
  area->editor.recordingPicture = flag;
  const int16_t e = CtCallChartProc(area, kCtMsgDraw, flag, nullptr, chart);
  area->editor.recordingPicture = saved;
  return e;
}

int16_t CtSendDrawSelection(CtArea* area, int16_t dh, int16_t dv, TbxHandle chart) {
  Offset moved(area, dh, dv, chart);
  return CtCallChartProc(area, kCtMsgDrawSelection, 0, nullptr, chart);
}

bool CtSendTrack(CtArea* area, int16_t dh, int16_t dv, TbxPoint point, TbxHandle chart) {
  Offset moved(area, dh, dv, chart);
  int32_t result = 0;
  CtCallChartProc(area, kCtMsgTrack, CtPackPoint(point), &result, chart);
  return result != 0;
}

namespace {

// The projected view follows the chart: the box, its pivot and centre and
// the projected corners move by the offset, so that every point projected
// from the box lands dh, dv further on.
void ShiftView(Ct3DView* view, int16_t dh, int16_t dv) {
  const int32_t h = int32_t(dh) << 16, v = int32_t(dv) << 16;
  view->centreX += h, view->pivotX += h, view->x0 += h, view->x1 += h;
  view->centreY += v, view->pivotY += v, view->y0 += v, view->y1 += v;
  for (Ct3DView::Corner& corner : view->corners) corner.h += h, corner.v += v;
}

}  // namespace

void CtOffsetChart(CtArea* area, int16_t dh, int16_t dv, TbxHandle chart) {
  if (dh == 0 && dv == 0) return;
  const bool horizontal = CtIsHorizontal(area, chart);
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  OffsetRect(&c->plotRect, dh, dv);
  OffsetRect(&c->frame, dh, dv);
  if (CtFlatTail* t = CtFlatOf(chart)) {
    for (int i = 0; i < 2; ++i) {
      // Axis 0 lies horizontally in an upright chart, axis 1 in a horizontal one.
      const bool lying = (i == 0) != horizontal;
      t->axes[i].position = int16_t(t->axes[i].position + (lying ? dv : dh));
      OffsetRect(&t->axes[i].rect, dh, dv);
      OffsetRect(&t->axisLabels[i].rect, dh, dv);
      OffsetRect(&t->axisTitles[i].block.rect, dh, dv);
    }
  } else if (Ct3DTail* t = Ct3DOf(chart)) {
    for (int i = 0; i < 3; ++i) {
      t->axes[i].position = int16_t(t->axes[i].position + (i == 0 ? dh : dv));
      OffsetRect(&t->axes[i].rect, dh, dv);
      OffsetRect(&t->axisLabels[i].rect, dh, dv);
      OffsetRect(&t->axisTitles[i].block.rect, dh, dv);
    }
    ShiftView(&t->view, dh, dv);
  }
  TbxPoint by{dv, dh};
  CtCallChartProc(area, kCtMsgMoved, CtPackPoint(by), nullptr, chart);
}

int16_t CtSetChartBounds(CtArea* area, const TbxRect& rect, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return -50;
  c->bounds = rect;
  return CtCallChartProc(area, kCtMsgFitBounds, 0, nullptr, chart);
}

int16_t CtShowLegend(CtArea* area, bool shown, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return -50;
  c->legend.shown = shown ? 1 : 0;
  return CtSendLegendChanged(area, chart);
}

int16_t CtSendLegendChanged(CtArea* area, TbxHandle chart) {
  return CtCallChartProc(area, kCtMsgLegendChanged, 0, nullptr, chart);
}

int16_t CtSendHitTest(CtArea* area, int32_t* result, TbxPoint point, TbxHandle chart) {
  return CtCallChartProc(area, kCtMsgHitTest, CtPackPoint(point), result, chart);
}

int16_t CtSendGetSelection(CtArea* area, int16_t* code, int32_t* item, TbxHandle chart) {
  CtSelectionBlock block{};
  const int16_t e = CtCallChartProc(area, kCtMsgGetSelection, Addr(&block), nullptr, chart);
  *code = block.code;
  *item = block.item;
  return e;
}

bool CtIsHorizontal(CtArea* area, TbxHandle chart) {
  int32_t result = 0;
  CtCallChartProc(area, kCtMsgIsHorizontal, 0, &result, chart);
  return result != 0;
}

int16_t CtSendLayout(CtArea* area, TbxHandle chart) {
  return CtCallChartProc(area, kCtMsgLayout, 0, nullptr, chart);
}

int16_t CtSendSetData(CtArea* area, TbxHandle series, TbxHandle categories, TbxHandle names,
                      TbxHandle chart) {
  CtSetDataBlock block{series, categories, names};
  return CtCallChartProc(area, kCtMsgSetData, Addr(&block), nullptr, chart);
}

int16_t CtSendGetTypeParams(CtArea* area, TbxHandle* out, TbxHandle chart) {
  int32_t result = 0;
  const int16_t e = CtCallChartProc(area, kCtMsgGetTypeParams, 0, &result, chart);
  *out = e == 0 ? TbxHandle{uint32_t(result)} : TbxHandle{};
  return e;
}

int16_t CtSendSetTypeParams(CtArea* area, TbxHandle params, TbxHandle chart) {
  return CtCallChartProc(area, kCtMsgSetTypeParams, params.id, nullptr, chart);
}

bool CtSendOptionsDialog(CtArea* area, intptr_t argument, TbxHandle chart) {
  int32_t result = 0;
  CtCallChartProc(area, kCtMsgOptionsDialog, argument, &result, chart);
  return result == 1;
}

int16_t CtSendSaveData(CtArea* area, TbxHandle* out, TbxHandle chart) {
  int32_t result = 0;
  const int16_t e = CtCallChartProc(area, kCtMsgSaveData, 0, &result, chart);
  *out = e == 0 ? TbxHandle{uint32_t(result)} : TbxHandle{};
  return e;
}

int32_t CtSendAttrMask(CtArea* area, TbxHandle chart) {
  int32_t result = 0;
  // The dispatcher clears the result; the preset is what a proc that
  // leaves it alone reports.
  if (CtProcSlotOfType(TypeOf(chart)) == kCtNoProcSlot) return -1;
  result = -1;
  const CtChartProc* procs = gProcs != nullptr ? gProcs : CtProgramChartProcs();
  const CtChartProc proc = procs[CtProcSlotOfType(TypeOf(chart))];
  if (proc == nullptr) return -1;
  proc(area, kCtMsgAttrMask, 0, &result, chart);
  return result;
}

bool CtSendUndo(CtArea* area, TbxHandle chart) {
  int32_t result = 0;
  CtCallChartProc(area, kCtMsgUndo, 0, &result, chart);
  return result != 0;
}

int16_t CtSendGetDepth(CtArea* area, int16_t* h, int16_t* v, TbxHandle chart) {
  CtDepthBlock block{};
  const int16_t e = CtCallChartProc(area, kCtMsgGetDepth, Addr(&block), nullptr, chart);
  if (e == 0) {
    *h = block.h;
    *v = block.v;
  }
  return e;
}

int16_t CtSendSetDepth(CtArea* area, int16_t h, int16_t v, TbxHandle chart) {
  CtDepthBlock block{h, v};
  return CtCallChartProc(area, kCtMsgSetDepth, Addr(&block), nullptr, chart);
}

int16_t CtSendGetValueLabels(CtArea* area, int16_t* pos, int16_t* content, int16_t* orient,
                             TbxPString text, TbxHandle chart) {
  CtValueLabelBlock block{};
  const int16_t e = CtCallChartProc(area, kCtMsgGetValueLabels, Addr(&block), nullptr, chart);
  if (e == 0) {
    *pos = block.position;
    *content = block.content;
    *orient = block.orientation;
    std::memcpy(text, block.text, size_t(block.text[0]) + 1);
  }
  return e;
}

int16_t CtSendSetValueLabels(CtArea* area, int16_t pos, int16_t content, int16_t orient,
                             TbxConstPString text, TbxHandle chart) {
  CtValueLabelBlock block{pos, content, orient, {}};
  if (text != nullptr) std::memcpy(block.text, text, size_t(text[0]) + 1);
  return CtCallChartProc(area, kCtMsgSetValueLabels, Addr(&block), nullptr, chart);
}

int16_t CtSendGetLineStyle(CtArea* area, int16_t code, int32_t item, CtLineStyle* out,
                           TbxHandle chart) {
  CtGetLineBlock block{};
  block.code = code;
  block.item = item;
  int32_t result = 0;
  const int16_t e = CtCallChartProc(area, kCtMsgGetLineStyle, Addr(&block), &result, chart);
  if (e == 0 && result == 1) *out = block.style;
  return e != 0 ? e : int16_t(result == 1 ? 0 : 1);
}

namespace {

int32_t SetLine(CtArea* area, int16_t flags, const CtLineStyle& style, bool sel, int16_t code,
                int32_t item, TbxHandle chart) {
  CtSetLineBlock block{flags, style, uint8_t(sel ? 1 : 0), 0, code, item};
  int32_t result = 0;
  CtCallChartProc(area, kCtMsgSetLineStyle, Addr(&block), &result, chart);
  return result;
}

int32_t SetFill(CtArea* area, int16_t flags, const CtFillStyle& style, bool sel, int16_t code,
                int32_t item, TbxHandle chart) {
  CtSetFillBlock block{flags, style, uint8_t(sel ? 1 : 0), 0, code, item};
  int32_t result = 0;
  CtCallChartProc(area, kCtMsgSetFill, Addr(&block), &result, chart);
  return result;
}

}  // namespace

int32_t CtSendSetLineStyle(CtArea* area, int16_t flags, const CtLineStyle& style, int16_t code,
                           int32_t item, TbxHandle chart) {
  return SetLine(area, flags, style, false, code, item, chart);
}

int32_t CtSendSetLineStyleSel(CtArea* area, int16_t flags, const CtLineStyle& style,
                              TbxHandle chart) {
  return SetLine(area, flags, style, true, 0, 0, chart);
}

int16_t CtSendGetFill(CtArea* area, int16_t code, int32_t item, CtFillStyle* out, TbxHandle chart) {
  CtGetFillBlock block{};
  block.code = code;
  block.item = item;
  int32_t result = 0;
  const int16_t e = CtCallChartProc(area, kCtMsgGetFill, Addr(&block), &result, chart);
  if (e == 0 && result == 1) *out = block.style;
  return e != 0 ? e : int16_t(result == 1 ? 0 : 1);
}

int32_t CtSendSetFill(CtArea* area, int16_t flags, const CtFillStyle& style, int16_t code,
                      int32_t item, TbxHandle chart) {
  return SetFill(area, flags, style, false, code, item, chart);
}

int32_t CtSendSetFillSel(CtArea* area, int16_t flags, const CtFillStyle& style, TbxHandle chart) {
  return SetFill(area, flags, style, true, 0, 0, chart);
}

int16_t CtSendGetTextStyle(CtArea* area, int16_t code, int32_t item, CtUnpackedTextStyle* out,
                           TbxHandle chart) {
  CtGetTextBlock block{};
  block.code = code;
  block.item = item;
  int32_t result = 0;
  const int16_t e = CtCallChartProc(area, kCtMsgGetTextStyle, Addr(&block), &result, chart);
  if (e == 0 && result == 1) *out = block.style;
  return e != 0 ? e : int16_t(result == 1 ? 0 : 1);
}

namespace {

int32_t SetText(CtArea* area, int16_t flags, const CtUnpackedTextStyle& style, bool sel,
                int16_t code, int32_t item, TbxHandle chart) {
  CtSetTextBlock block{flags, style, uint8_t(sel ? 1 : 0), 0, code, item};
  int32_t result = 0;
  CtCallChartProc(area, kCtMsgSetTextStyle, Addr(&block), &result, chart);
  return result;
}

}  // namespace

int32_t CtSendSetTextStyle(CtArea* area, int16_t flags, const CtUnpackedTextStyle& style,
                           int16_t code, int32_t item, TbxHandle chart) {
  return SetText(area, flags, style, false, code, item, chart);
}

int32_t CtSendSetTextStyleSel(CtArea* area, int16_t flags, const CtUnpackedTextStyle& style,
                              TbxHandle chart) {
  return SetText(area, flags, style, true, 0, 0, chart);
}

int16_t CtSendGetPicture(CtArea* area, int16_t series, uint32_t* picture, TbxHandle chart) {
  CtPictureBlock block{};
  block.series = series;
  const int16_t e = CtCallChartProc(area, kCtMsgGetPicture, Addr(&block), nullptr, chart);
  if (e == 0) *picture = block.picture;
  return e;
}

int16_t CtSendSetPicture(CtArea* area, int16_t series, uint32_t picture, uint8_t flag,
                         int32_t extra, TbxHandle chart) {
  CtPictureBlock block{picture, flag, 0, series, extra};
  return CtCallChartProc(area, kCtMsgSetPicture, Addr(&block), nullptr, chart);
}

int16_t CtSendSliceOffset(int16_t slice, int16_t percent, CtArea* area, TbxHandle chart) {
  // Only a pie has slices to pull out.
  if (TypeOf(chart) != kCtPieChart) return kCtNotAnswered;
  return CtSetPieSliceOffset(area, slice, percent, chart);
}
