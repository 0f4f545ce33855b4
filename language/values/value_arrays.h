// The language's arrays: making or resizing an array for an element type,
// reading and writing one element with its conversions and runtime errors,
// and finding a value.  Storage layouts: array_storage.h; sorting:
// array_sort.h.
//
// Runtime errors go through ReportRuntimeError (language_errors.h): 52 an
// element index on an element that is itself an array, without a second
// index; 53 an index outside 0..N; 54 a value the array does not take; 62 no
// memory for an array.  The operation then does nothing.
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"

// Makes the cell an array of the kind that holds elementType (5: the cell's
// own type) with count elements:
//   0, 21, 24 -> 21 when maximumLength > 0 and the cell is not a text array
//                (width (maximumLength + 2) / 2 x 2), else 18; a cell that is
//                a fixed-string array keeps its width for 0, 2, 21 and 5
//   2, 18 -> 18;  1, 14 -> 14;  3, 10, 19, 30, 31 -> 19;  4, 17 -> 17;
//   6, 22 -> 22;  8, 15 -> 15;  9, 11, 16 -> 16;  20, 23 -> 20;
//   25, 26 -> 26;  32 -> 32;  other types: false, nothing done.
// A new array (forceNew, another kind or width) replaces the cell's value,
// zeroed; else the array is resized in place (elements removed give up their
// handles, new elements are zero) and the current element is kept when it
// is still within the count.  No memory: runtime error 62 unless quiet,
// false; the cell keeps its old array when a resize failed.
bool ValueMakeArray(ValueCell* cell, uint8_t elementType, int32_t count, bool quiet,
                    int16_t maximumLength, bool forceNew);

// Reads element index into *out (types: 14 real, 15 and 16 long, 17 date,
// 18 text, 19 picture, 20 pointer, 21 text (deep) or the fixed string in the
// caller's preset cell (shallow), 22 boolean, 26 wide value, 31 BLOB, 32
// time, 13 the element cell, or for an element that is an array its element
// at second (unless -1)).  Deep copies own their handles; shallow ones share
// the array's.  A BLOB cell is read by byte (a long integer).  Out of range:
// *out undefined and error 53 (for a BLOB only when *out was undefined).  Not
// an array: *out undefined, no report.
void ArrayGetElement(const ValueCell* array, int32_t index, int32_t second, bool deep,
                     ValueCell* out);
// Writes value at the running process's current indices (the task record's
// current reference), converting it by the array's kind.
void ArraySetElement(ValueCell* array, const ValueCell* value);
// The same at explicit indices.
void ArraySetElementAt(ValueCell* array, int32_t index, int32_t second, const ValueCell* value);
// The first element from start to N equal to value, -1 when none; with
// count, every element is examined, *count gets the number of equal ones and
// the answer is the last of them.
int32_t ArrayFindValue(const ValueCell* array, const ValueCell* value, int32_t start,
                       int32_t* count);
