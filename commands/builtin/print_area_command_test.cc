// Command 708 asks the forms where an area of the form being printed was
// printed: only in the phases of printing and for a form being printed,
// else runtime error 71; a lacking area answers -1 with OK 0, a printed
// one its position with OK 1 (a negative one as -1).
#include "commands/builtin/print_area_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/command_test_support.h"
#include "language/interpreter/execution_context.h"
#include "language/runtime/language_errors.h"
#include "language/variables/language_task.h"

namespace {

std::vector<int32_t> gAsked;
PrintAreaAnswer gAnswer = PrintAreaAnswer::kFound;
int32_t gPosition = 0;

// The command's result as the frame describes it: a number.
std::string Number(int32_t v) { return "1:" + std::to_string(v); }

PrintAreaAnswer Answer(MethodExecContext*, int32_t area, int32_t* position) {
  gAsked.push_back(area);
  *position = gPosition;
  return gAnswer;
}

class PrintAreaCommandTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    gAsked.clear();
    CommandFormServices forms;
    forms.print_area_position = &Answer;
    SetCommandFormServices(forms);
    saved_ = CurrentMethodContext;
    CurrentMethodContext = &method_;
  }
  void TearDown() override {
    CurrentMethodContext = saved_;
    SetCommandFormServices({});
    CommandTest::TearDown();
  }
  // Runs 708 for area in phase; the result, OK and the first error.
  struct Outcome {
    std::string result;
    int16_t ok;
    int16_t error;
  };
  Outcome Run(int16_t phase, int32_t area) {
    ClearRecordedLanguageErrors();
    method_.eventCode = phase;
    const std::string result = RunCommand(708, {Value(MakeLongCell(area))});
    return {result, CurrentLanguageTask()->okWord,
            RecordedLanguageErrorCount() > 0 ? RecordedLanguageError(0).code : int16_t(0)};
  }

  MethodExecContext method_;
  MethodExecContext* saved_ = nullptr;
};

TEST_F(PrintAreaCommandTest, OnlyAMethodRunningWhileItsFormPrintsIsAnswered) {
  gAnswer = PrintAreaAnswer::kFound;
  gPosition = 140;
  for (int16_t phase : {5, 6, 7, 23}) {
    SCOPED_TRACE(phase);
    const Outcome o = Run(phase, 100);
    EXPECT_EQ(o.result, Number(140));
    EXPECT_EQ(o.ok, 1);
    EXPECT_EQ(o.error, 0);
  }
  // Another phase: error 71 and the forms are not asked.
  gAsked.clear();
  for (int16_t phase : {0, 1, 4, 8, 22}) {
    SCOPED_TRACE(phase);
    const Outcome o = Run(phase, 100);
    EXPECT_EQ(o.result, Number(-1));
    EXPECT_EQ(o.ok, 0);
    EXPECT_EQ(o.error, 71);
  }
  EXPECT_TRUE(gAsked.empty());
}

TEST_F(PrintAreaCommandTest, TheFormsAnswerTheAreaOrNoPrinting) {
  struct Case {
    PrintAreaAnswer answer;
    int32_t position;
    int32_t result;
    int16_t ok, error;
  } cases[] = {
      {PrintAreaAnswer::kFound, 0, 0, 1, 0},
      {PrintAreaAnswer::kFound, -7, -1, 1, 0},  // a negative position reads -1
      {PrintAreaAnswer::kLacked, 55, -1, 0, 0},
      {PrintAreaAnswer::kNotPrinting, 55, -1, 0, 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    gAnswer = c.answer;
    gPosition = c.position;
    const Outcome o = Run(6, 301);
    EXPECT_EQ(o.result, Number(c.result));
    EXPECT_EQ(o.ok, c.ok);
    EXPECT_EQ(o.error, c.error);
  }
  EXPECT_EQ(gAsked.back(), 301);
  // Without the forms' slot nothing prints.
  SetCommandFormServices({});
  const Outcome o = Run(6, 0);
  EXPECT_EQ(o.error, 71);
}

}  // namespace
