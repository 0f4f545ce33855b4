#include "forms/entry/entry_related.h"

#include "engine/datafile/table_list.h"
#include "engine/sort/alternate_titles.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "language/variables/language_task.h"
#include "platform/tbx_ports.h"

namespace {

constexpr const char* kFormName = "CreateLinkedRecord";

bool Aborted() {
  const LanguageTaskState* task = CurrentLanguageTask();
  return task != nullptr && task->abortRequested != 0;
}

}  // namespace

bool AskCreateLinkedRecord(int16_t table) {
  const TbxPort port = TbxPortGet();
  bool accepted = false;
  if (DialogContext* d = NewDialogContext(true)) {
    unsigned char name[32] = {0};
    if (const TbxHandle descriptor = EngineTableDescriptor(table))
      TableTitleGet(descriptor, name, false);
    DialogSetStringVariable(d, "mess0", name);
    OpenDialogByName(kFormName, TbxRect{0, 0, 0, kDialogUnplacedRight}, 1, 0, false, d, false);
    if (d->closed == 0) {
      unsigned char hit[32] = {0};
      bool cancelled = true;
      while (!DialogStep(d, hit, &cancelled, nullptr) && !Aborted()) {
      }
      accepted = !cancelled && !Aborted();
    }
    CloseDialogContext(d, false);
  }
  TbxPortSet(port);
  return accepted;
}
