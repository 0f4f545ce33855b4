// The set-up a benchmark of the program's dialogs needs: the program's own
// resource file and faces, the frame with the window layer and its menu bar,
// the forms and the grid, and the process layer, with a body run inside a
// process of the scheduler as the program runs its dialogs.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "forms/start/forms_start.h"
#include "grid/start/grid_start.h"
#include "kernel/containers/memory_mgr.h"
#include "language/variables/language_task.h"
#include "platform/tbx_files.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/ini_profile.h"
#include "processes/process_create.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "processes/task_user.h"
#include "resources/pseudo/resource_access.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"

namespace bench_dialogs {

inline std::function<void()>& PendingBody() {
  static std::function<void()> body;
  return body;
}

inline void RunBody() {
  std::function<void()> body = std::move(PendingBody());
  PendingBody() = nullptr;
  body();
}

// The layers, up to the forms and the grid; false (with a message) when
// something is missing.
inline bool Start(const char* appResourceFile) {
  SetIniFolder((std::filesystem::temp_directory_path() / "qz_no_such_settings_folder").string());
  InstallLanguageTaskHooks();
  ProcessManagerInit();
  std::string error;
  if (!TbxFontsStart(&error)) {
    std::fprintf(stderr, "faces: %s\n", error.c_str());
    return false;
  }
  TbxFileSpec app;
  if (TbxPathToFileSpec(appResourceFile, &app) != kNoErr) return false;
  SetAppResourceFileSpec(app);
  if (!ResOpenAppFile(kTbxReadPerm)) {
    std::fprintf(stderr, "cannot open %s\n", appResourceFile);
    return false;
  }
  TbxMainFrameOpen(TbxRect{0, 0, 768, 1024}, "QzTools");
  InstallWindowLayer();
  if (!BuildDefaultMenuBar()) return false;
  InstallFormsServices();
  if (!CreateGlobalMemoryMgr()) return false;
  InstallGridServices();
  return true;
}

// Runs body in a process of its own and schedules rounds until it ended.
inline bool RunInProcess(std::function<void()> body) {
  bool done = false;
  PendingBody() = [&done, body = std::move(body)] {
    ProcessYield();
    body();
    done = true;
    // Returning ends the process, so that each run leaves none behind.
  };
  if (NewProcess(&RunBody, -1, 0x100000, nullptr, false, kTaskKindNew) == 0) return false;
  for (long i = 0; i < 100000000 && !done; ++i) ProcessScheduleRound(true);
  return done;
}

}  // namespace bench_dialogs
