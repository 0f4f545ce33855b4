// Field values for the interpreter: converting between a field of a record
// buffer and a value cell, resolving a field reference to the table, record
// and field it designates for the running process, the current record of a
// table or subtable descriptor, and the assignment to a field.
#pragma once

#include <cstdint>

#include "language/interpreter/execution_context.h"
#include "language/interpreter/pointer_record.h"
#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

// While set (by an internal command), field reads keep the destination
// cell's numeric or string type.
extern int16_t KeepFieldReadType;

// The relation states holding the subtable field whose subtable descriptor
// is descriptor, searched in states (null: every table of the process, and
// their subtables), last field first; *field its 1-based number.  Null, *field
// 0, when no field owns it.
TbxHandle FindSubtableOwner(TbxHandle descriptor, int16_t* field, TbxHandle states);
// Reads field (1-based) of record into cell: the empty value of the field's
// type without a record; undefined for no descriptor or a field outside it.
// The cell's type before the call is the destination type under keepType.
// Answers a memory error (0 normally).
int16_t FieldToValue(TbxHandle descriptor, TbxHandle record, int16_t field, ValueCell* cell,
                     bool keepType);
// The running process's current record of a table descriptor, or the
// current subrecord of a subtable descriptor; null when none.
TbxHandle CurrentRecordOfDescriptor(TbxHandle descriptor);

// Resolves a field reference (table 0: defaultDescriptor) to its descriptor,
// record and field; *field is 0 when no record results.
void ResolveFieldRefRecord(const PointerTarget& target, TbxHandle defaultDescriptor,
                           TbxHandle* descriptor, TbxHandle* record, int16_t* field);
// True when the designated field has a record to hold its value: the
// current record of its table (or subrecord down its path).
bool FieldRefHasRecord(const PointerTarget& target);
// The field's value for the running method (its default table for table 0);
// a memory error becomes the pending runtime error.
void FieldRefToValue(const PointerTarget& target, ValueCell* cell);
// Stores value into the designated field (marking the record and the field
// modified): 0, or the runtime error: 18 when the field's type does not take
// the value, 53 when a character index lies outside the field's value (the
// field is left as it was).  charIndex >= 0 writes one character (alpha,
// text, 1-based) or, for a BLOB, the byte at that 0-based index.  Memory
// errors are reported here.
int16_t ValueToFieldRef(const PointerTarget& target, const ValueCell* value, int32_t charIndex);

// The store itself into field of record (descriptor's types): 0 after
// storing or when nothing is to be stored, 18 when the field's type does not
// take the value, 53 when charIndex lies outside the value.
int16_t StoreValueInField(TbxHandle descriptor, TbxHandle record, int16_t field,
                          const ValueCell* value, int32_t charIndex);

// The interpreter's uses: a field token's value, a field pointer's value and
// the assignment (error 18 for a type the field does not take, 53 for a
// character outside the value).
void FieldTokenValue(LineState* state, const uint8_t* token, ValueCell* out);
void FieldPointerValue(LineState* state, const PointerTarget& target, ValueCell* out);
void AssignToField(LineState* state, const PointerTarget& target, ValueCell* value,
                   int32_t charIndex);
// The field target of a field token (table, field and subtable path).
PointerTarget FieldTargetOfToken(const uint8_t* token);
