// Fonts: pinned metrics and widths of the DejaVu faces, drawing, font names.
#include "platform/tbx_fonts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/tbx_draw.h"
#include "tests/golden.h"

namespace {

constexpr char kSample[] = "The quick brown fox 0123";

// Pinned: a change of the font package or of the rendering fails here.
TEST(Fonts, MetricsAndWidthsArePinned) {
  std::string error;
  ASSERT_TRUE(TbxFontsStart(&error)) << error;
  struct Case {
    int16_t font, size;
    int16_t ascent, descent, widMax, leading, width;
  } cases[] = {
      // font, size: ascent, descent, widMax, leading, width of the sample
      {3, 9, 9, 3, 17, 0, 122},  {3, 10, 10, 3, 19, 0, 123},  {3, 12, 12, 3, 22, 0, 160},
      {20, 9, 9, 3, 19, 0, 121}, {20, 10, 10, 3, 21, 0, 131}, {20, 12, 12, 3, 26, 0, 164},
      {4, 9, 9, 3, 5, 0, 120},   {4, 10, 10, 3, 6, 0, 144},   {4, 12, 12, 3, 7, 0, 168},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.font << " size " << c.size);
    const TbxFontMetrics m = TbxFontMetricsOf(c.font, c.size, 0);
    EXPECT_EQ(m.ascent, c.ascent);
    EXPECT_EQ(m.descent, c.descent);
    EXPECT_EQ(m.widMax, c.widMax);
    EXPECT_EQ(m.leading, c.leading);
    EXPECT_EQ(TbxTextWidthOf(c.font, c.size, 0, kSample, int32_t(std::strlen(kSample))), c.width);
  }
}

TEST(Fonts, NamesFamiliesAndStyleWidths) {
  EXPECT_EQ(TbxFontFamilyOf(TbxFontGetNumber("Courier")), TbxFontFamily::kMono);
  EXPECT_EQ(TbxFontFamilyOf(TbxFontGetNumber("times")), TbxFontFamily::kSerif);
  EXPECT_EQ(TbxFontFamilyOf(TbxFontGetNumber("Anything Else")), TbxFontFamily::kSans);
  EXPECT_EQ(TbxFontFamilyOf(kTbxBulletFont), TbxFontFamily::kBullets);
  EXPECT_EQ(TbxFontGetName(TbxFontGetNumber("Monaco")), "Monaco");
  // A mono face: every character as wide; bullets: every character one bullet.
  EXPECT_EQ(TbxTextWidthOf(4, 12, 0, "iiii", 4), TbxTextWidthOf(4, 12, 0, "WWWW", 4));
  EXPECT_EQ(TbxTextWidthOf(kTbxBulletFont, 12, 0, "iW", 2),
            2 * TbxTextWidthOf(kTbxBulletFont, 12, 0, "x", 1));
  const int16_t plain = TbxTextWidthOf(3, 12, 0, "abc", 3);
  EXPECT_EQ(TbxTextWidthOf(3, 12, kTbxExtend, "abc", 3), plain + 3);
  EXPECT_EQ(TbxTextWidthOf(3, 12, kTbxCondense, "abc", 3), plain - 3);
  EXPECT_GT(TbxTextWidthOf(3, 12, kTbxBold, "abc", 3), plain);
}

// Text sizes come from outside data too: glyphs of every large size keep
// the cache within its bound, and text still draws after it starts again.
TEST(Fonts, TheGlyphCacheStaysBounded) {
  bool startedAgain = false;
  for (int16_t size = 100; size <= 512; ++size) {
    const size_t before = tbx::GlyphCacheBytes();
    EXPECT_GT(TbxTextWidthOf(3, size, 0, "MW@", 3), 0);
    ASSERT_LE(tbx::GlyphCacheBytes(), size_t(4) << 20);
    startedAgain = startedAgain || tbx::GlyphCacheBytes() < before;
  }
  EXPECT_TRUE(startedAgain);
  EXPECT_EQ(TbxTextWidthOf(3, 12, 0, "abc", 3), TbxTextWidthOf(3, 12, 0, "abc", 3));
  EXPECT_GT(tbx::GlyphCacheBytes(), 0u);
}

TEST(Fonts, GoldenTextFaces) {
  tbx::ResetPorts();
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 150, 260}, 0);
  TbxPortSet(port);
  const int16_t fonts[] = {3, 20, 4, kTbxBulletFont};
  // clang-format off
  const int16_t styles[] = {0, kTbxBold, kTbxItalic, kTbxUnderline, kTbxOutline, kTbxShadow,
                            kTbxCondense | kTbxBold, kTbxExtend};
  // clang-format on
  int16_t v = 12;
  for (const int16_t size : {9, 10, 12}) {
    for (const int16_t font : fonts) {
      TbxTextFont(font);
      TbxTextSize(size);
      TbxTextFace(0);
      TbxPenMoveTo(4, v);
      TbxStringDraw("Hamburgefonstiv", 15);
      v = int16_t(v + size + 1);
    }
  }
  int16_t h = 4;
  TbxTextFont(3);
  TbxTextSize(12);
  for (const int16_t style : styles) {
    TbxTextFace(style);
    TbxPenMoveTo(h, 144);
    TbxStringDraw("Ag", 2);
    h = int16_t(TbxPenPosition().h + 6);
  }
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "text_faces"));
  TbxPortDispose(port);
}

}  // namespace
