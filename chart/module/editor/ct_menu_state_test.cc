#include "chart/module/editor/ct_menu_state.h"

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/editor/ct_menu_defs.h"
#include "chart/module/editor/ct_menu_services.h"
#include "chart/module/routines/ct_menu_routines.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "tests/golden.h"

namespace {

class MenuTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    area_->active = 1;
    CtResetMenus(area_);
  }
  TbxHandle AddRect(int i) {
    const int32_t left = CtPixelsToUnits(int16_t(10 + 30 * i));
    return Add(
        Rect({-CtPixelsToUnits(10), left, -CtPixelsToUnits(20), left + CtPixelsToUnits(10)}));
  }
  void Select(TbxHandle o) { CtSetObjectSelected(area_, true, o); }
  bool Enabled(int16_t menu, int16_t item) {
    return TbxMenuItemIsEnabled(CtMenuOfIndex(menu), item);
  }
  TbxMenuDefCall Call(TbxMenuMessage message, TbxRect rect = {}, TbxPoint point = {}) {
    TbxMenuDefCall call{message, rect, point};
    return call;
  }
};

TEST_F(MenuTest, AttributeMenuSizes) {
  struct Case {
    int16_t menu;
    int16_t width, height;
  } cases[] = {{19, 212, 122}, {21, 212, 122}, {20, 166, 166}, {11, 166, 166}, {22, 166, 166}};
  ASSERT_EQ(G().screenColors, 256) << "the screen is of 32 bits";
  for (const Case& c : cases) {
    TbxMenuDefCall call = Call(kTbxMenuSize);
    if (c.menu == 19 || c.menu == 21) CtPatternMenuProc(&call, c.menu);
    else CtColorMenuProc(&call, c.menu);
    EXPECT_EQ(call.width, c.width) << "menu " << c.menu;
    EXPECT_EQ(call.height, c.height) << "menu " << c.menu;
  }
}

TEST_F(MenuTest, ColourGridsByColourCount) {
  struct Case {
    int16_t colors;
    int16_t width, height;
    TbxPoint point;  // relative to the menu's top left
    int16_t item;
  } cases[] = {
      {256, 166, 166, {161, 161}, 256},  // the grid's last cell
      {256, 166, 166, {0, 0}, 1},        // the margin chooses the first cell
      {256, 166, 166, {4, 14}, 2},       // one cell and gap to the right
      {16, 76, 160, {3, 3}, 1},         {16, 76, 160, {159, 75}, 16},
      {16, 76, 160, {6, 40}, 2},        {8, 0, 0, {1, 1}, 0},  // no grid on other screens
  };
  for (const Case& c : cases) {
    G().screenColors = c.colors;
    TbxMenuDefCall size = Call(kTbxMenuSize);
    CtColorMenuProc(&size, 20);
    EXPECT_EQ(size.width, c.width) << c.colors << " colours";
    EXPECT_EQ(size.height, c.height) << c.colors << " colours";
    const TbxRect menu{100, 200, int16_t(100 + size.height), int16_t(200 + size.width)};
    TbxMenuDefCall choose =
        Call(kTbxMenuChoose, menu, TbxPoint{int16_t(100 + c.point.v), int16_t(200 + c.point.h)});
    CtColorMenuProc(&choose, 20);
    EXPECT_EQ(choose.item, c.item) << c.colors << " colours at " << c.point.v << "," << c.point.h;
  }
}

TEST_F(MenuTest, PatternCellsUnderPoints) {
  const TbxRect menu{50, 60, 172, 272};
  struct Case {
    TbxPoint point;
    int16_t item;
  } cases[] = {
      {{50, 60}, 1},        // left of and above the first cell
      {{50, 60 + 40}, 2},   // above the second column
      {{50 + 25, 60}, 7},   // left of the second row
      {{171, 271}, 36},     // below the last row, right of the last column
      {{171, 60 + 6}, 31},  // below the last row
      {{49, 60}, 0},        // outside
  };
  for (const Case& c : cases) {
    TbxMenuDefCall choose = Call(kTbxMenuChoose, menu, c.point);
    CtPatternMenuProc(&choose, 19);
    EXPECT_EQ(choose.item, c.item) << c.point.v << "," << c.point.h;
  }
}

TEST_F(MenuTest, ADisabledLineWidthMenuChoosesNothing) {
  TbxMenuDefCall size = Call(kTbxMenuSize);
  CtLineWidthMenuProc(&size, 23);
  ASSERT_GT(size.height, 0);
  const TbxRect menu{0, 0, size.height, size.width};
  const int16_t row = G().popupState;
  TbxMenuDefCall choose = Call(kTbxMenuChoose, menu, TbxPoint{int16_t(row + 2), 10});
  CtLineWidthMenuProc(&choose, 23);
  EXPECT_EQ(choose.item, 2);
  TbxMenuItemDisable(CtMenuOfIndex(23), 3);
  choose = Call(kTbxMenuChoose, menu, TbxPoint{int16_t(2 * row + 2), 10});
  CtLineWidthMenuProc(&choose, 23);
  EXPECT_EQ(choose.item, 0) << "a disabled row";
  TbxMenuItemDisable(CtMenuOfIndex(23), 0);
  choose = Call(kTbxMenuChoose, menu, TbxPoint{int16_t(row + 2), 10});
  CtLineWidthMenuProc(&choose, 23);
  EXPECT_EQ(choose.item, 0) << "the whole menu disabled";
}

