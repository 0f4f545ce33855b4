#include "kernel/intl/intl_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/intl/intl_test_support.h"
#include "kernel/values/vstring.h"

namespace {

using intl_test::Mgr;

// Without resource files: the built-in Western tables and the Unicode case
// mapping in place of missing case tables.
class IntlMgrTest : public intl_test::IntlFixture {
 protected:
  const VIntlMgr& mgr() { return *GetGlobalIntlMgr(); }

  std::vector<UniChar> MacToUni(const std::vector<uint8_t>& bytes) {
    std::vector<UniChar> out(bytes.size());
    const uint8_t* s = bytes.data();
    UniChar* d = out.data();
    EXPECT_TRUE(mgr().MacRomanToUni(&s, &d, out.data() + out.size(), int32_t(bytes.size())));
    return out;
  }
  std::vector<UniChar> AnsiToUni(const std::vector<uint8_t>& bytes) {
    std::vector<UniChar> out(bytes.size());
    const uint8_t* s = bytes.data();
    UniChar* d = out.data();
    EXPECT_TRUE(mgr().AnsiToUni(&s, &d, out.data() + out.size(), int32_t(bytes.size())));
    return out;
  }
  std::vector<uint8_t> UniToMac(const std::vector<UniChar>& units) {
    std::vector<uint8_t> out(units.size());
    const UniChar* s = units.data();
    uint8_t* d = out.data();
    EXPECT_TRUE(mgr().UniToMacRoman(&s, &d, out.data() + out.size(), int32_t(units.size())));
    out.resize(size_t(d - out.data()));
    return out;
  }
  std::vector<uint8_t> UniToAnsi(const std::vector<UniChar>& units) {
    std::vector<uint8_t> out(units.size() * 2);
    const UniChar* s = units.data();
    uint8_t* d = out.data();
    EXPECT_TRUE(mgr().UniToAnsi(&s, &d, out.data() + out.size(), int32_t(units.size())));
    out.resize(size_t(d - out.data()));
    return out;
  }
};

std::vector<uint8_t> AllBytes() {
  std::vector<uint8_t> v;
  for (int b = 0; b < 256; ++b) v.push_back(uint8_t(b));
  return v;
}

TEST_F(IntlMgrTest, EveryMacRomanAndAnsiByteSurvivesTheTripThroughUtf16) {
  EXPECT_EQ(UniToMac(MacToUni(AllBytes())), AllBytes());
  EXPECT_EQ(UniToAnsi(AnsiToUni(AllBytes())), AllBytes());
}

TEST_F(IntlMgrTest, CharactersMapToTheirUnicodeForms) {
  struct Case {
    uint8_t mac;
    uint8_t ansi;
    UniChar unit;
  };
  const Case kCases[] = {
      {'A', 'A', 'A'},      {0x8E, 0xE9, 0x00E9},  // e acute
      {0xDB, 0x80, 0x20AC},                        // euro sign
      {0xD2, 0x93, 0x201C},                        // left double quotation mark
      {0xCA, 0xA0, 0x00A0},                        // no-break space
      {0xA5, 0x95, 0x2022},                        // bullet
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(mgr().TranslateChar(c.mac), c.unit) << int(c.mac);
    EXPECT_EQ(mgr().TranslateAnsiChar(c.ansi), c.unit) << int(c.ansi);
    EXPECT_EQ(mgr().UniCharToMacRoman(c.unit), c.mac) << c.unit;
    EXPECT_EQ(mgr().UniCharToAnsi(c.unit), c.ansi) << c.unit;
  }
}

TEST_F(IntlMgrTest, UnitsTheByteEncodingsLackBecomeQuestionMarks) {
  EXPECT_EQ(UniToMac({0x0416, 'a'}), (std::vector<uint8_t>{'?', 'a'}));  // Cyrillic Zhe
  EXPECT_EQ(UniToAnsi({0x03C0}), (std::vector<uint8_t>{'?'}));           // pi: Mac Roman only
  EXPECT_EQ(UniToMac({0x03C0}), (std::vector<uint8_t>{0xB9}));
}

TEST_F(IntlMgrTest, LineAndParagraphSeparatorsBecomeCrOrCrLf) {
  EXPECT_EQ(UniToMac({'a', 0x2028, 'b', 0x2029}), (std::vector<uint8_t>{'a', 13, 'b', 13}));
  EXPECT_EQ(UniToAnsi({'a', 0x2028, 'b'}), (std::vector<uint8_t>{'a', 13, 10, 'b'}));
}

TEST_F(IntlMgrTest, ConversionsStopAtTheDestinationEnd) {
  const UniChar text[3] = {'a', 0x2028, 'b'};
  uint8_t out[4] = {0, 0, 0, 0};
  const UniChar* s = text;
  uint8_t* d = out;
  // Room for 'a' and one byte: CR LF does not fit whole, so it is not begun.
  EXPECT_FALSE(mgr().UniToAnsi(&s, &d, out + 2, 3));
  EXPECT_EQ(d - out, 1);
  EXPECT_EQ(s - text, 1);
  EXPECT_EQ(out[1], 0);

  const uint8_t bytes[3] = {'x', 'y', 'z'};
  UniChar units[2];
  const uint8_t* bs = bytes;
  UniChar* ud = units;
  EXPECT_FALSE(mgr().MacRomanToUni(&bs, &ud, units + 2, 3));
  EXPECT_EQ(ud - units, 2);
}

TEST_F(IntlMgrTest, WesternLanguagesConvertAnsiAndMacRomanByFixedTables) {
  struct Case {
    uint8_t ansi;
    uint8_t mac;
  };
  // Rows of the fixed tables, both directions where they agree.
  const Case kCases[] = {
      {'z', 'z'},   {0xE9, 0x8E}, {0xC4, 0x80}, {0xFF, 0xD8},
      {0x80, 0xDB}, {0xA0, 0xCA}, {0xDF, 0xA7}, {0x99, 0xAA},
  };
  for (const Case& c : kCases) {
    uint8_t out = 0;
    const uint8_t* s = &c.ansi;
    uint8_t* d = &out;
    EXPECT_TRUE(AnsiToMacRoman(&s, &d, &out + 1, 1));
    EXPECT_EQ(out, c.mac) << int(c.ansi);
    s = &c.mac;
    d = &out;
    EXPECT_TRUE(MacRomanToAnsi(&s, &d, &out + 1, 1));
    EXPECT_EQ(out, c.ansi) << int(c.mac);
  }
  // Where the tables are not each other's inverse: ANSI 0xA4 (currency sign)
  // also goes to Mac Roman 0xDB, which comes back as 0x80.
  uint8_t out = 0;
  const uint8_t currency = 0xA4;
  const uint8_t* s = &currency;
  uint8_t* d = &out;
  AnsiToMacRoman(&s, &d, &out + 1, 1);
  EXPECT_EQ(out, 0xDB);
}

TEST_F(IntlMgrTest, OtherLanguagesConvertAnsiAndMacRomanThroughUtf16OrByCopy) {
  AddCaseTables();  // so that every language keeps its own id
  // ANSI 0xA4 is the currency sign, which Mac Roman lacks.
  const uint8_t ansi[2] = {0xA4, 0xE9};
  auto run = [&](int32_t language) {
    VIntlMgr* m = GetIntlMgr(language);
    SetGlobalIntlMgr(m);
    m->Release();
    uint8_t out[2] = {0, 0};
    const uint8_t* s = ansi;
    uint8_t* d = out;
    AnsiToMacRoman(&s, &d, out + 2, 2);
    return std::vector<uint8_t>(out, out + 2);
  };
  EXPECT_EQ(run(1033), (std::vector<uint8_t>{0xDB, 0x8E}));  // fixed table
  EXPECT_EQ(run(1045), (std::vector<uint8_t>{'?', 0x8E}));   // through UTF-16
  EXPECT_EQ(run(1041), (std::vector<uint8_t>{0xA4, 0xE9}));  // copied
}

struct Utf8Case {
  const char* name;
  std::vector<uint8_t> bytes;
  bool ok;
  int32_t consumed;
  std::vector<UniChar> units;
};

TEST_F(IntlMgrTest, Utf8DecodesWholeSequencesOnly) {
  const Utf8Case kCases[] = {
      {"ascii", {'a', 'b'}, true, 2, {'a', 'b'}},
      {"two bytes", {0xC3, 0xA9}, true, 2, {0xE9}},
      {"three bytes", {0xE2, 0x82, 0xAC}, true, 3, {0x20AC}},
      {"four bytes give a pair", {0xF0, 0x9F, 0x98, 0x80}, true, 4, {0xD83D, 0xDE00}},
      {"cut inside a sequence", {'a', 0xE2, 0x82}, true, 1, {'a'}},
      {"above U+10FFFF", {'a', 0xF4, 0x90, 0x80, 0x80}, false, 1, {'a'}},
      {"a stray continuation byte is itself", {0x80}, true, 1, {0x80}},
  };
  for (const Utf8Case& c : kCases) {
    UniChar out[8];
    int32_t consumed = -1, produced = -1;
    EXPECT_EQ(
        VIntlMgr::Utf8ToUni(c.bytes.data(), int32_t(c.bytes.size()), &consumed, out, 8, &produced),
        c.ok)
        << c.name;
    EXPECT_EQ(consumed, c.consumed) << c.name;
    EXPECT_EQ(std::vector<UniChar>(out, out + produced), c.units) << c.name;
  }
}

TEST_F(IntlMgrTest, Utf8EncodesAndDropsALoneTrailingHighSurrogate) {
  const UniChar text[] = {'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0xD83D};
  uint8_t out[16];
  int32_t consumed = 0, produced = 0;
  EXPECT_TRUE(VIntlMgr::UniToUtf8(text, 6, &consumed, out, 16, &produced));
  EXPECT_EQ(consumed, 5);
  EXPECT_EQ(std::vector<uint8_t>(out, out + produced),
            (std::vector<uint8_t>{'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}));

  // A character whose bytes do not fit is not begun.
  EXPECT_TRUE(VIntlMgr::UniToUtf8(text, 3, &consumed, out, 4, &produced));
  EXPECT_EQ(consumed, 2);
  EXPECT_EQ(produced, 3);

  // And back again.
  UniChar back[8];
  VIntlMgr::Utf8ToUni(out, 3, &consumed, back, 8, &produced);
  EXPECT_EQ(std::vector<UniChar>(back, back + produced), (std::vector<UniChar>{'a', 0xE9}));
}

struct CharCase {
  UniChar a;
  UniChar b;
  bool exact;
  int32_t want;
};

TEST_F(IntlMgrTest, UnitsCompareByTheWeightTable) {
  const CharCase kCases[] = {
      {'a', 'A', false, 0},
      {'a', 'A', true, 1},
      {'a', 'B', false, -1},
      {'[', 'a', false, 1},  // '[' (91) weighs more than a (65) without exact
      {'[', 'a', true, -1},
      {'0', '9', false, -1},
      {0xBF, '~', false, 1},
      // A-grave equals a-grave and sits with the a's, not after z.
      {0xC0, 0xE0, false, 0},
      {0xC0, 0xE0, true, -1},
      {0xC0, 'a', false, 1},
      {0xC0, 'b', false, -1},
      {0xC0, 'z', false, -1},
      {0xC0, 0xBF, false, -1},
      {0xC0, 'A', true, 1},
      {0xC0, 'B', true, -1},
      {0xE0, 'a', true, 1},
      {0xE0, 'b', true, -1},
      {0xE9, 0xC9, false, 0},
      {0xE9, 0xC9, true, 1},
      {0xE9, 'e', false, 1},
      {0xE9, 'f', false, -1},
      {0xE9, 0xE8, false, -1},
      {0xDF, 's', false, 1},
      {0xDF, 't', false, -1},
      {0x0153, 0x0152, false, 0},
      {0x0152, 'o', false, 1},
      {0x0152, 'p', false, -1},
      {0x2013, '0', false, -1},
      {0x2013, '/', false, 1},
      {0x03C0, 'z', false, 1},
      {0x03C0, '[', false, -1},
      {0xFF21, 'A', false, 0},
      {0xFF21, 'a', true, -1},   // full-width A: width ignored
      {0x0430, 0xFF, false, 1},  // a unit without a weight comes after those with one
  };
  for (const CharCase& c : kCases) {
    EXPECT_EQ(mgr().CompareChar(c.a, c.b, c.exact), c.want) << c.a << " " << c.b << " " << c.exact;
  }
}

TEST_F(IntlMgrTest, OtherCharactersCompareThroughTheLocale) {
  EXPECT_EQ(mgr().CompareChar(0x30AB, 0x304B, false), 0);  // katakana/hiragana ka
  EXPECT_EQ(mgr().CompareChar(0x0430, 0x0410, false), 0);  // Cyrillic a, A
  EXPECT_NE(mgr().CompareChar(0x0430, 0x0410, true), 0);
  EXPECT_EQ(mgr().CompareChar(0x0430, 0x0431, false), -1);
}

struct TextCase {
  const char* name;
  std::u16string a;
  std::u16string b;
  bool exact;
  int32_t want;
};

int32_t CompareUnits(const VIntlMgr& m, const std::u16string& a, const std::u16string& b,
                     bool exact) {
  return m.CompareUniUnits(reinterpret_cast<const UniChar*>(a.data()), int32_t(a.size()),
                           reinterpret_cast<const UniChar*>(b.data()), int32_t(b.size()), exact);
}

// Every pair and triple of texts made of letters with and without accents,
// in both cases: the comparison is antisymmetric and transitive, and equal
// texts are equal, exact or not.
TEST_F(IntlMgrTest, TheTextOrderIsTotal) {
  const std::u16string letters =
      u"aAbBeEzZ\u00e0\u00c0\u00e9\u00c9\u00e8\u00df\u00ff\u0153\u0152[~";
  std::vector<std::u16string> texts;
  for (char16_t x : letters) {
    texts.push_back(std::u16string(1, x));
    for (char16_t y : std::u16string(u"ab\u00e0")) texts.push_back(std::u16string{x, y});
  }
  for (bool exact : {false, true}) {
    const auto cmp = [&](const std::u16string& a, const std::u16string& b) {
      return CompareUnits(mgr(), a, b, exact);
    };
    for (const auto& a : texts) {
      EXPECT_EQ(cmp(a, a), 0);
      for (const auto& b : texts) {
        ASSERT_EQ(cmp(a, b), -cmp(b, a)) << exact;
        for (const auto& c : texts) {
          if (cmp(a, b) <= 0 && cmp(b, c) <= 0) {
            ASSERT_LE(cmp(a, c), 0) << exact;
          }
        }
      }
    }
  }
}

TEST_F(IntlMgrTest, TextsCompareUnitByUnitWithTheWildcardAsAPrefixTest) {
  const TextCase kCases[] = {
      {"equal without case", u"Abc", u"aBC", false, 0},
      {"case counts when exact", u"Abc", u"abc", true, -1},
      {"shorter sorts first", u"ab", u"abc", false, -1},
      {"longer sorts after", u"abcd", u"abc", false, 1},
      {"wildcard matches a prefix", u"abcdef", u"abc@", false, 0},
      {"wildcard matches the prefix itself", u"abc", u"abc@", false, 0},
      {"wildcard without case", u"ABCx", u"abc@", false, 0},
      {"wildcard mismatch", u"abd", u"abc@", false, 1},
      {"too short for the prefix", u"ab", u"abc@", false, -1},
      {"wildcard alone needs a leading @", u"abc", u"@", false, 1},
      {"wildcard alone matches @", u"@x", u"@", false, 0},
      {"wildcard only in the second", u"abc@", u"abc", false, 1},
      {"accented letters", u"\u00e9t\u00e9", u"\u00c9T\u00c9", false, 0},
      {"a zero unit ends a text", std::u16string(u"ab\0cd", 5), u"ab", false, 0},
      {"A-grave sorts with the a's", u"\u00c0b", u"ac", false, 1},
      {"an accent decides before a later letter", u"\u00c9a", u"eb", false, 1},
      {"A-grave before b", u"\u00c0z", u"b", false, -1},
  };
  for (const TextCase& c : kCases) {
    EXPECT_EQ(CompareUnits(mgr(), c.a, c.b, c.exact), c.want) << c.name;
  }
}

TEST_F(IntlMgrTest, TheWildcardCanBeSwitchedOff) {
  GetGlobalIntlMgr()->SetWildcardEnabled(false);
  EXPECT_EQ(CompareUnits(mgr(), u"abcdef", u"abc@", false), 1);
  GetGlobalIntlMgr()->SetWildcardEnabled(true);
  EXPECT_EQ(CompareUnits(mgr(), u"abcdef", u"abc@", false), 0);
}

TEST_F(IntlMgrTest, WithoutCaseTablesTheUnicodeCaseMappingStandsIn) {
  UniChar text[] = {'a', 'B', 0xE9, 0xC0, '1'};
  mgr().ToUpper(text, 5, 0);
  EXPECT_EQ(std::vector<UniChar>(text, text + 5),
            (std::vector<UniChar>{'A', 'B', 0xC9, 0xC0, '1'}));
  mgr().ConvertCase(text, 5, 0);
  EXPECT_EQ(std::vector<UniChar>(text, text + 5),
            (std::vector<UniChar>{'a', 'b', 0xE9, 0xE0, '1'}));
}

TEST_F(IntlMgrTest, CaseGoesThroughTheLanguagesTablesAndTheirVariants) {
  AddCaseTables();
  Mgr m(1036);
  struct Case {
    const char* name;
    bool upper;
    int32_t variant;
    std::u16string in;
    std::u16string want;
  };
  const Case kCases[] = {
      {"lower", false, 0, u"ABCD\u00C9", u"abcD\u00C9"},  // only what the table holds
      {"lower variant", false, 1, u"ABC", u"1BC"},
      {"upper", true, 0, u"abcd", u"ABCd"},
      {"upper variant", true, 1, u"abc", u"2bc"},
  };
  for (const Case& c : kCases) {
    std::u16string text = c.in;
    auto* units = reinterpret_cast<UniChar*>(text.data());
    if (c.upper) {
      m->ToUpper(units, int32_t(text.size()), c.variant);
    } else {
      m->ConvertCase(units, int32_t(text.size()), c.variant);
    }
    EXPECT_EQ(text, c.want) << c.name;
  }
}

TEST_F(IntlMgrTest, ADamagedCaseTableIsReadOnlyAsFarAsItHolds) {
  // Two ranges announced, the second cut short: the first still applies,
  // nothing past the table is read.
  intl_test::Bytes table = intl_test::Words({2, 'A', 'B', 'x', 'y', 'C', 'Z', 'q'});
  AddResource("lwrn", 0, table);
  AddResource("lwra", 0, table);
  AddResource("uprn", 0, intl_test::Words({0x7FFF}));  // a count and nothing else
  AddResource("upra", 0, intl_test::Words({}));
  for (int16_t u = 0; u < 4; ++u) AddResource("uset", u, intl_test::Words({0}));
  Mgr m(1036);
  std::u16string text = u"ABCD";
  m->ConvertCase(reinterpret_cast<UniChar*>(text.data()), 4, 0);
  EXPECT_EQ(text, u"xyCD");
  m->ToUpper(reinterpret_cast<UniChar*>(text.data()), 4, 0);
  EXPECT_EQ(text, u"xyCD");
  m->ToUpper(reinterpret_cast<UniChar*>(text.data()), 4, 1);
  EXPECT_EQ(text, u"xyCD");
}

TEST_F(IntlMgrTest, TruncatePStringCutsToTheMaximum) {
  uint8_t text[11] = {10, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
  mgr().TruncatePString(text, 12);
  EXPECT_EQ(text[0], 10);
  mgr().TruncatePString(text, 5);
  EXPECT_EQ(text[0], 5);
}

}  // namespace
