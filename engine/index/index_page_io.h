// Index pages of the process's current index (BeginIndexUpdate): new pages,
// loading through the page cache, saving, freeing, giving back, writing; and
// the index update context itself.
//
// A page's life: new (use count -1, held, to be written, modified) -> saved
// (registered in the page cache, to be written) -> written by the cache flush
// (to-be-written cleared) -> loaded again (hold count + 1) -> released (hold
// count - 1) -> purged by the cache when idle and clean.  A freed page leaves
// the cache and joins the index's free chain: its page-address entry holds
// -(next free page), or -17000000 at the chain's end, with length 0.
//
// Every call leaves its code in LastEngineError (and the failed flag) and
// reports page errors through ReportFieldIndexError (context 11); none yields
// except BeginIndexUpdate while another process holds the index.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

enum : int16_t {
  kIndexErrPageDamaged = int16_t(55035),  // count outside 0..capacity, or data that does not fit
  kIndexErrNoPageAddress = int16_t(55036),
  kIndexErrNotInMemory = int16_t(55561),
  kIndexErrCacheFull = int16_t(65428),
  kIndexErrDataStillFull = 1,  // the data file stayed full after the report
};
constexpr int32_t kIndexFreeChainEnd = -17000000;
constexpr int16_t kIndexErrorContext = 11;

// ---- the update context ----
// Takes index for the running process: waits (yielding) while another
// process updates it, sets its state to 16 and copies page count, root, free
// head, key kind and twice the half order into the process's context.  False
// for a number outside 1..count, a free slot (kind 5), or when the process
// already holds an index (the context is not nested).  May yield.
bool BeginIndexUpdate(int16_t index);
// Gives the index back: marks the descriptor changed when page count, root
// or free head moved since BeginIndexUpdate, lowers its state by 16 and
// clears the context.  Nothing when no index is held.
void EndIndexUpdate();
// The running process's current index, 0 when none.
int16_t CurrentIndexNumber();

// The root of the tree the process works on: the current index's stored
// root, or inside an IndexInMemoryScope the root of that transaction tree
// (index_transaction.h).
int32_t IndexCurrentRoot();
void IndexSetCurrentRoot(int32_t root);

// ---- pages (of the current index) ----
// While the process's in-memory flag is set (a transaction tree), pages are
// the transaction's: IndexPageNew numbers them in the transaction's own space
// and gives them no data-file space or page address, IndexPageLoad finds
// them only there (55561 otherwise), saving only marks them, freeing keeps
// no space, and a freed page is disposed when released.
// A new empty page (held, not registered) with a page number (the free
// chain's head, else the page count, which then grows) and 512 bytes of
// data-file space.  0 with *page and *handle set, or the code.
int16_t IndexPageNew(int32_t* page, TbxHandle* handle);
// The page, held (hold count + 1), from the cache or read from the file.
// 0 with *handle, else the code (*handle null).
int16_t IndexPageLoad(int32_t page, TbxHandle* handle);
// Makes the page's changes durable: registers it in the page cache and marks
// it to be written.  A page keeps its space while it fits in it (a page that
// shrinks keeps its blocks); one that outgrew its 512-byte blocks gets new
// space and its old blocks are freed.  Nothing when it is not modified.  0
// or the code.
int16_t IndexPageSave(int32_t page, TbxHandle handle);
// Drops one hold and the rebalancing flag; a page not registered in the
// cache is disposed (unless pages stay in memory).  *handle becomes null.
void IndexPageRelease(TbxHandle* handle);
// Disposes the page handle at once (it must not be registered).
void IndexPageDiscard(TbxHandle handle);
// Frees the page's blocks in the data file (the length its page-address
// entry records), clears its to-be-written mark and marks it freed (nothing
// while pages stay in memory).
void IndexPageFreeSpace(int32_t page, TbxHandle handle);
// Removes the page from the cache and puts its number at the head of the
// current index's free chain.  0 or the address store's code.
int16_t IndexPageFreeNumber(int32_t page);
// Writes the page's stored form at its address (swapped for a foreign file,
// the page itself left as it was).  0 or the write's code.
int16_t IndexPageWrite(TbxHandle handle);
// Adds delta to the use count of every idle registered page of the index
// and keeps the counts within 1..10.
void IndexPageCacheAge(int16_t index, int32_t delta);

// ---- the flush's view ----
// Pages saved and not yet written, as (index, page) with the stamp of their
// last save.
struct IndexDirtyPage {
  int16_t index;
  int32_t page;
  uint32_t stamp;
};
// Every page saved since it was last written (in no particular order).
void IndexDirtyPages(std::vector<IndexDirtyPage>* out);
// Clears the page's to-be-written mark when no save came after stamp.
void IndexPageWritten(int16_t index, int32_t page, uint32_t stamp);
// Forgets every dirty mark of the index (it is being dropped: its pages
// must not be written into space given back).
void IndexForgetDirtyPages(int16_t index);
// Forgets the dirty list and the context (tests).
void ResetIndexPagesForTests();
