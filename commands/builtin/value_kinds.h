// Kinds of value the commands tell apart when they take a parameter.
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"

// Whether a value of the type is a string: a string, a text or a fixed string.
inline bool IsStringType(uint8_t t) {
  return t == kValString || t == kValText || t == kValFixedString;
}
