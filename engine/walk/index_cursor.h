// A walk over one tree of the process's current index (BeginIndexUpdate
// held) in key order, one entry at a time, with an explicit stack of
// {page, entry position, entry count} for the path from the root to the
// current entry.
//
// Ascending: the leftmost subtree, then each entry followed by its right
// subtree; descending: the mirror image.  Entries with equal keys come in
// record-number order (ascending) or its reverse (descending), as the tree
// keeps them.
//
// The tree is the stored index or, inside a transaction, the process's added
// tree (index_transaction.h).  Walking the stored index inside a transaction
// leaves out the entries the transaction put aside.  Pages stay held while
// they are on the stack and are given back at the end.
//
// A damaged tree ends the walk with 55035 (pages deeper than 24 levels, or
// more page visits than the tree has pages, as a child pointing back up
// would cause); a page that cannot be loaded ends it with the load's code.
// The entries met before stay delivered.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/index/index_page.h"
#include "engine/index/index_transaction.h"
#include "platform/tbx_types.h"

class IndexWalkCursor {
 public:
  IndexWalkCursor(IndexTransactionTree tree, bool descending);
  ~IndexWalkCursor();
  IndexWalkCursor(const IndexWalkCursor&) = delete;
  IndexWalkCursor& operator=(const IndexWalkCursor&) = delete;

  // The next entry in walk order; false at the end or after an error.  May
  // yield (when the time slice is over, at each page loaded).
  bool Next(IndexWorkEntry* out);
  // 0, or the code that ended the walk.
  int16_t error() const { return error_; }
  // Pages loaded so far (each visit counts).
  int32_t pagesVisited() const { return visits_; }

 private:
  struct Frame {
    TbxHandle page;
    int32_t position;  // the next entry to deliver (1..count)
    int32_t count;
  };
  bool Descend(int32_t page);
  void Pop();
  bool PutAside(const IndexWorkEntry& e) const;

  IndexTransactionTree tree_;
  bool descending_;
  bool hideRemoved_ = false;
  bool switchTree_ = false;
  bool started_ = false;
  int32_t visitLimit_ = 0;
  int32_t visits_ = 0;
  int16_t error_ = 0;
  std::vector<Frame> stack_;
};

// The walk of the current index as the process sees it: outside a
// transaction the stored tree; inside one the stored tree (without what the
// transaction put aside) merged with the added tree.  At each step the
// current entries of both are compared by key in tree order and the smaller
// one (the larger one descending) is delivered, the stored entry first on
// equal keys; a tree at its end no longer takes part.
class IndexMergeWalk {
 public:
  explicit IndexMergeWalk(bool descending);
  IndexMergeWalk(const IndexMergeWalk&) = delete;
  IndexMergeWalk& operator=(const IndexMergeWalk&) = delete;

  // The next entry; false at the end or after an error.  May yield.
  bool Next(IndexWorkEntry* out);
  // 0, or the first code that ended a tree's walk.
  int16_t error() const;
  int32_t pagesVisited() const;

 private:
  struct Side {
    IndexWalkCursor cursor;
    IndexWorkEntry entry;
    bool has = false;
    Side(IndexTransactionTree tree, bool descending) : cursor(tree, descending) {}
  };
  void Advance(Side* side);

  bool descending_;
  bool started_ = false;
  Side stored_;
  std::optional<Side> added_;
};
