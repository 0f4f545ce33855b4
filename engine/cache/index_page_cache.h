// The index page cache: every loaded index page, keyed by (index, page).
//
// One entry per index (the table grows to the number of indexes), each a
// first level of 512 slots indexed by page >> 9 whose slots hold second
// levels of 512 slots indexed by page & 0x1ff; levels are cache handles of
// 2048 bytes (512 32-bit handle ids, purpose tag 23, zero-filled when made).
// Page numbers run 0 .. 0x3ffff.
//
// The cache reads these bytes of a page's in-memory header (the index page
// layer owns the layout):
//   0   int16  cache use count (-1: not registered in the cache)
//   8   int16  hold count (a held page is never released)
//   11  uint8  to be written by the flush
//   12  uint8  modified
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum : int32_t {
  kIndexPageUseCountAt = 0,
  kIndexPageHoldCountAt = 8,
  kIndexPageToWriteAt = 11,
  kIndexPageModifiedAt = 12,
  kIndexPageCacheHeaderBytes = 13,
  kIndexPageMaxNumber = 0x3ffff,
};

// The registered page or null.  With count set the page's use count goes up by
// one; a count above 32000 is set back to 100.
TbxHandle IndexPageCacheLookup(int32_t page, int16_t index, bool count);
// Registers the page (a page not yet registered gets use count 0); false for
// an index below 1, a page out of range, a handle shorter than the header, or
// when a level cannot be made.  The page stays the caller's: the cache only
// keeps its handle.  An older page in the slot is only unregistered.
bool IndexPageCachePut(int32_t page, int16_t index, TbxHandle handle);
// Unregisters the page (its use count becomes -1; the handle stays the
// caller's) and frees levels left empty whose lock bits (gLockIndexCache) are
// clear.
void IndexPageCacheRemove(int32_t page, int16_t index);

// For the flush's memory release: disposes idle pages (hold count 0, neither
// to be written nor modified) of use count at most useLimit (negative: any),
// then levels left empty and, when no index has a level and
// gLockIndexPageTable is clear, the table itself; stops once wanted bytes
// are released.  The bytes released.
int32_t ReleaseIndexPageMemory(int32_t wanted, int useLimit);
// Lowers every registered page's use count above 1 by one.
void AgeIndexPageCache();
// Frees the levels of every index (the pages stay their owners') and the table.
void IndexPageCacheReset();
// Frees every registered page, written or not, then the levels and the table
// (the data file's pages are going).  A page someone holds is only marked out
// of the cache: its holder's release frees it.
void IndexPageCacheDiscard();
