// The switches read at start-up: the debug and printing switches of
// "QzDEBUG.INI" (the start-up flags word, the printing clip mode) and the
// clipboard and printing switches of section "All" of "Qz.INI", both in the
// folder of bare INI names.
#pragma once

#include <cstdint>

constexpr char kDebugIniName[] = "QzDEBUG.INI";
constexpr char kAppIniName[] = "Qz.INI";

struct DebugSwitches {
  uint32_t startupFlags = 0;
  int16_t clipping = 3;     // PRINTING Clipping (Method 1 forces 1)
  bool checkHeaps = false;  // TESTING CheckHeaps
  bool immediateStop = false;
};
// Reads "QzDEBUG.INI": the flags start at 0x00010829 with the 3-D look; MDI
// (default 1) sets bit 0, DEBUGSTR 0 (the default) sets bit 17, CHECK_LEAKS
// sets bit 21.  The flags also become the start-up flags (startup_flags.h).
DebugSwitches ReadDebugSwitches();
const DebugSwitches& CurrentDebugSwitches();

struct ClipboardSettings {
  int32_t formats[4] = {0, 0, 0x1000, 0x1000};
  int32_t dibSetting = 0x1000;  // 0x1400 DIB, 0x1000 16-bit, 0x400 8-bit
  bool delayClipConversion = true;
  bool clipPrintLayout = true;
  bool printEps = true;
  bool postScriptDontErase = false;
};
constexpr int32_t kLayerOptionPostScriptDontErase = 157;
// Reads section "All" of "Qz.INI" (DIB, DIB16, DIB8 in that order, the last
// set winning) and hands the formats and the PostScript switch to the layer.
ClipboardSettings ReadClipboardSettings();
const ClipboardSettings& CurrentClipboardSettings();
