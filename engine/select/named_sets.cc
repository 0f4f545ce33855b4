// Named sets and their companions (layout in named_sets.h).
#include "engine/select/named_sets.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/select/selection.h"
#include "engine/select/selection_int.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_reporting.h"
#include "engine/records/record_numbers.h"
#include "kernel/containers/variable_scope.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring.h"

namespace {

enum : int32_t { kNextAt = 0, kSavedAt = 4, kTableAt = 8, kBitCountAt = 10, kNameAt = 14 };
constexpr int32_t kNameCapacity = 81;

TbxHandle gInterprocessSets;
// Set around each companion access: the list operations then work on the
// running process's companion list.
bool gCompanionSwitch = false;

TbxHandle* ListFor(bool interprocess) {
  EngineProcessState* p = CurrentEngineProcess();
  if (gCompanionSwitch) return &p->companionSets;
  return interprocess ? &gInterprocessSets : &p->namedSets;
}

TbxHandle NextOf(TbxHandle h) { return TbxHandle{uint32_t(CacheWordAt(h, kNextAt / 4))}; }
void SetNext(TbxHandle h, TbxHandle next) { CacheSetWordAt(h, kNextAt / 4, int32_t(next.id)); }

void NameOf(TbxHandle set, unsigned char* out) {
  out[0] = 0;
  const CachePeek p(set);
  if (!p.data() || p.size() < kNamedSetHeaderBytes) return;
  const uint8_t n = std::min<uint8_t>(p.data()[kNameAt], kNamedNameMax);
  std::memcpy(out, p.data() + kNameAt, size_t(n) + 1);
  out[0] = n;
}

// Runs f with the companion switch on.
template <typename F>
auto WithCompanion(F f) {
  gCompanionSwitch = true;
  auto result = f();
  gCompanionSwitch = false;
  return result;
}

// Grows a set to cover bits records (handle bits / 8 + 100 bytes), clearing
// the bits from its old count up; false when it cannot grow.
bool GrowSet(TbxHandle set, int32_t bits) {
  NamedSetHeader h;
  if (!NamedSetGetHeader(set, &h)) return false;
  if (h.bitCount >= bits) return true;
  const int32_t need = bits / 8 + 100;
  if (CacheHandleSize(set) < need && NoteOSError(CacheHandleSetSize(set, need)) != kNoErr) {
    return false;
  }
  const CachePeek p(set);
  for (int32_t r = std::max(h.bitCount, 0); r < bits; ++r) {
    BitArrayClear(p.data() + kNamedSetHeaderBytes, r);
  }
  h.bitCount = bits;
  NamedSetPutHeader(set, h);
  return true;
}

// Sets or clears bit of a set that covers it.
void PutSetBit(TbxHandle set, int32_t bit, bool on) {
  NamedSetHeader h;
  if (!NamedSetGetHeader(set, &h) || bit < 0 || bit >= h.bitCount) return;
  const CachePeek p(set);
  if (kNamedSetHeaderBytes + (bit >> 3) >= p.size()) return;
  if (on) {
    BitArraySet(p.data() + kNamedSetHeaderBytes, bit);
  } else {
    BitArrayClear(p.data() + kNamedSetHeaderBytes, bit);
  }
}

bool SetBit(TbxHandle set, int32_t bit) {
  NamedSetHeader h;
  if (!NamedSetGetHeader(set, &h) || bit < 0 || bit >= h.bitCount) return false;
  const CachePeek p(set);
  if (kNamedSetHeaderBytes + (bit >> 3) >= p.size()) return false;
  return BitArrayTest(p.data() + kNamedSetHeaderBytes, bit);
}

// Sizes set to bits records, clears its bitmap and fills its header.
int16_t ResetSet(TbxHandle set, int16_t table, int32_t bits, int32_t saved) {
  const int32_t need = (bits + 7) / 8 + 100;
  if (NoteOSError(CacheHandleSetSize(set, need)) != kNoErr) return kMemFullErr;
  const CachePeek p(set);
  std::memset(p.data() + kNamedSetHeaderBytes, 0, size_t(p.size() - kNamedSetHeaderBytes));
  NamedSetPutHeader(set, {saved, table, bits});
  return kNoErr;
}

int16_t AddOne(TbxHandle set, int16_t table, int32_t record, bool add) {
  if (record >= kTransactionRecordBase) {
    if (!SelectionInTransaction()) return 0;
    unsigned char name[256];
    NameOf(set, name);
    const TbxHandle companion = WithCompanion([&] { return FindOrCreateSet(name); });
    if (!companion.id) return LastOSError;
    NamedSetHeader h;
    NamedSetGetHeader(companion, &h);
    h.table = table;
    NamedSetPutHeader(companion, h);
    if (!GrowSet(companion, TableBitExtent(int16_t(-table)))) return LastOSError;
    PutSetBit(companion, record - kTransactionRecordBase, add);
    return 0;
  }
  if (!GrowSet(set, TableRecordCount(table))) return LastOSError;
  PutSetBit(set, record, add);
  return 0;
}

}  // namespace

