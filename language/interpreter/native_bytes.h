// Unaligned native-order values inside tokens, records and resources.
#pragma once

#include <cstdint>
#include <cstring>

template <typename T>
T NativeAt(const uint8_t* bytes, int32_t offset) {
  T v;
  std::memcpy(&v, bytes + offset, sizeof v);
  return v;
}
template <typename T>
void PutNative(uint8_t* bytes, int32_t offset, T v) {
  std::memcpy(bytes + offset, &v, sizeof v);
}
