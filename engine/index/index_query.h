// Index queries: the records whose key lies in a range or matches a pattern,
// collected in the running process's found-record bitmap.
//
// The found bitmap (EngineProcessState::foundStored, a cache handle of
// (record count + 7) / 8 bytes, bit n & 7 of byte n >> 3 for record n) is the
// process's; IndexQueryReleaseFound disposes it.  Records of a running
// transaction (18000000 and up) are not kept by the stored index and are not
// collected here.
#pragma once

#include <cstdint>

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
// True when record is set in the found bitmap.
bool IndexQueryFound(int32_t record);
// Records set in the found bitmap.
int32_t IndexQueryFoundCount();
// Disposes the found bitmap.
void IndexQueryReleaseFound();
