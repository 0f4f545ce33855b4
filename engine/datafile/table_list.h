// The engine's list of the open structure's tables.
//
// One TableListEntry per table, indexed by table number (1-based), holding the
// table's loaded descriptor and the engine's shared, in-memory state of the
// table: address-table caches, the record cache, the lists of freed addresses,
// reserved records and lock owners.  Nothing here is stored in a file; the
// fields belong to the storage routines named beside them.
//
// The list lies beneath the data file, the caches and the records, which all
// read it, and is defined here (table_list.cc) with each process's table
// states, so no area beneath the records calls into them.  An area above that
// keeps handles in an entry adds its release (AddTableReleaseProc) when it
// first makes one; the walks through the descriptors' subtable fields, which
// read the schema, are the records' (engine/records/subtable_parents.h).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/context/engine_process.h"
#include "platform/tbx_types.h"

struct ReservedRecord {
  int32_t record = 0;
  int16_t process = 0;
};

struct TableListEntry {
  // ---- structure (loaded at open) ----
  TbxHandle descriptor;      // the table's 'FIQz' (native order); owned
  int16_t descriptorId = 0;  // its resource id
  // Access groups of the table: read, create, modify, delete (0 = everyone).
  int16_t accessGroups[4] = {};

  // ---- address table (address_table.cc) ----
  int32_t liveRecords = -1;  // cached live-record count, -1 unknown
  TbxHandle directoryCopy;   // page count x 4 bytes of page addresses
  TbxHandle pageHandles;     // page count x 4: cached page handle ids, 0 none
  uint8_t directoryChanged = 0;

  // ---- record cache (record_cache.cc) ----
  TbxHandle recordCacheLevel1;  // 256 slots of second-level handles

  // ---- freed record addresses (record_lifecycle.cc) ----
  TbxHandle freedAddresses;  // 32-bit DataAddresses
  int32_t freedCount = 0;

  // ---- reservations and lock owners (record_reservations.cc) ----
  std::vector<ReservedRecord> reserved;
  TbxHandle lockOwnerPages;  // handle of page handles, 512 16-bit owners each
};

// Table 1..EngineTableCount(); null outside.
TableListEntry* EngineTable(int16_t table);
int16_t EngineTableCount();
// Makes the list count entries long (new entries empty); shrinking frees the
// dropped entries' handles.
void EngineSetTableCount(int16_t count);
// Frees every entry's handles and empties the list.
void EngineClearTables();
// The descriptor of a table, or of a subtable by its 'FIQz' id; null when none.
TbxHandle EngineTableDescriptor(int16_t table);
TbxHandle EngineSubtableDescriptor(int16_t descriptorId);
// Registers a subtable's loaded descriptor (owned by the list).
void EngineAddSubtableDescriptor(int16_t descriptorId, TbxHandle descriptor);
// A routine that frees what its area keeps in a table's entry (a level of
// handles hung from the entry); it runs before the entry's own handles go.
using TableReleaseProc = void (*)(int16_t table);
// Adds proc to the routines run on every entry freed (once however often it
// is added); an area adds it when it first hangs handles from an entry.
void AddTableReleaseProc(TableReleaseProc proc);

// The running process's state of table 1..EngineTableCount(), made on first
// use; null for a table outside the list.
TableState* CurrentTableState(int16_t table);
