#include "resources/runtime/text_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "resources/runtime/text_compare_script.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

// A pair that folds case and the accented e's of Mac Roman (0x8E e-acute,
// 0x83 E-acute) onto 'E'; the weights rank every byte by its equivalent, the
// capital first, and put '@' after the letters.
CollationPair FoldingPair() {
  CollationPair p;
  CollationPairIdentity(&p);
  for (int c = 'a'; c <= 'z'; ++c) p.t1[c] = uint8_t(c - 'a' + 'A');
  p.t1[0x8E] = 'E';
  p.t1[0x83] = 'E';
  // Weights: A-Z at 100 + 3k, their small letters 1 above, accented e 2 above;
  // '@' at 250; other bytes keep low weights of their own.
  for (int c = 0; c < 100; ++c) p.t2[c] = uint8_t(c);
  for (int c = 100; c < 256; ++c) p.t2[c] = 99;
  for (int k = 0; k < 26; ++k) {
    p.t2['A' + k] = uint8_t(100 + 3 * k);
    p.t2['a' + k] = uint8_t(101 + 3 * k);
  }
  p.t2[0x8E] = p.t2[0x83] = uint8_t(p.t2['E'] + 2);
  p.t2['@'] = 250;
  return p;
}

int16_t Compare(const std::string& a, const std::string& b, bool search) {
  return TextCompare(reinterpret_cast<const unsigned char*>(a.data()),
                     reinterpret_cast<const unsigned char*>(b.data()), int32_t(a.size()),
                     int32_t(b.size()), search);
}

class TextCompareTest : public testing::Test {
 protected:
  void SetUp() override { ResetTextCompareSettings(); }
  void TearDown() override { ResetTextCompareSettings(); }
  static void UseStructurePair() {
    const CollationPair p = FoldingPair();
    SetStructureCollationPair(p.t1, p.t2);
  }
  static void UseBuiltInPair() { CurrentTextCompareSettings().builtInPair = FoldingPair(); }
};

TEST_F(TextCompareTest, OrderUnderTheStructurePair) {
  UseStructurePair();
  const struct {
    const char* a;
    const char* b;
    int16_t want;
  } kCases[] = {
      {"abc", "ABD", 2},  // case folded: C before D
      {"ABD", "abc", 1},    {"abc", "abc", 0},
      {"ABC", "abc", 2},                       // equal images: the capital's weight is smaller
      {"abc", "ABC", 1},    {"ab", "abc", 2},  // equal common part: the longer sorts after
      {"abcd", "ABC", 1},   {"", "", 0},
      {"", "a", 2},         {"\216t\216", "ETE", 1},  // accents: equal images, then the weights
      {"Ete", "\216te", 2}, {"\216a", "Eb", 2},  // accents ignored before the next letter decides
      {"Ma@r", "Maier", 1},                      // without the search flag '@' is a character
  };
  for (const auto& c : kCases) EXPECT_EQ(Compare(c.a, c.b, false), c.want) << c.a << " / " << c.b;
}

TEST_F(TextCompareTest, SearchPatterns) {
  UseBuiltInPair();
  const struct {
    const char* text;
    const char* pattern;
    bool atEndsOnly;
    int16_t want;
  } kCases[] = {
      {"Maier", "Ma@", false, 0},
      {"Maier", "Ma@", true, 0},
      {"Maier", "M@r", false, 0},
      {"Maier", "M@r", true, 2},   // the middle '@' is an ordinary character
      {"maier", "MA@", false, 0},  // case never counts in a search
      {"Maier", "@er", false, 0},
      {"Maier", "@er", true, 0},
      {"Maier", "@ie@", false, 0},
      {"aaab", "@aab", false, 0},  // the wildcard's run found by retrying
      {"Maier", "M@@r", false, 0},
      {"Maier", "M@e@", false, 0},
      {"Maier", "M@x@", false, 1},
      {"Maier", "Maier", false, 0},
      {"M\216ier", "Meier", false, 0},  // accents ignored
      {"Maier", "Mb@", false, 2},
      {"Mc", "Mb@", false, 1},
      {"Maier", "Mai", false, 1},  // text left over
      {"Mai", "Maier", false, 2},  // pattern left over, longer than the text
      {"Mai", "Mai@", false, 0},
      {"Maier", "@x", false, 1},
      {"", "@", false, 0},
      {"", "", false, 0},
  };
  for (const auto& c : kCases) {
    CurrentTextCompareSettings().wildcardAtEndsOnly = c.atEndsOnly;
    EXPECT_EQ(Compare(c.text, c.pattern, true), c.want)
        << c.text << " / " << c.pattern << " ends only " << c.atEndsOnly;
  }
}

