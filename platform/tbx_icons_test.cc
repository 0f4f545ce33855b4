// Pattern, icon and cursor resources: decoding and damaged bytes refused.
#include "platform/tbx_icons.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tbx_icons_test_support.h"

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

using tbx_test::ColourIconBytes;

TEST(IconResources, ColourIconDecodedAndDamageRefused) {
  const std::vector<uint8_t> bytes = ColourIconBytes();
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

TEST(IconResources, ColourIconWithAMaskNoPixelWideDecodes) {
  // The mask record: row bytes 0 and bounds (0, 0, 2, 0), two rows of no bytes;
  // the mask's rows that followed are dropped from the bytes.
  std::vector<uint8_t> bytes = ColourIconBytes();
  bytes[54] = 0, bytes[55] = 0;
  bytes[62] = 0, bytes[63] = 0;
  bytes.erase(bytes.begin() + 82, bytes.begin() + 86);
  TbxColorIcon icon;
  ASSERT_EQ(TbxColorIconDecode(bytes.data(), bytes.size(), &icon), kNoErr);
  EXPECT_EQ(icon.mask.Width(), 0);
  EXPECT_EQ(icon.mask.Height(), 2);
  EXPECT_EQ(icon.pixels.Width(), 4);
  EXPECT_EQ(TbxPixMapGet(icon.bitmap, 1, 0), 1u);
}

}  // namespace
