// A small colour icon for the tests of icons.
#pragma once

#include <cstdint>
#include <vector>

namespace tbx_test {

// The 'cicn' bytes of a 4 by 2 icon at depth 2: value 1 red, value 0 white;
// the mask covers the first row and the outer pixels of the second.  Pixel
// rows: 01 00 00 01, then all 0.
inline std::vector<uint8_t> ColourIconBytes() {
  std::vector<uint8_t> b;
  auto u16 = [&](int v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); };
  auto rect = [&] { u16(0), u16(0), u16(2), u16(4); };
  u16(0), u16(0);
  u16(0x8002);
  rect();
  for (int i = 0; i < 9; ++i) u16(0);  // version .. pixel type
  u16(2);                              // pixel size
  for (int i = 0; i < 8; ++i) u16(0);  // components .. reserved
  for (int k = 0; k < 2; ++k) {        // mask and bitmap records
    u16(0), u16(0), u16(2);
    rect();
  }
  u16(0), u16(0);                  // icon data field
  u16(0xF000), u16(0x9000);        // mask rows
  u16(0x6000), u16(0x0000);        // bitmap rows
  u16(0), u16(0), u16(0), u16(1);  // table: seed, flags, 2 entries
  u16(0), u16(0xFFFF), u16(0xFFFF), u16(0xFFFF);
  u16(1), u16(0xFFFF), u16(0), u16(0);
  u16(0x4100), u16(0x0000);
  return b;
}

}  // namespace tbx_test
