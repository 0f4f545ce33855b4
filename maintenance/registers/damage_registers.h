// Damage registers and operation dates.
//
// Damage met by the engine or the checks is written down in small resources
// so that the next start can offer a repair: 'RegR' (damaged records, one per
// table, id = table number) and 'RegI' 1 (damaged indexes) in the data file's
// companion, 'RegS' 1 (damaged structure resources) in the structure's
// companion.  'RegA' holds operation dates.
//
// Register block (32-bit values, machine order):
//   0  format 256             4  type code ('RegR', 'RegI', 'RegS')
//   8  checksum: XorWords of the whole block with this field 0, zero-extended
//   12 block length (must equal the resource size)
//   16 year  20 month  24 day  28 hour  32 minute  36 second  (last entry)
//   40 entry count (keeps counting past the capacity)   44 capacity
//   48 entries
// 'RegR': 248 bytes, 50 record numbers (empty -1); registering a record of a
// real table also registers record 0 of table 0, the marker.  'RegI': 88 bytes,
// 10 index numbers.  'RegS': 2728 bytes, 10 entries of 268 bytes {type code,
// 32-bit value, id as 32-bit, 256-byte name}.
// 'RegA' id (6 bytes: year, month, day, 16-bit): 1 structure check, 2
// structure repair (structure's companion); 3 data check, 4 data repair, 5
// compaction, 6-7 check phases, 8-9 repair phases, 10 repair by tags, 11 sort.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

struct RegisterDate {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct StructureDamageEntry {
  OSType type = 0;
  int32_t value = 0;
  int32_t id = 0;
  unsigned char name[256] = {};
};
static_assert(sizeof(StructureDamageEntry) == 268);

constexpr int16_t kUncleanCloseResult = 51;

// Record numbers from 18000000 (an open transaction's) are ignored.  Creates
// the data companion when missing.  Other code calls RegisterDamagedRecord
// (engine/context/engine_services.h), which lands here once maintenance/app
// has installed the engine's table (InstallMaintenanceServices).
//
// Registrations of records and indexes are kept in memory and written by
// WriteDamageRegisters, in one update of the companion: at the end of each
// operation that registers (the data check, the close of the database),
// before the registers are read, and at most once a second while they keep
// coming.  A crash before that loses only registrations of damage that the
// next check finds again.
void RegisterDamagedRecordEntry(int16_t table, int32_t record);
// Does nothing without a data companion.
void RegisterDamagedIndex(int32_t index);
// Writes the registrations not yet written into the companion of the
// database's data file (gDatabaseFiles.dataSpec), once.
void WriteDamageRegisters();
// Drops them unwritten (the database is closed after a failure; tests).
void ForgetPendingDamageRegistrations();
void RegisterDamagedStructure(OSType type, int16_t id, int32_t value, TbxConstPString name);
// A structure without a companion resource file gets one, made whole before
// it takes its name and kept open with the database (which closes it); the
// companion's reference, or 0 or less when none can be had.
int16_t MakeStructureCompanion();

// The register's count (0 none, -1 invalid); buffer gets min(n, 50) entries
// (the rest -1) and *date the date fields when given.
int32_t ReadRecordDamageRegister(int16_t table, int32_t* buffer, int32_t n, RegisterDate* date);
// Every table's register: pairs {table, record} (2n 32-bit values, -1 when
// unused) receive the first n entries in table order; *total the sum of the
// counts (-1 at the first invalid register).  51 when the data file was not
// closed cleanly (flush state 1 or 4-7), else the total.
int32_t ReadAllRecordDamageRegisters(int16_t tableCount, int32_t* pairs, int32_t n, int32_t* total);
// 51 when the flush state is 1, 2, 3, 5, 6 or 7.
int32_t ReadIndexDamageRegister(int32_t* buffer, int32_t n, RegisterDate* date);
int32_t ReadStructureDamageRegister(StructureDamageEntry* buffer, int32_t n, RegisterDate* date);
// Bit 1: every 'RegR'; bit 2: every 'RegI'; bit 4: 'RegS' 1.
void ClearDamageRegisters(int32_t flags);
// Removes the 'RegR' of each table given; the marker (table 0) goes too once
// no real table's register is left.  For a check that covered only some
// tables.
void ClearRecordDamageRegisters(const std::vector<int16_t>& tables);

// Stores today's date as 'RegA' id (1-11), replacing the former one.
void StoreOperationDate(int16_t id);
// The stored date; false when none (or a 0 in it).
bool ReadOperationDate(int16_t id, int16_t* year, int16_t* month, int16_t* day);

// The damage levels (0 nothing, 1 a few, 2 many or unreadable, 3 not closed
// cleanly); true when any is non-zero or a register is invalid.
bool ReadDamageRegisters(int16_t* structureLevel, int16_t* recordLevel, int16_t* indexLevel);
