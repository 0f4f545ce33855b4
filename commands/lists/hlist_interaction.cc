// Mouse, keys, type-ahead and the scroll bar of a hierarchical list.
#include "commands/lists/hlist_interaction.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "commands/lists/hlist_display.h"
#include "commands/lists/hlist_editor.h"
#include "language/tokens/name_tables.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_time.h"

HListRec* HListCurrent = nullptr;
int16_t HListTrackStartValue = 0;
unsigned char HListTypeBuffer[kHListTypeAheadLength + 1] = {0};
uint32_t HListTypeTicks = 0;

namespace {

constexpr uint16_t kMouseDown = 1;
constexpr uint16_t kKeyDown = 3;

int32_t Rows(const HListRec* list) { return std::min<int32_t>(list->count, HListArrayRows(list)); }

// Rows that fit whole in the content rectangle.
int32_t WholeRows(const HListRec* list) {
  return list->rowHeight > 0 ? (list->contentRect.bottom - list->contentRect.top) / list->rowHeight
                             : 0;
}

bool Contains(const TbxRect& r, TbxPoint p) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

// Bit c of the 256-bit set, least significant first in each byte.
bool BitTestFilter(const uint8_t* set, uint8_t c) { return (set[c >> 3] >> (c & 7)) & 1; }

bool HasChildren(TbxHandle item) {
  const HListItem* it = HListItemOf(item);
  if (it->sublistList != 0) {
    const HListRec* attached = HListFromId(it->sublistList);
    return attached != nullptr && attached->rootItem;
  }
  return bool(it->firstChild);
}

void ClearEventFlags(HListRec* list) {
  list->collapsedByUser = list->expandedByUser = list->selectionChangedByUser = 0;
}

void SetScrollValue(HListRec* list) {
  if (list->scrollBar != 0 && list->scrollBar != TbxControl(-1))
    TbxControlSetValue(list->scrollBar, list->firstRow);
}

TbxWindow DialogOf(const HListRec*) { return TbxPortWindow(TbxPortGet()); }

// Moves the selection to row, redrawing the two rows and scrolling it into
// view; the user-action flags set.
void MoveSelection(HListRec* list, int32_t row, bool redrawAll) {
  const int32_t before = list->selected;
  HListMoveSelectionMark(list, before, row);
  list->selected = int16_t(row);
  list->selectionChangedByUser = 1;
  list->changedByUser = 1;
  if (redrawAll) {
    SetScrollValue(list);
    HListDraw(list);
  } else {
    if (before > 0) HListDrawRow(list, before, false, false);
    HListDrawRow(list, row, true, false);
    HListScrollToSelection(list, true);
  }
  HListUpdateDialogButtons(list, DialogOf(list));
}

// The row of an item's mark in the lines style: the click's column.
bool OnLinesMark(const HListRec* list, TbxHandle item, TbxPoint p) {
  const int32_t indent = HListIndentPerLevel(list);
  return indent > 0 && (p.h - list->contentRect.left) / indent == HListItemOf(item)->level;
}

// The box-style mark's hit rectangle across the row.
TbxRect BoxMarkRect(const HListRec* list, int32_t row) {
  TbxRect rect;
  HListRowRect(list, row, &rect, nullptr);
  return TbxRect{rect.top, int16_t(list->contentRect.left + 2), rect.bottom,
                 int16_t(list->contentRect.left + list->expandColumnWidth - 2)};
}

// The item's mark drawn normal or pressed, the port's colours kept.
void DrawBoxMark(const HListRec* list, int32_t row, TbxHandle item, bool pressed) {
  const TbxPortColor fore = TbxPortForeColor(), back = TbxPortBackColor();
  const int32_t collapsed = list->expandPicture != 0 ? list->expandPicture : 140;
  const int32_t picture = HListItemOf(item)->expanded ? collapsed + 1 : collapsed;
  TbxRect r;
  HListRowRect(list, row, &r, nullptr);
  const int16_t top = int16_t(r.top + (list->rowHeight - list->expandPictureHeight) / 2);
  const int16_t left = int16_t(list->contentRect.left + 2);
  DrawPictureResource(picture, TbxRect{top, left, int16_t(top + 32), int16_t(left + 32)}, pressed,
                      true, false);
  TbxRGBForeColor(fore.rgb);
  TbxRGBBackColor(back.rgb);
}

}  // namespace

