// The engine's state of one process: its per-table states (current record,
// relation states, sort criteria, transaction parts), its record load buffer
// and its switches.
//
// The process layer keeps one EngineProcessState per process and hands the
// running one to the engine through CurrentEngineProcess (it installs the
// lookup with SetEngineProcessStateProc); without it, one state serves the
// whole program.  Nothing here is stored in a file.
//
// Only the state itself lives here, beneath every other area of the engine.
// A table's state, which the table list sizes, and the release of what the
// states own (records, relations, sort lists, transaction maps) belong to the
// records (engine/records/table_states.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

// The per-table, per-process state.
struct TableState {
  // ---- current record (record_lifecycle.cc) ----
  int32_t currentRecord = -1;  // -1 none, -3 new and not saved
  uint8_t loaded = 0;
  uint8_t changed = 0;           // set by every field write
  uint8_t inUseElsewhere = 0;    // locked by another process: read-only here
  uint8_t deleted = 0;           // the loaded number had a deleted entry
  TbxHandle record;              // the current RecordBuffer
  int32_t packedSize = 0;        // as last stored
  int32_t address = 0;           // its DataAddress
  int32_t changeCount = 0;       // raised at every load, save and release
  int32_t sequenceNumber = 0;    // cached sequence number of a record being made
  uint8_t sequenceSuppress = 0;  // saves do not advance the table's sequence number
  uint8_t workedOn = 0;          // the process works on the table (deletes refused)
  uint8_t scanByAddress = 1;     // queries scan in data-file order (query_execute.h)
  uint8_t readOnly = 0;          // the table is read-only for the process (record_lock_owner.cc)
  uint8_t pluginFlag = 0;        // set and cleared by the host entry's service 41

  // ---- transaction part (transactions) ----
  int32_t transactionSaved = 0;    // records saved in the transaction
  int32_t transactionNumbers = 0;  // numbers from 18000000 handed out
  TbxHandle transactionRecords;    // the transaction's records with their sizes
  TbxHandle transactionMapLow;     // record maps, numbers below / from 18000000
  TbxHandle transactionMapHigh;

  // ---- relations and sort criteria (relations.cc, sort_criteria.cc) ----
  TbxHandle relationStates;
  int16_t sortCount = 0;
  TbxHandle sortEntries;  // 6-byte entries
  uint8_t sortApplied = 0;

  // ---- selection (engine/select/selection.h) ----
  // The array handle, the page directory (paged) or the bitmap (bitmap form).
  TbxHandle selection;
  uint8_t selectionIsPaged = 0;   // spilled to the table's selection file, held in pages
  uint8_t selectionIsBitmap = 0;  // a bitmap over record numbers
  uint8_t selectionResizing = 0;  // being resized: the cache manager leaves it alone
  int16_t spillVolume = 0;        // folder of the selection file
  int32_t spillFolder = 0;
  int16_t spillProcess = 0;       // the process whose name the file carries
  int32_t bitmapDensePrefix = 0;  // bitmap form: leading records known all selected
  int32_t selectionCount = 0;
  int32_t selectionPosition = 0;      // 0-based
  int32_t selectionStamp = 0;         // raised at every resize and replacement
  int32_t transactionAddedCount = 0;  // records the transaction added to the table
};

struct EngineProcessState {
  std::vector<TableState> tables;  // index 0 unused; 1..table count

  // The record load buffer: a cache handle with a 6-byte prefix and the packed
  // record; its used length and read position.
  TbxHandle loadBuffer;
  int32_t loadUsed = 0;
  int32_t loadPosition = 0;

  // Transactions.
  uint8_t transactionActive = 0;
  uint8_t committing = 0;           // a commit runs
  int32_t commitMark = -1;          // -1: stored index keys are updated
  int32_t transactionWorkSlot = 0;  // -1 during a commit: skips the write section

  // Switches.
  uint8_t allAutoOne = 0;   // every many-to-one relation automatic
  uint8_t allAutoMany = 0;  // every one-to-many relation automatic
  uint8_t suppressChangeCount = 0;
  uint8_t uniqueChecksOff = 0;
  uint8_t collectErrors = 0;
  uint8_t autoRelationTables[32] = {};
  uint8_t recordLoadContext[32] = {};
  uint8_t stopRequested = 0;
  int16_t queryResult = 0;  // the last RunQuery: 1 done, 0 cancelled

  // Named sets and named selections of the process (engine/select): list
  // heads, each a handle whose first word is the next entry's id.
  TbxHandle namedSets;
  TbxHandle companionSets;  // records created in the running transaction
  TbxHandle namedSelections;

  // The index layer's context (engine/index): the index taken with
  // BeginIndexUpdate (0 none), copies of its descriptor taken then, the walk
  // switches, and the found-record bitmaps of IndexQuery (bit n & 7 of byte
  // n >> 3; the transaction one counts from record 18000000).
  int16_t currentIndex = 0;
  int16_t indexMaxEntries = 0;  // twice the half order
  uint8_t indexKeyKind = 0;
  int32_t indexPageCount = 0;
  int32_t indexRoot = -1;
  int32_t indexFreeHead = -1;
  uint8_t indexInMemory = 0;         // page changes stay in memory (transaction tree)
  uint8_t indexSequential = 0;       // a sequential walk: lookups do not count
  uint8_t indexBackward = 0;         // the walk goes backwards
  TbxHandle indexTransactionStates;  // 12 bytes per index
  TbxHandle foundStored;
  TbxHandle foundTransaction;
  int32_t foundLimit = 0;  // 0 or negative: none
};

using EngineProcessStateProc = EngineProcessState* (*)();
void SetEngineProcessStateProc(EngineProcessStateProc proc);
// The running process's state (never null).
EngineProcessState* CurrentEngineProcess();
// Every process's state with its process number, for work that reaches
// across processes (the cache flush's selection spill).  The visitor returns
// false to stop.  The process layer installs the walk; absent, the running
// process's state alone is visited.
using EngineProcessStateVisitor = bool (*)(EngineProcessState* state, int16_t process,
                                           void* context);
using EngineProcessStatesProc = void (*)(EngineProcessStateVisitor visit, void* context);
void SetEngineProcessStatesProc(EngineProcessStatesProc proc);
void ForEachEngineProcessState(EngineProcessStateVisitor visit, void* context);
// The engine's table-state word, set when a database opens: 50 when its
// description asks for it, else 0.
extern int16_t EngineTableStateWord;
