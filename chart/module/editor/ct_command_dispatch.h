// Menu command dispatch: a menu choice of a chart area runs its menu's
// handler or, when the area names a command method, becomes a command
// number sent to that method in the host.  Commands that come from a host
// routine (command origin 2) always run the handler: they are never sent
// back.  Also the first menu's commands and the host utilities the
// dispatch shares with the host wrappers.  May yield: yes, in the host's
// method and dialogs.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// A choice: the menu id in the high word and the item in the low word.
// True when one of the area's menus took it and its handler ran.
bool CtDoMenuSelection(CtArea* area, int32_t selection);
// The index 1..25 of one of the module's menus by id; 0 for another menu.
int16_t CtMenuIndexOfId(const CtArea* area, int16_t menuId);
// 0 when dispatched, 3 (not a chart command) for an index outside 1..25.
int16_t CtDispatchMenu(CtArea* area, int16_t menuIndex, int32_t selection);

// The number a command method receives for an item (0: none for the item).
int32_t CtCommandNumber(int16_t menuIndex, int16_t item, CtArea* area);
// Modifier keys held now: 1 command, 2 shift, 4 option, 8 control.
int16_t CtModifierMask();
// The command sent as a method call of three longs (area, command,
// modifiers); nothing when the host does not know the method.
void CtSendCommandToMethod(CtArea* area, int16_t menuIndex, int32_t selection);
// The command sent as the text "method(area;command;modifiers)" for hosts
// older than 1104.
void CtSendCommandText(int16_t menuIndex, CtArea* area, int32_t selection);

// The first menu: item 1 the About box, another the desk accessory of the
// item's name.
void CtFirstMenuCommand(CtArea* area, int16_t item);
void CtOpenDeskAccessory(int16_t item);
void CtAboutBox(CtArea* area);

// Host utilities.
void CtCopyPStringMax(TbxPString destination, TbxConstPString source, int16_t max);
// Copies a zero-terminated string; the position after the copied zero.
char* CtCopyCString(char* destination, const char* source);
// Host service 56: the host's version and its capability flag into the
// globals.
void CtQueryHostVersion();
