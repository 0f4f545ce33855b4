#include "language/dialogs/dialog_step.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "language/dialogs/dialog_events.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_positions.h"
#include "language/dialogs/dialog_registered.h"
#include "language/dialogs/dialog_services.h"
#include "engine/context/engine_services.h"
#include "engine/select/process_services.h"
#include "shell/app/engine_window_services.h"
#include "shell/windows/typed_windows.h"
#include "language/dialogs/dialog_test_support.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "language/runtime/runtime_files.h"
#include "language/variables/language_process_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/pseudo/resource_access.h"
#include "shell/app/special_folders.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/pending_updates.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

namespace fs = std::filesystem;
using dialog_test::FakeFormEngine;
using dialog_test::Name;

const unsigned char kTitle[] = "\x04Test";

// A press inside the window's content.
ProcessEventRecord Click(TbxNativeWindow window = 0) {
  ProcessEventRecord e;
  e.kind = kEventMouseDown;
  if (window != 0) {
    const TbxRect content = TbxWindowContentRect(window);
    e.where = TbxPoint{int16_t(content.top + 5), int16_t(content.left + 5)};
  }
  return e;
}

// A modal dialog of the scripted forms in a process of its own, the
// program's default menu bar being that process's.
class DialogStepTest : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    engine_.prepare = [](DialogForm* form) {
      form->info.width = 200;
      form->info.height = 100;
      form->fields.idleRate = -1;  // no wait: the test clock does not move
    };
    SetDialogFormEngine(&engine_);
  }
  void TearDown() override {
    SetDialogFormEngine(nullptr);
    DialogWindowTest::TearDown();
    EXPECT_EQ(engine_.live, 0);
  }
  static DialogContext* OpenModal() {
    return OpenDialogForm(kTitle, kTitle, 1, 0, TbxRect{0, 0, 0, 0}, 1, 0, false, nullptr, false);
  }
  static bool MenuEnabled(int16_t menu) { return TbxMenuItemIsEnabled(TbxMenuGet(menu), 0); }

  FakeFormEngine engine_;
};

TEST_F(DialogStepTest, WithoutEventsTheFormIdlesUntilAnObjectIsHit) {
  std::vector<bool> menusDuringStep;
  RunInProcess([&] {
    DialogContext* d = OpenModal();
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->closed);
    ASSERT_NE(DialogWindow(d), 0u);
    d->form->clicks = {"bApply", "bOK"};
    int idles = 0;
    d->form->onEvent = [&](DialogForm*, ProcessEventRecord* e) {
      if (e->kind != kFormEventIdle) return;
      menusDuringStep.push_back(MenuEnabled(8000));
      if (++idles == 2) ProcessPostEventRecord(Click(DialogWindow(d)), GetCurrentProcessNum());
    };
    unsigned char hit[32];
    bool cancelled = true;
    EXPECT_FALSE(DialogStep(d, hit, &cancelled, nullptr));
    EXPECT_EQ(Name(hit), "bApply");
    EXPECT_FALSE(cancelled);
    std::vector<uint16_t> codes = FakeFormEngine::Codes(d->form);
    std::erase(codes, kEventActivationChange);  // the window's activation
    EXPECT_EQ(codes, (std::vector<uint16_t>{kFormEventLoad, kFormEventIdle, kFormEventIdle,
                                            kEventMouseDown}));
    EXPECT_FALSE(MenuEnabled(8000)) << "the menus stay disabled while the dialog runs";
    EXPECT_TRUE(MenuEnabled(262));
    idles = 0;
    EXPECT_TRUE(DialogStep(d, hit, &cancelled, nullptr));
    EXPECT_EQ(Name(hit), "bOK");
    EXPECT_TRUE(MenuEnabled(8000)) << "enabled again when the dialog closes";
    // The form's code ran inside the dialog's variables.
    EXPECT_EQ(d->form->events.back().variables, d->variables);
    EXPECT_EQ(d->form->events.back().flags.inDialog, 1);
    CloseDialogContext(d, false);
  });
  ASSERT_FALSE(menusDuringStep.empty());
  for (const bool enabled : menusDuringStep) EXPECT_FALSE(enabled);
}

TEST_F(DialogStepTest, AResizeEndsTheStepAndAnotherWindowsUpdateNeverReachesTheDialog) {
  static int updates;
  updates = 0;
  RunInProcess([&] {
    DialogContext* d = OpenModal();
    ASSERT_NE(d, nullptr);
    const TbxNativeWindow other =
        TbxWindowNew(TbxRect{300, 300, 400, 500}, reinterpret_cast<const uint8_t*>("\x01W"), true,
                     0, kTbxWindowInFront, true, 0);
    WindowEntryFind(other, true);
    WindowSetHandlers(other, [](uint32_t, void*) { ++updates; }, nullptr, nullptr, nullptr);
    WindowInvalRect(other, TbxRect{0, 0, 10, 10});
    d->form->clicks = {"vList"};
    d->form->onEvent = [&](DialogForm*, ProcessEventRecord* e) {
      // The press comes once the update was handed out.
      if (e->kind == kFormEventIdle && updates == 1)
        ProcessPostEventRecord(Click(DialogWindow(d)), GetCurrentProcessNum());
      if (e->kind == kEventMouseDown) TbxWindowSize(DialogWindow(d), 260, 150, false);
    };
    unsigned char hit[32];
    EXPECT_FALSE(DialogStep(d, hit, nullptr, nullptr));
    EXPECT_EQ(Name(hit), kDialogResizedHit);
    EXPECT_EQ(updates, 1);
    for (const auto& e : d->form->events) EXPECT_NE(e.code, kEventUpdate);
    CloseDialogContext(d, false);
    TbxWindowDispose(other);
  });
}