bool NamedSetGetHeader(TbxHandle set, NamedSetHeader* out) {
  const CachePeek p(set);
  if (!p.data() || p.size() < kNamedSetHeaderBytes) return false;
  std::memcpy(&out->savedRecord, p.data() + kSavedAt, 4);
  std::memcpy(&out->table, p.data() + kTableAt, 2);
  std::memcpy(&out->bitCount, p.data() + kBitCountAt, 4);
  // A bit count beyond the handle is never believed.
  out->bitCount = std::clamp(out->bitCount, 0, (p.size() - kNamedSetHeaderBytes) * 8);
  return true;
}

void NamedSetPutHeader(TbxHandle set, const NamedSetHeader& h) {
  const CachePeek p(set);
  if (!p.data() || p.size() < kNamedSetHeaderBytes) return;
  std::memcpy(p.data() + kSavedAt, &h.savedRecord, 4);
  std::memcpy(p.data() + kTableAt, &h.table, 2);
  std::memcpy(p.data() + kBitCountAt, &h.bitCount, 4);
}

bool NormaliseSetName(TbxConstPString name, unsigned char* out) {
  out[0] = 0;
  if (!name) return false;
  std::memcpy(out, name, size_t(name[0]) + 1);
  PStrExpandPrefixMarker(out);
  if (out[0] > kNamedNameMax) out[0] = kNamedNameMax;
  unsigned char bare[256];
  return SplitVariableScope(bare, out, kVariableNameKind) == kScopeInterprocess;
}

bool SetNamesEqual(TbxConstPString a, TbxConstPString b) {
  if (a[0] != b[0]) return false;
  unsigned char ua[256], ub[256];
  std::memcpy(ua, a + 1, a[0]);
  std::memcpy(ub, b + 1, b[0]);
  PStrUpcase(ua, a[0]);
  PStrUpcase(ub, b[0]);
  return std::memcmp(ua, ub, a[0]) == 0;
}

TbxHandle FindSet(TbxConstPString name) {
  unsigned char wanted[256], have[256];
  const bool interprocess = NormaliseSetName(name, wanted);
  for (TbxHandle h = *ListFor(interprocess); h.id; h = NextOf(h)) {
    NameOf(h, have);
    if (SetNamesEqual(wanted, have)) return h;
  }
  return TbxHandle{};
}

TbxHandle NewSet(TbxConstPString name) {
  const TbxHandle set = CacheHandleNew(kNamedSetNewBytes, kCacheTagSelection);
  if (!set.id) {
    NoteOSError(kMemFullErr);
    return set;
  }
  unsigned char n[256];
  NormaliseSetName(name, n);
  NamedSetPutHeader(set, {-1, 0, 0});
  const CachePeek p(set);
  std::memcpy(p.data() + kNameAt, n, std::min<size_t>(size_t(n[0]) + 1, kNameCapacity));
  NoteOSError(kNoErr);
  return set;
}

void LinkSet(TbxHandle set) {
  unsigned char name[256], bare[256];
  NameOf(set, name);
  const bool interprocess = SplitVariableScope(bare, name, kVariableNameKind) == kScopeInterprocess;
  TbxHandle* head = ListFor(interprocess);
  SetNext(set, *head);
  *head = set;
}

