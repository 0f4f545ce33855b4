// Test support: older data files built byte by byte from a current one, as
// the older layouts are described (convert_data_file.h).  Only
// files of one segment, in either byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace convert_test {

inline uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
inline uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  uint16_t v;
  std::memcpy(&v, &b[at], 2);
  return v;
}
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }

// Where the old tables of a version-0 file lie: each a (offset, size).
using Regions = std::vector<std::pair<size_t, size_t>>;

// The 16- and 32-bit values of a file in either byte order.
struct Order {
  bool big = false;
  uint32_t Get32(const std::vector<uint8_t>& b, size_t at) const {
    const uint32_t v = convert_test::Get32(b, at);
    return big ? __builtin_bswap32(v) : v;
  }
  uint16_t Get16(const std::vector<uint8_t>& b, size_t at) const {
    const uint16_t v = convert_test::Get16(b, at);
    return big ? uint16_t(v >> 8 | v << 8) : v;
  }
  void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) const {
    convert_test::Put32(b, at, big ? __builtin_bswap32(v) : v);
  }
  void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) const {
    convert_test::Put16(b, at, big ? uint16_t(v >> 8 | v << 8) : v);
  }
};

// Sets the header's version and fills the preferences fields (24-31), which
// the older layouts do not have, with 0x5a.
inline void SetOldHeader(std::vector<uint8_t>& b, uint16_t version, Order o = {}) {
  o.Put16(b, 22, version);
  std::memset(&b[24], 0x5a, 8);
}

// Rewrites a current file as version 0: each address page's 8-byte entries
// {address, length} become 4-byte addresses at the start of the same page,
// each index page table's 8-byte entries {address, size} 4-byte addresses at
// the start of the same table (the directories keep their places and
// sizes); the header reads version 0.  *regions (when given) receives the
// table header block, the index descriptors and every directory and page of
// the old layout.  A file whose order mark reads big-endian is rewritten in
// that order.  False when the file is not one this builder reads.
inline bool MakeVersion0(std::vector<uint8_t>& b, Regions* regions = nullptr) {
  auto fits = [&](size_t at, size_t n) { return at + n <= b.size(); };
  if (!fits(0, 64)) return false;
  Order o;
  o.big = convert_test::Get32(b, 0) == 0xfffffffeu;
  if (o.Get32(b, 0) != 0xfeffffffu || o.Get16(b, 22) != 3) return false;
  const size_t block = o.Get32(b, 8) & ~63u;
  if (!fits(block, 42)) return false;
  const uint16_t tables = o.Get16(b, block);
  const uint32_t descriptors = o.Get32(b, block + 2);
  const int16_t indexes = int16_t(o.Get16(b, block + 6));
  if (!fits(block, 42 + 32 * size_t(tables))) return false;
  if (regions) regions->push_back({block, 42 + 32 * size_t(tables)});
  for (size_t t = 0; t < tables; ++t) {
    const size_t entry = block + 42 + 32 * t;
    const uint32_t count = o.Get32(b, entry);
    const size_t directory = o.Get32(b, entry + 4) & ~63u;
    const uint32_t pages = o.Get32(b, entry + 8);
    if (pages != (count + 4095) / 4096 || !fits(directory, 0x4000)) return false;
    if (regions) regions->push_back({directory, 0x4000});
    for (uint32_t p = 0; p < pages; ++p) {
      const size_t page = o.Get32(b, directory + 4 * p) & ~63u;
      if (!fits(page, 0x8000)) return false;
      for (size_t i = 0; i < 4096; ++i) o.Put32(b, page + 4 * i, o.Get32(b, page + 8 * i));
      std::memset(&b[page + 0x4000], 0, 0x4000);
      if (regions) regions->push_back({page, 0x4000});
    }
  }
  if (indexes > 0 && descriptors != 0xffffffffu) {
    const size_t d0 = descriptors & ~63u;
    if (!fits(d0, 44 * size_t(indexes))) return false;
    if (regions) regions->push_back({d0, 44 * size_t(indexes)});
    for (int16_t i = 0; i < indexes; ++i) {
      const size_t d = d0 + 44 * size_t(i);
      if (b[d + 12] == 5) continue;
      const uint32_t count = o.Get32(b, d);
      if (count == 0 || o.Get32(b, d + 14) == 0xffffffffu) continue;
      const size_t directory = o.Get32(b, d + 14) & ~63u;
      if (!fits(directory, 2048)) return false;
      if (regions) regions->push_back({directory, 2048});
      for (uint32_t p = 0; p < (count + 511) / 512; ++p) {
        const size_t table = o.Get32(b, directory + 4 * p) & ~63u;
        if (!fits(table, 4096)) return false;
        for (size_t k = 0; k < 512; ++k) o.Put32(b, table + 4 * k, o.Get32(b, table + 8 * k));
        std::memset(&b[table + 2048], 0, 2048);
        if (regions) regions->push_back({table, 2048});
      }
    }
  }
  SetOldHeader(b, 0, o);
  return true;
}

// The first address page of table t (1-based) of a native version-0 file.
inline size_t FirstAddressPage(const std::vector<uint8_t>& b, size_t t) {
  const size_t block = Get32(b, 8) & ~63u;
  const size_t directory = Get32(b, block + 42 + 32 * (t - 1) + 4) & ~63u;
  return Get32(b, directory) & ~63u;
}

}  // namespace convert_test
