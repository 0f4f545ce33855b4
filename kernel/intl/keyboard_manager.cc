#include "kernel/intl/keyboard_manager.h"

#include <cstdio>

#include "kernel/intl/intl_mgr.h"
#include "kernel/intl/keyboard_host.h"
#include "kernel/intl/intl_root.h"

bool VKeyboardManager::ActivateLanguage(int32_t language, int32_t) {
  if (language == currentLanguage_) return true;
  if (language == 0 || language == -2) {
    const VIntlManagerRoot* root = GetIntlManagerRoot();
    const VIntlMgr* fallback = root ? root->GetDefaultIntlMgr() : nullptr;
    language = fallback ? fallback->GetLanguage() : GetGlobalIntlMgr()->GetLanguage();
  }
  std::snprintf(layoutName_, sizeof layoutName_, "%08X", uint32_t(language));
  currentLanguage_ = language;
  return true;
}

VKeyboardManager::~VKeyboardManager() { delete settings_; }

void VKeyboardManager::LoadSettings() {
  delete settings_;
  settings_ = new VKeyboardSettingsV2();
  TbxHandle record;
  if (HostLoadKeyboardRecord(&record) != 0) {
    if (VKeyboardSettings* old = HostGetOldKeyboardSettings()) {
      settings_->FromOldSettings(*old);
      if (settings_->infos.GetCount() == 0) SaveSettings(true);
      delete old;
    }
    return;
  }
  settings_->FromRecord(record);
  if (ReadKeyboardMappingRecord(record).version == -1) SaveSettings(true);
  keyboardSync_ = settings_->keyboardSync;
  HostFreeKeyboardRecord(record);
}

void VKeyboardManager::SaveSettings(bool save) {
  if (!settings_) settings_ = new VKeyboardSettingsV2();
  if (save) HostSaveKeyboardSettings(*settings_);
}
