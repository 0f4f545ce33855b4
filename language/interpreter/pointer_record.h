// The 42-byte record a pointer value (23) holds and a pointer array (20)
// stores per element.  Byte 0 is the kind: 0 designates a table or field,
// any other value a variable.
//   field pointer:    0 kind 0; 2 int16 table; 4 int16 field; 6 int16 path
//                     length (0..5); 8 five int16 subtable fields
//   variable pointer: 0 kind 1; 1 variable kind (0 local, 1 process, 2
//                     interprocess); 2 int32 element index (-1 none); 6 the
//                     length-prefixed name (at most 31 characters)
// Every multi-byte field is native order, read through memcpy.
#pragma once

#include <cstdint>
#include <cstring>

#include "language/values/value_cell.h"

struct PointerTarget {
  bool isVariable = false;
  int16_t table = 0;
  int16_t field = 0;
  int16_t pathLength = 0;
  int16_t path[5] = {};
  uint8_t variableKind = 1;
  int32_t element = -1;
  unsigned char name[32] = {};
};

// The record's target; a record shorter than 42 bytes reads as zeros past
// its end, a path length outside 0..5 as 0.
PointerTarget ReadPointerRecord(const uint8_t* record, int32_t size);
void WritePointerRecord(const PointerTarget& target, uint8_t record[kPointerRecordBytes]);
// The target of a pointer cell (false for another type or no record).
bool PointerCellTarget(const ValueCell* cell, PointerTarget* out);
// A new pointer cell (the previous content is not released); false when
// memory is short (the cell is undefined).
bool MakePointerCell(const PointerTarget& target, ValueCell* cell);
