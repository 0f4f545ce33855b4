// Events made of the platform's native input records.
//
// The window procedures turn native key and mouse messages (the platform's
// input records, platform/tbx_input.h) into a VNativeEvent: the toolbox
// record NativeMessageToEventRecord makes of them, plus a copy of each
// message it came from, so that a native text edit can be handed the
// messages themselves.
//
// NativeMessageToEventRecord(first, second) takes the pairs the callers
// pass: a key-down without a character twice; the last key-down and its
// character (or system-character) message; a mouse message twice (left or
// right button; a right-button record carries the contextual bit 0x1000);
// a key-up twice.  The keypad's decimal key gives the first character of the
// user's decimal separator in place of ".".  Any other pair gives a null
// record (all zero).
#pragma once

#include "platform/tbx_input.h"
#include "processes/process_events.h"

ProcessEventRecord NativeMessageToEventRecord(const TbxInputRecord& first,
                                              const TbxInputRecord& second);

class VNativeEvent : public VQzEvent {
 public:
  // The record of the pair and the messages in their slots: a character
  // after its key-down goes to the character slot and the key-down to the
  // key-down slot; two key-downs: the key-down slot; a key-up, button-down,
  // button-up or double click to its own slot.  Slots not set are zero.
  VNativeEvent(const TbxInputRecord& first, const TbxInputRecord& second);

  const TbxInputRecord& GetKeyDownMessage() const { return keyDown_; }
  const TbxInputRecord& GetKeyUpMessage() const { return keyUp_; }
  const TbxInputRecord& GetCharMessage() const { return char_; }
  const TbxInputRecord& GetButtonDownMessage() const { return buttonDown_; }
  const TbxInputRecord& GetButtonUpMessage() const { return buttonUp_; }
  const TbxInputRecord& GetDoubleClickMessage() const { return doubleClick_; }

 private:
  void Keep(const TbxInputRecord& message);

  TbxInputRecord keyDown_, keyUp_, char_, buttonDown_, buttonUp_, doubleClick_;
};
