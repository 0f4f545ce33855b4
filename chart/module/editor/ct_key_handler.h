// Keys typed in a chart area that takes input: scrolling keys, help, the
// text being edited, the editing keys (Enter, Backspace, the arrows), the
// function keys and the command keys of the module's menus.
//
// message holds the character in its low byte and the key code in the next;
// modifiers are the platform's (bit 8 Command, 9 Shift, 11 Option, 12
// Control).  May yield: as a menu command does.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

// True when the key was used.
bool CtAreaKeyDown(CtArea* area, int32_t message, int16_t modifiers);
bool CtKeyAction(uint8_t character, CtArea* area, bool withCommand, bool control);
void CtArrowKey(CtArea* area, uint8_t character, bool control, bool withCommand);
// F1 to F4 run undo, cut, copy and paste; F5 to F15 are swallowed.
bool CtFunctionKey(uint8_t keyCode, CtArea* area);
// The first item of menus 1 to 25 whose command key is character (in
// upper case): found, and menu and item when it is enabled.
void CtFindCommandKey(const CtArea* area, bool* found, int16_t* menu, int16_t* item,
                      uint8_t character);
// Runs item of the Edit menu (3): through the menu dispatch when it is
// there, else the editor's own operations (undo is then nothing).
int16_t CtEditCommand(CtArea* area, int16_t item);
