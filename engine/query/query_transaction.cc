#include "engine/query/query_transaction.h"

#include <algorithm>

#include "engine/sort/live_records.h"
#include "engine/records/table_states.h"
#include "engine/records/record_numbers.h"
#include "engine/records/transaction_map.h"

namespace {

bool InTransactionNow() { return CurrentEngineProcess()->transactionActive != 0; }

// A negative number looks the entry up as it stands (no read-back); record 0
// has no negative form and is read back, which changes nothing it answers.
TransactionSlot::Kind EntryKind(int32_t record, int16_t table) {
  return RecordCacheLookup(-record, table).kind;
}

}  // namespace

int32_t QueryCreatedCount(int16_t table) {
  if (!InTransactionNow()) return 0;
  const TableState* s = CurrentTableState(table);
  return s ? std::max(s->transactionNumbers, 0) : 0;
}

std::vector<uint8_t> QueryCreatedLive(int16_t table) {
  const int32_t count = QueryCreatedCount(table);
  std::vector<uint8_t> bits(size_t((count + 7) / 8), 0);
  for (int32_t n = TransactionRecordMapNext(table, true, 0); n >= 0 && n < count;
       n = TransactionRecordMapNext(table, true, n + 1)) {
    const TransactionSlot::Kind kind = EntryKind(kTransactionRecordBase + n, table);
    if (kind == TransactionSlot::kInMemory || kind == TransactionSlot::kInFile) {
      BitmapPut(&bits, n, true);
    }
  }
  return bits;
}

void QueryClearTransactionDeletions(int16_t table, std::vector<uint8_t>* bits) {
  if (!InTransactionNow()) return;
  for (int32_t r = TransactionRecordMapNext(table, false, 0); r >= 0;
       r = TransactionRecordMapNext(table, false, r + 1)) {
    if (size_t(r >> 3) >= bits->size()) break;
    if (EntryKind(r, table) == TransactionSlot::kNoVersion) BitmapPut(bits, r, false);
  }
}
