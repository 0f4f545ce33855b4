// Sorting a list: every sibling chain by its texts, in the language's
// collated order.
#include <vector>

#include "commands/lists/hlist.h"
#include "commands/lists/hlist_editor.h"
#include "commands/lists/hlist_walk.h"
#include "language/tokens/name_tables.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

// The answer of CompareVariableNames (pivot, item) that moves the left
// index past the item: 1 (the pivot sorts after it) ascending, 2 descending.
int16_t OrderAnswer(bool ascending) { return ascending ? 1 : 2; }

int16_t Compare(TbxHandle a, TbxHandle b) {
  return CompareVariableNames(HListItemOf(a)->text, HListItemOf(b)->text);
}

// Hoare partition around the middle element's text; the smaller part is
// sorted by recursion and the larger by the loop, so the recursion is at
// most log2(n) deep.
void QuickSort(TbxHandle* items, int32_t low, int32_t high, int16_t order) {
  while (low < high) {
    const TbxHandle pivot = items[low + (high - low) / 2];
    int32_t i = low, j = high;
    while (i <= j) {
      while (Compare(pivot, items[i]) == order) ++i;
      while (Compare(items[j], pivot) == order) --j;
      if (i <= j) {
        std::swap(items[i], items[j]);
        ++i;
        --j;
      }
    }
    if (j - low < high - i) {
      QuickSort(items, low, j, order);
      low = i;
    } else {
      QuickSort(items, i, high, order);
      high = j;
    }
  }
}

// Sorts one chain and relinks it; the chain keeps its order when the work
// array cannot be had.  The new first item.
TbxHandle SortChain(TbxHandle first, int16_t order) {
  int32_t n = 0;
  for (TbxHandle h = first; h; h = HListItemOf(h)->next) ++n;
  if (n < 2) return first;
  const TbxHandle work = HandleNew(n * int32_t(sizeof(TbxHandle)));
  if (!work) return first;
  TbxHandleLock(work);
  auto* items = static_cast<TbxHandle*>(TbxHandleDeref(work));
  int32_t i = 0;
  for (TbxHandle h = first; h; h = HListItemOf(h)->next) {
    items[i++] = h;
    TbxHandleLock(h);
  }
  QuickSort(items, 0, n - 1, order);
  for (i = 0; i < n; ++i) {
    TbxHandleUnlock(items[i]);
    HListItemOf(items[i])->next = i + 1 < n ? items[i + 1] : TbxHandle{};
  }
  first = items[0];
  TbxHandleDispose(work);
  return first;
}

// Every chain below the sorted root chain, sorted the same way; an
// attached list's root item follows its chain's new first item.
void SortBelow(TbxHandle first, int16_t order) {
  std::vector<std::pair<TbxHandle, size_t>> chains{{first, 0}};
  while (!chains.empty()) {
    const auto [chain, depth] = chains.back();
    chains.pop_back();
    for (TbxHandle h = chain; h; h = HListItemOf(h)->next) {
      const TbxHandle children = hlist::ChildChain(h);
      if (!children || depth >= hlist::kMaxDepth) continue;
      const TbxHandle sorted = SortChain(children, order);
      HListItem* item = HListItemOf(h);
      if (HListRec* attached = HListFromId(item->sublistList)) {
        attached->rootItem = sorted;
        attached->lastRootItem = HListLastRootItem(attached);
        attached->dirty = 1;
      }
      item->firstChild = sorted;
      chains.push_back({sorted, depth + 1});
    }
  }
}

}  // namespace

void HListSort(HListRec* list, bool ascending) {
  HListCommitEdit(list);
  // A dirty array may hold items deleted since: no selection is read from it.
  const TbxHandle selected = list->dirty ? TbxHandle{} : HListSelectedItem(list);
  list->dirty = 1;
  // A list attached in another list that was rebuilt: its first root item
  // knows the item it hangs under.
  const TbxHandle above = list->rootItem ? HListItemOf(list->rootItem)->parent : TbxHandle{};
  const int16_t order = OrderAnswer(ascending);
  list->rootItem = SortChain(list->rootItem, order);
  list->lastRootItem = HListLastRootItem(list);
  SortBelow(list->rootItem, order);
  if (above) HListItemOf(above)->firstChild = list->rootItem;
  if (list->visibleArray) {
    HListBuildVisibleArray(list);
    if (selected) HListSelectItem(list, selected, false, -1);
  }
}
