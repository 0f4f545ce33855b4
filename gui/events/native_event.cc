#include "gui/events/native_event.h"

#include "kernel/system/vsystem.h"
#include "platform/tbx_virtual_keys.h"

namespace {

bool IsKeyMessage(uint32_t m) {
  return m == kTbxMsgKeyDown || m == kTbxMsgSysKeyDown || m == kTbxMsgKeyUp;
}

// The first character of the user's decimal separator, when it is one byte
// of Mac Roman and not "." itself; 0 otherwise.
uint8_t DecimalSeparator() {
  if (gSystem == nullptr) return 0;
  const UniChar c = gSystem->GetLocaleConventions().decimalSeparator;
  return c != 0 && c != '.' && c < 0x80 ? uint8_t(c) : 0;
}

}  // namespace

ProcessEventRecord NativeMessageToEventRecord(const TbxInputRecord& first,
                                              const TbxInputRecord& second) {
  TbxEvent e{};
  if (!TbxInputToEvent(first, second, &e)) return ProcessEventRecord{};
  // The keypad's decimal key gives what the user writes between units and
  // decimals (also on a key-up, made from the key alone).
  const bool keypadDecimal = first.wParam == kTbxVkDecimal && IsKeyMessage(first.message) &&
                             second.message != kTbxMsgSysChar;
  if (keypadDecimal && (e.message & 0xFF) == '.') {
    if (const uint8_t separator = DecimalSeparator()) e.message = (e.message & ~0xFFu) | separator;
  }
  ProcessEventRecord record;
  record.kind = e.what;
  record.message = e.message;
  record.when = e.when;
  record.where = e.where;
  record.modifiers = e.modifiers;
  return record;
}

VNativeEvent::VNativeEvent(const TbxInputRecord& first, const TbxInputRecord& second)
    : VQzEvent(NativeMessageToEventRecord(first, second)) {
  const bool character = second.message == kTbxMsgChar || second.message == kTbxMsgSysChar;
  if (first.message == kTbxMsgKeyDown && character) {
    char_ = second;
    keyDown_ = first;
    return;
  }
  Keep(first);
}

void VNativeEvent::Keep(const TbxInputRecord& m) {
  switch (m.message) {
    case kTbxMsgKeyDown: keyDown_ = m; break;
    case kTbxMsgKeyUp: keyUp_ = m; break;
    case kTbxMsgLButtonDown:
    case kTbxMsgRButtonDown: buttonDown_ = m; break;
    case kTbxMsgLButtonUp:
    case kTbxMsgRButtonUp: buttonUp_ = m; break;
    case kTbxMsgLButtonDblClk:
    case kTbxMsgRButtonDblClk: doubleClick_ = m; break;
    default: break;
  }
}