TbxHandle FindOrCreateSet(TbxConstPString name) {
  TbxHandle set = FindSet(name);
  if (set.id) return set;
  set = NewSet(name);
  if (!set.id) {
    SignalError(kSetMemoryMessage, LastOSError);
    return set;
  }
  LinkSet(set);
  return set;
}

void DeleteSet(TbxConstPString name) {
  const TbxHandle set = FindSet(name);
  if (!set.id) return;
  unsigned char n[256];
  TbxHandle* head = ListFor(NormaliseSetName(name, n));
  if (*head == set) {
    *head = NextOf(set);
  } else {
    for (TbxHandle h = *head; h.id; h = NextOf(h)) {
      if (NextOf(h) == set) {
        SetNext(h, NextOf(set));
        break;
      }
    }
  }
  CacheHandleDispose(set);
}

void DeleteSetAndNewRecords(TbxConstPString name) {
  DeleteSet(name);
  if (SelectionInTransaction()) {
    WithCompanion([&] {
      DeleteSet(name);
      return 0;
    });
  }
}

bool RecordInSet(TbxConstPString name, int32_t record) {
  const TbxHandle set = FindSet(name);
  if (!set.id) {
    NoteOSError(kNamedSetMissing);
    return false;
  }
  NamedSetHeader h;
  NamedSetGetHeader(set, &h);
  if (record == -1) {
    const int32_t position = SelectionPosition(h.table);
    if (position >= SelectionCount(h.table)) return false;
    record = SelectionGetAt(position, h.table);
  }
  if (record >= kTransactionRecordBase) {
    const TbxHandle companion = WithCompanion([&] { return FindSet(name); });
    return companion.id && SetBit(companion, record - kTransactionRecordBase);
  }
  return SetBit(set, record);
}

int16_t AddCurrentRecordToSet(TbxConstPString name, int16_t table, bool add) {
  const TbxHandle set = FindSet(name);
  if (!set.id) return kNamedSetMissing;
  NamedSetHeader h;
  NamedSetGetHeader(set, &h);
  if (h.table == 0) {
    h.table = table;  // a new set takes the table of its first record
    NamedSetPutHeader(set, h);
  }
  const TableState* s = SelState(table);
  if (h.table != table || !s) return 0;
  int32_t record = s->loaded ? s->currentRecord : -1;
  if (record < 0) {
    if (s->selectionPosition < 0 || s->selectionPosition >= s->selectionCount) return 0;
    record = SelectionGetAt(s->selectionPosition, table);
    if (record < 0) return 0;
  }
  return AddOne(set, table, record, add);
}

bool AddRecordToSet(TbxConstPString name, int32_t record) {
  const TbxHandle set = FindSet(name);
  if (!set.id) {
    EngineSetError(kNamedSetMissing);
    return false;
  }
  NamedSetHeader h;
  NamedSetGetHeader(set, &h);
  const TableState* s = SelState(h.table);
  if (record == -1 && s && s->loaded) record = s->currentRecord;
  if (record < 0 || !s) return false;
  const int16_t e = AddOne(set, h.table, record, true);
  if (e != 0) EngineSetError(e);
  return e == 0;
}

int16_t UseSet(TbxConstPString name, int16_t* table, int32_t* position) {
  const TbxHandle set = FindSet(name);
  *table = 0;
  if (!set.id) return kNamedSetMissing;
  NamedSetHeader h;
  NamedSetGetHeader(set, &h);
  const int16_t t = h.table;
  if (!SelState(t)) return kNamedSetMissing;
  const int32_t records = TableRecordCount(t);
  TbxHandle work = CacheHandleNew(0, kCacheTagSelection);
  if (!work.id || BitmapResize(work, records) != kNoErr) {
    DisposeHandleAndClear(&work);
    SignalError(kSetMemoryMessage, kMemFullErr);
    return kMemFullErr;
  }
  {
    const CachePeek w(work);
    const CachePeek p(set);
    const int32_t bits = std::min(h.bitCount, records);
    const int32_t bytes = std::min({(bits + 7) / 8, w.size(), p.size() - kNamedSetHeaderBytes});
    if (bytes > 0) std::memcpy(w.data(), p.data() + kNamedSetHeaderBytes, size_t(bytes));
    for (int32_t r = bits; r < std::min(bytes * 8, w.size() * 8); ++r) BitArrayClear(w.data(), r);
  }
  ClearDeletedRecordBits(work, t);
  SelectionFromBitmap(work, t);
  CacheHandleDispose(work);
  int32_t at = 0;
  if (h.savedRecord != -1) at = std::max(SelectionFind(t, h.savedRecord), 0);
  SelState(t)->selectionPosition = at;
  *table = t;
  *position = at;
  return 0;
}

