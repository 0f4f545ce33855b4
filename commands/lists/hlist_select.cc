// Expansion, selection and searching.
#include <algorithm>
#include <vector>

#include "commands/lists/hlist.h"
#include "commands/lists/hlist_editor.h"
#include "commands/lists/hlist_walk.h"
#include "platform/tbx_memory.h"

namespace {

bool InMultiple(const HListRec* list) {
  return list != nullptr && list->multipleAllowed && list->inMultiple;
}

// Clears the marks of every row but the row at keep.
void ClearMarksExcept(HListRec* list, int32_t keep) {
  const int32_t rows = std::min<int32_t>(list->count, HListArrayRows(list));
  for (int32_t i = 1; i <= rows; ++i) {
    if (i != keep) HListItemOf(HListGetItem(list, i))->selected = 0;
  }
}

// The first item in pre-order (an item, its descendants, then its next
// sibling) that matches.
template <typename Match>
TbxHandle FindFirst(TbxHandle first, Match matches) {
  std::vector<std::pair<TbxHandle, size_t>> pending{{first, 0}};
  while (!pending.empty()) {
    auto [h, depth] = pending.back();
    pending.pop_back();
    while (h) {
      const HListItem* item = HListItemOf(h);
      if (matches(*item)) return h;
      const TbxHandle next = item->next;
      const TbxHandle children = item->sublistList == 0 ? item->firstChild : hlist::ChildChain(h);
      if (children && depth < hlist::kMaxDepth) {
        if (next) pending.push_back({next, depth});
        h = children;
        ++depth;
      } else {
        h = next;
      }
    }
  }
  return {};
}

// The selected row brought between firstRow + 1 and the last row shown in
// full, without drawing; only a list box laid out with rows.
void ScrollToSelection(HListRec* list) {
  if (!list->listBoxMode || list->selected <= 0 || list->rowsShown <= 0) return;
  const int32_t height = list->contentRect.bottom - list->contentRect.top;
  const bool lastCut = list->rowHeight > 0 && height % list->rowHeight != 0;
  const int32_t last = list->firstRow + list->rowsShown - (lastCut ? 1 : 0);
  if (list->selected > list->firstRow && list->selected <= last) return;
  list->firstRow = int16_t(list->selected <= list->firstRow
                               ? list->selected - 1
                               : list->selected - list->rowsShown + (lastCut ? 1 : 0));
}

}  // namespace

bool HListIsExpanded(TbxHandle item) { return item && HListItemOf(item)->expanded; }

void HListSetExpanded(TbxHandle item, bool expanded) {
  if (item) HListItemOf(item)->expanded = expanded ? 1 : 0;
}

void HListCollapseItem(TbxHandle item) {
  if (!item) return;
  HListItemOf(item)->expanded = 0;
  std::vector<std::pair<TbxHandle, size_t>> chains{{hlist::ChildChain(item), 0}};
  while (!chains.empty()) {
    const auto [first, depth] = chains.back();
    chains.pop_back();
    for (TbxHandle h = first; h; h = HListItemOf(h)->next) {
      HListItemOf(h)->expanded = 0;
      const TbxHandle children = hlist::ChildChain(h);
      if (children && depth < hlist::kMaxDepth) chains.push_back({children, depth + 1});
    }
  }
}

bool HListExpandPath(TbxHandle first, TbxHandle target, bool* changed, HListRec*) {
  // Each level: the item whose chain it is (none at the top) and where the
  // walk of that chain stands.
  struct Level {
    TbxHandle owner, at;
  };
  std::vector<Level> levels{{TbxHandle{}, first}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (!level.at) {
      levels.pop_back();
      continue;
    }
    const TbxHandle h = level.at;
    level.at = HListItemOf(h)->next;
    if (h == target) {
      for (const Level& l : levels) {
        if (!l.owner) continue;
        HListItem* owner = HListItemOf(l.owner);
        if (!owner->expanded) *changed = true;
        owner->expanded = 1;
      }
      return true;
    }
    const TbxHandle children = hlist::ChildChain(h);
    if (children && levels.size() < hlist::kMaxDepth) levels.push_back({h, children});
  }
  return false;
}

TbxHandle HListSelectedItem(const HListRec* list) { return HListGetItem(list, list->selected); }

