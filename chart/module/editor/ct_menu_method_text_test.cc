// A method reaches the chart's menu commands through the "Chart routine"
// command on the program's own host, with the menu services the program
// sets at start: routine 19 runs a line-width item of the menus and
// routine 20 reads the mark and text the menu state gave it.
#include <gtest/gtest.h>

#include "chart/module/document/ct_area.h"
#include "chart/module/entry/chart_start.h"
#include "chart/testing/chart_test_support.h"
#include "commands/builtin/method_text_test_support.h"

namespace {

class ChartMenuMethodText : public method_text_test::MethodTextTest {
 protected:
  void SetUp() override {
    MethodTextTest::SetUp();
    OpenProgramResources();
    InstallChartModule();
  }
  void TearDown() override {
    RemoveChartModule();
    MethodTextTest::TearDown();
  }
};

TEST_F(ChartMenuMethodText, AMenuCommandSetsTheWidthAndMarksItsItem) {
  // Command 22002 is menu 23 (line width) item 2: one pixel, 1024 units.
  Run("Declare long(area;cmd;done;checked;enabled;other;otherOn)\r"
      "Declare text(label;otherLabel)\r"
      "area:=Chart routine(10)\r"
      "cmd:=22002\r"
      "done:=Chart routine(19;area;cmd)\r"
      "Chart routine(20;area;cmd;checked;enabled;label)\r"
      "cmd:=22001\r"
      "Chart routine(20;area;cmd;other;otherOn;otherLabel)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("done"), 0);
  EXPECT_EQ(Number("checked"), 1) << "the item chosen is marked";
  EXPECT_EQ(Number("other"), 0);
  EXPECT_EQ(TextOf("label"), "1 Pixel");
  const TbxHandle area{uint32_t(Number("area"))};
  ASSERT_NE(CtAreaOf(area), nullptr);
  EXPECT_EQ(CtAreaOf(area)->editor.lineStyle.width, 1024) << "the width new lines take";
}

}  // namespace
