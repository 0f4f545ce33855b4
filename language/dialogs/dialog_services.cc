#include "language/dialogs/dialog_services.h"

#include <cstdio>

#include "engine/datafile/table_list.h"
#include "engine/records/table_states.h"
#include "language/dialogs/cache_alert_dialog.h"
#include "language/dialogs/dialog_events.h"
#include "language/interpreter/text_references.h"
#include "language/tokens/method_code.h"
#include "language/tokens/tokenizer.h"
#include "language/dialogs/dialog_step.h"
#include "language/variables/language_task.h"
#include "language/dialogs/runtime_mode.h"
#include "platform/tbx_resources.h"
#include "shell/app/cache_settings.h"
#include "shell/app/engine_window_services.h"
#include "shell/tips/tips_manager.h"

namespace {

// Through the installed forms layer; all 0 without one.
void ObjectBounds(const void* object, TbxRect* out) {
  *out = TbxRect{0, 0, 0, 0};
  if (DialogFormEngine* engine = GetDialogFormEngine()) engine->ObjectBounds(object, out);
}

// The tips ask whether a dialog's form runs, and its resource file: while
// the dialog's code runs, the dialog's resource file is the current one.
bool InDialogForm(int16_t* resFile) {
  if (!InDialogFormMode()) return false;
  *resFile = InsideDialogVariables() ? TbxResourceFileCurrent() : -1;
  return true;
}

// A tip's '<...>' references read the running context's default table and
// its current record (the object's own form keeps no other table here).
void ExpandTipReferences(TbxPString text, void* /*object*/) {
  const int16_t table = RunningDefaultTable();
  const TbxHandle descriptor = table > 0 ? EngineTableDescriptor(table) : TbxHandle{};
  const TableState* state = table > 0 ? CurrentTableState(table) : nullptr;
  const TbxHandle record =
      state != nullptr && state->currentRecord != -1 ? state->record : TbxHandle{};
  ExpandReferencesInString(text, 255, descriptor, record, false);
}

}  // namespace

int16_t EngineDialogStep(void* dialog, int32_t* item, uint8_t* cancel, void* eventCallback) {
  unsigned char hit[32];
  bool cancelled = false;
  const bool closed = DialogStep(static_cast<DialogContext*>(dialog), hit, &cancelled,
                                 reinterpret_cast<DialogEventCallback>(eventCallback));
  if (item != nullptr) *item = hit[0] != 0 ? 1 : 0;
  if (cancel != nullptr) *cancel = cancelled ? 1 : 0;
  return closed ? 1 : 0;
}

ModalWindowStack* ProcessModalWindowStack() { return &CurrentLanguageTask()->modalWindows; }

// A message of the cache's start is one line on standard error: nobody can
// be shown it.
static void CacheAttention(TbxConstPString message) {
  if (message == nullptr) return;
  std::fprintf(stderr, "qztools: %.*s\n", int(message[0]),
               reinterpret_cast<const char*>(message + 1));
}

void InstallDialogServices() {
  ShellDialogServices services;
  services.dialog_step = &EngineDialogStep;
  services.object_bounds = &ObjectBounds;
  services.modal_window_stack = &ProcessModalWindowStack;
  services.dialog_window_handler = &DialogWindowTypeHandler;
  SetShellDialogServices(services);
  SetCacheStartHooks(CacheStartHooks{&RunCacheAlertDialog, &CacheAttention});
  TipsHooks tips;
  tips.in_dialog_form = &InDialogForm;
  tips.expand_text_references = &ExpandTipReferences;
  SetTipsHooks(tips);
  // The code of a method run inside a dialog's form comes from the
  // program's own resources, where the dialog's methods are.
  SetApplicationDialogTest(&InDialogFormMode);
}

void RemoveDialogServices() {
  SetShellDialogServices(ShellDialogServices{});
  SetCacheStartHooks(CacheStartHooks{});
  SetTipsHooks(TipsHooks{});
  SetApplicationDialogTest(nullptr);
}