// A quit asked for (a signal) ends the dialog cancelled even while its
// window's updates keep coming and no null event is ever handed out.
TEST_F(DialogStepTest, AQuitEndsTheDialogWhileItsUpdatesKeepComing) {
  int updates = 0;
  RunInProcess([&] {
    DialogContext* d = OpenModal();
    ASSERT_NE(d, nullptr);
    d->form->onEvent = [&](DialogForm*, ProcessEventRecord* e) {
      if (e->kind != kEventUpdate) return;
      if (++updates == 3) tbx::NoteQuitRequested();
      WindowInvalRect(DialogWindow(d), TbxRect{0, 0, 10, 10});
    };
    WindowInvalRect(DialogWindow(d), TbxRect{0, 0, 10, 10});
    unsigned char hit[32];
    bool cancelled = false;
    EXPECT_TRUE(DialogStep(d, hit, &cancelled, nullptr));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(updates, 3);
    CloseDialogContext(d, false);
  });
  tbx::ResetInput();
}

TEST_F(DialogStepTest, ADialogThatCannotRunAnswersClosedAndCancelledAtOnce) {
  RunInProcess([&] {
    engine_.refuseForm = 1;
    DialogContext* d = OpenModal();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->closed);
    EXPECT_EQ(DialogWindow(d), 0u);
    unsigned char hit[32] = {3, 'x', 'y', 'z'};
    bool cancelled = false;
    EXPECT_TRUE(DialogStep(d, hit, &cancelled, nullptr));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(hit[0], 0);
    EXPECT_TRUE(MenuEnabled(8000));
    CloseDialogContext(d, false);
  });
}

TEST_F(DialogStepTest, RegisteredDialogsGetTheirClicksKeysAndIdleTurns) {
  static std::vector<std::string> got;
  got.clear();
  RunInProcess([&] {
    DialogContext* a = OpenDialogForm(kTitle, kTitle, 1, 0, TbxRect{100, 100, 200, 300}, 0, 0,
                                      false, nullptr, false);
    DialogContext* b = OpenDialogForm(kTitle, kTitle, 1, 0, TbxRect{300, 400, 400, 600}, 0, 0,
                                      false, nullptr, false);
    ASSERT_TRUE(a && b);
    a->owner = b;  // who the first one's callback removes
    RegisterCallbackRecord(b, [](DialogContext*, ProcessEventRecord* e) {
      got.push_back("b" + std::to_string(e->kind));
      return true;
    });
    RegisterCallbackRecord(a, [](DialogContext* self, ProcessEventRecord* e) {
      got.push_back("a" + std::to_string(e->kind));
      if (e->kind == kFormEventIdle)
        UnregisterDialogContext(static_cast<DialogContext*>(self->owner));
      return true;
    });
    ProcessEventRecord click = Click(DialogWindow(b));
    EXPECT_TRUE(DispatchEventToDialog(&click));
    WindowSelect(DialogWindow(b));
    ProcessEventRecord key;
    key.kind = kEventKeyDown;
    key.message = 'x';
    EXPECT_TRUE(DispatchEventToDialog(&key));
    // An update of a dialog's window is taken whatever its callback says.
    ProcessEventRecord update;
    update.kind = kEventUpdate;
    update.message = DialogWindow(a);
    EXPECT_TRUE(DispatchEventToDialog(&update));
    ProcessEventRecord none;
    EXPECT_FALSE(DispatchEventToDialog(&none));
    CloseDialogContext(a, false);
    CloseDialogContext(b, false);
  });
  // The idle walk ends when a callback removed a dialog: b gets no idle turn.
  EXPECT_EQ(got, (std::vector<std::string>{"b1", "b3", "a6", "a18"}));
}

