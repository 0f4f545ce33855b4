// Dialogs of the platform layer: dialogs made from 'DLOG' resources and
// alerts from 'ALRT' resources, each a toolbox window (kind 2) with the
// items of its 'DITL' (tbx_dialog_templates.h) drawn in its port and run by
// TbxModalDialog from the input.
//
// Items: buttons, check boxes and radio buttons are controls of the window
// (tbx_controls.h); an edit text is a plain text-edit record in a frame, the
// first one taking the keys; a static text is drawn wrapped in its box with
// ^0-^3 replaced by the dialog texts; an icon is the 'cicn' or 'ICON' of its
// id, a picture the 'PICT'; a user item is drawn by the routine
// TbxDialogSetItem gives it.  Item 1 is the default button (a thick ring
// around it), item 2 the cancel button.  A 'DLOG' needs at least its bounds
// (a shorter one counts as missing); a missing or damaged 'DITL' gives a
// dialog without items.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_controls.h"
#include "platform/tbx_types.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

constexpr TbxResType kDialogTemplateType = TbxFourCC("DLOG");
// The window kind of dialogs.
constexpr int16_t kDialogWindowKind = 2;

// Whether 'DLOG' id exists (in the current resource chain) and is usable.
bool TbxDialogTemplateExists(int16_t id);
// A new, invisible dialog window of 'DLOG' id with its bounds as frame, in
// front (behind is recorded, not interpreted; storage is ignored: the layer
// owns the record); 0 when the template is missing, with kResNotFound in
// TbxResourceError().
TbxNativeWindow TbxDialogNew(int16_t id, void* storage, TbxNativeWindow behind);
// The 'DLOG' id a dialog was made from; 0 for other windows.
int16_t TbxDialogTemplateId(TbxNativeWindow dialog);
void TbxDialogDispose(TbxNativeWindow dialog);
// The four texts ^0-^3 of dialog items (copied).
void TbxDialogParamText(TbxConstPString t0, TbxConstPString t1, TbxConstPString t2,
                        TbxConstPString t3);
// Sets item of dialog to kind with its routine and box (the routine of a
// user item is a TbxDialogItemProc); an item past the list is only recorded.
void TbxDialogSetItem(TbxNativeWindow dialog, int16_t item, int16_t kind, void* routine,
                      const TbxRect& box);
// What a user item's routine is called with when the item is drawn.
using TbxDialogItemProc = void (*)(TbxNativeWindow dialog, int16_t item);
// A modal filter: sees each event first; true with *item set ends the step.
using TbxModalFilterProc = bool (*)(TbxNativeWindow dialog, TbxEvent* event, int16_t* item);

// The number of items; an item's kind (kTbxItemDisabled added when it is
// disabled) and box, false for no such item.
int16_t TbxDialogItemCount(TbxNativeWindow dialog);
bool TbxDialogGetItem(TbxNativeWindow dialog, int16_t item, int16_t* kind, TbxRect* box);
// The text of a button, static or edit text (an edit text's as typed).
std::string TbxDialogGetItemText(TbxNativeWindow dialog, int16_t item);
void TbxDialogSetItemText(TbxNativeWindow dialog, int16_t item, TbxConstPString text);
// The control of a button, check box or radio button item; 0 for others.
TbxControl TbxDialogItemControl(TbxNativeWindow dialog, int16_t item);
// Draws the dialog's items (the update of its window does too).
void TbxDialogDraw(TbxNativeWindow dialog);

// Runs the front dialog until an enabled item is hit; *item that item
// (TbxModalDialog goes through the dispatch-entry table, tbx_dispatch.h).
// A press in a control tracks it; Return and Enter hit the default item,
// Escape and Command-period the cancel item, both when they are enabled
// buttons; Tab goes to the next edit text; other keys go to the edit text
// (its item is hit when enabled).  Updates of the dialog draw it, those of
// other windows are taken.  When the input source has run out (or there is
// none) the step ends with the default item, so no dialog waits forever in
// an unattended run.  Items queued by tbx::QueueDialogItems are answered
// first, in turn; without a dialog in front the answer is item 1.
void TbxModalDialog(void* filter, int16_t* item);

// Alerts: 'ALRT' id with its items and, for the three kinds, the stop, note
// or caution icon at (10, 20, 42, 52); shown in front and run until an
// enabled item is hit, then disposed.  Consecutive alerts of one id go
// through its four stages (the last repeats): the stage's default item,
// and -1 without a dialog when the stage is not shown; the stage's beeps
// (0-3, TbxBeep) sound first either way.  -1 when the 'ALRT' is missing or short.
enum : int16_t { kTbxStopIcon = 0, kTbxNoteIcon = 1, kTbxCautionIcon = 2 };
int16_t TbxAlert(int16_t id, void* filter);
int16_t TbxAlertStop(int16_t id, void* filter);
int16_t TbxAlertNote(int16_t id, void* filter);
int16_t TbxAlertCaution(int16_t id, void* filter);

// Runs a native modal dialog of the program's dialog template whose list
// box shows lines; the chosen line (from 0), or -1 when it was cancelled.
// The recorded layer answers tbx::SetListDialogAnswer's line (-1 until set;
// a line past the list counts as cancelled).
int32_t TbxNativeListDialog(int16_t templateId, int16_t listBoxId,
                            const std::vector<std::string>& lines);

namespace tbx {

std::vector<std::string> DialogParamTexts();
struct DialogItemRecord {
  TbxNativeWindow dialog;
  int16_t item, kind;
  void* routine;
  TbxRect box;
};
const std::vector<DialogItemRecord>& DialogItems();
struct ListDialogRecord {
  int16_t templateId, listBoxId;
  std::vector<std::string> lines;
};
const std::vector<ListDialogRecord>& ListDialogs();
void SetListDialogAnswer(int32_t line);
void QueueDialogItems(const std::vector<int16_t>& items);
int32_t ModalDialogSteps();
// The window selected last (0 until one is).
TbxNativeWindow SelectedWindow();
void ResetDialogs();

}  // namespace tbx
