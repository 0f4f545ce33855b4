#include "engine/index/index_tree.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_query.h"
#include "engine/index/index_transaction.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/real_format_compare.h"
#include "resources/runtime/text_compare.h"

IndexBuildJob gIndexBuildJob;

namespace {

// A damaged tree could point back up; no real tree of 2^18 pages with at
// least 32 entries per page is this deep.
constexpr int kMaxDepth = 24;

template <typename T>
T KeyAs(const uint8_t* bytes) {
  T v;
  std::memcpy(&v, bytes, sizeof(T));
  return v;
}

template <typename T>
int16_t Order(T a, T b) {
  return a == b ? 0 : (a > b ? 1 : 2);
}

bool IsKeyKind(uint8_t type) { return type == 0 || IndexKeyBytes(type) > 0; }

CompareVariableNamesProc gCompareVariableNames = nullptr;

bool IsVariableReference(const unsigned char* alpha) {
  return alpha[0] == 5 && alpha[1] >= 1 && alpha[1] <= 7;
}

// Everything but alpha and reals compares alike in both orders.
int16_t CompareFixed(uint8_t kind, const IndexKeyValue& key, const IndexWorkEntry& e) {
  switch (kind) {
    case 4: {
      DateRec a, b;
      std::memcpy(&a, key.bytes, 6);
      std::memcpy(&b, e.key.bytes, 6);
      if (DateEqual(a, b)) return 0;
      return DateGreaterOrEqual(a, b) ? 1 : 2;
    }
    case 6:
    case 8: return Order(KeyAs<int16_t>(key.bytes), KeyAs<int16_t>(e.key.bytes));
    case 9:
    case 11: return Order(KeyAs<int32_t>(key.bytes), KeyAs<int32_t>(e.key.bytes));
    default: return 0;  // 8-byte values have no order of their own
  }
}

int16_t CompareKeys(const IndexKeyValue& key, const IndexWorkEntry& e, bool query) {
  if (!IsKeyKind(key.type)) return 0;
  const uint8_t kind = e.key.type;
  if (kind == 0) {
    if (!query)
      return TextCompare(key.alpha + 1, e.key.alpha + 1, key.alpha[0], e.key.alpha[0], false);
    if (gCompareVariableNames && IsVariableReference(key.alpha)) {
      return gCompareVariableNames(key.alpha, e.key.alpha);
    }
    // With the search flag the second text is the pattern: the key.
    const int16_t c =
        TextCompare(e.key.alpha + 1, key.alpha + 1, e.key.alpha[0], key.alpha[0], true);
    return c == 0 ? 0 : int16_t(3 - c);
  }
  if (kind == 1) {
    if (query && RealEqual(&key.real, &e.key.real)) return 0;
    if (key.real > e.key.real) return 1;
    return key.real < e.key.real ? 2 : 0;
  }
  return CompareFixed(kind, key, e);
}

// The process's current index as the tree works on it.
struct Tree {
  int16_t index;
  int32_t n;  // half the page capacity
  IndexKeyValue key;
  int32_t record;
};

bool ReadEntries(TbxHandle h, std::vector<IndexWorkEntry>* out) {
  const int32_t n = IndexPageEntryCount(h);
  out->resize(size_t(std::max(n, 0)));
  for (int32_t i = 1; i <= n; ++i) {
    if (!IndexEntryRead(h, i, &(*out)[size_t(i - 1)])) return false;
  }
  return true;
}

int16_t AppendAll(TbxHandle h, const std::vector<IndexWorkEntry>& entries, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (const int16_t err = IndexPageAppend(h, entries[i])) return err;
  }
  return 0;
}

// Binary search in tree order; R = the last entry below the key (0 when none).
// With stopOnEqual the search ends at an equal entry (insertion: the new one
// goes before it); without, both bounds move on equality and the entry is
// present when L - R reaches 2 (it is entry R + 1).
void Search(const Tree& t, TbxHandle h, bool stopOnEqual, int32_t* outL, int32_t* outR) {
  int32_t L = 1, R = IndexPageEntryCount(h);
  IndexWorkEntry e;
  while (L <= R) {
    const int32_t k = (L + R) / 2;
    if (!IndexEntryRead(h, k, &e)) break;
    const int16_t c = CompareTreeOrder(t.key, t.record, e);
    if (c != 1) R = k - 1;
    if (c != 2) L = k + 1;
    if (c == 0 && stopOnEqual) break;
  }
  *outL = L;
  *outR = R;
}

int16_t Damaged() { return EngineSetError(kIndexErrPageDamaged); }

