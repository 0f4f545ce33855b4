// The data check's claims of the file's own structures: the header, the
// table header block, the segment table, the bitmaps, the record address
// tables and the index page tables.
#include <algorithm>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/datafile/data_file.h"
#include "engine/records/record_numbers.h"
#include "maintenance/check/data_check_int.h"
#include "platform/tbx_swap.h"

namespace data_check {
namespace {

// Claims a structure and keeps it for the second pass; a failed claim is a
// line and file damage.
void Claim(Run& run, int16_t item, int16_t index, DataAddress address, int32_t length) {
  const ClaimedStructure s{item, index, address, length};
  run.structures.push_back(s);
  if (!run.map.Claim(address, length)) {
    StructureLine(run, s).Problem(kProblemOverlap).Write();
    run.fileDamage = true;
  }
}

void StructureProblem(Run& run, int16_t item, int16_t index, int16_t problem) {
  StructureLine(run, ClaimedStructure{item, index, 0, 0}).Problem(problem).Write();
  run.fileDamage = true;
}

// Reads count 32-bit addresses at address into host order.
int16_t ReadAddresses(const Run& run, DataAddress address, int32_t count,
                      std::vector<DataAddress>* out) {
  out->assign(size_t(std::max(count, 0)), 0);
  if (count <= 0) return 0;
  const int16_t err = run.bounds.Read(address, 0, out->data(), count * 4);
  if (err == 0 && !gDataFile.native) TbxSwap32Array(out->data(), count * 4);
  return err;
}

void ClaimHeaderStructures(Run& run) {
  Claim(run, kStructHeader, 0, 0, kDataHeaderBytes);
  const int32_t tables = std::max<int16_t>(TableBlockCount(), 0);
  Claim(run, kStructHeader, 0, gDataFile.header.tableBlock,
        kTableBlockHeadBytes + kDataTableEntryBytes * tables);
  if (gDataFile.header.segmentTable != -1)
    Claim(run, kStructHeader, 0, gDataFile.header.segmentTable, SegmentTableBytes());
  for (int32_t s = 0; s < run.map.SegmentCount(); ++s) {
    Claim(run, kStructBitmapList, 0, run.map.PageListAddress(s), kBitmapDirectoryBytes);
    for (const DataAddress page : run.map.PageAddresses(s))
      Claim(run, kStructBitmapPage, 0, page, kBitmapPageBytes);
  }
}

void ClaimAddressTables(Run& run) {
  const int16_t tables = std::max<int16_t>(TableBlockCount(), 0);
  run.badAddressPages.assign(size_t(tables), {});
  run.addressPages.assign(size_t(tables), {});
  for (int16_t t = 1; t <= tables; ++t) {
    std::vector<uint8_t>& bad = run.badAddressPages[size_t(t - 1)];
    DataTableEntry entry;
    if (!GetTableEntry(t, &entry)) continue;
    if (entry.recordCount < 0 || entry.recordCount > kMaxRecordNumbers) {
      // No number of the table can be checked against such a count: its
      // records are found again by their tags.
      LogLine line;
      line.Text("[").Text(TableName(run, t)).Text("] ").Item(kStructureList, kStructHeader);
      line.Problem(kProblemLength).Write();
      run.fileDamage = true;
    }
    const int32_t pages = std::clamp(entry.pageCount, 0, kRecordAddressPageEntries);
    bad.assign(size_t(pages), 1);
    if (!run.bounds.Inside(entry.directory, 0, kAddressDirectoryBytes)) {
      StructureProblem(run, kStructAddressDirectory, 0, kProblemOutside);
      continue;
    }
    if (entry.pageCount < 0 || entry.pageCount > kRecordAddressPageEntries) {
      StructureProblem(run, kStructAddressDirectory, 0, kProblemLength);
      continue;
    }
    std::vector<DataAddress> addresses;
    if (ReadAddresses(run, entry.directory, pages, &addresses) != 0) {
      StructureProblem(run, kStructAddressDirectory, 0, kProblemUnreadable);
      continue;
    }
    Claim(run, kStructAddressDirectory, 0, entry.directory, kAddressDirectoryBytes);
    run.addressPages[size_t(t - 1)] = addresses;
    for (int32_t p = 0; p < pages; ++p) {
      const DataAddress at = addresses[size_t(p)];
      Claim(run, kStructAddressPage, 0, at, kRecordAddressPageBytes);
      // The engine reads only the entries in use of the last page.
      const int32_t inUse = std::clamp(entry.recordCount - p * kRecordAddressPageEntries, 1,
                                       kRecordAddressPageEntries);
      if (at > 0 && run.bounds.Inside(at, 0, int64_t(inUse) * 8)) {
        bad[size_t(p)] = 0;
      } else {
        StructureProblem(run, kStructAddressPage, 0, kProblemOutside);
      }
    }
  }
}

void ClaimIndexTables(Run& run) {
  const int16_t count = std::max<int16_t>(gDataFile.indexCount, 0);
  run.badIndexBlocks.assign(size_t(count), {});
  for (int16_t i = 1; i <= count; ++i) {
    IndexDescriptor d;
    if (!GetIndexDescriptor(i, &d) || d.keyKind == kIndexFreeSlotKind) continue;
    std::vector<uint8_t>& bad = run.badIndexBlocks[size_t(i - 1)];
    const int64_t maxPages = int64_t(kIndexPageAddressPageEntries) * (kIndexPageDirectoryBytes / 4);
    const int32_t blocks =
        int32_t((std::clamp<int64_t>(d.pageCount, 0, maxPages) + kIndexPageAddressPageEntries - 1) /
                kIndexPageAddressPageEntries);
    bad.assign(size_t(blocks), 1);
    if (!run.bounds.Inside(d.directory, 0, kIndexPageDirectoryBytes)) {
      StructureProblem(run, kStructIndexDirectory, i, kProblemOutside);
      continue;
    }
    if (d.pageCount < 0 || d.pageCount > maxPages) {
      StructureProblem(run, kStructIndexDirectory, i, kProblemLength);
      continue;
    }
    std::vector<DataAddress> addresses;
    if (ReadAddresses(run, d.directory, blocks, &addresses) != 0) {
      StructureProblem(run, kStructIndexDirectory, i, kProblemUnreadable);
      continue;
    }
    Claim(run, kStructIndexDirectory, i, d.directory, kIndexPageDirectoryBytes);
    for (int32_t b = 0; b < blocks; ++b) {
      const DataAddress at = addresses[size_t(b)];
      Claim(run, kStructIndexBlock, i, at, kIndexPageAddressPageBytes);
      if (at > 0 && run.bounds.Inside(at, 0, kIndexPageAddressPageBytes)) {
        bad[size_t(b)] = 0;
      } else {
        StructureProblem(run, kStructIndexBlock, i, kProblemOutside);
      }
    }
  }
}

}  // namespace

void CheckSegmentSizes(Run& run) {
  for (int32_t s = 0; s < run.bounds.Count(); ++s) {
    const int64_t length = run.bounds.FileLength(s);
    if (length >= 0 && length >= run.bounds.RecordedSize(s)) continue;
    // A segment whose file is missing, or shorter than the size the segment
    // table records: what lies beyond the file is not there.
    LogLine line;
    line.Item(kStructureList, kStructHeader).Text(" ").Number(s + 1);
    line.Problem(length < 0 ? kProblemUnreadable : kProblemLength).Write();
    run.fileDamage = true;
  }
}

void ClaimFileStructures(Run& run) {
  run.structures.clear();
  ClaimHeaderStructures(run);
  ClaimAddressTables(run);
  ClaimIndexTables(run);
}

void ReclaimFileStructures(Run& run) {
  for (auto s = run.structures.rbegin(); s != run.structures.rend(); ++s) {
    if (!run.map.Claim(s->address, s->length))
      StructureLine(run, *s).Problem(kProblemOverlap).Write();
  }
}

}  // namespace data_check
