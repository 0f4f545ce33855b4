// Items: making, linking, unlinking, freeing and copying them.
//
// The walks over a tree keep their own stack of chains on the heap, so a
// deeply nested list (a damaged choice list) cannot exhaust a process's
// stack.
#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/lists/hlist.h"
#include "commands/lists/hlist_editor.h"
#include "commands/lists/hlist_walk.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring.h"

namespace {

// The text copied (at most 255 characters) and cut to the list's length
// without splitting a double-byte character.
void CutText(const HListRec* list, const unsigned char* text, unsigned char out[256]) {
  const int32_t n = text != nullptr ? text[0] : 0;
  out[0] = uint8_t(n);
  if (n > 0) std::memcpy(out + 1, text + 1, size_t(n));
  PStrTruncate(out, std::max<int32_t>(list->maxTextLength, 0));
}

int32_t ItemSize(int32_t textLength) {
  return std::max(kHListItemMinSize, kHListItemFields + 1 + textLength);
}

// A new first item of parent's child chain: also the first root item of the
// parent's attached list, which is marked dirty.
void SetFirstChild(TbxHandle parent, TbxHandle first) {
  HListItemOf(parent)->firstChild = first;
  if (HListRec* attached = HListFromId(HListItemOf(parent)->sublistList)) {
    attached->rootItem = first;
    attached->dirty = 1;
  }
}

// Takes the item out of its sibling chain: after its predecessor, else as
// the root item, else as its parent's first child.
void Unlink(HListRec* list, TbxHandle item) {
  TbxHandle parent{};
  bool found = false;
  const TbxHandle before = HListFindPredecessor(list->rootItem, item, &parent, &found);
  const TbxHandle next = HListItemOf(item)->next;
  if (before) {
    HListItemOf(before)->next = next;
  } else if (list->rootItem == item) {
    list->rootItem = next;
  } else if (parent) {
    SetFirstChild(parent, next);
  }
  HListItemOf(item)->next = TbxHandle{};
  // The chain may be an attached list's root chain, anywhere in it.
  if (HListRec* attached = parent ? HListFromId(HListItemOf(parent)->sublistList) : nullptr) {
    attached->lastRootItem = HListLastRootItem(attached);
    attached->dirty = 1;
  }
}

}  // namespace

TbxHandle HListNewItem(HListRec* list, const unsigned char* text, int16_t id, int16_t shortcut,
                       int32_t key, uint32_t drawCallback, bool accepts, bool thirdButton,
                       uint8_t style) {
  list->dirty = 1;
  list->useTopResourceFile = 0;
  unsigned char cut[256];
  CutText(list, text, cut);
  const TbxHandle h = HandleNew(ItemSize(cut[0]));
  if (!h) return h;
  HListItem* item = HListItemOf(h);
  std::memset(static_cast<void*>(item), 0, size_t(kHListItemFields));
  item->shortcut = shortcut;
  item->id = id;
  item->key = key;
  item->drawCallback = drawCallback;
  item->accepts = accepts ? 1 : 0;
  item->thirdButton = thirdButton ? 1 : 0;
  item->style = style;
  item->color = -1;
  std::memcpy(item->text, cut, size_t(cut[0]) + 1);
  return h;
}

TbxHandle HListAppendItem(HListRec* list, const unsigned char* text, int16_t id, int16_t shortcut,
                          int32_t key, uint32_t drawCallback, bool accepts, bool thirdButton,
                          uint8_t style, TbxHandle* headSlot, TbxHandle* tailSlot) {
  const TbxHandle h =
      HListNewItem(list, text, id, shortcut, key, drawCallback, accepts, thirdButton, style);
  if (!h) return h;
  if (*tailSlot) {
    HListItemOf(*tailSlot)->next = h;
  } else if (!*headSlot) {
    *headSlot = h;
  }
  *tailSlot = h;
  return h;
}

void HListSetItemText(HListRec* list, TbxHandle item, const unsigned char* text) {
  unsigned char cut[256];
  CutText(list, text, cut);
  const int32_t size = ItemSize(cut[0]);
  HandleSetSize(item, size);
  if (TbxHandleGetSize(item) != size) return;
  std::memcpy(HListItemOf(item)->text, cut, size_t(cut[0]) + 1);
}

void HListInsertBefore(HListRec* list, TbxHandle anchor, TbxHandle item) {
  TbxHandle parent{};
  bool found = false;
  const TbxHandle before = HListFindPredecessor(list->rootItem, anchor, &parent, &found);
  HListItemOf(item)->next = anchor;
  if (before) {
    HListItemOf(before)->next = item;
  } else if (list->rootItem == anchor) {
    list->rootItem = item;
  } else if (parent) {
    SetFirstChild(parent, item);
  }
  list->dirty = 1;
}

void HListDeleteItem(HListRec* list, TbxHandle item, bool disposeSublists) {
  HListCommitEdit(list);
  Unlink(list, item);
  if (disposeSublists) {
    HListFreeChainOwned(list, item);
  } else {
    HListFreeChain(list, item);
  }
  list->lastRootItem = HListLastRootItem(list);
  list->dirty = 1;
}

