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
#include "processes/task_user.h"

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

// Another process's variables, set from the running one: the target takes
// the source's value converted to the target's type.
class ProcessVariables : public process_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    InstallLanguageTaskHooks();
  }
  void TearDown() override {
    ProcessTest::TearDown();  // the processes' records go first
    RemoveLanguageTaskHooks();
  }
  static VQzVariables* TableOf(int16_t process) {
    const taskuser* t = ProcessTaskContext(process);
    return t && t->language ? t->language->currentVariables : nullptr;
  }
  void Run635(std::vector<void*> slots) {
    ValueCell result;
    CurrentCommandNumber = 635;
    CommandResultCell = &result;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
    CommandResultCell = nullptr;
    CurrentCommandNumber = 0;
  }
};

TEST_F(ProcessVariables, ANegativeNumberAddressesTheProcessAndTheValueIsConverted) {
  const int16_t other = ProcessOf(Spawn(&process_test::YieldForever));
  Rounds(2);
  VQzVariables* table = TableOf(other);
  ASSERT_NE(table, nullptr);
  // The target holds a real; the source a long integer, in the running
  // (here the program's) table.
  ValueCell real = MakeRealCell(1.5);
  table->SetByName(value_test::P("target").data(), &real, nullptr, nullptr);
  ValueCell number = MakeLongCell(42);
  SetVariableValue(nullptr, kVarProcess, value_test::P("source").data(), &number, nullptr, nullptr);

  CommandRefParam to, from;
  MakeVariableParam(&to, value_test::P("target").data(), -1, kVarProcess, nullptr);
  MakeVariableParam(&from, value_test::P("source").data(), -1, kVarProcess, nullptr);
  ValueCell process = MakeLongCell(-other);
  Run635({&process, &to, &from});
  ValueCell got;
  ASSERT_TRUE(table->Get(value_test::P("target").data(), &got, nullptr, nullptr, nullptr));
  EXPECT_EQ(got.type, kValReal) << "converted to the target's type";
  EXPECT_EQ(CellReal(got), 42);
  ValueCell own;
  EXPECT_FALSE(GetVariableValue(nullptr, kVarProcess, value_test::P("target").data(), &own, nullptr,
                                nullptr, nullptr))
      << "the running process's own table is left alone";

  // A process above the count, or 0: nothing.
  for (const int32_t n : {0, int32_t(ProcessEntryCount()) + 1}) {
    ValueCell none = MakeLongCell(n);
    Run635({&none, &to, &from});
  }
  EXPECT_FALSE(GetVariableValue(nullptr, kVarProcess, value_test::P("target").data(), &own, nullptr,
                                nullptr, nullptr));
  SelectVariableTable(nullptr, kVarProcess)->RemoveByName(value_test::P("source").data());
}

}  // namespace
