// Command 297: a chart routine with the method's variables as its storage.
#include "commands/builtin/chart_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/command_test_support.h"
#include "language/values/value_arrays.h"
#include "platform/tbx_memory.h"

namespace {

using command_test::CommandTest;
using value_test::Describe;
using value_test::P;

// What the chart's double saw, and what it writes back.
struct Seen {
  int16_t selector = 0;
  int calls = 0;
  int32_t longIn = 0;
  std::string stringIn;
  double realIn = 0;
};
Seen gSeen;

int32_t Chart(int16_t selector, void* block, TbxHandle, int32_t* result) {
  ++gSeen.calls;
  gSeen.selector = selector;
  void** params = static_cast<void**>(block);
  std::memcpy(&gSeen.longIn, params[0], 4);
  const auto* s = static_cast<const uint8_t*>(params[1]);
  gSeen.stringIn.assign(reinterpret_cast<const char*>(s + 1), s[0]);
  std::memcpy(&gSeen.realIn, params[2], 8);
  // The routine answers through every slot, past the ones given too.
  const int32_t out = gSeen.longIn + 1;
  std::memcpy(params[0], &out, 4);
  std::memcpy(params[1],
              "\x05"
              "chart",
              6);
  const double half = gSeen.realIn / 2;
  std::memcpy(params[2], &half, 8);
  for (int i = 3; i < 32; ++i) std::memset(params[i], 0xAB, 256);
  *result = 42;
  return 0;
}

class ChartCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    gSeen = Seen{};
    CommandChartServices services;
    services.ct_main = &Chart;
    SetCommandChartServices(services);
  }
  void TearDown() override {
    SetCommandChartServices(CommandChartServices{});
    CommandTest::TearDown();
  }
  ValueCell Long(int32_t v) {
    ValueCell c;
    c.type = kValLong;
    SetCellLong(c, v);
    return c;
  }
  ValueCell Real(double v) {
    ValueCell c;
    c.type = kValReal;
    SetCellReal(c, v);
    return c;
  }
};

TEST_F(ChartCommandTest, VariablesLendTheirStorageAndTakeBackTheAnswers) {
  SetVar("area", Long(7));
  SetVar("name", value_test::Text("sales"));
  SetVar("size", Real(3.0));
  EXPECT_EQ(
      RunCommand(297, {Value(Long(17)), VarParam("area"), VarParam("name"), VarParam("size")}),
      "1:42");
  EXPECT_EQ(gSeen.selector, 17);
  EXPECT_EQ(gSeen.longIn, 7);
  EXPECT_EQ(gSeen.stringIn, "sales");
  EXPECT_EQ(gSeen.realIn, 3.0);
  EXPECT_EQ(Describe(Var("area")), "9:8");
  EXPECT_EQ(Describe(Var("name")), "2:chart");
  EXPECT_EQ(Describe(Var("size")), "1:1.5");
}

TEST_F(ChartCommandTest, OnlyRoutineNumbersReachTheModule) {
  SetVar("area", Long(7));
  for (int32_t n : {-2, -1, 0, 1, 32768, 100000}) {
    EXPECT_EQ(RunCommand(297, {Value(Long(n)), VarParam("area")}), "1:0") << n;
  }
  EXPECT_EQ(gSeen.calls, 0);
  EXPECT_EQ(Describe(Var("area")), "9:7");
}

TEST_F(ChartCommandTest, WithoutTheModuleNothingRuns) {
  SetCommandChartServices(CommandChartServices{});
  SetVar("area", Long(7));
  EXPECT_EQ(RunCommand(297, {Value(Long(10)), VarParam("area")}), "1:0");
  EXPECT_EQ(Describe(Var("area")), "9:7");
}

// An array variable lends its cell: type, count at 2 and the storage handle
// at 6, which stays the variable's; the routine reads its elements there.
struct ArraySeen {
  uint8_t type = 0;
  int32_t count = 0;
  uint32_t storage = 0;
  double second = 0;
};
ArraySeen gArray;

int32_t ReadsAnArray(int16_t, void* block, TbxHandle, int32_t* result) {
  const auto* cell = static_cast<const uint8_t*>(static_cast<void**>(block)[0]);
  gArray.type = cell[0];
  std::memcpy(&gArray.count, cell + 2, 4);
  std::memcpy(&gArray.storage, cell + 6, 4);
  const TbxHandle storage{gArray.storage};
  if (TbxHandleGetSize(storage) >= 24)
    std::memcpy(&gArray.second, static_cast<const uint8_t*>(TbxHandleDeref(storage)) + 16, 8);
  *result = 1;
  return 0;
}

