// Hierarchical lists: a tree of text items with optional icons, styles,
// colours and sublists, and the flat array of the rows visible when the tree
// is shown with some items expanded.  The language's list commands, the
// forms' and grids' list objects, the structure's choice lists and pop-up
// menus built from a list all keep their items in this record.
//
// Items are movable handles (HListItem, below); the visible array is a handle
// of item handles, rebuilt only when the tree changed (dirty) or is missing.
// Positions are 1-based and every positional access is bounded by the
// array's real length, whatever `count` says.
//
// Every live list is in one chain (HListChainHead) and carries a 32-bit id
// that is never given twice: a list reference kept elsewhere (a variable, a
// BLOB, an item's attached sublist) is such an id, and HListFromId finds the
// list by walking the chain, so a dead reference is never dereferenced.
//
// Not thread-safe: one application thread; nothing here yields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tbx_controls.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_types.h"

struct HListRec;

// One item, packed on 2 bytes: 50 bytes of fields, then the text's length
// byte and characters.  An item is 86 bytes, or text length + 51 from 36
// characters on.
#pragma pack(push, 2)
struct HListItem {
  int16_t shortcut;   // > 0 a number, -1 list 1083 item 27, other < 0 a character
  int32_t reference;  // the language's item reference
  int16_t id;         // with key: the identifiers of internal lists
  int32_t icon;       // picture reference of the icon, 0 none
  int32_t key;
  uint32_t drawCallback;  // the display's row-drawing routine number, 0 the standard drawing
  TbxHandle next;         // next sibling
  TbxHandle firstChild;
  TbxHandle parent;      // set by each rebuild
  uint32_t sublistList;  // id of a whole list attached as the sublist, 0 none
  uint8_t style;         // bold 1, italic 2, underline 4
  uint8_t accepts;
  uint8_t editable;
  uint8_t thirdButton;
  int16_t level;  // depth set by each rebuild, root items 0
  uint8_t siblingsHaveChildren;
  uint8_t expanded;
  uint8_t transparent;  // not shown itself; its attached list's items stand in its place
  uint8_t selected;     // the mark of multiple selection
  int32_t color;        // 0x00RRGGBB, -1 the list's foreColor
  unsigned char text[256];
};
#pragma pack(pop)

constexpr int32_t kHListItemFields = int32_t(offsetof(HListItem, text));
static_assert(kHListItemFields == 50);
constexpr int32_t kHListItemMinSize = 86;
// HListFindByKey: an id that matches every item id.
constexpr int16_t kHListAnyId = int16_t(0x8018);

struct HListRec {
  uint8_t listBoxMode;   // 1 rows and a scroll bar, 0 a closed pop-up box
  uint8_t hasHierarchy;  // some collected item has children (by each rebuild)
  HListRec* nextList;
  HListRec* prevList;
  TbxHandle rootItem;
  TbxHandle lastRootItem;
  int32_t expandPicture;  // 0: 138, or 140 in the box style
  int16_t expandColumnWidth, expandPictureHeight;
  int16_t minRowHeight;
  int16_t maxTextLength;
  uint8_t boxStyle, styleSet;
  uint8_t sublistsIndependent;  // attached lists are not disposed with this one
  uint8_t laidOut;
  uint8_t dialogItemMode;
  int16_t dialogItemNumber;
  int16_t acceptButton, thirdButton, expandButton;
  void* formObject;
  void* ownerInfo;
  TbxControl scrollBar;
  int16_t count;  // rows of the visible array
  int16_t firstRow;
  int16_t rowsShown;
  int16_t selected;  // 1-based row, 0 none
  intptr_t selectionTag;
  uint8_t editClickPending;
  uint32_t editClickTicks;
  uint8_t multipleAllowed, inMultiple;
  TbxRect frameRect, boundsRect, contentRect;
  uint32_t lastClickTicks;
  TbxHandle visibleArray;  // item handles in display order
  uint8_t dirty;
  uint8_t enabled;
  void* editor;
  int32_t lastEditedRow;
  uint8_t editable, filterActive;
  uint8_t filterSet[32];
  uint8_t doubleClickExpands, editOnDoubleClick;
  int16_t fontNumber, fontSize;
  int32_t foreColor, backColor;
  int16_t rowHeight;
  int16_t ascent, descent, widest, leading;
  uint8_t changedByUser, centreOnLayout;
  uint8_t collapsedByUser, expandedByUser, selectionChangedByUser;
  uint8_t frameEditor, minRowHeightChanged, useTopResourceFile;
  void* editorWindow;
  uint32_t id;  // the list's reference while it is live
};

// The first live list; the chain is shared by every process.
extern HListRec* HListChainHead;

