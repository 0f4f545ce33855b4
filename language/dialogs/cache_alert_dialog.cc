#include "language/dialogs/cache_alert_dialog.h"

#include <cstdio>

#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "shell/app/process_end.h"

namespace {

constexpr char kFormName[] = "CacheAlert";
constexpr int16_t kDialogWindowKind = 5;

}  // namespace

bool RunCacheAlertDialog(int32_t wantedMB, int32_t obtainedMB) {
  DialogContext* d = NewDialogContext(true);
  if (d != nullptr) {
    DialogSetLongVariable(d, "bestcachesize", wantedMB);
    DialogSetLongVariable(d, "realcache", obtainedMB);
    OpenDialogByName(kFormName, TbxRect{0, 0, 0, kDialogUnplacedRight}, kDialogWindowKind, 0, false,
                     d, false);
  }
  if (d == nullptr || d->closed != 0) {
    // Nobody can be asked: the smaller cache only makes the engine slower.
    std::fprintf(stderr,
                 "qztools: the cache is %d MB, less than the %d MB asked for (%s: not shown, the "
                 "program has no dialog for it)\n",
                 int(obtainedMB), int(wantedMB), kFormName);
    CloseDialogContext(d, false);
    return true;
  }
  bool cancelled = true;
  while (!DialogStep(d, nullptr, &cancelled, nullptr) && AppQuitting == 0 && QuitRequested == 0) {
  }
  CloseDialogContext(d, false);
  return !cancelled;
}
