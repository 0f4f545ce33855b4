#include "shell/entry/startup_switches.h"

#include "platform/tbx_clipboard.h"
#include "platform/tbx_options.h"
#include "processes/ini_profile.h"
#include "shell/windows/startup_flags.h"

namespace {

DebugSwitches debugSwitches;
ClipboardSettings clipboardSettings;

void SetBit(uint32_t* flags, uint32_t bit, bool on) {
  if (on) *flags |= bit;
  else *flags &= ~bit;
}

}  // namespace

DebugSwitches ReadDebugSwitches() {
  DebugSwitches d;
  d.clipping = static_cast<int16_t>(IniGetInt(kDebugIniName, "PRINTING", "Clipping", 3));
  if (IniGetInt(kDebugIniName, "PRINTING", "Method", 0) == 1) d.clipping = 1;
  d.checkHeaps = IniGetInt(kDebugIniName, "TESTING", "CheckHeaps", 0) != 0;
  uint32_t flags = kStartupFlagsInitial | kStartupFlag3dLook;
  SetBit(&flags, kStartupFlagMdi, IniGetInt(kDebugIniName, "TESTING", "MDI", 1) != 0);
  SetBit(&flags, kStartupFlagNoDebugStrings,
         IniGetInt(kDebugIniName, "TESTING", "DEBUGSTR", 0) == 0);
  SetBit(&flags, kStartupFlagCheckLeaks,
         IniGetInt(kDebugIniName, "TESTING", "CHECK_LEAKS", 0) != 0);
  d.immediateStop = IniGetInt(kDebugIniName, "TESTING", "IMMEDIAT_STOP", 0) != 0;
  d.startupFlags = flags;
  SetStartupFlags(flags);
  debugSwitches = d;
  return d;
}

const DebugSwitches& CurrentDebugSwitches() { return debugSwitches; }

ClipboardSettings ReadClipboardSettings() {
  ClipboardSettings c;
  struct Key {
    const char* name;
    int32_t formats[2];
    int32_t setting;
  };
  static const Key kKeys[] = {
      {"DIB", {0x1400, 0x1400}, 0x1400},
      {"DIB16", {0x1400, 0x1000}, 0x1000},
      {"DIB8", {0x1400, 0x400}, 0x400},
  };
  for (const Key& key : kKeys) {
    if (IniGetInt(kAppIniName, "All", key.name, 0) == 0) continue;
    c.formats[2] = key.formats[0];
    c.formats[3] = key.formats[1];
    c.dibSetting = key.setting;
  }
  TbxClipboardDibFormats(c.formats[0], c.formats[1], c.formats[2], c.formats[3]);
  c.delayClipConversion = IniGetInt(kAppIniName, "All", "DelayClipConversion", 1) != 0;
  c.clipPrintLayout = IniGetInt(kAppIniName, "All", "ClipPrintLayout", 1) != 0;
  c.printEps = IniGetInt(kAppIniName, "All", "PrintEPS", 1) != 0;
  c.postScriptDontErase = IniGetInt(kAppIniName, "All", "PostScriptDontErase", 0) != 0;
  TbxLayerOptionSet(kLayerOptionPostScriptDontErase, c.postScriptDontErase ? 1 : 0);
  clipboardSettings = c;
  return c;
}

const ClipboardSettings& CurrentClipboardSettings() { return clipboardSettings; }