TEST_F(ChartCommandTest, AnArrayLendsItsCellAndKeepsItsStorage) {
  CommandChartServices services;
  services.ct_main = &ReadsAnArray;
  SetCommandChartServices(services);
  ValueCell values;
  ASSERT_TRUE(ValueMakeArray(&values, kValRealArray, 3, true, 0, true));
  for (int32_t i = 1; i <= 3; ++i) {
    const ValueCell v = Real(10.0 * i);
    ArraySetElementAt(&values, i, -1, &v);
  }
  SetVar("values", values);
  EXPECT_EQ(RunCommand(297, {Value(Long(27)), VarParam("values")}), "1:1");
  EXPECT_EQ(gArray.type, kValRealArray);
  EXPECT_EQ(gArray.count, 3);
  EXPECT_EQ(gArray.second, 20.0);
  // The variable still holds its array, elements and all.
  ValueCell after = Var("values");
  EXPECT_EQ(command_test::ArrayElementsText(after), "10 20 30");
  ValueClear(&after);
}

// Command 298 calls the chart's entry in its order: open, kind, the mode
// of kinds 4, 5 and 8, the two scales, the two options, then the texts.
struct SettingsCall {
  int16_t selector;
  int32_t chart;
  std::string detail;
};
std::vector<SettingsCall> gSettings;
int32_t gKind = 0;

int32_t RecordSettings(int16_t selector, void* block, TbxHandle, int32_t* result) {
  void** params = static_cast<void**>(block);
  struct {
    void** values;
  } view{params + 1};
  auto* b = &view;
  std::string detail;
  switch (selector) {
    case kChartSelectorOpen: *result = 1; break;
    case kChartSelectorKind: *result = gKind; break;
    case kChartSelectorSetMode:
      detail = std::to_string(*static_cast<int16_t*>(b->values[0]));
      break;
    case kChartSelectorSecondScale:
    case kChartSelectorFirstScale:
      detail = std::to_string(int(*static_cast<double*>(b->values[0]))) + "," +
               std::to_string(int(*static_cast<double*>(b->values[1]))) + " auto " +
               std::to_string(*static_cast<int16_t*>(b->values[2]));
      break;
    case kChartSelectorOption:
      detail = std::to_string(*static_cast<int16_t*>(b->values[0])) + "=" +
               std::to_string(*static_cast<int16_t*>(b->values[1]));
      break;
    case kChartSelectorText: {
      const TbxHandle h = *static_cast<TbxHandle*>(b->values[0]);
      detail =
          std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h))) +
          "@" + std::to_string(*static_cast<int16_t*>(b->values[1]));
      break;
    }
    default: break;
  }
  int32_t chart = 0;
  std::memcpy(&chart, params[0], 4);
  gSettings.push_back({selector, chart, detail});
  return 0;
}

TEST_F(ChartCommandTest, SettingsReachTheChartInTheirOrder) {
  CommandChartServices services;
  services.ct_main = &RecordSettings;
  SetCommandChartServices(services);
  gSettings.clear();
  gKind = 5;
  ValueCell yes;
  yes.type = kValBoolean;
  SetCellBoolean(yes, true);
  RunCommand(298, {Value(Long(7)), Value(Real(1)), Value(Real(9)), Value(Real(0)), Value(Real(0)),
                   Value(yes), Value(yes), Value(yes), TextValue("Sales"), TextValue("2026")});
  std::vector<std::string> seen;
  for (const SettingsCall& c : gSettings) {
    EXPECT_EQ(c.chart, 7);
    seen.push_back(std::to_string(c.selector) + (c.detail.empty() ? "" : " " + c.detail));
  }
  const std::vector<std::string> want = {
      "64",     "92",     "93 80",      "41 0,0 auto 1", "113 1,9 auto 0",
      "32 0=1", "32 2=1", "95 Sales@1", "95 2026@2"};
  EXPECT_EQ(seen, want);

  gSettings.clear();
  RunCommand(298, {Value(Long(0))});
  EXPECT_TRUE(gSettings.empty()) << "no chart: nothing is called";
}

}  // namespace
