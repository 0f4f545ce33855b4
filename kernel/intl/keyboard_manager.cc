#include "kernel/intl/keyboard_manager.h"

#include <cstdio>

#include "kernel/intl/intl_mgr.h"
#include "kernel/intl/intl_root.h"

bool VKeyboardManager::ActivateLanguage(int32_t language, int32_t) {
  if (language == current_language_) return true;
  if (language == 0 || language == -2) {
    const VIntlManagerRoot* root = GetIntlManagerRoot();
    const VIntlMgr* fallback = root ? root->GetDefaultIntlMgr() : nullptr;
    language = fallback ? fallback->GetLanguage() : GetGlobalIntlMgr()->GetLanguage();
  }
  std::snprintf(layout_name_, sizeof layout_name_, "%08X", uint32_t(language));
  current_language_ = language;
  return true;
}

void VKeyboardManager::LoadSettings() {}
