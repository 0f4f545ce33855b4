// The two modifier-key tests of text editing and the comparisons, from the
// porting layer's keyboard state map (platform/tbx_windows.h).
#pragma once

// Bit 2 of byte 7 of the map (the option key).
bool IsOptionKeyDown();
// Bit 0 of byte 7 of the map (the shift key).
bool IsShiftKeyDown();
