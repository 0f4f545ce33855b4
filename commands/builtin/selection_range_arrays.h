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

// A field and the array variable that receives it, for callers that name
// them directly (the host service 166).
struct NamedArrayField {
  unsigned char name[32];  // the array variable's name, length-prefixed
  int16_t table;           // 0: the running default table
  int16_t field;
};

// The same load for positions first..last (1-based, the command's range
// rule) of the named arrays: false, with nothing loaded, when a table or
// field is out of range, a field is a subtable field, or an entry cannot be
// added; the engine's globals then tell the error of the load itself.  May
// yield.
bool SelectionRangeToNamedArrays(int32_t first, int32_t last, const NamedArrayField* fields,
                                 int32_t count);