TbxControlAction HListScrollActionRoutine() { return &HListScrollAction; }

int16_t HListTrackExpandMark(int32_t row, HListRec* list, bool children, TbxPoint where,
                             TbxHandle item) {
  const TbxRect hit = BoxMarkRect(list, row);
  if (!children || !item || !Contains(hit, where)) return -1;
  bool inside = true;
  DrawBoxMark(list, row, item, true);
  while (TbxMouseButtonHeld()) {
    TbxPoint now;
    TbxMouseGetLocal(&now);
    if (Contains(hit, now) != inside) {
      inside = !inside;
      DrawBoxMark(list, row, item, inside);
    }
  }
  TbxPoint released;
  TbxMouseGetLocal(&released);
  DrawBoxMark(list, row, item, false);
  return Contains(hit, released) ? 1 : 0;
}

bool HListScrollToSelection(HListRec* list, bool redraw) {
  if (!list->listBoxMode || list->selected <= 0 || list->rowsShown <= 0) return true;
  const int32_t height = list->contentRect.bottom - list->contentRect.top;
  const bool lastCut = list->rowHeight > 0 && height % list->rowHeight != 0;
  const int32_t last = list->firstRow + list->rowsShown - (lastCut ? 1 : 0);
  if (list->selected > list->firstRow && list->selected <= last) return true;
  const int32_t first = list->selected <= list->firstRow
                            ? list->selected - 1
                            : list->selected - list->rowsShown + (lastCut ? 1 : 0);
  const int32_t change = first - list->firstRow;
  if (redraw && change == 1) {
    HListScrollDownOne(list);
  } else if (redraw && change == -1) {
    HListScrollUpOne(list);
  } else {
    const int32_t newFirst = std::max<int32_t>(first, 0);
    HListMoveEditor(list, int16_t((list->firstRow - newFirst) * list->rowHeight));
    list->firstRow = int16_t(newFirst);
    SetScrollValue(list);
    if (redraw) HListDraw(list);
  }
  return false;
}

void HListScrollUpOne(HListRec* list) {
  if (list->firstRow <= 0) return;
  const QListResSwitcher switcher(list);
  TbxRectScroll(list->contentRect, 0, list->rowHeight, nullptr);
  HListMoveEditor(list, list->rowHeight);
  --list->firstRow;
  // The uncovered band in the list's colours, then its row; the editor,
  // moved with the rows, drawn again.
  HListEraseRow(list, list->firstRow + 1);
  HListDrawRow(list, list->firstRow + 1, HListIsRowSelected(list->firstRow + 1, list), false);
  HListSelectObjectLanguage(list);
  HListEditorDraw(list);
  SetScrollValue(list);
}

void HListScrollDownOne(HListRec* list) {
  if (list->firstRow >= Rows(list) - WholeRows(list)) return;
  const QListResSwitcher switcher(list);
  TbxRectScroll(list->contentRect, 0, int16_t(-list->rowHeight), nullptr);
  HListMoveEditor(list, int16_t(-list->rowHeight));
  ++list->firstRow;
  for (const int32_t row :
       {list->firstRow + list->rowsShown - 1, list->firstRow + list->rowsShown}) {
    if (row >= 1 && row <= Rows(list)) {
      HListEraseRow(list, row);
      HListDrawRow(list, row, HListIsRowSelected(row, list), false);
    }
  }
  HListSelectObjectLanguage(list);
  HListEditorDraw(list);
  SetScrollValue(list);
}

void HListScrollLines(HListRec* list, int32_t n) {
  list->editClickPending = 0;
  for (int32_t i = 0; i < -n; ++i) HListScrollDownOne(list);
  for (int32_t i = 0; i < n; ++i) HListScrollUpOne(list);
}

void HListClampScroll(HListRec* list) {
  if (list->firstRow > 0 && Rows(list) - list->firstRow < list->rowsShown) HListScrollUpOne(list);
}

