#include "chart/module/editor/ct_command_dispatch.h"

#include <cstring>
#include <string>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_menu_state.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_model_fixture.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kLineWidthItem2 = (14523 << 16) | 2;  // menu 23 item 2: 1024 units

class DispatchMenuTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    G().commandOrigin = kCtOriginMenu;
    G().currentArea = handle_;
  }
  void NameMethod(const char* name) {
    area_->areaMethod[0] = uint8_t(std::strlen(name));
    std::memcpy(area_->areaMethod + 1, name, area_->areaMethod[0]);
    host_.methods[name] = 9;
  }
  TbxHandle AddChart(int8_t type, bool select = true) {
    TbxHandle object{};
    EXPECT_EQ(CtNewChartObject(area_, CtLongRect{0, 0, -CtPixelsToUnits(100), CtPixelsToUnits(150)},
                               Chart(type), &object),
              0);
    Add(object);
    if (select) Select(object, true);
    return object;
  }
  // Selects or deselects the object, its selection group rebuilt as the
  // editor's clicks leave it.
  void Select(TbxHandle object, bool on) {
    CtSetObjectSelected(area_, on, object);
    CtRebuildSelection(area_);
  }
  std::vector<int32_t> LastCallLongs() {
    std::vector<int32_t> longs;
    if (host_.methodCalls.empty()) return longs;
    for (const auto& bytes : host_.methodCalls.back().cells) {
      ValueCell cell;
      std::memcpy(&cell, bytes.data(), sizeof cell);
      longs.push_back(cell.type == kValLong ? CellLong(cell) : -77);
    }
    return longs;
  }
  int8_t TypeOf(TbxHandle object) {
    return static_cast<const CtChartRec*>(CtHandleData(CtChartOfObject(object)))->chartType;
  }
};

TEST_F(DispatchMenuTest, CommandNumbers) {
  struct Case {
    int16_t menu, item;
    int32_t number;
  } cases[] = {
      {1, 2, 50002}, {2, 1, 1001},  {2, 3, 1013},   {2, 4, 1003},   {2, 6, 1015},   {2, 8, 1006},
      {2, 9, 0},     {2, 14, 1012}, {2, 15, 0},     {3, 7, 2007},   {5, 1, 4001},   {5, 2, 0},
      {5, 9, 4010},  {5, 11, 4014}, {13, 3, 12003}, {25, 8, 24008}, {18, 1, 17001},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CtCommandNumber(c.menu, c.item, area_), c.number) << c.menu << "/" << c.item;
}

TEST_F(DispatchMenuTest, TheDepthItemNamesTheChartFamily) {
  EXPECT_EQ(CtCommandNumber(5, 6, area_), 0) << "no chart selected";
  const TbxHandle flat = AddChart(kCtColumnChart);
  EXPECT_EQ(CtCommandNumber(5, 6, area_), 4008);
  Select(flat, false);
  AddChart(100);
  EXPECT_EQ(CtCommandNumber(5, 6, area_), 4012) << "a 3-D chart";
  Select(flat, true);
  EXPECT_EQ(CtCommandNumber(5, 6, area_), 0) << "two charts";
}

TEST_F(DispatchMenuTest, AMethodTakesMenuChoicesButNotRoutineCalls) {
  NameMethod("ChartCommands");
  ASSERT_TRUE(CtDoMenuSelection(area_, kLineWidthItem2));
  EXPECT_EQ(area_->editor.lineStyle.width, 256) << "the module's handler did not run";
  ASSERT_EQ(host_.methodCalls.size(), 1u);
  EXPECT_EQ(host_.methodCalls[0].method, 9);
  const std::vector<int32_t> longs = LastCallLongs();
  ASSERT_EQ(longs.size(), 3u);
  EXPECT_EQ(longs[0], int32_t(handle_.id)) << "the current area";
  EXPECT_EQ(longs[1], 22002);
  EXPECT_EQ(longs[2], 0) << "no modifier held";

  G().commandOrigin = kCtOriginRoutine;
  ASSERT_TRUE(CtDoMenuSelection(area_, kLineWidthItem2));
  EXPECT_EQ(area_->editor.lineStyle.width, 1024) << "a routine's command runs the handler";
  EXPECT_EQ(host_.methodCalls.size(), 1u) << "and is never sent back";
}

TEST_F(DispatchMenuTest, ItemsWithoutACommandNumberRunTheModulesHandler) {
  // Chart menu item 11 has a number and goes to the method; the chart-type
  // item of a single chart with the method set goes there too.  An item of
  // menu 2 or 5 without a number (menu 5 item 6 with no single chart) runs
  // the module's handler and sends nothing.
  NameMethod("ChartCommands");
  const TbxHandle chart = AddChart(kCtColumnChart);
  area_->settings.chartOptionA = 0;
  CtDoMenuSelection(area_, (14505 << 16) | 11);
  EXPECT_EQ(host_.methodCalls.size(), 1u);
  CtDoMenuSelection(area_, (14505 << 16) | 10);
  EXPECT_EQ(host_.methodCalls.size(), 1u) << "item 10 has no number";
  CtDoMenuSelection(area_, (14502 << 16) | 9);
  EXPECT_EQ(host_.methodCalls.size(), 1u) << "nor has file item 9";
  EXPECT_EQ(TypeOf(chart), kCtColumnChart);
}

