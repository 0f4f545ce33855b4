#include "maintenance/registers/damage_registers.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/datafile/data_file.h"
#include "engine/context/engine_services.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/byte_routines.h"
#include "kernel/values/vvalue.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/registers/use_rsrc_file.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "resources/runtime/dates_calendar.h"

namespace {

constexpr OSType kRegR = TbxFourCC("RegR");
constexpr OSType kRegI = TbxFourCC("RegI");
constexpr OSType kRegS = TbxFourCC("RegS");
constexpr OSType kRegA = TbxFourCC("RegA");
constexpr int32_t kHead = 48;
constexpr int32_t kFormat = 256;
constexpr int32_t kFirstTransactionRecord = 18000000;

struct Kind {
  OSType type;
  int32_t capacity;
  int32_t entryBytes;
  int32_t Size() const { return kHead + capacity * entryBytes; }
};
constexpr Kind kRecords{kRegR, 50, 4};
constexpr Kind kIndexes{kRegI, 10, 4};
constexpr Kind kStructure{kRegS, 10, 268};

int32_t Get32(const uint8_t* b, int32_t at) {
  int32_t v;
  std::memcpy(&v, b + at, 4);
  return v;
}
void Put32(uint8_t* b, int32_t at, int32_t v) { std::memcpy(b + at, &v, 4); }

uint32_t Checksum(std::vector<uint8_t> block) {
  Put32(block.data(), 8, 0);
  return XorWords(block.data(), uint16_t(block.size()));
}

std::vector<uint8_t> BytesOf(TbxHandle h) {
  const int32_t size = TbxHandleGetSize(h);
  if (size <= 0) return {};
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return std::vector<uint8_t>(p, p + size);
}

bool Valid(const std::vector<uint8_t>& b, const Kind& k) {
  if (b.size() < size_t(kHead)) return false;
  return Get32(b.data(), 12) == int32_t(b.size()) && Get32(b.data(), 4) == int32_t(k.type) &&
         uint32_t(Get32(b.data(), 8)) == Checksum(b) && Get32(b.data(), 44) == k.capacity &&
         int32_t(b.size()) == k.Size();
}

std::vector<uint8_t> EmptyBlock(const Kind& k) {
  std::vector<uint8_t> b(size_t(k.Size()), 0);
  Put32(b.data(), 0, kFormat);
  Put32(b.data(), 4, int32_t(k.type));
  Put32(b.data(), 12, k.Size());
  Put32(b.data(), 44, k.capacity);
  if (k.entryBytes == 4)
    for (int32_t i = 0; i < k.capacity; ++i) Put32(b.data(), kHead + 4 * i, -1);
  return b;
}

void Now(RegisterDate* d) {
  const uint32_t seconds = TbxDateTime();
  DateRec date;
  SecondsToDate32(seconds, &date);
  const uint32_t inDay = seconds % 86400;
  *d = {date.year,          date.month, date.day, int32_t(inDay / 3600), int32_t(inDay / 60 % 60),
        int32_t(inDay % 60)};
}

// Dates, checksums and writes the register block b into its resource h.
void StampAndWrite(const Kind& k, TbxHandle h, std::vector<uint8_t>* block) {
  std::vector<uint8_t>& b = *block;
  RegisterDate d;
  Now(&d);
  const int32_t fields[6] = {d.year, d.month, d.day, d.hour, d.minute, d.second};
  for (int i = 0; i < 6; ++i) Put32(b.data(), 16 + 4 * i, fields[i]);
  Put32(b.data(), 12, k.Size());
  Put32(b.data(), 8, int32_t(Checksum(b)));
  TbxHandleSetSize(h, k.Size());
  std::memcpy(TbxHandleDeref(h), b.data(), b.size());
  TbxResourceChanged(h);
  TbxResourceWrite(h);
}

// Adds the keys (entryBytes each) to the register of kind k and id in the
// current resource file, making a fresh register in place of a missing or
// invalid one; the resource is written once for all of them.
void AddEntries(const Kind& k, int16_t id, const std::vector<int32_t>& keys) {
  TbxHandle h = TbxResourceGetLocal(k.type, id);
  std::vector<uint8_t> b = h.id ? BytesOf(h) : std::vector<uint8_t>();
  if (h.id && !Valid(b, k)) {
    TbxResourceRemove(h);
    TbxHandleDispose(h);
    h = TbxHandle{};
  }
  if (!h.id) {
    b = EmptyBlock(k);
    h = TbxHandleNew(k.Size());
    if (!h.id) return;
    std::memcpy(TbxHandleDeref(h), b.data(), b.size());
    const unsigned char noName[1] = {0};
    TbxResourceAdd(h, k.type, id, noName);
    if (TbxResourceError() != kNoErr) {
      TbxHandleDispose(h);
      return;
    }
  }
  for (const int32_t key : keys) {
    const int32_t count = std::max(0, Get32(b.data(), 40));
    // The key is the first four bytes of an entry.
    bool present = false;
    for (int32_t i = 0; i < std::min(count, k.capacity) && !present; ++i)
      present = Get32(b.data(), kHead + i * k.entryBytes) == key;
    if (present) continue;
    if (count < k.capacity) Put32(b.data(), kHead + count * k.entryBytes, key);
    Put32(b.data(), 40, count + 1);
  }
  StampAndWrite(k, h, &b);
}

// Adds e to 'RegS' 1 of the current resource file, as AddEntries does.
void AddStructureEntry(const StructureDamageEntry& e) {
  const Kind& k = kStructure;
  TbxHandle h = TbxResourceGetLocal(k.type, 1);
  std::vector<uint8_t> b = h.id ? BytesOf(h) : std::vector<uint8_t>();
  if (h.id && !Valid(b, k)) {
    TbxResourceRemove(h);
    TbxHandleDispose(h);
    h = TbxHandle{};
  }
  if (!h.id) {
    b = EmptyBlock(k);
    h = TbxHandleNew(k.Size());
    if (!h.id) return;
    std::memcpy(TbxHandleDeref(h), b.data(), b.size());
    const unsigned char noName[1] = {0};
    TbxResourceAdd(h, k.type, 1, noName);
    if (TbxResourceError() != kNoErr) {
      TbxHandleDispose(h);
      return;
    }
  }
  const int32_t count = std::max(0, Get32(b.data(), 40));
  bool present = false;
  for (int32_t i = 0; i < std::min(count, k.capacity) && !present; ++i)
    present = std::memcmp(&b[size_t(kHead + i * k.entryBytes)], &e, 4) == 0;
  if (!present) {
    if (count < k.capacity) std::memcpy(&b[size_t(kHead + count * k.entryBytes)], &e, sizeof e);
    Put32(b.data(), 40, count + 1);
  }
  StampAndWrite(k, h, &b);
}

// Reads a register of the current file: count, 0 none, -1 invalid.
int32_t ReadBlock(const Kind& k, int16_t id, uint8_t* entries, int32_t n, RegisterDate* date) {
  TbxHandle h = TbxResourceGetLocal(k.type, id);
  if (!h.id) return 0;
  const std::vector<uint8_t> b = BytesOf(h);
  if (!Valid(b, k)) return -1;
  const int32_t copy = std::min(std::max(n, 0), k.capacity);
  if (entries) std::memcpy(entries, b.data() + kHead, size_t(copy * k.entryBytes));
  if (date)
    *date = {Get32(b.data(), 16), Get32(b.data(), 20), Get32(b.data(), 24),
             Get32(b.data(), 28), Get32(b.data(), 32), Get32(b.data(), 36)};
  return Get32(b.data(), 40);
}

void RemoveAll(OSType type) {
  while (TbxResourceCountLocal(type) > 0) {
    TbxHandle h = TbxResourceGetIndexedLocal(type, 1);
    if (!h.id) break;
    TbxResourceRemove(h);
    TbxHandleDispose(h);
    if (TbxResourceError() != kNoErr) break;
  }
}

uint8_t FlushState() { return gDataFile.header.flushState; }

// The registrations not yet written: each table's damaged records and the
// damaged indexes, in the order they were met.  The companion is written
// once for all of them (WriteDamageRegisters): a long check that finds
// thousands of damaged records updates it once, not once a record.
struct PendingRegistrations {
  std::vector<std::pair<int16_t, int32_t>> records;  // table, record
  std::vector<int32_t> indexes;
  uint32_t lastWrite = 0;  // ticks
  bool Empty() const { return records.empty() && indexes.empty(); }
};
PendingRegistrations gPending;

// While registrations keep coming, they are written at most this often.
constexpr uint32_t kPendingWriteTicks = 60;

void WriteIfDue() {
  if (TbxTickCount() - gPending.lastWrite >= kPendingWriteTicks) WriteDamageRegisters();
}

// The pending records grouped by table, each table's in order.
std::vector<std::pair<int16_t, std::vector<int32_t>>> RecordsByTable() {
  std::vector<std::pair<int16_t, std::vector<int32_t>>> out;
  for (const auto& entry : gPending.records) {
    // Named copies, not a structured binding: the lambda below captures the
    // table, which clang's C++20 does not allow of a binding.
    const int16_t table = entry.first;
    const int32_t record = entry.second;
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == table; });
    if (it == out.end()) it = out.insert(out.end(), {table, {}});
    it->second.push_back(record);
  }
  return out;
}

}  // namespace

