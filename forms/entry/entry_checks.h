// The checks the entry of a form makes of an entered value beside its
// limits: whether a real may be entered at all and fits the integer kinds,
// and whether a value is one of the items of a choice list.
//
// A choice list item "low..high" (each side cut to 31 characters) is a
// range, inclusive at both ends; any other item is one value.  Reals compare
// with the engine's tolerance, dates as dates, times in seconds, texts
// exactly.  The walk goes through an item's sublist after the item and
// before the next one.
#pragma once

#include <cstdint>

#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

// False for NaN and infinities, and when the real's text reads as "nan".
bool RealIsValidForEntry(double value);
// -32768..32767 and -2147483648..2147483647.
bool RealFitsInteger(double value);
bool RealFitsLongInt(double value);

// (item text, data) -> whether the item matches.
using ChoiceItemMatcher = bool (*)(TbxConstPString item, const void* data);
bool ChoiceItemEqualsText(TbxConstPString item, const void* text);      // a TbxConstPString
bool ChoiceItemMatchesReal(TbxConstPString item, const void* value);    // a double
bool ChoiceItemMatchesDate(TbxConstPString item, const void* date);     // a DateRec
bool ChoiceItemMatchesTime(TbxConstPString item, const void* seconds);  // an int32_t

// Walks the chain from item (an HListItem handle) and its sublists; true on
// the first match.
bool ChoiceListWalk(ChoiceItemMatcher matcher, TbxHandle item, const void* data);
// Loads choice list number of the open structure and walks it; false for -1
// and for a list that cannot be loaded.
bool ChoiceListContains(ChoiceItemMatcher matcher, int16_t list, const void* data);
bool ChoiceListHasText(TbxConstPString text, int16_t list);
bool ChoiceListHasReal(double value, int16_t list);
bool ChoiceListHasDate(const DateRec& date, int16_t list);
bool ChoiceListHasTime(int32_t seconds, int16_t list);

// The validation routine of entries that need none.
inline bool AlwaysValid(const void* /*a*/, const void* /*b*/) { return true; }
