// The name tables that tokens refer to: the structure's procedure table with
// its two sorted indexes, and the plug-in command table.
//
// Procedure table ('TPQz' 0 of the structure), 44-byte entries:
//   off size field
//   0   32   procedure name, length-prefixed (at most 31 characters)
//   32  2    method number: the id of its 'CCQz' resource
//   34  6    (not read here)
//   40  2    access group (0 anyone)
//   42  2    (not read here)
// Indexes: handles of 16-bit 0-based entry positions sorted by
// CompareVariableNames: one of every entry, one of the entries whose 'CCQz'
// exists in the structure.  They belong to the table handle and count they
// were built for; a lookup with another table scans.
//
// The plug-in command table holds 76-byte entries (name at 0, owning plug-in
// at 38).  This program loads no plug-in: the table is empty and every search
// in it fails.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum : int32_t {
  kProcedureEntrySize = 44,
  kProcedureNumberAt = 32,
  kProcedureGroupAt = 40,
};

// 0 equal, 1 first greater, 2 first smaller: the collated comparison with
// the search flag (names are the language's order).
int16_t CompareVariableNames(TbxConstPString a, TbxConstPString b);
// -1, 0 or 1: the collated comparison without the search flag.
int16_t CompareProcedureNames(TbxConstPString a, TbxConstPString b);

struct ProcedureTable {
  TbxHandle table;
  int16_t count = 0;
};
// The open structure's procedure table ('TPQz' 0, the resource's handle);
// empty without a structure.
ProcedureTable StructureProcedureTable();
// Whether the open structure holds method number's 'CCQz' resource.
bool StructureHasMethodCode(int16_t number);

// Releases both indexes; with build set, builds them over the structure's
// table (every slot; the slots whose method code exists) and sorts them.
// When an allocation fails both are released.
void BuildProcedureIndexes(bool build);
// Builds them when they are missing or belong to another table.
void EnsureProcedureIndexes();
// The indexes (null when not built).
TbxHandle ProcedureIndexAll();
TbxHandle ProcedureIndexWithCode();

// Sorts positions first..last of index (16-bit positions into table's
// 44-byte entries) by the entries' names.
void ProcedureIndexSort(TbxHandle table, int16_t* index, int32_t first, int32_t last);
// 1-based entry whose name equals name, 0 when none.  With allEntries clear
// only entries whose 'CCQz' exists count.  The sorted index is used when it
// matches table and count, else the entries are scanned.
int16_t ProcedureSlotByName(TbxHandle table, int16_t count, TbxConstPString name, bool allEntries);
// 1-based position of the first entry of the structure's table with method
// number, 0 when none.
int16_t ProcedureSlotByNumber(TbxHandle table, int16_t number);
// The name of the structure's procedure whose method number is number
// (length-prefixed, at most 31); false when there is none.
bool ProcedureNameOfMethod(int16_t number, unsigned char name[32]);
// The name (length-prefixed, at most 31) and method number of entry slot
// (1-based) of table; false outside it.
bool ProcedureEntry(TbxHandle table, int16_t count, int16_t slot, unsigned char name[32],
                    int16_t* number);

// 1-based entry of the plug-in command table, 0 when absent (always: no
// plug-in is loaded).
int16_t PluginCommandSlotByName(TbxConstPString name, bool upperCase);
// Also known as VariableSlotByName.
inline int16_t VariableSlotByName(TbxConstPString name, bool upperCase) {
  return PluginCommandSlotByName(name, upperCase);
}
