// Index queries: the records whose key lies in a range or matches a pattern,
// collected in the running process's found-record bitmap.
//
// The found bitmap (EngineProcessState::foundStored, a cache handle of
// (record count + 7) / 8 bytes, bit n & 7 of byte n >> 3 for record n) is the
// process's; IndexQueryReleaseFound disposes it.  Inside a transaction
// (index_transaction.h) the stored index is walked without the entries the
// transaction put aside, then the transaction's added tree; records created
// in the transaction (18000000 + n) are collected in the second bitmap,
// EngineProcessState::foundTransaction (bit n, sized to the table's
// transaction numbers), and the found limit is lifted.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/index/index_page.h"

// Fills the found bitmap of table (negative: adds to the records found so
// far) with the records of the current index whose key lies between low and
// high in query order: a bound that is strict excludes keys equal to it; a
// key of a type that is not a key kind (5) is no bound at all.  An alpha
// low key of at least 2 characters starting with the wildcard '@' is a
// pattern instead: every entry is matched against it (high is not used).
// The process's found limit (foundLimit, 0 or less: none) ends the walk once
// that many records are found.  With firstOnly only the first record found
// (among those whose bit was set before, all records for a new bitmap) stays
// set, and an alpha *low takes the stored spelling of its key.
// Returns 0, or the code of a page that could not be loaded (reported; the
// records found so far stay); the engine's last error is cleared.  May
// yield (when the time slice is over, between pages).
int16_t IndexQuery(int16_t table, IndexKeyValue* low, const IndexKeyValue* high, bool lowStrict,
                   bool highStrict, bool firstOnly);
// The array query: the records whose key equals one of values (a key of
// the index's kind each; they are put in ascending order first), the index
// order merged with theirs.  Table, firstOnly, the limit and the result as
// for IndexQuery.
int16_t IndexQueryArray(int16_t table, const std::vector<IndexKeyValue>& values, bool firstOnly);
// IndexFindRecord inside a transaction: a query with key as both bounds
// (first-only with copyBack), the lowest stored record found, else the
// lowest created one (18000000 + n), else -1; the caller's bitmaps and limit
// are left as they were.
int32_t IndexFindRecordInTransaction(IndexKeyValue* key, bool copyBack);
// True when record (stored, or 18000000 + n) is set in the found bitmaps.
bool IndexQueryFound(int32_t record);
// Records set in the found bitmaps.
int32_t IndexQueryFoundCount();
// Disposes the found bitmaps.
void IndexQueryReleaseFound();

// The process's found bitmaps and limit, set aside for the scope's life (a
// query may be collecting its own while a lookup or a relation step uses
// them) and put back at its end, after the scope's own bitmaps are released.
class FoundBitmapsAside {
 public:
  FoundBitmapsAside();
  ~FoundBitmapsAside();
  FoundBitmapsAside(const FoundBitmapsAside&) = delete;
  FoundBitmapsAside& operator=(const FoundBitmapsAside&) = delete;

 private:
  TbxHandle stored_, created_;
  int32_t limit_ = 0;
};
