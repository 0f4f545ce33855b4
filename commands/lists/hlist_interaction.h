// A laid-out hierarchical list reacting to the user: mouse clicks
// (selection, multiple selection with Control and Shift, expand marks,
// double clicks), keys (arrows, page keys, Home, End, type-ahead) and the
// scroll bar.  The owners pass their events here and read the list's
// user-action flags back (changedByUser, collapsedByUser, expandedByUser,
// selectionChangedByUser).
//
// Events are the toolbox event records: what 1 mouse-down, 3 key-down; for
// keys the character in the message's low byte; modifiers 0x100 Control,
// 0x200 Shift, 0x800 Alt.  Times are ticks.
//
// One thread; the current list, the scroll bar's start value and the
// type-ahead buffer are process-wide, and no entry point yields.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/lists/hlist.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_windows.h"

enum : uint16_t {
  kHListControlKey = 0x100,
  kHListShiftKey = 0x200,
  kHListAltKey = 0x800,
};
constexpr int16_t kHListScrollBarHit = 2000;
constexpr int32_t kHListTypeAheadTicks = 46;
constexpr int32_t kHListTypeAheadLength = 10;

// The list being handled (set by the event, key and scroll-bar entries).
extern HListRec* HListCurrent;
extern int16_t HListTrackStartValue;
// The type-ahead characters (at most 10) and the tick of the last one.
extern unsigned char HListTypeBuffer[kHListTypeAheadLength + 1];
extern uint32_t HListTypeTicks;

// A mouse-down: 1 when a double click was consumed, else 0.  *itemHit gets
// 2000 added for a click in the scroll bar and, in dialogItemMode, the
// accept button for a double click on an accepting item.
int16_t HListHandleEvent(HListRec* list, const TbxEvent& event, int16_t* itemHit);
// A key-down: whether the list used it.
bool HListHandleKey(HListRec* list, const TbxEvent& event, bool* textChanged);

// The scroll bar: tracking a click, and the action routine of every list
// scroll bar.
void HListTrackScrollBar(TbxControl control, HListRec* list, TbxPoint where, int16_t part);
void HListScrollAction(TbxControl control, int16_t part);
TbxControlAction HListScrollActionRoutine();
void HListScrollUpOne(HListRec* list);
void HListScrollDownOne(HListRec* list);
void HListScrollLines(HListRec* list, int32_t n);
void HListClampScroll(HListRec* list);
// The selected row brought into view; true when it was visible already (or
// there is nothing to show).
bool HListScrollToSelection(HListRec* list, bool redraw);
// A press on a box-style expand mark tracked like a button: -1 when the
// point is not on the mark, else 1 when the button is released on it, 0
// when released outside.
int16_t HListTrackExpandMark(int32_t row, HListRec* list, bool children, TbxPoint where,
                             TbxHandle item);
// Expands or collapses the item of a row (-1: the selected one), redraws.
void HListToggleExpand(HListRec* list, TbxWindow dialog, int32_t row);

// Type-ahead: the row whose text comes first at or after the typed text
// among the siblings of the context (0 for none), and selecting it.
int32_t HListFindTypedItem(TbxHandle item, HListRec* list);
void HListTypeSelect(HListRec* list);

// The list as a pop-up menu at its top left: the root items, each with a
// submenu of its direct children (deeper levels are not shown; an item's
// shortcut becomes its submenu's id).  The chosen item becomes the selected
// row; a cancelled menu leaves the selection.  HListLastMenuItem keeps the
// item number chosen (0 cancelled).
void HListPopUpMenu(HListRec* list);
extern uint16_t HListLastMenuItem;
// The menus HListPopUpMenu shows, not yet inserted: the root menu (990)
// first, then the submenus by id.  Item texts are cut to 80 characters; in
// font 109 a first character from 160 to 208 is taken off the text and
// becomes the item's icon (character - 160).  Empty when the root menu
// cannot be made.  The caller disposes of them.
std::vector<TbxMenu> HListMakePopUpMenus(HListRec* list);