void hlist::FreeRowsAndItems(HListRec* list) {
  if (list->visibleArray) TbxHandleDispose(list->visibleArray);
  list->visibleArray = TbxHandle{};
  list->count = 0;
  const TbxHandle root = list->rootItem;
  list->rootItem = list->lastRootItem = TbxHandle{};
  if (list->sublistsIndependent) {
    HListFreeChain(list, root);
  } else {
    HListFreeChainOwned(list, root);
  }
}

void HListClear(HListRec* list) {
  HListCommitEdit(list);
  hlist::FreeRowsAndItems(list);
  list->selectionTag = 0;
  list->dirty = 1;
}

namespace {

// Frees a chain and the chains below its items; owned: a live attached
// list's items go with the walk and the list is disposed with its record,
// else attached lists are left alone.  A stale attached list's items are
// gone with it already.
void FreeChains(TbxHandle first, bool owned) {
  std::vector<TbxHandle> chains{first};
  while (!chains.empty()) {
    TbxHandle h = chains.back();
    chains.pop_back();
    while (h) {
      const HListItem* item = HListItemOf(h);
      const TbxHandle next = item->next;
      if (item->sublistList == 0) {
        if (item->firstChild) chains.push_back(item->firstChild);
      } else if (HListRec* attached = owned ? HListFromId(item->sublistList) : nullptr) {
        chains.push_back(attached->rootItem);
        attached->rootItem = attached->lastRootItem = TbxHandle{};
        HListDispose(attached);
        TbxPtrDispose(attached);
      }
      TbxHandleDispose(h);
      h = next;
    }
  }
}

// Whether list is sublist itself or a list attached somewhere below
// sublist's items: attaching sublist under list would then make a cycle.
bool ReachesList(const HListRec* sublist, const HListRec* list) {
  std::vector<const HListRec*> lists{sublist};
  std::vector<const HListRec*> seen;
  while (!lists.empty()) {
    const HListRec* l = lists.back();
    lists.pop_back();
    if (l == list) return true;
    if (std::find(seen.begin(), seen.end(), l) != seen.end()) continue;
    seen.push_back(l);
    std::vector<TbxHandle> chains{l->rootItem};
    while (!chains.empty()) {
      TbxHandle h = chains.back();
      chains.pop_back();
      for (; h; h = HListItemOf(h)->next) {
        const HListItem* item = HListItemOf(h);
        if (item->sublistList == 0) {
          if (item->firstChild) chains.push_back(item->firstChild);
        } else if (const HListRec* attached = HListFromId(item->sublistList)) {
          lists.push_back(attached);
        }
      }
    }
  }
  return false;
}

}  // namespace

void HListFreeChain(HListRec*, TbxHandle first) { FreeChains(first, false); }

void HListFreeChainOwned(HListRec*, TbxHandle first) { FreeChains(first, true); }

TbxHandle HListLastRootItem(const HListRec* list) {
  TbxHandle last{};
  for (TbxHandle h = list->rootItem; h; h = HListItemOf(h)->next) last = h;
  return last;
}

void HListAttachSublist(HListRec* list, TbxHandle item, HListRec* sublist) {
  // A list under itself, or under a list it holds, is refused: clearing it
  // would dispose the list being cleared and a copy would never end.
  if (HListIsValid(sublist) && ReachesList(sublist, list)) return;
  HListItem* it = HListItemOf(item);
  it->sublistList = HListIsValid(sublist) ? sublist->id : 0;
  it->firstChild = it->sublistList != 0 ? sublist->rootItem : TbxHandle{};
  list->dirty = 1;
}

void HListCopy(HListRec* source, HListRec* destination) {
  if (!HListIsValid(source) || !HListIsValid(destination)) return;
  HListClear(destination);
  // Each job copies one chain under the copy of its parent (none: the root).
  struct Job {
    TbxHandle chain, parentCopy;
    size_t depth;
  };
  std::vector<Job> jobs{{source->rootItem, TbxHandle{}, 0}};
  TbxHandle root{};
  while (!jobs.empty()) {
    const Job job = jobs.back();
    jobs.pop_back();
    TbxHandle tail{};
    for (TbxHandle h = job.chain; h; h = HListItemOf(h)->next) {
      TbxHandle copy{};
      if (HandleDuplicateNoPurge(h, &copy) != 0 || !copy) continue;  // left out
      HListItem* c = HListItemOf(copy);
      c->next = c->firstChild = c->parent = TbxHandle{};
      c->sublistList = 0;
      if (tail) {
        HListItemOf(tail)->next = copy;
      } else if (job.parentCopy) {
        HListItemOf(job.parentCopy)->firstChild = copy;
      } else {
        root = copy;
      }
      tail = copy;
      const TbxHandle children = hlist::ChildChain(h);
      if (children && job.depth < hlist::kMaxDepth) jobs.push_back({children, copy, job.depth + 1});
    }
  }
  destination->rootItem = root;
  destination->lastRootItem = HListLastRootItem(destination);
  destination->dirty = 1;
}
