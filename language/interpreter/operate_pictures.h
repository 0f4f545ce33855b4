// The picture rows of Operate (operate.h).  Answers 0 or kOpErrPicture (70).
//   picture with picture: 0 the right one placed to the right of the left
//   one, 2 below it, 8 drawn over it in exclusive-or mode, 9 in or mode; an
//   empty side gives a copy of the other; other operators 70.
//   picture with a number (either order): 0 adds the rounded number to the
//   horizontal offset of the trailer, 1 subtracts it, 2 adds it to the
//   vertical offset; 3 scales both sides, 14 the width, 15 the height; other
//   operators, and an empty picture, give the empty picture.
// A picture that cannot be made is reported (SignalError 54 with the memory
// error) and the result is the empty picture.
#pragma once

#include <cstdint>

#include "language/interpreter/operate.h"

int16_t PictureWithPicture(const ValueCell* a, const ValueCell* b, uint8_t op, ValueCell* r);
int16_t PictureWithNumber(const ValueCell* picture, double number, uint8_t op, ValueCell* r);
