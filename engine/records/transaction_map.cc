#include "engine/records/transaction_map.h"

#include <cstdlib>
#include <cstring>

#include "engine/context/engine_inner.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "platform/tbx_files.h"
#include "resources/runtime/file_io.h"

int16_t gTransactionFileRef = 0;

namespace {

TransactionFileOpenProc gOpenFile = nullptr;

constexpr int32_t kSlots = 256;
constexpr int32_t kSlotBytes = 8;
constexpr int32_t kLevelBytes = kSlots * kSlotBytes;
constexpr int32_t kMaxMapNumber = 0xffffff;

struct RawSlot {
  uint32_t handle = 0;
  int32_t word = 0;
};

using Locked = CacheLocked;

bool LevelOk(TbxHandle level) { return level && CacheHandleSize(level) >= kLevelBytes; }

RawSlot GetRaw(TbxHandle level, int32_t i) {
  RawSlot s;
  if (!LevelOk(level)) return s;
  Locked l(level);
  if (l.data()) std::memcpy(&s, l.data() + kSlotBytes * i, kSlotBytes);
  return s;
}

void SetRaw(TbxHandle level, int32_t i, RawSlot s) {
  if (!LevelOk(level)) return;
  Locked l(level);
  if (l.data()) std::memcpy(l.data() + kSlotBytes * i, &s, kSlotBytes);
}

TbxHandle Child(TbxHandle level, int32_t i) { return TbxHandle{GetRaw(level, i).handle}; }

TbxHandle EnsureChild(TbxHandle level, int32_t i) {
  TbxHandle c = Child(level, i);
  if (c) return c;
  c = CacheHandleNew(kLevelBytes, kCacheTagTransactionMap);
  if (c) SetRaw(level, i, RawSlot{c.id, 0});
  return c;
}

int32_t FirstWord(TbxHandle h) {
  int32_t w = 0;
  if (CacheHandleSize(h) < 4) return 0;
  Locked l(h);
  if (l.data()) std::memcpy(&w, l.data(), 4);
  return w;
}

void SetFirstWord(TbxHandle h, int32_t w) {
  if (CacheHandleSize(h) < 4) return;
  Locked l(h);
  if (l.data()) std::memcpy(l.data(), &w, 4);
}

// The map and the number within it, or null for a number outside both maps.
TbxHandle* MapOf(TableState* state, int32_t* number) {
  if (*number >= kTransactionNumberBase) {
    *number -= kTransactionNumberBase;
    return *number <= kMaxMapNumber ? &state->transactionMapHigh : nullptr;
  }
  return *number >= 0 && *number <= kMaxMapNumber ? &state->transactionMapLow : nullptr;
}

// The third level of the number's slot; made on demand when make is set.
TbxHandle ThirdLevel(TbxHandle* map, int32_t number, bool make) {
  if (!*map) {
    if (!make) return TbxHandle{};
    *map = CacheHandleNew(kLevelBytes, kCacheTagTransactionMap);
    if (!*map) return TbxHandle{};
  }
  const int32_t i1 = (number >> 16) & 0xff, i2 = (number >> 8) & 0xff;
  const TbxHandle l2 = make ? EnsureChild(*map, i1) : Child(*map, i1);
  if (!l2) return l2;
  return make ? EnsureChild(l2, i2) : Child(l2, i2);
}

TransactionSlot FromRaw(RawSlot s) {
  if (s.handle) return TransactionSlot::InMemory(TbxHandle{s.handle});
  if (s.word == -1) return TransactionSlot::NoVersion();
  if (s.word > 0) return TransactionSlot::InFile(s.word - 1);
  return TransactionSlot{};
}

// Reads the version kept at offset of the transaction file into a new handle
// (tag 15) with the offset in its first word; null with LastEngineError set.
TbxHandle ReadVersion(int32_t offset) {
  if (!gOpenFile) {
    EngineSetError(EngineInnerAbsent("the transactions' file opening"));
    return TbxHandle{};
  }
  if (const int16_t err = gOpenFile()) {
    EngineSetError(err);
    return TbxHandle{};
  }
  const int16_t ref = gTransactionFileRef;
  if (ref == 0) {
    EngineSetError(kEofErr);
    return TbxHandle{};
  }
  int64_t fileLength = 0;
  OSErr err = TbxFileGetLength(ref, &fileLength);
  if (!err && (offset < 0 || int64_t(offset) + 4 > fileLength)) err = kEofErr;
  if (!err) err = TbxFileSetPos(ref, kTbxFromStart, offset);
  int32_t length = 0;
  int32_t count = 4;
  if (!err) err = FileReadRetry(&length, &count, ref);
  // The version's first word holds an offset, so a version has at least 4 bytes.
  if (!err && (length < 4 || int64_t(length) > fileLength - offset - 4)) err = kEofErr;
  if (err) {
    EngineSetError(err);
    return TbxHandle{};
  }
  const TbxHandle h = CacheHandleNew(length, kCacheTagTransactionVersion);
  if (!h) {
    EngineSetError(kEngineErrMemory);
    return h;
  }
  {
    Locked l(h);
    count = length;
    err = l.data() ? FileReadRetry(l.data(), &count, ref) : OSErr(kEngineErrMemory);
  }
  if (err) {
    CacheHandleDispose(h);
    EngineSetError(err);
    return TbxHandle{};
  }
  SetFirstWord(h, offset);
  return h;
}

void FreeMap(TbxHandle* map) {
  if (!*map) return;
  for (int32_t i1 = 0; i1 < kSlots; ++i1) {
    const TbxHandle l2 = Child(*map, i1);
    if (!l2) continue;
    for (int32_t i2 = 0; i2 < kSlots; ++i2) {
      const TbxHandle l3 = Child(l2, i2);
      if (!l3) continue;
      for (int32_t i3 = 0; i3 < kSlots; ++i3)
        if (const TbxHandle h = Child(l3, i3)) CacheHandleDispose(h);
      CacheHandleDispose(l3);
    }
    CacheHandleDispose(l2);
  }
  DisposeHandleAndClear(map);
}

}  // namespace

