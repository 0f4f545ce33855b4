// The two classic alerts as dialogs of the application's resource file: the
// note (dialog 301) and the stack-full alert (dialog 999), placed for the
// screen by DialogNewForScreen.  An AlertPresenter of the windows layer calls
// them for AlertPresenter::Note and AlertPresenter::StackFull.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int16_t kNoteDialogId = 301;
constexpr int16_t kStackFullDialogId = 999;
constexpr int16_t kNoteUserItem = 4;

// What the dialogs need of the layers above; null hooks do nothing and never
// ask to stop.
struct AlertDialogHooks {
  // Closes the splash window when it is open.
  void (*close_splash)() = nullptr;
  // Whether the current process has been asked to stop.
  bool (*stop_requested)() = nullptr;
  // The application's dialog-item routine that draws the note's item 4.
  void* note_item_routine = nullptr;
};
void SetAlertDialogHooks(const AlertDialogHooks& hooks);

// Closes the splash window, sets the dialog texts to the message and three
// empty strings, opens dialog 301, makes item 4 a user item drawn by the
// application's routine, sets the arrow cursor and runs the dialog until item
// 1; the current port is restored.  False when the dialog cannot be made.
bool ShowNoteDialog(TbxConstPString message);
// Opens dialog 999 and runs it until item 1 is hit or the current process is
// asked to stop, then disposes of it.  False when the dialog cannot be made.
bool ShowStackFullDialog();