TEST_F(TextCompareTest, SearchUsesTheStructurePairBeforeTheBuiltIn) {
  // Built-in pair: identity, so case counts; the structure's pair folds it.
  EXPECT_EQ(Compare("abc", "ABC", true), 1);
  UseStructurePair();
  EXPECT_EQ(Compare("abc", "ABC", true), 0);
}

TEST_F(TextCompareTest, SharpSRule) {
  UseStructurePair();
  CurrentTextCompareSettings().languageCode = kLanguageSharpS;
  EXPECT_EQ(Compare("Stra\247e", "Strasse", false), 0);
  EXPECT_EQ(Compare("Strasse", "Stra\247e", false), 0);
  EXPECT_EQ(Compare("Stra\247e", "STRASSE", true), 0);
  EXPECT_EQ(Compare("Stra\xA7", "Strasb", false), 1);
  // Other languages keep the byte as it is.
  CurrentTextCompareSettings().languageCode = 0;
  EXPECT_NE(Compare("Stra\247e", "Strasse", false), 0);
}

TEST_F(TextCompareTest, ScriptComparisonWithoutAPair) {
  // No structure pair: ordering by the script comparison, case ignored.
  const struct {
    const char* a;
    const char* b;
    int16_t want;
  } kOrder[] = {
      {"apple", "Banana", 2}, {"banana", "Apple", 1}, {"abc", "ABC", 0}, {"ab", "abc", 2}};
  for (const auto& c : kOrder) EXPECT_EQ(Compare(c.a, c.b, false), c.want) << c.a << " / " << c.b;

  // Language 128 searches with the script wildcard.
  CurrentTextCompareSettings().languageCode = kLanguageScriptCompare;
  CurrentTextCompareSettings().scriptWildcard = '*';
  const struct {
    const char* text;
    const char* pattern;
    int16_t want;
  } kSearch[] = {
      {"Maier", "Ma*", 0},   {"Maier", "Mb*", 2},   {"Maier", "Ma*x", 1},  {"Maier", "*er", 0},
      {"Maier", "*xr", 1},   {"Maier", "*ai*", 0},  {"Maier", "*AI*", 0},  {"Maier", "*xy*", 1},
      {"Maier", "Maier", 0}, {"Maier", "Meier", 2}, {"Meier", "Maier", 1},
  };
  for (const auto& c : kSearch)
    EXPECT_EQ(Compare(c.text, c.pattern, true), c.want) << c.text << " / " << c.pattern;
}

TEST_F(TextCompareTest, CollatedPStrings) {
  UseStructurePair();
  const unsigned char a[] = {3, 'a', 'b', 'c'};
  const unsigned char b[] = {3, 'A', 'B', 'D'};
  const unsigned char pattern[] = {2, 'A', '@'};
  EXPECT_EQ(PStrCompareCollated(a, b, false), 2);
  EXPECT_EQ(PStrCompareCollated(b, a, false), 1);
  EXPECT_EQ(PStrCompareCollated(a, pattern, true), 0);
  EXPECT_EQ(PStrCompareCollated(a, pattern, false), 2);  // '@' weighs after the letters
}

TEST_F(TextCompareTest, Find) {
  UseBuiltInPair();
  const struct {
    const char* pattern;
    const char* text;
    int32_t want;
  } kCases[] = {
      {"abc", "ABC", 1},    {"abd", "abc", 0}, {"IER", "Maier", 3},    {"m", "Maier", 1},
      {"r", "Maier", 5},    {"x", "Maier", 0}, {"Maiers", "Maier", 0},  // longer than the text
      {"\x8E", "Meier", 2},                                             // accents ignored
  };
  for (const auto& c : kCases)
    EXPECT_EQ(TextFind(reinterpret_cast<const unsigned char*>(c.pattern),
                       reinterpret_cast<const unsigned char*>(c.text),
                       int32_t(std::strlen(c.pattern)), int32_t(std::strlen(c.text))),
              c.want)
        << c.pattern << " in " << c.text;
}

TEST_F(TextCompareTest, LanguageConversionKeepsItsLength) {
  unsigned char text[] = {'a', 0x8E, 'z', '1'};
  TextConvertForLanguage(text, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 4), "A\x83Z1");
  EXPECT_EQ(CurrentTextCompareSettings().conversionLength, 4);
}

}  // namespace

