// Dates typed as three groups of digits separated by slashes, in the
// order the system settings give (CtGlobals::dateOrder: 0 m/d/y, 1 d/m/y,
// 2 y/m/d, 3 m/y/d, 4 d/y/m, 5 y/d/m).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// False (outputs untouched) for anything but the three-group form, for a
// group of more than 15 digits and for a month outside 1..12 or a day
// outside 1..31.  A year below 100 written with at most two digits gets
// 1900 added.
bool CtParseDate(TbxConstPString text, int16_t* day, int16_t* month, int16_t* year);
