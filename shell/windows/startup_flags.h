// The start-up flags word handed to the platform layer: 0x00010829 at
// first, bit 20 the 3-D look, bit 0 the MDI mode, bit 17 set unless debug
// strings are wanted, bit 21 the leak check; the other bits are the layer's.
#pragma once

#include <cstdint>

constexpr uint32_t kStartupFlagsInitial = 0x00010829;
constexpr uint32_t kStartupFlagMdi = 0x1;
constexpr uint32_t kStartupFlagNoDebugStrings = 0x20000;
constexpr uint32_t kStartupFlag3dLook = 0x100000;
constexpr uint32_t kStartupFlagCheckLeaks = 0x200000;

uint32_t GetStartupFlags();
void SetStartupFlags(uint32_t flags);