namespace {

// The list drawn into an offscreen world of its content rectangle and copied
// onto the port in one step, so that a scroll shows no half-drawn rows;
// drawn directly when the world cannot be had.  The open editor, which draws
// into the window itself, is drawn again over the copy.
void DrawBuffered(HListRec* list) {
  const TbxPort port = TbxPortGet();
  const TbxRect content = list->contentRect;
  TbxPort offscreen = 0;
  if (content.right <= content.left || content.bottom <= content.top ||
      TbxOffscreenNew(content, 32, &offscreen) != 0 || offscreen == 0) {
    HListDraw(list);
    return;
  }
  TbxPortSet(offscreen);
  HListDraw(list);
  TbxPortSet(port);
  const TbxPortColor fore = TbxPortForeColor(), back = TbxPortBackColor();
  TbxRGBForeColor(TbxColor48{0, 0, 0});
  TbxRGBBackColor(TbxColor48{0xFFFF, 0xFFFF, 0xFFFF});
  TbxPixelsCopy(TbxPixelSourceOfPort(offscreen), content, content, kTbxSrcCopy, nullptr);
  TbxRGBForeColor(fore.rgb);
  TbxRGBBackColor(back.rgb);
  TbxPortDispose(offscreen);
  HListEditorDraw(list);
}

}  // namespace

void HListScrollAction(TbxControl control, int16_t part) {
  HListRec* list = HListCurrent;
  if (!HListIsValid(list)) return;
  int32_t v = TbxControlGetValue(control);
  int32_t o = v;
  switch (part) {
    case kTbxInUpButton: HListScrollUpOne(list); return;
    case kTbxInDownButton: HListScrollDownOne(list); return;
    case kTbxInPageUp: v = v + 1 - list->rowsShown; break;
    case kTbxInPageDown: v = v + list->rowsShown - 1; break;
    case kTbxInThumb:
      o = HListTrackStartValue;
      HListTrackStartValue = int16_t(v);
      break;
    default: return;
  }
  v = std::clamp<int32_t>(v, 0, std::max<int16_t>(TbxControlGetMaximum(control), 0));
  if (v == o) return;
  TbxControlSetValue(control, int16_t(v));
  list->firstRow = int16_t(v);
  HListMoveEditor(list, int16_t((o - v) * list->rowHeight));
  if (list->dialogItemMode) {
    HListDraw(list);
  } else {
    DrawBuffered(list);
  }
}

void HListTrackScrollBar(TbxControl control, HListRec* list, TbxPoint where, int16_t) {
  HListRec* saved = HListCurrent;
  HListCurrent = list;
  list->editClickPending = 0;
  HListTrackStartValue = TbxControlGetValue(control);
  TbxControlTrack(control, where, &HListScrollAction);
  HListCurrent = saved;
}

void HListToggleExpand(HListRec* list, TbxWindow dialog, int32_t row) {
  if (row == -1) row = list->selected;
  const TbxHandle item = HListGetItem(list, row);
  if (item && HasChildren(item)) {
    if (HListItemOf(item)->expanded) {
      HListCollapseItem(item);
      list->collapsedByUser = 1;
    } else {
      HListItemOf(item)->expanded = 1;
      list->expandedByUser = 1;
    }
    list->dirty = 1;
    HListEnsureBuilt(list);
    HListUpdateScrollBar(list);
  }
  HListScrollToSelection(list, false);
  HListDraw(list);
  HListUpdateDialogButtons(list, dialog);
}

