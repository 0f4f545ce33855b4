// The B-tree of an index: key comparison, search, insertion and deletion on
// the running process's current index (taken with BeginIndexUpdate).
//
// The tree has order n (n = the descriptor's half order): a page holds at
// most 2n entries and, except the root, at least n.  Entries are ordered by
// key, then by record number (the smaller first); equal pairs may repeat.
// Each entry's child holds the keys between it and the next entry; the
// page's leftmost child those below its first entry.
//
// Comparisons answer 0 equal, 1 when the key is greater than the entry, 2
// when it is less.  Tree order: alpha by TextCompare without the search
// flag, reals exactly, dates by DateEqual / DateGreaterOrEqual, 16- and
// 32-bit kinds as signed values, 8-byte values always equal.  Query order
// (CompareKeyToEntry): alpha with the search flag (the key may be a pattern),
// reals equal within the comparison tolerance (RealEqual), the rest as the
// tree.  A key whose type is not a key kind (5, undefined) equals every
// entry.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/index/index_page.h"
#include "engine/records/record_buffer.h"

// The key of a field value for an index of kind (alpha cut to 80
// characters; kind 25 the first 8 bytes).
IndexKeyValue IndexKeyFromCell(uint8_t kind, const FieldValueCell& cell);

int16_t CompareKeyToEntry(const IndexKeyValue& key, const IndexWorkEntry& entry);
// The language's comparison of an encoded variable reference (an alpha key
// of 5 bytes whose first byte is 1 to 7) with an entry's key, both
// length-prefixed: 0 equal, 1 the key greater, 2 the key less.  Installed by
// the language layer; absent, such keys compare as text.  Query order only.
using CompareVariableNamesProc = int16_t (*)(const unsigned char* key, const unsigned char* entry);
void SetCompareVariableNames(CompareVariableNamesProc proc);
// Tree order of (key, record) against the entry, the record numbers
// deciding between equal keys.
int16_t CompareTreeOrder(const IndexKeyValue& key, int32_t record, const IndexWorkEntry& entry);

// The record-by-record build of an index (index being built, last record
// indexed so far, -1 when none runs): insertions and deletions of records
// above it are left to the build.
struct IndexBuildJob {
  int16_t index = 0;
  int32_t lastRecord = -1;
};
extern IndexBuildJob gIndexBuildJob;

// Inside a transaction (index_transaction.h) IndexInsertKey and
// IndexDeleteKey leave the stored index as it is and change the process's
// in-memory trees instead; IndexFindRecord then also finds the records of
// the added tree (created records as 18000000 + n) and not the entries put
// aside.

// Inserts (key, record) into the current index, splitting full pages on the
// way back up and growing a new root when the old one split.  0 or the code
// (pages changed and saved before an error stay as they are).
int16_t IndexInsertKey(const IndexKeyValue& key, int32_t record);
// Removes one entry (key, record) from the current index, borrowing from or
// merging with a neighbour page that fell below n entries; an emptied root
// gives way to its only child, and pages merged away or emptied join the
// free chain.  0 (also when the entry is absent; *found tells, may be null)
// or the code.
int16_t IndexDeleteKey(const IndexKeyValue& key, int32_t record, bool* found = nullptr);
// The record of an entry whose key equals key in query order, -1 when none
// (or on error, with LastEngineError set).  With copyBack an alpha key takes
// the stored spelling of the key found.
int32_t IndexFindRecord(IndexKeyValue* key, bool copyBack);

// ---- the tree the process works on ----
// The plain operations on the current index's stored tree, or inside an
// IndexInMemoryScope on that transaction tree; no transaction routing and no
// skipping of records left to a running build.
int16_t IndexTreeInsert(const IndexKeyValue& key, int32_t record);
int16_t IndexTreeDelete(const IndexKeyValue& key, int32_t record, bool* found);
// True when an entry equal to (key, record) in tree order is present; *err
// the code of a page that could not be loaded.
bool IndexTreeContains(const IndexKeyValue& key, int32_t record, int16_t* err);
// Every entry, in tree order.  0 or the first load error.
int16_t IndexTreeEntries(std::vector<IndexWorkEntry>* out);
