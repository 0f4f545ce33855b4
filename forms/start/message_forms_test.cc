// The language's alert, confirmation and request run on the program's own
// forms ("runAlert", "doconfirm", "Ask2" of its resource file), answered by
// clicks on their buttons, and the record-in-use form the engine's alert
// shows through the hook the commands set.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/builtin/alert_commands.h"
#include "commands/builtin/alert_hooks.h"
#include "commands/builtin/commands_start.h"
#include "commands/builtin/dispatcher.h"
#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "forms/start/forms_start.h"
#include "language/runtime/command_call.h"
#include "language/values/value_test_support.h"
#include "language/variables/language_process_test_support.h"
#include "language/variables/language_task.h"
#include "platform/tbx_files.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "resources/pseudo/resource_access.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"
#include "tests/golden.h"

namespace {

using value_test::Describe;
using value_test::Text;

// Where the test places the dialogs' window (global content rectangle), so
// it knows where their buttons are.
constexpr TbxRect kDialogWindow{100, 100, 260, 480};
// Inside the forms' buttons (window coordinates): accept, cancel; the
// request's sit lower.
constexpr TbxPoint kAccept{116, 300}, kCancel{116, 210};
constexpr TbxPoint kRequestAccept{126, 300}, kRequestCancel{126, 210};

struct Answer {
  std::string result;
  int16_t ok = -1;
};

class MessageForms : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    InstallFormsServices();
    InstallCommands();
  }
  void TearDown() override {
    RemoveCommands();
    RemoveFormsServices();
    DialogWindowTest::TearDown();
  }

  // Runs command n on the texts in a process, the dialog it opens answered
  // by a click at local (window coordinates).
  Answer Run(int16_t n, const std::vector<std::string>& texts, TbxPoint local) {
    Answer a;
    RunInProcess([&] {
      const TbxNativeWindow w =
          TbxWindowNew(kDialogWindow, nullptr, false, 0, kTbxWindowInFront, false, 0);
      CurrentLanguageTask()->nextDialogWindow = w;
      ProcessEventRecord click;
      click.kind = kEventMouseDown;
      click.where =
          TbxPoint{int16_t(kDialogWindow.top + local.v), int16_t(kDialogWindow.left + local.h)};
      ProcessPostEventRecord(click, GetCurrentProcessNum());
      std::vector<ValueCell> cells;
      for (const std::string& t : texts) cells.push_back(Text(t));
      std::vector<void*> slots;
      for (ValueCell& c : cells) slots.push_back(&c);
      ValueCell result;
      CurrentCommandNumber = n;
      CommandResultCell = &result;
      ExecuteCommand(slots.data(), int16_t(slots.size()));
      a.result = Describe(result);
      a.ok = CurrentLanguageTask()->okWord;
      ValueClear(&result);
      for (ValueCell& c : cells) ValueClear(&c);
    });
    return a;
  }
};

TEST_F(MessageForms, ConfirmAnswersOkByTheButtonPressed) {
  struct Case {
    const char* name;
    TbxPoint click;
    int16_t ok;
  };
  const Case kCases[] = {{"accepted", kAccept, 1}, {"cancelled", kCancel, 0}};
  for (const Case& c : kCases) EXPECT_EQ(Run(162, {"Delete it?"}, c.click).ok, c.ok) << c.name;
}

TEST_F(MessageForms, RequestGivesTheTextWhenAcceptedAndNothingWhenCancelled) {
  const Answer accepted = Run(163, {"Your name:", "Ada"}, kRequestAccept);
  EXPECT_EQ(accepted.ok, 1);
  EXPECT_EQ(accepted.result, Describe(Text("Ada")));
  const Answer cancelled = Run(163, {"Your name:", "Ada"}, kRequestCancel);
  EXPECT_EQ(cancelled.ok, 0);
  EXPECT_EQ(cancelled.result, Describe(Text(""))) << "the default text is not given back";
}

TEST_F(MessageForms, RequestCutsTheTextTo80Characters) {
  const std::string longText(120, 'x');
  const Answer a = Run(163, {"Say it:", longText}, kRequestAccept);
  EXPECT_EQ(a.result, Describe(Text(std::string(80, 'x'))));
}

// The alert and the record-in-use form end with their one button (a dialog
// that did not end would keep the process from finishing).
TEST_F(MessageForms, AlertAndRecordInUseFormEndWithTheirButton) {
  Run(41, {"The disk is nearly full."}, kAccept);
  RunInProcess([&] {
    const TbxNativeWindow w =
        TbxWindowNew(kDialogWindow, nullptr, false, 0, kTbxWindowInFront, false, 0);
    CurrentLanguageTask()->nextDialogWindow = w;
    ProcessEventRecord click;
    click.kind = kEventMouseDown;
    click.where = TbxPoint{int16_t(kDialogWindow.top + 120), int16_t(kDialogWindow.left + 300)};
    ProcessPostEventRecord(click, GetCurrentProcessNum());
    ShowRecordInUseForm(value_test::P("The record is in use.").data(),
                        value_test::P("Process 3").data());
  });
}

