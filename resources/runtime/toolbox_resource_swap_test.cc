#include "resources/runtime/toolbox_resource_swap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A resource built in native order that remembers which fields the layout
// swaps, so the expected other-order bytes follow.  Filler bytes differ from
// their neighbours, so a stray swap shows.
struct Res {
  std::vector<unsigned char> native;
  std::vector<std::pair<size_t, int>> fields;

  explicit Res(size_t size) : native(size) {
    for (size_t i = 0; i < size; ++i) native[i] = static_cast<unsigned char>(i * 37 + 11);
  }
  void u16(size_t at, uint16_t v) {
    std::memcpy(&native[at], &v, 2);
    fields.push_back({at, 2});
  }
  void u32(size_t at, uint32_t v) {
    std::memcpy(&native[at], &v, 4);
    fields.push_back({at, 4});
  }
  void u16run(size_t at, size_t n) {
    for (size_t i = 0; i < n; ++i) u16(at + 2 * i, static_cast<uint16_t>(0x0102 + i));
  }
  std::vector<unsigned char> Foreign() const {
    std::vector<unsigned char> f = native;
    for (auto [at, width] : fields)
      std::reverse(f.begin() + long(at), f.begin() + long(at) + width);
    return f;
  }
};

TbxResType Type(const char* s) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// Native -> foreign with direction 0, and back with direction 1.
void ExpectLayout(const char* type, const Res& r) {
  SCOPED_TRACE(type);
  TbxResType t = Type(type);
  std::vector<unsigned char> data = r.native;
  SwapToolboxResource(0, t, int32_t(data.size()), data.data());
  EXPECT_EQ(data, r.Foreign());
  SwapToolboxResource(1, t, int32_t(data.size()), data.data());
  EXPECT_EQ(data, r.native);
}

TEST(ToolboxResourceSwap, PlainOffsets) {
  Res xbut(58);  // two bytes past the last field stay
  for (size_t at : {0, 4, 8, 12, 16}) xbut.u32(at, 0x11223344 + uint32_t(at));
  xbut.u16(52, 0xA1B2);
  xbut.u16(54, 0xC3D4);
  ExpectLayout("XBUT", xbut);

  Res xdrp(70);  // count 0: no entries even though bytes follow
  for (size_t at : {0, 4, 8, 12, 16}) xdrp.u32(at, 0x01020304);
  xdrp.u16(52, 1), xdrp.u16(54, 2), xdrp.u16(56, 3);
  xdrp.u32(58, 0x0A0B0C0D);
  xdrp.u16(64, 0);
  ExpectLayout("XDRP", xdrp);

  Res small(2);  // 'XDVE' of 2 bytes: nothing
  ExpectLayout("XDVE", small);
  Res xdve(4);
  xdve.u32(0, 0x01020304);
  ExpectLayout("XDVE", xdve);

  Res whole(7);  // whole data as 16-bit values; the odd last byte stays
  whole.u16run(0, 3);
  ExpectLayout("uppr", whole);
  ExpectLayout("XIC#", whole);

  Res xico(61);  // tail of (61 - 54) / 2 = 3 values
  for (size_t at : {0, 4, 8, 12, 16}) xico.u32(at, 0x0F0E0D0C);
  xico.u16(52, 0x1234);
  xico.u16run(54, 3);
  ExpectLayout("XICO", xico);

  Res unknown(16);
  ExpectLayout("ZZZZ", unknown);
  ExpectLayout("DOCK", unknown);
}

TEST(ToolboxResourceSwap, CountedEntries) {
  Res xbar(44 + 2 * 6 + 3);  // the third entry is cut short: nothing of it
  xbar.u32(2, 0x01020304), xbar.u32(6, 0x05060708);
  xbar.u16(42, 3);
  for (size_t e = 44; e < 56; e += 6) xbar.u32(e, 0xAABBCCDD), xbar.u16(e + 4, 0x0102);
  ExpectLayout("XBAR", xbar);

  Res xdlc(2 + 22);
  xdlc.u16(0, 1);
  xdlc.u32(2, 0x01020304);
  xdlc.u16run(6, 5);
  xdlc.u32(16, 0x11121314), xdlc.u32(20, 0x21222324);
  ExpectLayout("XDLC", xdlc);

  // Entries of 5 + L bytes.
  Res xdln(2 + 8 + 6);
  xdln.u16(0, 2);
  xdln.u32(2, 0x01020304);
  xdln.native[6] = 3;  // L, then 3 bytes
  xdln.u32(10, 0x0A0B0C0D);
  xdln.native[14] = 1;
  ExpectLayout("XDLN", xdln);

  Res xpro(34 + 8);
  xpro.u16(32, 2);
  xpro.u32(34, 0x01020304), xpro.u32(38, 0x05060708);
  ExpectLayout("XPRO", xpro);
}

TEST(ToolboxResourceSwap, NestedCounts) {
  // 'FGET': 16 at 2, 4, 38; n at 40; records from 42: 32 at +32, m at +36,
  // m 32-bit values from +38.
  Res fget(42 + (38 + 4) + (38 + 8));
  fget.u16(2, 1), fget.u16(4, 2), fget.u16(38, 3);
  fget.u16(40, 2);
  size_t r = 42;
  fget.u32(r + 32, 0x0A0B0C0D), fget.u16(r + 36, 1), fget.u32(r + 38, 0x01020304);
  r += 42;
  fget.u32(r + 32, 0x1A1B1C1D), fget.u16(r + 36, 2);
  fget.u32(r + 38, 0x11121314), fget.u32(r + 42, 0x21222324);
  ExpectLayout("FGET", fget);

  // 'XCAT': n at 0; records from 2: m at +32, m entries of 6 from +34.
  Res xcat(2 + (34 + 12) + (34 + 0) + 34);
  xcat.u16(0, 2);
  r = 2;
  xcat.u16(r + 32, 2);
  xcat.u32(r + 34, 0x01020304), xcat.u16(r + 38, 0x0506);
  xcat.u32(r + 40, 0x11121314), xcat.u16(r + 44, 0x1516);
  r += 46;
  xcat.u16(r + 32, 0);
  ExpectLayout("XCAT", xcat);  // the trailing 34 bytes belong to no record
}

