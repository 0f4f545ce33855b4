// System checks, memory pages and the transparent colour.
#include "kernel/system/win32_utils_system.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemChecksTest, NeitherOlderFamily) {
  EXPECT_FALSE(IsWindows9x());
  EXPECT_FALSE(IsWin32s());
  EXPECT_TRUE(CheckWin32sDisplay());
  const int32_t page = GetPageSize();
  EXPECT_GT(page, 0);
  EXPECT_EQ(page & (page - 1), 0);
  auto* memory = static_cast<uint8_t*>(CommitVirtualMemory(size_t(page) * 2));
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory[page], 0);
  memory[page * 2 - 1] = 1;
  ReleaseVirtualMemory(memory, size_t(page) * 2);
}

TEST(ColourTest, ColourReferencesBecomeComponents) {
  TbxColor48 c{};
  EXPECT_EQ(CtLongToRGB(0x12FF8000, &c), 0x12);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.green, 0x8080);
  EXPECT_EQ(c.blue, 0xFFFF);
}

TEST(ColourTest, MagentaBecomesTheButtonFace) {
  uint32_t pixels[4] = {0xFF00FF, 0x00FF00FF, 0xFE00FF, 0x123456};
  TransparentPixelMap map{pixels, 2, 2, 32, nullptr, 0};
  ReplaceTransparentColor(&map, 0x00C0C0C0, true);
  EXPECT_EQ(pixels[0], 0xC0C0C0u);
  EXPECT_EQ(pixels[1], 0xC0C0C0u);
  EXPECT_EQ(pixels[2], 0xFE00FFu);
  EXPECT_EQ(pixels[3], 0x123456u);

  TbxColor48 table[3] = {{0, 0, 0}, {0xFFFF, 0, 0xFFFF}, {0xFFFF, 0, 0xFFFF}};
  TransparentPixelMap indexed{nullptr, 0, 0, 8, table, 3};
  ReplaceTransparentColor(&indexed, 0x00C0C0C0, false);
  EXPECT_EQ(table[1].green, 0xFFFF);  // white without the 3-D look
  EXPECT_EQ(table[2].green, 0);       // only the first one

  TbxColor48 high[1] = {{0xFFFF, 0, 0xFFFF}};
  TransparentPixelMap sixteen{nullptr, 0, 0, 16, high, 1};
  ReplaceTransparentColor(&sixteen, 0, true);
  EXPECT_EQ(high[0].blue, 0xFFFF);
}

}  // namespace
