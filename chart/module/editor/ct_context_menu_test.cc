// Menus popped up in the drawing area on the platform's scripted input:
// the chart-type menu of a selected chart (a control-click on it, or the
// chart-type box) and the context menu of the text being edited.
#include "chart/module/editor/ct_context_menu.h"

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/editor/ct_tools.h"
#include "chart/testing/chart_editor_fixture.h"
#include "platform/tbx_windows.h"

namespace {

// Pixels from a pop-up's top to the middle of its item n.
int ItemOffset(int n) { return 1 + 16 * (n - 1) + 8; }

class PopUpTest : public ChartEditorTest {
 protected:
  // A column chart of the document, selected alone; *at a point inside
  // it (window pixels).
  TbxHandle SelectedChart(TbxPoint* at) {
    TbxHandle object{};
    EXPECT_EQ(CtNewChartObjectFromRecord(area_, Chart(kCtColumnChart, {0, 0, 150, 200}), &object),
              0);
    Add(object);
    Select({object});
    TbxRect port{};
    CtDocToPortRect(area_, CtObjectOf(object)->bounds, &port);
    *at = TbxPoint{int16_t(port.top + 30), int16_t(port.left + 30)};
    return object;
  }
  // The virtual key the platform maps to the keyboard map's control key.
  static constexpr uint8_t kControlKey = 0x5B;
  void Key(uint8_t vk, bool down) {
    TbxInputRecord r{};
    r.message = down ? kTbxMsgKeyDown : kTbxMsgKeyUp;
    r.wParam = vk;
    r.lParam = down ? 1 : 1 | kTbxKeyWasDown;
    TbxInputPost(r);
  }
  int8_t TypeOf(TbxHandle object) { return CtChartOf(CtChartOfObject(object))->chartType; }
};

TEST_F(PopUpTest, TheChartTypeMenuChangesASelectedChartsType) {
  struct Case {
    const char* what;
    uint8_t areaKind;
    bool fromBox;  // else a control-click on the chart
    int item;
    int8_t type;
  };
  const Case cases[] = {
      {"control-click, chart window: the third flat type", kCtAreaWindow, false, 3, 4},
      {"control-click, form area: the first flat type", kCtAreaForm, false, 1, 1},
      {"chart-type box, chart window: the fourth flat type", kCtAreaWindow, true, 4, 6},
      {"released outside the menu: nothing", kCtAreaWindow, false, 0, kCtColumnChart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock_.AdvanceTicks(100);
    CtDisposeList(area_, &area_->objectList);
    CtNewObjectList(0, &area_->objectList);
    area_->kind = c.areaKind;
    TbxPoint in{};
    const TbxHandle chart = SelectedChart(&in);
    const CtLongRect bounds = CtObjectOf(chart)->bounds;
    // The box to the right of the drawing area.
    area_->contentRect = TbxRect{0, 0, 400, 560};
    area_->layout.chartButtonShown = 1;
    area_->layout.chartButton = TbxRect{0, 565, 20, 595};
    const int x = c.fromBox ? 565 : in.h, y = c.fromBox ? 0 : in.v;
    const int pressX = c.fromBox ? 570 : x, pressY = c.fromBox ? 5 : y;
    const int toX = x + 10, toY = c.item > 0 ? y + ItemOffset(c.item) : y + 300;
    Script("down " + At(pressX, pressY) + "\nwait 2\nmove " + At(toX, toY) + "\nwait 2\nup " +
           At(toX, toY) + "\n");
    // The control key (the keyboard map's 0x3B) held through the click.
    if (!c.fromBox) Key(kControlKey, true);
    Click();
    if (!c.fromBox) Key(kControlKey, false);
    EXPECT_EQ(TypeOf(chart), c.type);
    if (!c.fromBox) {
      EXPECT_TRUE(CtLongRectEqual(CtObjectOf(chart)->bounds, bounds))
          << "a control-click never moves the chart";
    }
  }
}

TEST_F(PopUpTest, AnOptionClickInTheEditedTextShowsTheContextMenu) {
  area_->editor.tool = kCtToolText;
  // A click in empty space makes a text and begins editing it.
  Script("click " + At(100, 100) + "\n");
  Click();
  ASSERT_NE(area_->editedText, TbxHandle{});
  EXPECT_EQ(CtObjectOf(area_->editedText)->bounds.left, H(100)) << "the text starts at the click";
  struct Case {
    const char* what;
    bool firstItemEnabled;
    bool shown;
  };
  const Case cases[] = {
      {"the object menu's first item enabled: the menu's Show Values runs", true, true},
      {"its first item disabled: the click goes to the text", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock_.AdvanceTicks(100);
    uint32_t& mask = area_->menuEntries[kCtContextMenuIndex].enableMask;
    mask = c.firstItemEnabled ? mask | 2u : mask & ~2u;
    const uint8_t before = area_->settings.showValues;
    // Show Values is the object menu's sixth item.
    const std::string to = At(110, 104 + ItemOffset(6));
    Script("down " + At(110, 104) + " alt\nwait 2\nmove " + to + "\nwait 2\nup " + to + " alt\n");
    Click();
    EXPECT_EQ(area_->settings.showValues != before, c.shown);
    EXPECT_NE(area_->editedText, TbxHandle{}) << "the text is still edited";
  }
}

}  // namespace