namespace {

// The program's built-in pair, read from the hex lines of its resource source
// (the tests run from the resources folder).
bool ReadShippedPair(CollationPair* pair) {
  std::ifstream in("app/collation.r");
  if (!in) return false;
  std::vector<uint8_t> bytes;
  std::string line;
  while (std::getline(in, line)) {
    const size_t open = line.find("hex \"");
    if (open == std::string::npos || line.compare(0, 1, "#") == 0) continue;
    const size_t close = line.find('"', open + 5);
    std::string digits;
    for (char c : line.substr(open + 5, close - open - 5))
      if (c != ' ') digits += c;
    for (size_t k = 0; k + 1 < digits.size(); k += 2)
      bytes.push_back(uint8_t(std::stoi(digits.substr(k, 2), nullptr, 16)));
  }
  if (bytes.size() != 512) return false;
  std::memcpy(pair->t1, bytes.data(), 256);
  std::memcpy(pair->t2, bytes.data() + 256, 256);
  return true;
}

TEST_F(TextCompareTest, TheShippedPairFoldsCaseAndRanksAsTheScriptComparison) {
  CollationPair pair;
  ASSERT_TRUE(ReadShippedPair(&pair)) << "run from the resources folder";
  std::set<int> weights;
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(pair.t1[pair.t1[c]], pair.t1[c]) << c;  // an equivalent is its own
    weights.insert(pair.t2[c]);
  }
  EXPECT_EQ(weights.size(), 256u);  // every byte has a weight of its own
  EXPECT_EQ(pair.t1['e'], 'E');
  EXPECT_EQ(pair.t1[0x8E], 0x83);  // e-acute to E-acute: the accent counts
  EXPECT_EQ(pair.t1[0x88], 0xCB);  // a-grave to A-grave
  EXPECT_EQ(pair.t1['1'], '1');

  // A search without wildcards and the order without a structure pair
  // agree on every two characters, so on every two texts ('@' aside: it
  // ranks after the letters in the pair).
  CurrentTextCompareSettings().builtInPair = pair;
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 256; ++y) {
      if (x == '@' || y == '@') continue;
      const std::string a(1, char(x)), b(1, char(y));
      ASSERT_EQ(Compare(a, b, true), Compare(a, b, false)) << x << " " << y;
    }
  }
  EXPECT_EQ(Compare("\x88"
                    "b",
                    "ac", true),
            1);  // a-grave b after a c: the accent decides
  EXPECT_EQ(Compare("\x83"
                    "a",
                    "eb", true),
            1);
  EXPECT_EQ(Compare("\xCB", "\x88", true), 0);  // A-grave equals a-grave
  EXPECT_EQ(Compare("\xCB", "z", false), 2);    // and sorts before z
  EXPECT_EQ(Compare("Maier", "M@r", true), 0);
  CurrentTextCompareSettings().wildcardAtEndsOnly = true;
  EXPECT_EQ(Compare("Maier", "M@r", true), 2);
  EXPECT_EQ(Compare("M\x8Eier", "M\x83@", true), 0);

  SetStructureCollationPair(pair.t1, pair.t2);
  EXPECT_EQ(Compare("abc", "ABD", false), 2);
  EXPECT_EQ(Compare("\x8A", "a", false), 1);  // the accent after
}

// 60 letters of Mac Roman, accented and not, in both cases.
const char kSixtyLetters[] =
    "AaBbCcEeIiNnOoSsUuYyZz"
    "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92"
    "\x96\x97\x9A\x9C\x9F\xA7\xAE\xBE\xAF\xBF\xCB\xCC\xCE\xCF\xD8\xD9\xE5\xE7\xE9";
static_assert(sizeof kSixtyLetters == 61);

// 200 texts of 1 to 4 of the letters (fixed seed), and each one's first
// letter alone, so that prefixes and near twins occur.
std::vector<std::string> TwoHundredTexts() {
  std::vector<std::string> texts;
  uint32_t seed = 58;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  while (texts.size() < 200) {
    std::string t;
    const uint32_t length = 1 + next(4);
    for (uint32_t k = 0; k < length; ++k) t += kSixtyLetters[next(60)];
    texts.push_back(t);
    if (texts.size() % 5 == 0) texts.push_back(t.substr(0, 1));
  }
  texts.resize(200);
  return texts;
}

