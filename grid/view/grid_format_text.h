// A list box column's format as the language sets and reads it: one text
// whose meaning follows the kind of the column's array (a boolean's
// "true;false" texts or check box title, a number format, a one-character
// code of a time, date or picture format, an alphanumeric format).
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <string>

class VGridView;

void SetColumnFormatText(VGridView* view, int32_t column, const std::string& text);
// At most 255 characters.
std::string GetColumnFormatText(VGridView* view, int32_t column);
