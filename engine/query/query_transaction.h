// What a query sees of the running process's transaction: the stored records
// it deleted are gone, and the records it created (18000000 + n) are
// candidates like the stored ones, in a bitmap of their own (bit n, bit
// n & 7 of byte n >> 3).  Outside a transaction there are none.
#pragma once

#include <cstdint>
#include <vector>

// The numbers handed out in the table by the transaction (the created
// bitmap's bit count); 0 outside a transaction.
int32_t QueryCreatedCount(int16_t table);

// The created records the process holds a version of (saved, not deleted
// again), sized to QueryCreatedCount.
std::vector<uint8_t> QueryCreatedLive(int16_t table);

// Clears from bits (stored records) the records the transaction deleted.
void QueryClearTransactionDeletions(int16_t table, std::vector<uint8_t>* bits);
