#include "engine/sort/live_records.h"

#include <algorithm>

#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"

namespace {

// The records of the deleted-record chain, each once.
std::vector<int32_t> DeletedChain(int16_t table, int32_t recordCount) {
  std::vector<int32_t> out;
  std::vector<bool> seen(size_t(std::max(recordCount, 0)), false);
  int32_t n = TableDeletedChainHead(table);
  while (n != kDeletedChainEnd && n >= 0 && n < recordCount && !seen[size_t(n)]) {
    seen[size_t(n)] = true;
    int32_t length = 0;
    const DataAddress a = GetRecordAddress(n, table, &length);
    if (a >= 0 || a == -2) break;  // a live entry or an error ends a damaged chain
    out.push_back(n);
    n = ~a;
  }
  return out;
}

}  // namespace

void ClearDeletedRecords(int16_t table, std::vector<uint8_t>* bits) {
  DataTableEntry entry;
  if (!GetTableEntry(table, &entry)) return;
  for (int32_t n : DeletedChain(table, entry.recordCount)) BitmapPut(bits, n, false);
}

int32_t TableLiveBitmap(int16_t table, std::vector<uint8_t>* bits) {
  bits->clear();
  DataTableEntry entry;
  if (!GetTableEntry(table, &entry) || entry.recordCount <= 0) return 0;
  const int32_t count = entry.recordCount;
  bits->assign(size_t((count + 7) / 8), 0xff);
  if (count & 7) bits->back() = uint8_t((1 << (count & 7)) - 1);
  const std::vector<int32_t> deleted = DeletedChain(table, count);
  for (int32_t n : deleted) BitmapPut(bits, n, false);
  return count - int32_t(deleted.size());
}

std::vector<int32_t> BitmapRecords(const std::vector<uint8_t>& bits, int32_t limit) {
  std::vector<int32_t> out;
  const int32_t end = std::min<int64_t>(limit, int64_t(bits.size()) * 8);
  for (int32_t n = 0; n < end; ++n) {
    if (bits[size_t(n >> 3)] == 0) {
      n |= 7;
      continue;
    }
    if (BitmapTest(bits, n)) out.push_back(n);
  }
  return out;
}
