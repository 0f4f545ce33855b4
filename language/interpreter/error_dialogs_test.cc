// The error dialogs run as forms: the answers of the error dialog and of the
// runtime error window, the process's table states put aside while the
// error dialog runs, "bAdd" with the segments dialog after it, and a damaged
// record deleted from the dialog, after which the data check finds the file
// sound.
#include "language/interpreter/error_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/context/engine_process.h"
#include "engine/context/engine_test_support.h"
#include "engine/datafile/data_file.h"
#include "engine/index/index_descriptor.h"
#include "engine/records/table_states.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_test_support.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/variables/language_task.h"
#include "maintenance/check/data_repair_test_support.h"
#include "maintenance/registers/damage_registers.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/string_lists.h"

namespace {

using check_test::kBig;
using dialog_test::FakeFormEngine;
using dialog_test::Name;
using dialog_test::SetName;

// The forms of the error dialogs, in a resource file of the test's own, and
// the scripted forms layer that runs them: at its first idle event a form
// "clicks" the object the test names.
class ErrorForms {
 public:
  void Open(const TbxFileSpec& file) {
    TbxResourceFileCreateSpec(file, 0, 0, -1);
    ref_ = TbxResourceFileOpenSpec(file, kTbxReadWritePerm);
    ASSERT_GT(ref_, 0);
    int16_t id = 1;
    for (const char* name : {"ErrorAction", "ErrorAction1", "ErrorRuntime", "s_mess"}) {
      unsigned char p[32];
      SetName(p, name);
      const TbxHandle h = TbxHandleNew(4);
      TbxResourceAdd(h, kDialogFormType, id++, p);
    }
    engine.prepare = [this](DialogForm* form) {
      form->info.width = 300;
      form->info.height = 120;
      form->onEvent = [this](DialogForm* f, ProcessEventRecord* e) {
        if (e->kind == kFormEventLoad) {
          seen.clear();
          for (const char* v : {"Mess0", "Mess1", "Mess2", "Mess3", "mess0", "mess1"}) {
            unsigned char out[256];
            DialogGetStringVariable(f->owner, v, out);
            seen.push_back(std::string(out + 1, out + 1 + out[0]));
          }
          if (during) during(f);
        }
        if (e->kind != kFormEventIdle || answer.empty()) return;
        SetName(f->fields.hitName, answer);
        // The accepting and cancelling objects end the form.
        if (answer == "bContinue" || answer == "bCancel") f->fields.closed = 1;
        if (answer == "bCancel") f->fields.cancelled = 1;
      };
    };
    SetDialogFormEngine(&engine);
  }
  void Close() {
    SetDialogFormEngine(nullptr);
    if (ref_ > 0) TbxResourceFileClose(ref_);
    ref_ = 0;
    EXPECT_EQ(engine.live, 0);
  }

