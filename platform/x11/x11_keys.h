// X key symbols as the layer's virtual keys.
#pragma once

#include <cstdint>

// The virtual key of an unshifted key symbol (0 for a key the layer does not
// know); *extended is set for the keypad's Enter, which carries the
// extended-key bit as on the other window system.
uint8_t X11VirtualKeyOfKeysym(unsigned long keysym, bool* extended);
