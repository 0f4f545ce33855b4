// The double-byte comparisons, containment, mode choice and conversion, and
// how TextCompare and TextFind take them on a double-byte system; the
// modifier-key tests.
#include "resources/runtime/text_compare_double_byte.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_windows.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/modifier_keys.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/text_compare.h"
#include "resources/runtime/text_compare_script.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

const auto* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Weight tables of 0x400 entries.  Single bytes: the primary weight folds
// a-z onto A-Z; the order weight is the primary one times 4, plus 1 for a
// small letter (so order refines primary).  Full-width A (0x8260, index
// 0x260): the primary weight of A, order weight plus 2.  The kana 0xB6 with
// the voiced mark (entry 0x300) and 0xCA with the semi-voiced mark
// (0xCA * 3 + 274 = 0x370) weigh 0x2000 and 0x2100.
DoubleByteTables MakeTables() {
  DoubleByteTables t;
  t.order.assign(0x400, 0xFFFF);
  t.primary.assign(0x400, 0xFFFF);
  t.combinations.assign(256, 0);
  for (int c = 0; c < 0x80; ++c) {
    const int upper = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    t.primary[c] = uint16_t(upper);
    t.order[c] = uint16_t(upper * 4 + (upper != c ? 1 : 0));
  }
  t.primary[0x260] = 'A';
  t.order[0x260] = 'A' * 4 + 2;
  t.combinations[0xB6] = 0x300;
  t.primary[0x300] = 0x2000;
  t.order[0x300] = 0x8000;
  t.combinations[0xCA] = 0x301;  // has a combination; 0xDF takes 0x370
  t.primary[0x370] = 0x2100;
  t.order[0x370] = 0x8400;
  return t;
}

class DoubleByteTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetTextCompareSettings();
    DoubleByteScript = true;
    tables_ = MakeTables();
    SetDoubleByteMode(DoubleByteMode::kTable, &tables_);
  }
  void TearDown() override {
    DoubleByteScript = false;
    SetDoubleByteMode(DoubleByteMode::kNone);
    ResetTextCompareSettings();
  }
  static int16_t Compare(const std::string& a, const std::string& b) {
    return DoubleByteCompare(U(a), U(b), int32_t(a.size()), int32_t(b.size()));
  }
  DoubleByteTables tables_;
};

struct CompareCase {
  const char* name;
  std::string a, b;
  int16_t want;
};

TEST_F(DoubleByteTest, TableModeWeights) {
  const CompareCase kCases[] = {
      {"equal", "abc", "abc", 0},
      {"case only: the order weight stands", "a", "A", 1},
      {"primary difference decides at its step", "ab", "AC", -1},
      {"the last order difference counts", "Ab", "aB", 1},
      {"a text that ends first sorts before", "ab", "abc", -1},
      {"full-width A against A", "\x82\x60", "A", 1},
      {"full-width A, then the primary weights", "\202\140b", "Ac", -1},
      {"voiced kana against an unweighted pair", "\xB6\xDE", "\xB6x", -1},
      {"semi-voiced after voiced", "\xCA\xDF", "\xB6\xDE", 1},
      {"unweighted lead weighs its code + 0x10000", "\x88\x9F", "A", 1},
      {"a lone lead byte at the end", "A\x82", "A", 1},
      {"empty texts", "", "", 0},
  };
  for (const CompareCase& c : kCases) {
    EXPECT_EQ(Compare(c.a, c.b), c.want) << c.name;
    EXPECT_EQ(Compare(c.b, c.a), -c.want) << c.name << " (reversed)";
  }
}

TEST_F(DoubleByteTest, SimpleModeCodes) {
  SetDoubleByteMode(DoubleByteMode::kSimple);
  const CompareCase kCases[] = {
      {"folded equal, small letters after", "abc", "ABC", 1},
      {"the last unfolded difference counts", "aBC", "Abc", -1},
      {"a folded difference decides at once", "abd", "ABC", 1},
      {"two-byte characters by code", "\x82\x60", "\x82\x61", -1},
      {"two-byte characters are not folded", "\x82\x81", "\x82\x60", 1},
      {"ends first", "ab", "abc", -1},
  };
  for (const CompareCase& c : kCases) {
    EXPECT_EQ(Compare(c.a, c.b), c.want) << c.name;
    EXPECT_EQ(Compare(c.b, c.a), -c.want) << c.name << " (reversed)";
  }
}

TEST_F(DoubleByteTest, TextCompareTakesTheDoubleByteComparison) {
  const auto tc = [](const std::string& a, const std::string& b, bool search) {
    return TextCompare(U(a), U(b), int32_t(a.size()), int32_t(b.size()), search);
  };
  EXPECT_EQ(tc("ab", "AC", false), 2);
  EXPECT_EQ(tc("AC", "ab", false), 1);
  EXPECT_EQ(tc("abc", "abc", false), 0);
  // A search is the script comparison whatever the language.
  EXPECT_EQ(tc("Maier", "Ma@", true), 0);
  EXPECT_EQ(tc("Maier", "@er", true), 0);
  EXPECT_EQ(tc("abc", "abd", true), 2);
  // Containment (wildcard at both ends) counts at character starts only.
  EXPECT_EQ(tc("\202\101A", "@A@", true), 0);
  EXPECT_EQ(tc("\x82\x41", "@A@", true), 1);
  // With the structure's pair its table comparison applies.
  CollationPair pair;
  CollationPairIdentity(&pair);
  SetStructureCollationPair(pair.t1, pair.t2);
  EXPECT_EQ(tc("a", "B", false), 1);  // byte order: 'a' after 'B'
}

