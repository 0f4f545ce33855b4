// The reference services of the host entry: reading and assigning the
// variable or field that a plug-in's reference record designates, making
// such a record, and resolving a name through the language's host hook.
//
// The reference record (42 bytes, a wire format plug-ins build):
//   0  kind: 1 a variable, 0 a field, any other value invalid
//   variable:  1 the variable's kind (0 local, 1 process, 2 interprocess);
//              2 the name (32 bytes, length-prefixed, at most 31
//              characters); 34 int32 element index (-1 none); 38 int32, kept
//   field:     2 int16 field; 4 int16 table (0: the running default table);
//              6 int16 count of subtable steps (0..5); 8 that many int16
//              subtable fields
//
//   585  paramA the record (a registered buffer of at least 42 bytes),
//        pointer a value cell: the cell is made undefined, then receives
//        the designated value (a whole variable shares its storage, an
//        element is a copy); result 0 for a variable, the engine's error
//        for a field
//   586  the same, assigning the cell's value (a whole variable takes the
//        value over, as 20 does; a field gets a copy); result
//        EngineLastError after a field assignment, 18 when the field's type
//        does not take the value
//        Both: -1 for a record id of 0 or unknown, an invalid kind, a
//        variable kind above 2, a step count outside 0..5, or an unknown
//        cell; 4001 for a table below 0 or above the number of tables.
//   513  number (table) and subNumber (field, 0 none) not 0: a field
//        reference; number 0: the reference the name in text (at most 32
//        characters) tokenizes to (a field, or a process, interprocess or
//        local variable; "<>" at its start names an interprocess variable as
//        the lozenge does).  pointer = a new handle (the caller's) of the
//        record, 0 on error; result 4001 for a table below 1 or above the
//        count, 4003 for a field below 0 or above the table's
//   532  text name, flagA: the host hook's answer for the name (request 13
//        with flagA, else 4) into text as the 5-byte encoded reference (kind
//        3 and the 32-bit value); result -1 when there is no hook or it
//        knows no such name
//
// Variable access works on the process's own variables, not a dialog's.
// May yield: 532 as the host's routine does.
#pragma once

#include <cstdint>
#include <optional>

#include "language/interpreter/pointer_record.h"

enum : int32_t { kHostReferenceRecordBytes = 42 };

// The target of a reference record of size bytes; none when it is shorter
// than 42 bytes or damaged (an invalid kind or variable kind, a step count
// outside 0..5).
std::optional<PointerTarget> ReadHostReferenceRecord(const uint8_t* record, int32_t size);
void WriteHostReferenceRecord(const PointerTarget& target, uint8_t out[kHostReferenceRecordBytes]);
