// A key as frames receive it: the UTF-16 character (0 for control
// characters), the framework's key code and the modifier keys, made from a
// toolbox key event.
//
// Framework key codes (MacKeyCodeToKey): 9 Tab, 13 Return, 32 Space, 149
// Backspace, 152 Enter, 153 Escape; 128-137 the keypad's digits 0-9; 138
// left, 139 right, 140 up, 141 down, 142 page up, 143 page down, 144 home,
// 145 end, 146 help (insert), 147 forward delete, 148 clear, 154-168 F1-F15;
// any other key the upper-case letter or digit the keyboard layout gives it,
// 0 for none.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_windows.h"

enum FrameworkKey : uint16_t {
  kKeyTab = 9,
  kKeyReturn = 13,
  kKeySpace = 32,
  kKeyKeypad0 = 128,
  kKeyLeft = 138,
  kKeyRight = 139,
  kKeyUp = 140,
  kKeyDown = 141,
  kKeyBackspace = 149,
  kKeyEnter = 152,
  kKeyEscape = 153,
  kKeyF1 = 154,
};

// Modifier bits of a VKeySwitch.
enum : uint8_t {
  kKeyModCommand = 0x01,
  kKeyModOption = 0x04,
  kKeyModShift = 0x10,
};

class VString;

uint16_t MacKeyCodeToKey(int8_t macKeyCode);

// The index of a key's name in 'STR#' 9000 of the application's resources;
// 0 when the key has no name there.
int16_t KeyNameIndex(uint16_t key);

class VKeySwitch : public VObject {
 public:
  VKeySwitch() = default;
  // A key made by the program; not valid (it has no event record).
  VKeySwitch(uint16_t character, uint16_t key, bool command, bool option, bool shift);
  explicit VKeySwitch(const TbxEvent& event) { SetFromEvent(event); }

  // Takes a key event: true when a complete key was taken, false while the
  // first byte of a double-byte character waits for its second.  Control
  // with Backspace (key code 0x33, character 0x7f) becomes Backspace
  // (character 8) with the command bit.
  bool SetFromEvent(const TbxEvent& event);
  bool IsValid() const { return valid_ != 0; }
  // The Mac Roman character of the event, or of the character when made by
  // the program.
  uint8_t GetMacChar() const;

  uint16_t GetChar() const { return character_; }
  uint16_t GetKey() const { return key_; }
  uint8_t GetModifiers() const { return modifiers_; }
  bool IsCommand() const { return modifiers_ & kKeyModCommand; }
  bool IsOption() const { return modifiers_ & kKeyModOption; }
  bool IsShift() const { return modifiers_ & kKeyModShift; }
  const TbxEvent& GetEvent() const { return event_; }
  int16_t GetKeyNameIndex() const { return KeyNameIndex(key_); }
  // The key's name (item GetKeyNameIndex of 'STR#' 9000) when it has one;
  // else the key as a character, keypad digits as "0" to "9".
  void GetKeyName(VString* value) const;

 private:
  TbxEvent event_{};
  uint8_t valid_ = 0;
  TbxEvent pendingEvent_{};
  uint8_t pendingCount_ = 0;
  uint8_t pending_[3] = {};
  uint16_t character_ = 0;
  uint16_t key_ = 0;
  uint8_t modifiers_ = 0;
};
