#include "resources/runtime/dates_time.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/dates_words.h"
#include "resources/runtime/number_settings.h"

namespace {

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

struct P {
  unsigned char b[256];
  explicit P(const std::string& s) {
    b[0] = static_cast<unsigned char>(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
};

std::string Show(int32_t seconds, int16_t format) {
  auto out = std::make_unique<unsigned char[]>(81);
  TimeToString(seconds, out.get(), format);
  return Text(out.get());
}

TEST(TimeText, Formats) {
  const struct {
    int32_t seconds;
    int16_t format;
    const char* want;
  } kCases[] = {
      {90000, 1, "25:00:00"},  // durations above a day
      {45296, 1, "12:34:56"},
      {45296, 7, "12:34:56"},  // not listed: as format 1
      {45296, 2, "12:34"},
      {3661, 3, "1 hour 1 minute 1 second"},
      {7322, 3, "2 hours 2 minutes 2 seconds"},
      {65, 3, "1 minute 5 seconds"},
      {5, 3, "5 seconds"},
      {7200, 4, "2 hours 0 minute "},
      {300, 4, "5 minutes "},
      {0, 5, "12:00 AM"},
      {13 * 3600 + 300, 5, "1:05 PM"},
      {12 * 3600, 5, "12:00 PM"},
      {25 * 3600, 5, "1:00 AM"},
      {45296, 6, "0000-00-00T12:34:56"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Show(c.seconds, c.format), c.want) << c.seconds << " " << c.format;
}

TEST(TimeText, Parse) {
  const struct {
    const char* text;
    int32_t want;
    bool ok;
    // clang-format off
  } kCases[] = {
      {"12:30 am", 1800, true},  {"1:15 pm", 47700, true},
      {"10:75", 40500, false},   {"10:15:75", 36975, false},
      {"12:00 PM", 43200, true}, {"7 PM", 68400, true},
      {"1:2:3", 3723, true},     {"", 0, true},
      {"2008-02-14T12:34:56", 45296, true},
      {"2008-02-14T12:75:56", 12 * 3600 + 75 * 60 + 56, false},
  };
  // clang-format on
  for (const auto& c : kCases) {
    TimeParseOk = !c.ok;
    int32_t s = -1;
    PStrToTime(P(c.text).b, &s);
    EXPECT_EQ(s, c.want) << c.text;
    EXPECT_EQ(TimeParseOk, c.ok) << c.text;
  }
}

TEST(TimeText, BuiltInWordsAndCharacters) {
  ResetNumberSettings();
  unsigned char w[256];
  GetTimeWord(w, 7);
  EXPECT_EQ(Text(w), ":");
  GetTimeWord(w, 11);
  EXPECT_EQ(Text(w), "");
  GetBooleanWord(w, true);
  EXPECT_EQ(Text(w), "True");
  GetBooleanWord(w, false);
  EXPECT_EQ(Text(w), "False");
  EXPECT_EQ(CharUpcase('a'), 'A');
  EXPECT_EQ(CharUpcase(0x8A), 0x80);  // a with diaeresis
  EXPECT_EQ(CharUpcaseMode0(0x8A), 0x8A);
  EXPECT_EQ(CharUpcaseMode0('z'), 'Z');
}

// A resource file holding 'STR#' lists, open on top of the chain.
class StringListTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetNumberSettings();
    std::string templ = (std::filesystem::temp_directory_path() / "qz_time_words_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/words.rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ASSERT_EQ(TbxResourceError(), kNoErr);
    ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
  }
  void TearDown() override {
    tbx::CloseAllResourceFiles();
    ResetNumberSettings();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Adds 'STR#' id with items (a 16-bit big-endian count, then the strings).
  static void AddList(int16_t id, const std::vector<std::string>& items) {
    std::vector<uint8_t> data = {uint8_t(items.size() >> 8), uint8_t(items.size())};
    for (const std::string& item : items) {
      data.push_back(uint8_t(item.size()));
      data.insert(data.end(), item.begin(), item.end());
    }
    TbxHandle h = TbxHandleNew(int32_t(data.size()));
    std::memcpy(TbxHandleDeref(h), data.data(), data.size());
    TbxResourceAdd(h, TbxFourCC("STR#"), id, nullptr);
    ASSERT_EQ(TbxResourceError(), kNoErr);
  }

  std::string dir_;
};

TEST_F(StringListTest, TimeWordsComeFromList149) {
  // Item 3 is empty and items 8-10 are missing: their built-in forms are used.
  AddList(kTimeWordsList, {" Std. ", " Min. ", "", " Std. ", " Min. ", " Sek.", "."});
  EXPECT_EQ(Show(3725, 3), "1 Std. 2 Min. 5 Sek.");
  EXPECT_EQ(Show(3601, 3), "1 Std. 1 second");
  EXPECT_EQ(Show(45296, 1), "12.34.56");
  EXPECT_EQ(Show(13 * 3600, 5), "1.00 PM");
}

TEST_F(StringListTest, LongWordsStayInTheBuffer) {
  AddList(kTimeWordsList, {"", "", "", std::string(200, 'h'), std::string(200, 'm')});
  EXPECT_EQ(Show(7322, 3).size(), 80u);
}

TEST_F(StringListTest, AfternoonMarkerFromList149) {
  AddList(kTimeWordsList, {"", "", "", "", "", "", "", "", "", "NM"});
  int32_t s = 0;
  PStrToTime(P("3:00 NM").b, &s);
  EXPECT_EQ(s, 15 * 3600);
}

TEST_F(StringListTest, BooleanWordsFromTheLanguageList) {
  std::vector<std::string> items(215);
  items[213] = "Vrai";
  items[214] = "Faux";
  AddList(300, items);
  unsigned char w[256];
  CurrentNumberSettings().languageStringList = 300;
  GetBooleanWord(w, true);
  EXPECT_EQ(Text(w), "Vrai");
  GetBooleanWord(w, false);
  EXPECT_EQ(Text(w), "Faux");
}

}  // namespace
