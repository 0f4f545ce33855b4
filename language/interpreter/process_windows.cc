#include "language/interpreter/process_windows.h"

#include "language/dialogs/dialog_open.h"
#include "language/dialogs/runtime_mode.h"
#include "processes/process_table.h"
#include "shell/windows/window_table.h"

namespace {

bool IsOwnWindow(TbxNativeWindow window) {
  return ProcessOfWindow(window) == GetCurrentProcessNum();
}

// The process's current window as the form engine reads it: the window of
// the form being shown, else the front window's.
TbxNativeWindow CurrentWindowOfProcess() {
  if (const TbxNativeWindow w = CurrentFormWindow()) return w;
  TbxNativeWindow front = 0;
  FrontWindowData(&front);
  return front;
}

}  // namespace

bool IsFirstProcessWindow(TbxNativeWindow window) {
  if (window == 0) return false;
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (IsOwnWindow(w)) return w == window;
  }
  return false;
}

bool NoProcessWindowBeforeCurrent() {
  if (CurrentRuntimeModeFlags().inDialog != 0) return false;
  const TbxNativeWindow current = CurrentWindowOfProcess();
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (w == current) return false;
    if (IsOwnWindow(w)) return true;
  }
  return true;
}
