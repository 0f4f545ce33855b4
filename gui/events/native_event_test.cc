// Native key and mouse messages into toolbox records: keypad keys, Control
// and AltGr, the option bit, right-button clicks, and the message slots of a
// native event.
#include "gui/events/native_event.h"

#include <gtest/gtest.h>

#include "kernel/system/vclic.h"
#include "kernel/system/vsystem.h"
#include "kernel/system/vsystem_test_support.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_virtual_keys.h"

namespace {

constexpr uint8_t kMacShift = 0x38, kMacCommand = 0x37, kMacOption = 0x3a;

TbxInputRecord Msg(uint32_t message, uintptr_t wParam, intptr_t lParam = 0) {
  TbxInputRecord r;
  r.message = message;
  r.wParam = wParam;
  r.lParam = lParam;
  r.x = 30;
  r.y = 40;
  return r;
}

class NativeEvents : public qz_test::SystemTest {
 protected:
  void TearDown() override {
    for (uint8_t code : {kMacShift, kMacCommand, kMacOption}) tbx::SetKeyDown(code, false);
    tbx::SetPhysicalButtons(0);
    qz_test::SystemTest::TearDown();
  }
  static void Hold(std::initializer_list<uint8_t> codes) {
    for (uint8_t code : codes) tbx::SetKeyDown(code, true);
  }
};

TEST_F(NativeEvents, KeyMessagesGiveKindCharacterKeyCodeAndModifiers) {
  struct Case {
    const char* name;
    std::initializer_list<uint8_t> held;
    TbxInputRecord first, second;
    uint16_t kind;
    uint32_t message;
    uint16_t set, clear;  // modifier bits that must be set and clear
  };
  // clang-format off
  const Case cases[] = {
      {"keypad Enter", {}, Msg(kTbxMsgKeyDown, 0x0D, kTbxKeyExtended),
       Msg(kTbxMsgChar, 13, kTbxKeyExtended), 3, 3 | 0x4c << 8, 0, 0},
      {"Control-A: the virtual key", {kMacCommand}, Msg(kTbxMsgKeyDown, 0x41),
       Msg(kTbxMsgChar, 1), 3, 0x41 | 0x00 << 8, kTbxCmdKey, 0},
      {"AltGr: the typed character without command", {kMacCommand, kMacOption},
       Msg(kTbxMsgKeyDown, 0x51), Msg(kTbxMsgChar, '@'), 3, '@' | 0x0c << 8, kTbxOptionKey,
       kTbxCmdKey},
      {"a character of Mac Roman 0x80 and more sets option", {}, Msg(kTbxMsgKeyDown, 0xDE),
       Msg(kTbxMsgChar, 0xE9), 3, 0x8E | 0x7f << 8, kTbxOptionKey, 0},
      {"a repeated key is an auto-key", {}, Msg(kTbxMsgKeyDown, 0x41, kTbxKeyWasDown),
       Msg(kTbxMsgChar, 'a'), 5, 'a', 0, 0},
      {"a key-up never sets option", {}, Msg(kTbxMsgKeyUp, 0x41), Msg(kTbxMsgKeyUp, 0x41), 4,
       'a', 0, kTbxOptionKey},
  };
  // clang-format on
  for (const Case& c : cases) {
    Hold(c.held);
    const ProcessEventRecord r = NativeMessageToEventRecord(c.first, c.second);
    EXPECT_EQ(+r.kind, c.kind) << c.name;
    EXPECT_EQ(+r.message, c.message) << c.name;
    EXPECT_EQ(r.modifiers & c.set, +c.set) << c.name;
    EXPECT_EQ(r.modifiers & c.clear, 0) << c.name;
    for (uint8_t code : c.held) tbx::SetKeyDown(code, false);
  }
}

TEST_F(NativeEvents, KeypadDecimalGivesTheUsersSeparator) {
  const TbxInputRecord key = Msg(kTbxMsgKeyDown, kTbxVkDecimal);
  EXPECT_EQ(NativeMessageToEventRecord(key, key).message & 0xFF, uint32_t('.'));
  MakeSystem();
  VLocaleConventions comma = gSystem->GetLocaleConventions();
  comma.decimalSeparator = ',';
  gSystem->SetLocaleConventions(comma);
  EXPECT_EQ(NativeMessageToEventRecord(key, key).message & 0xFF, uint32_t(','));
  EXPECT_EQ(NativeMessageToEventRecord(key, Msg(kTbxMsgChar, '.')).message & 0xFF, uint32_t(','));
  const TbxInputRecord period = Msg(kTbxMsgKeyDown, 0xBE);  // the main keyboard's "."
  EXPECT_EQ(NativeMessageToEventRecord(period, Msg(kTbxMsgChar, '.')).message & 0xFF,
            uint32_t('.'));
}

TEST_F(NativeEvents, ClicksLeftAndRightDoubleAndUp) {
  struct Case {
    uint32_t message;
    uint16_t kind;
    bool contextual;
  };
  const Case cases[] = {
      {kTbxMsgLButtonDown, 1, false},  {kTbxMsgLButtonDblClk, 1, false},
      {kTbxMsgLButtonUp, 2, false},    {kTbxMsgRButtonDown, 1, true},
      {kTbxMsgRButtonDblClk, 1, true}, {kTbxMsgRButtonUp, 2, false},
  };
  for (const Case& c : cases) {
    const TbxInputRecord m = Msg(c.message, kTbxMkShift);
    const ProcessEventRecord r = NativeMessageToEventRecord(m, m);
    EXPECT_EQ(+r.kind, c.kind) << c.message;
    EXPECT_EQ(+r.message, 0u) << c.message;
    EXPECT_EQ((r.modifiers & kTbxContextualClick) != 0, c.contextual) << c.message;
    EXPECT_TRUE(r.modifiers & kTbxShiftKey) << c.message;
    EXPECT_EQ(+r.where.h, 30);
    EXPECT_EQ(+r.where.v, 40);
  }
  // A right-button press reaches the frames as a contextual click.
  const TbxInputRecord right = Msg(kTbxMsgRButtonDown, 0);
  const ProcessEventRecord r = NativeMessageToEventRecord(right, right);
  TbxEvent e{r.kind, r.message, r.when, r.where, r.modifiers};
  EXPECT_TRUE(VClic(e, 0).IsContextual());
}

TEST_F(NativeEvents, MessagesGoToTheirSlots) {
  const VNativeEvent typed(Msg(kTbxMsgKeyDown, 0x41), Msg(kTbxMsgChar, 'a'));
  EXPECT_EQ(typed.GetKeyDownMessage().message, kTbxMsgKeyDown);
  EXPECT_EQ(typed.GetCharMessage().wParam, uintptr_t('a'));
  EXPECT_EQ(typed.GetButtonDownMessage().message, 0u);
  EXPECT_EQ(typed.Kind(), 3);
  const VNativeEvent dbl(Msg(kTbxMsgRButtonDblClk, 0), Msg(kTbxMsgRButtonDblClk, 0));
  EXPECT_EQ(dbl.GetDoubleClickMessage().message, kTbxMsgRButtonDblClk);
  const VNativeEvent up(Msg(kTbxMsgKeyUp, 0x41), Msg(kTbxMsgKeyUp, 0x41));
  EXPECT_EQ(up.GetKeyUpMessage().message, kTbxMsgKeyUp);
  EXPECT_EQ(up.GetKeyDownMessage().message, 0u);
  // A pair no caller passes: a null record.
  const VNativeEvent odd(Msg(0x0999, 0), Msg(0x0999, 0));
  EXPECT_EQ(odd.Kind(), 0);
}

}  // namespace