// --- Construction and validity -----------------------------------------------
// Fills the record with its defaults, gives it a new id and links it at the
// head of the chain.  The list, dirty.
HListRec* HListInit(HListRec* list, bool centreOnLayout, int16_t maxTextLength);
// True when the pointer is in the chain (the pointer is only compared).
bool HListIsValid(const HListRec* list);
// The live list of the id; null for 0 and for a list disposed since.
HListRec* HListFromId(uint32_t id);
// Unlinks a live list and frees its array and items; null (nothing touched)
// for one that is not live, else the list.  The record stays the caller's.
HListRec* HListDispose(HListRec* list);
// Attaches the form object, or detaches with null; false when another is
// attached or the list is not live.
bool HListAttachFormObject(HListRec* list, void* formObject);
// The attached form object, detached when it is owner's or owner is -1.
void* HListTakeFormObject(HListRec* list, void* owner);

// --- Items -------------------------------------------------------------------
// A new item (nothing linked); null, with LastOSError, when it cannot be had.
TbxHandle HListNewItem(HListRec* list, const unsigned char* text, int16_t id, int16_t shortcut,
                       int32_t key, uint32_t drawCallback, bool accepts, bool thirdButton,
                       uint8_t style);
// HListNewItem linked after *tailSlot (or into an empty *headSlot) and stored
// in *tailSlot.  &rootItem and &lastRootItem append to the root chain.
TbxHandle HListAppendItem(HListRec* list, const unsigned char* text, int16_t id, int16_t shortcut,
                          int32_t key, uint32_t drawCallback, bool accepts, bool thirdButton,
                          uint8_t style, TbxHandle* headSlot, TbxHandle* tailSlot);
// The text cut as for a new item; the old one kept when the item cannot grow.
void HListSetItemText(HListRec* list, TbxHandle item, const unsigned char* text);
void HListInsertBefore(HListRec* list, TbxHandle anchor, TbxHandle item);
void HListDeleteItem(HListRec* list, TbxHandle item, bool disposeSublists);
void HListClear(HListRec* list);
// A deep copy of the source's tree replaces the destination's; nothing when
// either list is not live.
void HListCopy(HListRec* source, HListRec* destination);
// Frees a chain and the child chains of items without a live attached list.
void HListFreeChain(HListRec* list, TbxHandle first);
// Frees a chain and every child chain; a live attached list is emptied and
// disposed with its record.
void HListFreeChainOwned(HListRec* list, TbxHandle first);
TbxHandle HListLastRootItem(const HListRec* list);
// An attach of list sublist as the sublist of item (its root chain becomes
// the item's child chain).  Refused (the item as it was) when sublist is list
// or holds list among its own attached lists.
void HListAttachSublist(HListRec* list, TbxHandle item, HListRec* sublist);

// --- Expansion ---------------------------------------------------------------
bool HListIsExpanded(TbxHandle item);
void HListSetExpanded(TbxHandle item, bool expanded);
// Collapses the item and its whole subtree.
void HListCollapseItem(TbxHandle item);
// Expands every ancestor of target under first; *changed set when one was
// collapsed.  Whether target was found.
bool HListExpandPath(TbxHandle first, TbxHandle target, bool* changed, HListRec* list);

// --- Visible array -----------------------------------------------------------
bool HListEnsureBuilt(HListRec* list);
void HListBuildVisibleArray(HListRec* list);
TbxHandle HListGetItem(const HListRec* list, int32_t position);
int32_t HListIndexOfItem(TbxHandle item, const HListRec* list);
int16_t HListGetItemLevel(TbxHandle item);
int32_t HListCountAllItems(const HListRec* list);
// The rows the visible array really holds (count is not trusted).
int32_t HListArrayRows(const HListRec* list);

// --- Selection ---------------------------------------------------------------
TbxHandle HListSelectedItem(const HListRec* list);
bool HListSelectItem(HListRec* list, TbxHandle item, bool expandIt, intptr_t tag);
bool HListSelectItemByKey(HListRec* list, int32_t key, int16_t id, TbxHandle hint, bool expandIt);
void HListMoveSelectionMark(HListRec* list, int32_t from, int32_t to);
bool HListIsRowSelected(int32_t position, const HListRec* list);
int32_t HListCurrentSelection(const HListRec* list);
int32_t HListFirstSelectedIndex(const HListRec* list);
bool HListAllowsMultiSelection(const HListRec* list);
bool HListInMultiSelection(const HListRec* list);
void HListSetMultiSelection(HListRec* list, bool on);
void HListSelectAll(HListRec* list);

// --- Searching ---------------------------------------------------------------
TbxHandle HListFindByRef(TbxHandle first, int32_t reference);
TbxHandle HListFindByKey(TbxHandle first, int32_t key, int16_t id);
// Reference 0 without exact: the last root item.
TbxHandle HListFindItem(const HListRec* list, int32_t reference, bool exact);
// The sibling in front of target (null when it opens its chain); *parent the
// item of target's chain (unchanged at the root), *found set.
TbxHandle HListFindPredecessor(TbxHandle first, TbxHandle target, TbxHandle* parent, bool* found);

// --- Sorting -----------------------------------------------------------------
void HListSort(HListRec* list, bool ascending);
HListRec* HListMarkDirty(HListRec* list);

// The item's fields (the handle dereferenced; valid until memory moves).
inline HListItem* HListItemOf(TbxHandle item) {
  return static_cast<HListItem*>(TbxHandleDeref(item));
}
