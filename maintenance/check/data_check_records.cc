// The data check's passes over the records: each record's address, header,
// length, packed image or checksum, and the blocks it takes.
//
// A record block (layout and decoder in engine/datafile/data_format.h) starts
// with 14 bytes: tag, checksum, date, (record number << 8) | table, packed
// length.  Tag 0x5555 marks a little-endian block, 0x4447 and 0x4444
// big-endian ones (0x4444 without a checksum).
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_block.h"
#include "engine/records/record_numbers.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/byte_routines.h"
#include "maintenance/check/data_check_int.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/registers/damage_registers.h"
#include "platform/tbx_swap.h"

namespace data_check {
namespace {

// The first read of a record: its header and, for most records, all of it.
constexpr int32_t kFirstReadBytes = 512;
// The marker, sizes and field directory of the largest image.
constexpr int32_t kImageHeadBytes = 8 + 4 * kMaxRecordFields;

// The block's header decoded, bounded by the segment's recorded size; its
// tag must be a record tag and name the record.  *fault says what else is wrong.
bool HeaderMatches(Run& run, DataAddress address, const uint8_t* raw, int16_t table, int32_t record,
                   RecordBlockHeader* h, BlockHeaderFault* fault) {
  *fault = DecodeRecordBlockHeader(raw, AddressOffset(address),
                                   run.bounds.RecordedSize(AddressSegmentIndex(address)), h);
  return *fault != BlockHeaderFault::kTag && h->Names(table, record);
}

}  // namespace

namespace {

// Field types whose offset must lie inside the data area, and the external
// types, which may have any offset: bit t stands for type t.
constexpr uint32_t kTypesInData =
    1u << 0 | 1u << 1 | 1u << 4 | 1u << 6 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 11 | 1u << 25;
constexpr uint32_t kTypesExternal = 1u << 2 | 1u << 3 | 1u << 30;

template <bool kBig>
uint16_t Load16As(const uint8_t* p) {
  return kBig ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[0] | p[1] << 8);
}

// ImagePlausible for one byte order: the check asks it of every record.
template <bool kBig>
[[gnu::always_inline]] inline bool ImagePlausibleAs(const uint8_t* image, int32_t length) {
  if (length < 8) return false;
  if (int16_t(Load16As<kBig>(image)) != 1) return false;
  const int32_t dataSize = int16_t(Load16As<kBig>(image + 2));
  const int32_t fields = int16_t(Load16As<kBig>(image + 4));
  if (dataSize < 0 || dataSize >= length) return false;
  if (fields < 1 || fields > kMaxRecordFields) return false;
  if (8 + int64_t(fields) * 4 + dataSize > length) return false;
  for (int32_t f = 0; f < fields; ++f) {
    const uint8_t* entry = image + 8 + 4 * f;
    if (entry[0] >= 32) return false;
    const uint32_t type = 1u << entry[0];
    if (type & kTypesInData) {
      // A negative offset reads as more than any data size.
      const int32_t offset = int16_t(Load16As<kBig>(entry + 2));
      if (uint32_t(offset) > uint32_t(dataSize)) return false;
    } else if (!(type & kTypesExternal)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// A packed image is plausible when it starts with the marker 1, its data
// area lies inside it, its field count is 1 to kMaxRecordFields (the
// engine's limit: an image it would refuse to unpack is no record), its
// directory fits and every entry is of a known type with an offset inside
// the data area (the external types may have any offset).
bool ImagePlausible(const uint8_t* image, int32_t length, bool big) {
  return big ? ImagePlausibleAs<true>(image, length) : ImagePlausibleAs<false>(image, length);
}

namespace {

// What one record's check found.
struct RecordOutcome {
  bool damaged = false;
  bool repairable = false;  // to be deleted by a repair of record damage
  // No address and not deleted: a number that is neither a stored record
  // nor on the deleted chain (a zeroed address page, say).  The engine
  // pushes every number it hands out on the chain until its first save, so
  // no sound file has one.
  bool unaccounted = false;
};

void Problem(Run& run, int16_t table, int32_t record, int16_t problem, RecordOutcome* out) {
  RecordLine(table, record).Problem(problem).Write();
  out->damaged = true;
  switch (problem) {
    case kProblemUnreadable:
    case kProblemOutside:
    case kProblemHeader:
    case kProblemLength:
    case kProblemOverlap: run.fileDamage = true; break;
    default: break;
  }
  if (problem == kProblemHeader || problem == kProblemLength || problem == kProblemLayout ||
      problem == kProblemChecksum)
    out->repairable = true;
}

bool PageUnreadable(const Run& run, int16_t table, int32_t record) {
  if (table < 1 || size_t(table) > run.badAddressPages.size()) return false;
  const std::vector<uint8_t>& bad = run.badAddressPages[size_t(table - 1)];
  const size_t page = size_t(record >> 12);
  return page < bad.size() && bad[page];
}

bool AnyPageUnreadable(const Run& run, int16_t table) {
  if (table < 1 || size_t(table) > run.badAddressPages.size()) return false;
  const std::vector<uint8_t>& bad = run.badAddressPages[size_t(table - 1)];
  return std::find(bad.begin(), bad.end(), uint8_t(1)) != bad.end();
}

// A table's address entries read page by page straight from the file (the
// check runs after a flush, so the file holds what the engine holds), with
// the engine's reading: a page not made yet is an empty slot.  Each page is
// decoded as it is read, so that a record's entry is one lookup.
class AddressEntries {
 public:
  AddressEntries(const Run& run, int16_t table) : run_(run), table_(table) {
    DataTableEntry entry;
    if (GetTableEntry(table, &entry)) recordCount_ = entry.recordCount;
    if (table >= 1 && size_t(table) <= run.addressPages.size())
      pages_ = &run.addressPages[size_t(table - 1)];
  }
  // False when the entry cannot be read.
  bool Get(int32_t record, DataAddress* address, int32_t* length) {
    *address = 0;
    *length = 0;
    if (record < 0 || record >= recordCount_) return false;
    const int32_t page = record >> 12;
    if (!pages_ || size_t(page) >= pages_->size()) return true;
    // The pages found unreadable are known before the records are read: a
    // page loaded was not one of them.
    if (page != loaded_ && (PageUnreadable(run_, table_, record) || !Load(page))) return false;
    const size_t slot = size_t(record & (kRecordAddressPageEntries - 1));
    if (slot >= decoded_.size()) return false;
    *address = decoded_[slot].address;
    *length = decoded_[slot].length;
    return true;
  }
  // The entry of a record on the page loaded last, which was readable (a
  // page is loaded only then), and holds only numbers below the record
  // count; false for a record of any other page.
  bool GetLoaded(int32_t record, AddressPageEntry* entry) const {
    const int32_t slot = record & (kRecordAddressPageEntries - 1);
    if (record < 0 || record >> 12 != loaded_ || slot >= loadedCount_) return false;
    *entry = decoded_[size_t(slot)];
    return true;
  }

 private:
  bool Load(int32_t page) {
    loaded_ = -1;
    loadedCount_ = 0;
    const int32_t entries =
        std::clamp(recordCount_ - page * kRecordAddressPageEntries, 1, kRecordAddressPageEntries);
    stored_.resize(size_t(entries) * 8);
    if (run_.bounds.Read((*pages_)[size_t(page)], 0, stored_.data(), entries * 8) != 0)
      return false;
    decoded_.resize(size_t(entries));
    for (int32_t slot = 0; slot < entries; ++slot)
      DecodeRecordAddressEntry(stored_.data(), int32_t(stored_.size()), slot, gDataFile.native,
                               &decoded_[size_t(slot)]);
    loaded_ = page;
    loadedCount_ = entries;
    return true;
  }

  const Run& run_;
  int16_t table_;
  int32_t recordCount_ = 0;
  const std::vector<DataAddress>* pages_ = nullptr;
  int32_t loaded_ = -1;
  int32_t loadedCount_ = 0;                // decoded_.size()
  std::vector<uint8_t> stored_;            // the loaded page's entries as stored
  std::vector<AddressPageEntry> decoded_;  // and decoded
};

// The second pass's read of a block: its header and the bytes the checksum
// covers.  False when it cannot be read or its length is not plausible.
bool ReadCheckedBytes(Run& run, DataAddress address, int16_t table, int32_t record,
                      RecordBlockHeader* h, const uint8_t** image) {
  uint8_t head[kBlockHeaderBytes];
  if (run.bounds.Read(address, 0, head, kBlockHeaderBytes) != 0) return false;
  BlockHeaderFault fault;
  if (!HeaderMatches(run, address, head, table, record, h, &fault) ||
      fault != BlockHeaderFault::kNone || h->length < 1 ||
      !run.bounds.Inside(address, kBlockHeaderBytes, h->length))
    return false;
  const int32_t checked =
      std::min<int32_t>(h->length, std::max<int32_t>(kImageHeadBytes, h->length & 0xffff));
  std::vector<uint8_t>& block = run.block;
  if (block.size() < size_t(checked)) block.resize(size_t(checked));
  if (run.bounds.Read(address, kBlockHeaderBytes, block.data(), checked) != 0) return false;
  *image = block.data();
  return true;
}

// The first count bytes of the block at address, in place in the segment's
// window, or copied into the run's buffer when the window cannot take them;
// null when they cannot be read.
const uint8_t* ViewBlock(Run& run, DataAddress address, int32_t count) {
  int16_t err = 0;
  if (const uint8_t* bytes = run.bounds.View(address, 0, count, &err)) return bytes;
  if (err != kParamErr) return nullptr;
  std::vector<uint8_t>& block = run.block;
  if (block.size() < size_t(count)) block.resize(size_t(count));
  return run.bounds.Read(address, 0, block.data(), count) == 0 ? block.data() : nullptr;
}

// Steps 3-7 of a sound record in one go: the block, named by an entry whose
// stored length is its header's, lies whole in the segment's window, its
// header, image and checksum check, and its blocks lie in one byte of the map,
// none claimed yet.  True with the blocks claimed; false, with nothing
// changed, when anything is not so: the full steps then find what it is.
[[gnu::always_inline]] inline bool CheckSoundRecord(Run& run, int16_t table, int32_t record,
                                                    DataAddress address, int32_t stored) {
  if (stored <= kBlockHeaderBytes || stored > kFirstReadBytes) return false;
  int16_t err = 0;
  const uint8_t* bytes = run.bounds.View(address, 0, stored, &err);
  if (bytes == nullptr) return false;
  RecordBlockHeader h;
  if (DecodeRecordBlockHeader(bytes, AddressOffset(address),
                              run.bounds.RecordedSize(AddressSegmentIndex(address)),
                              &h) != BlockHeaderFault::kNone ||
      !h.Names(table, record) || h.StoredBytes() != stored)
    return false;
  // A block of at most kFirstReadBytes: the checksum covers all of its image.
  const uint8_t* image = bytes + kBlockHeaderBytes;
  const bool plausible =
      h.big ? ImagePlausibleAs<true>(image, h.length) : ImagePlausibleAs<false>(image, h.length);
  return plausible && (!h.Checksummed() || RecordBlockChecksumMatches(h, image)) &&
         run.map.ClaimAllFree(address, stored);
}

// Steps 2-7 of one record.  *deleted is set for a deleted entry.
RecordOutcome CheckRecord(Run& run, AddressEntries& entries, int16_t table, int32_t record,
                          bool* deleted) {
  RecordOutcome out;
  *deleted = false;
  if (PageUnreadable(run, table, record)) {
    // Reported once per address page, at its first record checked.
    if ((record & 0xfff) == 0) Problem(run, table, record, kProblemUnreadable, &out);
    return out;
  }
  DataAddress address = 0;
  int32_t stored = 0;
  if (!entries.Get(record, &address, &stored)) {
    Problem(run, table, record, kProblemUnreadable, &out);
    return out;
  }
  if (address < 0) {
    *deleted = true;
    return out;
  }
  if (address == 0) {
    out.unaccounted = true;
    return out;
  }
  if (CheckSoundRecord(run, table, record, address, stored)) return out;
  // One read takes the header and, for most records, the whole block.
  const int64_t remaining = run.bounds.Remaining(address);
  // The stored length, when it is plausible, is what the first read takes.
  const int32_t wanted =
      stored >= kBlockHeaderBytes && stored <= kFirstReadBytes ? stored : kFirstReadBytes;
  const int32_t firstRead = int32_t(std::min<int64_t>(remaining, wanted));
  if (firstRead < kBlockHeaderBytes) {
    Problem(run, table, record, kProblemOutside, &out);
    return out;
  }
  const uint8_t* bytes = ViewBlock(run, address, firstRead);
  if (bytes == nullptr) {
    Problem(run, table, record, kProblemOutside, &out);
    return out;
  }
  if (!run.map.Claim(address, 1)) Problem(run, table, record, kProblemOverlap, &out);
  RecordBlockHeader h;
  BlockHeaderFault fault;
  if (!HeaderMatches(run, address, bytes, table, record, &h, &fault)) {
    Problem(run, table, record, kProblemHeader, &out);
    return out;
  }
  if (fault != BlockHeaderFault::kNone || h.length < 1 ||
      !run.bounds.Inside(address, kBlockHeaderBytes, h.length)) {
    Problem(run, table, record, kProblemLength, &out);
    return out;
  }
  // The engine reads a record by the length its address entry stores (the
  // block's length and header, as every save writes it): another length
  // there leaves a sound block unreadable.  Damage to the address table,
  // which the repair by tags mends with the block kept.
  if (int64_t(stored) != int64_t(h.length) + kBlockHeaderBytes)
    Problem(run, table, record, kProblemLength, &out);
  // Only the image's head and what the checksum covers (the packed length
  // modulo 65536) are read: a long record is never held whole.
  const int32_t checked =
      std::min<int32_t>(h.length, std::max<int32_t>(kImageHeadBytes, h.length & 0xffff));
  const int32_t total = kBlockHeaderBytes + checked;
  if (total > firstRead && (bytes = ViewBlock(run, address, total)) == nullptr) {
    Problem(run, table, record, kProblemUnreadable, &out);
    return out;
  }
  const uint8_t* image = bytes + kBlockHeaderBytes;
  // Every tag's image is checked for its layout: a checksum only proves that
  // the bytes are those written.
  if (!ImagePlausible(image, h.length, h.big)) Problem(run, table, record, kProblemLayout, &out);
  if (h.Checksummed() && !RecordBlockChecksumMatches(h, image))
    Problem(run, table, record, kProblemChecksum, &out);
  if (!run.map.Claim(address, -(h.length + kBlockHeaderBytes))) {
    Problem(run, table, record, kProblemOverlap, &out);
    out.repairable = true;
  }
  return out;
}

void Settle(Run& run, int16_t table, int32_t record, const RecordOutcome& out) {
  if (!out.damaged) return;
  run.recordDamage = true;
  if (!run.repair) {
    RegisterDamagedRecordEntry(table, record);
  } else if (out.repairable) {
    AddRepairItem(record, table);
  }
}

// The last number the table's address pages can hold.
int32_t LastAddressable(const Run& run, int16_t table) {
  if (table < 1 || size_t(table) > run.badAddressPages.size()) return -1;
  const int64_t pages = int64_t(run.badAddressPages[size_t(table - 1)].size());
  return int32_t(std::min<int64_t>(pages * kRecordAddressPageEntries - 1, INT32_MAX));
}

// The record numbers of table that the run checks, in order.
template <typename Visit>
bool ForEachRecord(Run& run, int16_t table, bool reverse, Visit visit) {
  int32_t first = 0, last = -1;
  bool partial = false;
  CheckRecordRange(table, run.params->records, &first, &last, &partial);
  // A damaged record count can name up to 2^31 records; only those the
  // table's address pages can hold are visited (the others have no address
  // and nothing to check).
  if (!partial && table >= 1 && size_t(table) <= run.badAddressPages.size())
    last = std::min(last, LastAddressable(run, table));
  const auto& items = run.params->records.items;
  // Whether the address page of the numbers being visited can be read, looked
  // up once a page.
  int32_t knownPage = -1;
  bool knownUnreadable = false;
  for (int32_t k = 0; k <= last - first; ++k) {
    int32_t i = reverse ? last - k : first + k;
    int32_t record = i;
    if (!partial && i >> 12 != knownPage) {
      knownPage = i >> 12;
      knownUnreadable = PageUnreadable(run, table, i);
    }
    if (!partial && knownUnreadable) {
      // Nothing of an address page that cannot be read is checked: only its
      // first number is visited (where the page is reported), and the rest
      // is stepped over at once, or a damaged page count and record count
      // would keep the check busy for millions of numbers with no entry.
      const int32_t pageFirst = std::max(i & ~(kRecordAddressPageEntries - 1), first);
      const int32_t pageLast = std::min(i | (kRecordAddressPageEntries - 1), last);
      if (reverse) {
        k += i - pageFirst;
        i = record = pageFirst;
      } else {
        k += pageLast - i;
        if (i != pageFirst) continue;
      }
    }
    if (partial) {
      const CheckSelectionItem& item = items[size_t(i)];
      if (item.table != table || item.record < 0) continue;
      record = item.record;
    }
    if (!visit(record, i, last)) return false;
  }
  return true;
}

// Numbers that are neither stored records nor on the deleted chain (no
// address, or a deleted entry the chain does not reach), reported as runs
// ("Record 4-4095 of table 2"): a zeroed address page would otherwise give
// 4096 lines.  They are damage to the address tables, which only the repair
// by record tags mends: it finds each record's block again by the table and
// number its tag names, and puts only the numbers it finds no block for on
// the deleted chain.
class UnaccountedRuns {
 public:
  UnaccountedRuns(Run& run, int16_t table) : run_(run), table_(table) {}
  ~UnaccountedRuns() { Flush(); }
  void Add(int32_t first, int32_t last) {
    if (first_ >= 0 && first == last_ + 1) {
      last_ = last;
      return;
    }
    Flush();
    first_ = first;
    last_ = last;
  }

 private:
  void Flush() {
    if (first_ < 0) return;
    LogLine line;
    line.Item(kNameList, 1).Number(first_);
    if (last_ > first_) line.Text("-").Number(last_);
    line.Item(kNameList, 2).Number(table_).Problem(kProblemUnaccounted).Write();
    run_.fileDamage = true;
    run_.recordDamage = true;
    first_ = -1;
  }

  Run& run_;
  int16_t table_;
  int32_t first_ = -1;
  int32_t last_ = -1;
};

}  // namespace

std::vector<int16_t> TablesToCheck(const Run& run) {
  std::vector<int16_t> out;
  const CheckSelection& s = run.params->records;
  if (!s.checkRecords) return out;
  const int16_t tables = std::min<int16_t>(EngineTableCount(), TableBlockCount());
  for (int16_t t = 1; t <= tables; ++t) {
    bool chosen = s.allTables != 0;
    for (const CheckSelectionItem& item : s.items) chosen = chosen || item.table == t;
    if (chosen) out.push_back(t);
  }
  return out;
}

void CheckRecordsFirstPass(Run& run) {
  for (const int16_t table : TablesToCheck(run)) {
    if (run.stopAll) break;
    run.anyRecordsChecked = true;
    const std::string name = TableName(run, table);
    unsigned char title[256] = {0};
    title[0] = uint8_t(std::min<size_t>(name.size(), 255));
    std::memcpy(title + 1, name.data(), title[0]);
    ThermoStart(title, 0, 0, 1);
    int32_t first = 0, last = -1;
    bool partial = false;
    CheckRecordRange(table, run.params->records, &first, &last, &partial);
    // The engine counts the live records by walking the chain; it must not
    // be sent to an address page that cannot be read.
    const bool countable = !partial && !AnyPageUnreadable(run, table);
    int64_t expectedDeleted = countable ? int64_t(last - first + 1) - RecordsInTable(table) : 0;
    // The numbers on the chain: a deleted entry that is not one of them is
    // no deleted record but an entry whose record was lost, or damaged.
    // Unknown when the chain cannot be followed (the chain pass reports it).
    std::vector<bool> chained;
    const bool chainKnown = countable && WalkDeletedChain(run, table, &chained);
    bool interrupted = false;
    AddressEntries entries(run, table);
    UnaccountedRuns unaccounted(run, table);
    ForEachRecord(run, table, false, [&](int32_t record, int32_t i, int32_t lastIndex) {
      if (i % kRecordsPerProgressStep == 0 || i == lastIndex) {
        ThermoUpdate(i, lastIndex, false);
        if (OperationInterrupted && StopRequested(run)) {
          interrupted = true;
          return false;
        }
      }
      // A sound record on the address page already loaded leaves nothing to
      // count or report; anything else takes every step.
      AddressPageEntry entry;
      if (entries.GetLoaded(record, &entry) && entry.address > 0 &&
          CheckSoundRecord(run, table, record, entry.address, entry.length))
        return true;
      bool deleted = false;
      const RecordOutcome out = CheckRecord(run, entries, table, record, &deleted);
      if (deleted) --expectedDeleted;
      const bool offChain =
          deleted && chainKnown && (size_t(record) >= chained.size() || !chained[size_t(record)]);
      if (out.unaccounted || offChain) unaccounted.Add(record, record);
      Settle(run, table, record, out);
      return true;
    });
    // Numbers past what the address pages hold (a record count larger than
    // its pages) have no address either.
    const int32_t addressable = LastAddressable(run, table);
    if (!partial && !interrupted && last > addressable)
      unaccounted.Add(std::max(addressable + 1, first), last);
    if (countable && !chainKnown && !interrupted && expectedDeleted != 0) {
      // Deleted entries that the chain does not reach (or chain members that
      // are not deleted entries), when the chain could not tell which.
      // Logged only: no sound record is deleted for a count.
      LogLine line;
      line.Item(kNameList, 9).Number(expectedDeleted < 0 ? -expectedDeleted : expectedDeleted);
      line.Item(kNameList, 2).Number(table).Write();
      run.recordDamage = true;
    }
    ThermoEnd();
  }
}

void ReclaimRecords(Run& run) {
  std::vector<int16_t> tables = TablesToCheck(run);
  for (auto t = tables.rbegin(); t != tables.rend(); ++t) {
    const int16_t table = *t;
    AddressEntries entries(run, table);
    ForEachRecord(run, table, true, [&](int32_t record, int32_t, int32_t) {
      DataAddress address = 0;
      int32_t stored = 0;
      if (!entries.Get(record, &address, &stored) || address <= 0) return true;
      RecordBlockHeader h;
      const uint8_t* image = nullptr;
      if (!ReadCheckedBytes(run, address, table, record, &h, &image)) return true;
      bool damaged = false;
      if (!run.map.Claim(address, h.length + kBlockHeaderBytes)) {
        RecordLine(table, record).Problem(kProblemOverlap).Write();
        damaged = true;
      }
      if (h.Checksummed() && !RecordBlockChecksumMatches(h, image)) {
        RecordLine(table, record).Problem(kProblemChecksum).Write();
        damaged = true;
      }
      if (damaged && run.repair) AddRepairItem(record, table);
      return true;
    });
  }
}

}  // namespace data_check
