#include "engine/index/index_query.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_transaction.h"
#include "engine/index/index_build.h"
#include "engine/index/index_tree.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"
#include "resources/runtime/text_compare.h"

namespace {

constexpr unsigned char kWildcard = '@';
constexpr int kMaxDepth = 24;

struct Query {
  const IndexKeyValue* low = nullptr;
  const IndexKeyValue* high = nullptr;
  bool lowStrict = false;
  bool highStrict = false;
  bool firstOnly = false;
  int32_t limit = 0;  // 0: none
  int32_t found = 0;
  int32_t first = -1;  // first-only: the record taken
  IndexWorkEntry firstEntry;
  int16_t error = 0;
  // The array walk: the values in ascending order and the current one.
  const std::vector<IndexKeyValue>* values = nullptr;
  size_t at = 0;
  // Walking the stored index inside a transaction: entries the transaction
  // put aside (its removed tree) are left out.
  bool hideRemoved = false;
};

bool LimitReached(const Query& q) { return q.limit > 0 && q.found >= q.limit; }

// The stored records' bitmap, or the bitmap of the records created in the
// running transaction (bit n for record 18000000 + n).
TbxHandle BitmapFor(int32_t record) {
  EngineProcessState* s = CurrentEngineProcess();
  return record >= kFirstTransactionRecord ? s->foundTransaction : s->foundStored;
}

int32_t BitOf(int32_t record) {
  return record >= kFirstTransactionRecord ? record - kFirstTransactionRecord : record;
}

int32_t BitmapBytes(TbxHandle b) { return b ? std::max(CacheHandleSize(b), 0) : 0; }

bool BitTest(int32_t record) {
  const TbxHandle b = BitmapFor(record);
  const int32_t bit = BitOf(record);
  if (bit < 0 || (bit >> 3) >= BitmapBytes(b)) return false;
  const CachePeek p(b);
  return (p.data()[bit >> 3] >> (bit & 7)) & 1;
}

void BitSet(int32_t record, bool on) {
  const TbxHandle b = BitmapFor(record);
  const int32_t bit = BitOf(record);
  if (bit < 0 || (bit >> 3) >= BitmapBytes(b)) return;
  const CachePeek p(b);
  if (on) {
    p.data()[bit >> 3] |= uint8_t(1 << (bit & 7));
  } else {
    p.data()[bit >> 3] &= uint8_t(~(1 << (bit & 7)));
  }
}

bool PutAside(const IndexWorkEntry& e) {
  const IndexInMemoryScope scope(kIndexTreeRemoved);
  int16_t err = 0;
  return IndexTreeContains(e.key, e.record, &err);
}

// One entry within the bounds: its record is set (a record number beyond
// its bitmap, from a damaged page, is passed over).
void Take(Query& q, const IndexWorkEntry& e, int32_t* matches) {
  const int32_t bit = BitOf(e.record);
  if (e.record < 0 || (bit >> 3) >= BitmapBytes(BitmapFor(e.record))) return;
  if (q.hideRemoved && PutAside(e)) return;
  if (q.firstOnly) {
    if (!BitTest(e.record)) return;
    q.first = e.record;
    q.firstEntry = e;
  }
  BitSet(e.record, true);
  ++q.found;
  ++*matches;
}

void RaiseUseCount(TbxHandle h, int32_t matches) {
  const int16_t uses = IndexPageGet16(h, kPageUseCount);
  if (matches > 0 && uses >= 1 && uses <= 99) {
    IndexPageSet16(h, kPageUseCount, int16_t(uses + matches / 16 + 1));
  }
}

bool Load(Query& q, int32_t page, int depth, TbxHandle* h) {
  if (depth > kMaxDepth) {
    q.error = kIndexErrPageDamaged;
    return false;
  }
  if (const int16_t err = IndexPageLoad(page, h)) {
    q.error = err;
    return false;
  }
  return true;
}

void RangeWalk(Query& q, int32_t page, int depth) {
  if (page == -1 || LimitReached(q) || q.error) return;
  TbxHandle h;
  if (!Load(q, page, depth, &h)) return;
  const int32_t n = IndexPageEntryCount(h);
  IndexWorkEntry e;
  bool wholeWithinHigh = false;
  if (n > 0 && IndexEntryRead(h, n, &e)) {
    const int16_t c = CompareKeyToEntry(*q.high, e);
    wholeWithinHigh = c == 1 || (c == 0 && !q.highStrict);
  }
  EngineYieldIfDue();
  bool passedLow = false, ended = false;
  int32_t matches = 0;
  for (int32_t i = 1; i <= n && !ended; ++i) {
    if (!IndexEntryRead(h, i, &e)) break;
    if (!passedLow) {
      const int16_t c = CompareKeyToEntry(*q.low, e);
      if (c == 1 || (c == 0 && q.lowStrict)) continue;  // with the subtree to its left
      passedLow = true;
    }
    RangeWalk(q, IndexPageChild(h, i - 1), depth + 1);
    if (LimitReached(q) || q.error) {
      ended = true;
      break;
    }
    if (!wholeWithinHigh) {
      const int16_t c = CompareKeyToEntry(*q.high, e);
      if (c == 2 || (c == 0 && q.highStrict)) {
        ended = true;
        break;
      }
    }
    Take(q, e, &matches);
    if (LimitReached(q)) ended = true;
  }
  if (!ended) RangeWalk(q, IndexPageChild(h, n), depth + 1);
  RaiseUseCount(h, matches);
  IndexPageRelease(&h);
}

void PatternWalk(Query& q, int32_t page, int depth) {
  if (page == -1 || LimitReached(q) || q.error) return;
  TbxHandle h;
  if (!Load(q, page, depth, &h)) return;
  const int32_t n = IndexPageEntryCount(h);
  EngineYieldIfDue();
  const IndexKeyValue& pattern = *q.low;
  auto matchesPattern = [&](const IndexWorkEntry& e) {
    return TextCompare(e.key.alpha + 1, pattern.alpha + 1, e.key.alpha[0], pattern.alpha[0],
                       true) == 0;
  };
  // A page whose first and last keys are equal is matched once.
  IndexWorkEntry first, last;
  bool same = false, sameMatches = false;
  if (n > 0 && IndexEntryRead(h, 1, &first) && IndexEntryRead(h, n, &last)) {
    same = TextCompare(first.key.alpha + 1, last.key.alpha + 1, first.key.alpha[0],
                       last.key.alpha[0], false) == 0;
    sameMatches = same && matchesPattern(first);
  }
  int32_t matches = 0;
  IndexWorkEntry e;
  for (int32_t i = 1; i <= n && !LimitReached(q) && !q.error; ++i) {
    PatternWalk(q, IndexPageChild(h, i - 1), depth + 1);
    if (LimitReached(q) || q.error || !IndexEntryRead(h, i, &e)) break;
    if (same ? sameMatches : matchesPattern(e)) Take(q, e, &matches);
  }
  if (!LimitReached(q) && !q.error) PatternWalk(q, IndexPageChild(h, n), depth + 1);
  RaiseUseCount(h, matches);
  IndexPageRelease(&h);
}

// The array walk: the index order merged with the ascending values.
void ArrayWalk(Query& q, int32_t page, int depth) {
  const std::vector<IndexKeyValue>& values = *q.values;
  if (page == -1 || LimitReached(q) || q.error || q.at >= values.size()) return;
  TbxHandle h;
  if (!Load(q, page, depth, &h)) return;
  const int32_t n = IndexPageEntryCount(h);
  EngineYieldIfDue();
  int32_t matches = 0;
  IndexWorkEntry e;
  bool ended = false;
  for (int32_t i = 1; i <= n && !ended; ++i) {
    if (!IndexEntryRead(h, i, &e)) break;
    // Keys below the entry lie in its left subtree.
    if (CompareKeyToEntry(values[q.at], e) != 1) ArrayWalk(q, IndexPageChild(h, i - 1), depth + 1);
    if (LimitReached(q) || q.error) break;
    while (q.at < values.size() && CompareKeyToEntry(values[q.at], e) == 2) ++q.at;
    if (q.at >= values.size()) {
      ended = true;
      break;
    }
    if (CompareKeyToEntry(values[q.at], e) == 0) Take(q, e, &matches);
    if (LimitReached(q)) ended = true;
  }
  if (!ended && !LimitReached(q) && !q.error) ArrayWalk(q, IndexPageChild(h, n), depth + 1);
  RaiseUseCount(h, matches);
  IndexPageRelease(&h);
}

// One bitmap sized to bytes, new (cleared, or all set for a first-only
// query) or kept.
bool PrepareOne(TbxHandle* b, int32_t bytes, bool fresh, bool allSet) {
  if (fresh) DisposeHandleAndClear(b);
  if (!*b) {
    *b = CacheHandleNew(bytes, kCacheTagSelection);
    if (!*b) return false;
  } else if (CacheHandleSize(*b) != bytes) {
    if (CacheHandleSetSize(*b, bytes) != 0) return false;
  }
  if (fresh && allSet && bytes > 0) {
    const CachePeek p(*b);
    std::memset(p.data(), 0xff, size_t(bytes));
  }
  return true;
}

// The found bitmaps sized to the table: the stored records', and inside a
// transaction the created records'.
bool PrepareBitmap(int16_t table, bool fresh, bool allSet) {
  DataTableEntry entry;
  const int16_t t = int16_t(std::abs(table));
  if (!GetTableEntry(t, &entry)) return false;
  EngineProcessState* s = CurrentEngineProcess();
  if (!PrepareOne(&s->foundStored, (std::max(entry.recordCount, 0) + 7) / 8, fresh, allSet)) {
    return false;
  }
  if (!IndexInTransaction()) {
    if (fresh) DisposeHandleAndClear(&s->foundTransaction);
    return true;
  }
  const TableState* ts = CurrentTableState(t);
  const int32_t created = ts ? std::max(ts->transactionNumbers, 0) : 0;
  return PrepareOne(&s->foundTransaction, (created + 7) / 8, fresh, allSet);
}

enum class Walk { kRange, kPattern, kArray };

void RunWalk(Query& q, Walk walk, int32_t root) {
  switch (walk) {
    case Walk::kRange: RangeWalk(q, root, 0); break;
    case Walk::kPattern: PatternWalk(q, root, 0); break;
    case Walk::kArray:
      q.at = 0;
      ArrayWalk(q, root, 0);
      break;
  }
}

// The stored index (leaving out what the transaction put aside), and inside
// a transaction the added tree; first-only walks the added tree first.
void WalkTrees(Query& q, Walk walk) {
  const int16_t index = CurrentIndexNumber();
  if (!IndexInTransaction()) {
    RunWalk(q, walk, IndexCurrentRoot());
    return;
  }
  auto stored = [&] {
    q.hideRemoved = TransactionTreeRoot(index, kIndexTreeRemoved) != -1;
    RunWalk(q, walk, IndexCurrentRoot());
    q.hideRemoved = false;
  };
  auto added = [&] {
    const IndexInMemoryScope scope(kIndexTreeAdded);
    RunWalk(q, walk, IndexCurrentRoot());
  };
  if (q.firstOnly) {
    added();
    if (!LimitReached(q) && !q.error) stored();
  } else {
    stored();
    if (!q.error) added();
  }
}

void ClearBitmap(TbxHandle b) {
  const int32_t bytes = BitmapBytes(b);
  if (bytes <= 0) return;
  const CachePeek p(b);
  std::memset(p.data(), 0, size_t(bytes));
}

int16_t Run(int16_t table, IndexKeyValue* low, const IndexKeyValue* high, bool lowStrict,
            bool highStrict, bool firstOnly, const std::vector<IndexKeyValue>* values) {
  EngineProcessState* s = CurrentEngineProcess();
  if (CurrentIndexNumber() == 0 || (!values && (!low || !high))) {
    return EngineSetError(kEngineErrBadIndexPage);
  }
  if (!PrepareBitmap(table, table > 0, firstOnly)) return EngineSetError(kEngineErrMemory);
  Query q;
  q.low = low;
  q.high = high;
  q.lowStrict = lowStrict;
  q.highStrict = highStrict;
  q.firstOnly = firstOnly;
  q.values = values;
  // Inside a transaction the limit is lifted: both trees are walked.
  q.limit = firstOnly ? 1 : (IndexInTransaction() ? 0 : std::max(s->foundLimit, 0));
  Walk walk = Walk::kRange;
  if (values) {
    walk = Walk::kArray;
  } else if (low->type == 0 && low->alpha[0] >= 2 && low->alpha[1] == kWildcard) {
    walk = Walk::kPattern;
  }
  if (walk != Walk::kArray || !values->empty()) WalkTrees(q, walk);
  if (firstOnly) {
    ClearBitmap(s->foundStored);
    ClearBitmap(s->foundTransaction);
    if (q.first >= 0) {
      BitSet(q.first, true);
      if (low && q.firstEntry.key.type == 0) {
        std::memcpy(low->alpha, q.firstEntry.key.alpha, sizeof low->alpha);
      }
    }
  }
  EngineClearError();
  return q.error;
}

int32_t FirstSetBit(TbxHandle b) {
  const int32_t bytes = BitmapBytes(b);
  if (bytes <= 0) return -1;
  const CachePeek p(b);
  for (int32_t i = 0; i < bytes; ++i) {
    if (p.data()[i]) return i * 8 + __builtin_ctz(p.data()[i]);
  }
  return -1;
}

}  // namespace

