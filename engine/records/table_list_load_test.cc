#include "engine/records/table_list_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/context/engine_errors.h"
#include "engine/context/engine_test_support.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "engine/records/subtable_parents.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"

namespace {

class TableListLoadTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ref_ = Create("S.QzB");
    ASSERT_GT(ref_, 0);
  }
  void TearDown() override {
    EngineClearTables();
    EngineClearError();
    PseudoTest::TearDown();
  }

  // 'PRQz' 0 with one entry per (FIQz id, four access groups).
  void AddDirectory(const std::vector<std::vector<int16_t>>& entries, int16_t count) {
    std::vector<uint8_t> b(size_t(kTableDirectoryHeadSize) +
                           entries.size() * kTableDirectoryEntrySize);
    std::memcpy(b.data(), &count, 2);
    for (size_t t = 0; t < entries.size(); ++t)
      for (size_t w = 0; w < entries[t].size(); ++w)
        std::memcpy(&b[kTableDirectoryHeadSize + t * kTableDirectoryEntrySize + 2 * w],
                    &entries[t][w], 2);
    Add(kTableDirectoryType, 0, b);
  }
  void AddDescriptor(int16_t id, TbxHandle made) {
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(made));
    Add(kTableDescriptorType, id, std::vector<uint8_t>(p, p + TbxHandleGetSize(made)));
    TbxHandleDispose(made);
  }
  void Add(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    ASSERT_EQ(PseudoAddResource(h, type, id), 0);
  }

  int16_t ref_ = 0;
};

TEST_F(TableListLoadTest, LoadsTablesAccessGroupsAndNestedSubtables) {
  AddDirectory({{10, 1, 2, 3, 4}, {11, 0, 0, 0, 0}}, 2);
  AddDescriptor(10, engine_test::MakeDescriptor(1, {{"a", kFieldAlpha}}));
  AddDescriptor(11, engine_test::MakeDescriptor(2, {{"s", kFieldSubtable, 20, 12}}));
  AddDescriptor(
      12, engine_test::MakeDescriptor(0, {{"n", kFieldInteger}, {"t", kFieldSubtable, 20, 13}}));
  AddDescriptor(13, engine_test::MakeDescriptor(0, {{"m", kFieldInteger}}));
  ASSERT_EQ(EngineLoadTables(ref_), 0);
  ASSERT_EQ(EngineTableCount(), 2);
  EXPECT_EQ(EngineTable(1)->descriptorId, 10);
  EXPECT_EQ(EngineTable(1)->accessGroups[0], 1);
  EXPECT_EQ(EngineTable(1)->accessGroups[3], 4);
  EXPECT_EQ(DescriptorView(EngineTableDescriptor(2)).TableNumber(), 2);
  for (int16_t t = 1; t <= 2; ++t) EXPECT_TRUE(EngineTable(t)->lockOwnerPages) << "table " << t;
  ASSERT_NE(EngineSubtableDescriptor(12).id, 0u);
  ASSERT_NE(EngineSubtableDescriptor(13).id, 0u);
  EXPECT_EQ(OwnerTableOfDescriptor(EngineSubtableDescriptor(13)), 2);
  // Walking up through the parents of nested subtables.
  const TbxHandle table2 = EngineTableDescriptor(2);
  const TbxHandle sub12 = EngineSubtableDescriptor(12);
  const TbxHandle sub13 = EngineSubtableDescriptor(13);
  EXPECT_EQ(SubtableParentList(table2, sub12), table2);
  EXPECT_EQ(SubtableParentList(table2, sub13), sub12);
  EXPECT_FALSE(SubtableParentList(EngineTableDescriptor(1), sub13));
  EXPECT_EQ(SubtableParentInStructure(sub13), sub12);
  EXPECT_FALSE(SubtableParentInStructure(table2));
  EXPECT_EQ(SubtableTopTable(sub13), 2);
  EXPECT_EQ(SubtableTopTable(table2), 2);
  EXPECT_EQ(SubtableTopTable(TbxHandle{}), 0);
}

TEST_F(TableListLoadTest, DamagedDirectoryOrDescriptorLeavesNoTables) {
  struct Case {
    const char* name;
    int16_t count;
    int16_t fieldCount;  // written into 'FIQz' 10
    int32_t cut;         // bytes cut off the end of 'FIQz' 10
  };
  const Case cases[] = {
      {"count beyond the entries", 3, 1, 0},
      {"negative count", -1, 1, 0},
      {"512 fields", 1, 512, 0},
      {"descriptor shorter than its fields", 1, 1, 10},
  };
  for (const auto& k : cases) {
    AddDirectory({{10, 0, 0, 0, 0}}, k.count);
    TbxHandle d = engine_test::MakeDescriptor(1, {{"a", kFieldAlpha}});
    std::memcpy(TbxHandleDeref(d), &k.fieldCount, 2);
    TbxHandleSetSize(d, TbxHandleGetSize(d) - k.cut);
    AddDescriptor(10, d);
    EXPECT_EQ(EngineLoadTables(ref_), kEngineErrBlockDamaged) << k.name;
    EXPECT_EQ(EngineTableCount(), 0) << k.name;
  }
  // A missing descriptor.
  AddDirectory({{10, 0, 0, 0, 0}, {99, 0, 0, 0, 0}}, 2);
  AddDescriptor(10, engine_test::MakeDescriptor(1, {{"a", kFieldAlpha}}));
  EXPECT_NE(EngineLoadTables(ref_), 0);
  EXPECT_EQ(EngineTableCount(), 0);
}

}  // namespace
