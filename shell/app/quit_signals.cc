#include "shell/app/quit_signals.h"

#include <signal.h>

#include "platform/tbx_input.h"
#include "shell/app/process_end.h"

namespace {

// The signals that end a run in order: a terminal's interrupt, a request to
// end, a hang-up of the terminal, and a file grown past the size limit (the
// write that went past it fails as a full disk does, and the run ends).
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGXFSZ};
constexpr int kQuitSignalCount = int(sizeof kQuitSignals / sizeof kQuitSignals[0]);

volatile sig_atomic_t signal_pending = 0;
bool installed = false;
struct sigaction previous[kQuitSignalCount];

// A dialog of the layer still up answers its cancel item, so the quit
// goes on without waiting for a person.
void OnQuitSignal(int) {
  signal_pending = 1;
  tbx::NoteQuitRequested();
}

void RestoreFirst(int count) {
  for (int i = 0; i < count; ++i) sigaction(kQuitSignals[i], &previous[i], nullptr);
}

}  // namespace

bool InstallQuitSignalHandlers() {
  if (installed) return true;
  struct sigaction action = {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kQuitSignalCount; ++i) {
    if (sigaction(kQuitSignals[i], &action, &previous[i]) != 0) {
      RestoreFirst(i);
      return false;
    }
  }
  installed = true;
  return true;
}

void RemoveQuitSignalHandlers() {
  if (!installed) return;
  RestoreFirst(kQuitSignalCount);
  installed = false;
}

void RequestOrderlyQuit() { signal_pending = 1; }

bool QuitSignalPending() { return signal_pending != 0; }

bool ServiceQuitSignal() {
  if (signal_pending == 0) return false;
  signal_pending = 0;
  if (!AppQuitting) {
    ReopenRequested = 0;
    QuitFinal = 1;
    QuitApplication(true);
  }
  return true;
}
