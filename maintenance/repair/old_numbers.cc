// What the old data file still says about its record numbers, for the repair
// by record tags.  A record block's header is not covered by its checksum:
// one changed byte there can make a block claim a number far above any the
// table handed out, and that number alone would make the table look sparse
// enough to be renumbered whole.  So a block claiming a number at or above
// the old table entry's record count is a suspect: when the old address
// tables name its address, it is the record they name there (its header was
// damaged, or the count was); otherwise its record is kept under a new
// number after the table's last.  With no record count to believe (a lost
// header or table block), every number stands as the block claims it.
#include <algorithm>
#include <set>

#include "engine/records/record_numbers.h"
#include "maintenance/repair/repair_int.h"
#include "platform/tbx_swap.h"

namespace repair_detail {
namespace {

// Reads bytes at address of the old file through its segment's reader; false
// when the segment is not open or the bytes do not lie inside it.
bool ReadOld(RepairRun& run, DataAddress address, void* out, int32_t bytes) {
  const size_t segment = size_t(AddressSegmentIndex(address));
  const int64_t offset = AddressOffset(address);
  if (address <= 0 || segment >= run.readers.size() || !run.readers[segment]) return false;
  if (offset + bytes > OldSegmentEnd(run, segment)) return false;
  AFastRead& reader = *run.readers[segment];
  reader.Seek(int32_t(offset));
  return reader.Read(out, bytes, 0) == bytes;
}

uint32_t OldWord(const RepairRun& run, const uint8_t* p) {
  return run.old.native ? TbxLoadLE32(p) : TbxLoadBE32(p);
}

// For each suspect address of table t that an old address entry names, the
// number of that entry.  Unreadable pages name nothing.
std::map<DataAddress, int32_t> NamedByOldTables(RepairRun& run, int16_t t) {
  std::map<DataAddress, int32_t> named;
  const TableSurvey& s = run.tables[size_t(t - 1)];
  const std::set<DataAddress> wanted(s.suspects.begin(), s.suspects.end());
  const DataTableEntry& e = run.oldTables[size_t(t - 1)];
  const int32_t pages = std::min(e.pageCount, kAddressDirectoryEntries);
  if (pages <= 0) return named;
  std::vector<uint8_t> directory(size_t(pages) * 4);
  if (!ReadOld(run, e.directory, directory.data(), int32_t(directory.size()))) return named;
  std::vector<uint8_t> page(kRecordAddressPageBytes);
  for (int32_t p = 0; p < pages; ++p) {
    const DataAddress at = DataAddress(OldWord(run, &directory[size_t(p) * 4]));
    if (!ReadOld(run, at, page.data(), kRecordAddressPageBytes)) continue;
    for (int32_t k = 0; k < kRecordAddressPageEntries; ++k) {
      AddressPageEntry entry;
      DecodeRecordAddressEntry(page.data(), kRecordAddressPageBytes, k, run.old.native, &entry);
      const DataAddress a = entry.address;
      // Of two entries naming one block, the first stays (the check calls
      // both damage; one record is kept once).
      if (a > 0 && wanted.count(a)) named.emplace(a, p * kRecordAddressPageEntries + k);
    }
  }
  return named;
}

}  // namespace

void NoteOldRecordCounts(RepairRun& run) {
  for (size_t t = 0; t < run.tables.size() && t < run.oldTables.size(); ++t) {
    const int32_t count = run.oldTables[t].recordCount;
    run.tables[t].oldCount = count > 0 && count <= kMaxRecordNumbers ? count : -1;
  }
}

bool NumberRefuted(const TableSurvey& s, int32_t number) {
  return s.oldCount > 0 && number >= s.oldCount;
}

void SettleSuspectNumbers(RepairRun& run) {
  for (int16_t t = 1; t <= int16_t(run.tables.size()); ++t) {
    TableSurvey& s = run.tables[size_t(t - 1)];
    if (s.suspects.empty()) continue;
    const std::map<DataAddress, int32_t> named = NamedByOldTables(run, t);
    for (const DataAddress block : s.suspects) {
      const auto it = named.find(block);
      const int32_t number = it == named.end() ? kNumberAfterLast : it->second;
      run.settled[block] = number;
      s.highest = std::max(s.highest, number);
    }
  }
}

}  // namespace repair_detail
