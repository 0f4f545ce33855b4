#include "shell/dialogs/list_moves.h"

namespace {

constexpr int16_t kPixelsPerLevel = 10;

HListItem* Item(TbxHandle h) { return HListItemOf(h); }

// The link (a root, next or first-child slot) that holds target; null when
// the tree does not hold it.  Depth-first, as the tree is drawn.
TbxHandle* LinkTo(TbxHandle* link, TbxHandle target, int depth = 0) {
  // A damaged tree could loop: no real list is this deep.
  if (depth > 64) return nullptr;
  for (TbxHandle* slot = link; *slot; slot = &Item(*slot)->next) {
    if (*slot == target) return slot;
    if (TbxHandle* inner = LinkTo(&Item(*slot)->firstChild, target, depth + 1)) return inner;
  }
  return nullptr;
}

TbxHandle LastInChain(TbxHandle first) {
  TbxHandle last;
  for (TbxHandle h = first; h; h = Item(h)->next) last = h;
  return last;
}

}  // namespace

bool HListUnlinkItem(TbxHandle* rootLink, TbxHandle item) {
  TbxHandle* slot = LinkTo(rootLink, item);
  if (slot == nullptr) return false;
  *slot = Item(item)->next;
  return true;
}

void HListDetachItem(HListRec* list, TbxHandle item) {
  if (!HListUnlinkItem(&list->rootItem, item)) return;
  Item(item)->next = TbxHandle();
  if (list->lastRootItem == item) list->lastRootItem = LastInChain(list->rootItem);
}

TbxHandle HListMoveItem(HListRec* list, int32_t position, int32_t target, bool* removed) {
  if (removed) *removed = false;
  if (list == nullptr || !HListEnsureBuilt(list)) return TbxHandle();
  const int32_t count = list->count;
  if (position < 1 || position > count || position == target) return TbxHandle();
  if (target > count) target = kHListMoveToEnd;
  const TbxHandle item = HListGetItem(list, position);
  if (!item) return TbxHandle();
  // The target is found before the tree changes: positions are the rows
  // shown now.
  const TbxHandle before = target >= 1 ? HListGetItem(list, target) : TbxHandle();
  if (target >= 1 && !before) return TbxHandle();
  if (target == kHListMoveToEnd) {
    if (list->lastRootItem != item) {
      HListDetachItem(list, item);
      if (list->lastRootItem) Item(list->lastRootItem)->next = item;
      else list->rootItem = item;
      list->lastRootItem = item;
    }
  } else if (target == kHListMoveOut) {
    HListDetachItem(list, item);
    if (removed) *removed = true;
  } else {
    // An item cannot go before one of its own descendants.
    if (LinkTo(&Item(item)->firstChild, before) != nullptr) return TbxHandle();
    HListDetachItem(list, item);
    TbxHandle* slot = LinkTo(&list->rootItem, before);
    if (slot == nullptr) return TbxHandle();
    Item(item)->next = before;
    *slot = item;
    if (!list->lastRootItem) list->lastRootItem = LastInChain(list->rootItem);
  }
  HListMarkDirty(list);
  if (!(removed && *removed)) {
    list->selected = 0;
    HListSelectItem(list, item, false, 0);
  }
  return item;
}

int32_t HListRowAt(HListRec* list, int16_t v, TbxRect* rect) {
  if (list == nullptr) return -1;
  HListEnsureBuilt(list);
  const int16_t height = list->rowHeight > 0 ? list->rowHeight : int16_t(1);
  int32_t row = list->firstRow + (v - list->frameRect.top) / height + 1;
  if (row > list->count) row = -1;
  if (rect == nullptr) return row;
  if (row >= 1) {
    const TbxRect& area = list->contentRect;
    const int32_t top = area.top + (row - list->firstRow - 1) * height;
    *rect = TbxRect{int16_t(top), area.left, int16_t(top + height), area.right};
    if (list->hasHierarchy) {
      const TbxHandle item = HListGetItem(list, row);
      const int32_t level = item ? HListGetItemLevel(item) : 0;
      rect->left = int16_t(rect->left + list->expandColumnWidth + level * kPixelsPerLevel);
    }
  } else {
    const TbxRect& frame = list->frameRect;
    const int32_t below = (list->count - list->firstRow) * height;
    *rect = TbxRect{int16_t(frame.top + below + 1), int16_t(frame.left + 1),
                    int16_t(frame.bottom - 1), frame.right};
  }
  return row;
}
