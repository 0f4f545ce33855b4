// The copy loops of the data file compaction: records table by table, then
// index pages, read from the old file and written to the new one.
//
// Record blocks are decoded with DecodeRecordBlockHeader (data_format.h); a
// big-endian record image is turned with RecordSwapImage.  New blocks: tag
// 0x5555, checksum XorWords of the host-order data, the old date.
//
// Index page as copied: 0 int16 data size D, 2 int16 entry count N (1-256),
// 4 int32 leftmost child, 8 the entries, 8 + D the N int32 entry offsets
// (from byte 8); the record number of entry j lies at 8 + offset(j).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/index/index_descriptor.h"
#include "engine/context/engine_errors.h"
#include "engine/records/record_block.h"
#include "engine/records/record_pack.h"
#include "kernel/containers/byte_routines.h"
#include "maintenance/compact/compact_int.h"
#include "maintenance/compact/compact_read_ahead.h"
#include "maintenance/compact/old_index_pages.h"
#include "maintenance/database/table_names.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/start/command_line.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/string_lists.h"

namespace compact_detail {
namespace {

// The progress (and with it the clock and the stop request) is looked at for
// the first record or page, then once in this many, and for the last.
constexpr int32_t kProgressEvery = 256;

template <typename T>
T Get(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
void Put(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

bool NoteError(CompactRun& run, int16_t err) {
  if (err != 0 && run.error == 0) run.error = err;
  return err != 0;
}

// The engine's failed flag or error, taken as the run's failure.
bool EngineReportedFailure(CompactRun& run) {
  if (::EngineFailed || LastEngineError != 0)
    return NoteError(run, LastEngineError != 0 ? LastEngineError : int16_t(kEngineErrMemory));
  return false;
}

// The address entries of the records copied into the table's current address
// page, stored together when the next page starts or the table ends: one
// lookup of the page instead of one for each record.  The first record of a
// page is stored at once, as it is copied, so that the page is allocated at
// the same place as when each record is stored by itself.
class AddressFiller {
 public:
  AddressFiller(CompactRun& run, int16_t table) : run_(run), table_(table) {
    DataTableEntry e;
    if (GetTableEntry(table, &e)) next_ = first_ = e.recordCount;
    entries_.reserve(2 * size_t(kRecordAddressPageEntries));
  }
  int32_t Next() const { return next_; }
  // Enters the next number for a block at `at` of `stored` bytes; false on a
  // failure (noted in the run).
  bool Add(DataAddress at, int32_t stored) {
    const int32_t number = next_++;
    if (number % kRecordAddressPageEntries == 0) {
      if (!Flush() || !PutCount()) return false;
      first_ = number + 1;
      return !NoteError(run_, SetRecordAddress(number, table_, at, stored)) &&
             !EngineReportedFailure(run_);
    }
    entries_.push_back(at);
    entries_.push_back(stored);
    return !EngineReportedFailure(run_);
  }
  // Stores the entries held; false on a failure (noted in the run).
  bool Flush() {
    if (entries_.empty()) return true;
    const int32_t count = int32_t(entries_.size() / 2);
    if (!PutCount() ||
        NoteError(run_, SetRecordAddressRun(first_, table_, entries_.data(), count)) ||
        EngineReportedFailure(run_))
      return false;
    first_ += count;
    entries_.clear();
    return true;
  }

 private:
  // The table's record count: every number entered so far.
  bool PutCount() {
    DataTableEntry e;
    if (!GetTableEntry(table_, &e)) return NoteError(run_, kEngineErrNotDataFile), false;
    e.recordCount = next_;
    PutTableEntry(table_, e);
    return true;
  }

  CompactRun& run_;
  int16_t table_;
  int32_t next_ = 0;   // the next record number
  int32_t first_ = 0;  // the number of the first entry held
  std::vector<int32_t> entries_;
};

// Writes one record as the table's next number: its new header goes into
// the kBlockHeaderBytes before data, and the block out in one write.
bool CopyRecord(CompactRun& run, AddressFiller& filler, int16_t table,
                const RecordBlockHeader& head, uint8_t* data) {
  const int32_t stored = head.length + kBlockHeaderBytes;
  const DataAddress at = AllocateCopySpace(stored, 0, 0, &run.appenders);
  if (at == -1) return NoteError(run, kCopyDiskFull), false;
  const int32_t number = filler.Next();
  if (!filler.Add(at, stored)) return false;
  uint8_t* block = data - kBlockHeaderBytes;
  // A host-order block's checksum was checked against its data, which is
  // copied unchanged: it is the new checksum too.
  if (head.big) EncodeRecordBlockHeader(data, head.length, head.date, number, table, block);
  else
    EncodeRecordBlockHeaderWithChecksum(head.checksum, head.length, head.date, number, table,
                                        block);
  if (NoteError(run, WriteNew(run, at, 0, block, stored))) return false;
  run.counts.recordsCopied += 1;
  run.counts.bytesCopied += stored;
  return true;
}

// The record copy's title: 'STR#' 8005 item 1 followed by the table's name.
void TableTitle(int16_t table, unsigned char title[256]) {
  GetIndString(title, 8005, 1);
  unsigned char name[32];
  StructureTableName(table, name);
  const int n = std::min(int(name[0]), 255 - int(title[0]));
  std::memcpy(title + 1 + title[0], name + 1, size_t(n));
  title[0] = uint8_t(title[0] + n);
}

// The index copy's title: 'STR#' 8005 item 1, 'STR#' 8009 item 1 and the
// index number.
void IndexTitle(int16_t index, unsigned char title[256]) {
  GetIndString(title, 8005, 1);
  unsigned char word[256];
  GetIndString(word, 8009, 1);
  const std::string text =
      std::string(reinterpret_cast<const char*>(word + 1), word[0]) + std::to_string(index);
  const int n = std::min(int(text.size()), 255 - int(title[0]));
  std::memcpy(title + 1 + title[0], text.data(), size_t(n));
  title[0] = uint8_t(title[0] + n);
}

}  // namespace

bool ReadOld(CompactRun& run, DataAddress address, int32_t extra, void* out, int32_t count) {
  if (!OldRangeInSegment(run, address, extra, count)) return false;
  if (count == 0) return true;
  AFastRead& reader = *run.readers[size_t(AddressSegmentIndex(address))];
  reader.Seek(int32_t(int64_t(AddressOffset(address)) + extra));
  return reader.Read(out, count, 0) == count;
}

int16_t WriteNew(CompactRun& run, DataAddress address, int32_t extra, const void* data,
                 int32_t length) {
  return WriteThroughAppenders(run.appenders, address, extra, data, length);
}

void CopyTableRecords(CompactRun& run, RecordReadAhead& ahead, int16_t table) {
  const OldAddressTable& t = run.addressTables[size_t(table - 1)];
  std::vector<int32_t>& map = run.renumber[size_t(table - 1)];
  const int32_t count = t.count;
  map.assign(size_t(count), -1);
  if (count == 0) return;
  unsigned char title[256];
  TableTitle(table, title);
  ThermoStart(title, 0, 0, 1);
  int32_t newest = -1;
  AddressFiller filler(run, table);
  for (int32_t n = 0; n < count && !OperationInterrupted && run.error == 0; ++n) {
    if (n % kProgressEvery == 0 || n + 1 == count) ThermoUpdate(n + 1, count, false);
    uint8_t* data = nullptr;
    const AheadStep* step = ahead.Next(&data);
    if (step && step->kind == AheadStep::kPage) {
      run.counts.recordsSkipped += step->skipped;
      run.counts.recordsFromTags += step->fromTags;
      step = ahead.Next(&data);
    }
    if (!step) {
      NoteError(run, ahead.Failure() != 0 ? ahead.Failure() : int16_t(kEngineErrMemory));
      break;
    }
    if (step->kind == AheadStep::kRecord) {
      if (CopyRecord(run, filler, table, step->head, data)) ++newest;
    } else if (step->kind == AheadStep::kSkipped) {
      run.counts.recordsSkipped += 1;
      // A block found by its tag that does not read back was counted as
      // found.
      if (t.lost[size_t(n / kRecordAddressPageEntries)]) run.counts.recordsFromTags -= 1;
    }
    map[size_t(n)] = newest;
  }
  if (run.error == 0) filler.Flush();
  ThermoEnd();
}

namespace {

// Copies one old page: allocates it, translates the record
// numbers of its entries, writes it.  The new address, or -1 with the error
// noted.
DataAddress CopyIndexPage(CompactRun& run, const std::vector<int32_t>* map,
                          const StoredIndexPageHead& ph, uint8_t* page) {
  const DataAddress at = AllocateCopySpace(ph.RoundedBytes(), 0, 0, &run.appenders);
  if (at == -1) return NoteError(run, kCopyDiskFull), -1;
  const int32_t size = ph.dataLength, entries = ph.count;
  for (int32_t j = 0; j < entries; ++j) {
    const int32_t offset = Get<int32_t>(page + kStoredIndexPageHeadBytes + size + 4 * j);
    if (offset < 0 || int64_t(offset) + 4 > size) continue;
    uint8_t* record = page + kStoredIndexPageHeadBytes + offset;
    const int32_t r = Get<int32_t>(record);
    if (map && r >= 0 && size_t(r) < map->size()) Put<int32_t>(record, (*map)[size_t(r)]);
  }
  if (NoteError(run, WriteNew(run, at, 0, page, ph.StoredBytes()))) return -1;
  run.counts.indexPagesCopied += 1;
  return at;
}

}  // namespace

void CopyIndexes(CompactRun& run, OldIndexPages& oldPages) {
  // Entries of left-out records would name a neighbour or nothing: the
  // indexes are made again from the new file's records instead, so their
  // old pages are not worth copying.
  if (RecordsLeftOutOrFound(run.counts)) return;
  const int16_t count = int16_t(run.oldDescriptors.size() / kIndexDescriptorBytes);
  for (int16_t t = 1; t <= count && !OperationInterrupted && run.error == 0; ++t) {
    const IndexDescriptor d =
        DecodeIndexDescriptor(run.oldDescriptors.data() + size_t(t - 1) * kIndexDescriptorBytes);
    if (d.keyKind == kIndexFreeSlotKind) continue;
    const int32_t pages = IndexPagesToCopy(run, t - 1);
    const int16_t indexTable = d.table;
    const std::vector<int32_t>* map = indexTable >= 1 && size_t(indexTable) <= run.renumber.size()
                                          ? &run.renumber[size_t(indexTable - 1)]
                                          : nullptr;
    unsigned char title[256];
    IndexTitle(t, title);
    ThermoStart(title, 0, 0, 1);
    for (int32_t p = 0; p < pages && !OperationInterrupted && run.error == 0; ++p) {
      if (p % kProgressEvery == 0 || p + 1 == pages) ThermoUpdate(p + 1, pages, false);
      uint8_t* bytes = nullptr;
      const OldIndexPage* page = oldPages.Next(&bytes);
      if (!page) {
        NoteError(run, oldPages.Failure() != 0 ? oldPages.Failure() : int16_t(kEngineErrMemory));
        break;
      }
      run.counts.indexPagesLeftOut += page->leftOut;
      DataAddress at = -1;
      if (page->kind == OldIndexPage::kPage &&
          (at = CopyIndexPage(run, map, page->head, bytes)) == -1)
        break;
      // A page that was there and could not be taken over: its entries are
      // missing from the copy.
      if (page->kind == OldIndexPage::kLost) run.counts.indexPagesLeftOut += 1;
      const int32_t rounded = at == -1 ? 0 : page->head.RoundedBytes();
      if (NoteError(run, SetIndexPageAddress(p, t, at, rounded)) || EngineReportedFailure(run))
        break;
      {
        uint8_t* nd = static_cast<uint8_t*>(TbxHandleDeref(gDataFile.indexDescriptors)) +
                      size_t(t - 1) * kIndexDescriptorBytes;
        Put<int32_t>(nd + kIndexDescPageCount, Get<int32_t>(nd + kIndexDescPageCount) + 1);
      }
    }
    ThermoEnd();
    uint8_t* nd = static_cast<uint8_t*>(TbxHandleDeref(gDataFile.indexDescriptors)) +
                  size_t(t - 1) * kIndexDescriptorBytes;
    nd[kIndexDescFlags] |= kIndexFlagChanged | kIndexFlagDirectoryChanged;
  }
}

}  // namespace compact_detail

DataAddress AllocateCopySpace(int32_t size, int32_t flag, int32_t preferredSegment,
                              CopyAppenders* appenders) {
  DataAddress at = AllocateDataSpace(size, flag, preferredSegment);
  if (at != -1) return at;
  const bool addSegments =
      ResGetByte(TbxFourCC("SGGA"), -1, 0) != 0 || gCommandLine.params.segmentCount > 0;
  if (!addSegments) return -1;
  const size_t before = gDataFile.segments.size();
  if (CheckSegmentSizeLimit() != 0) return -1;
  if (appenders && before < size_t(kMaxSegments) && gDataFile.segments.size() > before) {
    const size_t added = gDataFile.segments.size() - 1;
    const SegmentRecord& s = gDataFile.segments[added];
    (*appenders)[added] = MakeCopyAppender(s);
  }
  return AllocateDataSpace(size, flag, preferredSegment);
}

std::unique_ptr<AFastAppend> MakeCopyAppender(const SegmentRecord& segment) {
  // Without the deferral (it cannot fail on an open file written by the
  // engine) the growth is written at once, as for any file.
  TbxFileDeferFill(segment.ref);
  // The appender's windows, a block's padding apart, go to the file in runs
  // of a megabyte, the padding between them with them (one system write in
  // place of two a window); without it each window is written by itself.
  TbxFileGatherWrites(segment.ref);
  return std::make_unique<AFastAppend>(segment.ref, segment.blockSize);
}

int16_t CloseCopyAppenders(CopyAppenders& appenders, bool flush) {
  int16_t first = 0;
  for (auto& a : appenders) {
    if (!a) continue;
    const int16_t file = a->File();
    if (flush)
      if (OSErr err = a->Flush(); err != kNoErr && first == 0) first = err;
    a.reset();
    if (OSErr err = TbxFileEndGatherWrites(file); err != kNoErr && first == 0) first = err;
    if (OSErr err = TbxFileEndDeferredFill(file); err != kNoErr && first == 0) first = err;
  }
  return first;
}

int16_t WriteThroughAppenders(CopyAppenders& appenders, DataAddress address, int32_t extra,
                              const void* data, int32_t length) {
  const size_t segment = size_t(AddressSegmentIndex(address));
  if (segment < appenders.size() && appenders[segment]) {
    AFastAppend& a = *appenders[segment];
    const int32_t offset = AddressOffset(address) + extra;
    if (a.Position() != offset)
      if (OSErr err = a.SetPosition(offset); err != kNoErr) return err;
    return a.Write(data, length);
  }
  return WriteAtDataAddress(data, length, address, extra);
}
