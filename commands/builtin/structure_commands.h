// The commands that give a method the shape of the open database: the
// tables, their fields and records, pointers to tables and fields, the lists
// of visible tables and fields in arrays, the state of the data segments, and
// the running process's overrides of how relations load.
//
// They read the structure through the engine's loaded table descriptors
// (engine/records/field_descriptors.h) and the structure's table names.
// Table and field pointers are the pointer records of pointer_record.h with
// no name.  A subtable field keeps no invisible flag (its flag word holds the
// subtable's id), so the list commands always show it.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdRecordsInTable(CommandFrame* f, int16_t);  // 83
void CmdTableCount(CommandFrame* f, int16_t);      // 254
// 252 (selector 0) the table pointer or number, 255 (1) the field count,
// 256 (2) the table's name.
void CmdTableInfo(CommandFrame* f, int16_t selector);
// 253 (selector 0) the field pointer or number, 257 (1) the field's name.
void CmdFieldInfo(CommandFrame* f, int16_t selector);
void CmdFieldProperties(CommandFrame* f, int16_t);  // 258
void CmdTableList(CommandFrame* f, int16_t);        // 803
void CmdFieldList(CommandFrame* f, int16_t);        // 804
void CmdSetRelations(CommandFrame* f, int16_t);     // 919
// 920: a field's relation modes into two variables: with the marker as the
// structure sets them (3 automatic, 2 manual), else as the process does
// (1 following the structure, 2 manual, 3 automatic); runtime error 2 for
// no field, 16 for a picture, a subtable or a field without relation.
void CmdRelationModes(CommandFrame* f, int16_t);
void CmdAnswerFalse(CommandFrame* f, int16_t);    // 714
void CmdSegmentFailed(CommandFrame* f, int16_t);  // 716
