// The screen, clock, font and pop-up commands on the platform's devices,
// fonts and menus; the pop-up is answered by a release posted where an item
// shows.
#include "commands/builtin/screen_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_monitors.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

ValueCell Long(int32_t v) {
  ValueCell c;
  c.type = kValLong;
  SetCellLong(c, v);
  return c;
}

class ScreenCommands : public command_test::CommandTest {
 protected:
  void TearDown() override {
    tbx::ResetInput();
    tbx::ResetSound();
    tbx::ResetMenus();
    tbx::ResetToolboxWindows();
    CommandTest::TearDown();
  }
  int32_t Numbers(int16_t n, std::vector<int32_t> numbers, std::vector<void*> more = {}) {
    std::vector<void*> slots;
    for (int32_t v : numbers) slots.push_back(Value(Long(v)));
    for (void* p : more) slots.push_back(p);
    RunCommand(n, slots, Long(0));
    return CellLong(result_);
  }
  // 542 on text at (h, v) of the current port with a default item, the
  // release posted on the row offset rows below the one under the point.
  int32_t PopUp(const std::string& text, int32_t defaultItem, int16_t rows = 0) {
    const int16_t h = 40, v = 60;
    TbxPoint global{v, h};
    TbxPointLocalToGlobal(&global);
    tbx::ResetInput();  // the last pop-up's release stays queued
    TbxInputRecord up;
    up.message = kTbxMsgLButtonUp;
    up.x = global.h + 5;
    up.y = global.v + 1 + rows * 16;
    TbxInputPost(up);
    RunCommand(542, {TextValue(text), Value(Long(defaultItem)), Value(Long(h)), Value(Long(v))},
               Long(0));
    return CellLong(result_);
  }
};

TEST_F(ScreenCommands, PopUpItemsSplitAsTheTextSays) {
  struct Case {
    std::string text;
    bool literal;
    std::vector<std::string> items;
  };
  const Case kCases[] = {
      {"a;b\rc", false, {"a", "b", "c"}},
      {"a;;b", false, {"a", "", "b"}},
      {"\x01x;y\x01(z", true, {"x;y", "(z"}},
      {"", false, {""}},
      {std::string(300, 'w'), false, {std::string(255, 'w'), std::string(45, 'w')}},
  };
  for (const Case& c : kCases) {
    const PopUpItems parsed =
        ParsePopUpItems(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size());
    EXPECT_EQ(parsed.literal, c.literal) << c.text;
    EXPECT_EQ(parsed.items, c.items) << c.text;
  }
}

// The default item shows under the point (cut to the item count); a literal
// item with "(" stays choosable; a release below the items chooses nothing.
TEST_F(ScreenCommands, PopUpMenusAnswerTheItemReleasedOn) {
  TbxMainFrameOpen(TbxRect{0, 0, 600, 800}, "QzTools");
  const TbxWindow w =
      TbxWindowNew(TbxRect{100, 100, 300, 400}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  TbxPortSet(TbxWindowGetPort(w));
  EXPECT_EQ(PopUp("one;two;three", 5), 3);
  EXPECT_EQ(PopUp("one;two;three", 1, 1), 2);
  EXPECT_EQ(PopUp("one;(two;three", 1, 1), 0) << "an item of the menu syntax is disabled";
  EXPECT_EQ(PopUp("\x01one\x01(two", 1, 1), 2) << "a literal item is not";
  EXPECT_EQ(PopUp("one;two", 1, 5), 0);
}

TEST_F(ScreenCommands, BeepsScreensClocksAndRoots) {
  const int32_t beeps = tbx::BeepCount();
  Numbers(151, {0});
  EXPECT_EQ(tbx::BeepCount(), beeps) << "no sound below 1";
  Numbers(151, {});
  EXPECT_EQ(tbx::BeepCount(), beeps + 1);
  EXPECT_EQ(Numbers(437, {}), 1);
  for (const char* name : {"l", "t", "r", "b", "depth", "flag"}) SetVar(name, Long(0));
  RunCommand(438, {VarParam("l"), VarParam("t"), VarParam("r"), VarParam("b")});
  TbxRect bounds{};
  int16_t depth = 0;
  ASSERT_TRUE(TbxDeviceGetInfo(TbxDeviceGetMain(), &bounds, &depth));
  EXPECT_EQ(CellLong(Var("l")), bounds.left);
  EXPECT_EQ(CellLong(Var("t")), bounds.top);
  EXPECT_EQ(CellLong(Var("r")), bounds.right + 1);
  EXPECT_EQ(CellLong(Var("b")), bounds.bottom + 1);
  RunCommand(439, {VarParam("depth"), VarParam("flag")});
  EXPECT_EQ(CellLong(Var("depth")), depth);
  tbx::SetMonitorSizes({TbxPoint{600, 800}, TbxPoint{600, 800}});
  EXPECT_EQ(Numbers(441, {}), 1) << "the main screen comes first";
  tbx::SetMonitorSizes({TbxPoint{0, 0}});
  EXPECT_EQ(uint32_t(Numbers(458, {})), TbxTickCount());
  // The root is a real even where a long integer was expected.
  RunCommand(539, {Value(MakeRealCell(2.25))}, Long(0));
  EXPECT_EQ(result_.type, kValReal);
  EXPECT_DOUBLE_EQ(CellReal(result_), 1.5);
}

// Every font of the list answers its number, and the number its name.
TEST_F(ScreenCommands, FontsByNameAndNumber) {
  RunCommand(460, {VarParam("aFonts")});
  const ValueCell fonts = Var("aFonts");
  ASSERT_GT(CellCount(fonts), 0);
  for (int32_t i = 1; i <= CellCount(fonts); ++i) {
    ValueCell e;
    ArrayGetElement(&fonts, i, -1, true, &e);
    const std::string name = value_test::Describe(e).substr(2);
    ValueClear(&e);
    const int32_t number = Numbers(461, {}, {Value(value_test::Text(name))});
    EXPECT_EQ(number, TbxFontGetNumber(name)) << name;
    EXPECT_EQ(RunCommand(462, {Value(Long(number))}).substr(2), name);
  }
}

}  // namespace