TEST_F(DispatchMenuTest, AnUnknownMethodGetsNothingAndNothingRuns) {
  NameMethod("ChartCommands");
  host_.methods.clear();
  EXPECT_TRUE(CtDoMenuSelection(area_, kLineWidthItem2));
  EXPECT_TRUE(host_.methodCalls.empty());
  EXPECT_EQ(area_->editor.lineStyle.width, 256);
}

TEST_F(DispatchMenuTest, AnOlderHostGetsTheCommandAsText) {
  NameMethod("Cmds");
  G().hostVersion = 1103;
  std::string executed;
  host_.Serve(30, [&executed](PluginParamBlock* b) {
    const TbxHandle h{b->pointer};
    executed.assign(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h)));
    b->result = 0;
  });
  CtDispatchMenu(area_, 13, 3);
  EXPECT_EQ(executed, "Cmds(" + std::to_string(int32_t(handle_.id)) + ";12003;0)")
      << "the area reference as the routines read it";
}

TEST_F(DispatchMenuTest, ChartTypeItemsReachTheHandlerAsThousands) {
  // Item 3 of the flat types' submenu arrives as 1003: the third flat type,
  // a line chart.
  const TbxHandle chart = AddChart(kCtColumnChart);
  area_->settings.chartOptionA = 0;
  EXPECT_TRUE(CtDoMenuSelection(area_, (14513 << 16) | 3));
  EXPECT_EQ(TypeOf(chart), kCtLineChart);
}

TEST_F(DispatchMenuTest, IndexesOutsideTheMenusAreNoCommand) {
  EXPECT_EQ(CtDispatchMenu(area_, 0, 1), 3);
  EXPECT_EQ(CtDispatchMenu(area_, 26, 1), 3);
  EXPECT_FALSE(CtDoMenuSelection(area_, (262 << 16) | 1)) << "not one of the area's menus";
  EXPECT_EQ(CtMenuIndexOfId(area_, 14525), 25);
  EXPECT_EQ(CtMenuIndexOfId(area_, 14526), 0);
}

TEST_F(DispatchMenuTest, StyleHandlersSetTheDefaultsWithoutASelection) {
  struct Case {
    int32_t selection;
    int16_t CtEditorState::* field;  // null: checked below
    int16_t expected;
  } cases[] = {
      {(14510 << 16) | 2, &CtEditorState::textFace, 1},  // bold toggled on
      {(14510 << 16) | 2, &CtEditorState::textFace, 0},  // and off
      {(14510 << 16) | 3, &CtEditorState::textFace, 2},
      {(14510 << 16) | 1, &CtEditorState::textFace, 0},  // plain
      {(14509 << 16) | 4, &CtEditorState::textSize, 14},
  };
  for (const Case& c : cases) {
    CtDoMenuSelection(area_, c.selection);
    EXPECT_EQ(area_->editor.*c.field, c.expected) << std::hex << c.selection;
  }
  CtDoMenuSelection(area_, (14524 << 16) | 4);
  EXPECT_EQ(area_->editor.arrowEnds, 3) << "both ends";
  CtDoMenuSelection(area_, (14519 << 16) | 3);
  EXPECT_EQ(area_->editor.fillStyle.kind, kCtStyleSolid);
  EXPECT_EQ(CtStyleIntensity(area_->editor.fillStyle), 10000);
  EXPECT_EQ(area_->menus.fillPatternItem, 3) << "the menu is marked again";
  CtDoMenuSelection(area_, (14512 << 16) | 3);
  EXPECT_EQ(area_->editor.textJustification, -1) << "right";
}

TEST_F(DispatchMenuTest, DetachTakesTheSelectionsPicturesOffTheirFields) {
  struct Bound {
    bool selected;
    int16_t tableAfter;
  } cases[] = {{true, 0}, {false, 3}};
  std::vector<TbxHandle> pictures;
  for (const Bound& c : cases) {
    const TbxHandle picture = Add(CtNewObject(area_, kCtPicture));
    CtStore<int16_t>(CtHandleData(picture), kCtPictureTable, 3);
    CtStore<int16_t>(CtHandleData(picture), kCtPictureField, 2);
    if (c.selected) Select(picture, true);
    pictures.push_back(picture);
  }
  CtUpdateMenuState(area_);
  EXPECT_TRUE(area_->menuEntries[7].enableMask & (1u << 4)) << "a bound picture is selected";
  CtDoMenuSelection(area_, (14507 << 16) | 4);
  for (size_t i = 0; i < pictures.size(); ++i)
    EXPECT_EQ(CtLoad<int16_t>(CtHandleData(pictures[i]), kCtPictureTable), cases[i].tableAfter)
        << "picture " << i;
  EXPECT_TRUE(area_->docDirty);
}

}  // namespace
