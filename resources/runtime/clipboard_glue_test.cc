#include <gtest/gtest.h>

#include "resources/runtime/clipboard_glue_colors.h"
#include "resources/runtime/clipboard_glue_keys.h"
#include "resources/runtime/clipboard_glue_pictures.h"

namespace {

TEST(KeyTables, SpecialKeysAndTheirIndexes) {
  struct Case {
    uint16_t code;
    uint8_t want;
  };
  // clang-format off
  const Case cases[] = {{52, 152}, {76, 152}, {36, 13}, {49, 32}, {126, 144},
                        {18 | 0x80, 49},   // only the low 7 bits count
                        // Others through the layout with shift: capitals and
                        // digits only ('=' gives '+', a function key nothing).
                        {0, 'A'}, {46, 'M'}, {83 | 0x80, 129}, {24, 0}, {27, 0}, {127, 0}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(KeyCodeToChar(c.code), c.want) << c.code;
  EXPECT_EQ(CharToKeyIndex(9), 30);
  EXPECT_EQ(CharToKeyIndex(169), 16);
  EXPECT_EQ(CharToKeyIndex('A'), 0);
}

TEST(KeyTables, HexDigits) {
  struct Case {
    uint8_t c;
    int16_t want;
  };
  const Case cases[] = {{'0', 0},  {'9', 9},    {'A', 10},   {'f', 15},  {'/', -1},
                        {' ', -1}, {'G', 0xFF}, {':', 0xFF}, {'g', 0xFF}};
  for (const Case& c : cases) EXPECT_EQ(HexDigitValue(c.c), c.want) << c.c;
}

TEST(KeyTables, CommandMenuPlaces) {
  struct Case {
    int32_t index;
    uint32_t want;
  };
  // clang-format off
  const Case cases[] = {{17, 262u << 16 | 1}, {273, 262u << 16 | 1}, {23, 262u << 16 | 10},
                        {27, 8000u << 16 | 3},  {32, 262u << 16 | 12}, {24, 0}, {31, 0},
                        {33, 0}, {0, 0}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(CommandIndexToMenuItem(c.index), c.want) << c.index;
}

TEST(Colors, ValuesAndStandardColors) {
  TbxColor48 c;
  LongToRGBColor(0x12FF00, &c);
  EXPECT_EQ(c.red, 0x1212);
  EXPECT_EQ(c.green, 0xFFFF);
  EXPECT_EQ(c.blue, 0);
  uint8_t r, g, b;
  RGBSplit(0xABCDEF, &r, &g, &b);
  EXPECT_EQ(r, 0xAB);
  EXPECT_EQ(g, 0xCD);
  EXPECT_EQ(b, 0xEF);
  EXPECT_EQ(StandardColor(0), 16777215);
  EXPECT_EQ(StandardColor(15), 16715775);
  EXPECT_EQ(StandardColor(16), 16776960);
  EXPECT_EQ(StandardColor(17), -1);
  EXPECT_EQ(StandardColor(-1), -1);
}

TEST(Colors, IndexesSwapBlackAndWhiteForTheBackground) {
  int32_t fore, back;
  ColorIndexesToRGB(0, 0, &fore, &back);
  EXPECT_EQ(fore, 0x000000);
  EXPECT_EQ(back, 0xFFFFFF);
  ColorIndexesToRGB(1, 1, &fore, &back);
  EXPECT_EQ(fore, 0xFFFFFF);
  EXPECT_EQ(back, 0x000000);
  ColorIndexesToRGB(2, 7, &fore, &back);
  EXPECT_EQ(fore, 0xFF0000);
  EXPECT_EQ(back, 0xFFFF00);
  ColorIndexesToRGB(1000, 1001, &fore, &back);
  EXPECT_EQ(fore, -1);
  EXPECT_EQ(back, -2);
  PaletteColorReset();
  ColorIndexesToRGB(300, 1000, &fore, &back);  // no palette resource: 0
  EXPECT_EQ(fore, 0);
  EXPECT_EQ(back, 0);
}

TEST(PictureLibrary, AnswersAsAbsent) {
  EXPECT_EQ(QTStartup("prog -s"), 0);
  EXPECT_EQ(QTNewHandle(10), nullptr);
  EXPECT_FALSE(QTCompressionSettingsDialog(nullptr));
  TbxHandle pic{7};
  EXPECT_EQ(QTImportPicture(nullptr, &pic), 600);
  EXPECT_FALSE(pic);
}

}  // namespace