int16_t HListHandleEvent(HListRec* list, const TbxEvent& event, int16_t* itemHit) {
  ClearEventFlags(list);
  if (!list->enabled || event.what != kMouseDown) return 0;
  HListCurrent = list;
  list->editClickPending = 0;
  HListEnsureBuilt(list);
  const TbxPoint p = event.where;
  if (list->scrollBar != 0 && list->scrollBar != TbxControl(-1) &&
      Contains(TbxControlRect(list->scrollBar), p)) {
    if (itemHit != nullptr) *itemHit = int16_t(*itemHit + kHListScrollBarHit);
    HListTrackScrollBar(list->scrollBar, list, p, TbxControlTestPart(list->scrollBar, p));
    return 0;
  }
  if (!Contains(list->frameRect, p)) return 0;
  if (HListIsEditing(list) && Contains(list->boundsRect, p)) {
    if (HListPointInEditor(list, p)) {
      HListEditorClick(list, event);
      return 0;
    }
    HListCommitEdit(list);
    HListDrawRow(list, list->selected, true, false);
  }
  const int32_t row = list->rowHeight > 0
                          ? (p.v - list->contentRect.top) / list->rowHeight + list->firstRow + 1
                          : 0;
  if (row < 1 || row > Rows(list) || p.v < list->contentRect.top) {
    list->changedByUser = 1;
    HListSetMultiSelection(list, false);
    if (list->selected > 0) {
      const int32_t before = list->selected;
      HListMoveSelectionMark(list, before, 0);
      list->selected = 0;
      HListDrawRow(list, before, false, false);
    }
    list->selected = 0;
    list->selectionChangedByUser = 1;
    HListUpdateDialogButtons(list, DialogOf(list));
    return 0;
  }
  const TbxHandle item = HListGetItem(list, row);
  int16_t result = 0;
  const uint32_t sinceLast = event.when > list->lastClickTicks ? event.when - list->lastClickTicks
                                                               : list->lastClickTicks - event.when;
  if (sinceLast < TbxDoubleClickTicks() && row == list->selected) {
    list->changedByUser = 1;
    result = 1;
    if (list->dialogItemMode) {
      if (HListItemOf(item)->style == 0 && HListItemOf(item)->accepts) {
        if (itemHit != nullptr) *itemHit = list->acceptButton;
        return result;
      }
      HListToggleExpand(list, DialogOf(list), row);
    } else if (HasChildren(item) && list->doubleClickExpands) {
      HListToggleExpand(list, DialogOf(list), row);
    } else if (HListItemOf(item)->editable && list->editable && list->editOnDoubleClick) {
      result = 0;
      if (HListBeginEdit(list)) HListEditorClick(list, event);
    }
    HListUpdateDialogButtons(list, DialogOf(list));
    return result;
  }
  bool toggle = false;
  int32_t boxMark = -1;
  if (HasChildren(item) && list->boxStyle && list->hasHierarchy) {
    boxMark = HListTrackExpandMark(row, list, true, p, item);
    if (boxMark == 0) return 0;
  }
  list->changedByUser = 1;
  const bool control = (event.modifiers & kHListControlKey) != 0;
  const bool shift = (event.modifiers & kHListShiftKey) != 0;
  if (list->multipleAllowed && (control || shift)) {
    HListSetMultiSelection(list, true);
    if (control) {
      HListItem* it = HListItemOf(item);
      it->selected = it->selected ? 0 : 1;
      list->selected = int16_t(it->selected ? row : HListFirstSelectedIndex(list));
      HListRedrawRow(list, row, it->selected != 0);
      list->selectionChangedByUser = 1;
    } else if (list->selected > 0) {
      const int32_t low = std::min<int32_t>(list->selected, row);
      const int32_t high = std::max<int32_t>(list->selected, row);
      list->selected = int16_t(row);
      for (int32_t r = low; r <= high; ++r) {
        HListItemOf(HListGetItem(list, r))->selected = 1;
        HListRedrawRow(list, r, true);
      }
      list->selectionChangedByUser = 1;
    }
  } else {
    TbxRect text;
    HListRowRect(list, row, &text, nullptr);
    const bool plain = (event.modifiers & (kHListControlKey | kHListShiftKey | kHListAltKey)) == 0;
    if (plain && row == list->selected && Contains(text, p) && HListItemOf(item)->editable &&
        list->editable && !list->editOnDoubleClick && !list->dialogItemMode) {
      list->editClickPending = 1;
      list->editClickTicks = TbxTickCount();
    } else if (!(HListInMultiSelection(list) && HListItemOf(item)->selected)) {
      if (!control) HListSetMultiSelection(list, false);
      const int32_t before = list->selected;
      HListMoveSelectionMark(list, before, row);
      if (before > 0 && before != row) HListDrawRow(list, before, false, false);
      list->selected = int16_t(row);
      HListDrawRow(list, row, true, false);
      list->selectionChangedByUser = 1;
    }
  }
  if ((event.modifiers & kHListAltKey) != 0) {
    if (HListItemOf(item)->editable && list->editable && !list->dialogItemMode &&
        HListBeginEdit(list))
      HListEditorClick(list, event);
  } else {
    if (!HasChildren(item)) {
      list->lastClickTicks = event.when;
    } else if (list->boxStyle ? boxMark == 1 : OnLinesMark(list, item, p)) {
      toggle = true;
    } else {
      list->lastClickTicks = event.when;
    }
  }
  if (toggle) HListToggleExpand(list, DialogOf(list), row);
  HListUpdateDialogButtons(HListCurrent, DialogOf(list));
  return result;
}

