// The index side of a transaction: what the index layer keeps while the
// running process is in a transaction (EngineProcessState::transactionActive).
//
// The stored indexes are not changed inside a transaction.  Per index the
// process keeps two trees of its own whose pages stay in memory (never
// registered in the page cache, never given data-file space or a page
// address, numbered in a space of their own):
//   - the added tree: every key inserted inside the transaction (records
//     created in it from 18000000 up, and new keys of stored records);
//   - the removed tree: the entries of the stored index that deletions
//     inside the transaction took out (old keys of saved or deleted stored
//     records).  Queries leave those entries out.
// A deletion of an entry of the added tree only removes it there; an
// insertion of an entry held in the removed tree only takes it out of that
// tree (the stored entry counts again).  So a cancel leaves the stored
// indexes exactly as they were, and validation applies the removals
// (IndexTransactionApplyRemovals) before the records it saves insert their
// new keys into the stored indexes.
//
// The per-index state (EngineProcessState::indexTransactionStates, 12 bytes
// per index, host order): int32 0, int32 root of the added tree, int32 root
// of the removed tree (-1 empty).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/index/index_page.h"
#include "platform/tbx_types.h"

constexpr int32_t kIndexTransactionStateBytes = 12;
constexpr int32_t kFirstTransactionRecord = 18000000;

enum IndexTransactionTree : int {
  kIndexTreeStored = 0,
  kIndexTreeAdded = 1,
  kIndexTreeRemoved = 2,
};

// ---- for the transactions ----
// Makes the per-index states ({0, -1, -1} for every descriptor) and forgets
// any in-memory tree left from before.  False when memory fails (no state).
bool IndexTransactionStart();
// Validation: removes from the stored indexes every entry the transaction
// took out of them (in no index held by another process meanwhile: waits
// for it).  Must run while the process is no longer in the transaction (so
// that the stored indexes are the ones changed).  0 or the first error; the
// removals go on after an error.
int16_t IndexTransactionApplyRemovals();
// The end cleanup: disposes every page of the process's in-memory trees and
// the per-index states.
void IndexTransactionDiscard();

// The entries of one in-memory tree of index, in tree order (tests, checks).
// 0 or the load error.
int16_t IndexTransactionEntries(int16_t index, IndexTransactionTree tree,
                                std::vector<IndexWorkEntry>* out);
// Pages the process holds in memory for index.
int32_t IndexTransactionPageCount(int16_t index);

// ---- for the index layer ----
// True when the running process is in a transaction.
bool IndexInTransaction();
// The in-memory tree the process works on (kIndexTreeStored when none).
IndexTransactionTree CurrentInMemoryTree();
// Works on an in-memory tree of the current index for a scope: sets the
// process's in-memory flag and the tree, and puts both back at the end.
class IndexInMemoryScope {
 public:
  explicit IndexInMemoryScope(IndexTransactionTree tree);
  ~IndexInMemoryScope();
  IndexInMemoryScope(const IndexInMemoryScope&) = delete;
  IndexInMemoryScope& operator=(const IndexInMemoryScope&) = delete;

 private:
  uint8_t savedFlag_;
  IndexTransactionTree savedTree_;
};
// The root of an in-memory tree of index (-1 empty or no state).
int32_t TransactionTreeRoot(int16_t index, IndexTransactionTree tree);
void SetTransactionTreeRoot(int16_t index, IndexTransactionTree tree, int32_t root);
// Grows the states to count indexes (new ones {0, -1, -1}); false on memory.
bool GrowTransactionStates(int16_t count);
// A page of the process's in-memory trees of index, or null.
TbxHandle TransactionPageFind(int16_t index, int32_t page);
// Keeps a new page and gives it a number (a freed one first).  0 or -108.
int16_t TransactionPageAdd(int16_t index, TbxHandle page, int32_t* number);
// Forgets the page (its number is reused); the handle stays the caller's.
void TransactionPageForget(int16_t index, int32_t page);

// Forgets every process's in-memory pages (tests).
void ResetIndexTransactionsForTests();