void RegisterDamagedRecordEntry(int16_t table, int32_t record) {
  if (record >= kFirstTransactionRecord) return;
  gPending.records.emplace_back(table, record);
  WriteIfDue();
}

void RegisterDamagedIndex(int32_t index) {
  gPending.indexes.push_back(index);
  WriteIfDue();
}

void WriteDamageRegisters() {
  gPending.lastWrite = TbxTickCount();
  if (gPending.Empty()) return;
  const auto byTable = RecordsByTable();
  const std::vector<int32_t> indexes = std::move(gPending.indexes);
  gPending.records.clear();
  gPending.indexes.clear();
  // Records make the companion when it is missing; indexes alone do not.
  AUseRsrcFile scope(1, !byTable.empty());
  if (scope.File() < 0) return;
  if (std::any_of(byTable.begin(), byTable.end(), [](const auto& e) { return e.first != 0; }))
    AddEntries(kRecords, 0, {0});
  for (const auto& [table, records] : byTable) AddEntries(kRecords, table, records);
  if (!indexes.empty()) AddEntries(kIndexes, 1, indexes);
  TbxResourceFileUpdate(scope.File());
}

void ForgetPendingDamageRegistrations() { gPending = PendingRegistrations{}; }

int16_t MakeStructureCompanion() {
  if (gDatabaseFiles.structureCompanionRef > 0 || gDatabaseFiles.structureRef == 0 ||
      gDatabaseFiles.structureSpec.name[0] == 0)
    return gDatabaseFiles.structureCompanionRef;
  OSType fileType = 0, creator = 0;
  if (TbxFileGetInfo(gDatabaseFiles.structureSpec, &fileType, &creator) != kNoErr) return 0;
  const int16_t previous = TbxResourceFileCurrent();
  if (CreateStructureResourceFile(gDatabaseFiles.structureSpec, fileType) == kNoErr) {
    const int16_t ref = OpenStructureResourceFile(gDatabaseFiles.structureSpec, kTbxReadWritePerm);
    if (ref > 0) gDatabaseFiles.structureCompanionRef = ref;
  }
  if (previous > 0) TbxResourceFileUse(previous);
  return gDatabaseFiles.structureCompanionRef;
}

