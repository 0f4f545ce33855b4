// Choosing an element of a pop-up menu, drop-down list or combo box (variable
// sub-kinds 5, 21, 26 and 25) whose variable is an array of reals, integers,
// long integers, dates, texts or fixed strings: the "Combo Qz" pop-up list
// window with its own event loop, the platform's pop-up menu (menu 990),
// and choosing by keys and the wheel without opening anything.
//
// One pop-up at a time: its state is the program's (ComboPopupState).  A
// row is selectable when its element has a display text other than "-"; a
// "-" row is a separator line.  Rows and elements are 1-based.
//
// The loop polls the process's events; it ends when the window closes and
// also when the input runs out (a script ended, nothing is waiting), so it
// never waits on input that cannot come.  The capture and the focus are
// given back on every way out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_types.h"

class VFormObject_Control;
struct ProcessEventRecord;
struct ValueCell;

struct ComboPopupState {
  int32_t firstVisible = 1;
  int32_t visibleRows = 0;
  int32_t hilited = 0;
  int16_t lineHeight = 12;
  TbxWindow window = 0;
  uint32_t control = 0;      // the list's scroll bar, 0 without one
  TbxRect rect{0, 0, 0, 0};  // global
  // Type-ahead: up to 10 characters and the tick of the last key.
  std::string typed;
  uint32_t lastKeyTick = 0;
};
ComboPopupState& CurrentComboPopup();

// The window's place (global) for an object at objectRect (global) whose
// list is needed pixels wide, with count elements of lineHeight: 120 pixels
// of rows at most, below the object, or above it when the bottom would pass
// screenBottom.  *rows is 0 when there is nothing to show.
TbxRect ComboPopupPlace(const TbxRect& objectRect, int32_t needed, int32_t count,
                        int16_t lineHeight, int16_t screenBottom, int32_t* rows);

// Element n of array shows a text other than "-".
bool ComboPopupIsSelectable(const ValueCell& array, TbxConstPString format, int32_t n);
// The next selectable element after from in direction (+1 or -1), within
// 1..count; from itself when there is none.
int32_t ComboPopupNextSelectable(const ValueCell& array, TbxConstPString format, int32_t from,
                                 int32_t direction);
// Adds c to the typed text (emptied first when the keys are threshold
// ticks or more apart) and answers the first element in collation order
// after it (0 when none).
int32_t ComboPopupTypeAhead(const ValueCell& array, TbxConstPString format, unsigned char c,
                            uint32_t now, uint32_t threshold);

// Opens the list for a click on control; true when a choice was made.
bool ComboPopupRun(VFormObject_Control* control);
// The platform's pop-up menu over the array at the object: the chosen item
// (also made the current element), 0 for none.
int32_t ArrayPopupMenu(VFormObject_Control* control);
// Keys and the wheel on a closed pop-up object: true when the value changed.
bool ComboPopupKey(VFormObject_Control* control, const ProcessEventRecord& event);
// The wheel's steps: the previous or next selectable element becomes the
// current one.
void ComboPopupPrepare(VFormObject_Control* control);
bool ComboPopupPrevious(VFormObject_Control* control);
bool ComboPopupNext(VFormObject_Control* control);
// The click falls on the arrow part of a combo box.
bool IsClickOnComboArrow(VFormObject_Control* control, TbxPoint where);
// The closed object of sub-kinds 5, 21, 25 and 26: its frame, the current
// element's text (element 0 for a combo box) and its arrow.
void DrawArrayPopupObject(VFormObject_Control* control, const TbxRect& rect);
