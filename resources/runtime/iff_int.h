// Helpers shared by the IFF reader and writer only.
#pragma once

#include <cstdint>

#include "resources/runtime/iff.h"

namespace iff_int {

// Values are stored least significant byte first by this system.
inline void Put32(uint8_t* p, int32_t v) {
  auto u = uint32_t(v);
  p[0] = uint8_t(u);
  p[1] = uint8_t(u >> 8);
  p[2] = uint8_t(u >> 16);
  p[3] = uint8_t(u >> 24);
}
inline int32_t Get32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                 uint32_t(p[3]) << 24);
}
inline int32_t Reverse32(int32_t v) { return int32_t(__builtin_bswap32(uint32_t(v))); }

inline bool IsTopGroup(int32_t id) { return id == kIFFForm || id == kIFFList || id == kIFFCat; }
inline bool IsGroup(int32_t id) { return IsTopGroup(id) || id == kIFFProp; }

}  // namespace iff_int
