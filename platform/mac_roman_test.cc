#include "platform/mac_roman.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(MacRomanTest, EveryByteRoundTripsThroughUtf8) {
  std::set<char32_t> seen;
  for (int i = 0; i < 256; ++i) {
    unsigned char byte = static_cast<unsigned char>(i);
    std::string utf8 = tbx::MacRomanToUtf8(&byte, 1);
    std::string back;
    ASSERT_TRUE(tbx::Utf8ToMacRoman(utf8, &back)) << "byte " << i;
    ASSERT_EQ(back, std::string(1, char(byte))) << "byte " << i;
    seen.insert(tbx::MacRomanToUnicode(byte));
  }
  EXPECT_EQ(seen.size(), 256u);  // no two bytes share a character
}

TEST(MacRomanTest, KnownCharacters) {
  struct Case {
    unsigned char byte;
    char32_t unicode;
  };
  const Case kCases[] = {
      {0x0D, 0x000D},  // CR stays ASCII
      {0x41, 0x0041}, {0x80, 0x00C4}, {0x8E, 0x00E9}, {0xA5, 0x2022}, {0xCA, 0x00A0},
      {0xD9, 0x0178}, {0xDB, 0x20AC}, {0xDE, 0xFB01}, {0xF0, 0xF8FF}, {0xFF, 0x02C7},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(tbx::MacRomanToUnicode(c.byte), c.unicode) << int(c.byte);
  }
}

TEST(MacRomanTest, AccentedNameConverts) {
  std::string mac;
  ASSERT_TRUE(tbx::Utf8ToMacRoman("Donn\303\251es.QzB", &mac));
  EXPECT_EQ(mac, "Donn\216es.QzB");
  const auto* bytes = reinterpret_cast<const unsigned char*>(mac.data());
  EXPECT_EQ(tbx::MacRomanToUtf8(bytes, mac.size()), "Donn\303\251es.QzB");
}

TEST(MacRomanTest, RejectsBadUtf8AndMissingCharactersLeavingOutput) {
  const char* kBad[] = {
      "\x80",              // stray continuation byte
      "\xC3",              // truncated sequence
      "\xC0\xAF",          // overlong '/'
      "\xE0\x80\xAF",      // overlong '/' in three bytes
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "a\xC4\x81",         // U+0101, not in Mac Roman
      "\xF0\x9F\x98\x80",  // an emoji
  };
  for (const char* bad : kBad) {
    std::string out = "kept";
    EXPECT_FALSE(tbx::Utf8ToMacRoman(bad, &out)) << bad;
    EXPECT_EQ(out, "kept");
  }
}

TEST(MacRomanTest, LowerCase) {
  struct Case {
    unsigned char in, out;
  };
  const Case kCases[] = {
      {'A', 'a'},   {'Z', 'z'}, {'a', 'a'}, {'1', '1'}, {'[', '['}, {0x80, 0x8A},  // A diaeresis
      {0x83, 0x8E},                                                                // E acute
      {0xCB, 0x88},                                                                // A grave
      {0xCE, 0xCF},                                                                // OE
      {0xD9, 0xD8},                                                                // Y diaeresis
      {0xAE, 0xBE},                                                                // AE
      {0xF4, 0x9D},                                                                // U grave
      {0x8E, 0x8E},                                                                // already small
      {0xA7, 0xA7},  // sharp s has no capital here
      {0xF5, 0xF5},  // dotless i is left alone
  };
  for (const Case& c : kCases) EXPECT_EQ(tbx::MacRomanToLower(c.in), c.out) << int(c.in);
}

}  // namespace
