// A person's run of a dialog of the program's forms on the X server, for
// the display tests of the forms and of the list box: the dialog opens by
// its name in a process of its own, in a window placed where the test
// says; a person's xdotool actions, made for that window, start a moment
// after it shows; the run waits on the wall clock, since a person's input
// comes at the server's pace.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "forms/entry/dialog_by_name.h"
#include "language/variables/language_task.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "shell/windows/menu_bars.h"
#include "tests/x11_session.h"

struct DialogContext;

namespace testsupport {

// How a run went: whether the dialog's process got to its end, whether the
// person's actions started, whether the dialog was accepted, and its hit.
struct PersonRun {
  bool done = false;
  bool actionsStarted = false;
  bool accepted = false;
  DialogRunResult result;
};

// A mixin over a fixture of language processes (Spawn, Rounds).
template <class Base>
class DialogPersonRuns : public Base {
 protected:
  // The person's actions for the dialog's window (xdotool commands joined
  // by "; "), made once the window exists.
  using Actions = std::function<std::string(TbxNativeWindow window)>;

  // Runs the form in a window at rect (global), with the actions; atClose
  // sees the dialog before it closes.  Waits at most seconds.
  const PersonRun& RunDialogWithPerson(TbxConstPString form, const TbxRect& rect,
                                       const Actions& actions, int seconds,
                                       void (*atClose)(DialogContext*, void*) = nullptr,
                                       void* data = nullptr) {
    run_ = PersonRun{};
    // The run lives in the fixture: a process still waiting when the time
    // is up never writes into a caller's frame that has gone.
    PersonRun* run = &run_;
    this->Spawn([=] {
      ProcessYield();
      ProcessInstallMenuBar(GetCurrentProcessNum(), MenuBarInSlot(1));
      const TbxNativeWindow w = TbxWindowNew(rect, nullptr, false, 0, kTbxWindowInFront, false, 0);
      CurrentLanguageTask()->nextDialogWindow = w;
      run->actionsStarted = PersonActsSoon(actions(w));
      if (run->actionsStarted)
        run->accepted = RunDialogByNameThen(form, &run->result, atClose, data);
      run->done = true;
      for (;;) ProcessYield();
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!run_.done && std::chrono::steady_clock::now() < until) this->Rounds(1);
    return run_;
  }

 private:
  PersonRun run_;
};

}  // namespace testsupport
