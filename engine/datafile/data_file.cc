// The open data file's state: the header copy, the table header block and the
// segment records (layouts in data_file.h), and the writes of the header, the
// table header block and the segment table.
#include "engine/datafile/data_file.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file_int.h"
#include "engine/context/engine_errors.h"
#include "kernel/files/framework_start.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"
#include "platform/tbx_time.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"

DataFileState gDataFile;

namespace data_file_internal {

namespace {
int32_t gRandomSeed = 1;
}  // namespace

int16_t DataFileRandom() {
  // Park and Miller's minimal standard generator, 16807 x seed mod 2^31 - 1.
  gRandomSeed = int32_t((int64_t(gRandomSeed) * 16807) % 0x7fffffff);
  if (gRandomSeed == 0) gRandomSeed = 1;
  return int16_t(gRandomSeed & 0xffff);
}

void ResetDataFileRandom() { gRandomSeed = 1; }

int32_t NewStamp() { return int32_t(uint32_t(int32_t(DataFileRandom())) * TbxTickCount()); }

SegmentRecord* Segment(int16_t segment) {
  if (segment < 1 || size_t(segment) > gDataFile.segments.size()) return nullptr;
  return &gDataFile.segments[size_t(segment) - 1];
}

int32_t BitmapDirectoryOffset(int16_t segment) {
  const SegmentRecord* s = Segment(segment);
  return segment == 1 ? (s ? s->blockSize : 128) + kBitmapDirectoryOffset : kBitmapDirectoryOffset;
}

OSErr ReadRaw(int16_t ref, int32_t offset, void* buffer, int32_t count) {
  OSErr err = TbxFileSetPos(ref, kTbxFromStart, offset);
  if (err == kNoErr) err = FileReadRetry(buffer, &count, ref);
  LastOSError = err;
  return err;
}

OSErr WriteRaw(int16_t ref, int32_t offset, const void* buffer, int32_t count) {
  OSErr err = TbxFileSetPos(ref, kTbxFromStart, offset);
  if (err == kNoErr) err = FileWriteRetry(buffer, &count, ref);
  LastOSError = err;
  return err;
}

}  // namespace data_file_internal

using namespace data_file_internal;

// ---- the table header block ----

namespace {

// Offsets in the head of the table header block.
constexpr int32_t kHeadStamp = 8;
constexpr int32_t kHeadCounterHigh = 14;
constexpr int32_t kHeadCounterLow = 18;
constexpr int32_t kHeadRenewal = 26;
constexpr int32_t kHeadFresh = 27;

int32_t EntryOffset(int16_t table) {
  return kTableBlockHeadBytes + kDataTableEntryBytes * (table - 1);
}

}  // namespace

namespace {

// The table header block's count (0 when the block is missing or short).
int16_t CountIn(const CachePeek& b) {
  if (!b.data() || b.size() < kTableBlockHeadBytes) return 0;
  int16_t count = 0;
  std::memcpy(&count, b.data(), 2);
  return count < 0 ? 0 : count;
}

// Entry table of the block, or null when the block does not hold it.  The
// entries are read for every record stored or loaded: one lookup of the
// block (a peek, no cache call in between), not a lock.
uint8_t* EntryIn(const CachePeek& b, int16_t table) {
  if (table < 1 || table > CountIn(b)) return nullptr;
  if (b.size() < EntryOffset(table) + kDataTableEntryBytes) return nullptr;
  return b.data() + EntryOffset(table);
}

}  // namespace

int16_t TableBlockCount() {
  if (!gDataFile.tableBlock) return 0;
  return CountIn(CachePeek(gDataFile.tableBlock));
}

bool GetTableEntry(int16_t table, DataTableEntry* out) {
  if (!gDataFile.tableBlock) return false;
  const uint8_t* entry = EntryIn(CachePeek(gDataFile.tableBlock), table);
  if (!entry) return false;
  std::memcpy(out, entry, sizeof *out);
  return true;
}

bool PutTableEntry(int16_t table, const DataTableEntry& entry) {
  if (!gDataFile.tableBlock) return false;
  uint8_t* at = EntryIn(CachePeek(gDataFile.tableBlock), table);
  if (!at) return false;
  std::memcpy(at, &entry, sizeof entry);
  return true;
}

int16_t TableMarkModified(int16_t table) {
  DataTableEntry e;
  if (GetTableEntry(table, &e)) {
    e.changed = 1;
    PutTableEntry(table, e);
  }
  gDataFile.headerChanged = 1;
  gDataFile.dataModified = 1;
  return 1;
}

int32_t TableDeletedChainHead(int16_t table) {
  DataTableEntry e;
  return GetTableEntry(table, &e) ? e.deletedHead : kDeletedChainEnd;
}

void NoteDataChange() {
  if (!gDataFile.tableBlock || CacheHandleSize(gDataFile.tableBlock) < kTableBlockHeadBytes) return;
  LockedHandle b(gDataFile.tableBlock);
  uint8_t* head = b.data();
  uint32_t high, low;
  std::memcpy(&high, head + kHeadCounterHigh, 4);
  std::memcpy(&low, head + kHeadCounterLow, 4);
  uint64_t counter = (uint64_t(high) << 32 | low) + 1;
  high = uint32_t(counter >> 32);
  low = uint32_t(counter);
  std::memcpy(head + kHeadCounterHigh, &high, 4);
  std::memcpy(head + kHeadCounterLow, &low, 4);
  if (!InTransaction() && head[kHeadRenewal]) {
    const int32_t stamp = NewStamp();
    std::memcpy(head + kHeadStamp, &stamp, 4);
    head[kHeadRenewal] = 0;
  }
  head[kHeadFresh] = 0;
  gDataFile.headerChanged = 1;
  gDataFile.dataModified = 1;
}