// The modes of the comparison: language, and the structure pair when the
// mode has one.
struct Mode {
  const char* name;
  int16_t language;
  int pair;  // 0 none, 1 the shipped pair, 2 a pair folding case and accents
};
const Mode kModes[] = {
    {"no structure pair", 0, 0},           {"the shipped pair as the structure's", 0, 1},
    {"a folding structure pair", 0, 2},    {"script comparison (128)", kLanguageScriptCompare, 0},
    {"sharp s (130)", kLanguageSharpS, 0}, {"sharp s (130), folding pair", kLanguageSharpS, 2},
};

class TextOrderTest : public TextCompareTest {
 protected:
  void Use(const Mode& m) {
    ResetTextCompareSettings();
    CollationPair shipped;
    ASSERT_TRUE(ReadShippedPair(&shipped)) << "run from the resources folder";
    CurrentTextCompareSettings().builtInPair = shipped;
    CurrentTextCompareSettings().languageCode = m.language;
    if (m.pair == 1) SetStructureCollationPair(shipped.t1, shipped.t2);
    if (m.pair == 2) {
      CollationPair p = FoldingPair();
      SetStructureCollationPair(p.t1, p.t2);
    }
  }
  // Each answer as -1 (first before), 0, 1 (first after).
  static std::vector<std::vector<int>> Matrix(const std::vector<std::string>& texts, bool search) {
    std::vector<std::vector<int>> m(texts.size(), std::vector<int>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t j = 0; j < texts.size(); ++j) {
        const int16_t c = Compare(texts[i], texts[j], search);
        m[i][j] = c == 0 ? 0 : (c == 1 ? 1 : -1);
      }
    }
    return m;
  }
};

// Every pair and triple of the 200 texts, searched and ordered, in every
// mode: each two texts one way only, equal texts equal, and no cycle.
TEST_F(TextOrderTest, TheOrderIsTotalInEveryMode) {
  const std::vector<std::string> texts = TwoHundredTexts();
  const size_t n = texts.size();
  for (const Mode& mode : kModes) {
    Use(mode);
    for (bool search : {false, true}) {
      const auto m = Matrix(texts, search);
      for (size_t a = 0; a < n; ++a) {
        ASSERT_EQ(m[a][a], 0) << mode.name << " " << texts[a];
        for (size_t b = 0; b < n; ++b) {
          ASSERT_EQ(m[a][b], -m[b][a])
              << mode.name << " search " << search << ": " << texts[a] << " / " << texts[b];
          if (m[a][b] > 0) continue;
          for (size_t c = 0; c < n; ++c) {
            if (m[b][c] <= 0 && m[a][c] > 0) {
              FAIL() << mode.name << " search " << search << ": " << texts[a] << " <= " << texts[b]
                     << " <= " << texts[c] << " but not " << texts[a] << " <= " << texts[c];
            }
          }
        }
      }
    }
  }
}

// An index is ordered without the search flag and searched with it: where
// the search tells two texts apart it orders them as the index does, and
// (without a structure pair, whose order breaks the search's ties) texts
// the search finds equal are equal in the index's order too.
TEST_F(TextOrderTest, TheSearchAgreesWithTheOrderInEveryMode) {
  const std::vector<std::string> texts = TwoHundredTexts();
  for (const Mode& mode : kModes) {
    Use(mode);
    const auto order = Matrix(texts, false);
    const auto search = Matrix(texts, true);
    for (size_t a = 0; a < texts.size(); ++a) {
      for (size_t b = 0; b < texts.size(); ++b) {
        if (search[a][b] != 0 || mode.pair == 0) {
          ASSERT_EQ(search[a][b], order[a][b])
              << mode.name << ": " << texts[a] << " / " << texts[b];
        }
      }
    }
  }
}

// A structure pair whose order table gives two equivalents one weight.
TEST_F(TextCompareTest, EquivalentsOfOneWeightCompareEqual) {
  CollationPair p;
  CollationPairIdentity(&p);
  p.t2['b'] = p.t2['a'];
  SetStructureCollationPair(p.t1, p.t2);
  EXPECT_EQ(Compare("ab", "ba", false), 0);  // each was before the other
  EXPECT_EQ(Compare("ba", "ab", false), 0);
  EXPECT_EQ(Compare("ax", "bx", false), 0);
  EXPECT_EQ(Compare("ax", "bx", true), 0);
}

}  // namespace
