// The choice text of fields and variables: a length-prefixed text of
// ';'-separated items (a format, a choice list, a button's settings).
#pragma once

#include <string>

// 0 for an empty text, else the number of ';' plus 1.
int ChoiceItemCount(const unsigned char* text);
// Item n (1-based), empty when there is none.
std::string ChoiceItem(const unsigned char* text, int n);
// Rebuilds the text to count items: each existing non-empty item stays in
// place, a missing or empty one becomes "0", and item special becomes
// specialValue; joined with ';' and cut to 255 characters.
void RebuildChoiceText(unsigned char* text, int count, int special, const char* specialValue);
