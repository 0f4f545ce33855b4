// The keyboard manager of the international root: it follows the current
// language of the program and knows the keyboard layout that belongs to it.
//
// This is the part the international root relies on: the current language
// and the layout that ActivateLanguage asks for.  Linux gives a program no
// keyboard layouts of its own to switch, so the layout is only named (the
// language id as eight upper-case hexadecimal digits, "00000409" for 1033).
// The keyboard-mapping settings behind LoadSettings are read through the host
// service entry (keyboard_host.h); when the host serves none the manager
// keeps its defaults.
#pragma once

#include <cstdint>

#include "kernel/intl/keyboard_settings.h"
#include "kernel/values/object.h"

class VKeyboardManager : public VObject {
 public:
  VKeyboardManager() = default;
  ~VKeyboardManager() override;
  VKeyboardManager(const VKeyboardManager&) = delete;
  VKeyboardManager& operator=(const VKeyboardManager&) = delete;

  // Makes language the current one and names its layout.  Nothing when it is
  // already current.  Language 0 or -2 stands for the default manager's
  // language.  Always true; option is not used.
  bool ActivateLanguage(int32_t language, int32_t option);
  // Loads the keyboard-mapping settings through the host (at framework
  // start): the record, else the older form; settings the host has no file
  // for are saved back, which creates the file.  The sync value becomes the
  // settings' when the record was served.
  void LoadSettings();
  // Makes default settings when there are none; with save, hands them to the
  // host to be written.
  void SaveSettings(bool save);
  // The settings loaded (owned by the manager), null before LoadSettings.
  const VKeyboardSettingsV2* GetSettings() const { return settings_; }

  int32_t GetCurrentLanguage() const { return currentLanguage_; }
  // The layout name last asked for ("" before the first change).
  const char* GetLayoutName() const { return layoutName_; }
  // The keyboard-sync value of the settings: -1 until settings are read.
  int32_t GetKeyboardSync() const { return keyboardSync_; }

 private:
  VKeyboardSettingsV2* settings_ = nullptr;  // owned
  int32_t keyboardSync_ = -1;
  int32_t currentLanguage_ = 0;
  char layoutName_[9] = {};
};
