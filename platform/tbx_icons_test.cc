// Pattern, icon and cursor resources: decoding and damaged bytes refused.
#include "platform/tbx_icons.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(IconResources, DecodeWhatTheBytesHold) {
  const uint8_t pat[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  TbxPattern p{};
  ASSERT_EQ(TbxPatternDecode(pat, 8, &p), kNoErr);
  EXPECT_EQ(p.rows[1], 0x55);
  const uint8_t list[18] = {0, 2, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9};
  ASSERT_EQ(TbxPatternListDecode(list, sizeof list, 2, &p), kNoErr);
  EXPECT_EQ(p.rows[7], 9);
  std::vector<uint8_t> icn(256, 0);
  icn[0] = 0x80;          // icon pixel (0, 0)
  icn[128 + 127] = 0x01;  // mask pixel (31, 31)
  TbxPixMap icon, mask;
  ASSERT_EQ(TbxIconListDecode(icn.data(), icn.size(), &icon, &mask), kNoErr);
  EXPECT_EQ(icon.Width(), 32);
  EXPECT_EQ(TbxPixMapGet(icon, 0, 0), 1u);
  EXPECT_EQ(TbxPixMapGet(icon, 1, 0), 0u);
  EXPECT_EQ(TbxPixMapGet(mask, 31, 31), 1u);
  std::vector<uint8_t> sicn(64, 0);
  sicn[32 + 2] = 0x40;  // second icon, pixel (1, 1)
  ASSERT_EQ(TbxSmallIconDecode(sicn.data(), sicn.size(), 2, &icon), kNoErr);
  EXPECT_EQ(TbxPixMapGet(icon, 1, 1), 1u);
  std::vector<uint8_t> curs(68, 0);
  curs[65] = 3;
  curs[67] = 5;
  TbxCursor cursor;
  ASSERT_EQ(TbxCursorDecode(curs.data(), curs.size(), &cursor), kNoErr);
  EXPECT_EQ(cursor.hotSpot.v, 3);
  EXPECT_EQ(cursor.hotSpot.h, 5);
}

// Short data, counts past the data, indexes outside the list and hot spots
// outside the cursor are refused (the sanitizers would catch a read past).
TEST(IconResources, DamagedBytesRefused) {
  const std::vector<uint8_t> bytes(300, 0xFF);
  TbxPattern p{};
  TbxPixMap icon;
  TbxCursor cursor;
  EXPECT_EQ(TbxPatternDecode(bytes.data(), 7, &p), kParamErr);
  const uint8_t list[10] = {0, 2, 1, 1, 1, 1, 1, 1, 1, 1};  // claims two, holds one
  EXPECT_EQ(TbxPatternListDecode(list, sizeof list, 1, &p), kParamErr);
  const uint8_t negative[10] = {0xFF, 0xFF, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(TbxPatternListDecode(negative, sizeof negative, 1, &p), kParamErr);
  const uint8_t one[10] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(TbxPatternListDecode(one, sizeof one, 0, &p), kParamErr);
  EXPECT_EQ(TbxPatternListDecode(one, sizeof one, 2, &p), kParamErr);
  EXPECT_EQ(TbxIconListDecode(bytes.data(), 255, &icon, nullptr), kParamErr);
  EXPECT_EQ(TbxSmallIconDecode(bytes.data(), 63, 2, &icon), kParamErr);
  EXPECT_EQ(TbxSmallIconDecode(bytes.data(), 64, 0, &icon), kParamErr);
  EXPECT_EQ(TbxCursorDecode(bytes.data(), 67, &cursor), kParamErr);
  EXPECT_EQ(TbxCursorDecode(bytes.data(), 68, &cursor), kParamErr);  // hot spot -1, -1
}

// A 4 by 2 colour icon at depth 2: value 1 red, value 0 white.
std::vector<uint8_t> ColourIcon() {
  std::vector<uint8_t> b;
  auto u16 = [&](int v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); };
  auto rect = [&] { u16(0), u16(0), u16(2), u16(4); };
  u16(0), u16(0);
  u16(0x8002);
  rect();
  for (int i = 0; i < 9; ++i) u16(0);  // version .. pixel type
  u16(2);                                // pixel size
  for (int i = 0; i < 8; ++i) u16(0);  // components .. reserved
  for (int k = 0; k < 2; ++k) {        // mask and bitmap records
    u16(0), u16(0), u16(2);
    rect();
  }
  u16(0), u16(0);                                   // icon data field
  u16(0xF000), u16(0x9000);                         // mask rows
  u16(0x6000), u16(0x0000);                         // bitmap rows
  u16(0), u16(0), u16(0), u16(1);                   // table: seed, flags, 2 entries
  u16(0), u16(0xFFFF), u16(0xFFFF), u16(0xFFFF);
  u16(1), u16(0xFFFF), u16(0), u16(0);
  u16(0x4100), u16(0x0000);  // pixel rows: 01 00 00 01, then all 0
  return b;
}

TEST(IconResources, ColourIconDecodedAndDamageRefused) {
  const std::vector<uint8_t> bytes = ColourIcon();
  TbxColorIcon icon;
  ASSERT_EQ(TbxColorIconDecode(bytes.data(), bytes.size(), &icon), kNoErr);
  EXPECT_EQ(icon.pixels.Width(), 4);
  EXPECT_EQ(TbxPixMapGet(icon.pixels, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(TbxPixMapGet(icon.pixels, 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(TbxPixMapGet(icon.pixels, 3, 0), 0xFFFF0000u);
  EXPECT_EQ(TbxPixMapGet(icon.mask, 3, 1), 1u);
  EXPECT_EQ(TbxPixMapGet(icon.mask, 1, 1), 0u);
  EXPECT_EQ(TbxPixMapGet(icon.bitmap, 1, 0), 1u);
  // Every cut of the bytes is refused, never read past.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
    ASSERT_EQ(TbxColorIconDecode(part.data(), part.size(), &icon), kParamErr) << cut;
  }
  // A pixel value with no table entry, a depth of 3, a table of 300 entries.
  std::vector<uint8_t> bad = bytes;
  bad[bad.size() - 4] = 0xC1;
  EXPECT_EQ(TbxColorIconDecode(bad.data(), bad.size(), &icon), kParamErr);
  bad = bytes;
  bad[33] = 3;
  EXPECT_EQ(TbxColorIconDecode(bad.data(), bad.size(), &icon), kParamErr);
  bad = bytes;
  bad[82 + 8 + 6] = 0x01, bad[82 + 8 + 7] = 0x2B;
  EXPECT_EQ(TbxColorIconDecode(bad.data(), bad.size(), &icon), kParamErr);
}

}  // namespace