// ---- insertion ----

// Puts u after entry R of page P, splitting a full page: the middle of the
// 2n + 1 entries goes up in u with the new right page as its child.
int16_t InsertAfter(const Tree& t, int32_t P, TbxHandle h, int32_t R, bool* grow,
                    IndexWorkEntry* u) {
  const int32_t count = IndexPageEntryCount(h);
  if (count < 2 * t.n) {
    if (const int16_t err = IndexPageInsertAt(R + 1, h, *u)) return err;
    *grow = false;
    return IndexPageSave(P, h);
  }
  std::vector<IndexWorkEntry> all;
  if (!ReadEntries(h, &all)) return Damaged();
  all.insert(all.begin() + R, *u);
  IndexWorkEntry middle = all[size_t(t.n)];
  int32_t qNumber = -1;
  TbxHandle q;
  if (const int16_t err = IndexPageNew(&qNumber, &q)) return err;
  IndexPageSetLeftmost(q, middle.child);
  int16_t err = AppendAll(q, all, size_t(t.n) + 1, all.size());
  if (err == 0) err = IndexPageSave(qNumber, q);
  if (err != 0) {
    IndexPageFreeSpace(qNumber, q);
    IndexPageFreeNumber(qNumber);
    IndexPageRelease(&q);
    return err;
  }
  IndexPageRelease(&q);
  // The left half: entries 1..n of the 2n + 1, u among them when R < n.
  if (R >= t.n) {
    IndexPageTruncate(h, t.n);
  } else {
    IndexPageTruncate(h, t.n - 1);
    if ((err = IndexPageInsertAt(R + 1, h, *u)) != 0) return err;
  }
  middle.child = qNumber;
  *u = middle;
  return IndexPageSave(P, h);
}

int16_t InsertIn(const Tree& t, int32_t P, int depth, bool* grow, IndexWorkEntry* u) {
  if (P == -1) {
    *grow = true;
    u->record = t.record;
    u->child = -1;
    u->key = t.key;
    return 0;
  }
  if (depth > kMaxDepth) return Damaged();
  TbxHandle h;
  if (const int16_t err = IndexPageLoad(P, &h)) return err;
  int32_t L, R;
  Search(t, h, true, &L, &R);
  int16_t err = InsertIn(t, IndexPageChild(h, R), depth + 1, grow, u);
  if (err == 0 && *grow) err = InsertAfter(t, P, h, R, grow, u);
  IndexPageRelease(&h);
  return err;
}

// ---- deletion ----

// Page a, the child at position s of the parent, has fewer than n entries:
// it borrows from a neighbour or merges with it.
int16_t Underflow(const Tree& t, TbxHandle parent, int32_t s, bool* h) {
  const int32_t count = IndexPageEntryCount(parent);
  if (count < 1) return 0;  // nothing to balance with; h goes up
  const bool right = s < count;
  const int32_t sepPos = right ? s + 1 : s;
  const int32_t leftPage = IndexPageChild(parent, sepPos - 1);
  const int32_t rightPage = IndexPageChild(parent, sepPos);
  TbxHandle lh, rh;
  if (const int16_t err = IndexPageLoad(leftPage, &lh)) return err;
  if (const int16_t err = IndexPageLoad(rightPage, &rh)) {
    IndexPageRelease(&lh);
    return err;
  }
  IndexPageSet8(lh, kPageFlags, uint8_t(IndexPageGet8(lh, kPageFlags) | kPageFlagRebalancing));
  IndexPageSet8(rh, kPageFlags, uint8_t(IndexPageGet8(rh, kPageFlags) | kPageFlagRebalancing));
  std::vector<IndexWorkEntry> left, rightEntries;
  IndexWorkEntry sep;
  int16_t err = 0;
  if (!ReadEntries(lh, &left) || !ReadEntries(rh, &rightEntries) ||
      !IndexEntryRead(parent, sepPos, &sep)) {
    err = Damaged();
  }
  const int32_t nl = int32_t(left.size()), nr = int32_t(rightEntries.size());
  const int32_t k = ((right ? nr : nl) - t.n + 1) / 2;
  bool freedRight = false;
  if (err == 0) {
    // The entries of the pair in order, the separator between them.
    std::vector<IndexWorkEntry> all = left;
    sep.child = IndexPageLeftmost(rh);
    all.push_back(sep);
    all.insert(all.end(), rightEntries.begin(), rightEntries.end());
    if (k > 0) {
      const int32_t newLeft = right ? nl + k : nl - k;
      IndexWorkEntry up = all[size_t(newLeft)];
      const int32_t rightLeftmost = up.child;
      up.child = rightPage;
      if (right) {
        err = AppendAll(lh, all, size_t(nl), size_t(newLeft));
        for (int32_t i = 0; err == 0 && i < k; ++i) IndexPageRemoveAt(rh, 1);
      } else {
        IndexPageTruncate(lh, newLeft);
        for (int32_t i = nl; err == 0 && i > newLeft; --i) {
          err = IndexPageInsertAt(1, rh, all[size_t(i)]);
        }
      }
      if (err == 0) {
        IndexPageSetLeftmost(rh, rightLeftmost);
        err = IndexPagePutAt(parent, sepPos, up);
      }
      *h = false;
    } else {
      err = AppendAll(lh, all, size_t(nl), all.size());
      if (err == 0) {
        IndexPageRemoveAt(parent, sepPos);
        IndexPageFreeSpace(rightPage, rh);
        err = IndexPageFreeNumber(rightPage);
        freedRight = true;
        *h = IndexPageEntryCount(parent) < t.n;
      }
    }
  }
  if (err == 0) err = IndexPageSave(leftPage, lh);
  if (err == 0 && !freedRight) err = IndexPageSave(rightPage, rh);
  IndexPageRelease(&lh);
  IndexPageRelease(&rh);
  return err;
}

