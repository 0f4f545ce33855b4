// The menu and display routines (19 to 24), the mapping of command numbers
// to menu items, and the keys of the key handler that do not reach a menu.
#include "chart/module/routines/ct_menu_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/module/editor/ct_key_handler.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/testing/chart_area_fixture.h"

namespace {

class MenuRoutines : public ChartAreaTest {
 protected:
  void SetUp() override {
    ChartAreaTest::SetUp();
    reference_ = NewArea();
    ASSERT_NE(reference_, 0);
  }
  CtArea* Made() { return CtAreaOf(TbxHandle{uint32_t(reference_)}); }
  // Routine n on the area with a long command and two 16-bit parameters.
  int16_t Run(int32_t routine, int32_t command, int16_t* a = nullptr, int16_t* b = nullptr,
              uint8_t* text = nullptr) {
    int32_t result = -77;
    void* params[] = {&reference_, &command, a, b, text, nullptr};
    CtMain(routine, params, &slot_, &result);
    return G().lastError;
  }
  int16_t RunOption(int32_t routine, int16_t option, int16_t value, int32_t* result) {
    void* params[] = {&reference_, &option, &value, nullptr};
    CtMain(routine, params, &slot_, result);
    return G().lastError;
  }
  int32_t reference_ = 0;
};

TEST_F(MenuRoutines, CommandNumbersNameMenuItems) {
  struct Case {
    int32_t command;
    bool ok;
    int16_t menu, item;
  };
  const Case cases[] = {
      {0, false, 0, 0},   {51000, false, 0, 0}, {25000, false, 0, 0}, {1003, true, 2, 4},
      {1013, true, 2, 3}, {4008, true, 5, 6},   {4012, true, 5, 6},   {4016, false, 3, 12},
      {2001, true, 3, 1}, {5000, true, 6, 0},   {13000, true, 14, 0},
  };
  for (const Case& c : cases) {
    int16_t menu = -1, item = -1;
    EXPECT_EQ(CtCommandToMenuItem(Made(), c.command, &menu, &item), c.ok) << c.command;
    // The menu and item are stored even for an item the menu lacks.
    EXPECT_EQ(menu, c.menu) << c.command;
    EXPECT_EQ(item, c.item) << c.command;
  }
  // An item beyond its menu's items names nothing (the Edit menu has no
  // twelfth item above); nor does an item the loaded menu disables.
  int16_t menu = 0, item = 0;
  EXPECT_FALSE(CtCommandToMenuItem(Made(), 2999, &menu, &item));
  EXPECT_FALSE(CtCommandToMenuItem(Made(), 2002, &menu, &item));
}

TEST_F(MenuRoutines, ToolsChosenByRoutine19) {
  EXPECT_EQ(Run(19, 3), kCtOk);
  EXPECT_EQ(Made()->editor.tool, 2);
  EXPECT_EQ(Made()->editor.toolLocked, 1);
  EXPECT_EQ(Run(19, 1), kCtOk);
  EXPECT_EQ(Made()->editor.tool, 0);
  EXPECT_EQ(Made()->editor.toolLocked, 0);
  EXPECT_EQ(Run(19, 25000), kCtErrBadCommand);
}

TEST_F(MenuRoutines, ItemStatesAndRestrictions) {
  int16_t checked = 9, enabled = 9;
  uint8_t text[256] = {3, 'x', 'y', 'z'};
  EXPECT_EQ(Run(20, 25000, &checked, &enabled, text), kCtErrBadCommand);
  EXPECT_EQ(checked, 0);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(text[0], 0);
  // A tool: checked when current, enabled when its button is up.
  Run(19, 3);
  EXPECT_EQ(Run(20, 3, &checked, &enabled, text), kCtOk);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(enabled, 1);
  // An unknown command asked for its restriction gets -32000.
  int16_t value = -1;
  EXPECT_EQ(Run(22, 25000, &value), kCtErrBadCommand);
  EXPECT_EQ(value, -32000);
  // A forbidden item stays disabled while restrictions are on.
  CtArea* area = Made();
  area->menuEntries[2].enableMask = 0xFFFFFFFFu;
  value = 1;
  EXPECT_EQ(Run(22, 1003, &value), kCtOk);
  value = -1;
  Run(22, 1003, &value);
  EXPECT_EQ(value, 0);
  int32_t ignored = 0;
  RunOption(21, 1, 0, &ignored);
  EXPECT_EQ(area->menusRestricted, 1);
  Run(20, 1003, &checked, &enabled, text);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(Run(20, 1001, &checked, &enabled, text), kCtOk);
  EXPECT_EQ(enabled, 1);
  RunOption(21, 0, 0, &ignored);
  Run(20, 1003, &checked, &enabled, text);
  EXPECT_EQ(enabled, 1);
  // 21 asked: the switch.
  int16_t on = -1;
  void* params[] = {&reference_, &on, nullptr};
  CtMain(21, params, &slot_, &ignored);
  EXPECT_EQ(on, 0);
}

TEST_F(MenuRoutines, DisplayOptions) {
  int32_t result = 0;
  EXPECT_EQ(RunOption(24, kCtOptionHorizontalBar, 1, &result), kCtErrBadDisplayOption);
  EXPECT_EQ(RunOption(23, 10, 0, &result), kCtErrBadDisplayOption);
  EXPECT_EQ(result, -32000);
  // Routine 24 on the scroll bars, routine 23 reports each bar.
  CtArea* area = MakeArea();
  reference_ = int32_t(area_.id);
  for (int16_t value : {int16_t(0), int16_t(2), int16_t(0), int16_t(7)}) {
    SCOPED_TRACE(value);
    const bool before = area->layout.hBarShown != 0;
    EXPECT_EQ(RunOption(24, kCtOptionScrollBars, value, &result), kCtOk);
    const bool now = value == 2 ? !before : value != 0;
    EXPECT_EQ(RunOption(23, kCtOptionHorizontalBar, 0, &result), kCtOk);
    EXPECT_EQ(result, now ? 1 : 0);
    EXPECT_EQ(RunOption(23, kCtOptionVerticalBar, 0, &result), kCtOk);
    EXPECT_EQ(result, now ? 1 : 0);
  }
  EXPECT_EQ(area->docDirty, 1);
  // The rulers, and the content making room for them.
  const int16_t left = area->contentRect.left;
  EXPECT_EQ(RunOption(24, kCtOptionRulers, 1, &result), kCtOk);
  EXPECT_EQ(area->contentRect.left, left + 24);
}

TEST_F(MenuRoutines, KeysThatNoMenuTakes) {
  CtArea* area = MakeArea();
  area->kind = kCtAreaWindow;  // as in the chart window
  constexpr int16_t kCommand = 0x100, kOption = 0x800;
  EXPECT_FALSE(CtAreaKeyDown(area, 'x', kCommand | kOption));
  // F7 is swallowed; F1 to F4 run the Edit menu's items.
  EXPECT_TRUE(CtAreaKeyDown(area, 98 << 8, 0));
  EXPECT_FALSE(CtAreaKeyDown(area, 50 << 8, 0));
  // Help without a help file: nothing opened.
  EXPECT_FALSE(CtAreaKeyDown(area, 16, 0));
}

}  // namespace
