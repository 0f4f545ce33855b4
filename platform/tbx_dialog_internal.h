// The dialog records the dialog sources share (not for callers).
#pragma once

#include <string>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_dialog_templates.h"
#include "platform/tbx_dialogs.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_text_edit.h"

namespace tbx {

struct DialogItem {
  TbxDialogItemTemplate t;
  TbxControl control = 0;  // buttons, check boxes and radio buttons
  TbxTextEdit edit = 0;    // edit texts
  TbxDialogItemProc routine = nullptr;
};

struct DialogRecord {
  int16_t templateId = 0;
  std::vector<DialogItem> items;
  int16_t defaultItem = 1;
  int16_t cancelItem = 2;
  int16_t alertIcon = -1;  // kTbxStopIcon..kTbxCautionIcon for alerts
  int32_t editItem = 0;    // the edit text keys go to (from 1), 0 for none
  // A list the layer shows in its own dialogs (tbx_list_dialogs.cc).
  int16_t listItem = 0;  // the user item that shows lines, 0 for none
  std::vector<std::string> lines;
  int32_t listTop = 0, listChosen = -1;
  uint32_t listClickTick = 0;  // when the list was last clicked
};

// Resource type id read by decode (one of tbx_dialog_templates.h's); false
// when it is missing or decode refuses its bytes.
template <typename Out, typename Decode>
bool ReadDialogResource(TbxResType type, int16_t id, Decode decode, Out* out) {
  const TbxHandle h = TbxResourceGet(type, id);
  if (!h) return false;
  HandleStateSaver saver(h);
  return decode(saver.as<const uint8_t>(), size_t(TbxHandleGetSize(h)), out);
}

// The dialog record of window; null for other windows.
DialogRecord* FindDialog(TbxNativeWindow window);
// A new dialog window of the given content, definition and title with the
// items made (hidden, in front); 0 when its window cannot be made.
TbxNativeWindow MakeDialog(const TbxRect& bounds, int16_t procId, const std::string& title,
                           const std::vector<TbxDialogItemTemplate>& items, int16_t templateId);
// The texts ^0-^3 put in.
std::string WithParamTexts(const std::string& text);
// Draws every item of the dialog in its port (the current port is kept).
void DrawDialogItems(TbxNativeWindow dialog, DialogRecord& d);
// The item (from 1) under local point, or 0.
int16_t DialogItemAt(const DialogRecord& d, TbxPoint local);
// Runs the front dialog's events until an enabled item is hit (or the input
// has run out: its default item).
int16_t RunDialogUntilHit(TbxNativeWindow dialog, DialogRecord& d, TbxModalFilterProc filter);
// Lines of a list item: its height, and the line under local point (-1 for none).
constexpr int16_t kDialogListLineHeight = 16;
int32_t DialogListLineAt(const DialogRecord& d, TbxPoint local);
// The list's scroll bar (tbx_dialog_list.cc): the rows the list shows,
// whether it has a bar (more lines than rows), the right edge of its text,
// drawing the bar, a press on it (true when the press was the bar's; it is
// tracked until the button is let go) and the wheel's notches over the list
// (positive: up).  The top line changes, the chosen line does not.
int32_t DialogListRows(const DialogRecord& d);
bool DialogListHasScrollBar(const DialogRecord& d);
int16_t DialogListTextRight(const DialogRecord& d);
void DrawDialogListScrollBar(const DialogRecord& d);
bool DialogListPress(TbxNativeWindow dialog, DialogRecord& d, TbxPoint local);
bool DialogListWheel(TbxNativeWindow dialog, DialogRecord& d, TbxPoint local, int16_t notches);
// The list dialog of TbxNativeListDialog: 'DLOG' templateId when the chain
// has it (its first user item shows the list), else the layer's own; the
// chosen line or -1.
int32_t RunListDialog(int16_t templateId, const std::vector<std::string>& lines);

}  // namespace tbx
