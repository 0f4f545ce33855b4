// The module's support routines: numbers and their texts, colours, pixel
// rows, page rectangles of print records, strings and checked memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_pages.h"
#include "chart/module/support/ct_surfaces.h"
#include "chart/module/support/ct_text.h"
#include "chart/neighbours/chart_neighbours.h"
#include "platform/tbx_memory.h"

namespace {

std::string Text(const uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void SetText(uint8_t* p, const char* s) {
  p[0] = uint8_t(std::strlen(s));
  std::memcpy(p + 1, s, p[0]);
}

TEST(ChartNumbers, FixedToIntRoundsHalvesAwayFromZero) {
  struct Case {
    TbxFixed f;
    int32_t want;
  } cases[] = {
      {0x14000, 1},   {0x18000, 2},        {-0x18000, -2},      {0x28000, 3},
      {0x17FFF, 1},   {0x8000, 1},         {-0x8000, -1},       {0, 0},
      {-0x14000, -1}, {0x7FFFFFFF, 32768}, {INT32_MIN, -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(CtFixedToInt(c.f), c.want) << std::hex << c.f;
}

TEST(ChartNumbers, RoundToMultiple) {
  struct Case {
    int32_t v, step, want;
  } cases[] = {{14, 10, 10}, {15, 10, 10}, {16, 10, 20}, {-16, 10, -20}, {-15, 10, -10},
               {0, 10, 0},   {7, 0, 7},    {3, 1, 3},    {25, 50, 0},    {26, 50, 50}};
  for (const Case& c : cases)
    EXPECT_EQ(CtRoundToMultiple(c.v, c.step), c.want) << c.v << "/" << c.step;
}

TEST(ChartNumbers, TrimZerosAndNumberTexts) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {{"12.500", "12.5"}, {"12.000", "12"}, {"1200", "1200"}, {"0.0", "0"}, {"", ""}};
  for (const Case& c : cases) {
    uint8_t text[256];
    SetText(text, c.in);
    CtTrimZeros(text);
    EXPECT_EQ(Text(text), c.want) << c.in;
  }
  uint8_t text[256];
  CtRealToText(-2.25, 3, text);
  EXPECT_EQ(Text(text), "-2.250");
  CtNumberToString(-40, text);
  EXPECT_EQ(Text(text), "-40");
  double value = 0;
  SetText(text, "3.5kg");
  EXPECT_TRUE(CtTextToReal(text, &value));
  EXPECT_EQ(value, 3.5);
  SetText(text, "kg");
  EXPECT_FALSE(CtTextToReal(text, &value));
}

TEST(ChartNumbers, TheModulesDecimalPointIsUsed) {
  CtGlobals g{};
  g.decimalPoint = ',';
  gCtGlobals = &g;
  uint8_t text[256];
  CtRealToText(12.5, 2, text);
  EXPECT_EQ(Text(text), "12,50");
  CtTrimZeros(text);
  EXPECT_EQ(Text(text), "12,5");
  SetText(text, "12.500");  // a '.' is no decimal point here
  CtTrimZeros(text);
  EXPECT_EQ(Text(text), "12.500");
  gCtGlobals = nullptr;
}

TEST(ChartColors, ColourReferencesAndClassicColours) {
  TbxColor48 rgb;
  CtLongToRGB(0x00FF8000, &rgb);
  EXPECT_EQ(rgb.red, 0);
  EXPECT_EQ(rgb.green, 0x8080);
  EXPECT_EQ(rgb.blue, 0xFFFF);
  struct Case {
    TbxColor48 rgb;
    int16_t want;
  } cases[] = {
      {{0, 0x8000, 0x11B0}, 341},      {{0, 0x8000, 0x11B1}, 0},
      {{0xFFFF, 0xFFFF, 0xFFFF}, 30},  {{0, 0, 0}, 33},
      {{0xDD6B, 0x08C2, 0x06A2}, 205}, {{0xFC00, 0xF37D, 0x052F}, 69},
      {{0, 0, 0xD400}, 409},           {{0x0241, 0xAB54, 0xEAFF}, 273},
      {{0xF2D7, 0x0856, 0x84EC}, 137},
  };
  for (const Case& c : cases) EXPECT_EQ(CtClassicColorOf(c.rgb), c.want) << c.want;
  CtClassicColorRGB(999, &rgb);
  EXPECT_EQ(CtClassicColorOf(rgb), kCtClassicBlack);
  EXPECT_EQ(CtPackColor({0x1234, 0xABCD, 0xFF00}), 0x12ABFF00u);
  CtUnpackColor(0x12ABFF77, &rgb);
  EXPECT_EQ(rgb.red, 0x1212);
  EXPECT_EQ(rgb.green, 0xABAB);
  EXPECT_EQ(rgb.blue, 0xFFFF);
}

TEST(ChartSurfaces, RowBytes) {
  struct Case {
    int16_t width, height, depth;
    bool fits;
    int16_t rowBytes;
    int32_t size;
  } cases[] = {
      {16, 10, 1, true, 2, 20},     {17, 10, 1, true, 4, 40},        {0, 5, 1, true, 2, 10},
      {100, 2, 32, true, 400, 800}, {2047, 1, 32, true, 8188, 8188}, {2048, 1, 32, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    int16_t rowBytes = 0;
    int32_t size = 0;
    EXPECT_EQ(CtRowBytes(&rowBytes, &size, c.depth, TbxRect{0, 0, c.height, c.width}), c.fits);
    if (c.fits) {
      EXPECT_EQ(rowBytes, c.rowBytes);
      EXPECT_EQ(size, c.size);
    }
  }
}

// A print record of 120 bytes with the resolutions and rectangles given.
TbxHandle PrintRecord(int16_t vRes, int16_t hRes, TbxRect page, TbxRect paper) {
  TbxHandle h = NewPrintRecord();
  TbxHandleLock(h);
  auto* bytes = static_cast<uint8_t*>(TbxHandleDeref(h));
  std::memcpy(bytes + 4, &vRes, 2);
  std::memcpy(bytes + 6, &hRes, 2);
  std::memcpy(bytes + 8, &page, 8);
  std::memcpy(bytes + 16, &paper, 8);
  return h;
}

bool Same(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(ChartPages, PageAndPaperAt72DotsPerInch) {
  struct Case {
    const char* name;
    TbxHandle record;
    TbxRect page, paper;
  } cases[] = {
      {"no record", TbxHandle{}, kCtDefaultPage, kCtDefaultPaper},
      {"a zeroed record", NewPrintRecord(), kCtDefaultPage, kCtDefaultPaper},
      {"300 dpi",
       PrintRecord(300, 300, {0, 0, 3300, 2550}, {-75, -75, 3375, 2625}),
       {0, 0, 792, 612},
       {-18, -18, 810, 630}},
      {"vertical 144",
       PrintRecord(144, 72, {0, 0, 1512, 576}, {0, 0, 1512, 576}),
       {0, 0, 756, 576},
       {0, 0, 756, 576}},
      {"damaged resolutions",
       PrintRecord(0, -5, {0, 0, 700, 500}, {-10, -10, 710, 510}),
       {0, 0, 700, 500},
       {-10, -10, 710, 510}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TbxRect r;
    CtPrintPageRect(&r, c.record);
    EXPECT_TRUE(Same(r, c.page)) << r.bottom << " " << r.right;
    CtPrintPaperRect(&r, c.record);
    EXPECT_TRUE(Same(r, c.paper)) << r.top << " " << r.bottom << " " << r.right;
    if (c.record) TbxHandleDispose(c.record);
  }
  TbxFixed width = 0, height = 0;
  CtPageSizeFixed(&width, &height, TbxHandle{});
  EXPECT_EQ(width, 576 << 16);
  EXPECT_EQ(height, 756 << 16);
}

TEST(ChartStrings, FindReplaceAndAppend) {
  uint8_t text[256], pattern[256], replacement[256];
  SetText(text, "Kept in $.");
  SetText(pattern, "$");
  SetText(replacement, "[Figures]Sales_");
  CtReplacePString(pattern, replacement, text);
  EXPECT_EQ(Text(text), "Kept in [Figures]Sales_.");
  EXPECT_EQ(CtFindPString(text, pattern), 0);
  SetText(pattern, "Sales");
  EXPECT_EQ(CtFindPString(text, pattern), 18);
  std::string longText(250, 'x');
  SetText(text, longText.c_str());
  SetText(replacement, "0123456789");
  CtAppendPString(text, replacement);
  EXPECT_EQ(text[0], 255);  // cut, never past the buffer
  CtAppendChar(text, 'y');
  EXPECT_EQ(text[0], 255);
}

TEST(ChartMemory, CheckedHandles) {
  TbxHandle h = CtNewHandle(8);
  ASSERT_TRUE(h);
  EXPECT_TRUE(TbxHandleGetState(h) & kTbxHandleLocked);
  TbxHandleUnlock(h);
  CtSetHandleSize(h, 32);
  EXPECT_TRUE(TbxHandleGetState(h) & kTbxHandleLocked);  // locked again after
  EXPECT_EQ(CtHandleSize(h), 32);
  std::memcpy(CtHandleData(h), "abcdefgh", 8);
  EXPECT_EQ(CtInsertBytes(h, 2, 3), 0);
  EXPECT_EQ(std::memcmp(CtHandleData(h), "ab\0\0\0cdefgh", 11), 0);
  EXPECT_EQ(CtDeleteBytes(h, 2, 3), 0);
  EXPECT_EQ(std::memcmp(CtHandleData(h), "abcdefgh", 8), 0);
  EXPECT_EQ(CtDeleteBytes(h, 30, 5), -50);
  TbxHandle copy = h;
  EXPECT_EQ(CtHandToHand(&copy), 0);
  EXPECT_NE(copy, h);
  CtDisposeHandle(copy);
  CtDisposeHandle(h);
  // A dead handle is skipped in silence.
  CtDisposeHandle(h);
  CtHLock(h);
  CtSetHandleSize(h, 4);
  TbxHandle dead = h;
  EXPECT_EQ(CtHandToHand(&dead), -109);
  // A handle list frees its members.
  TbxHandle list = CtNewHandle(2);
  ASSERT_EQ(CtSetListCount(2, list), 0);
  TbxHandle member = CtNewHandle(4);
  std::memcpy(static_cast<uint8_t*>(CtHandleData(list)) + 2, &member, 4);
  const int64_t live = tbx::LiveHandleCount();
  CtDisposeHandleList(&list);
  EXPECT_FALSE(list);
  EXPECT_EQ(tbx::LiveHandleCount(), live - 2);
}

TEST(ChartNames, CaseAndDiacriticsAreIgnored) {
  // Mac Roman: 0x8E e acute, 0x83 E acute, 0xAE AE, 0xBE ae, 0xA7 sharp s.
  struct Case {
    const char* what;
    std::string a, b;
    bool same;
  } cases[] = {
      {"letter case", "Ventes", "VENTES", true},
      {"an acute accent",
       "vent\x8E"
       "s",
       "VENTES", true},
      {"accents of both cases", "\x83t\x8E", "ete", true},
      {"the ligature ae in both cases", "\xAE", "\xBE", true},
      {"another length", "Ventes", "Vente", false},
      {"another letter", "Ventes", "Ventas", false},
      {"a sharp s is no s", "\xA7", "s", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CtSameName(reinterpret_cast<const uint8_t*>(c.a.data()), int32_t(c.a.size()),
                         reinterpret_cast<const uint8_t*>(c.b.data()), int32_t(c.b.size())),
              c.same)
        << c.what;
  }
}

}  // namespace
