// Tooltips: one small window with a text beside the mouse, shown when the
// mouse has rested (ToolTipIsDue), hidden when it leaves the tool, after 300
// ticks, or on a click or a key.
//
// Timing (ticks, compared unsigned): a tooltip is due when the mouse has not
// moved for more than the delay: 45 ticks at start and after a click or a
// key, 0 once a tooltip has been shown.  A tooltip shown for more than 300
// ticks is hidden and none comes back until the mouse moves (or 100000 ticks
// pass).  May yield: no.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

// What the tooltips ask of the windows' layer.
struct ToolTipHooks {
  // Measures text as styled text in the current port's font in a frame 400
  // pixels wide; false without the shared text editor.
  bool (*measure_styled_text)(const std::string& text, int16_t* width, int16_t* height) = nullptr;
};
void SetToolTipHooks(const ToolTipHooks& hooks);

// The state the tooltips keep (global coordinates).
struct ToolTipState {
  bool enabled = true;
  TbxNativeWindow window = 0;  // 0: none shown
  uint32_t shownTick = 0;
  TbxRect tool{};
  std::string text;
  TbxPoint lastMouse{-1000, -1000};
  uint32_t lastChange = 0;
  uint32_t delay = 45;
};
const ToolTipState& CurrentToolTip();
// Back to the start (tests, the teardown): a shown tooltip is disposed of.
void ResetToolTips();
// The plug-in interface switches tooltips on and off.
void SetToolTipsEnabled(bool enabled);

// Shows text for the tool rectangle (the current port's local coordinates)
// at (h, v) of the port, or 16 pixels below and right of the mouse when both
// are 0; nothing while tooltips are off, one is shown or the application is
// in the background.
void ShowToolTip(const std::string& text, const TbxRect& tool, int16_t h, int16_t v);
// Disposes of a shown tooltip; without suppress the last mouse position is
// forgotten, with it no tooltip is due until the mouse moves (whether or not
// one was shown).
void HideToolTip(bool suppress);
bool ToolTipIsDue();
// The text's size in the current port's font, the width at most 400; the
// sizes given stay (the width still cut to 400) when the text cannot be
// measured.
void ToolTipTextSize(const std::string& text, int16_t* width, int16_t* height);

// A monitor's rectangle, as the window system gives it (32-bit).
struct MonitorRect {
  int32_t left, top, right, bottom;
};
// Moves rect onto the monitor: left past its right edge, up past its bottom,
// right past its left, down past its top, in that order, so a rectangle
// larger than the monitor ends with its left and top on the monitor's.
void KeepRectInMonitor(const MonitorRect& monitor, TbxRect* rect);
// The same on the monitor that holds the point (vertical in the low, horizontal
// in the high 16 bits), the primary one when none does.  The layer has one
// screen.
void KeepRectOnScreen(int32_t point, TbxRect* rect);

// Called for each process event: null events hide a tooltip that has been
// shown too long or whose tool the mouse left, or show the icon bar's tip
// when one is due; clicks, keys and events 15 and 39 hide it and bring the
// 45-tick wait back; the tooltip's update event draws it and becomes a null
// event.
void ToolTipEventFilter(TbxEvent* event);

// The menu command (menu id high, item low) of a mouse-down: the command an
// icon-bar click posted (message 'Tool', the command in its time field), else
// the platform's menu tracking from the point.
int32_t MenuCommandForClick(const TbxEvent& event);
// The message of an icon-bar command event.
constexpr uint32_t kToolCommandMessage = TbxFourCC("Tool");
