#include "maintenance/window/index_progress.h"

#include <string>

#include "engine/index/index_build.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/window/host_dialog.h"
#include "resources/runtime/string_lists.h"
#include "shell/security/security_manager.h"

namespace {

// The progress window's titles ('STR#' 12): item 2 an index build's.
constexpr int16_t kProgressTitles = 12;
constexpr int16_t kIndexBuildTitle = 2;
// The window's title, an item of 'STR#' 8012.
constexpr int16_t kStopIndexingTitle = 57;

class AStopIndexingDial : public VDialQz {
 public:
  AStopIndexingDial() : VDialQz("StopIndexing", kStopIndexingTitle) {}
  int16_t answer = kStopIndexingContinue;

 protected:
  void HandleClick(const std::string& name) override {
    if (name == "bStop") answer = kStopIndexingStop;
    else if (name == "bStopAll") answer = kStopIndexingStopAll;
    else if (name == "bContinue") answer = kStopIndexingContinue;
  }
};

int32_t gTotal = 0;

void ProgressStart(int16_t /*what*/, int32_t total) {
  unsigned char title[256] = {0};
  GetIndString(title, kProgressTitles, kIndexBuildTitle);
  gTotal = total;
  ThermoStart(title, 0, 0, 1);
}
void ProgressStep(int32_t done) { ThermoUpdate(done, gTotal, false); }
void ProgressEnd() { ThermoEnd(); }

// The progress window's Stop, taken by the super user only: anybody else's
// build goes on.
bool StopRequested() {
  if (OperationInterrupted == 0) return false;
  OperationInterrupted = 0;
  return SecurityCurrentUserIsSuper();
}

}  // namespace

int16_t RunStopIndexingDialog() {
  AStopIndexingDial dialog;
  dialog.RunModal();
  return dialog.answer;
}

void InstallIndexProgressWindow() {
  IndexProgressHooks hooks = GetIndexProgressHooks();
  hooks.start = &ProgressStart;
  hooks.step = &ProgressStep;
  hooks.end = &ProgressEnd;
  hooks.stop_requested = &StopRequested;
  hooks.stop_dialog = &RunStopIndexingDialog;
  SetIndexProgressHooks(hooks);
}

void RemoveIndexProgressWindow() {
  IndexProgressHooks hooks = GetIndexProgressHooks();
  hooks.start = nullptr;
  hooks.step = nullptr;
  hooks.end = nullptr;
  hooks.stop_requested = nullptr;
  hooks.stop_dialog = nullptr;
  SetIndexProgressHooks(hooks);
}
