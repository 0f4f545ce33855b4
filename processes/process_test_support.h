// Test fixture of the process layer: a fake clock, a fresh process table, and
// processes whose bodies are closures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/tbx_time.h"
#include "processes/process_create.h"
#include "processes/process_hooks.h"
#include "processes/process_switch.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "processes/ini_profile.h"

namespace process_test {

// The body the next process created with Spawn runs.  It is taken at the start
// of the new process's first stretch, which comes before any other creation.
inline std::function<void()>& PendingBody() {
  static std::function<void()> body;
  return body;
}

// The routine of every test process: runs its closure, which lives on the
// process's own stack (so an unwound process destroys it).
inline void RunBody() {
  std::function<void()> body = std::move(PendingBody());
  PendingBody() = nullptr;
  body();
}

// A body that yields for ever.
inline void YieldForever() {
  for (;;) ProcessYield();
}

class ProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::SetClock(&clock_);
    // No settings file: the defaults apply, whatever the machine has.
    SetIniFolder((std::filesystem::temp_directory_path() / "qz_no_such_settings_folder").string());
    ProcessManagerInit();
  }
  void TearDown() override {
    ProcessManagerShutdown();
    SetProcessShellHooks(ProcessShellHooks());
    SetProcessWindowHooks(ProcessWindowHooks());
    SetIniFolder("");
    PendingBody() = nullptr;
  }

  // Creates a process running body; the task index.  A negative slice does not
  // wait for the start handshake.
  int16_t Spawn(std::function<void()> body, int32_t slice = -1, int32_t kind = kTaskKindNew) {
    PendingBody() = std::move(body);
    return NewProcess(&RunBody, slice, 0x40000, nullptr, false, kind);
  }
  // The process number of a task index.
  static int16_t ProcessOf(int16_t taskIndex) {
    const taskuser* t = TaskUserAt(taskIndex);
    return t == nullptr ? 0 : t->processNumber;
  }
  static void Rounds(int n) {
    for (int i = 0; i < n; ++i) ProcessScheduleRound(true);
  }

  tbx::FakeClock clock_;
  std::vector<std::string> log_;
};

}  // namespace process_test
