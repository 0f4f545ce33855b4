#include "engine/index/index_query.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/store/cache_handle_scope.h"
#include "engine/store/cache_zone.h"
#include "engine/store/data_file.h"
#include "engine/store/engine_errors.h"
#include "engine/store/engine_process.h"
#include "engine/store/engine_services.h"
#include "resources/runtime/text_compare.h"

namespace {

constexpr unsigned char kWildcard = '@';
constexpr int kMaxDepth = 24;
constexpr int32_t kFirstTransactionRecord = 18000000;

struct Query {
  const IndexKeyValue* low = nullptr;
  const IndexKeyValue* high = nullptr;
  bool lowStrict = false;
  bool highStrict = false;
  bool firstOnly = false;
  int32_t limit = 0;   // 0: none
  int32_t found = 0;
  int32_t first = -1;  // first-only: the record taken
  IndexWorkEntry firstEntry;
  int16_t error = 0;
};

bool LimitReached(const Query& q) { return q.limit > 0 && q.found >= q.limit; }

int32_t BitmapBytes() { return std::max(CacheHandleSize(CurrentEngineProcess()->foundStored), 0); }

bool BitTest(int32_t record) {
  const TbxHandle b = CurrentEngineProcess()->foundStored;
  if (record < 0 || (record >> 3) >= BitmapBytes()) return false;
  const CachePeek p(b);
  return (p.data()[record >> 3] >> (record & 7)) & 1;
}

void BitSet(int32_t record, bool on) {
  const TbxHandle b = CurrentEngineProcess()->foundStored;
  if (record < 0 || (record >> 3) >= BitmapBytes()) return;
  const CachePeek p(b);
  if (on) {
    p.data()[record >> 3] |= uint8_t(1 << (record & 7));
  } else {
    p.data()[record >> 3] &= uint8_t(~(1 << (record & 7)));
  }
}

// One entry within the bounds: its record is set (a record number beyond
// the table, from a damaged page, is passed over).
void Take(Query& q, const IndexWorkEntry& e, int32_t* matches) {
  if (e.record < 0 || e.record >= kFirstTransactionRecord || (e.record >> 3) >= BitmapBytes()) {
    return;
  }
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

// The found bitmap sized to the table, new (cleared, or all set for a
// first-only query) or kept.
bool PrepareBitmap(int16_t table, bool fresh, bool allSet) {
  DataTableEntry entry;
  if (!GetTableEntry(int16_t(std::abs(table)), &entry)) return false;
  const int32_t bytes = (std::max(entry.recordCount, 0) + 7) / 8;
  EngineProcessState* s = CurrentEngineProcess();
  if (fresh) DisposeHandleAndClear(&s->foundStored);
  if (!s->foundStored) {
    s->foundStored = CacheHandleNew(bytes, kCacheTagSelection);
    if (!s->foundStored) return false;
  } else if (CacheHandleSize(s->foundStored) != bytes) {
    if (CacheHandleSetSize(s->foundStored, bytes) != 0) return false;
  }
  if (fresh && allSet && bytes > 0) {
    const CachePeek p(s->foundStored);
    std::memset(p.data(), 0xff, size_t(bytes));
  }
  return true;
}

}  // namespace

int16_t IndexQuery(int16_t table, IndexKeyValue* low, const IndexKeyValue* high, bool lowStrict,
                   bool highStrict, bool firstOnly) {
  EngineProcessState* s = CurrentEngineProcess();
  const int16_t index = CurrentIndexNumber();
  if (index == 0 || !low || !high) return EngineSetError(kEngineErrBadIndexPage);
  if (!PrepareBitmap(table, table > 0, firstOnly)) return EngineSetError(kEngineErrMemory);
  Query q;
  q.low = low;
  q.high = high;
  q.lowStrict = lowStrict;
  q.highStrict = highStrict;
  q.firstOnly = firstOnly;
  q.limit = firstOnly ? 1 : std::max(s->foundLimit, 0);
  const int32_t root = IndexDescriptorWord(index, kIndexDescRoot);
  const bool pattern = low->type == 0 && low->alpha[0] >= 2 && low->alpha[1] == kWildcard;
  if (pattern) {
    PatternWalk(q, root, 0);
  } else {
    RangeWalk(q, root, 0);
  }
  if (firstOnly) {
    const int32_t bytes = BitmapBytes();
    if (bytes > 0) {
      const CachePeek p(s->foundStored);
      std::memset(p.data(), 0, size_t(bytes));
    }
    if (q.first >= 0) {
      BitSet(q.first, true);
      if (q.firstEntry.key.type == 0) {
        std::memcpy(low->alpha, q.firstEntry.key.alpha, sizeof low->alpha);
      }
    }
  }
  EngineClearError();
  return q.error;
}

bool IndexQueryFound(int32_t record) { return BitTest(record); }

int32_t IndexQueryFoundCount() {
  int32_t n = 0;
  const int32_t bytes = BitmapBytes();
  if (bytes == 0) return 0;
  const CachePeek p(CurrentEngineProcess()->foundStored);
  for (int32_t i = 0; i < bytes; ++i) n += __builtin_popcount(p.data()[i]);
  return n;
}

void IndexQueryReleaseFound() { DisposeHandleAndClear(&CurrentEngineProcess()->foundStored); }
