// The data check's passes over the index pages.
//
// A stored index page (engine/datafile/data_format.h) starts with its data
// length D (int16), its entry count N (int16) and its leftmost child; it
// takes 8 + D + 4N bytes, in the file's order.  The page-address entry of
// each page records its address and length; free pages hold a negative
// link there.
#include <algorithm>
#include <cstring>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "maintenance/check/data_check_int.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/registers/use_rsrc_file.h"
#include "platform/tbx_swap.h"

namespace data_check {
namespace {

// The head's fields; the checks are made one by one below, each with its
// own report.
StoredIndexPageHead ParsePageHead(const uint8_t* b) {
  StoredIndexPageHead h;
  DecodeStoredIndexPageHead(b, gDataFile.native, kMaxIndexPageEntries, INT32_MAX, &h);
  return h;
}

bool EntriesValid(int32_t n) { return n >= 1 && n <= kMaxIndexPageEntries; }

// The bytes the page's contents take, never more than its entry records.
int32_t PageBytes(const StoredIndexPageHead& h, int32_t recorded) {
  const int64_t n = EntriesValid(h.count) ? h.count : 0;
  return int32_t(std::min<int64_t>(kStoredIndexPageHeadBytes + h.dataLength + 4 * n, recorded));
}

bool BlockUnreadable(const Run& run, int16_t index, int32_t page) {
  if (index < 1 || size_t(index) > run.badIndexBlocks.size()) return false;
  const std::vector<uint8_t>& bad = run.badIndexBlocks[size_t(index - 1)];
  const size_t block = size_t(page / kIndexPageAddressPageEntries);
  return block < bad.size() && bad[block];
}

// The page's address and recorded length; false (with *failed) when the
// engine could not read its entry.
bool PageAddress(int16_t index, int32_t page, DataAddress* address, int32_t* recorded,
                 bool* failed) {
  EngineClearError();
  *recorded = 0;
  *address = GetIndexPageAddress(page, index, recorded);
  *failed = EngineFailed != 0;
  EngineClearError();
  return !*failed;
}

struct IndexOutcome {
  bool damaged = false;
};

void PageProblem(Run& run, int16_t index, int32_t page, int16_t problem, bool file,
                 IndexOutcome* out) {
  PageLine(run, index, page).Problem(problem).Write();
  out->damaged = true;
  if (file) run.fileDamage = true;
}

void CheckPage(Run& run, int16_t index, int32_t page, IndexOutcome* out) {
  if (BlockUnreadable(run, index, page)) {
    if (page % kIndexPageAddressPageEntries == 0)
      PageProblem(run, index, page, kProblemUnreadable, true, out);
    return;
  }
  DataAddress address = 0;
  int32_t recorded = 0;
  bool failed = false;
  if (!PageAddress(index, page, &address, &recorded, &failed)) {
    PageProblem(run, index, page, kProblemUnreadable, true, out);
    return;
  }
  if (address < 1) return;  // a free page
  uint8_t head[kStoredIndexPageHeadBytes];
  if (run.bounds.Read(address, 0, head, kStoredIndexPageHeadBytes) != 0) {
    PageProblem(run, index, page, kProblemOutside, true, out);
    return;
  }
  if (!run.map.Claim(address, 1)) PageProblem(run, index, page, kProblemOverlap, true, out);
  const StoredIndexPageHead h = ParsePageHead(head);
  bool bad = false;
  if (h.dataLength < 0 || h.dataLength > recorded) {
    PageProblem(run, index, page, kProblemLength, false, out);
    bad = true;
  }
  if (!EntriesValid(h.count)) {
    PageProblem(run, index, page, kProblemEntryCount, false, out);
    bad = true;
  }
  if (h.dataLength >= 0 && !run.map.Claim(address, -PageBytes(h, std::max(recorded, 1)))) {
    PageProblem(run, index, page, kProblemOverlap, true, out);
    bad = true;
  }
  // A page that cannot be trusted leaves the index before it is rebuilt, so
  // that nothing reads or frees its blocks.
  if (bad && run.repair) AddRepairPage(page, index);
}

// The chain of the index's freed pages, from the descriptor's free head:
// each free page's entry holds -(next page), or -17000000 at the end, with
// length 0.  Sound when it ends within the page count, visits no page twice,
// and holds only pages that are free (no address, not the root): a page in
// use on it would be handed out again by the next growth of the index.
bool FreeChainSound(const Run& run, int16_t index, const IndexDescriptor& d) {
  const int32_t pages = std::clamp(d.pageCount, 0, kMaxIndexPages);
  std::vector<bool> seen;
  for (int32_t p = d.freeHead, steps = 0; p != -1; ++steps) {
    if (steps >= pages || p < 0 || p >= pages || p == d.root) return false;
    if (seen.empty()) seen.assign(size_t(pages), false);
    if (seen[size_t(p)] || BlockUnreadable(run, index, p)) return false;
    seen[size_t(p)] = true;
    DataAddress link = 0;
    int32_t recorded = 0;
    bool failed = false;
    if (!PageAddress(index, p, &link, &recorded, &failed)) return false;
    if (link >= 1 || recorded != 0) return false;  // a page in use
    p = link == kIndexFreeChainEnd ? -1 : -link;
  }
  return true;
}

template <typename Visit>
void ForEachCheckedIndex(const Run& run, bool reverse, Visit visit) {
  const int16_t count = std::max<int16_t>(gDataFile.indexCount, 0);
  for (int16_t k = 0; k < count; ++k) {
    const int16_t i = reverse ? int16_t(count - k) : int16_t(k + 1);
    IndexDescriptor d;
    if (!GetIndexDescriptor(i, &d) || d.keyKind == kIndexFreeSlotKind) continue;
    if (!IndexIsChecked(run, i)) continue;
    if (!visit(i, d)) return;
  }
}

}  // namespace

bool IndexIsChecked(const Run& run, int16_t index) {
  const CheckDataParams& p = *run.params;
  if (!p.checkIndexes) return false;
  if (p.allIndexes) return true;
  const auto& list = p.indexSelection.indexes;
  return std::find(list.begin(), list.end(), int32_t(index)) != list.end();
}

void CheckIndexesFirstPass(Run& run) {
  if (!run.params->checkIndexes) return;
  if (run.repair && gDataFile.indexCount < 0) gDataFile.indexCount = 0;
  ForEachCheckedIndex(run, false, [&](int16_t index, const IndexDescriptor& d) {
    if (run.stopAll) return false;
    run.anyIndexesChecked = true;
    const std::string name = IndexName(run, index);
    unsigned char title[256] = {0};
    title[0] = uint8_t(std::min<size_t>(name.size(), 255));
    std::memcpy(title + 1, name.data(), title[0]);
    ThermoStart(title, 0, 0, 1);
    IndexOutcome out;
    // A page count beyond what the page directory can address is damage;
    // only the pages it can address are visited.
    const int32_t pages = std::clamp(d.pageCount, 0, kMaxIndexPages);
    if (d.pageCount > kMaxIndexPages)
      PageProblem(run, index, kMaxIndexPages, kProblemLength, false, &out);
    bool interrupted = false;
    for (int32_t k = 0; k < pages; ++k) {
      ThermoUpdate(k, pages - 1, false);
      if (OperationInterrupted && StopRequested(run)) {
        interrupted = true;
        break;
      }
      CheckPage(run, index, k, &out);
    }
    // A broken chain is index damage: the repair rebuilds the index, which
    // gives it a chain of its own.
    if (!interrupted && !FreeChainSound(run, index, d)) {
      IndexLine(run, index).Problem(kProblemFreePageChain).Write();
      out.damaged = true;
    }
    if (out.damaged) {
      run.indexDamage = true;
      if (!run.repair) {
        // The index register lives in the data file's companion, which the
        // register call does not create: without one the damage would go
        // unrecorded.
        {
          AUseRsrcFile companion(1, true);
        }
        RegisterDamagedIndex(index);
      }
    }
    ThermoEnd();
    return !run.stopAll;
  });
}

void ReclaimIndexes(Run& run) {
  ForEachCheckedIndex(run, true, [&](int16_t index, const IndexDescriptor& d) {
    for (int32_t k = std::clamp(d.pageCount, 0, kMaxIndexPages) - 1; k >= 0; --k) {
      if (BlockUnreadable(run, index, k)) continue;
      DataAddress address = 0;
      int32_t recorded = 0;
      bool failed = false;
      if (!PageAddress(index, k, &address, &recorded, &failed) || address < 1) continue;
      uint8_t head[kStoredIndexPageHeadBytes];
      if (run.bounds.Read(address, 0, head, kStoredIndexPageHeadBytes) != 0) continue;
      const StoredIndexPageHead h = ParsePageHead(head);
      if (h.dataLength < 0 || h.dataLength > kSecondPassMaxPageSize) continue;
      if (!run.map.Claim(address, std::max(PageBytes(h, std::max(recorded, 1)), 1)))
        PageLine(run, index, k).Problem(kProblemOverlap).Write();
    }
    return true;
  });
}

}  // namespace data_check
