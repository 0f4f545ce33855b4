// What an area keeps for its menus, strips and tooltips beside its enable
// records (CtArea::menuEntries): the remembered marks, the strip's title
// positions, the temporary menu ids of a strip pop-up and the
// tooltip of the zone under the mouse.  The program's own record (no stored
// layout); zero-filled memory is its initial state.
#pragma once

#include <cstdint>

#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"

constexpr int16_t kCtStripTitleCount = 6;  // menus 2 to 7 on the menu strip
constexpr int16_t kCtStripToolCount = 7;

// Tooltip of one zone of the area (port coordinates).
struct CtTipZone {
  TbxRect zone;
  uint8_t text[256];    // shown when the mouse rests in the zone; empty none
  uint8_t second[256];  // kept for the same zone
  int32_t since;        // tick count when the zone was entered
  TbxHandle chart;      // the chart object the zone belongs to, or none
  int16_t zoneCode;
  uint8_t secondCleared;
};

struct CtMenuAreaState {
  // Remembered marked items (0 none) and the colour menus' current colours
  // (packed; -3 mixed): text, fill, line.
  int16_t fontItem, sizeItem, textColorItem, fillPatternItem, fillColorItem;
  int16_t linePatternItem, lineColorItem, lineWidthItem;
  int32_t colors[3];
  // The strip's titles, relative to the strip's left edge.
  int16_t titleLeft[kCtStripTitleCount], titleRight[kCtStripTitleCount];
  int16_t trackedTitle;  // the title under the mouse in the last tracking
  TbxPort savedPort;
  int16_t tempMenuIds[26];  // by menu index, while a pop-up's submenus are in
  // Set by a tooltip: the next busy period shows no watch cursor.
  uint8_t skipBusyCursorOnce;
  CtTipZone tip;
};
