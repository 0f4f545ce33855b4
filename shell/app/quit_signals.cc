#include "shell/app/quit_signals.h"

#include <signal.h>

#include "shell/app/process_end.h"

namespace {

volatile sig_atomic_t signal_pending = 0;
bool installed = false;
struct sigaction previous_term;
struct sigaction previous_int;

void OnQuitSignal(int) { signal_pending = 1; }

}  // namespace

bool InstallQuitSignalHandlers() {
  if (installed) return true;
  struct sigaction action = {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGTERM, &action, &previous_term) != 0) return false;
  if (sigaction(SIGINT, &action, &previous_int) != 0) {
    sigaction(SIGTERM, &previous_term, nullptr);
    return false;
  }
  installed = true;
  return true;
}

void RemoveQuitSignalHandlers() {
  if (!installed) return;
  sigaction(SIGTERM, &previous_term, nullptr);
  sigaction(SIGINT, &previous_int, nullptr);
  installed = false;
}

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
