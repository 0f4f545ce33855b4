// The engine's list of the open structure's tables.
//
// One TableListEntry per table, indexed by table number (1-based), holding the
// table's loaded descriptor and the engine's shared, in-memory state of the
// table: address-table caches, the record cache, the lists of freed addresses,
// reserved records and lock owners.  Nothing here is stored in a file; the
// fields belong to the storage routines named beside them.
//
// The list's declarations lie beneath the data file, the cache and the
// records, which all read it, so the data file and the cache include no
// header of the records.  The routines declared below are not defined here:
// they free what the records own, so they are defined in engine/records/
// (table_list.cc, table_states.cc), and the data file and the cache call
// into the records through them (datafile/address_table.cc calls
// EngineTable).  The layers tests check includes only; both halves link in
// the one engine library.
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

// ---- defined in engine/records/table_list.cc ----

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
// The field list (list itself, or one reached through its subtable fields,
// depth first) holding a subtable field whose subtable is the given list;
// null when none.
TbxHandle SubtableParentList(TbxHandle list, TbxHandle subtable);
// The first table's field list of the structure through which the subtable's
// parent is found (SubtableParentList over every table), its parent list; null
// when none.
TbxHandle SubtableParentInStructure(TbxHandle subtable);
// The number (from 1) of the top-level table whose field list is list,
// walking up through the parents; 0 when none.
int16_t SubtableTopTable(TbxHandle list);
// The table number whose descriptor is this handle, or that owns it through
// its subtable fields; 0 when none.
int16_t OwnerTableOfDescriptor(TbxHandle descriptor);
// ---- defined in engine/records/table_states.cc ----

// The running process's state of table 1..EngineTableCount(), made on first
// use; null for a table outside the list.
TableState* CurrentTableState(int16_t table);
