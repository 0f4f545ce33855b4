// Values shown in the platform's text-edit records of entry areas, through
// their entry filter, and the test of whether a form has an event enabled.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_text_edit.h"
#include "platform/tbx_types.h"

struct ValueCell;

// The text of cell as an entry area shows it: a date in format 7 when the
// filter has exactly 8 placeholder positions, else 4; booleans as the
// language's words; an array's current element; nothing for other types.
std::string EntryTextOfValue(const ValueCell& cell, TbxHandle filter);
// Fills te with text under filter: with a mask the characters go into the
// placeholder positions of the record's own text (the template), the caret
// on the first of them; without one the text replaces the record's, and
// with placeSelection the selection follows the record's height.
void SetFilteredText(const std::string& text, TbxTextEdit te, TbxHandle filter,
                     bool placeSelection);
// cell shown in te through the filter text (a length-prefixed string).
void DisplayValueInTextEdit(const ValueCell& cell, TbxConstPString filterText, TbxTextEdit te);

// Codes 0 and 2 always; without a record none; a record that is no page
// set every code; else the code's bit of the form's mask (codes of 64 and
// above none), a double click also when the click is enabled.
bool IsFormEventEnabled(TbxHandle formRecord, int16_t code);
