// Moving and finding items of a hierarchical list (commands/lists/hlist.h)
// as the query and sort editors' lists do: an item taken out of the tree
// wherever it hangs, put back before another or at the end of the root
// chain, and the row under a vertical position.  Nothing here yields.
#pragma once

#include <cstdint>

#include "commands/lists/hlist.h"
#include "platform/tbx_types.h"

// HListMoveItem targets besides a position: the end of the root chain, and
// out of the list (the caller then owns the item).
constexpr int32_t kHListMoveToEnd = -1;
constexpr int32_t kHListMoveOut = -2;

// Removes item from the chain whose first link is *rootLink, searching the
// sublists too; true when found.  The item's own links are left as they were.
bool HListUnlinkItem(TbxHandle* rootLink, TbxHandle item);
// HListUnlinkItem from the list's root chain, its next link cleared and the
// list's last root item kept right.
void HListDetachItem(HListRec* list, TbxHandle item);

// Moves the item at position (1-based, in the shown rows) before the item at
// target, to the end (kHListMoveToEnd, also for a target beyond the count)
// or out of the list (kHListMoveOut: *removed set).  Null, nothing changed,
// for a position outside 1..count or equal to the target.  Unless removed,
// the moved item becomes the selection.  The item moved.
TbxHandle HListMoveItem(HListRec* list, int32_t position, int32_t target, bool* removed);

// The row (counting from 1) at vertical position v of the list, -1 below
// the items.  rect (may be null) gets that row's rectangle in the row area,
// indented by its depth when the list shows a hierarchy; for no row, the
// empty part of the list below the items.
int32_t HListRowAt(HListRec* list, int16_t v, TbxRect* rect);
