// Conversions shared by the value classes (inside kernel/values only).
#pragma once

#include <cstdint>

namespace vvalue_internal {

// A real truncated toward zero to 64 bits.  A real outside the 64-bit range
// (and NaN) gives the most negative 64-bit value, as the processor's own
// conversion does, so that narrowing it keeps defined low bits.
inline int64_t TruncateReal(double value) {
  if (value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
    return static_cast<int64_t>(value);
  }
  return INT64_MIN;
}

// Narrowing keeps the low bits (two's complement).
inline int32_t Low32(int64_t value) { return static_cast<int32_t>(value); }
inline int16_t Low16(int64_t value) { return static_cast<int16_t>(value); }

// -1, 0 or 1 for a against b.
template <typename T>
inline int32_t Order(T a, T b) {
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

}  // namespace vvalue_internal
