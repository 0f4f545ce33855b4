#include "engine/walk/index_cursor.h"

#include <optional>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"

namespace {

// No sound tree of 2^18 pages with at least 32 entries a page is deeper.
constexpr size_t kMaxDepth = 24;

// The cursor's tree made the one page calls work on, for a scope.  Outside
// a transaction only the stored tree exists and nothing needs switching.
class TreeScope {
 public:
  TreeScope(bool needed, IndexTransactionTree tree) {
    if (needed) scope_.emplace(tree);
  }

 private:
  std::optional<IndexInMemoryScope> scope_;
};

}  // namespace

IndexWalkCursor::IndexWalkCursor(IndexTransactionTree tree, bool descending)
    : tree_(tree), descending_(descending) {
  const int16_t index = CurrentIndexNumber();
  switchTree_ = IndexInTransaction() || tree_ != kIndexTreeStored;
  if (tree_ == kIndexTreeStored) {
    // Every page of a sound tree is visited once.
    visitLimit_ = CurrentEngineProcess()->indexPageCount;
    hideRemoved_ = IndexInTransaction() && TransactionTreeRoot(index, kIndexTreeRemoved) != -1;
  } else {
    visitLimit_ = IndexTransactionPageCount(index);
  }
}

IndexWalkCursor::~IndexWalkCursor() {
  while (!stack_.empty()) Pop();
}

void IndexWalkCursor::Pop() {
  const TreeScope scope(switchTree_, tree_);
  IndexPageRelease(&stack_.back().page);
  stack_.pop_back();
}

// Pushes page and the chain of children towards the walk's first entry
// below it (leftmost ascending, rightmost descending).
bool IndexWalkCursor::Descend(int32_t page) {
  const TreeScope scope(switchTree_, tree_);
  while (page != -1) {
    if (stack_.size() >= kMaxDepth || visits_ >= visitLimit_) {
      error_ = kIndexErrPageDamaged;
      return false;
    }
    Frame f;
    if (const int16_t err = IndexPageLoad(page, &f.page)) {
      error_ = err;
      return false;
    }
    ++visits_;
    f.count = IndexPageEntryCount(f.page);
    f.position = descending_ ? f.count : 1;
    const int32_t child = IndexPageChild(f.page, descending_ ? f.count : 0);
    stack_.push_back(f);
    EngineYieldIfDue();
    page = child;
  }
  return true;
}

bool IndexWalkCursor::PutAside(const IndexWorkEntry& e) const {
  const IndexInMemoryScope scope(kIndexTreeRemoved);
  int16_t err = 0;
  return IndexTreeContains(e.key, e.record, &err);
}

bool IndexWalkCursor::Next(IndexWorkEntry* out) {
  if (!started_) {
    started_ = true;
    int32_t root = -1;
    {
      const TreeScope scope(switchTree_, tree_);
      root = IndexCurrentRoot();
    }
    if (!Descend(root)) return false;
  }
  while (error_ == 0 && !stack_.empty()) {
    Frame& f = stack_.back();
    if (f.position < 1 || f.position > f.count) {
      Pop();
      continue;
    }
    const int32_t i = f.position;
    bool read = false;
    {
      const TreeScope scope(switchTree_, tree_);
      read = IndexEntryRead(f.page, i, out);
    }
    if (!read) {
      error_ = kIndexErrPageDamaged;
      return false;
    }
    // The subtree after the entry in walk order: its right child ascending,
    // the child before it descending.
    f.position = descending_ ? i - 1 : i + 1;
    int32_t child = -1;
    {
      const TreeScope scope(switchTree_, tree_);
      child = IndexPageChild(f.page, descending_ ? i - 1 : i);
    }
    if (!Descend(child)) return false;
    if (hideRemoved_ && PutAside(*out)) continue;
    return true;
  }
  return false;
}

IndexMergeWalk::IndexMergeWalk(bool descending)
    : descending_(descending), stored_(kIndexTreeStored, descending) {
  if (IndexInTransaction()) added_.emplace(kIndexTreeAdded, descending);
}

void IndexMergeWalk::Advance(Side* side) { side->has = side->cursor.Next(&side->entry); }

bool IndexMergeWalk::Next(IndexWorkEntry* out) {
  if (!started_) {
    started_ = true;
    Advance(&stored_);
    if (added_) Advance(&*added_);
  }
  // An error in either tree ends the walk: the order could not be kept.
  if (error() != 0) return false;
  Side* take = stored_.has ? &stored_ : nullptr;
  if (added_ && added_->has) {
    if (!take) {
      take = &*added_;
    } else {
      // Keys only: the entry's own record makes equal keys compare equal.
      const int16_t c = CompareTreeOrder(added_->entry.key, stored_.entry.record, stored_.entry);
      if (c == (descending_ ? 1 : 2)) take = &*added_;
    }
  }
  if (!take) return false;
  *out = take->entry;
  Advance(take);
  return true;
}

int16_t IndexMergeWalk::error() const {
  if (stored_.cursor.error() != 0) return stored_.cursor.error();
  return added_ ? added_->cursor.error() : int16_t(0);
}

int32_t IndexMergeWalk::pagesVisited() const {
  return stored_.cursor.pagesVisited() + (added_ ? added_->cursor.pagesVisited() : 0);
}
