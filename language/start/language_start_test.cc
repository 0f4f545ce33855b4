#include "language/start/language_start.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/context/engine_reporting.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/token_structure_test_support.h"
#include "resources/pseudo/modules.h"

namespace {

class LanguageStartTest : public tokentest::TokenStructureTest {
 protected:
  void TearDown() override {
    RemoveLanguageServices();
    TokenStructureTest::TearDown();
  }
};

// The module manager of an opening lists the structure's procedures as its
// methods once the language is installed.
TEST_F(LanguageStartTest, TheModuleManagerSeesTheProceduresAsMethods) {
  InstallLanguageServices();
  PseudoSetCurResFile(ref_);
  ModuleMgr modules;
  ASSERT_EQ(modules.Load(false), 0);
  EXPECT_EQ(AccessibleMethodIds(), (std::vector<int16_t>{9, 10}));
  RemoveLanguageServices();
  ModuleMgr without;
  ASSERT_EQ(without.Load(false), 0);
  EXPECT_TRUE(AccessibleMethodIds().empty());
}

// The start-up makes the language's error reports the reporter of the
// values and of the engine; the end takes them out again.
TEST_F(LanguageStartTest, ErrorsOfValuesAndOfTheEngineReachTheErrorReports) {
  InstallLanguageServices();
  ClearRecordedLanguageErrors();
  ClearLastErrorDialogRequest();
  ReportRuntimeError(kRuntimeErrIndexRange);
  EXPECT_EQ(RecordedLanguageErrorCount(), 0);
  EXPECT_EQ(RuntimeErrorCode, kRuntimeErrIndexRange);
  RuntimeErrorCode = 0;
  HandleEngineError(22, -43, 1, 3);
  EXPECT_EQ(LastErrorDialogRequest().form, "ErrorAction");
  EXPECT_EQ(RuntimeErrorCode, -43);
  RemoveLanguageServices();
  EXPECT_EQ(GetEngineReporter(), nullptr);
  ReportRuntimeError(kRuntimeErrIndexRange);
  EXPECT_EQ(RecordedLanguageErrorCount(), 1);
  ClearRecordedLanguageErrors();
}

}  // namespace
