// Character tables of the international manager, shared inside kernel/intl.
#pragma once

#include <cstdint>

using UniChar = uint16_t;

namespace intl {

// UTF-16 of each Mac Roman byte.
UniChar MacRomanUnit(uint8_t byte);
// UTF-16 of each byte of the Western ANSI code page (1252).
UniChar AnsiUnit(uint8_t byte);
// The Mac Roman / ANSI byte of a unit, 0 when the encoding lacks it (and for
// U+0000 itself).
uint8_t MacRomanByte(UniChar unit);
uint8_t AnsiByte(UniChar unit);

// The fixed byte tables between ANSI and Mac Roman of the Western languages
// (bytes 0-127 map to themselves).
uint8_t AnsiToMacRomanByte(uint8_t byte);
uint8_t MacRomanToAnsiByte(uint8_t byte);

}  // namespace intl
