// A method written in the language reaches the chart routines through the
// "Chart routine" command on the program's own host: it makes an area and a
// chart of its arrays, reads the chart's type, changes it, and turns a
// colour into its components and back; another changes a chart's type and
// value scale and reads the scale back; others give a part a line and mark
// a document's objects, and one draws, lines and moves a rectangle.
#include <gtest/gtest.h>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/entry/chart_start.h"
#include "commands/builtin/method_text_test_support.h"
#include "chart/testing/chart_test_support.h"

namespace {

class ChartMethodText : public method_text_test::MethodTextTest {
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

TEST_F(ChartMethodText, AMethodMakesAChartAndReadsAColourBack) {
  Run("Declare long(area;id;ty;pl;kind;red;green;blue;color;back)\r"
      "Array text(cats;3)\rcats{1}:=\"North\"\rcats{2}:=\"South\"\rcats{3}:=\"East\"\r"
      "Array text(names;2)\rnames{1}:=\"2025\"\rnames{2}:=\"2026\"\r"
      "Array real(values;6)\rvalues{1}:=1\rvalues{2}:=2\rvalues{3}:=3\r"
      "values{4}:=4\rvalues{5}:=5\rvalues{6}:=6\r"
      "area:=Chart routine(10)\r"
      "ty:=2\rpl:=1\r"
      "id:=Chart routine(27;area;ty;pl;cats;names;values)\r"
      "kind:=Chart routine(92;area;id)\r"
      "ty:=3\rChart routine(93;area;id;ty)\r"
      "back:=Chart routine(92;area;id)\r"
      "red:=65535\rgreen:=32896\rblue:=0\r"
      "color:=Chart routine(78;red;green;blue)\r"
      "red:=0\rgreen:=0\rblue:=-1\r"
      "Chart routine(79;color;red;green;blue)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_GT(Number("id"), 0);
  EXPECT_EQ(Number("kind"), 2);
  EXPECT_EQ(Number("back"), 3);
  EXPECT_EQ(Number("color"), 0x80FF);
  EXPECT_EQ(Number("red"), 65535);
  EXPECT_EQ(Number("green"), 128 * 257);
  EXPECT_EQ(Number("blue"), 0);
  const TbxHandle area{uint32_t(Number("area"))};
  ASSERT_NE(CtAreaOf(area), nullptr);
  EXPECT_EQ(CtListCount(CtAreaOf(area)->objectList), 1);
}

TEST_F(ChartMethodText, AMethodChangesTheTypeAndScaleOfAChart) {
  Run("Declare long(area;id;ty;pl;kind)\r"
      "Array text(cats;2)\rcats{1}:=\"North\"\rcats{2}:=\"South\"\r"
      "Array text(names;1)\rnames{1}:=\"2026\"\r"
      "Array real(values;2)\rvalues{1}:=3\rvalues{2}:=4\r"
      "area:=Chart routine(10)\r"
      "ty:=2\rpl:=1\r"
      "id:=Chart routine(27;area;ty;pl;cats;names;values)\r"
      "ty:=4\rChart routine(93;area;id;ty)\r"
      "kind:=Chart routine(92;area;id)\r"
      "off:=0\rmn:=-5\rmx:=50\rmj:=10\rmi:=2.5\r"
      "Chart routine(41;area;id;off;off;off;off;mn;mx;mj;mi)\r"
      "a:=-1\rb:=-1\rc:=-1\rd:=-1\rgmn:=0\rgmx:=0\rgmj:=0\rgmi:=0\r"
      "Chart routine(40;area;id;a;b;c;d;gmn;gmx;gmj;gmi)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("kind"), 4);
  EXPECT_EQ(Number("a"), 0) << "the minimum is no longer automatic";
  EXPECT_EQ(Number("gmn"), -5);
  EXPECT_EQ(Number("gmx"), 50);
  EXPECT_EQ(Number("gmj"), 10);
  EXPECT_EQ(Number("gmi"), 2.5);
}

TEST_F(ChartMethodText, AMethodGivesAChartPartALineAndReadsItBack) {
  Run("Declare long(area;id;ty;pl;part;item;pat;col;gpat;gcol)\r"
      "Array text(cats;2)\rcats{1}:=\"North\"\rcats{2}:=\"South\"\r"
      "Array text(names;1)\rnames{1}:=\"2026\"\r"
      "Array real(values;2)\rvalues{1}:=3\rvalues{2}:=4\r"
      "area:=Chart routine(10)\r"
      "ty:=2\rpl:=1\r"
      "id:=Chart routine(27;area;ty;pl;cats;names;values)\r"
      "part:=3\ritem:=0\rpat:=3\rcol:=255\rwidth:=2.5\r"
      "Chart routine(35;area;id;part;item;pat;col;width)\r"
      "gpat:=0\rgcol:=0\rgwidth:=0\r"
      "Chart routine(89;area;id;part;item;gpat;gcol;gwidth)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("gpat"), 3);
  EXPECT_EQ(Number("gcol"), 255);
  EXPECT_EQ(Number("gwidth"), 2.5);
}

TEST_F(ChartMethodText, AMethodReadsAndMarksTheObjectsOfADocument) {
  Run("Declare long(area;id;ty;pl;kind;value;back;count)\r"
      "Array text(cats;2)\rcats{1}:=\"North\"\rcats{2}:=\"South\"\r"
      "Array text(names;1)\rnames{1}:=\"2026\"\r"
      "Array real(values;2)\rvalues{1}:=3\rvalues{2}:=4\r"
      "area:=Chart routine(10)\r"
      "ty:=2\rpl:=1\r"
      "id:=Chart routine(27;area;ty;pl;cats;names;values)\r"
      "kind:=Chart routine(65;area;id)\r"
      "value:=9\rChart routine(67;area;id;value)\r"
      "back:=Chart routine(66;area;id)\r"
      "count:=Chart routine(88;area;id)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("kind"), 5) << "a chart";
  EXPECT_EQ(Number("back"), 9);
  EXPECT_EQ(Number("count"), 1);
}

// A method sizes a routine's document, draws a rectangle in it, gives the
// rectangle a line, reads it back and moves the rectangle.
TEST_F(ChartMethodText, AMethodDrawsAndMovesARectangleWithALine) {
  Run("Declare long(area;id;pat;col;gpat;gcol;h)\r"
      "area:=Chart routine(10)\r"
      "w:=400\rht:=300\rChart routine(107;area;w;ht)\r"
      "gw:=0\rgh:=0\rChart routine(106;area;gw;gh)\r"
      "l:=10\rt:=10\rr:=60\rb:=40\rrad:=0\r"
      "id:=Chart routine(60;area;l;t;r;b;rad)\r"
      "pat:=3\rcol:=255\rwidth:=2\r"
      "Chart routine(72;area;id;pat;col;width)\r"
      "gpat:=0\rgcol:=0\rgwidth:=0\r"
      "Chart routine(71;area;id;gpat;gcol;gwidth)\r"
      "l:=30\rt:=20\rChart routine(76;area;id;l;t)\r"
      "h:=3\rChart routine(99;area;id;h;h)\r"
      "bl:=0\rbt:=0\rbr:=0\rbb:=0\rChart routine(68;area;id;bl;bt;br;bb)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("gw"), 400);
  EXPECT_EQ(Number("gh"), 300);
  EXPECT_GT(Number("id"), 0);
  EXPECT_EQ(Number("gpat"), 3);
  EXPECT_EQ(Number("gcol"), 255);
  EXPECT_EQ(Number("gwidth"), 2);
  EXPECT_EQ(Number("bl"), 30);
  EXPECT_EQ(Number("bt"), 20);
  EXPECT_EQ(Number("br"), 80);
}

}  // namespace
