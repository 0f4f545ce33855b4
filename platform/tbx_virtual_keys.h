// The virtual-key table of the input layer: for each of the 256 virtual-key
// codes of the native key messages, a fallback character (Mac Roman) and a
// Mac key code.  Kept once here; the key map of the keyboard state, the
// conversion of key messages into toolbox events and the scripted source
// all read it.
#pragma once

#include <cstdint>

struct TbxVirtualKey {
  uint8_t character;  // 0: none
  uint8_t macKeyCode;
};

// The table row of a virtual key (rows not listed are (0, 0)).
TbxVirtualKey TbxVirtualKeyOf(uint8_t virtualKey);
// The Mac key code: the table's for virtual keys below 128, 0x7f above.
uint8_t TbxMacKeyCodeFromVirtualKey(uint32_t virtualKey);

// Virtual keys the layer names.
enum : uint8_t {
  kTbxVkBack = 0x08,
  kTbxVkTab = 0x09,
  kTbxVkReturn = 0x0D,
  kTbxVkShift = 0x10,
  kTbxVkControl = 0x11,
  kTbxVkAlt = 0x12,
  kTbxVkCapital = 0x14,
  kTbxVkEscape = 0x1B,
  kTbxVkSpace = 0x20,
  kTbxVkLeft = 0x25,
  kTbxVkDecimal = 0x6E,
};
