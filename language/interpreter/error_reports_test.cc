#include "language/interpreter/error_reports.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/context/engine_process.h"
#include "engine/context/engine_reporting.h"
#include "language/dialogs/runtime_mode.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/variables/language_task.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "shell/app/process_end.h"
#include "resources/runtime/string_lists.h"

namespace {

std::string Item(int16_t list, int16_t index) { return IndStringText(list, index); }

class ErrorReportsTest : public tokentest::TokenStructureTest {
 protected:
  void SetUp() override {
    TokenStructureTest::SetUp();
    RuntimeErrorCode = 0;
    ClearLastErrorDialogRequest();
  }
  void TearDown() override {
    RemoveLanguageErrorReporter();
    LanguageTaskState* task = CurrentLanguageTask();
    task->collectErrors = 0;
    task->collectedError = 0;
    task->dialogSuppression = 0;
    ErrorReportingOn = 1;
    RuntimeErrorCode = 0;
    TokenStructureTest::TearDown();
  }
};

TEST_F(ErrorReportsTest, CodesReadTheirTextsFromTheirLists) {
  struct Case {
    int16_t code;
    int16_t list, item;
  } const cases[] = {
      {-43, 90, 9},     {43, 90, 9},     {-46, 90, 10},    {9912, 90, 96},
      {-9917, 90, 103}, {9999, 90, 15},  {-10502, 90, 36}, {-10506, 90, 112},
      {9751, 196, 2},   {9760, 196, 12}, {9759, 600, 10},  {9850, 14903, 2},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Item(c.list, c.item), "") << c.code;  // the program's lists have them
    EXPECT_EQ(ErrorCodeText(c.code), Item(c.list, c.item)) << c.code;
  }
  // A code without a text of its own is named by its number.
  EXPECT_EQ(ErrorCodeText(-7), Item(90, 1) + "-7");
  EXPECT_EQ(ErrorCodeText(12345), Item(90, 1) + "12345");
}

TEST_F(ErrorReportsTest, NumberedMessagesReplaceTheirFirstPlaceholderOnly) {
  AddPlatform(TbxFourCC("STR#"), 14903, StringList({"", "", "a %i b %S c %"}));
  StringListCacheReset();
  EXPECT_EQ(FormatNumberedMessage(9860), "a 10 b %S c %");
  EXPECT_EQ(ErrorCodeText(-9853), "a 3 b %S c %");
}

TEST_F(ErrorReportsTest, TheEngineReportsThroughTheLanguage) {
  InstallLanguageErrorReporter();
  // The full data file opens the dialog's "1" form and is stored negated.
  HandleEngineError(23, 9999, 2, 5);
  ErrorDialogRequest r = LastErrorDialogRequest();
  EXPECT_EQ(r.form, "ErrorAction1");
  EXPECT_EQ(r.mess[0], Item(91, 23));
  EXPECT_EQ(r.mess[1], Item(92, 7) + "Orders" + Item(92, 8) + "5");
  EXPECT_EQ(r.mess[2], ErrorCodeText(9999));
  EXPECT_FALSE(r.shown);  // no dialog context runs it yet: refused
  EXPECT_EQ(RuntimeErrorCode, -9999);

  // A fourth line chooses the runtime form; no record number, no record text.
  RuntimeErrorCode = 0;
  ReportRecordError(22, -10500, 1, -1);
  r = LastErrorDialogRequest();
  EXPECT_EQ(r.form, "ErrorRuntime");
  EXPECT_EQ(r.mess[1], Item(92, 7) + "Customers");
  EXPECT_EQ(r.mess[3], Item(144, 6));
  EXPECT_EQ(RuntimeErrorCode, -10500);

  // The data check collects its errors: stored, nothing shown.
  ClearLastErrorDialogRequest();
  RuntimeErrorCode = 0;
  CurrentEngineProcess()->collectErrors = 1;
  SignalError(59, -108);
  CurrentEngineProcess()->collectErrors = 0;
  EXPECT_EQ(LastErrorDialogRequest().form, "");
  EXPECT_EQ(RuntimeErrorCode, -108);
  EXPECT_EQ(CurrentLanguageTask()->collectedError, -108);
}

TEST_F(ErrorReportsTest, TheDialogsReserveIsKeptOnceAndFreedByTheFinalRelease) {
  InstallLanguageTaskHooks();
  ReleaseInterprocessVariables();
  // The first dialog loads its texts (kept with their resource file) and
  // makes the reserve.
  lang::SignalError(112, -34);
  const int64_t handles = tbx::LiveHandleCount();
  lang::SignalError(112, -34);
  EXPECT_EQ(tbx::LiveHandleCount(), handles) << "one reserve, made again after each dialog";
  bool flag = true;
  ReleaseApplicationState(true, &flag);
  EXPECT_EQ(tbx::LiveHandleCount(), handles - 1) << "the reserve is freed at the final release";
  RemoveLanguageTaskHooks();
}