int16_t CopySelectionToSet(TbxConstPString name, int16_t table, int32_t position) {
  TableState* s = SelState(table);
  if (!s) return kParamErr;
  const TbxHandle set = FindOrCreateSet(name);
  if (!set.id) return LastOSError;
  const int32_t count = TableRecordCount(table);
  const int32_t saved = position < s->selectionCount ? SelectionGetAt(position, table) : -1;
  if (ResetSet(set, table, count, saved) != kNoErr) {
    DeleteSet(name);
    return kMemFullErr;
  }
  std::vector<int32_t> created;
  if (s->selectionIsBitmap) {
    const CachePeek p(set);
    const CachePeek b(s->selection);
    const int32_t bytes = std::min(b.size(), p.size() - kNamedSetHeaderBytes);
    if (bytes > 0) std::memcpy(p.data() + kNamedSetHeaderBytes, b.data(), size_t(bytes));
  } else {
    for (int32_t i = 0; i < s->selectionCount; ++i) {
      const int32_t r = SelectionGetAt(i, table);
      if (r >= kTransactionRecordBase) {
        created.push_back(r - kTransactionRecordBase);
      } else {
        PutSetBit(set, r, true);
      }
    }
  }
  if (!SelectionInTransaction()) return 0;
  const TbxHandle companion = WithCompanion([&] { return FindOrCreateSet(name); });
  if (!companion.id) return LastOSError;
  if (ResetSet(companion, table, TableBitExtent(int16_t(-table)), saved) != kNoErr) {
    return kMemFullErr;
  }
  for (const int32_t n : created) PutSetBit(companion, n, true);
  return 0;
}

int16_t CreateEmptySet(TbxConstPString name, int16_t table) {
  const TbxHandle set = FindOrCreateSet(name);
  if (!set.id) return LastOSError;
  if (ResetSet(set, table, TableRecordCount(table), 0) != kNoErr) return kMemFullErr;
  if (!SelectionInTransaction()) return 0;
  const TbxHandle companion = WithCompanion([&] { return FindOrCreateSet(name); });
  if (!companion.id) return LastOSError;
  return ResetSet(companion, table, TableBitExtent(int16_t(-table)), 0);
}

void DisposeSetList(TbxHandle* head) {
  for (TbxHandle h = *head; h.id;) {
    const TbxHandle next = NextOf(h);
    CacheHandleDispose(h);
    h = next;
  }
  *head = TbxHandle{};
}

void ResetNamedSetsForTests() {
  DisposeSetList(&gInterprocessSets);
  gCompanionSwitch = false;
}

// Used by VUserSet::SaveToNamedSet: stores bits of a bitmap into a set
// (found or created) of the companion list when companion is set.
int16_t StoreBitmapInSet(TbxConstPString name, bool companion, int16_t table, TbxHandle bitmap,
                         int32_t bits) {
  const TbxHandle set =
      companion ? WithCompanion([&] { return FindOrCreateSet(name); }) : FindOrCreateSet(name);
  if (!set.id) return LastOSError;
  const int32_t bytes = (std::max(bits, 0) + 7) / 8;
  if (NoteOSError(CacheHandleSetSize(set, bytes + kNamedSetNewBytes)) != kNoErr) {
    return kMemFullErr;
  }
  NamedSetHeader h;
  NamedSetGetHeader(set, &h);
  h.table = table;
  h.bitCount = bits;
  NamedSetPutHeader(set, h);
  const CachePeek p(set);
  const CachePeek b(bitmap);
  std::memset(p.data() + kNamedSetHeaderBytes, 0, size_t(bytes));
  if (b.data())
    std::memcpy(p.data() + kNamedSetHeaderBytes, b.data(), size_t(std::min(bytes, b.size())));
  return 0;
}
