// Changing the number of elements of an array variable in place: a run of
// elements inserted or deleted, the array then written back to its variable.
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
