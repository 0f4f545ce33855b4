#include "engine/walk/walk_bitmaps.h"

#include <algorithm>

#include "engine/index/index_transaction.h"
#include "engine/datafile/data_file.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"

namespace {

// The bitmap and bit of record, null outside both extents.
template <typename Bitmaps, typename Bytes>
Bytes* Locate(Bitmaps& b, int32_t record, int32_t* bit) {
  Bytes* bits = &b.stored;
  int32_t extent = b.storedExtent;
  *bit = record;
  if (record >= kFirstTransactionRecord) {
    bits = &b.created;
    extent = b.createdExtent;
    *bit = record - kFirstTransactionRecord;
  }
  if (*bit < 0 || *bit >= extent || size_t(*bit >> 3) >= bits->size()) return nullptr;
  return bits;
}

}  // namespace

bool WalkBitmaps::Test(int32_t record) const {
  int32_t bit = 0;
  const auto* bits = Locate<const WalkBitmaps, const std::vector<uint8_t>>(*this, record, &bit);
  return bits && (((*bits)[size_t(bit >> 3)] >> (bit & 7)) & 1);
}

bool WalkBitmaps::Take(int32_t record) {
  int32_t bit = 0;
  auto* bits = Locate<WalkBitmaps, std::vector<uint8_t>>(*this, record, &bit);
  if (!bits || !(((*bits)[size_t(bit >> 3)] >> (bit & 7)) & 1)) return false;
  (*bits)[size_t(bit >> 3)] &= uint8_t(~(1 << (bit & 7)));
  --count;
  return true;
}

bool WalkBitmaps::Put(int32_t record) {
  int32_t bit = 0;
  auto* bits = Locate<WalkBitmaps, std::vector<uint8_t>>(*this, record, &bit);
  if (!bits || (((*bits)[size_t(bit >> 3)] >> (bit & 7)) & 1)) return false;
  (*bits)[size_t(bit >> 3)] |= uint8_t(1 << (bit & 7));
  ++count;
  return true;
}

std::vector<int32_t> WalkBitmaps::Remaining() const {
  std::vector<int32_t> out;
  out.reserve(size_t(std::max(count, 0)));
  auto collect = [&](const std::vector<uint8_t>& bits, int32_t base) {
    for (size_t i = 0; i < bits.size(); ++i) {
      for (uint8_t b = bits[i]; b != 0; b &= uint8_t(b - 1)) {
        out.push_back(base + int32_t(i * 8) + __builtin_ctz(b));
      }
    }
  };
  collect(stored, 0);
  collect(created, kFirstTransactionRecord);
  return out;
}

bool SizeWalkBitmaps(int16_t table, WalkBitmaps* out) {
  *out = WalkBitmaps{};
  DataTableEntry entry;
  if (!GetTableEntry(table, &entry)) return false;
  out->storedExtent = std::max(entry.recordCount, 0);
  out->stored.assign(size_t((out->storedExtent + 7) / 8), 0);
  if (IndexInTransaction()) {
    const TableState* state = CurrentTableState(table);
    out->createdExtent = state ? std::max(state->transactionNumbers, 0) : 0;
    out->created.assign(size_t((out->createdExtent + 7) / 8), 0);
  }
  return true;
}

bool WalkBitmapsFromRecords(int16_t table, const std::vector<int32_t>& records, WalkBitmaps* out) {
  if (!SizeWalkBitmaps(table, out)) return false;
  for (size_t i = 0; i < records.size(); ++i) {
    out->Put(records[i]);
    if ((i & 1023) == 1023) EngineYieldIfDue();
  }
  return true;
}
