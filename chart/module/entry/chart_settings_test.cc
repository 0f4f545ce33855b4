// Command 298 on the program's start-up: its fixed sequence of calls,
// adapted by the module to the routines' own parameters, turns a line
// chart made by routine 27 into an XY chart and gives it both scales'
// limits, as a method asks.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "chart/module/entry/chart_start.h"
#include "chart/testing/chart_test_support.h"
#include "commands/builtin/dispatcher.h"
#include "commands/builtin/method_text_test_support.h"
#include "language/runtime/command_call.h"
#include "platform/tbx_memory.h"

namespace {

class ChartSettingsCommand : public method_text_test::MethodTextTest {
 protected:
  void SetUp() override {
    MethodTextTest::SetUp();
    OpenProgramResources();
    InstallChartModule();
  }
  void TearDown() override {
    for (ValueCell& c : values_) ValueClear(&c);
    RemoveChartModule();
    MethodTextTest::TearDown();
  }
  void* Long(int32_t v) {
    ValueCell& c = values_.emplace_back();
    c.type = kValLong;
    SetCellLong(c, v);
    return &c;
  }
  void* Real(double v) {
    ValueCell& c = values_.emplace_back();
    c.type = kValReal;
    SetCellReal(c, v);
    return &c;
  }
  void* Boolean(bool v) {
    ValueCell& c = values_.emplace_back();
    c.type = kValBoolean;
    SetCellBoolean(c, v);
    return &c;
  }
  void* Text(const std::string& s) {
    ValueCell& c = values_.emplace_back();
    c.type = kValText;
    const TbxHandle h = TbxHandleNew(int32_t(s.size()));
    std::memcpy(TbxHandleDeref(h), s.data(), s.size());
    SetCellText(c, int16_t(s.size()), h);
    return &c;
  }
  // Runs command 298 through the dispatcher on the values.
  void Settings(std::vector<void*> slots) {
    ValueCell result;
    CurrentCommandNumber = 298;
    CommandResultCell = &result;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
    ValueClear(&result);
  }
  std::deque<ValueCell> values_;
};

TEST_F(ChartSettingsCommand, ChangesTheTypeAndScalesOfAChartMadeByRoutine27) {
  Run("Declare long(area;id;ty;pl)\r"
      "Array real(cats;3)\rcats{1}:=2\rcats{2}:=4\rcats{3}:=8\r"
      "Array text(names;2)\rnames{1}:=\"2025\"\rnames{2}:=\"2026\"\r"
      "Array real(values;6)\rvalues{1}:=1\rvalues{2}:=2\rvalues{3}:=3\r"
      "values{4}:=4\rvalues{5}:=5\rvalues{6}:=6\r"
      "area:=Chart routine(10)\r"
      "ty:=4\rpl:=1\r"
      "id:=Chart routine(27;area;ty;pl;cats;names;values)");
  ASSERT_EQ(FirstError(), 0);
  ASSERT_GT(Number("id"), 0);
  Settings({Long(int32_t(Number("area"))), Real(1), Real(9), Real(0), Real(50), Boolean(true),
            Boolean(true), Boolean(false), Text("Sales")});
  Run("Declare long(kind)\r"
      "kind:=Chart routine(92;area;id)\r"
      "a:=0\rb:=0\rc:=0\rd:=0\rmn:=0\rmx:=0\rmj:=0\rmi:=0\r"
      "Chart routine(40;area;id;a;b;c;d;mn;mx;mj;mi)\r"
      "xa:=0\rxb:=0\rxc:=0\rxd:=0\rxmn:=0\rxmx:=0\rxmj:=0\rxmi:=0\r"
      "Chart routine(112;area;id;xa;xb;xc;xd;xmn;xmx;xmj;xmi)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("kind"), 8) << "a line chart with the first flag becomes an XY chart";
  EXPECT_EQ(Number("a"), 0) << "the value scale's minimum is given";
  EXPECT_EQ(Number("mn"), 0);
  EXPECT_EQ(Number("mx"), 50);
  EXPECT_EQ(Number("xa"), 0) << "the X scale's minimum is given";
  EXPECT_EQ(Number("xmn"), 1);
  EXPECT_EQ(Number("xmx"), 9);
}

}  // namespace
