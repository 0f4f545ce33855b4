// Matching of the format characters shared by the number formats and the text
// masks (inside resources/runtime only).  A format character of 0 (the
// settings resource was missing) matches nothing.
#pragma once

#include <cstdint>

#include "resources/runtime/number_settings.h"

inline bool IsFormatChar(unsigned char c, uint16_t formatChar) {
  return formatChar != 0 && c == formatChar;
}

// One of the four digit placeholders P0-P3.
inline bool IsDigitPlaceholder(unsigned char c, const NumberFormatCharacters& f) {
  return IsFormatChar(c, f.digitOrNothing) || IsFormatChar(c, f.digitOrFill) ||
         IsFormatChar(c, f.digitOrZero) || IsFormatChar(c, f.digitOther);
}