int32_t HListFindTypedItem(TbxHandle item, HListRec* list) {
  TbxHandle context{};
  if (item) {
    context = HasChildren(item) && HListItemOf(item)->expanded ? item : HListItemOf(item)->parent;
  }
  int32_t best = 0;
  unsigned char bestText[256] = {0};
  for (int32_t row = context ? HListIndexOfItem(context, list) + 1 : 1; row <= Rows(list); ++row) {
    const HListItem* it = HListItemOf(HListGetItem(list, row));
    if (it->parent != context) break;
    unsigned char text[256];
    std::copy(it->text, it->text + it->text[0] + 1, text);
    if (CompareVariableNames(text, HListTypeBuffer) == 2) continue;  // before the typed text
    if (best == 0 || CompareVariableNames(text, bestText) == 2) {
      best = row;
      std::copy(text, text + text[0] + 1, bestText);
    }
  }
  return best;
}

void HListTypeSelect(HListRec* list) {
  const int32_t row = HListFindTypedItem(HListSelectedItem(list), list);
  if (row == 0 || row == list->selected) return;
  MoveSelection(list, row, false);
}

bool HListHandleKey(HListRec* list, const TbxEvent& event, bool* textChanged) {
  if (textChanged != nullptr) *textChanged = false;
  if (event.what != kKeyDown) return false;
  uint16_t modifiers = event.modifiers;
  uint8_t c = uint8_t(event.message & 0xFF);
  if (event.message == 0xFFFFFFFFu) {
    c = uint8_t(event.where.h & 0xFF);
    modifiers |= kHListControlKey;
  }
  ClearEventFlags(list);
  HListCurrent = list;
  list->editClickPending = 0;
  HListEnsureBuilt(list);
  const int32_t rows = Rows(list);
  if (HListIsEditing(list)) {
    switch (c) {
      case 11:
      case 12: return false;
      case 13:
      case 3:
        HListCommitEdit(list);
        HListDrawRow(list, list->selected, true, false);
        list->changedByUser = 1;
        return true;
      case 27:
        HListDisposeEditor(list);
        HListDrawRow(list, list->selected, true, false);
        list->changedByUser = 1;
        return true;
      default: break;
    }
    const bool editing = c == 1 || c == 4 || c == 8 || c == 127 || (c >= 28 && c <= 31);
    if (!editing && list->filterActive && c >= 32 && BitTestFilter(list->filterSet, c) == false) {
      TbxBeep(8);
      return true;
    }
    if (!editing && c < 32) return false;
    HListScrollToSelection(list, true);
    HListEditorKey(list, c, modifiers);
    if (textChanged != nullptr && (c == 8 || c == 127 || c >= 32)) *textChanged = true;
    return true;
  }
  switch (c) {
    case 1:  // Home
      list->firstRow = 0;
      if (rows > 0) {
        HListMoveSelectionMark(list, list->selected, 1);
        list->selected = 1;
      }
      list->selectionChangedByUser = list->changedByUser = 1;
      SetScrollValue(list);
      HListDraw(list);
      HListUpdateDialogButtons(list, DialogOf(list));
      return true;
    case 4:  // End
      list->firstRow = int16_t(std::max<int32_t>(rows - WholeRows(list), 0));
      HListMoveSelectionMark(list, list->selected, rows);
      list->selected = int16_t(rows);
      list->selectionChangedByUser = list->changedByUser = 1;
      SetScrollValue(list);
      HListDraw(list);
      HListUpdateDialogButtons(list, DialogOf(list));
      return true;
    case 8:
    case 127: return false;
    case 11:  // Page Up
      if (list->selected <= 1) {
        HListUpdateDialogButtons(list, DialogOf(list));
      } else {
        MoveSelection(list, std::max<int32_t>(1, list->selected - list->rowsShown + 1), false);
      }
      return true;
    case 12:  // Page Down
      if (list->selected >= rows) {
        HListUpdateDialogButtons(list, DialogOf(list));
      } else {
        MoveSelection(list, std::min<int32_t>(rows, list->selected + list->rowsShown - 1), false);
      }
      return true;
    case 13: {
      const TbxHandle item = HListSelectedItem(list);
      if ((modifiers & kHListControlKey) && item && HListItemOf(item)->editable && list->editable)
        return HListBeginEdit(list);
      return false;
    }
    case 27: return false;
    case 28:
    case 29: {  // Left, Right
      const TbxHandle item = HListSelectedItem(list);
      if (!item || !HasChildren(item)) return false;
      HListToggleExpand(list, DialogOf(list), list->selected);
      list->changedByUser = 1;
      return true;
    }
    case 30:  // Up
      if (HListInMultiSelection(list)) return true;
      if (list->selected == 1 || rows == 0) return false;
      MoveSelection(list, list->selected <= 0 ? rows : list->selected - 1, false);
      return true;
    case 31:  // Down
      if (HListInMultiSelection(list)) return true;
      if (list->selected >= rows) return false;
      MoveSelection(list, list->selected + 1, false);
      return true;
    default: break;
  }
  if (c < 32 || c >= 128) return false;
  const uint32_t since =
      event.when >= HListTypeTicks ? event.when - HListTypeTicks : HListTypeTicks - event.when;
  if (since >= uint32_t(kHListTypeAheadTicks)) HListTypeBuffer[0] = 0;
  HListTypeTicks = event.when;
  if (HListTypeBuffer[0] < kHListTypeAheadLength) {
    HListTypeBuffer[++HListTypeBuffer[0]] = c;
  }
  HListTypeSelect(list);
  list->changedByUser = 1;
  return true;
}

