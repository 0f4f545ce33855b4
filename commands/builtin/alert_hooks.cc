#include "commands/builtin/alert_hooks.h"

#include <cstring>

#include "commands/builtin/alert_commands.h"
#include "engine/records/record_lock_owner.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "language/variables/language_task.h"
#include "platform/tbx_ports.h"
#include "processes/process_table.h"
#include "processes/task_user.h"
#include "resources/runtime/alert_dialogs.h"
#include "resources/runtime/alerts.h"
#include "shell/app/process_end.h"

namespace {

constexpr int16_t kModalDialogKind = 5;

bool StopAsked() {
  return AppQuitting != 0 || QuitRequested != 0 || CurrentLanguageTask()->abortRequested != 0;
}

void Attention(int16_t, TbxConstPString text) { AlertAttention(text); }

void ProcessName(int16_t process, TbxPString out) {
  out[0] = 0;
  const taskuser* task = ProcessFindTaskUser(process);
  if (task == nullptr) return;
  const uint8_t length = task->name[0] < sizeof task->name ? task->name[0] : 0;
  std::memcpy(out, task->name, size_t(length) + 1);
  out[0] = length;
}

}  // namespace

void ShowRecordInUseForm(const unsigned char* message, const unsigned char* processName) {
  const TbxPort port = TbxPortGet();
  DialogContext* d = NewDialogContext(true);
  if (d == nullptr) return;
  const unsigned char empty[1] = {0};
  DialogSetStringVariable(d, kMessageVariable, message ? message : empty);
  DialogSetStringVariable(d, kRecordInUseOwnerVariable, processName ? processName : empty);
  OpenDialogByName(kRecordInUseForm, TbxRect{0, 0, 0, kDialogUnplacedRight}, kModalDialogKind, 0,
                   false, d, false);
  bool cancelled = true;
  while (!StopAsked() && !DialogStep(d, nullptr, &cancelled, nullptr)) {
  }
  CloseDialogContext(d, false);
  TbxPortSet(port);
}

void InstallAlertHooks() {
  // No splash window stays open for the note to close, and the note's item
  // 4 keeps the dialog's own drawing.
  SetAlertDialogHooks(AlertDialogHooks{nullptr, &StopAsked, nullptr});
  RecordAlertHooks record;
  record.attention = &Attention;
  record.record_in_use_form = &ShowRecordInUseForm;
  record.process_name = &ProcessName;
  SetRecordAlertHooks(record);
}

void RemoveAlertHooks() {
  SetRecordAlertHooks(RecordAlertHooks{});
  SetAlertDialogHooks(AlertDialogHooks{});
}