TEST(ToolboxResourceSwap, KindTables) {
  // 'MACU' kind 1: exactly 255 values from 12.
  Res macu(12 + 2 * 300);
  macu.u32(0, 0x01020304), macu.u16(6, 7), macu.u16(8, 1), macu.u16(10, 9);
  macu.u16run(12, 255);
  ExpectLayout("MACU", macu);
  ExpectLayout("WINU", macu);

  // 'UMAC' kind 1: nothing after 12.
  Res umac(12 + 2 * 300);
  umac.u32(0, 0x01020304), umac.u16(6, 7), umac.u16(8, 1), umac.u16(10, 9);
  ExpectLayout("UMAC", umac);

  // Kind 2: 65535 values, also for 'UMAC'.
  Res big(12 + 2 * 65535 + 1);
  big.u32(0, 0x01020304), big.u16(6, 7), big.u16(8, 2), big.u16(10, 9);
  big.u16run(12, 65535);
  ExpectLayout("UMAC", big);
  ExpectLayout("MACU", big);
}

TEST(ToolboxResourceSwap, WidthTables) {
  // 'macu' width 1: 256 values from 2.
  Res one(2 + 512 + 2);
  one.u16(0, 1);
  one.u16run(2, 256);
  ExpectLayout("macu", one);

  // Width 3: count at 2, entries of 2 + 4 bytes from 4.
  Res three(4 + 3 * 6);
  three.u16(0, 3);
  three.u16(2, 3);
  for (size_t e = 4; e < 22; e += 6) three.u16(e, 0x2100 + uint16_t(e));
  ExpectLayout("winu", three);

  // 'umac' width 1 (entries of 2 bytes): ranges 0x20-0x22 and 0x41-0x41, then
  // a range with last below first (no entries).
  Res ranges(4 + (4 + 6) + (4 + 2) + 4);
  ranges.u16(0, 1);
  ranges.u16(2, 3);
  ranges.u16(4, 0x20), ranges.u16(6, 0x22);
  ranges.u16(14, 0x41), ranges.u16(16, 0x41);
  ranges.u16(20, 0x50), ranges.u16(22, 0x40);
  ExpectLayout("uwin", ranges);
}

// Every type the layouts know, to run the bounds checks over.
const char* const kAllTypes[] = {
    "BLFI", "DOCK", "FGET", "FMAP", "FPUT", "MACU", "WINU", "UMAC", "UWIN", "TIPS", "XBAR",
    "XBUT", "4SAM", "XCAT", "XCCH", "XCHK", "XRAD", "XCOM", "XDLC", "XDLN", "XDOK", "XIC#",
    "XTH#", "char", "diac", "lowr", "lwra", "lwrn", "sort", "uppr", "upra", "uprn", "uset",
    "XDRE", "XDRP", "XDVE", "xVER", "XEDT", "XICO", "XKEY", "XKLI", "XMBA", "XMBR", "XMBU",
    "XMNU", "XPRF", "XPRO", "XTHM", "XTXT", "macu", "winu", "umac", "uwin"};

TEST(ToolboxResourceSwap, CountsPastTheEndStayInside) {
  // Every count, width and kind reads 0xFFFF (or 0xFF00 / 0x00FF) while the data
  // ends early: the heap buffer is exactly the size given, so any access past it
  // is caught by the address sanitizer.
  for (const char* type : kAllTypes) {
    for (unsigned char fill : {0xFF, 0x7F, 0x01}) {
      for (int32_t size = 0; size <= 140; ++size) {
        SCOPED_TRACE(std::string(type) + " size " + std::to_string(size));
        for (int16_t direction : {0, 1}) {
          std::unique_ptr<unsigned char[]> heap(new unsigned char[size_t(size)]);
          std::memset(heap.get(), fill, size_t(size));
          SwapToolboxResource(direction, Type(type), size, heap.get());
        }
      }
    }
  }
  SwapToolboxResource(0, Type("XBUT"), 56, nullptr);
}

TEST(ToolboxResourceSwap, RandomDataRoundTripsAndStaysInside) {
  // Swapping for writing and then back after reading gives the bytes back,
  // whatever the counts say; exact-size heap buffers catch stray accesses.
  std::mt19937 rng(4242);
  for (const char* type : kAllTypes) {
    SCOPED_TRACE(type);
    for (int i = 0; i < 150; ++i) {
      size_t size = 1 + rng() % (i < 100 ? 200 : 4000);
      std::vector<unsigned char> original(size);
      for (auto& b : original) b = static_cast<unsigned char>(rng() % (i % 3 == 0 ? 4 : 256));
      std::unique_ptr<unsigned char[]> data(new unsigned char[size]);
      std::memcpy(data.get(), original.data(), size);
      SwapToolboxResource(0, Type(type), int32_t(size), data.get());
      SwapToolboxResource(1, Type(type), int32_t(size), data.get());
      ASSERT_EQ(std::memcmp(data.get(), original.data(), size), 0) << "size " << size;
    }
  }
}

}  // namespace