TEST_F(DoubleByteTest, FindCountsOnlyAtCharacterStarts) {
  const auto find = [](const std::string& pattern, const std::string& text) {
    return TextFind(U(pattern), U(text), int32_t(pattern.size()), int32_t(text.size()));
  };
  // Table mode: the containment test by primary weights.
  EXPECT_EQ(find("b", "\202\140B"), 3);
  EXPECT_EQ(find("A", "x\x82\x60"), 2);  // full-width A has A's primary weight
  EXPECT_EQ(find("`", "\x82\x60"), 0);   // a second byte is no character start
  EXPECT_EQ(find("abc", "ab"), 0);
  // Equal lengths: the platform's identity test.
  EXPECT_EQ(find("ab", "ab"), 1);
  EXPECT_EQ(find("ab", "AB"), 0);
  // Simple mode: the converted texts, hits at character starts only.
  SetDoubleByteMode(DoubleByteMode::kSimple);
  EXPECT_EQ(find("A", "\202\101A"), 3);
  EXPECT_EQ(find("z", "\202\101A"), 0);
  EXPECT_TRUE(DoubleByteCharStart(U("\202\101A"), 3, 2));
  EXPECT_FALSE(DoubleByteCharStart(U("\202\101A"), 3, 1));
  EXPECT_FALSE(DoubleByteCharStart(U("ab"), 2, 2));
}

TEST_F(DoubleByteTest, ConversionTransliteratesAndKeepsTheLength) {
  for (int16_t language : {0, 10, 11, 12}) {
    CurrentTextCompareSettings().languageCode = language;
    std::string text = "Abc\x82\x60";
    LastOSError = -1;
    TextConvertForLanguage(reinterpret_cast<unsigned char*>(text.data()), int32_t(text.size()));
    EXPECT_EQ(text, "Abc\x82\x60") << language;
    EXPECT_EQ(CurrentTextCompareSettings().conversionLength, 5) << language;
    EXPECT_EQ(LastOSError, kNoErr) << language;
  }
  TbxHandle a = TbxHandleNew(3);
  TbxHandle b = TbxHandleNew(0);
  EXPECT_EQ(TextTransliterate(a, b, 0, 1, 0), kTransliterateScriptErr);
  EXPECT_EQ(TextTransliterate(a, b, 0, 1, -2), kNoErr);
  EXPECT_EQ(TbxHandleGetSize(b), 3);
  EXPECT_EQ(TextTransliterate(a, TbxHandle{}, 0, 1, -1), kNilHandleErr);
  TbxHandleDispose(a);
  TbxHandleDispose(b);
}

// The mode chosen at start-up from the resources present.
class DoubleByteModeTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_dbmode_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    tbx::CloseAllResourceFiles();
    SetDoubleByteMode(DoubleByteMode::kNone);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void OpenFile(int n) {
    tbx::CloseAllResourceFiles();
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/w" + std::to_string(n) + ".rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
  }
  static void Add(int16_t id, size_t bytes) {
    TbxHandle h = TbxHandleNew(int32_t(bytes));
    std::memset(TbxHandleDeref(h), 0, bytes);
    TbxResourceAdd(h, kDoubleByteWeightsType, id, nullptr);
    ASSERT_EQ(TbxResourceError(), kNoErr);
  }
  std::string dir_;
};

TEST_F(DoubleByteModeTest, SettingAndTablesChooseTheMode) {
  struct Case {
    const char* name;
    int16_t setting;
    size_t order, primary, combinations;  // bytes; 0: missing
    DoubleByteMode want;
  };
  const Case kCases[] = {
      {"setting 3: simple", 3, 0, 0, 0, DoubleByteMode::kSimple},
      {"setting 1 with all tables", 1, 2048, 2048, 512, DoubleByteMode::kTable},
      {"setting 1, primary missing", 1, 2048, 0, 512, DoubleByteMode::kNone},
      {"setting 1, short combinations", 1, 2048, 2048, 510, DoubleByteMode::kNone},
      {"setting 1, odd order table", 1, 2047, 2048, 512, DoubleByteMode::kNone},
      {"setting 0", 0, 2048, 2048, 512, DoubleByteMode::kNone},
  };
  int n = 0;
  for (const Case& c : kCases) {
    OpenFile(++n);
    if (c.order) Add(kOrderWeightsId, c.order);
    if (c.primary) Add(kPrimaryWeightsId, c.primary);
    if (c.combinations) Add(kVoicedCombinationsId, c.combinations);
    EXPECT_EQ(ChooseDoubleByteMode(c.setting), c.want) << c.name;
    EXPECT_EQ(CurrentDoubleByteMode(), c.want) << c.name;
  }
}

}  // namespace

namespace {

TEST(ModifierKeysTest, OptionAndShiftAreBitsOfByte7) {
  tbx::ResetNativeWindows();
  EXPECT_FALSE(IsOptionKeyDown());
  EXPECT_FALSE(IsShiftKeyDown());
  tbx::SetKeyDown(56, true);  // shift
  EXPECT_TRUE(IsShiftKeyDown());
  EXPECT_FALSE(IsOptionKeyDown());
  tbx::SetKeyDown(58, true);  // option
  tbx::SetKeyDown(56, false);
  EXPECT_TRUE(IsOptionKeyDown());
  EXPECT_FALSE(IsShiftKeyDown());
  tbx::SetKeyDown(57, true);  // caps lock's neighbour: neither
  tbx::SetKeyDown(58, false);
  EXPECT_FALSE(IsOptionKeyDown());
  tbx::ResetNativeWindows();
}

}  // namespace