void RegisterDamagedStructure(OSType type, int16_t id, int32_t value, TbxConstPString name) {
  MakeStructureCompanion();
  AUseRsrcFile scope(2, false);
  if (scope.File() < 0) return;
  StructureDamageEntry e;
  e.type = type;
  e.value = value;
  e.id = id;
  if (name) std::memcpy(e.name, name, size_t(name[0]) + 1);
  AddStructureEntry(e);
  TbxResourceFileUpdate(scope.File());
}

int32_t ReadRecordDamageRegister(int16_t table, int32_t* buffer, int32_t n, RegisterDate* date) {
  for (int32_t i = 0; buffer && i < n; ++i) buffer[i] = -1;
  WriteDamageRegisters();
  AUseRsrcFile scope(1, false);
  if (scope.File() < 0) return 0;
  std::vector<int32_t> all(size_t(kRecords.capacity), -1);
  const int32_t count =
      ReadBlock(kRecords, table, reinterpret_cast<uint8_t*>(all.data()), kRecords.capacity, date);
  for (int32_t i = 0; buffer && i < std::min(n, kRecords.capacity); ++i) buffer[i] = all[size_t(i)];
  return count;
}

int32_t ReadAllRecordDamageRegisters(int16_t tableCount, int32_t* pairs, int32_t n,
                                     int32_t* total) {
  for (int32_t i = 0; pairs && i < 2 * n; ++i) pairs[i] = -1;
  int32_t sum = 0, filled = 0;
  for (int16_t t = 1; t <= tableCount; ++t) {
    int32_t entries[50];
    const int32_t count = ReadRecordDamageRegister(t, entries, 50, nullptr);
    if (count < 0) {
      sum = -1;
      break;
    }
    sum += count;
    for (int32_t i = 0; i < std::min(count, 50) && filled < n; ++i, ++filled) {
      pairs[2 * filled] = t;
      pairs[2 * filled + 1] = entries[i];
    }
  }
  if (total) *total = sum;
  const uint8_t s = FlushState();
  if (s == 1 || (s >= 4 && s <= 7)) return kUncleanCloseResult;
  return sum;
}

