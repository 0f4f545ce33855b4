// The routines that run without an area: colours and the palette, fonts,
// the clipboard's picture, and the document flags of areas and of the
// module's defaults.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_test_support.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_scrap.h"

namespace {

class ColorRoutines : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
  }
  // Runs routine n on the given cells (parameter 0 first); its result.
  int32_t Run(int32_t n, std::vector<void*> cells, int32_t* error, void* result = nullptr) {
    cells.push_back(nullptr);
    int32_t value = 0;
    CtMain(int16_t(n), cells.data(), &slot_,
           result != nullptr ? static_cast<int32_t*>(result) : &value);
    *error = LastError();
    return value;
  }
  // The module's palette: entries of (red, green, blue) 8-bit components.
  void UsePalette(const std::vector<std::array<uint8_t, 3>>& entries) {
    TbxHandle p = CtNewHandle(int32_t(16 + 16 * entries.size()));
    auto* b = static_cast<uint8_t*>(TbxHandleDeref(p));
    b[1] = uint8_t(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
      for (int k = 0; k < 3; ++k)
        b[16 + 16 * i + 2 * k] = b[16 + 16 * i + 2 * k + 1] = entries[i][k];
    CtDisposeHandle(G().palette);
    G().palette = p;
  }
};

TEST_F(ColorRoutines, ComponentsAndColourLongs) {
  struct Case {
    int32_t red, green, blue, result, error;
  } cases[] = {
      {65535, 0, 0, 255, 0},  {0, 32896, 65535, 0xFF8000, 0}, {70000, 0, 0, -32000, 41},
      {0, -1, 0, -32000, 41}, {0, 0, 256, 0x010000, 0},
  };
  for (const Case& c : cases) {
    int32_t r = c.red, g = c.green, b = c.blue, error = 0;
    EXPECT_EQ(Run(78, {&r, &g, &b}, &error), c.result) << c.red << " " << c.green << " " << c.blue;
    EXPECT_EQ(error, c.error);
  }
  int32_t color = 16744448, r = 0, g = 0, b = 0, error = 0;
  Run(79, {&color, &r, &g, &b}, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ((std::vector<int32_t>{r, g, b}), (std::vector<int32_t>{0, 32896, 65535}));
  color = -1;
  Run(79, {&color, &r, &g, &b}, &error);
  EXPECT_EQ(error, 42);
  EXPECT_EQ((std::vector<int32_t>{r, g, b}), (std::vector<int32_t>{-32000, -32000, -32000}));
}

TEST_F(ColorRoutines, PaletteEntriesAndTheNearestOne) {
  UsePalette({{0, 0, 0},
              {255, 255, 255},
              {255, 0, 0},
              {0, 255, 0},
              {16, 32, 48},
              {0, 0, 255},
              {90, 90, 90},
              {200, 10, 10},
              {16, 32, 48}});
  int32_t error = 0;
  int16_t entry = 3;
  EXPECT_EQ(Run(80, {&entry}, &error), 255);
  EXPECT_EQ(error, 0);
  for (int16_t bad : {0, 10}) {
    entry = bad;
    EXPECT_EQ(Run(80, {&entry}, &error), -32000);
    EXPECT_EQ(error, 43);
  }
  struct Case {
    int32_t color, entry;
  } cases[] = {
      {0x302010, 5},  // entries 5 and 9 are the colour: the first is taken
      {0x0A0AC8, 8},  // (200, 10, 10)
      {0x5B5A5A, 7},  // one off entry 7
  };
  for (const Case& c : cases) {
    int32_t color = c.color;
    EXPECT_EQ(Run(81, {&color}, &error), c.entry) << std::hex << c.color;
    EXPECT_EQ(error, 0);
  }
  // An empty palette has no nearest entry.
  UsePalette({});
  int32_t color = 0;
  EXPECT_EQ(Run(81, {&color}, &error), -32000);
  EXPECT_EQ(error, 42);
}

TEST_F(ColorRoutines, FontNamesAndNumbers) {
  uint8_t name[256] = {};
  int16_t font = -1;
  int32_t error = 0;
  name[0] = 9;
  Run(84, {&font}, &error, name);
  EXPECT_EQ(error, 64);
  EXPECT_EQ(name[0], 0);
  const int16_t known = TbxFontGetAppFont();
  const std::string expected = TbxFontGetName(known);
  ASSERT_FALSE(expected.empty());
  font = known;
  Run(84, {&font}, &error, name);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), expected);
  // Another letter case names the same font; an unknown name none.
  std::string upper = expected;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& asked : {upper, std::string("No Such Face")}) {
    uint8_t given[256] = {uint8_t(asked.size())};
    std::memcpy(given + 1, asked.data(), asked.size());
    const int32_t number = Run(85, {given}, &error);
    if (asked == upper) {
      EXPECT_EQ(number, known);
      EXPECT_EQ(error, 0);
    } else {
      EXPECT_EQ(number, -32000);
      EXPECT_EQ(error, 64);
    }
  }
}

TEST_F(ColorRoutines, PicturesOnAndOffTheClipboard) {
  struct Case {
    int32_t size;  // with the host's 6 trailing bytes
    int32_t back, error;
  } cases[] = {{30, 30, 0}, {16, 16, 0}, {15, 0, 44}};
  for (const Case& c : cases) {
    TbxHandle picture = TbxHandleNew(c.size);
    std::memset(TbxHandleDeref(picture), 0x5A, size_t(c.size));
    int32_t id = int32_t(picture.id), error = -1;
    Run(82, {&id}, &error);
    EXPECT_EQ(error, 0) << c.size;
    EXPECT_EQ(G().moduleClipboard.changeCount, int16_t(TbxScrapChangeCount()));
    const int32_t back = Run(83, {}, &error);
    EXPECT_EQ(error, c.error) << c.size;
    if (c.back == 0) {
      EXPECT_EQ(back, 0);
    } else {
      const TbxHandle h{uint32_t(back)};
      ASSERT_EQ(TbxHandleGetSize(h), c.back);
      const auto* b = static_cast<const uint8_t*>(TbxHandleDeref(h));
      EXPECT_EQ(b[0], 0x5A);
      EXPECT_EQ(b[c.back - 7], 0x5A);
      for (int k = 1; k <= 6; ++k) EXPECT_EQ(b[c.back - k], 0) << "the host's trailing bytes";
      TbxHandleDispose(h);
    }
    TbxHandleDispose(picture);
  }
}

TEST_F(ColorRoutines, DocumentFlagsOfAreasAndTheirDefault) {
  int32_t defaults = -1, flag = 0, value = 0, read = -5, error = 0;
  Run(120, {&defaults, &flag, &value}, &error);
  int32_t before = NewArea();
  value = 1;
  Run(120, {&defaults, &flag, &value}, &error);
  EXPECT_EQ(error, 0);
  int32_t after = NewArea();
  Run(121, {&before, &flag, &read}, &error);
  EXPECT_EQ(read, 0) << "an open area keeps its own flag";
  Run(121, {&after, &flag, &read}, &error);
  EXPECT_EQ(read, 1) << "a new area copies the default";
  // Any flag number but 0 is flag 1; values are stored as 0 or 1.
  flag = 7;
  value = 42;
  Run(120, {&before, &flag, &value}, &error);
  flag = 1;
  Run(121, {&before, &flag, &read}, &error);
  EXPECT_EQ(read, 1);
  int32_t closed = 999999;
  Run(121, {&closed, &flag, &read}, &error);
  EXPECT_EQ(error, 1);
}

}  // namespace
