#include "language/dialogs/dialog_context.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "language/dialogs/dialog_registered.h"
#include "language/dialogs/dialog_test_support.h"
#include "language/dialogs/runtime_mode.h"
#include "language/variables/language_task.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "language/variables/language_process_test_support.h"
#include "shell/app/process_end.h"
#include "processes/scheduler.h"

namespace {

namespace fs = std::filesystem;
using dialog_test::FakeFormEngine;

std::string Flags() {
  const RuntimeModeFlags f = CurrentRuntimeModeFlags();
  return std::to_string(f.formMode) + std::to_string(f.inDialog) + std::to_string(f.steppedOut);
}

// Two open resource files: "own" is current at the start, "dialog" is the
// one the dialogs' code runs with.
class DialogContextTest : public testing::Test {
 protected:
  void SetUp() override {
    handles_ = tbx::LiveHandleCount();
    dir_ = fs::temp_directory_path() / ("qz_dialogs_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    dialogFile_ = OpenFile("Dialog.rsrc");
    ownFile_ = OpenFile("Own.rsrc");
    engine_.formFile = dialogFile_;
    SetDialogFormEngine(&engine_);
    own_ = CurrentLanguageTask()->currentVariables;
  }
  void TearDown() override {
    SetDialogFormEngine(nullptr);
    TbxResourceFileClose(ownFile_);
    TbxResourceFileClose(dialogFile_);
    fs::remove_all(dir_);
    tbx::ResetMemoryControls();
    EXPECT_EQ(engine_.live, 0) << "data-entry contexts left";
    EXPECT_EQ(tbx::LiveHandleCount(), handles_) << "handles leaked";
    EXPECT_EQ(Flags(), "000");
    EXPECT_EQ(CurrentLanguageTask()->currentVariables, own_);
  }
  int16_t OpenFile(const std::string& name) {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec((dir_ / name).string(), &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    return TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm);
  }
  // A context whose code runs with the dialog's file.
  DialogContext* NewContext() {
    DialogContext* c = NewDialogContext(true);
    if (c != nullptr) c->resourceFile = dialogFile_;
    return c;
  }

  FakeFormEngine engine_;
  fs::path dir_;
  int16_t dialogFile_ = -1, ownFile_ = -1;
  VQzVariables* own_ = nullptr;
  int64_t handles_ = 0;
};

TEST_F(DialogContextTest, ANewContextIsClosedWithItsFormAndTheCurrentFile) {
  DialogContext* fresh = NewDialogContext(true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->closed);
  EXPECT_TRUE(fresh->menusWanted);
  EXPECT_EQ(fresh->resourceFile, ownFile_);
  EXPECT_NE(fresh->variables, own_);
  ASSERT_NE(DialogFields(fresh), nullptr);
  EXPECT_EQ(DialogFields(fresh)->startPage, 1);
  EXPECT_EQ(DialogFields(fresh)->clearedFields[0], 0);
  EXPECT_EQ(fresh->form->owner, fresh);

  // Without fresh variables the context shares the process's table.
  const int32_t refs = own_->GetRefCount();
  DialogContext* shared = NewDialogContext(false);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->variables, own_);
  EXPECT_EQ(own_->GetRefCount(), refs + 1);
  CloseDialogContext(shared, false);
  EXPECT_EQ(own_->GetRefCount(), refs);
  CloseDialogContext(fresh, false);
}

TEST_F(DialogContextTest, EnteringTwiceSwitchesOnceAndTheInnerLeaveRestoresOnlyTheFlags) {
  DialogContext* c = NewContext();
  ASSERT_NE(c, nullptr);
  DialogFrame outer, inner;
  DialogEnterContext(c, &outer);
  EXPECT_TRUE(outer.switched);
  EXPECT_EQ(CurrentLanguageTask()->currentVariables, c->variables);
  EXPECT_EQ(CurrentLanguageTask()->outerVariables, own_);
  EXPECT_EQ(TbxResourceFileCurrent(), dialogFile_);
  EXPECT_EQ(Flags(), "110");

  DialogEnterContext(c, &inner);
  EXPECT_FALSE(inner.switched);
  EXPECT_EQ(c->frameChain, &inner);
  EXPECT_EQ(inner.link, &outer);
  // The inner call's code changes the file and the flags.
  TbxResourceFileUse(ownFile_);
  SetRuntimeModeFlags(false, true, false);
  DialogLeaveContext(c, &inner);
  EXPECT_EQ(Flags(), "110") << "the flags come back";
  EXPECT_EQ(TbxResourceFileCurrent(), ownFile_) << "the file is the inner code's";
  EXPECT_EQ(CurrentLanguageTask()->currentVariables, c->variables);
  EXPECT_EQ(c->frameChain, &outer);

  TbxResourceFileUse(dialogFile_);
  DialogLeaveContext(c, &outer);
  EXPECT_EQ(c->frameChain, nullptr);
  EXPECT_EQ(TbxResourceFileCurrent(), ownFile_);
  CloseDialogContext(c, false);
}

TEST_F(DialogContextTest, ADialogOpenedInsideAnotherKeepsTheProcessTableOuter) {
  DialogContext* first = NewContext();
  DialogContext* second = NewContext();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  LanguageTaskState* task = CurrentLanguageTask();
  {
    DialogContextScope inFirst(first);
    // The second dialog runs from the first one's event.
    DialogFrame frame;
    DialogEnterContext(second, &frame);
    EXPECT_TRUE(frame.switched);
    EXPECT_EQ(task->currentVariables, second->variables);
    EXPECT_EQ(task->outerVariables, own_) << "never the first dialog's table";

    // Stepping out reaches the process's own table; stepping back returns.
    DialogFrame out;
    DialogStepOut(second, &out);
    EXPECT_EQ(task->currentVariables, own_);
    EXPECT_EQ(Flags(), "000");
    EXPECT_EQ(TbxResourceFileCurrent(), dialogFile_) << "the file is not touched";
    DialogStepBack(second, &out);
    EXPECT_EQ(task->currentVariables, second->variables);
    EXPECT_EQ(Flags(), "110");
    EXPECT_EQ(second->frameChain, &frame);

    DialogLeaveContext(second, &frame);
    EXPECT_EQ(task->currentVariables, first->variables);
    EXPECT_EQ(Flags(), "110");
  }
  EXPECT_EQ(task->currentVariables, own_);
  EXPECT_EQ(task->outerVariables, own_);
  EXPECT_EQ(TbxResourceFileCurrent(), ownFile_);
  CloseDialogContext(second, false);
  CloseDialogContext(first, false);
}

TEST_F(DialogContextTest, SubformsEnterTheTargetsDialogOrStepOutOfTheCurrentOne) {
  DialogContext* dialog = NewContext();
  ASSERT_NE(dialog, nullptr);
  DialogFields(dialog)->dialogLink = DialogIdOf(dialog);
  DialogForm* plain = engine_.NewForm(nullptr);  // a form of no dialog
  LanguageTaskState* task = CurrentLanguageTask();

  DialogFrame frame;
  SubformEnterContext(plain, dialog->form, &frame);
  EXPECT_EQ(task->currentVariables, dialog->variables);
  {
    // Inside the dialog, a plain subform runs on the process's own table.
    DialogFrame out;
    SubformEnterContext(dialog->form, plain, &out);
    EXPECT_EQ(task->currentVariables, own_);
    EXPECT_EQ(Flags(), "000");
    SubformLeaveContext(dialog->form, plain, &out);
    EXPECT_EQ(task->currentVariables, dialog->variables);
  }
  SubformLeaveContext(plain, dialog->form, &frame);
  EXPECT_EQ(task->currentVariables, own_);

  DialogFrame none;
  SubformEnterContext(plain, plain, &none);
  EXPECT_EQ(Flags(), "000");
  SubformLeaveContext(plain, plain, &none);
  engine_.DeleteForm(plain);
  CloseDialogContext(dialog, false);
}

TEST_F(DialogContextTest, AClosedDialogsIdAnswersAsNoDialog) {
  DialogContext* c = NewContext();
  ASSERT_NE(c, nullptr);
  const uint32_t id = DialogIdOf(c);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(DialogFromId(id), c);
  CloseDialogContext(c, false);
  EXPECT_EQ(DialogFromId(id), nullptr);
  // The slot is taken again under another id; the old one stays stale.
  DialogContext* next = NewContext();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(DialogIdOf(next), id);
  EXPECT_EQ(DialogFromId(id), nullptr);
  EXPECT_EQ(DialogFromId(DialogIdOf(next)), next);
  for (const uint32_t bad : {0u, 0xFFFFu, 0x7FFFFFFFu, id ^ 0x10000u})
    EXPECT_EQ(DialogFromId(bad), bad == DialogIdOf(next) ? next : nullptr) << bad;
  CloseDialogContext(next, false);
}

TEST_F(DialogContextTest, ReleaseSendsTheRefreshEventWhateverTheCount) {
  DialogContext* c = NewContext();
  ASSERT_NE(c, nullptr);
  RetainDialogContext(RetainDialogContext(c));
  EXPECT_EQ(c->nesting, 2);
  ReleaseDialogContext(c);
  EXPECT_EQ(c->nesting, 1);
  ASSERT_EQ(FakeFormEngine::Codes(c->form), std::vector<uint16_t>{kFormEventRefresh});
  // The refresh runs inside the context.
  const auto& seen = c->form->events[0];
  EXPECT_EQ(seen.variables, c->variables);
  EXPECT_EQ(seen.flags.formMode, 1);
  EXPECT_EQ(seen.resFile, dialogFile_);
  ReleaseDialogContext(c);
  EXPECT_EQ(FakeFormEngine::Codes(c->form).size(), 2u);
  CloseDialogContext(c, false);
}

TEST_F(DialogContextTest, RegisteredDialogsAreFoundByWindowAndLeaveTheListWhenClosed) {
  DialogContext* a = NewContext();
  DialogContext* b = NewContext();
  DialogContext* c = NewContext();
  ASSERT_TRUE(a && b && c);
  DialogFields(a)->window = 11;
  DialogFields(b)->window = 12;
  DialogFields(c)->window = 13;
  const uint32_t mods = RegisteredDialogsModCount();
  EXPECT_EQ(RegisterCallbackRecord(nullptr, nullptr), nullptr);
  for (DialogContext* d : {a, b, c}) EXPECT_EQ(RegisterCallbackRecord(d, nullptr), d);
  EXPECT_EQ(RegisteredDialogsModCount(), mods + 3);
  EXPECT_EQ(FirstRegisteredDialog(), c);
  EXPECT_EQ(FindDialogByWindow(12), b);
  EXPECT_EQ(FindDialogByWindow(0), nullptr);
  EXPECT_EQ(FindDialogByWindow(99), nullptr);
  UnregisterDialogContext(b);
  EXPECT_EQ(FindDialogByWindow(12), nullptr);
  EXPECT_EQ(c->nextRegistered, a);
  EXPECT_EQ(a->previousRegistered, c);
  UnregisterDialogContext(b);  // not in the list: nothing
  EXPECT_EQ(RegisteredDialogsModCount(), mods + 4);
  // Closing takes a registered dialog out (its window is kept here: the fake
  // windows are no real ones).
  CloseDialogContext(c, true);
  EXPECT_EQ(FirstRegisteredDialog(), a);
  CloseDialogContext(a, true);
  EXPECT_EQ(FirstRegisteredDialog(), nullptr);
  CloseDialogContext(b, true);
}

TEST_F(DialogContextTest, AContextIsMadeWholeOrNotAtAllWhenMemoryIsShort) {
  const int32_t refs = own_->GetRefCount();
  bool made = false;
  for (int64_t n = 1; !made; ++n) {
    tbx::FailAllocation(n);
    DialogContext* c = NewDialogContext(true);
    tbx::ResetMemoryControls();
    if (c == nullptr) {
      EXPECT_EQ(engine_.live, 0) << n;
      continue;
    }
    made = true;
    EXPECT_NE(c->variables, nullptr);
    CloseDialogContext(c, false);
  }
  // A forms layer that cannot make the form: no context, nothing kept.
  engine_.refuseNew = true;
  EXPECT_EQ(NewDialogContext(false), nullptr);
  EXPECT_EQ(own_->GetRefCount(), refs);
}

// The flags and tables switched are the running process's own: a process
// that yields inside its dialog comes back to it, and another process is not
// inside any dialog meanwhile.
using DialogProcessTest = language_test::LanguageProcessTest;

TEST_F(DialogProcessTest, EachProcessKeepsItsOwnDialogState) {
  std::string seen;
  const int16_t a = Spawn([&seen] {
    VQzVariables* own = CurrentLanguageTask()->currentVariables;
    DialogContext* c = NewDialogContext(true);
    {
      DialogContextScope inside(c);
      ProcessYield();
      seen +=
          "a:" + Flags() + (CurrentLanguageTask()->currentVariables == c->variables ? "d " : "? ");
    }
    seen += "a:" + Flags() + (CurrentLanguageTask()->currentVariables == own ? "o " : "? ");
    CloseDialogContext(c, false);
    for (;;) ProcessYield();
  });
  const int16_t b = Spawn([&seen] {
    seen += "b:" + Flags() + " ";
    for (;;) ProcessYield();
  });
  Rounds(3);
  EXPECT_EQ(seen, "b:000 a:110d a:000o ");
  EndProcess(a);
  EndProcess(b);
}

}  // namespace