TEST_F(DialogStepTest, FormEventsOfARunningDialogAndOfAClosedOne) {
  RunInProcess([&] {
    DialogContext* d = NewDialogContext(true);
    ASSERT_NE(d, nullptr);
    // Closed: the page is where the form starts, the fit is kept for later.
    DialogGotoPage(d, 3);
    DialogAdjustToWindow(d, 0, 0, 7);
    DialogGotoObjectByName(d, "vName");
    EXPECT_EQ(DialogFields(d)->startPage, 3);
    EXPECT_EQ(d->pendingAdjustValue, 7);
    EXPECT_TRUE(d->form->events.empty());
    ASSERT_EQ(OpenDialogForm(kTitle, kTitle, 1, 0, TbxRect{}, 1, 0, false, d, true), d);
    DialogGotoPage(d, 2);
    DialogFields(d)->eventInProgress = 1;
    DialogGotoObjectByName(d, "vName");  // waits for the event to end
    DialogFields(d)->eventInProgress = 0;
    DialogSendValue(d, 77);
    unsigned char hit[32];
    d->form->onEvent = [](DialogForm* f, ProcessEventRecord* e) {
      if (e->kind == kFormEventValidate) dialog_test::SetName(f->fields.hitName, "vName");
    };
    EXPECT_TRUE(DialogValidateEntry(d, hit));
    EXPECT_EQ(Name(hit), "vName");
    EXPECT_EQ(FakeFormEngine::Codes(d->form),
              (std::vector<uint16_t>{kFormEventLoad, kFormEventGoto, kFormEventValue,
                                     kFormEventValidate}));
    EXPECT_EQ(d->form->events[2].message, 77u);
    EXPECT_EQ(DialogFields(d)->gotoPage, 2);
    EXPECT_EQ(Name(DialogFields(d)->gotoObject), "vName");
    DialogSetIdleRate(d->form, 3, 0);
    EXPECT_EQ(DialogFields(d)->idleRate, 3);
    CloseDialogContext(d, false);
  });
}

// What the program's start-up takes from the dialogs: the engine's entries
// and the dialog windows' type handler (tools_app_main.cc installs them after
// the window layer, as this does).
TEST_F(DialogStepTest, TheStartUpInstallsTheDialogEntries) {
  InstallDialogServices();
  InstallEngineWindowServices();
  InstallDialogWindowType();
  const EngineProcessServices& services = GetEngineProcessServices();
  ASSERT_NE(services.dialog_step, nullptr);
  ASSERT_NE(services.object_bounds, nullptr);
  ASSERT_NE(services.modal_window_stack, nullptr);
  RunInProcess([&] {
    // A dialog that cannot run has ended, cancelled.
    DialogContext* d = NewDialogContext(true);
    int32_t item = 7;
    uint8_t cancel = 0;
    EXPECT_EQ(DialogStepNoCallback(d, &item, &cancel), 1);
    EXPECT_EQ(item, 0);
    EXPECT_EQ(cancel, 1);
    CloseDialogContext(d, false);
    // Each process has its own modal windows.
    EXPECT_EQ(CurrentModalWindowStack(), &CurrentLanguageTask()->modalWindows);
    EXPECT_NE(CurrentModalWindowStack(), &ProgramLanguageTask()->modalWindows);
    // An open dialog's window takes an idle call through its type.
    DialogContext* modeless = OpenDialogForm(kTitle, kTitle, 1, 0, TbxRect{100, 100, 200, 300}, 0,
                                             0, false, nullptr, false);
    RegisterCallbackRecord(modeless, nullptr);
    EXPECT_TRUE(WindowCallTypeHandler(kTypeEventIdle, DialogWindow(modeless), nullptr));
    EXPECT_EQ(modeless->form->events.back().code, kFormEventIdle);
    CloseDialogContext(modeless, false);
  });
  TbxRect bounds{};
  ObjectGetBounds(&engine_.boundsObject, &bounds);
  EXPECT_EQ(bounds.right, 4);
  RemoveEngineWindowServices();
  RemoveDialogServices();
}

TEST(DialogPlacementTest, TheWindowRectangleOfEachKind) {
  const TbxRect screen{0, 0, 800, 1200};
  DialogFormInfo info;
  info.width = 200;
  info.height = 100;
  const TbxRect saved{50, 60, 150, 260};
  struct Case {
    const char* name;
    TbxRect rect;
    int16_t kind;
    bool hasSaved;
    TbxRect want;
  };
  // clang-format off
  const Case cases[] = {
      // (1200 - 200) / 2 = 500 across; (800 - 100 - 20) / 3 + 20 + 55 = 301 down.
      {"modal, centred below the toolbar", {0, 0, 0, 0}, 1, true, {301, 500, 401, 700}},
      {"floating, where it was left", {0, 0, 0, 0}, 2, true, {105, 60, 205, 260}},
      {"floating, never placed", {0, 0, 0, 0}, 3, false, {301, 500, 401, 700}},
      {"left to the window opening", {0, 0, 0, kDialogUnplacedRight}, 1, false,
       {0, 0, 0, kDialogUnplacedRight}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const TbxRect r =
        DialogWindowRect(c.rect, c.kind, info, c.hasSaved ? &saved : nullptr, screen, 55);
    EXPECT_EQ(r.top, c.want.top) << c.name;
    EXPECT_EQ(r.left, c.want.left) << c.name;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.name;
    EXPECT_EQ(r.right, c.want.right) << c.name;
  }
  // A given rectangle takes the designed size the form asks for.
  info.designedWidth = 1;
  const TbxRect r = DialogWindowRect(TbxRect{40, 30, 90, 80}, 1, info, nullptr, screen, 55);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 50);
}

}  // namespace