bool HListSelectItem(HListRec* list, TbxHandle item, bool expandIt, intptr_t tag) {
  bool changed = false;
  if (!item || !HListExpandPath(list->rootItem, item, &changed, list)) return false;
  if (changed) list->dirty = 1;
  if (expandIt && hlist::ChildChain(item)) {
    HListItemOf(item)->expanded = 1;
    list->dirty = 1;
  }
  HListEnsureBuilt(list);
  // A transparent item has no row: the selection stays.
  const int32_t row = HListIndexOfItem(item, list);
  if (row != 0 && row != list->selected) {
    if (InMultiple(list)) {
      ClearMarksExcept(list, list->selected);
      list->inMultiple = 0;
    }
    HListCommitEdit(list);
    list->selected = int16_t(row);
  }
  if (tag != list->selectionTag || tag == -1) ScrollToSelection(list);
  list->selectionTag = tag;
  return true;
}

bool HListSelectItemByKey(HListRec* list, int32_t key, int16_t id, TbxHandle hint, bool expandIt) {
  const TbxHandle found = HListFindByKey(list->rootItem, key, id);
  if (hint && HListSelectItem(list, hint, expandIt, -1)) {
    const HListItem* h = HListItemOf(hint);
    if ((h->id != id || h->key != key) && found) HListSelectItem(list, found, expandIt, -1);
    return true;
  }
  return HListSelectItem(list, found, expandIt, -1);
}

void HListMoveSelectionMark(HListRec* list, int32_t from, int32_t to) {
  if (const TbxHandle old = HListGetItem(list, from)) HListItemOf(old)->selected = 0;
  if (const TbxHandle now = HListGetItem(list, to)) HListItemOf(now)->selected = 1;
}

bool HListIsRowSelected(int32_t position, const HListRec* list) {
  if (!InMultiple(list)) return position == list->selected;
  const TbxHandle item = HListGetItem(list, position);
  return item && HListItemOf(item)->selected;
}

int32_t HListFirstSelectedIndex(const HListRec* list) {
  if (!InMultiple(list)) return list->selected;
  const int32_t rows = std::min<int32_t>(list->count, HListArrayRows(list));
  for (int32_t i = 1; i <= rows; ++i)
    if (HListItemOf(HListGetItem(list, i))->selected) return i;
  return 0;
}

int32_t HListCurrentSelection(const HListRec* list) {
  if (InMultiple(list) && HListFirstSelectedIndex(list) == 0) return 0;
  return list->selected;
}

bool HListAllowsMultiSelection(const HListRec* list) {
  return list != nullptr && list->multipleAllowed;
}

bool HListInMultiSelection(const HListRec* list) { return list != nullptr && list->inMultiple; }

void HListSetMultiSelection(HListRec* list, bool on) {
  if (on != bool(list->inMultiple)) ClearMarksExcept(list, list->selected);
  list->inMultiple = on ? 1 : 0;
}

void HListSelectAll(HListRec* list) {
  if (!InMultiple(list)) return;
  const int32_t rows = std::min<int32_t>(list->count, HListArrayRows(list));
  for (int32_t i = 1; i <= rows; ++i) {
    if (i != list->selected) HListItemOf(HListGetItem(list, i))->selected = 1;
  }
}

TbxHandle HListFindByRef(TbxHandle first, int32_t reference) {
  return FindFirst(first, [&](const HListItem& item) { return item.reference == reference; });
}

TbxHandle HListFindByKey(TbxHandle first, int32_t key, int16_t id) {
  return FindFirst(first, [&](const HListItem& item) {
    return item.key == key && (id == kHListAnyId || item.id == id);
  });
}

TbxHandle HListFindItem(const HListRec* list, int32_t reference, bool exact) {
  if (reference == 0 && !exact) return list->lastRootItem;
  return HListFindByRef(list->rootItem, reference);
}

TbxHandle HListFindPredecessor(TbxHandle first, TbxHandle target, TbxHandle* parent, bool* found) {
  // Through the chains as they are linked; an attached list is followed
  // through the list itself, as the parent's copy of its first item goes
  // stale when that list is cleared or loses its first item.
  struct Chain {
    TbxHandle first, owner;
    size_t depth;
  };
  std::vector<Chain> chains{{first, TbxHandle{}, 0}};
  while (!chains.empty()) {
    const auto [chain, owner, depth] = chains.back();
    chains.pop_back();
    TbxHandle before{};
    for (TbxHandle h = chain; h; h = HListItemOf(h)->next) {
      if (h == target) {
        if (owner) *parent = owner;
        *found = true;
        return before;
      }
      const TbxHandle child = hlist::ChildChain(h);
      if (child && depth < hlist::kMaxDepth) chains.push_back({child, h, depth + 1});
      before = h;
    }
  }
  return {};
}