// Replaces entry pos of the ancestor page with its predecessor: the last
// entry of the rightmost leaf below page r.
int16_t DeletePredecessor(const Tree& t, int32_t r, TbxHandle ancestor, int32_t pos, int depth,
                          bool* h) {
  if (depth > kMaxDepth) return Damaged();
  TbxHandle rh;
  if (const int16_t err = IndexPageLoad(r, &rh)) return err;
  const int32_t count = IndexPageEntryCount(rh);
  const int32_t q = IndexPageChild(rh, count);
  int16_t err = 0;
  if (count < 1) {
    err = Damaged();
  } else if (q != -1) {
    err = DeletePredecessor(t, q, ancestor, pos, depth + 1, h);
    if (err == 0 && *h) err = Underflow(t, rh, count, h);
  } else {
    IndexWorkEntry e;
    IndexEntryRead(rh, count, &e);
    e.child = IndexPageChild(ancestor, pos);
    err = IndexPagePutAt(ancestor, pos, e);
    if (err == 0) {
      IndexPageRemoveAt(rh, count);
      *h = count - 1 < t.n;
    }
  }
  if (err == 0) err = IndexPageSave(r, rh);
  IndexPageRelease(&rh);
  return err;
}

int16_t DeleteIn(const Tree& t, int32_t P, int depth, bool* h, bool* found) {
  if (P == -1) {
    *h = false;
    return 0;
  }
  if (depth > kMaxDepth) return Damaged();
  TbxHandle ph;
  if (const int16_t err = IndexPageLoad(P, &ph)) return err;
  int32_t L, R;
  Search(t, ph, false, &L, &R);
  const int32_t q = IndexPageChild(ph, R);
  int16_t err = 0;
  if (L - R > 1) {
    *found = true;
    if (q == -1) {
      IndexPageRemoveAt(ph, R + 1);
      *h = IndexPageEntryCount(ph) < t.n;
    } else {
      err = DeletePredecessor(t, q, ph, R + 1, depth + 1, h);
      if (err == 0 && *h) err = Underflow(t, ph, R, h);
    }
  } else {
    err = DeleteIn(t, q, depth + 1, h, found);
    if (err == 0 && *h) err = Underflow(t, ph, R, h);
  }
  if (err == 0) err = IndexPageSave(P, ph);
  IndexPageRelease(&ph);
  return err;
}

bool MakeTree(const IndexKeyValue& key, int32_t record, Tree* t) {
  const EngineProcessState* s = CurrentEngineProcess();
  t->index = CurrentIndexNumber();
  if (t->index == 0 || !IndexNumberValid(t->index)) return false;
  t->n = s->indexMaxEntries / 2;
  if (t->n < 1) return false;
  t->key = key;
  if (IsKeyKind(key.type)) t->key.type = s->indexKeyKind;
  if (t->key.alpha[0] > kIndexMaxAlphaKey) t->key.alpha[0] = kIndexMaxAlphaKey;
  t->record = record;
  return true;
}

bool LeftToBuild(int16_t index, int32_t record) {
  return gIndexBuildJob.index == index && gIndexBuildJob.lastRecord >= 0 &&
         record > gIndexBuildJob.lastRecord;
}

}  // namespace

