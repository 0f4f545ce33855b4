// What an area keeps for its view beside the document: the rectangles of
// the decorations around the content, which of them are shown, the zoom
// memory, the grid's origin, and the state of its events (first event,
// hover, the front window last seen).  The program's own record (no stored
// layout); zero-filled memory is its initial state.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int16_t kCtBandHeight = 27;  // the band of the chart button and the tool strip
constexpr int16_t kCtRulerThickness = 16;
constexpr int16_t kCtRulerWidth = 24;
constexpr int16_t kCtZoomBoxWidth = 32;
constexpr int16_t kCtScrollStep = 8;  // pixels of one scroll-bar step

struct CtViewLayout {
  TbxRect bandRect, cornerBox, hRulerRect, vRulerRect;
  // The chart button and the tool buttons in the band, laid out by the
  // strip code (CtEditorServices::place_tool_strip).
  TbxRect chartButton, toolButtons[7];
  uint8_t stripShown, chartButtonShown, toolStripShown;
  uint8_t hBarShown, vBarShown, barsShown;
  uint8_t hRulerShown, vRulerShown;
  uint8_t zoomBoxShown;
  // 16-bit count, then entries {zoom, origin h, origin v} of 12 bytes.
  TbxHandle zoomMemory;
  int32_t gridOriginH, gridOriginV;
  // Events.
  uint8_t firstEventSeen;
  uint8_t redrawBars;  // redraw the scroll bars on the next event
  int16_t request80;   // what host service 80 answered at the last update
  int16_t frontKind;   // the kind of the front window last seen
  uint8_t chartMenusEnabled;
  uint8_t noCursorHandling;
  uint8_t menusNeedRefresh[2];
  uint8_t toolHover[7], chartButtonHover;
  int16_t keyScript;
  // The editing window while it is open (a platform window, 0 none) and
  // what the area had before it opened.
  uint32_t editWindow;
  uint32_t savedHostWindow;  // a port
  TbxRect savedAreaRect;
  uint32_t savedHBar, savedVBar;
  int16_t savedScrollBarWidth;
  int16_t savedMenuIds[32];
  int16_t savedMenuCount;
};
