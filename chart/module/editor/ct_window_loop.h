// The chart window's modal event loop and what goes with it: one toolbox
// event dispatched, idle work (hover of the tool strip and chart button),
// the cursor, the chart menus following the front window, activation, and
// the colour set-up following the screen.
//
// The loop takes its events from the host (service 361), so other host
// processes run while it waits; while it waits, calls of the module from
// another host process are refused (CtMain answers 67).  May yield: in the
// wait, and as the menu commands and the host's methods do.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/entry/ct_event_record.h"

constexpr int16_t kCtErrLoopBusy = 67;
constexpr int32_t kCtWaitForever = 2147483647;

// Runs until the area's editing-requested flag is clear.
void CtWindowEventLoop(CtArea* area);
void CtDispatchToolboxEvent(CtEventRecord* event, CtArea* area);
void CtAreaIdle(CtArea* area);
// Ticks the loop may wait: a ruler shown 1 (its marks follow the mouse
// without a busy loop), a caret half its blink time, else as long as it
// likes.
int32_t CtEventWaitTicks(const CtArea* area);
// True while a chart window's loop waits in the host for an event and the
// calling host process is not the loop's.
bool CtLoopRefusesCaller();

// Cursors: a busy period shows the watch; each other cursor ends one.
void CtBeginBusy(CtArea* area);
bool CtEndBusy();
void CtSetCursorId(int16_t id);
void CtArrowCursor(CtArea* area);
void CtCreateCursor(CtArea* area);
void CtSpecialCursor(CtArea* area);
void CtTextCursor(CtArea* area);
void CtSelectCursor(CtArea* area);
void CtToolCursor(CtArea* area);
void CtAdjustCursor(CtArea* area);
void CtTrackCursorRegion(CtArea* area);

void CtCheckFrontWindowKind(CtArea* area);
void CtEnableChartMenus(CtArea* area, bool enable);
void CtActivateAreaWindow(uint32_t window, CtArea* area, bool activate);
void CtSetAreaActive(CtArea* area, bool active);
void CtCheckScreenColors(CtArea* area);
// Draws what the area shows around its content: the strips (through the
// strip code), the zoom box.
void CtDrawAreaDecorations(CtArea* area);