// ---- writes ----

int16_t FileWriteHeader64(const DataFileHeader& header, int16_t ref, bool native) {
  DataFileHeader copy = header;
  if (!native) SwapTemplateToFile(44, &copy, 0, nullptr, kDataHeaderBytes);
  int32_t count = kDataHeaderBytes;
  return FileWriteRetry(&copy, &count, ref);
}

int16_t DataHeaderWrite() {
  if (!gDataFile.tableBlock) return EngineSetError(kEngineErrNotDataFile);
  const int16_t count = TableBlockCount();
  const int32_t bytes = kTableBlockHeadBytes + kDataTableEntryBytes * count;
  if (CacheHandleSize(gDataFile.tableBlock) < bytes) return EngineSetError(kEngineErrNotDataFile);
  std::vector<uint8_t> copy(static_cast<size_t>(bytes));
  {
    LockedHandle b(gDataFile.tableBlock);
    std::memcpy(copy.data(), b.data(), copy.size());
  }
  if (!gDataFile.native) SwapTemplateToFile(48, copy.data(), 0, nullptr, bytes);
  const int16_t err = WriteAtDataAddress(copy.data(), bytes, gDataFile.header.tableBlock, 0);
  if (err == 0) gDataFile.headerChanged = 0;
  return err;
}

namespace {

// Offsets in a SavedSegmentRecord.
constexpr int32_t kSavedName = 40;
constexpr int32_t kSavedBlockSize = 300;
constexpr int32_t kSavedShift = 304;
constexpr int32_t kSavedMaxSize = 322;

void FillSavedRecord(const SegmentRecord& s, uint8_t* out) {
  // The bytes the record was read with (zero for a new segment) keep what the
  // reserved areas held.
  std::memcpy(out, s.savedReserved, kSavedSegmentBytes);
  std::memcpy(out, &s.size, 4);
  std::memset(out + kSavedName, 0, 256);
  std::memcpy(out + kSavedName, s.name, size_t(s.name[0]) + 1);
  std::memcpy(out + kSavedBlockSize, &s.blockSize, 4);
  std::memcpy(out + kSavedShift, &s.shift, 2);
  std::memcpy(out + kSavedMaxSize, &s.maxSize, 4);
}

}  // namespace

int16_t SaveSegmentTable() {
  const int32_t count = int32_t(gDataFile.segments.size());
  if (count < 1) return EngineSetError(kEngineErrNotDataFile);
  const int32_t bytes = count * kSavedSegmentBytes;
  gDataFile.header.segmentCount = count;
  const bool placed = gDataFile.header.segmentTable == -1;
  if (placed) {
    const DataAddress at = AllocateDataSpace(bytes, 0, -1);
    if (at < 0) return EngineSetError(AllocationFailureCode());
    gDataFile.header.segmentTable = at;
  }
  TbxHandle temp = TbxHandleNew(bytes);
  int16_t err = temp ? 0 : int16_t(kEngineErrMemory);
  if (temp) {
    LockedHandle t(temp);
    for (int32_t i = 0; i < count; ++i) {
      uint8_t* rec = t.data() + i * kSavedSegmentBytes;
      FillSavedRecord(gDataFile.segments[size_t(i)], rec);
      if (!gDataFile.native) SwapTemplateToFile(45, rec, 0, nullptr, kSavedSegmentBytes);
    }
    err = WriteAtDataAddress(t.data(), bytes, gDataFile.header.segmentTable, 0);
  }
  TbxHandleDispose(temp);
  // A newly placed table is written first and the header that points to it
  // after, so the header never points at a table not yet written.
  if (err == 0 && placed) {
    err = SegmentSeekAddress(0, 0);
    if (err == 0)
      err = FileWriteHeader64(gDataFile.header, gDataFile.segments[0].ref, gDataFile.native);
    if (err != 0) EngineSetError(err);
  }
  if (err == 0) {
    gDataFile.segmentTableChanged = 0;
    for (auto& s : gDataFile.segments) s.sizeChanged = 0;
  } else {
    if (placed) {
      // The header in the file still names what it named before: so does
      // the header in memory, and the new place is given back.
      FreeDataBlocks(gDataFile.header.segmentTable, bytes);
      gDataFile.header.segmentTable = -1;
    }
    EngineSetError(err);
  }
  return err;
}

void CloseDataFile() {
  FreeAddressCaches();
  FreeIndexCaches();
  for (auto& s : gDataFile.segments) {
    FreeSegmentBitmaps(s);
    if (s.ref > 0) FileCloseChecked(s.ref);
    s.ref = 0;
    s.open = 0;
  }
  DisposeHandleAndClear(&gDataFile.tableBlock);
  DisposeHandleAndClear(&gDataFile.indexDescriptors);
  gDataFile = DataFileState{};
}

void EmergencyQuit(int status) {
  VFrameworkExit();
  std::_Exit(status);
}

void ResetDataFileForTests() {
  FailRecordAddressStore(0, 0);
  CloseDataFile();
  ResetDataFileRandom();
}