  FakeFormEngine engine;
  std::string answer;                       // the object hit at the first idle
  std::function<void(DialogForm*)> during;  // run at the load event
  std::vector<std::string> seen;            // the message variables at loading
  int16_t ref_ = 0;
};

class ErrorDialogTest : public tokentest::TokenStructureTest {
 protected:
  void SetUp() override {
    TokenStructureTest::SetUp();
    forms_.Open(FileSpecOf("Forms.rsr"));
    ClearLastErrorDialogRequest();
    RuntimeErrorCode = 0;
  }
  void TearDown() override {
    forms_.Close();
    RuntimeErrorCode = 0;
    TokenStructureTest::TearDown();
  }
  ErrorForms forms_;
};

TEST_F(ErrorDialogTest, TheErrorDialogAnswersByTheObjectHit) {
  struct Case {
    const char* hit;
    bool answer;
  } const cases[] = {{"bContinue", true}, {"bCancel", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    forms_.answer = c.hit;
    EXPECT_EQ(ShowErrorDialog("first", "second", "", 43), c.answer);
    const ErrorDialogRequest r = LastErrorDialogRequest();
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(r.form, "ErrorAction");
    ASSERT_EQ(forms_.seen.size(), 6u);
    EXPECT_EQ(forms_.seen[0], "first");
    EXPECT_EQ(forms_.seen[1], "second");
    EXPECT_EQ(forms_.seen[2], ErrorCodeText(43));
  }
  // A fourth line chooses the runtime form, the full data file its "1" form.
  forms_.answer = "bContinue";
  EXPECT_TRUE(ShowErrorDialog("a", "b", "d", 12));
  EXPECT_EQ(LastErrorDialogRequest().form, "ErrorRuntime");
  EXPECT_TRUE(ShowErrorDialog("a", "b", "", -9999));
  EXPECT_EQ(LastErrorDialogRequest().form, "ErrorAction1");
}

// While the dialog runs the process has no table states: its code cannot
// move the process's current records; what it made of states is freed and
// the process's own come back as they were.
TEST_F(ErrorDialogTest, TheProcesssTableStatesArePutAsideWhileTheDialogRuns) {
  CurrentTableState(1)->currentRecord = 5;
  CurrentTableState(2)->sortApplied = 1;
  size_t statesDuring = 99;
  forms_.during = [&](DialogForm*) {
    statesDuring = CurrentEngineProcess()->tables.size();
    TableState* fresh = CurrentTableState(1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->currentRecord, -1);
    fresh->currentRecord = 77;
    fresh->relationStates = TbxHandleNew(16);  // freed when the states come back
  };
  forms_.answer = "bContinue";
  EXPECT_TRUE(ShowErrorDialog("x", "", "", 43));
  EXPECT_EQ(statesDuring, 0u);
  EXPECT_EQ(CurrentTableState(1)->currentRecord, 5);
  EXPECT_EQ(CurrentTableState(2)->sortApplied, 1);
  EXPECT_FALSE(CurrentTableState(1)->relationStates);
  CurrentTableState(1)->currentRecord = -1;
  CurrentTableState(2)->sortApplied = 0;
}

TEST_F(ErrorDialogTest, TheRuntimeWindowsContinueLetsTheMethodGoOn) {
  CurrentLanguageTask()->errorWindow = 1;
  forms_.answer = "bContinue";
  EXPECT_EQ(ShowRuntimeErrorDialog(52, 0, TbxHandle{}, -1), 0);
  EXPECT_EQ(LastErrorDialogRequest().form, "s_mess");
  EXPECT_TRUE(LastErrorDialogRequest().shown);
  // Closed without "bContinue": the code stays, a negative one as 1000 - code.
  RuntimeErrorCode = 0;
  forms_.answer = "bCancel";
  EXPECT_EQ(ShowRuntimeErrorDialog(-39, 0, TbxHandle{}, -1), 1039);
  RuntimeErrorCode = 0;
}

// The same forms over a fixture database.
class ErrorDialogDatabaseTest : public data_repair_test::DataRepairTest {
 protected:
  void SetUp() override {
    DataRepairTest::SetUp();
    forms_.Open(FileSpecOf("Forms.rsr"));
    RuntimeErrorCode = 0;
  }
  void TearDown() override {
    forms_.Close();
    CurrentLanguageTask()->deleteDamagedRecords = 0;
    RuntimeErrorCode = 0;
    DataRepairTest::TearDown();
  }
  ErrorForms forms_;
};

TEST_F(ErrorDialogDatabaseTest, ADamagedRecordDeletedFromTheDialogLeavesASoundFile) {
  Build(4);
  OpenWithIndex();
  // The damage register's companion, as the program's engine service makes
  // it when the damaged record is registered.
  RegisterDamagedRecordEntry(kBig, 2);
  forms_.answer = "bContinue";
  int32_t length = 0;
  ASSERT_GT(GetRecordAddress(2, kBig, &length), 0);

  // Without the task's permission the record stays.
  lang::HandleFileError(22, -10502, kBig, 2);
  EXPECT_TRUE(LastErrorDialogRequest().shown);
  EXPECT_GT(GetRecordAddress(2, kBig, &length), 0);
  // A cancelled dialog keeps it too.
  CurrentLanguageTask()->deleteDamagedRecords = 1;
  forms_.answer = "bCancel";
  lang::HandleFileError(22, -10502, kBig, 2);
  EXPECT_GT(GetRecordAddress(2, kBig, &length), 0);

  // A record that could not be built for lack of memory is not damaged: no
  // deletion is offered.
  forms_.answer = "bContinue";
  lang::HandleFileError(22, -108, kBig, 2);
  EXPECT_EQ(LastErrorDialogRequest().form, "ErrorAction");
  EXPECT_GT(GetRecordAddress(2, kBig, &length), 0);

  lang::HandleFileError(22, -10502, kBig, 2);
  EXPECT_LT(GetRecordAddress(2, kBig, &length), 0) << "on the deleted chain";
  IndexDescriptor index;
  ASSERT_TRUE(GetIndexDescriptor(1, &index));
  EXPECT_EQ(index.state, 1) << "the table's index is to be rebuilt";
  // The deleted record's entries are still in the index: the index is in the
  // damage register, so that the next start offers its repair.
  int32_t damaged[10];
  EXPECT_EQ(ReadIndexDamageRegister(damaged, 10, nullptr), 1);
  EXPECT_EQ(damaged[0], 1);
  ExpectRecords(kBig, {0, 1, 3});
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  Close();
  Open();
  ExpectSound();
}

TEST_F(ErrorDialogDatabaseTest, AddAddsASegmentAndAnswersNo) {
  Build(2);
  Open();
  const size_t before = gDataFile.segments.size();
  forms_.answer = "bAdd";
  questions_.PushFile(FileSpecOf("Base.QzS"));  // the new segment's file
  questions_.Push(true);                        // the segments dialog: accepted
  EXPECT_FALSE(ShowErrorDialog("full", "", "", 9999));
  EXPECT_EQ(LastErrorDialogRequest().form, "ErrorAction1");
  EXPECT_EQ(gDataFile.segments.size(), before + 1) << testing::PrintToString(questions_.asked);
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  Close();
  Open();
  EXPECT_EQ(gDataFile.segments.size(), before + 1);
  ExpectSound();
  ExpectRecords(kBig, All());
}

// Once the segments dialog is accepted, segment 1 takes nothing more: the
// grown table cannot be placed.
class FullAfterConfirm : public ScriptedQuestions {
 public:
  bool Confirm(QuestionKind kind, const std::string& message) override {
    const bool yes = ScriptedQuestions::Confirm(kind, message);
    gDataFile.segments[0].readOnly = 1;
    return yes;
  }
};

// The grown table cannot be placed: the added segment goes again, the old
// table stays in force, the failure is reported, and a later flush leaves
// the file as it was.
TEST_F(ErrorDialogDatabaseTest, AFailedSaveOfTheGrownTableTakesTheAddedSegmentAway) {
  Build(2);
  Open();
  const size_t before = gDataFile.segments.size();
  const DataAddress table = gDataFile.header.segmentTable;
  const int32_t count = gDataFile.header.segmentCount;
  FullAfterConfirm questions;
  questions.PushFile(FileSpecOf("Base.QzS"));
  questions.Push(true);
  SetMaintenanceQuestions(&questions);
  engine_test::RecordingReporter reporter;
  forms_.answer = "bAdd";
  EXPECT_FALSE(ShowErrorDialog("full", "", "", 9999));
  gDataFile.segments[0].readOnly = 0;
  SetMaintenanceQuestions(&questions_);
  ASSERT_EQ(questions.asked.size(), 2u) << testing::PrintToString(questions.asked);
  EXPECT_EQ(gDataFile.segments.size(), before);
  EXPECT_EQ(gDataFile.header.segmentTable, table);
  EXPECT_EQ(gDataFile.header.segmentCount, count);
  EXPECT_FALSE(std::filesystem::exists(PathOf("Base.QzS")));
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].kind, "signal");
  EXPECT_EQ(reporter.reports[0].context, 59);
  EXPECT_NE(reporter.reports[0].error, 0);
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  Close();
  Open();
  EXPECT_EQ(gDataFile.segments.size(), before);
  ExpectSound();
  ExpectRecords(kBig, All());
}

}  // namespace
