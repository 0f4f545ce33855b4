#include "forms/records/shortcuts.h"

#include "forms/records/form_records.h"

namespace {

// Upper case of a Mac Roman character: the ASCII letters (the script's
// mapping table leaves the others as they are for the shortcut comparison).
uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }

constexpr uint8_t kFunctionKeyCharacter = 16;

}  // namespace

bool ShortcutMatches(TbxHandle record, uint8_t character, uint8_t keyCode, uint16_t modifiers) {
  if (ObjectType(record) != kFormObjVariable) return false;
  const uint8_t own = ObjGet8(record, kVarShortcutChar);
  if (own == 0) return false;
  const uint16_t ownModifiers = uint16_t(ObjGet16(record, kVarShortcutModifiers));
  if ((ownModifiers & kShortcutModifierMask) != (modifiers & kShortcutModifierMask)) return false;
  if (own == kFunctionKeyCharacter)
    return character == kFunctionKeyCharacter && keyCode == ObjGet8(record, kVarShortcutKey);
  return Upper(own) == Upper(character);
}
