#include "engine/index/index_transaction.h"

#include <algorithm>
#include <map>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"

namespace {

// The in-memory pages of one index of one process.
struct IndexPages {
  std::map<int32_t, TbxHandle> pages;
  int32_t next = 0;
  std::vector<int32_t> freed;
};

struct ProcessPages {
  IndexTransactionTree tree = kIndexTreeStored;
  std::map<int16_t, IndexPages> indexes;
};

// Keyed by the process's engine state: processes switch while they walk
// (queries yield), so each keeps its own tree selection.
std::map<const EngineProcessState*, ProcessPages> gProcesses;

ProcessPages& Mine() { return gProcesses[CurrentEngineProcess()]; }

void DisposePages(ProcessPages* p) {
  for (auto& [index, pages] : p->indexes) {
    for (auto& [number, h] : pages.pages) IndexPageDiscard(h);
  }
  p->indexes.clear();
}

int32_t StateWord(int16_t index, int32_t word) {
  return CacheWordAt(CurrentEngineProcess()->indexTransactionStates,
                     (index - 1) * (kIndexTransactionStateBytes / 4) + word);
}

}  // namespace

// ---- for the transactions ----

bool IndexTransactionStart() {
  EngineProcessState* s = CurrentEngineProcess();
  DisposePages(&Mine());
  DisposeHandleAndClear(&s->indexTransactionStates);
  return GrowTransactionStates(gDataFile.indexCount);
}

int16_t IndexTransactionApplyRemovals() {
  EngineProcessState* s = CurrentEngineProcess();
  if (!s->indexTransactionStates) return 0;
  int16_t first = 0;
  const int32_t states = CacheHandleSize(s->indexTransactionStates) / kIndexTransactionStateBytes;
  for (int16_t index = 1; index <= states && index <= gDataFile.indexCount; ++index) {
    if (TransactionTreeRoot(index, kIndexTreeRemoved) == -1) continue;
    std::vector<IndexWorkEntry> removed;
    int16_t err = IndexTransactionEntries(index, kIndexTreeRemoved, &removed);
    if (err == 0 && !BeginIndexUpdate(index)) err = EngineSetError(kEngineErrBadIndexPage);
    else if (err == 0) {
      for (const IndexWorkEntry& e : removed) {
        const int16_t one = IndexDeleteKey(e.key, e.record);
        if (err == 0) err = one;
      }
      EndIndexUpdate();
    }
    if (first == 0) first = err;
  }
  return first;
}

void IndexTransactionDiscard() {
  auto it = gProcesses.find(CurrentEngineProcess());
  if (it != gProcesses.end()) {
    DisposePages(&it->second);
    gProcesses.erase(it);
  }
  DisposeHandleAndClear(&CurrentEngineProcess()->indexTransactionStates);
}

int16_t IndexTransactionEntries(int16_t index, IndexTransactionTree tree,
                                std::vector<IndexWorkEntry>* out) {
  out->clear();
  const bool held = CurrentIndexNumber() == index;
  if (!held && !BeginIndexUpdate(index)) return EngineSetError(kEngineErrBadIndexPage);
  int16_t err = 0;
  {
    const IndexInMemoryScope scope(tree);
    err = IndexTreeEntries(out);
  }
  if (!held) EndIndexUpdate();
  return err;
}

int32_t IndexTransactionPageCount(int16_t index) {
  const auto it = gProcesses.find(CurrentEngineProcess());
  if (it == gProcesses.end()) return 0;
  const auto pages = it->second.indexes.find(index);
  return pages == it->second.indexes.end() ? 0 : int32_t(pages->second.pages.size());
}

// ---- for the index layer ----

bool IndexInTransaction() { return CurrentEngineProcess()->transactionActive != 0; }

IndexTransactionTree CurrentInMemoryTree() {
  if (!CurrentEngineProcess()->indexInMemory) return kIndexTreeStored;
  const auto it = gProcesses.find(CurrentEngineProcess());
  return it == gProcesses.end() ? kIndexTreeStored : it->second.tree;
}

