// The list box commands read their designation and numbers and reach the
// list box grid through its neighbour slots; without the grid nothing
// happens and results are 0.
#include "commands/builtin/list_box_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/command_test_support.h"
#include "commands/builtin/dispatcher.h"
#include "language/runtime/command_params.h"

namespace {

using command_test::CommandTest;

struct Call {
  std::string name;
  bool byRef;
  int16_t operation;
  std::vector<int32_t> values;
};
std::vector<Call> calls;
ListBoxColumnRequest lastColumn;

int32_t RecordCall(MethodExecContext*, const FormObjectDesignation& which, int16_t operation,
                   int32_t* values, int16_t count) {
  calls.push_back({command_test::FromP(which.name), which.ref != nullptr, operation,
                   std::vector<int32_t>(values, values + count)});
  // Out values for the commands that give two numbers back.
  if (count >= 2) {
    values[0] = 7;
    values[1] = 8;
  }
  return 42;
}

void RecordColumn(MethodExecContext*, const FormObjectDesignation&,
                  const ListBoxColumnRequest& request) {
  lastColumn = request;
}

class ListBoxCommandsTest : public CommandTest {
 protected:
  void TearDown() override {
    CommandResultCell = nullptr;
    CurrentCommandNumber = 0;
    SetCommandGridServices({});
    CommandTest::TearDown();
  }
  void Run(int16_t n, std::vector<void*> slots, ValueCell* result) {
    CurrentCommandNumber = n;
    CommandResultCell = result;
    ExecuteCommand(slots.empty() ? nullptr : slots.data(), int16_t(slots.size()));
  }
};

TEST_F(ListBoxCommandsTest, CommandsReachTheGridWithTheirNumbers) {
  calls.clear();
  ValueCell result = MakeLongCell(0);
  Run(831, {Marker(kMarkerObjectName), Value(value_test::Text("lb"))}, &result);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(value_test::Describe(result), "9:0");

  CommandGridServices grid;
  grid.list_box_call = &RecordCall;
  grid.insert_column = &RecordColumn;
  SetCommandGridServices(grid);
  Run(831, {Marker(kMarkerObjectName), Value(value_test::Text("lb"))}, &result);
  EXPECT_EQ(value_test::Describe(result), "9:42");
  Run(830, {VarParam("sel"), Value(MakeLongCell(3))}, &result);  // one row by default
  Run(912, {VarParam("sel"), Value(MakeLongCell(2)), Value(MakeLongCell(1))}, &result);
  Run(842,
      {VarParam("sel"), Value(MakeLongCell(5)), Value(MakeLongCell(1)), Value(MakeLongCell(0))},
      &result);
  SetVar("col", MakeLongCell(0));
  SetVar("row", MakeLongCell(0));
  Run(971, {VarParam("sel"), VarParam("col"), VarParam("row")}, &result);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].name, "lb");
  EXPECT_FALSE(calls[0].byRef);
  EXPECT_TRUE(calls[1].byRef);
  EXPECT_EQ(calls[1].operation, 830);
  EXPECT_EQ(calls[1].values, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(calls[2].values, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(calls[3].values, (std::vector<int32_t>{5, 1, 0}));
  EXPECT_EQ(value_test::Describe(Var("col")), "9:7");
  EXPECT_EQ(value_test::Describe(Var("row")), "9:8");

  Run(829,
      {Marker(kMarkerObjectName), Value(value_test::Text("lb")), Value(MakeLongCell(2)),
       Value(value_test::Text("cAge")), VarParam("aAge"), Value(value_test::Text("hAge")),
       VarParam("hAgeSort")},
      &result);
  EXPECT_EQ(lastColumn.position, 2);
  EXPECT_EQ(command_test::FromP(lastColumn.columnName), "cAge");
  EXPECT_EQ(command_test::FromP(lastColumn.columnVariable), "aAge");
  EXPECT_EQ(command_test::FromP(lastColumn.headerVariable), "hAgeSort");
  EXPECT_EQ(lastColumn.headerKind, 1);
}

}  // namespace