bool TransactionRecordMapSet(int32_t record, int16_t table, TransactionSlot slot) {
  TableState* state = CurrentTableState(table);
  if (!state || slot.kind == TransactionSlot::kEmpty) return false;
  if (slot.kind == TransactionSlot::kInMemory && CacheHandleSize(slot.handle) < 4) return false;
  if (slot.kind == TransactionSlot::kInFile && (slot.offset < 0 || slot.offset == INT32_MAX))
    return false;
  int32_t number = record;
  TbxHandle* map = MapOf(state, &number);
  if (!map) return false;
  const TbxHandle l3 = ThirdLevel(map, number, true);
  if (!l3) return false;
  const int32_t i3 = number & 0xff;
  const RawSlot old = GetRaw(l3, i3);
  RawSlot now;
  switch (slot.kind) {
    case TransactionSlot::kNoVersion: now.word = -1; break;
    case TransactionSlot::kInFile: now.word = slot.offset + 1; break;
    default:
      now.handle = slot.handle.id;
      if (old.handle && old.handle != slot.handle.id)
        SetFirstWord(slot.handle, FirstWord(TbxHandle{old.handle}));
      else if (!old.handle && old.word > 0) SetFirstWord(slot.handle, old.word - 1);
      break;
  }
  if (old.handle && old.handle != now.handle) CacheHandleDispose(TbxHandle{old.handle});
  SetRaw(l3, i3, now);
  return true;
}

TransactionSlot RecordCacheLookup(int32_t record, int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state || record == INT32_MIN) return TransactionSlot{};
  const bool readBack = record >= 0;
  int32_t number = std::abs(record);
  TbxHandle* map = MapOf(state, &number);
  if (!map) return TransactionSlot{};
  const TbxHandle l3 = ThirdLevel(map, number, false);
  if (!l3) return TransactionSlot{};
  const int32_t i3 = number & 0xff;
  const RawSlot raw = GetRaw(l3, i3);
  const TransactionSlot found = FromRaw(raw);
  if (!readBack || found.kind != TransactionSlot::kInFile) return found;
  const TbxHandle h = ReadVersion(found.offset);
  if (!h) return TransactionSlot{};
  SetRaw(l3, i3, RawSlot{h.id, 0});
  return TransactionSlot::InMemory(h);
}

TransactionSlot TransactionRecordMapPeek(int32_t record, int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state || record < 0) return TransactionSlot{};
  int32_t number = record;
  TbxHandle* map = MapOf(state, &number);
  if (!map) return TransactionSlot{};
  const TbxHandle l3 = ThirdLevel(map, number, false);
  if (!l3) return TransactionSlot{};
  return FromRaw(GetRaw(l3, number & 0xff));
}

void TransactionRecordMapsRelease(TableState* state) {
  if (!state) return;
  FreeMap(&state->transactionMapLow);
  FreeMap(&state->transactionMapHigh);
}

int32_t TransactionRecordMapNext(int16_t table, bool created, int32_t from) {
  TableState* state = CurrentTableState(table);
  if (!state || from < 0) return -1;
  const TbxHandle root = created ? state->transactionMapHigh : state->transactionMapLow;
  if (!root) return -1;
  for (int32_t i1 = (from >> 16) & 0xff; i1 < kSlots && from <= kMaxMapNumber; ++i1) {
    const TbxHandle l2 = Child(root, i1);
    const int32_t i2First = (i1 == ((from >> 16) & 0xff)) ? (from >> 8) & 0xff : 0;
    for (int32_t i2 = i2First; l2 && i2 < kSlots; ++i2) {
      const TbxHandle l3 = Child(l2, i2);
      const bool firstLeaf = i1 == ((from >> 16) & 0xff) && i2 == ((from >> 8) & 0xff);
      for (int32_t i3 = firstLeaf ? from & 0xff : 0; l3 && i3 < kSlots; ++i3) {
        const RawSlot s = GetRaw(l3, i3);
        if (s.handle || s.word != 0) return (i1 << 16) | (i2 << 8) | i3;
      }
    }
    from = (i1 + 1) << 16;
  }
  return -1;
}

TransactionSlot TransactionRecordMapTake(int32_t record, int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state) return TransactionSlot{};
  int32_t number = record;
  TbxHandle* map = MapOf(state, &number);
  if (!map) return TransactionSlot{};
  const TbxHandle l3 = ThirdLevel(map, number, false);
  if (!l3) return TransactionSlot{};
  const TransactionSlot found = FromRaw(GetRaw(l3, number & 0xff));
  SetRaw(l3, number & 0xff, RawSlot{});
  return found;
}

void SetTransactionFileOpenProc(TransactionFileOpenProc proc) { gOpenFile = proc; }