namespace {

constexpr int16_t kPopUpMenuId = 990;
constexpr int16_t kLastMenuId = 32767;
constexpr int32_t kMenuTextLength = 80;
const unsigned char kPlaceholder[] = "\x01 ";

void MenuText(const HListItem* it, unsigned char out[256]) {
  const int32_t n = std::min<int32_t>(it->text[0], kMenuTextLength);
  out[0] = uint8_t(n);
  std::copy(it->text + 1, it->text + 1 + n, out + 1);
}

constexpr int16_t kSymbolFont = 109;

// An item appended with the placeholder, then given its text (no
// metacharacters are read from it); in the symbol font a leading icon
// character becomes the item's small icon.
void AppendItem(TbxMenu menu, const HListItem* it, int16_t fontNumber) {
  TbxMenuAppend(menu, kPlaceholder);
  const int16_t item = TbxMenuCountItems(menu);
  unsigned char text[256];
  MenuText(it, text);
  if (fontNumber == kSymbolFont && text[0] > 0 && text[1] >= 160 && text[1] <= 208) {
    TbxMenuItemSetIcon(menu, item, uint8_t(text[1] - 160));
    // Shown from the lists' small icons, as the closed pop-up box shows it.
    TbxMenuItemSetSmallIcon(menu, item, kHListSmallIcons);
    std::copy(text + 2, text + 1 + text[0], text + 1);
    --text[0];
  }
  if (text[0] > 0) TbxMenuItemSetText(menu, item, text);
}

// The chain a root item's submenu shows: its attached list's roots or its
// own children.
TbxHandle ChildChain(TbxHandle root) {
  const HListItem* it = HListItemOf(root);
  if (it->sublistList == 0) return it->firstChild;
  const HListRec* attached = HListFromId(it->sublistList);
  return attached ? attached->rootItem : TbxHandle{};
}

// A new empty menu under the first id from `from` that no menu of the
// program holds (the menu bar's and other menus keep theirs), or 0.
TbxMenu NewMenuUnderFreeId(int16_t from) {
  for (int32_t id = from; id <= kLastMenuId; ++id) {
    if (const TbxMenu m = TbxMenuNew(int16_t(id), reinterpret_cast<const unsigned char*>("")))
      return m;
  }
  return 0;
}

}  // namespace