IndexKeyValue IndexKeyFromCell(uint8_t kind, const FieldValueCell& cell) {
  IndexKeyValue k;
  k.type = kind;
  switch (kind) {
    case 0: {
      const uint8_t n = std::min<uint8_t>(cell.alpha[0], kIndexMaxAlphaKey);
      k.alpha[0] = n;
      std::memcpy(k.alpha + 1, cell.alpha + 1, n);
      break;
    }
    case 1: k.real = cell.real; break;
    case 4: std::memcpy(k.bytes, &cell.date, 6); break;
    case 6:
    case 8: std::memcpy(k.bytes, &cell.word, 2); break;
    case 9:
    case 11: std::memcpy(k.bytes, &cell.longValue, 4); break;
    case 25: std::memcpy(k.bytes, cell.type25, 8); break;
    default: k.type = 5; break;
  }
  return k;
}

void SetCompareVariableNames(CompareVariableNamesProc proc) { gCompareVariableNames = proc; }

int16_t CompareKeyToEntry(const IndexKeyValue& key, const IndexWorkEntry& entry) {
  return CompareKeys(key, entry, true);
}

int16_t CompareTreeOrder(const IndexKeyValue& key, int32_t record, const IndexWorkEntry& entry) {
  const int16_t c = CompareKeys(key, entry, false);
  return c != 0 ? c : Order(record, entry.record);
}

int16_t IndexTreeInsert(const IndexKeyValue& key, int32_t record) {
  Tree t;
  if (!MakeTree(key, record, &t)) return EngineSetError(kEngineErrBadIndexPage);
  bool grow = false;
  IndexWorkEntry u;
  const int32_t root = IndexCurrentRoot();
  int16_t err = InsertIn(t, root, 0, &grow, &u);
  if (err == 0 && grow) {
    int32_t number = -1;
    TbxHandle h;
    if ((err = IndexPageNew(&number, &h)) != 0) return err;
    IndexPageSetLeftmost(h, root);
    err = IndexPageAppend(h, u);
    if (err == 0) err = IndexPageSave(number, h);
    if (err == 0) {
      IndexSetCurrentRoot(number);
    } else {
      IndexPageFreeSpace(number, h);
      IndexPageFreeNumber(number);
    }
    IndexPageRelease(&h);
  }
  if (err == 0) EngineSetError(0);
  return err;
}

int16_t IndexTreeDelete(const IndexKeyValue& key, int32_t record, bool* found) {
  bool ignored = false;
  if (!found) found = &ignored;
  *found = false;
  Tree t;
  if (!MakeTree(key, record, &t)) return EngineSetError(kEngineErrBadIndexPage);
  bool h = false;
  const int32_t root = IndexCurrentRoot();
  int16_t err = DeleteIn(t, root, 0, &h, found);
  if (err == 0 && h && root != -1) {
    TbxHandle rh;
    if ((err = IndexPageLoad(root, &rh)) != 0) return err;
    if (IndexPageEntryCount(rh) == 0) {
      const int32_t newRoot = IndexPageLeftmost(rh);
      IndexPageFreeSpace(root, rh);
      err = IndexPageFreeNumber(root);
      if (err == 0) IndexSetCurrentRoot(newRoot);
    }
    IndexPageRelease(&rh);
  }
  if (err == 0) EngineSetError(0);
  return err;
}

bool IndexTreeContains(const IndexKeyValue& key, int32_t record, int16_t* err) {
  *err = 0;
  Tree t;
  if (!MakeTree(key, record, &t)) {
    *err = EngineSetError(kEngineErrBadIndexPage);
    return false;
  }
  int32_t P = IndexCurrentRoot();
  for (int depth = 0; P != -1; ++depth) {
    if (depth > kMaxDepth) {
      *err = Damaged();
      return false;
    }
    TbxHandle h;
    if ((*err = IndexPageLoad(P, &h)) != 0) return false;
    int32_t L, R;
    Search(t, h, false, &L, &R);
    if (L - R > 1) {
      IndexPageRelease(&h);
      return true;
    }
    P = IndexPageChild(h, R);
    IndexPageRelease(&h);
  }
  return false;
}

