// Loads fields of a range of the current selection into array variables.
#pragma once

#include <cstdint>

struct CommandFrame;

// The parameters come as pairs (field reference, array variable), preceded
// by the first and last position (1-based) when withRange is set; without a
// range every record of the selection is loaded.  Element i of each array
// receives the field of the i-th record of the range, on the table of the
// calling method (the running default table) unless the field names
// another.  A field with a subfield path, or a subtable field, is runtime
// error 2 and nothing is loaded; a second member that is no variable is
// runtime error 30.  Needs the table's read access.  May yield.
void SelectionRangeToArrays(bool withRange, CommandFrame* f);
