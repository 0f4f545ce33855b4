// The operators the interpreter hands to the command library's internal
// commands instead of computing them itself: the comparisons of two texts
// (2051), two dates (2052) and a fixed string with a text (2054, 2055), a
// text repeated a number of times (2056), the difference of two dates (2057) and a date moved by a
// number of days (2058, 2059).  Their results are the commands' (a repeated
// text reaches 32766 characters, whole copies).
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"

// Combines left and right by op into result through the internal command
// that computes it, right negated first when negate is set.  False, nothing
// changed, when no internal command takes the pair (Operate does) or no
// command library is installed.
bool RunInlineOperator(ValueCell* left, ValueCell* right, uint8_t op, bool negate,
                       ValueCell* result);
