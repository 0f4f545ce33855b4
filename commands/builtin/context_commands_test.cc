// The phase tests of a method, and the password check's delays: every
// failure counts, each third in a row makes the caller wait, longer each
// time, and a right password clears the count.
#include "commands/builtin/context_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/command_test_support.h"
#include "language/runtime/command_params.h"
#include "processes/process_table.h"
#include "processes/process_test_support.h"

namespace {

using command_test::CommandTest;

TEST(PhaseTests, EachCommandAnswersForItsPhases) {
  struct Case {
    int16_t command, phase;
    bool want;
  };
  const Case kCases[] = {
      {29, 1, true},   {29, 8, true},   {29, 9, true},    {29, 2, false}, {30, 8, true},
      {30, 9, true},   {30, 26, true},  {30, 1, false},   {30, 3, false}, {31, 3, true},
      {31, 8, false},  {112, 5, true},  {113, 6, true},   {191, 7, true}, {328, 10, true},
      {346, 11, true}, {347, 12, true}, {347, 11, false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(PhaseMatches(c.command, c.phase), c.want) << c.command << " in phase " << c.phase;
}

TEST(PasswordDelays, EveryThirdFailureWaitsLongerUpToTheCap) {
  ResetPasswordFailures();
  std::vector<uint32_t> delays;
  for (int i = 0; i < 18; ++i) delays.push_back(PasswordFailureDelay());
  const std::vector<uint32_t> want = {0, 0, 600,  0, 0, 1200, 0, 0, 2400,
                                      0, 0, 4800, 0, 0, 9600, 0, 0, 9600};
  EXPECT_EQ(delays, want);
  PasswordSuccess();
  EXPECT_EQ(PasswordFailureDelay(), 0u);
  EXPECT_EQ(PasswordFailureDelay(), 0u);
  EXPECT_EQ(PasswordFailureDelay(), 600u) << "a right password starts the count again";
  ResetPasswordFailures();
}

class PasswordWaits : public process_test::ProcessTest {};

// On the fake clock: the caller of the third failure waits 600 ticks, and
// only then goes on.
TEST_F(PasswordWaits, TheThirdFailureDelaysTheCaller) {
  ResetPasswordFailures();
  int failures = 0;
  bool done = false;
  const int16_t n = ProcessOf(Spawn([&] {
    for (int i = 0; i < 3; ++i) {
      DelayAfterFailedPassword();
      ++failures;
    }
    done = true;
    process_test::YieldForever();
  }));
  Rounds(3);
  EXPECT_EQ(failures, 2) << "the third is still waiting";
  EXPECT_EQ(ProcessState(n), kProcessDelayed);
  ASSERT_NE(ProcessEntryAt(n), nullptr);
  EXPECT_EQ(ProcessEntryAt(n)->delay, kPasswordDelayTicks);
  clock_.AdvanceTicks(601);
  Rounds(3);
  EXPECT_TRUE(done);
  ResetPasswordFailures();
}

class PasswordCommand : public CommandTest {};

TEST_F(PasswordCommand, WithoutAnAccountTheAnswerIsFalse) {
  ResetPasswordFailures();
  EXPECT_EQ(RunCommand(638, {Value(MakeLongCell(1)), TextValue("guess")}), "6:0");
  EXPECT_EQ(PasswordFailureDelay(), 0u);
  EXPECT_EQ(PasswordFailureDelay(), 600u) << "the command's failure counted as the first";
  ResetPasswordFailures();
}

// 916 hands the grid (column, direction) pairs: '>' asks for 2, '<' for 1.
std::vector<std::vector<int32_t>> gSorts;

TEST_F(PasswordCommand, ListBoxSortsGiveTheGridTheirColumnsAndDirections) {
  CommandGridServices grid;
  grid.list_box_call = [](MethodExecContext*, const FormObjectDesignation&, int16_t operation,
                          int32_t* values, int16_t count) {
    if (operation == 916) gSorts.emplace_back(values, values + count);
    return 0;
  };
  SetCommandGridServices(grid);
  gSorts.clear();
  RunCommand(916, {VarParam("lb"), Value(MakeLongCell(2))});
  RunCommand(916, {Marker(kMarkerObjectName), Value(value_test::Text("lbOrders")),
                   Value(MakeLongCell(1)), Marker(kMarkerAscending), Value(MakeLongCell(3)),
                   Marker(kMarkerDescending), Value(MakeLongCell(4))});
  RunCommand(916, {VarParam("lb")});
  SetCommandGridServices({});
  ASSERT_EQ(gSorts.size(), 2u) << "no column: nothing sorts";
  EXPECT_EQ(gSorts[0], (std::vector<int32_t>{2, 0})) << "one column, direction 0";
  EXPECT_EQ(gSorts[1], (std::vector<int32_t>{1, 2, 3, 1, 4, 0}));
}

}  // namespace
