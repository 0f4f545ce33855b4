// Fixed tables of the keyboard code: virtual key codes to characters,
// characters to key indexes, hexadecimal digits, and standard commands to
// their menu items.
#pragma once

#include <cstdint>

// The character of a virtual key code (only its low 7 bits count) from the
// fixed table of special keys; any other code is translated with shift
// through the platform's keyboard layout and gives its digit or capital
// letter, else 0.
uint8_t KeyCodeToChar(uint16_t keyCode);
// The key index of a special character (tab 30, return 37, space 31, the
// function and arrow keys...); 0 for any other character.
int16_t CharToKeyIndex(uint8_t character);
// '0'-'9' 0-9, 'A'-'F' and 'a'-'f' 10-15; -1 for characters below '0', 0xFF
// for the others.
int16_t HexDigitValue(uint8_t character);
// The menu item of a standard command (only the low byte of the index
// counts) as (menu id << 16) | item; 0 when the command has no menu item.
uint32_t CommandIndexToMenuItem(int32_t commandIndex);