IndexInMemoryScope::IndexInMemoryScope(IndexTransactionTree tree) {
  EngineProcessState* s = CurrentEngineProcess();
  ProcessPages& p = Mine();
  savedFlag_ = s->indexInMemory;
  savedTree_ = p.tree;
  p.tree = tree;
  s->indexInMemory = tree == kIndexTreeStored ? 0 : 1;
}

IndexInMemoryScope::~IndexInMemoryScope() {
  CurrentEngineProcess()->indexInMemory = savedFlag_;
  Mine().tree = savedTree_;
}

int32_t TransactionTreeRoot(int16_t index, IndexTransactionTree tree) {
  const TbxHandle states = CurrentEngineProcess()->indexTransactionStates;
  if (tree == kIndexTreeStored || index < 1 ||
      index * kIndexTransactionStateBytes > CacheHandleSize(states)) {
    return -1;
  }
  return StateWord(index, tree);
}

void SetTransactionTreeRoot(int16_t index, IndexTransactionTree tree, int32_t root) {
  const TbxHandle states = CurrentEngineProcess()->indexTransactionStates;
  if (tree == kIndexTreeStored || index < 1) return;
  if (index * kIndexTransactionStateBytes > CacheHandleSize(states) &&
      !GrowTransactionStates(index)) {
    return;
  }
  CacheSetWordAt(CurrentEngineProcess()->indexTransactionStates,
                 (index - 1) * (kIndexTransactionStateBytes / 4) + tree, root);
}

bool GrowTransactionStates(int16_t count) {
  EngineProcessState* s = CurrentEngineProcess();
  const int32_t want = std::max<int32_t>(count, 0) * kIndexTransactionStateBytes;
  int32_t have = s->indexTransactionStates ? CacheHandleSize(s->indexTransactionStates) : 0;
  if (have < 0) have = 0;
  if (!s->indexTransactionStates) {
    // New states: pages left by an earlier holder of this process state
    // (a transaction never cleaned up) belong to no tree any more.
    DisposePages(&Mine());
    s->indexTransactionStates = CacheHandleNew(want, kCacheTagDefault);
    if (!s->indexTransactionStates) return false;
  } else if (have >= want) {
    return true;
  } else if (CacheHandleSetSize(s->indexTransactionStates, want) != 0) {
    return false;
  }
  for (int32_t i = have / kIndexTransactionStateBytes; i < count; ++i) {
    CacheSetWordAt(s->indexTransactionStates, 3 * i, 0);
    CacheSetWordAt(s->indexTransactionStates, 3 * i + 1, -1);
    CacheSetWordAt(s->indexTransactionStates, 3 * i + 2, -1);
  }
  return true;
}

TbxHandle TransactionPageFind(int16_t index, int32_t page) {
  const auto it = gProcesses.find(CurrentEngineProcess());
  if (it == gProcesses.end()) return TbxHandle{};
  const auto pages = it->second.indexes.find(index);
  if (pages == it->second.indexes.end()) return TbxHandle{};
  const auto p = pages->second.pages.find(page);
  return p == pages->second.pages.end() ? TbxHandle{} : p->second;
}

int16_t TransactionPageAdd(int16_t index, TbxHandle page, int32_t* number) {
  IndexPages& pages = Mine().indexes[index];
  int32_t n;
  if (!pages.freed.empty()) {
    n = pages.freed.back();
    pages.freed.pop_back();
  } else {
    if (pages.next > kIndexPageMaxNumber) return EngineSetError(kEngineErrNumbersExhausted);
    n = pages.next++;
  }
  pages.pages[n] = page;
  *number = n;
  return 0;
}

void TransactionPageForget(int16_t index, int32_t page) {
  const auto it = gProcesses.find(CurrentEngineProcess());
  if (it == gProcesses.end()) return;
  const auto pages = it->second.indexes.find(index);
  if (pages == it->second.indexes.end()) return;
  if (pages->second.pages.erase(page)) pages->second.freed.push_back(page);
}

void ResetIndexTransactionsForTests() {
  for (auto& [state, pages] : gProcesses) DisposePages(&pages);
  gProcesses.clear();
}
