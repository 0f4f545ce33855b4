#include "kernel/containers/varray_types.h"

#include <cstring>

namespace {

template <typename T>
int32_t CompareValues(const void* a, const void* b) {
  T x;
  T y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x > y ? 1 : (x < y ? -1 : 0);
}

}  // namespace

int32_t VLongArray::Compare(const void* a, const void* b) { return CompareValues<int32_t>(a, b); }

int32_t VWordArray::Compare(const void* a, const void* b) { return CompareValues<int16_t>(a, b); }