int16_t IndexQuery(int16_t table, IndexKeyValue* low, const IndexKeyValue* high, bool lowStrict,
                   bool highStrict, bool firstOnly) {
  return Run(table, low, high, lowStrict, highStrict, firstOnly, nullptr);
}

int16_t IndexQueryArray(int16_t table, const std::vector<IndexKeyValue>& values, bool firstOnly) {
  std::vector<IndexKeyValue> sorted = values;
  const uint8_t kind = CurrentEngineProcess()->indexKeyKind;
  for (IndexKeyValue& v : sorted) {
    if (v.type == 0 || IndexKeyBytes(v.type) > 0) v.type = kind;
  }
  // The walk needs ascending values; equal neighbours are kept once.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [kind](const IndexKeyValue& a, const IndexKeyValue& b) {
                     return IndexSortKeyLess(kind, IndexSortKey{0, a}, IndexSortKey{0, b});
                   });
  return Run(table, nullptr, nullptr, false, false, firstOnly, &sorted);
}

int32_t IndexFindRecordInTransaction(IndexKeyValue* key, bool copyBack) {
  EngineProcessState* s = CurrentEngineProcess();
  IndexDescriptor d;
  if (!GetIndexDescriptor(CurrentIndexNumber(), &d)) {
    EngineSetError(kEngineErrBadIndexPage);
    return -1;
  }
  // The caller's found records and limit are put back afterwards.
  const TbxHandle stored = s->foundStored, created = s->foundTransaction;
  const int32_t limit = s->foundLimit;
  s->foundStored = TbxHandle{};
  s->foundTransaction = TbxHandle{};
  s->foundLimit = 0;
  IndexKeyValue low = *key;
  const int16_t err = IndexQuery(d.table, &low, key, false, false, copyBack);
  int32_t record = -1;
  if (err == 0) {
    record = FirstSetBit(s->foundStored);
    if (record < 0) {
      const int32_t n = FirstSetBit(s->foundTransaction);
      if (n >= 0) record = kFirstTransactionRecord + n;
    }
    if (record >= 0 && copyBack && key->type == 0) *key = low;
  }
  DisposeHandleAndClear(&s->foundStored);
  DisposeHandleAndClear(&s->foundTransaction);
  s->foundStored = stored;
  s->foundTransaction = created;
  s->foundLimit = limit;
  if (err != 0) EngineSetError(err);
  return record;
}

