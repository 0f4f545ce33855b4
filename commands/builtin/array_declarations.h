// The commands that declare typed array variables, as plain arrays or as
// arrays of rows: a size (and a column count for rows) makes or resizes the
// variable's array, keeping its first elements when it already is one of that
// type.  A negative size leaves the variable as it is.
//
//   218 fixed string (parameter 1 the width)  219 real  220 integer
//   221 long integer  222 text  223 boolean  224 date  279 picture
//   280 pointer
#pragma once

#include <cstdint>

struct CommandFrame;

// The selector is the array type (14 to 22).
void CmdDeclareArray(CommandFrame* f, int16_t arrayType);
