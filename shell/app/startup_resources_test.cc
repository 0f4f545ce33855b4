// The start-up's settings readers over a structure file: defaults, the
// structure's overrides, the name records and indexed texts of a handle.
#include "shell/app/startup_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/resource_access.h"

namespace {

class StartupResourcesTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ASSERT_GT(Create("S.QzB"), 0);
  }
  static void Put(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(ResWrite(type, id, bytes.data(), int32_t(bytes.size()), true), 0);
  }
};

TEST_F(StartupResourcesTest, KeySettingsComeFromTheStructureMasked) {
  KeySettings keys;
  keys.words[1] = 0xFFFF;
  EXPECT_EQ(GetKeySettings(&keys), -1) << "absent everywhere";
  EXPECT_EQ(keys.words[1], 0xFFFF) << "the caller's words stay, unmasked";

  std::vector<uint8_t> stored(12);
  const uint16_t words[6] = {0x1111, 0xFFFF, 0x2222, 0x0100, 0x3333, 0x8800};
  std::memcpy(stored.data(), words, 12);
  Put(TbxFourCC("KEYS"), -1, stored);
  ASSERT_EQ(GetKeySettings(&keys), 0);
  const uint16_t want[6] = {0x1111, 0x0B00, 0x2222, 0x0100, 0x3333, 0x0800};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(keys.words[i], want[i]) << i;
}

TEST_F(StartupResourcesTest, StructureSettingsAndTheirDefaults) {
  EXPECT_EQ(GetDicsSetting(), 0);
  EXPECT_EQ(GetPublSetting(), 1);
  int16_t value = 0, second = 0, third = 0;
  GetTextSettings(&value, &second, &third);
  EXPECT_EQ(value, 48);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 0);

  Put(TbxFourCC("ZRNT"), 1, {7, 0, 9, 0});
  Put(TbxFourCC("SHDT"), 1, {5, 0});
  Put(TbxFourCC("DICS"), -1, {3, 0});
  GetTextSettings(&value, &second, &third);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(third, 5);
  EXPECT_EQ(GetDicsSetting(), 3);

  unsigned char name[256] = {};
  EXPECT_EQ(GetDefaultServerName(name), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Qz Server");
  unsigned char stored[256] = {};
  ASSERT_EQ(ResGetPString(TbxFourCC("PBNM"), -1, stored), 0) << "written back";
  EXPECT_EQ(stored[0], 9);
}

TEST_F(StartupResourcesTest, NameRecords) {
  const TbxResType type = TbxFourCC("NAMs");
  std::vector<NameRecord*> records;
  EXPECT_EQ(ReadNameRecords(&records, type, 1, true), -2);

  ASSERT_EQ(WriteDefaultNameRecord(type, 1, true), 0);
  ASSERT_EQ(ReadNameRecords(&records, type, 1, true), 0);
  ASSERT_EQ(records.size(), 1u);
  ASSERT_NE(records[0], nullptr);
  EXPECT_EQ(records[0]->marker, '+');
  EXPECT_STREQ(records[0]->name, "*");
  FreeNameRecords(&records);

  // Two records, the second with an empty name; a name longer than 31 is cut.
  std::vector<uint8_t> two(68, 0);
  two[0] = 'x';
  two[2] = 40;
  for (int i = 0; i < 31; ++i) two[3 + i] = 'a';
  Put(type, 2, two);
  ASSERT_EQ(ReadNameRecords(&records, type, 2, true), 0);
  ASSERT_EQ(records.size(), 2u);
  ASSERT_NE(records[0], nullptr);
  EXPECT_EQ(std::strlen(records[0]->name), 31u);
  EXPECT_EQ(records[1], nullptr);
  FreeNameRecords(&records);

  Put(type, 3, std::vector<uint8_t>(35, 1));
  EXPECT_EQ(ReadNameRecords(&records, type, 3, true), -1) << "not whole records";
  EXPECT_TRUE(records.empty());
}

TEST_F(StartupResourcesTest, IndexedTextsOfAHandle) {
  const std::vector<uint8_t> list = {0, 2, 3, 'o', 'n', 'e', 2, 't', 'w'};
  TbxHandle h = TbxHandleNew(int32_t(list.size()));
  std::memcpy(TbxHandleDeref(h), list.data(), list.size());
  struct Case {
    int16_t index;
    bool found;
    const char* text;
  };
  const Case cases[] = {{1, true, "one"}, {2, true, "tw"}, {3, false, ""}, {0, false, ""}};
  for (const Case& c : cases) {
    unsigned char out[256] = {9};
    EXPECT_EQ(GetIndStringFromHandle(out, h, c.index), c.found) << c.index;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.text) << c.index;
  }
  // A count that claims more than the handle holds reads nothing past it.
  static_cast<uint8_t*>(TbxHandleDeref(h))[1] = 5;
  TbxHandleSetSize(h, 7);
  unsigned char out[256] = {};
  EXPECT_FALSE(GetIndStringFromHandle(out, h, 2));
  TbxHandleDispose(h);
}

TEST_F(StartupResourcesTest, StartUpStepsKeepTheProgramAndTheMemoryFloor) {
  InitApplicationGlobals();
  EXPECT_GT(AppGlobals().programFile.name[0], 0) << "the program's own file";
  EXPECT_EQ(
      std::memcmp(&AppGlobals().currentStructure, &AppGlobals().programFile, sizeof(TbxFileSpec)),
      0);
  ReadSystemFeatures();
  EXPECT_EQ(AppGlobals().quickTimePresent, 0);
  EXPECT_TRUE(CheckMinimumMemory());
  EXPECT_EQ(AppGlobals().minimumMemory, kMinimumMemoryFloor);
  AppGlobals().minimumMemory = 8000000;
  EXPECT_FALSE(CheckMinimumMemory()) << "more than the memory available";
  LoadPackageFolderNames();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(WinPackageFolderName() + 1),
                        WinPackageFolderName()[0]),
            "WinQzX");
}

}  // namespace