int32_t ReadIndexDamageRegister(int32_t* buffer, int32_t n, RegisterDate* date) {
  for (int32_t i = 0; buffer && i < n; ++i) buffer[i] = -1;
  const uint8_t s = FlushState();
  if ((s >= 1 && s <= 3) || (s >= 5 && s <= 7)) return kUncleanCloseResult;
  WriteDamageRegisters();
  AUseRsrcFile scope(1, false);
  if (scope.File() < 0) return 0;
  std::vector<int32_t> all(size_t(kIndexes.capacity), -1);
  const int32_t count =
      ReadBlock(kIndexes, 1, reinterpret_cast<uint8_t*>(all.data()), kIndexes.capacity, date);
  for (int32_t i = 0; buffer && i < std::min(n, kIndexes.capacity); ++i) buffer[i] = all[size_t(i)];
  return count;
}

int32_t ReadStructureDamageRegister(StructureDamageEntry* buffer, int32_t n, RegisterDate* date) {
  for (int32_t i = 0; buffer && i < n; ++i) buffer[i] = StructureDamageEntry{};
  AUseRsrcFile scope(2, false);
  if (scope.File() < 0) return 0;
  std::vector<StructureDamageEntry> all(size_t(kStructure.capacity));
  const int32_t count =
      ReadBlock(kStructure, 1, reinterpret_cast<uint8_t*>(all.data()), kStructure.capacity, date);
  for (int32_t i = 0; buffer && i < std::min(n, kStructure.capacity); ++i)
    buffer[i] = all[size_t(i)];
  return count;
}

void ClearDamageRegisters(int32_t flags) {
  if (flags & 1) gPending.records.clear();
  if (flags & 2) gPending.indexes.clear();
  if (flags & 3) {
    AUseRsrcFile scope(1, false);
    if (scope.File() > 0) {
      if (flags & 1) RemoveAll(kRegR);
      if (flags & 2) RemoveAll(kRegI);
      TbxResourceFileUpdate(scope.File());
    }
  }
  if (flags & 4) {
    AUseRsrcFile scope(2, false);
    if (scope.File() > 0) {
      RemoveAll(kRegS);
      TbxResourceFileUpdate(scope.File());
    }
  }
}