TEST_F(ErrorReportsTest, CollectingSwitchesAndTheAbortCode) {
  LanguageTaskState* task = CurrentLanguageTask();
  task->collectErrors = 1;
  ReportTextError(5, "text");
  EXPECT_EQ(task->collectedError, -5);
  EXPECT_EQ(RuntimeErrorCode, 5);
  EXPECT_EQ(LastErrorDialogRequest().form, "");
  task->collectErrors = 0;

  // Reporting off shows nothing; the abort code is set all the same.
  ErrorReportingOn = 0;
  ReportErrorAbort(53, -108);
  EXPECT_EQ(LastErrorDialogRequest().form, "");
  EXPECT_EQ(RuntimeErrorCode, 10001);
  ErrorReportingOn = 1;

  // A suppressed process sees no dialog; the code is stored.
  RuntimeErrorCode = 0;
  task->dialogSuppression = 1;
  ReportErrorText(75, -43, "/tmp/x");
  EXPECT_EQ(LastErrorDialogRequest().form, "");
  EXPECT_EQ(RuntimeErrorCode, -43);
  task->dialogSuppression = 0;
  // Inside a dialog's variables no error dialog opens; stepped out, it does.
  SetRuntimeModeFlags(true, true, false);
  EXPECT_FALSE(ShowErrorDialog("a", "", "", 1));
  EXPECT_EQ(LastErrorDialogRequest().form, "");
  SetRuntimeModeFlags(true, true, true);
  ShowErrorDialog("a", "", "", 1);
  EXPECT_EQ(LastErrorDialogRequest().form, "ErrorAction");
  SetRuntimeModeFlags(false, false, false);
  RuntimeErrorCode = 0;
  ReportErrorText(75, -43, "/tmp/x");
  EXPECT_EQ(LastErrorDialogRequest().mess[1], Item(92, 1) + "/tmp/x");
  EXPECT_EQ(LastErrorDialogRequest().form, "ErrorAction");
}

TEST_F(ErrorReportsTest, TheRuntimeWindowStoresNegativeCodesAbove1000) {
  EXPECT_EQ(ShowRuntimeErrorDialog(-39, 0, TbxHandle{}, -1), 1039);
  EXPECT_EQ(LastErrorDialogRequest().form, "s_mess");
  EXPECT_EQ(RuntimeErrorCode, 1039);
  // While an error is pending nothing more is shown; a pending negative
  // code is turned round the same way.
  ClearLastErrorDialogRequest();
  EXPECT_EQ(ShowRuntimeErrorDialog(12, 0, TbxHandle{}, -1), 1039);
  EXPECT_EQ(LastErrorDialogRequest().form, "");
  RuntimeErrorCode = -43;
  EXPECT_EQ(ShowRuntimeErrorDialog(12, 0, TbxHandle{}, -1), 1043);
  // The stack-full and interrupt codes keep their meaning.
  RuntimeErrorCode = -9996;
  EXPECT_EQ(ShowRuntimeErrorDialog(12, 0, TbxHandle{}, -1), -9996);

  // The window's message: list 29 for a positive code, list 35 for a
  // negative one with "^" standing for the table's name, or the expected
  // parameter types.
  AddPlatform(TbxFourCC("STR#"), 35, StringList({"no caret", "in ^ here"}));
  StringListCacheReset();
  struct Case {
    int16_t code, table;
    std::string want;
  } const cases[] = {
      {12, 0, Item(29, 12)},
      {-1, 2, "no caret"},
      {-2, 2, "in Orders here"},
      {-2, 0, "in ^ here"},
  };
  for (const Case& c : cases) {
    RuntimeErrorCode = 0;
    ShowRuntimeErrorDialog(c.code, c.table, TbxHandle{}, -1);
    EXPECT_EQ(LastErrorDialogRequest().mess[0], c.want) << c.code;
  }
  RuntimeErrorCode = 0;
  const uint8_t types[] = {3, 0, 6};
  ShowRuntimeErrorDialog(59, 0, TbxHandle{}, -1, types, 3);
  EXPECT_EQ(LastErrorDialogRequest().mess[0],
            Item(142, 3) + Item(143, 3) + Item(142, 5) + Item(143, 6) + Item(142, 4));

  // An error method collects: the code is kept for it, no window.
  RuntimeErrorCode = 0;
  ClearLastErrorDialogRequest();
  CurrentLanguageTask()->collectErrors = 1;
  ShowRuntimeErrorDialog(-43, 0, TbxHandle{}, -1);
  EXPECT_EQ(LastErrorDialogRequest().form, "");
  EXPECT_EQ(CurrentLanguageTask()->collectedError, 1043);
}

TEST_F(ErrorReportsTest, ValuesReportThroughTheRuntimeWindowOnceInstalled) {
  InstallLanguageErrorReporter();
  ReportRuntimeError(53);
  EXPECT_EQ(RuntimeErrorCode, 53);
  EXPECT_EQ(RecordedLanguageErrorCount(), 0);
  RuntimeErrorCode = 0;
  ReportVariableMemoryError(kMemoryMessageResize, -108);
  EXPECT_EQ(RuntimeErrorCode, kRuntimeErrMemoryPending);
  EXPECT_EQ(LastErrorDialogRequest().mess[0], Item(91, kMemoryMessageResize));
}

}  // namespace
