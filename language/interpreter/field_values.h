// Field values for the interpreter: a field reference token's value in the
// current record of its table, a field pointer's value, and the assignment
// to a field.
#pragma once

#include <cstdint>

#include "language/interpreter/execution_context.h"
#include "language/interpreter/pointer_record.h"
#include "language/values/value_cell.h"

// The value of the field a field token designates (undefined without a
// current record).
void FieldTokenValue(LineState* state, const uint8_t* token, ValueCell* out);
void FieldPointerValue(LineState* state, const PointerTarget& target, ValueCell* out);
// Stores value into the field (error 18 for a type the field does not take);
// charIndex >= 1 writes one character (or a BLOB's byte at charIndex - 1...).
void AssignToField(LineState* state, const PointerTarget& target, ValueCell* value,
                   int32_t charIndex);
