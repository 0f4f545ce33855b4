// The environment commands: the screen's edges, the platform's answers, the
// appearance asked of the drawing layer, spelling without a library, the
// notification balloon, and the printed form's area index.
#include "commands/builtin/environment_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/command_test_support.h"
#include "kernel/system/win32_utils_windows.h"
#include "language/variables/language_task.h"
#include "platform/systray.h"

namespace {

using command_test::CommandTest;

std::vector<int16_t> gAppearances;

class EnvironmentCommandsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    gAppearances.clear();
    CommandFormServices forms;
    forms.select_appearance = [](int16_t a) { gAppearances.push_back(a); };
    SetCommandFormServices(forms);
  }
  void TearDown() override {
    SetCommandFormServices({});
    CommandTest::TearDown();
  }
};

TEST_F(EnvironmentCommandsTest, ScreenEdgesAndThePlatform) {
  TbxRect screen{};
  GetScreenBounds(&screen, false);
  EXPECT_EQ(RunCommand(187, {}, MakeLongCell(0)), "9:" + std::to_string(screen.right));
  EXPECT_EQ(RunCommand(188, {}, MakeLongCell(0)), "9:" + std::to_string(screen.bottom));
  EXPECT_EQ(RunCommand(152, {}, MakeLongCell(-1)), "9:" + std::to_string(screen.top));
  SetVar("vPlatform", MakeLongCell(0));
  SetVar("vSystem", MakeLongCell(-1));
  RunCommand(365, {VarParam("vPlatform"), VarParam("vSystem")});
  EXPECT_EQ(value_test::Describe(Var("vPlatform")), "9:3");
  EXPECT_NE(value_test::Describe(Var("vSystem")), "9:-1");
}

TEST_F(EnvironmentCommandsTest, AppearanceNumbersAndSpelling) {
  for (int32_t n : {-1, 0, 4, 5, -2}) RunCommand(367, {Value(MakeLongCell(n))});
  EXPECT_EQ(gAppearances, (std::vector<int16_t>{-1, 1, 5}));
  CurrentLanguageTask()->okWord = 1;
  RunCommand(904, {Value(MakeLongCell(1033))});
  EXPECT_EQ(CurrentLanguageTask()->okWord, 0) << "no spelling library";
  RunCommand(900, {});  // nothing to check, nothing happens
}

TEST_F(EnvironmentCommandsTest, TheBalloonIsShownInTheNotificationArea) {
  tbx::ResetTray();
  CurrentLanguageTask()->okWord = 0;
  RunCommand(910, {TextValue("Backup"), TextValue("The copy is done.")});
  EXPECT_EQ(CurrentLanguageTask()->okWord, 1);
  EXPECT_EQ(tbx::TrayCallCount(kNotifyAdd), 1) << "the icon, then its balloon";
  ASSERT_EQ(tbx::TrayCallCount(kNotifyModify), 1);
  EXPECT_EQ(tbx::TrayCalls().back().data.timeout, 999999000u) << "the default seconds";
  tbx::ResetTray();
}

// Page requests of a form of three pages shown at page 2.
std::vector<int16_t> gRequested;

TEST_F(EnvironmentCommandsTest, PagesAreRequestedWithinTheForm) {
  CommandFormServices forms;
  forms.entry_pages = [](MethodExecContext*, int16_t* current, int16_t* count) {
    *current = 2;
    *count = 3;
    return true;
  };
  forms.request_page = [](MethodExecContext*, int16_t page) { gRequested.push_back(page); };
  SetCommandFormServices(forms);
  gRequested.clear();
  for (int32_t page : {0, -4, 9, 2, 3}) RunCommand(247, {Value(MakeLongCell(page))});
  RunCommand(248, {});
  RunCommand(249, {});
  EXPECT_EQ(gRequested, (std::vector<int16_t>{1, 1, 3, 3, 3, 1}))
      << "0 and below the first page, beyond it the last; the current page is not requested";
}

TEST(PrintAreas, AreaNumbersGiveTheirIndexes) {
  struct Case {
    int32_t area, want;
  };
  const Case kCases[] = {{0, 2},    {100, 0}, {200, 1}, {201, 13}, {203, 15},
                         {204, -1}, {300, 4}, {301, 3}, {302, -1}, {7, -1}};
  for (const Case& c : kCases) EXPECT_EQ(PrintAreaIndex(c.area, 2, 3), c.want) << c.area;
}

}  // namespace
