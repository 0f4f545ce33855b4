// The keyboard layout of the platform: what character a key gives.
//
// Key codes are the virtual key codes the platform's events carry (the
// positions of the keys of a US keyboard: 0 'a', 1 's', ... 18 '1', ... 49
// the space bar); the layout is the US one.  Modifiers ride above the code in
// the bits of the events' modifier word: 0x200 shift, 0x400 caps lock.
#pragma once

#include <cstdint>

constexpr uint16_t kTbxKeyShift = 0x200;
constexpr uint16_t kTbxKeyCapsLock = 0x400;

// The character (Mac Roman) of key code (low 7 bits) under its modifiers, in
// the high byte of the result; 0 for a key that gives no character (function
// and arrow keys, codes beyond the table).
uint16_t TbxKeyTranslate(uint16_t codeAndModifiers);
