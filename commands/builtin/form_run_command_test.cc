// Command 40 hands the forms layer the table and the form name: the table
// given first, else the process's default table; the dialog context the
// method runs in decides how the form is run, and OK tells whether it was
// accepted.
#include "commands/builtin/form_run_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/command_test_support.h"
#include "language/dialogs/runtime_mode.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/tokenizer.h"
#include "language/variables/language_task.h"

namespace {

struct FormRun {
  int16_t table = 0;
  std::string name;
  bool inDialog = false;
};
std::vector<FormRun> gRuns;
bool gAccept = false;

bool RecordRun(int16_t table, TbxConstPString name, bool inDialog) {
  gRuns.push_back({table, std::string(reinterpret_cast<const char*>(name + 1), name[0]), inDialog});
  return gAccept;
}

class FormRunCommandTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    gRuns.clear();
    CommandFormServices forms;
    forms.run_form = &RecordRun;
    SetCommandFormServices(forms);
  }
  void TearDown() override {
    SetCommandFormServices({});
    SetRunningDefaultTable(0);
    SetRuntimeModeFlags(false, false, false);
    CurrentLanguageTask()->drawingList = 0;
    CommandTest::TearDown();
  }
  void* Table(int16_t table) {
    refs_.emplace_back();
    MakeFieldParam(&refs_.back(), table, 0);
    return &refs_.back();
  }
  static int16_t Ok() { return CurrentLanguageTask()->okWord; }
  static int16_t FirstError() {
    return RecordedLanguageErrorCount() > 0 ? RecordedLanguageError(0).code : int16_t(0);
  }
};

TEST_F(FormRunCommandTest, TheTableIsTheGivenOneOrTheDefaultOne) {
  SetRunningDefaultTable(1);
  gAccept = true;
  RunCommand(40, {Table(2), TextValue("Entry")});
  gAccept = false;
  RunCommand(40, {TextValue("Other")});
  ASSERT_EQ(gRuns.size(), 2u);
  EXPECT_EQ(gRuns[0].table, 2);
  EXPECT_EQ(gRuns[0].name, "Entry");
  EXPECT_EQ(gRuns[1].table, 1);
  EXPECT_EQ(gRuns[1].name, "Other");
  EXPECT_FALSE(gRuns[1].inDialog);
  EXPECT_EQ(Ok(), 0) << "the second form was not accepted";
}

TEST_F(FormRunCommandTest, AnAcceptedFormSetsOkAndADialogContextRunsItAsADialog) {
  SetRunningDefaultTable(1);
  SetRuntimeModeFlags(false, true, false);
  gAccept = true;
  RunCommand(40, {TextValue("Ask")});
  ASSERT_EQ(gRuns.size(), 1u);
  EXPECT_TRUE(gRuns[0].inDialog);
  EXPECT_EQ(Ok(), 1);
}

TEST_F(FormRunCommandTest, WithoutATableOrWhileRowsAreDrawnNothingRuns) {
  gAccept = true;
  RunCommand(40, {TextValue("Entry")});
  EXPECT_EQ(FirstError(), 5) << "no default table";
  ClearRecordedLanguageErrors();
  SetRunningDefaultTable(1);
  CurrentLanguageTask()->drawingList = 1;
  RunCommand(40, {TextValue("Entry")});
  EXPECT_EQ(FirstError(), 79);
  EXPECT_TRUE(gRuns.empty());
  EXPECT_EQ(Ok(), 0);
}

}  // namespace
