#include "resources/runtime/text_compare_words.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/number_settings.h"
#include "resources/runtime/string_lists.h"
#include "resources/runtime/text_compare.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

// A resource file open on top of the chain, for the tables read from resources.
class TextResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    StringListCacheReset();
    WordBreakSetReset();
    ResetTextCompareSettings();
    std::string templ = (std::filesystem::temp_directory_path() / "qz_textres_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/text.rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
  }
  void TearDown() override {
    tbx::CloseAllResourceFiles();
    StringListCacheReset();
    WordBreakSetReset();
    ResetTextCompareSettings();
    CommandNameIndexSet(nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static void Add(TbxResType type, int16_t id, const std::vector<uint8_t>& data) {
    TbxHandle h = TbxHandleNew(int32_t(data.size()));
    std::memcpy(TbxHandleDeref(h), data.data(), data.size());
    TbxResourceAdd(h, type, id, nullptr);
    ASSERT_EQ(TbxResourceError(), kNoErr);
  }
  static void AddList(int16_t id, const std::vector<std::string>& items) {
    std::vector<uint8_t> data = {uint8_t(items.size() >> 8), uint8_t(items.size())};
    for (const std::string& item : items) {
      data.push_back(uint8_t(item.size()));
      data.insert(data.end(), item.begin(), item.end());
    }
    Add(TbxFourCC("STR#"), id, data);
  }
  static bool Break(const std::string& text, int32_t offset) {
    return IsWordBreakChar(reinterpret_cast<const unsigned char*>(text.data()),
                           int32_t(text.size()), offset);
  }

  std::string dir_;
};

TEST_F(TextResourcesTest, BuiltInWordCharacters) {
  const struct {
    const char* text;
    int32_t offset;
    bool want;
  } kCases[] = {
      {"a_b", 1, false},          {"a-b", 1, true},
      {"x<>y", 1, false},         {"x<>y", 2, false},
      {"x<y", 1, true},           {"x>y", 1, true},
      {"x><y", 1, true},          {"Z9$", 0, false},
      {"Z9$", 1, false},          {"Z9$", 2, false},
      {"a b", 1, true},           {"\x80\x9F\xA0", 0, false},
      {"\x80\x9F\xA0", 1, false}, {"\x80\x9F\xA0", 2, true},
      {"\xA7", 0, false},         {"ab", 2, true},
      {"ab", -1, true},  // outside the text
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Break(c.text, c.offset), c.want) << c.text << " @" << c.offset;
}

TEST_F(TextResourcesTest, WordCharactersFromTheResource) {
  // Only '-' is a word character in this set.
  std::vector<uint8_t> bits(32, 0);
  bits['-' >> 3] = uint8_t(1 << ('-' & 7));
  Add(kWordBreakType, CurrentNumberSettings().englishDateScript, bits);
  EXPECT_FALSE(Break("a-b", 1));
  EXPECT_TRUE(Break("a_b", 1));
  EXPECT_FALSE(Break("x<>", 1));  // the operator stays whole whatever the set
}

TEST_F(TextResourcesTest, BuiltInCollationPairFromTheResource) {
  std::vector<uint8_t> data(512);
  for (int c = 0; c < 256; ++c) data[size_t(c)] = data[size_t(256 + c)] = uint8_t(c);
  for (int c = 'a'; c <= 'z'; ++c) data[size_t(c)] = uint8_t(c - 32);
  Add(kCollationPairType, kCollationPairId, data);
  const unsigned char a[] = {3, 'a', 'b', 'c'};
  const unsigned char b[] = {3, 'A', 'B', 'C'};
  EXPECT_EQ(PStrCompareCollated(a, b, true), 1);  // identity until loaded
  EXPECT_EQ(LoadBuiltInCollationPair(), kNoErr);
  EXPECT_EQ(PStrCompareCollated(a, b, true), 0);
}

TEST_F(TextResourcesTest, ShortOrMissingCollationPairIsRefused) {
  EXPECT_EQ(LoadBuiltInCollationPair(), kResNotFound);
  Add(kCollationPairType, kCollationPairId, std::vector<uint8_t>(511, 'A'));
  EXPECT_EQ(LoadBuiltInCollationPair(), kResNotFound);
  EXPECT_EQ(CurrentTextCompareSettings().builtInPair.t1['b'], 'b');
}

TEST_F(TextResourcesTest, ScriptWildcardFromList106) {
  AddList(kScriptWildcardList, {"x", "y", "*any"});
  LoadScriptWildcard();
  EXPECT_EQ(CurrentTextCompareSettings().scriptWildcard, '*');
}

TEST_F(TextResourcesTest, CommandCodes) {
  AddList(104, {"Quit", "Add", "", "Mark", "Zoom"});
  const int16_t index[] = {2, 4, 1, 5};  // sorted by first character: A M Q Z
  CommandNameIndexSet(index, 4);
  const struct {
    int16_t code, want;
  } kCases[] = {{'A', 2}, {'M', 4}, {'Q', 1}, {'Z', 5}, {'B', 0}, {'a', 0}, {0, 0}};
  for (const auto& c : kCases) EXPECT_EQ(CommandCodeFind(c.code), c.want) << char(c.code);
  CommandNameIndexSet(nullptr, 0);
  EXPECT_EQ(CommandCodeFind('A'), 0);
}

}  // namespace
