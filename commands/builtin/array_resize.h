// Changing the number of elements of an array variable in place: the array
// (re)declared with a size, a run of elements inserted or deleted, the array
// then written back to its variable.
// Storage layouts are the language's (language/values/array_storage.h).
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"
#include "language/variables/variable_refs.h"

// Inserts n elements before position p (p cut to count + 1: at the end), or
// deletes n elements from p (n cut to the elements that remain), then writes
// the array back through the reference.  New elements are zero (booleans
// false, texts and strings empty); in an array of rows each new row is an
// empty array like row 0.  Deleted elements give up what they own.
// Nothing happens (0) while a runtime error is pending, for p < 0, no
// reference or n <= 0.  Returns 0, 53 (deleting from a position outside
// 1..count) or 62 (no memory to grow: the array as it was).
int16_t InsertDeleteElements(int32_t n, ValueCell* cell, int32_t p, bool insert, VariableRef* ref);

// Element bytes of a fixed-string array declared with a width: the width
// (at most 255) and its length byte, rounded up to even; 2 for a width of 0
// or less.
int16_t FixedStringElementBytes(int32_t width);

// Makes the value *cell an array of the type (14 to 22; width for 21) with
// elements 0..count: an array of that type keeps its first elements (the
// dropped ones give up what they own, new ones are zero), anything else is
// replaced by a zeroed array.  With a reference, the variable is read into
// *cell first and the array written back to it; without one *cell is a value
// the caller owns (a row of an array of rows).  Replacing a defined value of
// another type while the host's routine is installed is runtime error 61
// (nothing changes); no memory is error 62: a variable being retyped is left
// undefined, one being resized as it was.  True when the array was made.
bool ResizeArrayValue(uint8_t type, int32_t width, ValueCell* cell, int32_t count,
                      VariableRef* ref);

// The same for an array of rows: count + 1 rows (type 13), each an array of
// the type with elements 0..columns.  When a row cannot be made the whole
// variable becomes undefined.
bool ResizeArrayOfRows(uint8_t type, int32_t width, int32_t count, int32_t columns,
                       VariableRef* ref);