TEST_F(MenuTest, RestrictionsOnlyTakeItemsAway) {
  area_->menusRestricted = 1;
  area_->menuEntries[3].restrictMask = ~(1u << 4);  // copy restricted
  CtEnableMenuItem(area_, 3, 4, true);
  EXPECT_FALSE(Enabled(3, 4)) << "its restriction bit is 0";
  EXPECT_TRUE(area_->menuEntries[3].enableMask & (1u << 4)) << "the wish is remembered";
  CtEnableMenuItem(area_, 3, 3, true);
  EXPECT_TRUE(Enabled(3, 3));
  area_->menusRestricted = 0;
  CtEnableMenuItem(area_, 3, 4, true);
  EXPECT_TRUE(Enabled(3, 4));
}

TEST_F(MenuTest, RoutineRestrictionsReachTheRealMenus) {
  // Routine 21 turns the restrictions on: the menus are rebuilt, so an item
  // whose restriction bit is 0 goes grey at once.
  CtInstallMenuServices();
  CtEnableMenuItem(area_, 3, 4, true);
  ASSERT_TRUE(Enabled(3, 4));
  area_->menuEntries[3].restrictMask = ~(1u << 4);
  int32_t result = 0;
  int16_t on = 1;
  void* params[] = {nullptr, &on, nullptr};
  EXPECT_EQ(CtRestrictMenus(area_, &result, params), 0);
  EXPECT_FALSE(Enabled(3, 4));
  EXPECT_TRUE(Enabled(3, 0)) << "the menu itself is not restricted";
}

TEST_F(MenuTest, SelectionDecidesTheItems) {
  const TbxHandle a = AddRect(0), b = AddRect(1);
  CtUpdateMenuState(area_);
  EXPECT_FALSE(Enabled(3, 3)) << "nothing to cut";
  EXPECT_FALSE(Enabled(25, 0)) << "nothing to arrange";
  EXPECT_TRUE(Enabled(3, 9)) << "select all: the document has objects";

  Select(a);
  CtUpdateMenuState(area_);
  EXPECT_TRUE(Enabled(3, 3));
  EXPECT_TRUE(Enabled(6, 10)) << "a rectangle has a corner radius";
  EXPECT_FALSE(Enabled(25, 6)) << "one object is not aligned";
  EXPECT_FALSE(Enabled(25, 8));

  Select(b);
  CtUpdateMenuState(area_);
  for (int16_t item : {2, 3, 4, 5, 6, 7, 8, 9, 11})
    EXPECT_FALSE(Enabled(5, item)) << "menu 5 item " << item << " with two objects";
  EXPECT_TRUE(Enabled(25, 6)) << "align";
  EXPECT_TRUE(Enabled(25, 8)) << "group";
  EXPECT_FALSE(Enabled(25, 9)) << "no group to ungroup";
}

TEST_F(MenuTest, ATextBeingEditedDisablesDuplicateAndArrange) {
  const TbxHandle a = AddRect(0);
  Select(a);
  area_->editedText = a;  // the editing state is all the menus look at
  CtUpdateMenuState(area_);
  EXPECT_FALSE(Enabled(3, 7)) << "duplicate";
  EXPECT_FALSE(Enabled(25, 0)) << "arrange";
  EXPECT_TRUE(Enabled(7, 3)) << "make a reference";
  area_->editedText = {};
  CtUpdateMenuState(area_);
  EXPECT_TRUE(Enabled(3, 7));
  EXPECT_TRUE(Enabled(25, 0));
}

TEST_F(MenuTest, StyleMarks) {
  struct Case {
    int16_t style;
    bool marked[6];
  } cases[] = {
      {0, {true, false, false, false, false, false}},
      {int16_t(0x8000), {false, false, false, false, false, false}},  // mixed
      {1 | 4, {false, true, false, true, false, false}},
      {16, {false, false, false, false, false, true}},
  };
  const TbxMenu menu = CtMenuOfIndex(10);
  for (const Case& c : cases)
    for (int16_t item = 1; item <= 6; ++item) {
      CtSetStyleChecks(area_, c.style);
      EXPECT_EQ(TbxMenuItemGetMark(menu, item) != 0, c.marked[item - 1])
          << "style " << c.style << " item " << item;
    }
}

