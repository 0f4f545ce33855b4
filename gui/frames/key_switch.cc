#include "gui/frames/key_switch.h"

#include <iterator>

#include "gui/engine/vengine.h"
#include "kernel/files/resource_file.h"
#include "kernel/values/vstring.h"
#include "platform/mac_roman.h"
#include "platform/tbx_input.h"
#include "platform/tbx_keyboard_layout.h"
#include "platform/tbx_text.h"

namespace {

constexpr uint8_t kMacBackspace = 0x33;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kFunctionKeys[] = {0x7a, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64,
                                     0x65, 0x6d, 0x67, 0x6f, 0x69, 0x6b, 0x71};
constexpr uint8_t kKeypadDigits[] = {0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5b, 0x5c};

struct NamedKey {
  uint8_t macCode;
  uint16_t key;
};
constexpr NamedKey kNamedKeys[] = {
    {0x30, kKeyTab},   {0x24, kKeyReturn}, {0x31, kKeySpace}, {0x33, kKeyBackspace},
    {0x4c, kKeyEnter}, {0x35, kKeyEscape}, {0x7b, kKeyLeft},  {0x7c, kKeyRight},
    {0x7e, kKeyUp},    {0x7d, kKeyDown},   {0x74, 142},       {0x79, 143},
    {0x73, 144},       {0x77, 145},        {0x72, 146},       {0x75, 147},
    {0x47, 148},
};

}  // namespace

uint16_t MacKeyCodeToKey(int8_t macKeyCode) {
  if (macKeyCode < 0) return 0;
  const uint8_t code = uint8_t(macKeyCode);
  for (const NamedKey& k : kNamedKeys) {
    if (k.macCode == code) return k.key;
  }
  for (uint16_t i = 0; i < std::size(kKeypadDigits); ++i) {
    if (kKeypadDigits[i] == code) return uint16_t(kKeyKeypad0 + i);
  }
  for (uint16_t i = 0; i < std::size(kFunctionKeys); ++i) {
    if (kFunctionKeys[i] == code) return uint16_t(kKeyF1 + i);
  }
  const uint8_t c = uint8_t(TbxKeyTranslate(code) >> 8);
  if (c >= 'a' && c <= 'z') return uint16_t(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  return 0;
}

// No table ties the framework's keys to items of 'STR#' 9000 (the program's
// resources hold no such list), so every key goes by its character.
int16_t KeyNameIndex(uint16_t) { return 0; }

void VKeySwitch::GetKeyName(VString* value) const {
  value->MakeEmpty(false);
  constexpr int16_t kKeyNameList = 9000;
  if (const int16_t index = GetKeyNameIndex(); index != 0) {
    if (gCurrentAppResFile != nullptr)
      gCurrentAppResFile->GetIndexedString(value, kKeyNameList, index);
    return;
  }
  uint16_t c = key_;
  if (c >= kKeyKeypad0 && c < kKeyKeypad0 + 10) c = uint16_t(c - 80);  // "0" to "9"
  value->AppendChar(uint8_t(c), kEncodingMacRoman);
}

VKeySwitch::VKeySwitch(uint16_t character, uint16_t key, bool command, bool option, bool shift)
    : character_(character), key_(key) {
  modifiers_ = uint8_t((command ? kKeyModCommand : 0) | (option ? kKeyModOption : 0) |
                       (shift ? kKeyModShift : 0));
}

bool VKeySwitch::SetFromEvent(const TbxEvent& source) {
  TbxEvent event = source;
  if ((event.message & 0xFFFF) == (uint32_t(kMacBackspace) << 8 | kDelete)) {
    event.message = (event.message & ~0xFFFFu) | uint32_t(kMacBackspace) << 8 | 8;
    event.modifiers |= kTbxCmdKey;
  }
  if (pendingCount_ >= sizeof(pending_)) pendingCount_ = 0;
  pending_[pendingCount_++] = uint8_t(event.message & 0xFF);
  if (TbxCharByteType(pending_, pendingCount_ - 1, -2) == -1) {
    pendingEvent_ = event;
    character_ = key_ = 0;
    valid_ = 0;
    modifiers_ &= 0xC0;
    return false;
  }
  // Single-byte scripts only: the last byte is the character.
  const char32_t unicode = tbx::MacRomanToUnicode(pending_[pendingCount_ - 1]);
  pendingCount_ = 0;
  character_ = unicode < 0x20 || unicode > 0xFFFF ? 0 : uint16_t(unicode);
  key_ = MacKeyCodeToKey(int8_t((event.message >> 8) & 0xFF));
  uint8_t modifiers = modifiers_ & 0xC0;
  if (event.modifiers & kTbxCmdKey) modifiers |= kKeyModCommand;
  if (event.modifiers & kTbxOptionKey) modifiers |= kKeyModOption;
  if (event.modifiers & kTbxShiftKey) modifiers |= kKeyModShift;
  modifiers_ = modifiers;
  event_ = event;
  valid_ = 1;
  return true;
}

uint8_t VKeySwitch::GetMacChar() const {
  if (valid_) return uint8_t(event_.message & 0xFF);
  if (character_ < 0x80) return uint8_t(character_);
  for (int c = 0x80; c < 256; ++c) {
    if (tbx::MacRomanToUnicode(uint8_t(c)) == character_) return uint8_t(c);
  }
  return '?';
}
