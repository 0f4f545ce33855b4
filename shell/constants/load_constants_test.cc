// Constants read from 'QzK#' lists: the types, names too long for the table,
// and lists repeated in two open files.
#include "shell/constants/load_constants.h"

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

namespace {

struct PStr {
  unsigned char b[256];
  explicit PStr(const std::string& s) {
    b[0] = uint8_t(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
  operator const unsigned char*() const { return b; }
};

class ConstantsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_constants_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    DisposeConstantsTable();
    tbx::CloseAllResourceFiles();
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
  // Adds 'QzK#' id to the current file: the count in native order (as the
  // platform's converter leaves it), then the strings.
  static void AddList(int16_t id, const std::vector<std::string>& items) {
    std::vector<uint8_t> data(2);
    const uint16_t count = uint16_t(items.size());
    std::memcpy(data.data(), &count, 2);
    for (const std::string& item : items) {
      data.push_back(uint8_t(item.size()));
      data.insert(data.end(), item.begin(), item.end());
    }
    TbxHandle h = TbxHandleNew(int32_t(data.size()));
    std::memcpy(TbxHandleDeref(h), data.data(), data.size());
    TbxResourceAdd(h, TbxFourCC("QzK#"), id, nullptr);
    ASSERT_EQ(TbxResourceError(), kNoErr);
  }
  static const QzConstant* Find(const std::string& name) {
    return CurrentConstantsTable()->Find(PStr(name));
  }

  std::string dir_;
};

TEST_F(ConstantsTest, EachTypeLetterGivesItsValue) {
  ASSERT_GT(OpenFile("a.rsrc"), 0);
  const std::string longName(40, 'N');
  AddList(300, {"Count:12", "Pi:3,14:r", "E:2.5:R", "Word:hello:s", "Note:some text:t", "Big:-7:l",
                "no colon here", longName + ":5", "Dup:1", "Dup:2:i"});
  for (unsigned char separator : {'.', ','}) {
    CurrentNumberSettings().decimalSeparator = separator;
    LoadConstantResources();
    const QzConstant* pi = Find("Pi");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->type, kConstantReal);
    EXPECT_DOUBLE_EQ(pi->realValue, 3.14) << separator;
    EXPECT_DOUBLE_EQ(Find("E")->realValue, 2.5) << separator;
  }
  const QzConstant* count = Find("Count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->type, kConstantLong);
  EXPECT_EQ(count->longValue, 12);
  EXPECT_EQ(count->resourceId, 300);
  EXPECT_EQ(count->index, 1);
  EXPECT_EQ(Find("Big")->longValue, -7);
  const QzConstant* word = Find("Word");
  EXPECT_EQ(word->type, kConstantFixedString);
  EXPECT_EQ(word->text, "hello");
  EXPECT_EQ(word->capacity, 6);
  EXPECT_EQ(Find("Note")->type, kConstantText);
  EXPECT_EQ(Find("Note")->text, "some text");
  EXPECT_EQ(Find(longName), nullptr) << "kept under its first 31 characters";
  const QzConstant* cut = Find(longName.substr(0, 31));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->index, 8);
  EXPECT_EQ(Find("Dup")->longValue, 2) << "a later string redefines";
  EXPECT_EQ(CurrentConstantsTable()->Count(), 8) << "no colon: nothing; Dup once";
}

TEST_F(ConstantsTest, AListRepeatedBelow15000CountsOnceFromTheFirstFile) {
  const int16_t first = OpenFile("plugin.rsrc");
  ASSERT_GT(first, 0);
  AddList(200, {"FromOlder:1"});
  AddList(15000, {"WideOlder:1"});
  const int16_t second = OpenFile("app.rsrc");
  ASSERT_GT(second, 0);
  AddList(200, {"FromNewer:2"});
  AddList(15000, {"WideNewer:2"});
  TbxResourceFileUse(second);
  LoadConstantResources();
  EXPECT_NE(Find("FromNewer"), nullptr) << "the current file is searched first";
  EXPECT_EQ(Find("FromOlder"), nullptr);
  EXPECT_NE(Find("WideOlder"), nullptr) << "ids from 15000 are never duplicates";
  EXPECT_NE(Find("WideNewer"), nullptr);
  EXPECT_EQ(TbxResourceFileCurrent(), second);
}

TEST_F(ConstantsTest, AListShorterThanItsCountEndsWhereItsDataEnds) {
  ASSERT_GT(OpenFile("a.rsrc"), 0);
  AddList(300, {"A:1", "B:2"});
  TbxHandle h = TbxResourceGet(TbxFourCC("QzK#"), 300);
  const uint16_t lying = 9;
  std::memcpy(TbxHandleDeref(h), &lying, 2);
  TbxHandleSetSize(h, TbxHandleGetSize(h) - 1);  // B's text cut
  LoadConstantResources();
  EXPECT_NE(Find("A"), nullptr);
  EXPECT_EQ(Find("B"), nullptr);
}

}  // namespace