TEST_F(MenuTest, SizeItems) {
  const TbxMenu sizes = CtMenuOfIndex(9);
  const int16_t last = TbxMenuCountItems(sizes);
  ASSERT_EQ(TbxMenuItemGetText(sizes, last), "Other\xC9") << "Mac Roman";
  CtSetFontCheck(area_, 2);
  ASSERT_NE(area_->menus.fontItem, 0) << "the font menu lists font 2";
  for (int16_t item = 1; item <= last; ++item) {
    const bool number = CtSizeOfItemText(TbxMenuItemGetText(sizes, item)) != 0;
    EXPECT_EQ(TbxMenuItemGetStyle(sizes, item), number ? 8 : 0) << "item " << item;
  }
  struct Case {
    int16_t size, item;
  } cases[] = {{12, 3}, {36, 7}, {11, last}, {-1, 0}};
  for (const Case& c : cases) {
    CtSetSizeCheck(area_, c.size);
    EXPECT_EQ(area_->menus.sizeItem, c.item) << "size " << c.size;
    for (int16_t item = 1; item <= last; ++item)
      EXPECT_EQ(TbxMenuItemGetMark(sizes, item) != 0, item == c.item) << c.size << " " << item;
  }
  for (const char* text : {"", "12pt", "123456", "40000", "0"})
    EXPECT_EQ(CtSizeOfItemText(text), 0) << text;
}

// The command an item's text names: a font's number, a size; nothing for
// the size menu's last item, other menus or items outside the menu.
TEST_F(MenuTest, MenuItemCommandsFromTheirTexts) {
  const TbxMenu fonts = CtMenuOfIndex(8);
  ASSERT_GT(TbxMenuCountItems(fonts), 0);
  int32_t command = -5;
  ASSERT_TRUE(CtMenuItemCommand(area_, 1, &command, 8));
  EXPECT_EQ(command, TbxFontGetNumber(TbxMenuItemGetText(fonts, 1)));
  const int16_t last = TbxMenuCountItems(CtMenuOfIndex(9));
  struct Case {
    int16_t menu, item;
    bool named;
    int32_t command;
  } cases[] = {{9, 3, true, 12},
               {9, 7, true, 36},
               {9, last, false, 0},
               {9, 0, false, 0},
               {9, int16_t(last + 1), false, 0},
               {5, 1, false, 0}};
  for (const Case& c : cases) {
    command = -5;
    EXPECT_EQ(CtMenuItemCommand(area_, c.item, &command, c.menu), c.named)
        << c.menu << " " << c.item;
    EXPECT_EQ(command, c.named ? c.command : -5) << c.menu << " " << c.item;
  }
}

TEST_F(MenuTest, LineWidthAndPatternMarks) {
  struct Width {
    int16_t width, item;
  } widths[] = {{256, 1}, {1024, 2}, {2048, 3}, {4096, 4}, {6144, 5}, {512, 6}, {-1, 0}};
  for (const Width& w : widths) {
    CtSetLineWidthCheck(area_, w.width);
    EXPECT_EQ(area_->menus.lineWidthItem, w.item) << w.width;
  }
  CtFillStyle style{};
  EXPECT_EQ(CtPatternMenuItem(*area_, 19, style), 1) << "none";
  style.kind = kCtStyleSolid;
  EXPECT_EQ(CtPatternMenuItem(*area_, 19, style), 2) << "solid, intensity 0";
  CtSetStyleIntensity(&style, 10000);
  EXPECT_EQ(CtPatternMenuItem(*area_, 19, style), 3);
  style.kind = kCtStylePattern;
  std::memcpy(style.pattern, area_->editor.patterns[1][4], 8);
  EXPECT_EQ(CtPatternMenuItem(*area_, 19, style), 8) << "the fifth pattern of the table";
}

TEST_F(MenuTest, TheAttributeMenusDrawn) {
  // The fill pattern menu (cell 5 marked, cell 8 under the mouse), the
  // fill colour menu of 256 and of 16 colours (cell 3 marked, cell 6 under
  // the mouse) and the line-width menu (item 3 marked, item 4 under the
  // mouse), side by side on one port.
  TbxPort port = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 190, 680}, 32, &port), 0);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(port);
  CtSetMenuArea(handle_);
  area_->menus.fillPatternItem = 5;
  area_->menus.fillColorItem = 3;
  CtSetLineWidthCheck(area_, 2048);
  const auto draw = [](void (*proc)(TbxMenuDefCall*, int16_t), int16_t menu, TbxPoint at,
                       int16_t item) {
    TbxMenuDefCall size{kTbxMenuSize};
    proc(&size, menu);
    TbxMenuDefCall place{kTbxMenuPlace, {}, at};
    proc(&place, menu);
    TbxMenuDefCall call{kTbxMenuDraw, place.rect};
    call.item = item;
    proc(&call, menu);
  };
  draw(CtPatternMenuProc, 19, TbxPoint{10, 10}, 8);
  G().screenColors = 256;
  draw(CtColorMenuProc, 20, TbxPoint{10, 236}, 6);
  G().screenColors = 16;
  draw(CtColorMenuProc, 20, TbxPoint{10, 416}, 6);
  draw(CtLineWidthMenuProc, 23, TbxPoint{10, 504}, 4);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "charts/chart_attribute_menus"));
  CtSetMenuArea({});
  TbxPortSet(saved);
  TbxPortDispose(port);
}

}  // namespace
