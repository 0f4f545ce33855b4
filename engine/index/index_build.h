// Building an index: in one pass over the table's records sorted by key
// (bulk load, pages filled bottom-up and written once each in key order) or
// by inserting every record's key.  Both work on a descriptor that
// CreateIndexDescriptor made (or any index, which they empty first: its old
// pages are not given back, so build only new or dropped-and-made indexes).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/index/index_create.h"
#include "engine/index/index_page.h"

// Progress of the long index operations, shown by the layers above (the
// maintenance layer's progress indicator); every routine optional.
enum : int16_t {
  kIndexProgressBulk = 1,       // bulk load: total = keys
  kIndexProgressInsertion = 2,  // build by insertion: total = records
  kIndexProgressDrop = 3,       // drop: total = pages
};
struct IndexProgressHooks {
  void (*start)(int16_t what, int32_t total) = nullptr;
  void (*step)(int32_t done) = nullptr;
  void (*end)() = nullptr;
  // True when the user asked to stop (the indicator's stop button) and may
  // (the highest access level): the build then asks stop_dialog.
  bool (*stop_requested)() = nullptr;
  // Runs the form "StopIndexing" until an object is clicked or the process
  // must quit: kStopIndexingContinue ("bContinue"), kStopIndexingStop
  // ("bStop") or kStopIndexingStopAll ("bStopAll").  Absent (no forms, an
  // unattended run): the build goes on.
  int16_t (*stop_dialog)() = nullptr;
  // The field marks of the table's descriptor changed: write them back.
  void (*field_marks_changed)(int16_t table) = nullptr;
  // True when the structure asks for builds record by record ('insy' 1).
  // Absent: the current resource chain is searched for 'insy' 1 with
  // resource loading off (IndexStructureAsksInsertion).
  bool (*insertion_only)() = nullptr;
  // The indexing work ended: write the structure file's resource map.
  void (*update_structure)() = nullptr;
  // The name of the indexing process ('STR#' 170 item 6 of the program's
  // resource file), length-prefixed.  Absent: "Indexing".
  void (*indexing_process_name)(unsigned char name[256]) = nullptr;
};
enum : int16_t {
  kStopIndexingContinue = 0,
  kStopIndexingStop = 1,
  kStopIndexingStopAll = 2,
};
void SetIndexProgressHooks(const IndexProgressHooks& hooks);
const IndexProgressHooks& GetIndexProgressHooks();

// The running build: its definition, the cancel flag (the index was
// requested again meanwhile) and the user's stop-all choice.
struct IndexBuildState {
  IndexDefinition definition;
  bool running = false;
  bool cancel = false;
  bool stopAll = false;
};
extern IndexBuildState gIndexBuild;

constexpr int16_t kIndexBuildStopped = 1;  // a stop or cancel ended the build

// One key of the bulk load (fixed size): the record and the key.
struct IndexSortKey {
  int32_t record;
  IndexKeyValue key;
};

// Tree order of two keys of kind (then their records): true when a sorts
// before b.  The order IndexInsertKey keeps.
bool IndexSortKeyLess(uint8_t kind, const IndexSortKey& a, const IndexSortKey& b);

// Sorts the keys into tree order (through a permutation: keys are large).
void IndexSortKeys(uint8_t kind, std::vector<IndexSortKey>* keys);

// Fills the current index (BeginIndexUpdate held; emptied: page count 0,
// root and free head -1) with keys already in tree order: pages of
// m = n + n * fill / 100 entries (at most 2n - 1), the last pages of a level
// balanced so that none holds fewer than n, each saved once when finished.
// 0 or the first page error (pages made so far stay).
int16_t IndexBulkLoad(const std::vector<IndexSortKey>& keys, int16_t fill);

// Bulk load of the index from the keys of every live record of the
// definition's table and field (depth 0 only; a field in subtables is built
// by insertion).  0, kIndexBuildStopped, or the
// error (55537 for a full data file).
int16_t BuildIndexSorted(const IndexDefinition& definition, int16_t index, int16_t fill);
// Keys taken ahead of their builds: the unattended operations rebuild
// several indexes of a table in a row, and one pass over the table's records
// gives the keys of them all, where each build would read every record again.
// Collects the keys of each definition of the table (its own fields, depth 0,
// of an indexable kind; others are left out, as are fields prepared already)
// in one pass over the table's records; BuildIndexSorted of such a definition
// then takes them in place of a pass of its own, once.  The keys are the
// records as they were read: prepare only where nothing changes the records
// before the builds.  0, the error (nothing kept), or kIndexBuildStopped
// (nothing kept) when the application quits.  May yield.
int16_t PrepareIndexKeys(int16_t table, const std::vector<IndexDefinition>& definitions);
// Forgets every key prepared and not yet taken.
void DiscardPreparedIndexKeys();

// Inserts the key of every live record, record by record (the storing of
// records above the last one indexed is left to the build); for a field in
// subtables one key per subrecord along the path, all with the record's
// number.  0,
// kIndexBuildStopped or the error.  May yield.
int16_t BuildIndexByInsertion(const IndexDefinition& definition, int16_t index);

// The stop question of a build by insertion (the user asked to stop through
// the progress indicator): the stop_dialog hook's answer, stop-all when the
// process quits.  Sets or clears the stop-all choice; true when this build
// must stop.
bool StopIndexingDialog();

// Puts the build state and the hooks back (tests).
void ResetIndexBuildForTests();
