#include "chart/module/editor/ct_command_tips.h"

#include <algorithm>
#include <cstring>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/editor/ct_strip.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_module_resources.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_input.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "platform/tbx_window_defs.h"

namespace {

constexpr int16_t kShowTipService = 305;
constexpr uint32_t kWhere = TbxFourCC("WHER");

TbxRect Square(TbxPoint p, int16_t half) {
  return {int16_t(p.v - half), int16_t(p.h - half), int16_t(p.v + half), int16_t(p.h + half)};
}

bool Empty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

// Whether a busy period of the host holds tips back: the host's tool bar
// drawing makes the same test.  This program's host draws no busy state
// in between, so a tip is never held back.
bool TbxIsBusy() { return false; }

// The host shows text (the length byte and up to 80 characters) as the
// tip of the zone (a rectangle of the area's port, handed over in a
// handle), below its bottom left.
void ShowTip(const CtTipZone& tip) {
  PluginParamBlock b = CtNewBlock();
  std::memcpy(b.name, tip.text, 81);
  b.name[0] = std::min<uint8_t>(tip.text[0], 80);
  const TbxHandle zone = CtNewHandleLocked(int32_t(sizeof tip.zone));
  if (zone) std::memcpy(CtHandleData(zone), &tip.zone, sizeof tip.zone);
  b.paramA = int32_t(zone.id);
  b.paramB = int32_t(kWhere);
  b.paramC = tip.zone.left;
  b.paramD = tip.zone.bottom;
  CtCallHost(kShowTipService, &b);
  CtDisposeHandle(zone);
}

void Enter(CtTipZone* tip, const TbxRect& zone, int16_t listItem) {
  tip->zone = zone;
  TbxStringListGetItem(tip->text, kCtTipTexts, listItem);
  TbxStringListGetItem(tip->second, kCtTipTexts, int16_t(listItem + 1));
  tip->since = int32_t(TbxTickCount());
  tip->secondCleared = 0;
}

bool OverToolButton(CtArea* area, TbxPoint p, CtTipZone* tip) {
  if (!area->layout.toolStripShown) return false;
  for (int16_t tool = 0; tool < kCtToolCount; ++tool) {
    const TbxRect button = CtToolButtonRect(*area, tool);
    if (!area->editor.toolEnabled[tool] || !TbxRectHas(button, p)) continue;
    Enter(tip, button, int16_t(26 + 2 * tool));
    return true;
  }
  return false;
}

// The single selected object is a chart.
bool SingleChartSelected(CtArea* area) {
  int32_t selected = 0;
  bool chart = false;
  for (int32_t i = 0; i < CtListCount(area->objectList); ++i) {
    const TbxHandle object = CtListAt(area->objectList, i);
    const CtDocObject* o = CtObjectOf(object);
    if (o == nullptr || !(o->flags & kCtSelected)) continue;
    ++selected;
    chart = o->kind == kCtChart;
  }
  return selected == 1 && chart;
}

bool OverTypeBox(CtArea* area, TbxPoint p, CtTipZone* tip) {
  if (!area->editor.typeBoxShown || !area->layout.chartButtonShown) return false;
  const TbxRect box = CtChartButtonRect(*area);
  if (!TbxRectHas(box, p)) return false;
  Enter(tip, box, SingleChartSelected(area) ? 24 : 22);
  return true;
}

// The frontmost visible object whose frame holds the point.
TbxHandle ObjectUnder(CtArea* area, TbxPoint p) {
  for (int32_t i = CtListCount(area->objectList) - 1; i >= 0; --i) {
    const TbxHandle object = CtListAt(area->objectList, i);
    const CtDocObject* o = CtObjectOf(object);
    if (o == nullptr || (o->flags & kCtHidden)) continue;
    if (TbxRectHas(CtObjectFrame(area, object), p)) return object;
  }
  return {};
}

void ChartTip(CtArea* area, TbxPoint p, TbxHandle object, bool idle, CtTipZone* tip) {
  TbxRect zone{};
  TbxStr255 text{};
  if (!CtChartTipAt(area, object, p, &zone, text)) {
    tip->zone = Square(p, 1);
    tip->chart = {};
    return;
  }
  tip->zone = zone;
  tip->chart = object;
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  const uint8_t mode = c != nullptr ? c->tips.mode : 0;
  const bool store = mode == 1 || (mode == 2 && CtCommandKey());
  if (!idle || !store) return;
  std::memcpy(tip->text, text, size_t(text[0]) + 1);
  tip->since = int32_t(TbxTickCount());
}

}  // namespace

bool CtChartTipAt(CtArea* area, TbxHandle object, TbxPoint point, TbxRect* zone, TbxPString text) {
  text[0] = 0;
  const TbxHandle chart = CtChartOfObject(object);
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return false;
  // The chart answers in its own pixels: its frame lies where the object's
  // frame is in the port.
  const TbxRect frame = CtObjectFrame(area, object);
  const auto dh = int16_t(frame.left - c->frame.left), dv = int16_t(frame.top - c->frame.top);
  CtDataPointQuery q{};
  q.point = TbxPoint{int16_t(point.v - dv), int16_t(point.h - dh)};
  if (CtCallChartProc(area, kCtMsgDataPoint, reinterpret_cast<intptr_t>(&q), nullptr, chart) != 0)
    return false;
  const bool has = q.category != 0 && q.series != 0;
  if (q.text) {
    CtHandleToPString(q.text, text);
    CtDisposeHandle(q.text);
  }
  if (!has) return false;
  TbxRect r = Empty(q.rect) ? Square(q.point, 5) : q.rect;
  *zone = {int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv),
           int16_t(r.right + dh)};
  return true;
}

namespace {

// One turn at the mouse point p (area coordinates); idle turns also look at
// the tool strip and the chart-type box and store chart tips.
void UpdateAt(CtArea* area, TbxPoint p, bool idle) {
  CtTipZone& tip = area->menus.tip;
  if (TbxRectHas(tip.zone, p)) {
    const uint32_t waited = TbxTickCount() - uint32_t(tip.since);
    if (tip.text[0] != 0 && !TbxIsBusy() && waited >= kCtTipDelayTicks) {
      ShowTip(tip);
      tip.text[0] = 0;
      area->menus.skipBusyCursorOnce = 1;
    }
    return;
  }
  if (idle && (OverToolButton(area, p, &tip) || OverTypeBox(area, p, &tip))) return;
  const TbxHandle object = ObjectUnder(area, p);
  if (object && CtObjectKindOf(object) == kCtChart) {
    ChartTip(area, p, object, idle, &tip);
    return;
  }
  if (!idle) return;
  tip.text[0] = 0;
  tip.zone = Square(p, 1);
  tip.chart = {};
}

}  // namespace

void CtTooltipIdleAt(CtArea* area, TbxPoint mouse) {
  if (!area->active || area->kind == kCtAreaRoutine) return;
  CtTipZone& tip = area->menus.tip;
  if (!TbxRectHas(area->areaRect, mouse)) {
    if (!tip.secondCleared) tip.second[0] = 0;
    tip.secondCleared = 1;
    return;
  }
  UpdateAt(area, mouse, true);
}

void CtUpdateTooltip(CtArea* area, const TbxPoint* point) {
  if (point == nullptr) {
    TbxPoint mouse{};
    TbxMouseGetLocal(&mouse);
    CtTooltipIdleAt(area, mouse);
    return;
  }
  // The host's point is of the area's window; the area lies at its
  // rectangle's top left there.
  UpdateAt(
      area,
      TbxPoint{int16_t(point->v + area->areaRect.top), int16_t(point->h + area->areaRect.left)},
      false);
}
