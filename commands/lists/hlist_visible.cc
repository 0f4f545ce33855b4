// The visible array: the rows of the tree as it is shown, rebuilt only when
// the tree changed.
#include <algorithm>
#include <vector>

#include "commands/lists/hlist.h"
#include "commands/lists/hlist_display.h"
#include "commands/lists/hlist_editor.h"
#include "commands/lists/hlist_walk.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

// A count is 16-bit: no more rows than it can hold.
constexpr int32_t kMaxRows = 32767;

// The array being filled: grown by doubling, cut to its rows at the end.
struct RowArray {
  TbxHandle handle;
  int32_t rows = 0, capacity = 0;

  bool Append(TbxHandle item) {
    if (rows == kMaxRows) return false;
    if (rows == capacity) {
      const int32_t wanted = std::min(std::max(capacity * 2, 64), kMaxRows);
      HandleSetSize(handle, wanted * int32_t(sizeof(TbxHandle)));
      if (TbxHandleGetSize(handle) != wanted * int32_t(sizeof(TbxHandle))) return false;
      capacity = wanted;
    }
    static_cast<TbxHandle*>(TbxHandleDeref(handle))[rows++] = item;
    return true;
  }
};

// An attached list met below an item the rebuild does not descend into:
// its chains lose their expansion, and it adds no rows.
void CollapseChain(TbxHandle parent, TbxHandle first) {
  struct Job {
    TbxHandle parent, chain;
  };
  std::vector<Job> jobs{{parent, first}};
  while (!jobs.empty()) {
    const Job job = jobs.back();
    jobs.pop_back();
    for (TbxHandle h = job.chain; h; h = HListItemOf(h)->next) {
      HListItem* item = HListItemOf(h);
      item->parent = job.parent;
      if (item->firstChild) item->expanded = 0;
      if (item->sublistList == 0) continue;
      HListRec* attached = HListFromId(item->sublistList);
      if (attached == nullptr) {
        item->sublistList = 0;
        item->firstChild = TbxHandle{};
      } else if (attached->dirty) {
        item->firstChild = attached->rootItem;
        if (jobs.size() < hlist::kMaxDepth) jobs.push_back({h, attached->rootItem});
        attached->count = 0;
        attached->dirty = 0;
      }
    }
  }
}

// One sibling chain being collected: its parent item, where its walk began
// (the attached chain a transparent item redirected it to), where it is,
// its depth, whether an item of it has children, the rows before it.
struct ChainWalk {
  TbxHandle parent, start, at;
  int16_t depth;
  bool anyChildren;
  int32_t rowsBefore;
  size_t redirects = 0;
};

// The rows of the chain done: its items learn whether a sibling has
// children, and the parent's attached list gets the rows added beneath an
// expanded parent.
void EndChain(const ChainWalk& walk, int32_t rows) {
  if (walk.anyChildren) {
    for (TbxHandle h = walk.start; h; h = HListItemOf(h)->next)
      HListItemOf(h)->siblingsHaveChildren = 1;
  }
  if (!walk.parent) return;
  const HListItem* parent = HListItemOf(walk.parent);
  if (HListRec* attached = HListFromId(parent->sublistList)) {
    attached->count = int16_t(parent->expanded ? rows - walk.rowsBefore : 0);
    attached->dirty = 0;
  }
}

// Collects the rows from the root chain; false when the array could not
// take another row (the rows so far stay).
bool Collect(HListRec* list, RowArray* array) {
  std::vector<ChainWalk> walks{{TbxHandle{}, list->rootItem, list->rootItem, 0, false, 0}};
  while (!walks.empty()) {
    ChainWalk& walk = walks.back();
    if (!walk.at) {
      EndChain(walk, array->rows);
      walks.pop_back();
      continue;
    }
    const TbxHandle h = walk.at;
    HListItem* item = HListItemOf(h);
    HListRec* attached = HListFromId(item->sublistList);
    if (item->transparent) {
      // Its attached list's items stand in its place and in its siblings'
      // (lists that stand in for one another are not followed round).
      const bool redirect = attached != nullptr && walk.redirects < hlist::kMaxDepth;
      walk.at = redirect ? attached->rootItem : item->next;
      if (redirect) {
        walk.start = walk.at;
        ++walk.redirects;
      }
      continue;
    }
    item->level = walk.depth;
    item->parent = walk.parent;
    if (!array->Append(h)) return false;
    item = HListItemOf(h);
    if (item->sublistList != 0) {
      if (attached != nullptr) {
        item->firstChild = attached->rootItem;
      } else {
        item->sublistList = 0;
        item->firstChild = TbxHandle{};
      }
    }
    item->siblingsHaveChildren = 0;
    walk.at = item->next;
    if (!item->firstChild) continue;
    list->hasHierarchy = 1;
    walk.anyChildren = true;
    // A pop-up menu holds every item.
    const bool descend = item->expanded || list->listBoxMode == 0;
    if (descend && walks.size() < hlist::kMaxDepth) {
      const ChainWalk child{h,     item->firstChild, item->firstChild, int16_t(walk.depth + 1),
                            false, array->rows};
      walks.push_back(child);  // walk is not used past this point
      continue;
    }
    if (attached != nullptr) {
      if (attached->dirty) CollapseChain(h, attached->rootItem);
      attached->count = 0;
      attached->dirty = 0;
    }
  }
  return true;
}

}  // namespace

void HListBuildVisibleArray(HListRec* list) {
  HListCommitEdit(list);
  list->editClickPending = 0;
  list->hasHierarchy = 0;
  if (list->visibleArray) TbxHandleDispose(list->visibleArray);
  RowArray array{HandleNew(0)};
  list->visibleArray = array.handle;
  if (array.handle) {
    Collect(list, &array);
    HandleSetSize(array.handle, array.rows * int32_t(sizeof(TbxHandle)));
  }
  list->count = int16_t(array.rows);
  HListUpdateScrollBar(list);
  list->dirty = 0;
}

bool HListEnsureBuilt(HListRec* list) {
  if (!list->dirty && (list->visibleArray || !list->rootItem)) return false;
  HListBuildVisibleArray(list);
  return true;
}

int32_t HListArrayRows(const HListRec* list) {
  if (!list->visibleArray) return 0;
  return TbxHandleGetSize(list->visibleArray) / int32_t(sizeof(TbxHandle));
}

TbxHandle HListGetItem(const HListRec* list, int32_t position) {
  if (position < 1 || position > list->count || position > HListArrayRows(list)) return {};
  return static_cast<const TbxHandle*>(TbxHandleDeref(list->visibleArray))[position - 1];
}

int32_t HListIndexOfItem(TbxHandle item, const HListRec* list) {
  if (!item) return 0;
  const int32_t rows = std::min<int32_t>(list->count, HListArrayRows(list));
  const auto* array = static_cast<const TbxHandle*>(TbxHandleDeref(list->visibleArray));
  for (int32_t i = 0; i < rows; ++i)
    if (array[i] == item) return i + 1;
  return 0;
}

int16_t HListGetItemLevel(TbxHandle item) { return item ? HListItemOf(item)->level : 0; }

int32_t HListCountAllItems(const HListRec* list) {
  int32_t n = 0;
  std::vector<std::pair<TbxHandle, size_t>> chains{{list->rootItem, 0}};
  while (!chains.empty()) {
    const auto [first, depth] = chains.back();
    chains.pop_back();
    for (TbxHandle h = first; h; h = HListItemOf(h)->next) {
      ++n;
      const TbxHandle children = hlist::ChildChain(h);
      if (children && depth < hlist::kMaxDepth) chains.push_back({children, depth + 1});
    }
  }
  return n;
}
