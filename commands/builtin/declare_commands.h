// The commands that give variables and method parameters a fixed type: each
// named variable (or parameter $n, or all parameters from $n on) takes the
// type, its value converted where a value of that type can be made from it
// and reset otherwise.  A declared variable keeps its type: an assignment
// it cannot convert is refused.
//
//   282, 283, 352 long integer   284 text      285 real     286 picture
//   293 fixed string (parameter 1 the width, at most 255)
//   301 pointer   305 boolean   306 time   307 date   354 wide value
//   604 BLOB
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"

struct CommandFrame;

// The selector is the value type the command declares.
void CmdDeclareVariables(CommandFrame* f, int16_t type);

// The value of the type made from *from (which is left as it is): numbers
// carry over into number types (a real rounded to the nearest into a long
// integer or a time), strings into texts and fixed strings (cut to width
// characters), everything else becomes the type's empty value.  A new
// handle the result owns where the type holds one; an undefined cell when
// memory is short.
ValueCell ConvertToDeclaredType(const ValueCell& from, uint8_t type, int16_t width);