int16_t IndexTreeEntries(std::vector<IndexWorkEntry>* out) {
  out->clear();
  int16_t err = 0;
  std::vector<IndexWorkEntry> entries;
  // In order: the leftmost subtree, then each entry and its subtree.
  auto walk = [&](auto&& self, int32_t P, int depth) -> void {
    if (P == -1 || err) return;
    if (depth > kMaxDepth) {
      err = Damaged();
      return;
    }
    TbxHandle h;
    if ((err = IndexPageLoad(P, &h)) != 0) return;
    std::vector<IndexWorkEntry> page;
    const bool ok = ReadEntries(h, &page);
    const int32_t leftmost = IndexPageLeftmost(h);
    IndexPageRelease(&h);
    if (!ok) {
      err = Damaged();
      return;
    }
    self(self, leftmost, depth + 1);
    for (IndexWorkEntry& e : page) {
      const int32_t child = e.child;
      out->push_back(e);
      self(self, child, depth + 1);
    }
  };
  walk(walk, IndexCurrentRoot(), 0);
  return err;
}

namespace {

// Inside a transaction: an entry the transaction removed from the stored
// index counts again; any other goes into the added tree.
int16_t TransactionInsert(const IndexKeyValue& key, int32_t record) {
  if (record < kFirstTransactionRecord &&
      TransactionTreeRoot(CurrentIndexNumber(), kIndexTreeRemoved) != -1) {
    const IndexInMemoryScope scope(kIndexTreeRemoved);
    bool found = false;
    const int16_t err = IndexTreeDelete(key, record, &found);
    if (err != 0 || found) return err;
  }
  const IndexInMemoryScope scope(kIndexTreeAdded);
  return IndexTreeInsert(key, record);
}

// Inside a transaction: an entry of the added tree leaves it; an entry of
// the stored index is put aside in the removed tree (once).
int16_t TransactionDelete(const IndexKeyValue& key, int32_t record, bool* found) {
  const int16_t index = CurrentIndexNumber();
  if (TransactionTreeRoot(index, kIndexTreeAdded) != -1) {
    const IndexInMemoryScope scope(kIndexTreeAdded);
    const int16_t err = IndexTreeDelete(key, record, found);
    if (err != 0 || *found) return err;
  }
  if (record >= kFirstTransactionRecord) return 0;
  int16_t err = 0;
  if (!IndexTreeContains(key, record, &err)) return err;
  {
    const IndexInMemoryScope scope(kIndexTreeRemoved);
    if (IndexTreeContains(key, record, &err) || err != 0) return err;
    err = IndexTreeInsert(key, record);
  }
  *found = err == 0;
  return err;
}

}  // namespace

int16_t IndexInsertKey(const IndexKeyValue& key, int32_t record) {
  const int16_t index = CurrentIndexNumber();
  if (index == 0) return EngineSetError(kEngineErrBadIndexPage);
  if (IndexInTransaction() && CurrentInMemoryTree() == kIndexTreeStored) {
    return TransactionInsert(key, record);
  }
  if (LeftToBuild(index, record)) return 0;
  return IndexTreeInsert(key, record);
}

int16_t IndexDeleteKey(const IndexKeyValue& key, int32_t record, bool* found) {
  bool ignored = false;
  if (!found) found = &ignored;
  *found = false;
  const int16_t index = CurrentIndexNumber();
  if (index == 0) return EngineSetError(kEngineErrBadIndexPage);
  if (IndexInTransaction() && CurrentInMemoryTree() == kIndexTreeStored) {
    return TransactionDelete(key, record, found);
  }
  if (LeftToBuild(index, record)) return 0;
  return IndexTreeDelete(key, record, found);
}

int32_t IndexFindRecord(IndexKeyValue* key, bool copyBack) {
  Tree t;
  if (!MakeTree(*key, 0, &t)) {
    EngineSetError(kEngineErrBadIndexPage);
    return -1;
  }
  if (IndexInTransaction()) return IndexFindRecordInTransaction(key, copyBack);
  int32_t P = IndexCurrentRoot();
  for (int depth = 0; P != -1; ++depth) {
    if (depth > kMaxDepth) {
      Damaged();
      return -1;
    }
    TbxHandle h;
    if (IndexPageLoad(P, &h) != 0) return -1;
    int32_t L = 1, R = IndexPageEntryCount(h);
    IndexWorkEntry e;
    while (L <= R) {
      const int32_t k = (L + R) / 2;
      if (!IndexEntryRead(h, k, &e)) break;
      const int16_t c = CompareKeyToEntry(t.key, e);
      if (c != 1) R = k - 1;
      if (c != 2) L = k + 1;
    }
    if (L - R > 1 && IndexEntryRead(h, R + 1, &e)) {
      IndexPageRelease(&h);
      if (copyBack && e.key.type == 0) std::memcpy(key->alpha, e.key.alpha, sizeof key->alpha);
      return e.record;
    }
    P = IndexPageChild(h, R);
    IndexPageRelease(&h);
  }
  return -1;
}