uint16_t HListLastMenuItem = 0;

std::vector<TbxMenu> HListMakePopUpMenus(HListRec* list) {
  HListEnsureBuilt(list);
  std::vector<TbxMenu> menus;
  const TbxMenu root = NewMenuUnderFreeId(kPopUpMenuId);
  if (root == 0) return menus;
  menus.push_back(root);
  int16_t position = 0;
  int16_t nextId = 1;
  for (TbxHandle h = list->rootItem; h; h = HListItemOf(h)->next) {
    ++position;
    AppendItem(root, HListItemOf(h), list->fontNumber);
    TbxHandle child = ChildChain(h);
    if (!child) continue;
    const TbxMenu sub = NewMenuUnderFreeId(nextId);
    if (sub == 0) continue;
    const int16_t id = TbxMenuId(sub);
    nextId = int16_t(std::min<int32_t>(id + 1, kLastMenuId));
    menus.push_back(sub);
    HListItemOf(h)->shortcut = id;
    // Only the direct children: deeper levels are not shown.
    for (; child; child = HListItemOf(child)->next)
      AppendItem(sub, HListItemOf(child), list->fontNumber);
    TbxMenuItemSetSubmenu(root, position, id);
  }
  return menus;
}

void HListPopUpMenu(HListRec* list) {
  std::vector<TbxMenu> menus = HListMakePopUpMenus(list);
  if (menus.empty()) return;
  const TbxMenu root = menus.front();
  std::vector<TbxHandle> rootItems;
  for (TbxHandle h = list->rootItem; h; h = HListItemOf(h)->next) rootItems.push_back(h);
  for (const TbxMenu m : menus) TbxMenuInsert(m, kTbxMenuHierarchical);
  // The current item: the root rows up to and including the selected one.
  int16_t current = 0;
  for (int32_t row = 1; row <= std::min<int32_t>(list->selected, Rows(list)); ++row)
    if (HListItemOf(HListGetItem(list, row))->level == 0) ++current;
  TbxPoint at{int16_t(list->boundsRect.top + 1), int16_t(list->boundsRect.left + 1)};
  TbxPointLocalToGlobal(&at);
  const int32_t chosen = TbxMenuPopUpSelect(root, at.v, at.h, current > 0 ? current : 1);
  const int16_t menuId = int16_t(chosen >> 16) == TbxMenuId(root) ? 0 : int16_t(chosen >> 16);
  const int16_t n = int16_t(chosen & 0xFFFF);
  HListLastMenuItem = uint16_t(n);
  if (n > 0) {
    // The chosen item's own row: a row count that skipped the deeper levels
    // every pop-up list holds would select another item.
    TbxHandle item{};
    if (menuId == 0) {
      if (size_t(n) <= rootItems.size()) item = rootItems[size_t(n) - 1];
    } else {
      // The root whose item opens the chosen submenu.
      for (size_t k = 0; k < rootItems.size(); ++k) {
        if (TbxMenuItemGetSubmenu(root, int16_t(k + 1)) != menuId) continue;
        TbxHandle c = ChildChain(rootItems[k]);
        for (int16_t i = 1; c && i < n; ++i) c = HListItemOf(c)->next;
        item = c;
        break;
      }
    }
    if (const int32_t row = HListIndexOfItem(item, list); row > 0) list->selected = int16_t(row);
  }
  // Disposing takes each menu out of the lists by its own handle.
  for (auto m = menus.rbegin(); m != menus.rend(); ++m) TbxMenuDispose(*m);
  TbxInvalRect(list->boundsRect);
}
