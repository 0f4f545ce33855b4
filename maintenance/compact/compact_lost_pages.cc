// The old file's address tables as the compaction reads them, and the records
// behind address pages that cannot be read, found by their tags.
//
// A page is lost when its directory entry names a place outside the open old
// segments or their files (a file cut short, a damaged directory), or when the directory
// itself cannot be read (every page of the table is lost then).  The records
// of a lost page are looked for as the repair by tags looks for them: every
// open old segment is scanned for plausible record blocks (tag_blocks.h); a
// block counts for a lost page when its table and number fall on one.  Blocks
// of deleted records may still be in the file: such a record comes back, as
// in the repair by tags.
#include <algorithm>
#include <vector>

#include "maintenance/check/check_helpers.h"
#include "maintenance/compact/compact_int.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/repair/tag_blocks.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/string_lists.h"

namespace compact_detail {
namespace {

// 'STR#' 8004 item 1: the title of the search for records.
constexpr int16_t kSearchTitleList = 8004;

uint32_t Swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

// The record numbers of the table the copy goes through: a count the address
// table cannot hold is read as far as its pages go.
int32_t CopiedCount(const DataTableEntry& e) {
  const int64_t reachable =
      int64_t(std::clamp(e.pageCount, 0, kRecordAddressPageEntries)) * kRecordAddressPageEntries;
  return int32_t(std::clamp<int64_t>(e.recordCount, 0, reachable));
}

// The end of old segment index for the scan: its recorded size, or its
// file's length when that is shorter.
int32_t ScanEnd(const CompactRun& run, size_t index) {
  const SegmentRecord& s = run.old.segments[index];
  if (s.ref <= 0 || !s.open) return 0;
  int32_t end = 0;
  if (FileGetEOF(s.ref, &end) != kNoErr) return 0;
  return s.size > 0 ? int32_t(std::min<int64_t>(end, s.size)) : end;
}

// True when count bytes at an old address lie inside its segment and its file.
bool OnDisk(const CompactRun& run, DataAddress address, int32_t count) {
  return OldRangeInSegment(run, address, 0, count) &&
         AddressOffset(address) + count <= ScanEnd(run, size_t(AddressSegmentIndex(address)));
}

void NoteTable(CompactRun& run, const DataTableEntry& e, OldAddressTable* out) {
  out->count = CopiedCount(e);
  const int32_t pages = (out->count + kRecordAddressPageEntries - 1) / kRecordAddressPageEntries;
  out->directory.assign(size_t(pages), 0);
  out->lost.assign(size_t(pages), false);
  if (pages == 0) return;
  if (!OnDisk(run, e.directory, pages * 4) ||
      !ReadOld(run, e.directory, 0, out->directory.data(), pages * 4)) {
    out->directory.assign(size_t(pages), 0);
    out->lost.assign(size_t(pages), true);
    return;
  }
  if (!run.old.native)
    for (int32_t& a : out->directory) a = int32_t(Swap32(uint32_t(a)));
  for (int32_t p = 0; p < pages; ++p) {
    const int32_t entries =
        std::min(kRecordAddressPageEntries, out->count - p * kRecordAddressPageEntries);
    const DataAddress at = out->directory[size_t(p)];
    // An address of 0 is a page never made: its slots hold no record.
    out->lost[size_t(p)] = at != 0 && !OnDisk(run, at, entries * 8);
  }
}

bool OnLostPage(const OldAddressTable& t, int32_t number) {
  if (number < 0 || number >= t.count) return false;
  return t.lost[size_t(number / kRecordAddressPageEntries)];
}

}  // namespace

bool OldRangeInSegment(const CompactRun& run, DataAddress address, int32_t extra, int32_t count) {
  if (address <= 0 || count < 0) return false;
  const size_t segment = size_t(AddressSegmentIndex(address));
  if (segment >= run.old.segments.size() || segment >= run.readers.size() || !run.readers[segment])
    return false;
  const int64_t offset = int64_t(AddressOffset(address)) + extra;
  return offset + count <= run.old.segments[segment].size && offset <= INT32_MAX;
}

bool NoteLostAddressPages(CompactRun& run) {
  run.addressTables.assign(run.oldTables.size(), OldAddressTable{});
  bool any = false;
  for (size_t t = 0; t < run.oldTables.size(); ++t) {
    NoteTable(run, run.oldTables[t], &run.addressTables[t]);
    const std::vector<bool>& lost = run.addressTables[t].lost;
    any = any || std::find(lost.begin(), lost.end(), true) != lost.end();
  }
  return any;
}

bool FindRecordsByTags(CompactRun& run) {
  const int16_t tables = int16_t(run.addressTables.size());
  unsigned char title[256];
  GetIndString(title, kSearchTitleList, 1);
  for (size_t i = 0; i < run.old.segments.size() && i < run.readers.size(); ++i) {
    if (!run.readers[i]) continue;
    const int32_t blockSize = std::max<int32_t>(run.old.segments[i].blockSize, 64);
    ThermoStart(title, 0, 0, 1);
    const bool done =
        ScanTagBlocks(*run.readers[i], ScanEnd(run, i), blockSize, tables,
                      [&](int32_t at, const TagBlockHead& head, const std::vector<uint8_t>&) {
                        OldAddressTable& t = run.addressTables[size_t(head.Table() - 1)];
                        if (!OnLostPage(t, head.Number())) return true;
                        const TaggedRecord found{MakeDataAddress(int32_t(i), at), head.date};
                        const auto [it, added] = t.byTags.emplace(head.Number(), found);
                        if (!added && PackedDateBefore(it->second.date, head.date))
                          it->second = found;
                        return true;
                      });
    ThermoEnd();
    if (!done) return false;
  }
  return true;
}

}  // namespace compact_detail
