// Keyboard shortcuts of variable objects: a character at byte 90 (0 none;
// 16 a function key whose key code is at byte 91) and modifier bits at byte
// 92.  The shortcut matches a key when the characters are equal ignoring
// case (the key code for 16) and the modifier bits of mask 0x1B00 (Command,
// Shift, Option, Control) are equal on both sides.  The same rule serves the
// data entry's search for the object of a key and the drawing of shortcut
// hints.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr uint16_t kShortcutModifierMask = 0x1B00;

bool ShortcutMatches(TbxHandle record, uint8_t character, uint8_t keyCode, uint16_t modifiers);