TEST_F(MessageForms, WhileAListDrawsTheCommandsShowNothing) {
  RunInProcess([&] {
    CurrentLanguageTask()->drawingList = 1;
    ValueCell message = Text("never shown");
    void* slots[] = {&message};
    ValueCell result;
    CurrentCommandNumber = 162;
    CommandResultCell = &result;
    ExecuteCommand(slots, 1);  // with a dialog open this would wait for ever
    CurrentLanguageTask()->drawingList = 0;
    ValueClear(&message);
    ValueClear(&result);
  });
}

// The confirmation as the program draws it: the message in "mess0" and its
// two buttons, painted by the window's update, then accepted by a click.
TEST_F(MessageForms, ConfirmFormAsDrawn) {
  TbxRaster shown;
  RunInProcess([&] {
    const TbxNativeWindow w =
        TbxWindowNew(kDialogWindow, nullptr, false, 0, kTbxWindowInFront, false, 0);
    CurrentLanguageTask()->nextDialogWindow = w;
    DialogContext* d = NewDialogContext(true);
    ASSERT_NE(d, nullptr);
    DialogSetStringVariable(d, kMessageVariable, value_test::P("Delete the 12 records?").data());
    OpenDialogByName(kConfirmFormName, TbxRect{0, 0, 0, kDialogUnplacedRight}, 5, 0, false, d,
                     false);
    ProcessEventRecord update;
    update.kind = kEventUpdate;
    update.message = DialogWindow(d);
    bool hit = false;
    RunDialogWithCallback(d, &update, nullptr, &hit, nullptr);
    shown = *TbxPortRaster(TbxWindowPort(DialogWindow(d)));
    ProcessEventRecord click;
    click.kind = kEventMouseDown;
    click.where =
        TbxPoint{int16_t(kDialogWindow.top + kAccept.v), int16_t(kDialogWindow.left + kAccept.h)};
    ProcessPostEventRecord(click, GetCurrentProcessNum());
    bool cancelled = true;
    while (!DialogStep(d, nullptr, &cancelled, nullptr)) {
    }
    EXPECT_FALSE(cancelled);
    CloseDialogContext(d, false);
  });
  EXPECT_TRUE(MatchesGolden(shown, "forms/confirm_dialog"));
}

// The host's request service runs the same "Ask2" form: the entered text
// comes back in the caller's buffer when accepted, nothing when cancelled.
TEST_F(MessageForms, TheHostRequestServiceAnswersInTheCallersBuffer) {
  struct Case {
    TbxPoint click;
    uint8_t accepted;
    std::string text;
  };
  for (const Case& c : {Case{kRequestAccept, 1, "Ada"}, Case{kRequestCancel, 0, ""}}) {
    RunInProcess([&] {
      const TbxNativeWindow w =
          TbxWindowNew(kDialogWindow, nullptr, false, 0, kTbxWindowInFront, false, 0);
      CurrentLanguageTask()->nextDialogWindow = w;
      ProcessEventRecord click;
      click.kind = kEventMouseDown;
      click.where =
          TbxPoint{int16_t(kDialogWindow.top + c.click.v), int16_t(kDialogWindow.left + c.click.h)};
      ProcessPostEventRecord(click, GetCurrentProcessNum());
      unsigned char message[256] = "\x0aYour name:";
      unsigned char text[256] =
          "\x03"
          "Ada";
      ScopedHostObject m(HostObjectKind::kBuffer, message, sizeof message);
      ScopedHostObject t(HostObjectKind::kBuffer, text, sizeof text);
      PluginParamBlock b{};
      b.paramA = int32_t(m.id());
      b.paramB = int32_t(t.id());
      PluginCallback(-407, &b);
      EXPECT_EQ(b.result, 0);
      EXPECT_EQ(b.flagA, c.accepted);
      EXPECT_EQ(std::string(text + 1, text + 1 + text[0]), c.text);
    });
  }
}

// A form of the program's file opened by the dialog services and stepped
// until its accept button ends it.
TEST_F(MessageForms, TheDialogServicesStepARealFormToItsEnd) {
  for (const auto& [where, cancelled] : {std::pair{kAccept, 0}, std::pair{kCancel, 1}}) {
    RunInProcess([&] {
      const TbxNativeWindow w =
          TbxWindowNew(kDialogWindow, nullptr, false, 0, kTbxWindowInFront, false, 0);
      CurrentLanguageTask()->nextDialogWindow = w;
      PluginParamBlock open{};
      std::strcpy(reinterpret_cast<char*>(open.text), "doconfirm");
      open.paramC = 1;
      PluginCallback(-201, &open);
      ASSERT_NE(open.paramA, 0);
      ProcessEventRecord click;
      click.kind = kEventMouseDown;
      click.where =
          TbxPoint{int16_t(kDialogWindow.top + where.v), int16_t(kDialogWindow.left + where.h)};
      ProcessPostEventRecord(click, GetCurrentProcessNum());
      PluginParamBlock step{};
      step.paramA = open.paramA;
      for (int i = 0; i < 20 && step.flagB == 0; ++i) PluginCallback(-203, &step);
      EXPECT_EQ(step.flagB, 1);
      EXPECT_EQ(step.flagA, cancelled);
      PluginParamBlock close{};
      close.paramA = open.paramA;
      PluginCallback(-363, &close);
      PluginCallback(-202, &close);
      EXPECT_EQ(close.result, 0);
    });
  }
}

}  // namespace
