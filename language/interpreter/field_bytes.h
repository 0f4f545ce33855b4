// The bytes of a BLOB or picture field of the current record, read and
// written from method text ("x:=[Table]Data{n}", "[Table]Data{n}:=v") by the
// command library's internal commands 2064 and 2065, which work on the
// field's data in place rather than on a copy of the whole value.  A position
// outside the data is runtime error 53 and changes nothing.
#pragma once

#include <cstdint>

#include "language/interpreter/execution_context.h"
#include "language/values/value_cell.h"

// Whether the field token names a BLOB or picture field; with one, *size is
// its data's size and *hasRecord whether its table has a record to hold it.
bool IsByteField(const uint8_t* fieldToken, int32_t* size, bool* hasRecord);

// The byte at the 0-based position into the variable (kind, name, no
// element): error 53 outside the data (the variable unchanged), 0 without a
// record.  False, nothing done, when no command library runs 2064.
bool ReadFieldByte(LineState* state, const uint8_t* fieldToken, int16_t kind, TbxConstPString name,
                   int32_t position);
// The low byte of value at the 0-based position, the field written back
// into its record: error 53 outside the data; nothing without a record.
bool WriteFieldByte(LineState* state, const uint8_t* fieldToken, const ValueCell* value,
                    int32_t position);
