// The pending index list and the work through it: the requests to create
// and to drop indexes, taken one at a time by the indexing process (or at
// once by RunPendingIndexWork, for the unattended operations).
//
// PendingIndexEntry (50 bytes, in memory only, in request order):
//   0  int16  0
//   2  int16  index number (deletion requests)
//   4  int16  fill percentage of a build (48 re-index, 50 reconciliation)
//   6  uint8  bulk load allowed
//   7  uint8  0
//   8  40     index definition (index_create.h)
//   48 uint8  state: 1 creation requested, 2 deletion requested, 3 deletion
//             running, 4 creation running
//   49 uint8  0
#pragma once

#include <cstdint>
#include <vector>

#include "engine/index/index_create.h"
#include "platform/tbx_types.h"

enum : uint8_t {
  kPendingCreate = 1,
  kPendingDelete = 2,
  kPendingDeleting = 3,
  kPendingCreating = 4,
};

#pragma pack(push, 1)
struct PendingIndexEntry {
  int16_t zero0 = 0;
  int16_t index = 0;
  int16_t fill = 0;
  uint8_t bulk = 0;
  uint8_t zero7 = 0;
  IndexDefinition definition;
  uint8_t state = 0;
  uint8_t zero49 = 0;
};
#pragma pack(pop)
static_assert(sizeof(PendingIndexEntry) == 50);

constexpr int16_t kReindexFill = 48;

// The list as it stands (shared by all processes).
const std::vector<PendingIndexEntry>& PendingIndexList();

// A deletion request for index (-1 or an invalid number: nothing).  A
// running build of the same index is told to cancel; a creation of it not
// yet started is withdrawn instead (nothing added); a deletion already
// pending or running adds nothing.
void PendingIndexListUpdate(int16_t index);
// A creation request for field of the table or subtable whose loaded
// descriptor is fieldDescriptors (a subtable's path is found through every
// table, WalkSubtableFields), unless one is pending or running.  True when
// added; false for a field outside the descriptor or a subtable no table
// reaches.
bool QueueIndexCreation(TbxHandle fieldDescriptors, int16_t field, int16_t fill, bool bulk);

// Creates the descriptor of a creation request, marks the field and builds
// the index (bulk when allowed and possible, else by insertion).  0, or the
// failure (the new index then dropped, the field's marks cleared unless the
// application is quitting).
int16_t CreateAndBuildIndex(const PendingIndexEntry& entry);

// Takes and carries out the first request; false when the list was empty.
bool IndexingStep();
// Carries out every request now, in the running process; then the field
// marks are written back (the structure hook).  The number of requests done.
int32_t RunPendingIndexWork();
// The indexing process's body: yields four times, then works through the
// list one request per step (waiting while the pause flag is set) until it
// is empty or the application quits.
void IndexingProcess();
// The default of the 'insy' question: true when resource 'insy' 1 is in the
// current resource chain (looked up with resource loading off).
bool IndexStructureAsksInsertion();
// True while IndexingProcess runs (or was started and has not run yet).
bool IndexingProcessRunning();
// The cache-flush process's call: starts IndexingProcess (a new process of
// kIndexingProcessStack bytes of stack) when requests are pending and none
// runs.  Without process services nothing is started.
void StartIndexingProcessIfDue();
constexpr int32_t kIndexingProcessStack = 524288;
// While set, the indexing process waits (60 ticks at a time).
void SetIndexingPaused(bool paused);

// The maintenance re-index: for every used descriptor (key kind not 5) a
// deletion and a creation request (fill 48, bulk allowed), all carried out
// now, then the cache flushed.  The number of indexes queued.
int32_t QueueAllIndexesForRebuild();

// Rebuilds one field's index now, in the running process, as the maintenance
// re-index does for every index: the old index is dropped and a new one
// created and filled (fill 48, bulk load allowed), under the index progress
// hooks.  A field of a table's own (not inside subtables) that has no index
// (not indexed, its creation still pending, or a mark naming no live
// index), a table or field out of range: 0, nothing done.  Otherwise 0 when
// the new index is built, or the build's failure (kIndexBuildStopped for a
// stop, the engine's error): the field then keeps its index by a creation
// request (its marks say indexed and pending, written back, no pages left
// behind), which the indexing process carries out (started here when it
// does not run; a structure opened later queues it again).  One rebuild at
// a time: a second caller (another process) waits until the first has
// ended.  Waits first for a running indexing process to finish its
// requests, and keeps it from taking the list while the build runs (one
// build at a time; the hold ends with the call, whatever SetIndexingPaused
// says meanwhile).  May yield.
int16_t ReindexField(int16_t table, int16_t field);

// Empties the list and the flags (tests).
void ResetPendingIndexesForTests();
