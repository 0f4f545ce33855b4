// Helpers shared by the value array sources (inside kernel/values only).
#pragma once

#include <cstdint>
#include <cstring>

#include "kernel/values/vvalue.h"

namespace varray_internal {

// Element i (0-based) of locked element data, through a copy: the data is
// raw handle memory.
template <typename T>
inline T LoadAt(const uint8_t* data, int32_t i) {
  T value;
  std::memcpy(&value, data + size_t(i) * sizeof(T), sizeof(T));
  return value;
}

template <typename T>
inline void SaveAt(uint8_t* data, int32_t i, const T& value) {
  std::memcpy(data + size_t(i) * sizeof(T), &value, sizeof(T));
}

// Bit i (0-based) of packed booleans: bit i mod 8, from the least significant
// bit, of byte i div 8.
inline bool BitAt(const uint8_t* data, int32_t i) { return (data[i >> 3] >> (i & 7)) & 1; }

inline void SetBitAt(uint8_t* data, int32_t i, bool value) {
  const auto mask = uint8_t(1u << (i & 7));
  if (value) {
    data[i >> 3] |= mask;
  } else {
    data[i >> 3] &= uint8_t(~mask);
  }
}

// -1, 0, 1 for dates by year, then month, then day.
inline int32_t CompareDates(const DateRec& a, const DateRec& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

// Whether an element passes a Find test of the number and date arrays, given
// the order of the element against the value (-1, 0, 1).
inline bool PassesTest(int32_t order, int32_t test) {
  switch (test) {
    case 0: return order == 0;
    case 1: return order < 0;
    case 2: return order <= 0;
    case -2: return order >= 0;
    case -1: return order > 0;
    default: return false;
  }
}

// The Find of the number and date arrays over count locked elements.
// order(element) answers the element against the value.  bisect: the array
// is kept sorted and the caller allows the bisection (it is then used for
// test 0 from start 1).
template <typename T, typename Order>
int32_t FindInElements(const uint8_t* data, int32_t count, int32_t start, bool scanForward,
                       int32_t test, bool bisect, Order order) {
  if (!data || count < 1 || start < 1 || start > count) return -1;
  if (bisect && start == 1 && test == 0) {
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo <= hi) {
      const int32_t middle = lo + (hi - lo) / 2;
      const int32_t o = order(LoadAt<T>(data, middle));
      if (o == 0) return middle + 1;
      if (o < 0) {
        lo = middle + 1;
      } else {
        hi = middle - 1;
      }
    }
    return -1;
  }
  const int32_t step = scanForward ? 1 : -1;
  for (int32_t i = start - 1; i >= 0 && i < count; i += step) {
    if (PassesTest(order(LoadAt<T>(data, i)), test)) return i + 1;
  }
  return -1;
}

}  // namespace varray_internal
