// Loading the structure's tables into the engine's table list.
//
// 'PRQz' 0 (the table directory, native order as the pseudo layer gives it):
//   0   int16  table count (0 to 255)
//   78  14 x n one entry per table k (1-based):
//              0 int16 'FIQz' id of the table's descriptor
//              2 int16 x 4 access groups: read, create, modify, delete (0 everyone)
//              10..13 flags of the structure editor (not used here)
// Each 'FIQz' (30-byte head, 66 bytes per field, field_descriptors.h) is
// copied into a handle the table list owns; a subtable field's word 48 names
// its subtable's 'FIQz', loaded the same way (nested subtables too).
#pragma once

#include <cstdint>

// Reads the table directory and every descriptor of the open structure file
// structureRef (a pseudo resource file reference) and fills the engine's
// table list, each table with its empty lock-owner table.  0; the pseudo layer's code when a
// resource is missing; -108 memory; 55034 for a damaged directory or descriptor (a count or size
// out of range).  On failure the table list is left empty.  The current pseudo file is put back
// afterwards.
int16_t EngineLoadTables(int16_t structureRef);
