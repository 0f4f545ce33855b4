// Dialogs of the platform layer, recorded: dialogs made from 'DLOG'
// resources as native windows, the dialog texts, user items, and moving,
// showing and selecting windows.
//
// 'DLOG' resources are read as stored (big-endian); only their first 8 bytes
// are used here, the bounds rectangle (top, left, bottom, right).  A shorter
// resource counts as missing.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// Sets item of dialog to kind with its routine and box.
void TbxDialogSetItem(TbxNativeWindow dialog, int16_t item, int16_t kind, void* routine,
                      const TbxRect& box);

// Runs one event of the front modal dialog; *item the item hit.  The
// recorded layer answers the items queued by tbx::QueueDialogItems in turn,
// then item 1 (the default button) for every further call.
void TbxModalDialog(void* filter, int16_t* item);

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
