// What the list's tree walks share.
#pragma once

#include <cstddef>

#include "commands/lists/hlist.h"

namespace hlist {

// The child chain of an item: its live attached list's root chain, none for
// a stale attached list, else its first child.
inline TbxHandle ChildChain(TbxHandle item) {
  const HListItem* it = HListItemOf(item);
  if (it->sublistList == 0) return it->firstChild;
  const HListRec* attached = HListFromId(it->sublistList);
  return attached != nullptr ? attached->rootItem : TbxHandle{};
}

// How deep a walk descends: a deeper tree (or attached lists that contain
// one another) is not followed further.
constexpr size_t kMaxDepth = size_t(1) << 20;

// Disposes the visible array and frees the items (the attached lists too
// unless they are independent); the root links are cleared.
void FreeRowsAndItems(HListRec* list);

}  // namespace hlist
