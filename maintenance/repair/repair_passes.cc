// The two passes of the repair by record tags over the old segments: the
// survey counts the plausible blocks of each table and its highest record
// number; the copy writes each plausible block into the new data file under
// its kept or new number, a later copy of a record replacing an earlier one.
#include <algorithm>
#include <cstring>

#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/context/engine_errors.h"
#include "engine/records/record_block.h"
#include "kernel/containers/byte_routines.h"
#include "maintenance/check/check_helpers.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/repair/repair_int.h"
#include "maintenance/repair/tag_blocks.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/string_lists.h"

namespace repair_detail {
namespace {

// 'STR#' 8004: the titles of the survey and of the copy.
constexpr int16_t kProgressList = 8004;

int16_t TableCount(const RepairRun& run) { return int16_t(run.tables.size()); }

bool NoteError(RepairRun& run, int16_t err) {
  if (err != 0 && run.error == 0) run.error = err;
  return err != 0;
}

// ScanTagBlocks over old segment index (tag_blocks.h).
template <typename Visit>
bool ScanSegment(RepairRun& run, size_t index, Visit visit) {
  const int32_t end = OldSegmentEnd(run, index);
  AFastRead* reader = index < run.readers.size() ? run.readers[index].get() : nullptr;
  if (reader == nullptr || end <= kFirstScanOffset) return !OperationInterrupted;
  const int32_t blockSize = std::max<int32_t>(run.old.segments[index].blockSize, 64);
  return ScanTagBlocks(*reader, end, blockSize, TableCount(run), visit);
}

void StartProgress(int16_t item, uint32_t style, uint8_t look) {
  unsigned char title[256];
  GetIndString(title, kProgressList, item);
  ThermoStart(title, 0, style, look);
}

// The date of the record block already stored at address in the new file;
// false when it cannot be read.
bool StoredDate(RepairRun& run, DataAddress address, uint16_t* date) {
  const size_t segment = size_t(AddressSegmentIndex(address));
  if (segment < run.appenders.size() && run.appenders[segment])
    if (run.appenders[segment]->Flush() != kNoErr) return false;
  uint8_t raw[kBlockHeaderBytes];
  if (ReadAtDataAddress(raw, kBlockHeaderBytes, address, 0, true) != 0) return false;
  // Written by this run: a 0x5555 header, whatever its length says.
  *date = ParseTagBlockHead(raw).date;
  return true;
}

int16_t WriteNew(RepairRun& run, DataAddress address, int32_t extra, const void* bytes,
                 int32_t length) {
  return WriteThroughAppenders(run.appenders, address, extra, bytes, length);
}

// Writes the block at a new address as record `number` of table: tag 0x5555,
// the checksum of the host-order data, the same date and length.
bool WriteBlock(RepairRun& run, DataAddress at, int16_t table, int32_t number,
                const TagBlockHead& head, const std::vector<uint8_t>& data) {
  uint8_t out[kBlockHeaderBytes];
  EncodeRecordBlockHeader(data.data(), head.length, head.date, number, table, out);
  if (NoteError(run, WriteNew(run, at, 0, out, kBlockHeaderBytes))) return false;
  return !NoteError(run, WriteNew(run, at, kBlockHeaderBytes, data.data(), head.length));
}

// The new number of old number n of table t: n itself, the one the map
// gave it, or -1 with *fresh set when a number must be handed out (always
// for a record kept under a number after the last).
int32_t NewNumber(const TableSurvey& s, int32_t n, bool* fresh) {
  *fresh = false;
  if (n == kNumberAfterLast) {
    *fresh = true;
    return -1;
  }
  if (s.keepNumbers) return n;
  if (n >= 0 && size_t(n) < s.renumber.size() && s.renumber[size_t(n)] != -1)
    return s.renumber[size_t(n)];
  *fresh = true;
  return -1;
}

// A block for a number that already has a record: true when it is to be
// copied (the stored one was older and its blocks are freed).
bool ReplacesStored(RepairRun& run, DataAddress stored, int32_t storedLength,
                    const TagBlockHead& head) {
  uint16_t date = 0;
  if (!StoredDate(run, stored, &date) || !PackedDateBefore(date, head.date)) {
    run.counts.duplicatesSkipped += 1;
    return false;
  }
  // The stored length counts the header: exactly the blocks of that record.
  FreeDataBlocks(stored, storedLength);
  run.counts.duplicatesReplaced += 1;
  return true;
}

// The number the block at `block` is copied as: the one its header claims,
// or the one the survey settled for a suspect (kNumberAfterLast included).
int32_t OldNumber(const RepairRun& run, DataAddress block, const TagBlockHead& head) {
  const auto it = run.settled.find(block);
  return it == run.settled.end() ? head.Number() : it->second;
}

// Copies one plausible block; false on an error that ends the run.
bool CopyOne(RepairRun& run, DataAddress block, const TagBlockHead& head,
             const std::vector<uint8_t>& data) {
  const int16_t t = head.Table();
  TableSurvey& s = run.tables[size_t(t - 1)];
  const int32_t n = OldNumber(run, block, head);
  const bool afterLast = n == kNumberAfterLast;
  bool fresh = false;
  int32_t number = NewNumber(s, n, &fresh);
  DataTableEntry e;
  if (!GetTableEntry(t, &e)) return !NoteError(run, kEngineErrNotDataFile);
  // A block the survey did not see (the old file changed between the
  // passes) has no place in the tables made for it.
  if (!afterLast &&
      (fresh ? n < 0 || size_t(n) >= s.renumber.size() : number < 0 || number >= e.recordCount)) {
    run.counts.recordsNotCopied += 1;
    return true;
  }
  if (!fresh) {
    int32_t storedLength = 0;
    const DataAddress stored = GetRecordAddress(number, t, &storedLength);
    if (stored == -2)
      return !NoteError(run,
                        LastEngineError != 0 ? LastEngineError : int16_t(kEngineErrNotDataFile));
    if (stored > 0 && !ReplacesStored(run, stored, storedLength, head)) return true;
  }
  const int32_t bytes = head.length + kBlockHeaderBytes;
  const DataAddress at = AllocateCopySpace(bytes, 0, 0, &run.appenders);
  if (at == -1) {
    // No room: this record is not copied; the run goes on with the others.
    run.counts.recordsNotCopied += 1;
    return true;
  }
  if (fresh) {
    number = e.recordCount;
    e.recordCount += 1;
    PutTableEntry(t, e);
    if (!afterLast) s.renumber[size_t(n)] = number;
  }
  if (!WriteBlock(run, at, t, number, head, data)) return false;
  if (NoteError(run, SetRecordAddress(number, t, at, bytes))) return false;
  if (s.keepNumbers) {
    if (size_t(number) >= s.written.size()) s.written.resize(size_t(number) + 1, false);
    s.written[size_t(number)] = true;
  }
  if (afterLast) run.counts.recordsGivenNewNumbers += 1;
  run.counts.recordsCopied += 1;
  return true;
}

}  // namespace

int32_t OldSegmentEnd(const RepairRun& run, size_t index) {
  if (index >= run.old.segments.size()) return 0;
  const SegmentRecord& s = run.old.segments[index];
  if (s.ref <= 0 || !s.open) return 0;
  int32_t end = 0;
  FileGetEOF(s.ref, &end);
  return end;
}

bool SurveyOldSegments(RepairRun& run) {
  for (size_t i = 0; i < run.old.segments.size(); ++i) {
    StartProgress(1, 0, 1);
    const bool done = ScanSegment(
        run, i, [&run, i](int32_t at, const TagBlockHead& head, const std::vector<uint8_t>&) {
          TableSurvey& s = run.tables[size_t(head.Table() - 1)];
          s.found += 1;
          // A number the old file refutes does not count towards the highest
          // until the old address tables have settled it.
          if (NumberRefuted(s, head.Number()))
            s.suspects.push_back(MakeDataAddress(int32_t(i), at));
          else s.highest = std::max(s.highest, head.Number());
          run.counts.blocksFound += 1;
          return true;
        });
    ThermoEnd();
    if (!done) return false;
  }
  SettleSuspectNumbers(run);
  return true;
}

bool CopyTaggedBlocks(RepairRun& run) {
  for (size_t i = 0; i < run.old.segments.size() && run.error == 0; ++i) {
    StartProgress(2, 1, 255);
    const bool done = ScanSegment(
        run, i, [&run, i](int32_t at, const TagBlockHead& head, const std::vector<uint8_t>& data) {
          return CopyOne(run, MakeDataAddress(int32_t(i), at), head, data) && run.error == 0;
        });
    ThermoEnd();
    if (!done) return false;
  }
  return run.error == 0;
}

}  // namespace repair_detail
