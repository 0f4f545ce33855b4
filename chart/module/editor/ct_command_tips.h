// The tooltips of an area: the tool buttons, the chart-type box and the
// chart objects under the mouse.  A zone's tip is shown by the host once
// the mouse has rested 20 ticks in it; moving to another zone restarts the
// wait.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

constexpr int16_t kCtTipTexts = 14512;
constexpr uint32_t kCtTipDelayTicks = 20;

// The idle turn (point null: the mouse is read) or the host's tooltip
// request with a point of the area's window.
void CtUpdateTooltip(CtArea* area, const TbxPoint* point);
// The idle turn with the mouse at a point of the area's port.
void CtTooltipIdleAt(CtArea* area, TbxPoint mouse);
// The tip zone a chart object answers for a point (chart proc message 35);
// false when the chart has no tip there.
bool CtChartTipAt(CtArea* area, TbxHandle object, TbxPoint point, TbxRect* zone, TbxPString text);