void ClearRecordDamageRegisters(const std::vector<int16_t>& tables) {
  std::erase_if(gPending.records, [&](const auto& e) {
    return std::find(tables.begin(), tables.end(), e.first) != tables.end();
  });
  AUseRsrcFile scope(1, false);
  if (scope.File() <= 0) return;
  for (const int16_t table : tables) {
    if (table <= 0) continue;
    if (TbxHandle h = TbxResourceGetLocal(kRegR, table); h.id) {
      TbxResourceRemove(h);
      TbxHandleDispose(h);
    }
  }
  bool realLeft = false;
  for (int16_t i = 1; i <= TbxResourceCountLocal(kRegR) && !realLeft; ++i) {
    TbxHandle h = TbxResourceGetIndexedLocal(kRegR, i);
    int16_t id = 0;
    TbxResType type = 0;
    unsigned char name[256] = {0};
    if (h.id) TbxResourceGetInfo(h, &id, &type, name);
    realLeft = h.id && id != 0;
  }
  if (!realLeft) {
    if (TbxHandle marker = TbxResourceGetLocal(kRegR, 0); marker.id) {
      TbxResourceRemove(marker);
      TbxHandleDispose(marker);
    }
  }
  TbxResourceFileUpdate(scope.File());
}

void StoreOperationDate(int16_t id) {
  if (id < 1 || id > 11) return;
  AUseRsrcFile scope(id <= 2 ? 2 : 1, true);
  if (scope.File() < 0) return;
  if (TbxHandle old = TbxResourceGetLocal(kRegA, id); old.id) {
    TbxResourceRemove(old);
    TbxHandleDispose(old);
    TbxResourceFileUpdate(scope.File());
  }
  RegisterDate d;
  Now(&d);
  const int16_t date[3] = {int16_t(d.year), int16_t(d.month), int16_t(d.day)};
  TbxHandle h = TbxHandleNew(6);
  if (!h.id) return;
  std::memcpy(TbxHandleDeref(h), date, 6);
  const unsigned char noName[1] = {0};
  TbxResourceAdd(h, kRegA, id, noName);
  if (TbxResourceError() != kNoErr) {
    TbxHandleDispose(h);
    return;
  }
  TbxResourceChanged(h);
  TbxResourceWrite(h);
  TbxResourceFileUpdate(scope.File());
}

bool ReadOperationDate(int16_t id, int16_t* year, int16_t* month, int16_t* day) {
  AUseRsrcFile scope(id <= 2 ? 2 : 1, false);
  if (scope.File() < 0) return false;
  TbxHandle h = TbxResourceGetLocal(kRegA, id);
  if (!h.id || TbxHandleGetSize(h) < 6) return false;
  int16_t d[3];
  std::memcpy(d, TbxHandleDeref(h), 6);
  if (d[0] == 0 || d[1] == 0 || d[2] == 0) return false;
  *year = d[0];
  *month = d[1];
  *day = d[2];
  return true;
}

bool ReadDamageRegisters(int16_t* structureLevel, int16_t* recordLevel, int16_t* indexLevel) {
  *structureLevel = *recordLevel = *indexLevel = 0;
  bool invalid = false;
  int32_t recordTotal = 0;
  if (EngineTableCount() > 0) {
    int32_t pair[2];
    ReadAllRecordDamageRegisters(EngineTableCount(), pair, 1, &recordTotal);
    if (recordTotal == -1) invalid = true;
    recordTotal = std::max(recordTotal, 0);
  }
  int32_t indexCount = ReadIndexDamageRegister(nullptr, 0, nullptr);
  if (indexCount == kUncleanCloseResult) indexCount = 0;  // the flush state decides below
  if (indexCount == -1) invalid = true;
  const int32_t structureCount = ReadStructureDamageRegister(nullptr, 0, nullptr);
  if (structureCount == -1) invalid = true;

  if (structureCount > 10) *structureLevel = 2;
  else if (structureCount > 0) *structureLevel = 1;
  if (gDataFile.indexCount < 0) {
    *recordLevel = 2;
    indexCount = 11;
  } else if (recordTotal > 50) {
    *recordLevel = 2;
  } else if (recordTotal > 0) {
    *recordLevel = 1;
  }
  if (indexCount > 10) *indexLevel = 2;
  else if (indexCount > 0) *indexLevel = 1;
  if (FlushState() != 0 || gDatabaseFiles.openedDamaged) {
    *recordLevel = 3;
    *indexLevel = 3;
  }
  if (invalid) {
    *structureLevel = 2;
    return true;
  }
  return *structureLevel || *recordLevel || *indexLevel;
}
