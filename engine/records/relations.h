// Per-process relation states of tables and subtables, and the tests of
// whether a relation is followed automatically.
//
// RelationState handle (one per table per process, in TableState::
// relationStates; a subtable's hangs off its parent field's entry):
//   head (8 bytes)
//     0  int16  field count of the descriptor
//     2  int16  table number (0 for a subtable)
//     4  uint32 the descriptor's handle id
//   entry of field k (24 bytes at 8 + 24 * (k - 1))
//     0  uint32 handle id of the subtable's own relation states (subtable fields)
//     4  uint32 current subrecord (a record buffer handle id, 0 none) of a
//               subtable field
//     8  int32  first change counter (subrecords added through a context)
//     12 int32  second change counter (every change of the current subrecord)
//     16 byte   automatic-one override: 0 follow the structure, 1 manual, 2 automatic
//     17 byte   automatic-many override, same values
//     18 byte   cached answer "target of an automatic relation": 0 unknown, 1 no, 2 yes
//     19 5      unused, zero
// Handles are made with purpose tag 21 and zero-filled.  Nothing is stored.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum : int32_t { kRelationHeadBytes = 8, kRelationEntryBytes = 24 };
enum : uint8_t { kRelationFollowStructure = 0, kRelationManual = 1, kRelationAutomatic = 2 };

// The current process's relation states of a table's descriptor (made on first
// use), or of a subtable's (found through FindSubtableRelationStates over every
// table); null when no database is open, the descriptor is unknown or memory
// is short.  The handle stays the process's.
TbxHandle TableRelationStates(TbxHandle descriptor);
// Searches states (last field first, depth first through subtable fields) for
// the subtable field whose subtable descriptor is subDescriptor; its
// subtable's states (made when missing), or null.  With parent / parentField
// given, they receive the states and field number holding it.
TbxHandle FindSubtableRelationStates(TbxHandle states, TbxHandle subDescriptor,
                                     TbxHandle* parent = nullptr, int16_t* parentField = nullptr);
// The same over every table of the current process.
TbxHandle FindSubtableRelationStatesAnywhere(TbxHandle subDescriptor, TbxHandle* parent = nullptr,
                                             int16_t* parentField = nullptr);

// Whether the field's many-to-one relation is followed automatically: the
// process-wide switch, else the field's override, else flag 0x40.
bool RelationIsAutoOne(TbxHandle descriptor, int16_t field);
// The same for the one-to-many relation (switch, override, flag 0x20).
bool RelationIsAutoMany(TbxHandle descriptor, int16_t field);
// RelationIsAutoMany of the first field of the descriptor (subtables searched
// too, in field order) whose relation points to (table, field); false when none.
bool RelationIsAutoManyTo(TbxHandle descriptor, int16_t table, int16_t field);
// Whether some automatic one-to-many relation points at the field: false for
// an unknown table or a field without flag 0x10; true with the process-wide
// many switch; else the cached answer, else every table is scanned and the
// answer cached.
bool FieldIsAutoRelationTarget(int16_t table, int16_t field);

// Sets the overrides of a field that has a relation and is no subtable or
// picture: one / many 1 .. 3 become override 0 .. 2 (0 leaves it).  A new
// many override sets the related field's cached target answer to 2 when
// automatic, or clears it when it changed otherwise.  False for a field
// without relation.
bool SetFieldRelation(TbxHandle states, int16_t field, int16_t one, int16_t many);
// SetFieldRelation for every field.
void SetAutomaticRelations(TbxHandle states, int16_t one, int16_t many);
// For every subtable field of the descriptor, last to first: clears the
// current subrecord, increments both counters and recurses into the subtable.
void TableResetRelationCounters(TbxHandle descriptor);

// Accessors of a field's entry (0 / nothing outside the states).
TbxHandle RelationCurrentSubrecord(TbxHandle states, int16_t field);
void RelationSetCurrentSubrecord(TbxHandle states, int16_t field, TbxHandle subrecord);
// which: 0 the first counter, 1 the second.
int32_t RelationCounter(TbxHandle states, int16_t field, int which);
void RelationAddToCounter(TbxHandle states, int16_t field, int which, int32_t delta);
uint8_t RelationOneOverride(TbxHandle states, int16_t field);
uint8_t RelationManyOverride(TbxHandle states, int16_t field);
// The subtable states held by a field's entry (null when not made).
TbxHandle RelationSubtableStates(TbxHandle states, int16_t field);

// Frees states and every subtable's states below them; *states becomes null.
// The current subrecords are the record layer's and are not freed.
void RelationStatesDispose(TbxHandle* states);
// Frees the relation states of every table of the current process.
void ReleaseProcessRelationStates();
