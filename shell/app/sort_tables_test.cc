// Sort table sets chosen by 'TRI2' and handed to the text comparisons.
#include "shell/app/sort_tables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/text_compare.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

class SortTablesTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ResetSortTables();
    ResetTextCompareSettings();
    TbxResourceFileCreateSpec(FileSpecOf("App.rsrc"), pseudo_test::kCreator, TbxFourCC("rsrc"), -1);
    ASSERT_EQ(TbxResourceError(), kNoErr);
    SetAppResourceFileSpec(FileSpecOf("App.rsrc"));
  }
  void TearDown() override {
    while (AppResOpenCount > 0) ResCloseAppFile();
    ResetSortTables();
    ResetTextCompareSettings();
    tbx::CloseAllResourceFiles();
    PseudoTest::TearDown();
  }
  // Adds resources to the program's resource file.
  static void AddAppResource(TbxResType type, int16_t id, const void* data, int32_t size) {
    ASSERT_TRUE(ResOpenAppFile(kTbxReadWritePerm));
    TbxHandle h = TbxHandleNew(size);
    std::memcpy(TbxHandleDeref(h), data, size_t(size));
    TbxResourceAdd(h, type, id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(TbxResourceError(), kNoErr);
    TbxResourceFileUpdate(AppResFileRef);
    ResCloseAppFile();
  }
  // A set 0x4445 whose order table lists the characters backwards.
  void AddBackwardsSet() {
    const int16_t set[4] = {0x4445, 300, 301, 302};
    AddAppResource(kSortTableSetType, 200, set, sizeof set);
    uint8_t order[256];
    uint8_t identity[256];
    for (int i = 0; i < 256; ++i) {
      order[i] = uint8_t(255 - i);
      identity[i] = uint8_t(i);
    }
    AddAppResource(kSortTableType, 300, order, 256);
    AddAppResource(kSortTableType, 301, identity, 256);
  }
};

TEST_F(SortTablesTest, TheStructuresSettingPicksTheSetTheComparisonsUse) {
  AddBackwardsSet();
  EXPECT_EQ(FindSortTableSet(0x4445), 200);
  EXPECT_EQ(FindSortTableSet(0x4444), 1) << "no such set";

  ASSERT_GT(Create("S.QzB"), 0);
  const int16_t wanted = 0x4445;
  ASSERT_EQ(ResWrite(kSortSettingType, 3, &wanted, 2, true), kNoErr);
  UpdateSortTables(false);
  EXPECT_TRUE(SortTablesInUse);
  const SortTableSet& set = CurrentSortTableSet(false);
  EXPECT_EQ(set.setId, 0x4445);
  EXPECT_EQ(set.inverse['a'], 255 - 'a');
  const unsigned char a[] = "\001a";
  const unsigned char b[] = "\001b";
  EXPECT_EQ(PStrCompareCollated(a, b, false), 1) << "backwards: a sorts after b";

  // 0: no sort tables, the comparisons go back to their own order.
  const int16_t none = 0;
  ASSERT_EQ(ResWrite(kSortSettingType, 3, &none, 2, true), kNoErr);
  UpdateSortTables(false);
  EXPECT_FALSE(SortTablesInUse);
  EXPECT_FALSE(CurrentTextCompareSettings().hasStructurePair);
  EXPECT_EQ(PStrCompareCollated(a, b, false), 2);
}

TEST_F(SortTablesTest, AMissingOrShortTableLoadsNothing) {
  const int16_t set[4] = {0x4446, 310, 311, 312};
  AddAppResource(kSortTableSetType, 201, set, sizeof set);
  uint8_t table[256] = {};
  AddAppResource(kSortTableType, 310, table, 256);
  AddAppResource(kSortTableType, 311, table, 100);
  EXPECT_FALSE(LoadSortTableSet(0x4446, true));
  EXPECT_EQ(CurrentSortTableSet(true).setId, 0);
  EXPECT_FALSE(LoadSortTableSet(0x4447, true)) << "no such set";
  EXPECT_TRUE(LoadSortTableSet(0, true));
}

}  // namespace
