#include "chart/module/data/ct_chart_proc_support.h"

#include <algorithm>
#include <cstring>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kPenXor = 10;
constexpr int16_t kPenCopy = 8;

TbxRect Offset(TbxRect r, int16_t dh, int16_t dv) {
  return {int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}

}  // namespace

bool CtTrackLegendDrag(CtArea* /*area*/, TbxPoint start, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return false;
  const TbxRect legend = c->legend.rect;
  const TbxRect plot = c->plotRect;
  TbxRect shown = Offset(legend, plot.left, plot.top);
  TbxPenMode(kPenXor);
  TbxRectFrame(shown);
  TbxPoint last = start;
  while (TbxMouseButtonHeld()) {
    TbxPoint now{};
    TbxMouseGetLocal(&now);
    if (now.h == last.h && now.v == last.v) continue;
    TbxRectFrame(shown);  // the exclusive-or pen takes the old outline away
    shown = Offset(shown, int16_t(now.h - last.h), int16_t(now.v - last.v));
    TbxRectFrame(shown);
    last = now;
  }
  TbxRectFrame(shown);
  TbxPenMode(kPenCopy);
  const int16_t dh = int16_t(last.h - start.h), dv = int16_t(last.v - start.v);
  if (dh == 0 && dv == 0) return false;
  c = CtChartOf(chart);
  c->boundsMode = 1;
  c->bounds = shown;
  c->undoKind = kCtUndoLegend;
  c->undoFlags = 0;
  c->undoPart = kCtPartLegend;
  c->undoItem = 0;
  std::memset(c->undoValue, 0, sizeof c->undoValue);
  c->undoValue[0] = c->legend.positionKind;
  c->undoValue[1] = c->legend.positionDetail;
  std::memcpy(c->undoValue + 2, &legend, sizeof legend);
  c->legend.rect = Offset(legend, dh, dv);
  c->legend.positionKind = 0;
  c->legend.positionDetail = 0;
  c->needsLayout = 1;
  return true;
}

void CtClipRectToRgn(CtArea* /*area*/, const TbxRect& rect, const TbxRegion& region) {
  TbxPortSetClip(TbxRegionIntersect(TbxRegion::FromRect(rect), region));
}

void CtValidateTipSettings(TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  if (c->tips.content < 1 || c->tips.content > 7) c->tips.content = 4;
  if (c->tips.mode < 1 || c->tips.mode > 2) c->tips.mode = 0;
  const bool keepsDisplay = c->isFlat && c->chartType != kCtXYChart &&
                            c->chartType != kCtXYChartB && c->chartType != kCtPolarChart;
  if (!keepsDisplay || c->tips.display > 2) c->tips.display = 0;
}

int16_t CtCopyTipSettings(CtArea* /*area*/, CtTipBlock* block, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return -50;
  block->content = c->tips.content;
  block->shown = c->tips.shown;
  block->mode = c->tips.mode;
  block->display = c->tips.display;
  for (int i = 0; i < 2; ++i) {
    uint8_t text[256];
    CtFormatRefText(CtChartOf(chart)->tips.slots[i].format, text);
    TbxHandle h = block->formats[i];
    CtSetHandlePString(text, &h);
    if (text[0] != 0 && !h) return -108;
    block->formats[i] = h;
  }
  const uint8_t* name = CtChartOf(chart)->tips.name;
  const uint8_t n = std::min<uint8_t>(name[0], 15);
  block->name[0] = n;
  std::memcpy(block->name + 1, name + 1, n);
  return 0;
}

int16_t CtCopyTipSettingsBack(CtArea* area, const CtTipBlock& block, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return -50;
  c->tips.content = block.content;
  c->tips.shown = block.shown;
  c->tips.mode = block.mode;
  c->tips.display = block.display;
  CtValidateTipSettings(chart);
  for (int i = 0; i < 2; ++i) {
    uint8_t text[256];
    CtFormatRef format = CtChartOf(chart)->tips.slots[i].format;
    CtFormatRefText(CtFormatRef{0, 0, block.formats[i]}, text);
    if (const int16_t e = CtParseFormat(area, text, &format); e != 0) return e;
    CtChartOf(chart)->tips.slots[i].format = format;
    CtCopyPString(text, CtChartOf(chart)->tips.slots[i].text, 31);
  }
  const uint8_t n = std::min<uint8_t>(block.name[0], 15);
  c = CtChartOf(chart);
  c->tips.name[0] = n;
  std::memcpy(c->tips.name + 1, block.name + 1, n);
  return 0;
}
