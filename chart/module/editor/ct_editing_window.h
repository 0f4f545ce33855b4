// The chart window: an area shown in a window of its own, in front of its
// form, with the module's menus in the menu bar, its own scroll bars and
// layout.  Opening saves what the area had in its form; closing puts it
// back and shows the windows that were hidden meanwhile.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

// Opens the window (kind 2); 0, or the memory error when it cannot be made.
int16_t CtOpenEditingWindow(CtArea* area);
// Closes it: kind, active flag, port, rectangle and scroll bars come back.
void CtCloseEditingWindow(CtArea* area);
// The window's menu bar: the bar as it was followed by the module's seven
// menus (14501 to 14507); their submenus join the menu list.  Removing
// puts the bar back as it was.
void CtInstallWindowMenus(CtArea* area);
void CtRemoveWindowMenus(CtArea* area);
// The window's rectangle: the front window's moved down by half the menu
// bar's height plus 5 and inset by 10 (global).
TbxRect CtEditingWindowRect();
