#include "language/start/language_start.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/context/engine_reporting.h"
#include "language/documents/file_types.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/token_structure_test_support.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/modules.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"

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

// Resources are found by name as the language compares names (here a
// wildcard name), from the start-up on; without the language, letter for
// letter.
TEST_F(LanguageStartTest, ResourcesAreFoundByNameAsTheLanguageComparesNames) {
  PseudoSetCurResFile(ref_);
  const TbxResType type = TbxFourCC("Tst1");
  ASSERT_EQ(PseudoAddResource(TbxHandleNew(4), type, 300), kNoErr);
  const unsigned char name[] = {8, 'S', 'c', 'h', 'e', 'd', 'u', 'l', 'e'};
  ASSERT_TRUE(PseudoSetResourceName(type, 300, name));
  const unsigned char prefix[] = {4, 'S', 'c', 'h', '@'};
  EXPECT_EQ(PseudoFindNamedResource(type, prefix, true), 0);
  InstallLanguageServices();
  EXPECT_EQ(GetPseudoCompareNames(), &CompareVariableNames);
  EXPECT_EQ(PseudoFindNamedResource(type, prefix, true), 300);
  RemoveLanguageServices();
  EXPECT_EQ(GetPseudoCompareNames(), nullptr);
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

// What the file dialogs and the error dialog make on first use (the
// file-type table, the error dialog's emergency reserve) goes when the
// language ends: used again afterwards, both are made anew, and the next end
// frees them again.
TEST_F(LanguageStartTest, WhatTheDialogsMakeOnFirstUseGoesAtTheEnd) {
  const auto use = [] {
    char extension[4];
    FindFileType(TbxFourCC("TEXT"), extension, nullptr);
    lang::SignalError(112, -34);
  };
  InstallLanguageServices();
  use();  // the texts the dialog reads stay loaded with their resource file
  RemoveLanguageServices();
  const int64_t handles = tbx::LiveHandleCount();
  use();
  EXPECT_EQ(tbx::LiveHandleCount(), handles + 2) << "the table and the reserve made anew";
  RemoveLanguageServices();
  EXPECT_EQ(tbx::LiveHandleCount(), handles);
  RuntimeErrorCode = 0;
}

}  // namespace
