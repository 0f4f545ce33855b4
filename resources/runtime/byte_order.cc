// Byte order helpers (see byte_order.h).
#include "resources/runtime/byte_order.h"

#include <cstring>

#include "platform/tbx_extended.h"
#include "platform/tbx_swap.h"

void Swap16InPlace(void* value) { TbxSwap16(value); }
void Swap32InPlace(void* value) { TbxSwap32(value); }

void Swap64InPlace(void* value) {
  uint64_t v;
  std::memcpy(&v, value, 8);
  v = TbxByteSwap64(v);
  std::memcpy(value, &v, 8);
}

void Swap16Array(void* values, int32_t count) {
  auto* p = static_cast<unsigned char*>(values);
  for (int32_t i = 0; i < count; ++i) Swap16InPlace(p + 2 * int64_t(i));
}

void Swap32Array(void* values, int32_t count) {
  auto* p = static_cast<unsigned char*>(values);
  for (int32_t i = 0; i < count; ++i) Swap32InPlace(p + 4 * int64_t(i));
}

void Swap64Array(void* values, int32_t count) {
  auto* p = static_cast<unsigned char*>(values);
  for (int32_t i = 0; i < count; ++i) Swap64InPlace(p + 8 * int64_t(i));
}

void DoubleToExtended80Array(const void* doubles, void* extendeds, int32_t count) {
  const auto* from = static_cast<const unsigned char*>(doubles);
  auto* to = static_cast<unsigned char*>(extendeds);
  // Last element first: in place, element i's 10 bytes cover only doubles i and
  // later, which are converted by then.
  for (int32_t i = count - 1; i >= 0; --i) {
    double d;
    std::memcpy(&d, from + 8 * int64_t(i), 8);
    TbxDoubleToExtended80(d, to + 10 * int64_t(i));
  }
}

void Extended80ToDoubleArray(const void* extendeds, void* doubles, int32_t count) {
  const auto* from = static_cast<const unsigned char*>(extendeds);
  auto* to = static_cast<unsigned char*>(doubles);
  // First element first: in place, double i covers only stored values i and
  // earlier, which are read by then.
  for (int32_t i = 0; i < count; ++i) {
    double d;
    TbxExtended80ToDouble(from + 10 * int64_t(i), &d);
    std::memcpy(to + 8 * int64_t(i), &d, 8);
  }
}
