// Typing into a control: while a field or an enterable area is the entered
// object its value is edited as text in a VFilteredTextEdit the control owns
// (forms/entry/filtered_text_edit.h), through the object's entry filter.
//
//   BeginEntry  event 15, the filter compiled, the edit made and loaded with
//               the value's text (all of it selected unless a click places
//               the caret), modified cleared
//   keys        event 17 (a method may change or cancel the key), the edit,
//               event 28, then event 45 for every key but the caret moves;
//               a mask filled to its end moves on to the next object
//   CanLeave    the modified text converted by the value's type and checked
//               (entry_validation.h), stored, then event 20; a refusal keeps
//               the entry open with its text and modified state
//   EndEntry    event 14 and CanLeave decide; the edit and filter go
//
// The edit has no window of its own: it lies over the object's rectangle
// in window coordinates and is drawn with the form (DrawEntryEdit), so that
// the form's one offscreen copy shows it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

class VFilteredTextEdit;
class VFormObject_Control;
struct ProcessEventRecord;

// The text-edit option word of an entry edit, by the object's settings:
// height against 1.5 line heights, the tab byte, transparency, focus, font
// 102, scroll bars and whether it shows on screen.
struct EntryEditShape {
  bool byTab = false;
  bool transparent = false;
  bool takesFocus = true;
  int16_t font = 0;
  int32_t height = 0;
  int32_t lineHeight = 0;
  bool verticalBar = false;
  bool horizontalBar = false;
  bool rightToLeft = false;
  bool shown = true;
};
uint32_t EntryEditOptions(const EntryEditShape& shape);

// Whether the control edits its value as text (fields of text-like types,
// enterable areas holding one of the types an area edits).
bool TakesTextEntry(VFormObject_Control* control);
// The control's edit over area (window coordinates), beside a text area's
// scroll bar, in the control's font, style and colours; null when it cannot
// be made.
VFilteredTextEdit* CreateEditForObject(VFormObject_Control* control, const TbxRect& area);
// Whether the control's edit wraps its text over several lines (options
// 0x80000 or 8 of its shape): not when it is lower than 1.5 lines.
bool IsMultiLineEdit(VFormObject_Control* control);
// The entry is over and the edit goes on as the control's display edit:
// no filter, the value's display text, the first character that was shown
// kept as caret and scroll position of a multi-line edit.
void ShowDisplayTextAfterEntry(VFormObject_Control* control);
// Draws the control's live edit over r (window coordinates of the current
// port); false when it has none.
bool DrawEntryEdit(VFormObject_Control* control, const TbxRect& r);
// The text of the edit turned into the control's value and stored: dates
// and times from the whole text, the rest from the mask's placeholders.
bool AcceptEnteredValue(VFormObject_Control* control, bool quiet, const std::string& text);
