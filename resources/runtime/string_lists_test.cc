#include "resources/runtime/string_lists.h"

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
#include "resources/runtime/pstring.h"

namespace {

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

std::string Item(int16_t list, int16_t index) {
  unsigned char out[256];
  std::memset(out, 0xAA, sizeof out);
  GetIndString(out, list, index);
  return Text(out);
}

// Resource files holding 'STR#' lists; the last one opened is current.
class IndStringTest : public testing::Test {
 protected:
  void SetUp() override {
    StringListCacheReset();
    std::string templ = (std::filesystem::temp_directory_path() / "qz_strlist_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    tbx::CloseAllResourceFiles();
    StringListCacheReset();
    DoubleByteScript = false;
    ResetNumberSettings();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  int16_t OpenFile(const std::string& name) {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/" + name, &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    return TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  }
  // Adds 'STR#' id to the current file: count (the items' number unless
  // given), then the strings.
  static void AddList(int16_t id, const std::vector<std::string>& items, int count = -1) {
    if (count < 0) count = int(items.size());
    std::vector<uint8_t> data = {uint8_t(count >> 8), uint8_t(count)};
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

TEST_F(IndStringTest, ItemsByOneBasedIndex) {
  ASSERT_GT(OpenFile("a.rsrc"), 0);
  AddList(300, {"one", "", "three"});
  AddList(301, {"short", "list"}, 5);  // says 5 items, holds 2
  const struct {
    int16_t list, index;
    const char* want;
  } kCases[] = {
      {300, 1, "one"},  {300, 2, ""}, {300, 3, "three"}, {300, 0, ""},
      {300, -1, ""},    {300, 4, ""}, {300, 3, "three"}, {300, 1, "one"},
      {301, 2, "list"}, {301, 3, ""},  // beyond the data, within the count
      {302, 1, ""},                    // missing list: the platform's answer
  };
  for (const auto& c : kCases) EXPECT_EQ(Item(c.list, c.index), c.want) << c.list << "/" << c.index;
}

TEST_F(IndStringTest, AscendingReadsWalkTheListOnce) {
  ASSERT_GT(OpenFile("a.rsrc"), 0);
  AddList(300, {"a", "b", "c", "d"});
  stringlists::ResetItemsStepped();
  EXPECT_EQ(Item(300, 1), "a");
  EXPECT_EQ(Item(300, 2), "b");
  EXPECT_EQ(Item(300, 3), "c");
  EXPECT_EQ(Item(300, 4), "d");
  EXPECT_EQ(stringlists::ItemsStepped(), 3);
  // Going back walks from the first item.
  stringlists::ResetItemsStepped();
  EXPECT_EQ(Item(300, 2), "b");
  EXPECT_EQ(stringlists::ItemsStepped(), 1);
}

TEST_F(IndStringTest, SwitchingTheCurrentFileReloads) {
  const int16_t first = OpenFile("a.rsrc");
  ASSERT_GT(first, 0);
  AddList(300, {"first file"});
  const int16_t second = OpenFile("b.rsrc");
  ASSERT_GT(second, 0);
  AddList(300, {"second file"});
  EXPECT_EQ(Item(300, 1), "second file");
  TbxResourceFileUse(first);
  EXPECT_EQ(Item(300, 1), "first file");
  TbxResourceFileUse(second);
  EXPECT_EQ(Item(300, 1), "second file");
}

TEST_F(IndStringTest, DoubleByteDateWords) {
  ASSERT_GT(OpenFile("a.rsrc"), 0);
  AddList(73, {"x1", "x2", "x3", "x4"});
  AddList(kDoubleByteDateWordsList, {"n1", "n2", "n3"});
  EXPECT_EQ(Item(73, 2), "x2");
  DoubleByteScript = true;
  CurrentNumberSettings().dateOrder = 2;
  CurrentNumberSettings().dateSeparator = '-';
  EXPECT_EQ(Item(73, 2), "n2");
  EXPECT_EQ(Item(73, 4), "YY-MM-DD");
  CurrentNumberSettings().dateOrder = 1;
  EXPECT_EQ(Item(73, 4), "DD-MM-YY");
  CurrentNumberSettings().dateOrder = 6;
  EXPECT_EQ(Item(73, 4), "");
}

TEST_F(IndStringTest, PathsOfSpecifications) {
  std::filesystem::create_directories(dir_ + "/base/sub");
  TbxFileSpec file;
  TbxPathToFileSpec(dir_ + "/base/sub/file.txt", &file);
  TbxFileSpec base;
  TbxPathToFileSpec(dir_ + "/base", &base);
  TbxFileSpec other;
  TbxPathToFileSpec(dir_ + "/other.txt", &other);
  unsigned char out[256];
  EXPECT_EQ(FileSpecToPStrPath(out, file), kNoErr);
  EXPECT_EQ(Text(out), dir_ + "/base/sub/file.txt");
  EXPECT_EQ(FileSpecToRelativePath(out, file, base), kNoErr);
  EXPECT_EQ(Text(out), "/sub/file.txt");
  EXPECT_EQ(FileSpecToRelativePath(out, other, base), kNoErr);
  EXPECT_EQ(Text(out), dir_ + "/other.txt");
  // 255 characters or more: left empty.
  std::string deep = dir_;
  while (deep.size() < 260) deep += "/dddddddddddddddddddd";
  std::filesystem::create_directories(deep);
  TbxFileSpec longSpec;
  TbxPathToFileSpec(deep + "/f", &longSpec);
  EXPECT_NE(FileSpecToPStrPath(out, longSpec), kNoErr);
  EXPECT_EQ(out[0], 0);
}

}  // namespace
