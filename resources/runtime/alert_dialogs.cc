#include "resources/runtime/alert_dialogs.h"

#include "platform/tbx_dialogs.h"
#include "platform/tbx_ports.h"
#include "resources/runtime/dialog_for_screen.h"

namespace {

AlertDialogHooks gHooks;

constexpr int16_t kOkItem = 1;
constexpr int16_t kUserItemKind = 0;

bool StopRequested() { return gHooks.stop_requested && gHooks.stop_requested(); }

}  // namespace

void SetAlertDialogHooks(const AlertDialogHooks& hooks) { gHooks = hooks; }

bool ShowNoteDialog(TbxConstPString message) {
  if (gHooks.close_splash) gHooks.close_splash();
  const unsigned char empty[1] = {0};
  TbxDialogParamText(message ? message : empty, empty, empty, empty);
  const TbxPort port = TbxPortGet();
  const TbxNativeWindow dialog = DialogNewForScreen(kNoteDialogId, nullptr, 0);
  if (dialog == 0) return false;
  TbxDialogSetItem(dialog, kNoteUserItem, kUserItemKind, gHooks.note_item_routine,
                   TbxRect{0, 0, 0, 0});
  TbxCursorSet(nullptr);
  int16_t item = 0;
  do {
    TbxModalDialog(nullptr, &item);
  } while (item != kOkItem);
  TbxDialogDispose(dialog);
  TbxPortSet(port);
  return true;
}

bool ShowStackFullDialog() {
  const TbxNativeWindow dialog = DialogNewForScreen(kStackFullDialogId, nullptr, 0);
  if (dialog == 0) return false;
  int16_t item = 0;
  while (item != kOkItem && !StopRequested()) TbxModalDialog(nullptr, &item);
  TbxDialogDispose(dialog);
  return true;
}
