// The texts of values that form objects show: the raw text an edit starts
// from (FormatValueRaw) and the display text through the object's display
// format (FormatValueForDisplay).  Texts are Mac Roman bytes.
//
// Display formats: a string or text through an alphanumeric mask; numbers
// (reals, integers, long integers) through a number format; a date or time
// by the format code its first character gives when below 32, else its
// length; a boolean as the part of the format before the section separator
// (true) or after it (false), or without one the language's words for true
// and false.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

struct ValueCell;

// Out kind 9 marks a numeric text (right-aligned by default), 0 any other.
constexpr uint8_t kValueTextNumeric = 9;

// The raw text of cell; false (and an empty text) for a type without one.
// dateFormat is the date format the object's entry filter implies (0 the
// default).
bool FormatValueRaw(const ValueCell& cell, int16_t dateFormat, std::string* out);
// The display text of cell through format (a length-prefixed string; empty
// or null: none).  *kind (when given) the out kind.  False for a type
// without a text.
bool FormatValueForDisplay(const ValueCell& cell, TbxConstPString format, std::string* out,
                           uint8_t* kind);