bool IndexQueryFound(int32_t record) { return BitTest(record); }

int32_t IndexQueryFoundCount() {
  int32_t n = 0;
  for (const TbxHandle b :
       {CurrentEngineProcess()->foundStored, CurrentEngineProcess()->foundTransaction}) {
    const int32_t bytes = BitmapBytes(b);
    if (bytes == 0) continue;
    const CachePeek p(b);
    for (int32_t i = 0; i < bytes; ++i) n += __builtin_popcount(p.data()[i]);
  }
  return n;
}

void IndexQueryReleaseFound() {
  DisposeHandleAndClear(&CurrentEngineProcess()->foundStored);
  DisposeHandleAndClear(&CurrentEngineProcess()->foundTransaction);
}

FoundBitmapsAside::FoundBitmapsAside() {
  EngineProcessState* s = CurrentEngineProcess();
  stored_ = s->foundStored;
  created_ = s->foundTransaction;
  limit_ = s->foundLimit;
  s->foundStored = TbxHandle{};
  s->foundTransaction = TbxHandle{};
  s->foundLimit = 0;
}

FoundBitmapsAside::~FoundBitmapsAside() {
  IndexQueryReleaseFound();
  EngineProcessState* s = CurrentEngineProcess();
  s->foundStored = stored_;
  s->foundTransaction = created_;
  s->foundLimit = limit_;
}
