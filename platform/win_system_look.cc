#include "platform/win_system_look.h"

#include <cstring>

#include "platform/tbx_fonts.h"

uint32_t GetSysColor(int32_t index) {
  switch (index) {
    case kSysMenu: return 0x00F0F0F0;
    case kSysButtonFace: return 0x00D8D8D8;
    case kSysButtonShadow: return 0x00808080;
    case kSysGrayText: return 0x00808080;
    case kSysWindowFrame:
    case kSysMenuText:
    default: return 0x00000000;
  }
}

uint32_t GetVersion() { return 5; }

bool SystemParametersInfoA(uint32_t action, uint32_t /*param*/, void* out, uint32_t /*winIni*/) {
  if (action != kSpiGetNonClientMetrics || out == nullptr) return false;
  auto* metrics = static_cast<SysNonClientMetrics*>(out);
  if (metrics->size != sizeof(SysNonClientMetrics)) return false;
  metrics->menuFont.height = -12;
  std::memset(metrics->menuFont.faceName, 0, sizeof metrics->menuFont.faceName);
  const std::string name = TbxFontGetName(TbxFontGetAppFont());
  std::strncpy(metrics->menuFont.faceName, name.c_str(), sizeof metrics->menuFont.faceName - 1);
  return true;
}
