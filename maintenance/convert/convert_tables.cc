// ConvertAddressTables: the version-0 record address tables and index page
// tables rewritten with 8-byte entries into newly allocated space, then the
// one header write that makes the file version 3, then the old tables freed
// (convert_data_file.h).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/datafile/allocation.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/index/index_descriptor.h"
#include "maintenance/convert/convert_data_file.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/ui/questions.h"
#include "platform/handle_state_saver.h"
#include "platform/memory_guard.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"
#include "resources/pseudo/swap_template.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/string_lists.h"

namespace {

ConversionCounts gCounts;

struct Span {
  DataAddress at;
  int32_t bytes;
};

// What one run has made and what it will free once the header is switched.
struct ConvertRun {
  std::vector<DataTableEntry> tables;  // the new entries, host order
  std::vector<uint8_t> descriptors;    // the new descriptors, host order
  std::vector<Span> oldSpans;
  int16_t error = 0;
};

int32_t FileLength(size_t segment) {
  if (segment >= gDataFile.segments.size() || gDataFile.segments[segment].ref <= 0) return -1;
  int32_t length = 0;
  if (FileGetEOF(gDataFile.segments[segment].ref, &length) != kNoErr) return -1;
  return length;
}

// Reads count bytes at a data address, only inside an open segment's file
// (nothing grows).  False when the range is out of reach.
bool ReadInFile(DataAddress address, void* out, int32_t count) {
  if (address <= 0 || count < 0) return false;
  const size_t segment = size_t(AddressSegmentIndex(address));
  const int64_t offset = AddressOffset(address);
  const int32_t length = FileLength(segment);
  if (length < 0 || offset + count > length) return false;
  const int16_t ref = gDataFile.segments[segment].ref;
  if (TbxFileSetPos(ref, kTbxFromStart, offset) != kNoErr) return false;
  int32_t n = count;
  return FileReadRetry(out, &n, ref) == kNoErr && n == count;
}

void ToHost32(void* words, int32_t bytes) {
  if (!gDataFile.native) TbxSwap32Array(words, bytes);
}

// Space for bytes (AllocateDataSpace), or -1 with *err why there is none:
// a shortage of memory met on the way, else a full disk.
DataAddress Allocate(int32_t bytes, int32_t preferred, int16_t* err) {
  EngineSetError(0);
  const DataAddress at = AllocateDataSpace(bytes, 0, preferred);
  if (at == -1) *err = LastEngineError == kEngineErrMemory ? kEngineErrMemory : kEngineErrDiskFull;
  return at;
}

// Allocates bytes and writes data (already in file order) there.
DataAddress WriteNew(ConvertRun& run, const void* data, int32_t bytes, int32_t preferred = 0) {
  if (run.error != 0) return -1;
  const DataAddress at = Allocate(bytes, preferred, &run.error);
  if (at == -1) return -1;
  if (int16_t err = WriteAtDataAddress(data, bytes, at, 0); err != 0) run.error = err;
  return run.error == 0 ? at : -1;
}

// The stored length of the record block at address: its data length + 14
// when its tag is a record tag, else 0.  False when it cannot be reached.
bool RecordLength(DataAddress address, int32_t* stored) {
  uint8_t head[kBlockHeaderBytes];
  *stored = 0;
  if (!ReadInFile(address, head, kBlockHeaderBytes)) return false;
  RecordBlockHeader h;
  const BlockHeaderFault fault = DecodeRecordBlockHeader(
      head, AddressOffset(address), FileLength(size_t(AddressSegmentIndex(address))), &h);
  if (fault == BlockHeaderFault::kNone) *stored = int32_t(h.StoredBytes());
  return true;
}

// One table's address pages; the entry is updated with the new directory.
void ConvertTable(ConvertRun& run, int16_t table, DataTableEntry* e) {
  if (e->recordCount < 0 ||
      e->recordCount > kRecordAddressPageEntries * (kAddressDirectoryBytes / 4)) {
    run.error = kEngineErrNotDataFile;
    return;
  }
  const int32_t pages =
      (e->recordCount + kRecordAddressPageEntries - 1) / kRecordAddressPageEntries;
  std::vector<int32_t> oldDirectory(kAddressDirectoryBytes / 4, 0),
      newDirectory(kAddressDirectoryBytes / 4, 0);
  if (pages > 0) {
    if (!ReadInFile(e->directory, oldDirectory.data(), kAddressDirectoryBytes)) {
      run.error = kEngineErrBlockUnreadable;
      return;
    }
    ToHost32(oldDirectory.data(), kAddressDirectoryBytes);
  }
  std::vector<uint8_t> oldPage(kOldRecordAddressPageBytes);
  std::vector<int32_t> newPage(kRecordAddressPageEntries * 2);
  for (int32_t p = 0; p < pages && run.error == 0; ++p) {
    const int32_t entries =
        std::min(kRecordAddressPageEntries, e->recordCount - p * kRecordAddressPageEntries);
    if (!ReadInFile(oldDirectory[size_t(p)], oldPage.data(), entries * 4)) {
      run.error = kEngineErrBlockUnreadable;
      return;
    }
    std::fill(newPage.begin(), newPage.end(), 0);
    for (int32_t i = 0; i < entries; ++i) {
      const int32_t record = p * kRecordAddressPageEntries + i;
      ThermoUpdate(record, e->recordCount, false);
      DataAddress a = 0;
      DecodeOldAddressEntry(oldPage.data(), entries * 4, kRecordAddressPageEntries, i,
                            gDataFile.native, &a);
      int32_t stored = 0;
      if (a > 0) {
        gCounts.records += 1;
        if (!RecordLength(a, &stored)) {
          // Out of reach: on the deleted chain, registered and reported.
          newPage[size_t(2 * i)] = ~e->deletedHead;
          e->deletedHead = record;
          e->changed = 1;
          gCounts.unreachable += 1;
          RegisterDamagedRecordEntry(table, record);
          Questions().Report(
              "table " + std::to_string(table) + " record " + std::to_string(record) +
              ": its address cannot be reached; it is put on the deleted-record chain");
          continue;
        }
      }
      newPage[size_t(2 * i)] = a;
      newPage[size_t(2 * i + 1)] = stored;
    }
    ToHost32(newPage.data(), kRecordAddressPageBytes);
    newDirectory[size_t(p)] = WriteNew(run, newPage.data(), kRecordAddressPageBytes);
    run.oldSpans.push_back({oldDirectory[size_t(p)], kOldRecordAddressPageBytes});
  }
  if (run.error != 0) return;
  ToHost32(newDirectory.data(), kAddressDirectoryBytes);
  const DataAddress directory = WriteNew(run, newDirectory.data(), kAddressDirectoryBytes);
  if (pages > 0 || e->directory > 0) run.oldSpans.push_back({e->directory, kAddressDirectoryBytes});
  e->directory = directory;
  e->pageCount = pages;
}

// One index's page table; the descriptor gets the new directory.
void ConvertIndex(ConvertRun& run, uint8_t* descriptor) {
  const IndexDescriptor d = DecodeIndexDescriptor(descriptor);
  const int32_t count = d.pageCount;
  const DataAddress oldAt = d.directory;
  const int32_t pages =
      (std::max(count, 0) + kIndexPageAddressPageEntries - 1) / kIndexPageAddressPageEntries;
  if (pages > kIndexPageDirectoryBytes / 4) {
    run.error = kEngineErrNotDataFile;
    return;
  }
  // An index without pages keeps its descriptor as it is.
  if (pages == 0) return;
  std::vector<int32_t> oldDirectory(kIndexPageAddressPageEntries, 0),
      newDirectory(kIndexPageAddressPageEntries, 0);
  if (pages > 0) {
    if (!ReadInFile(oldAt, oldDirectory.data(), kIndexPageDirectoryBytes)) {
      run.error = kEngineErrBlockUnreadable;
      return;
    }
    ToHost32(oldDirectory.data(), kIndexPageDirectoryBytes);
  }
  std::vector<uint8_t> oldPage(kOldIndexPageAddressPageBytes);
  std::vector<int32_t> newPage(kIndexPageAddressPageEntries * 2);
  for (int32_t p = 0; p < pages && run.error == 0; ++p) {
    ThermoUpdate(p, pages, false);
    if (!ReadInFile(oldDirectory[size_t(p)], oldPage.data(), kOldIndexPageAddressPageBytes)) {
      run.error = kEngineErrBlockUnreadable;
      return;
    }
    std::fill(newPage.begin(), newPage.end(), 0);
    for (int32_t i = 0; i < kIndexPageAddressPageEntries; ++i) {
      DataAddress a = 0;
      DecodeOldAddressEntry(oldPage.data(), kOldIndexPageAddressPageBytes,
                            kIndexPageAddressPageEntries, i, gDataFile.native, &a);
      newPage[size_t(2 * i)] = a;
      // The page's length, which layout 2 did not keep: its head's 8 + D + 4N
      // rounded up; a head that cannot be read or is damaged gives none.
      uint8_t head[kStoredIndexPageHeadBytes];
      StoredIndexPageHead ph;
      if (a <= 0 || !ReadInFile(a, head, kStoredIndexPageHeadBytes) ||
          !DecodeStoredIndexPageHead(head, gDataFile.native, kMaxIndexPageEntries, INT64_MAX, &ph))
        continue;
      newPage[size_t(2 * i + 1)] = ph.RoundedBytes();
      gCounts.indexPages += 1;
    }
    ToHost32(newPage.data(), kIndexPageAddressPageBytes);
    newDirectory[size_t(p)] = WriteNew(run, newPage.data(), kIndexPageAddressPageBytes);
    run.oldSpans.push_back({oldDirectory[size_t(p)], kOldIndexPageAddressPageBytes});
  }
  if (run.error != 0) return;
  ToHost32(newDirectory.data(), kIndexPageDirectoryBytes);
  const DataAddress directory = WriteNew(run, newDirectory.data(), kIndexPageDirectoryBytes);
  run.oldSpans.push_back({oldAt, kIndexPageDirectoryBytes});
  std::memcpy(descriptor + kIndexDescDirectory, &directory, 4);
}

void StartProgress(int16_t item, int32_t number) {
  unsigned char title[256];
  GetIndString(title, 409, item);
  std::string text(reinterpret_cast<const char*>(title + 1), title[0]);
  text += std::to_string(number);
  title[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(title + 1, text.data(), title[0]);
  ThermoStart(title, 0, 0, 1);
}

// The new tables and descriptors, in newly allocated space.
void ConvertAll(ConvertRun& run) {
  const int16_t tables = TableBlockCount();
  for (int16_t t = 1; t <= tables && run.error == 0; ++t) {
    DataTableEntry e;
    if (!GetTableEntry(t, &e)) {
      run.error = kEngineErrNotDataFile;
      break;
    }
    StartProgress(1, t);
    ConvertTable(run, t, &e);
    ThermoEnd();
    run.tables.push_back(e);
  }
  if (gDataFile.indexCount > 0 && gDataFile.indexDescriptors) {
    HandleStateSaver d(gDataFile.indexDescriptors);
    const auto* bytes = d.as<uint8_t>();
    run.descriptors.assign(bytes, bytes + size_t(gDataFile.indexCount) * kIndexDescriptorBytes);
  }
  for (int16_t i = 0; i < gDataFile.indexCount && run.error == 0; ++i) {
    uint8_t* descriptor = run.descriptors.data() + size_t(i) * kIndexDescriptorBytes;
    if (descriptor[12] == kIndexFreeSlotKind) continue;
    StartProgress(2, i + 1);
    ConvertIndex(run, descriptor);
    ThermoEnd();
  }
}

// The new descriptor array and table header block are written to new space;
// the bitmaps are flushed; then the header names them and reads version 3.
int16_t Switch(ConvertRun& run) {
  HandleStateSaver block(gDataFile.tableBlock);
  uint8_t* b = block.as<uint8_t>();
  DataAddress oldDescriptors;
  std::memcpy(&oldDescriptors, b + 2, 4);
  if (!run.descriptors.empty()) {
    std::vector<uint8_t> stored = run.descriptors;
    if (!gDataFile.native)
      for (size_t at = 0; at < stored.size(); at += kIndexDescriptorBytes)
        SwapTemplateToFile(49, stored.data() + at, 0, nullptr, kIndexDescriptorBytes);
    const DataAddress at = WriteNew(run, stored.data(), int32_t(stored.size()));
    if (run.error != 0) return run.error;
    run.oldSpans.push_back({oldDescriptors, int32_t(stored.size())});
    std::memcpy(b + 2, &at, 4);
    HandleStateSaver d(gDataFile.indexDescriptors);
    std::memcpy(d.data(), run.descriptors.data(), run.descriptors.size());
  }
  for (size_t t = 0; t < run.tables.size(); ++t)
    std::memcpy(b + kTableBlockHeadBytes + kDataTableEntryBytes * t, &run.tables[t],
                kDataTableEntryBytes);
  const int32_t bytes = kTableBlockHeadBytes + kDataTableEntryBytes * int32_t(run.tables.size());
  int16_t noRoom = 0;
  const DataAddress newBlock = Allocate(bytes, -1, &noRoom);
  if (newBlock == -1) return noRoom;
  run.oldSpans.push_back({gDataFile.header.tableBlock, bytes});
  const DataFileHeader before = gDataFile.header;
  gDataFile.header.tableBlock = newBlock;
  gDataFile.headerChanged = 1;
  int16_t err = WriteAllDirtyCaches();
  if (err == 0) err = DataHeaderWrite();
  for (const SegmentRecord& s : gDataFile.segments)
    if (err == 0 && s.ref > 0) err = TbxFileFlush(s.ref);
  if (err == 0) {
    gDataFile.header.version = kDataLayoutVersion;
    const int16_t ref = gDataFile.segments[0].ref;
    err = TbxFileSetPos(ref, kTbxFromStart, 0);
    if (err == 0) err = FileWriteHeader64(gDataFile.header, ref, gDataFile.native);
    if (err == 0) err = TbxFileFlush(ref);
  }
  if (err != 0) gDataFile.header = before;
  return err;
}

}  // namespace

const ConversionCounts& LastConversionCounts() { return gCounts; }

int16_t ConvertAddressTables() {
  gCounts = ConversionCounts{};
  if (gDataFile.segments.empty() || !gDataFile.tableBlock) return kEngineErrNotDataFile;
  ConvertRun run;
  // Nothing is switched before the tables are all made: a memory failure
  // leaves the version-2 tables in force.
  if (int16_t err = CatchMemoryErrors([&] {
        ConvertAll(run);
        return run.error;
      });
      err != 0)
    return err;
  if (int16_t err = Switch(run); err != 0) return err;
  // Version 3 on disk: the old tables' space goes back.
  for (const Span& s : run.oldSpans)
    if (s.at > 0) FreeDataBlocks(s.at, s.bytes);
  WriteAllDirtyCaches();
  CacheFlushNow(true);
  return 0;
}
