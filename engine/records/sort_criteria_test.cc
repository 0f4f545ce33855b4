#include "engine/records/sort_criteria.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/zone/cache_zone.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_test_support.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_memory.h"

namespace {

using engine_test::MakeDescriptor;

class SortCriteriaTest : public testing::Test {
 protected:
  void SetUp() override {
    handlesBefore_ = tbx::LiveHandleCount();
    EngineSetTableCount(1);
    EngineTable(1)->descriptor = MakeDescriptor(1, {{"name", kFieldAlpha, 20},
                                                    {"notes", kFieldText},
                                                    {"photo", kFieldPicture},
                                                    {"lines", kFieldSubtable, 0, 301},
                                                    {"data", kFieldBlob},
                                                    {"amount", kFieldReal}});
    EngineAddSubtableDescriptor(301,
                                MakeDescriptor(0, {{"qty", kFieldInteger}, {"memo", kFieldText}}));
  }
  void TearDown() override {
    TableClearSortOrder(1);
    EngineProcessStateRelease(CurrentEngineProcess());
    EngineClearTables();
    EXPECT_EQ(tbx::LiveHandleCount(), handlesBefore_);
  }
  int64_t handlesBefore_ = 0;
};

TEST_F(SortCriteriaTest, FieldCriteriaNeedASortableField) {
  struct Case {
    const char* name;
    int16_t field, subtable;
    bool accepted;
  };
  const Case cases[] = {
      {"alpha", 1, 0, true},
      {"text", 2, 0, false},
      {"picture", 3, 0, false},
      {"subtable", 4, 0, false},
      {"blob", 5, 0, false},
      {"real", 6, 0, true},
      {"field 0", 0, 0, false},
      {"no such field", 7, 0, false},
      {"in subtable", 1, 4, true},
      {"text in subtable", 2, 4, false},
      {"subtable not a subtable field", 1, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddSortCriterion(1, true, 1, c.field, c.subtable, TbxHandle{}), c.accepted) << c.name;
  const TableState* s = CurrentTableState(1);
  EXPECT_EQ(s->sortCount, 3);
  EXPECT_EQ(CacheHandleSize(s->sortEntries), 3 * 6);
}

TEST_F(SortCriteriaTest, AnAlphaCriterionIsStoredAsASixByteEntry) {
  ASSERT_TRUE(AddSortCriterion(1, true, 2, 1, 0, TbxHandle{}));
  const TableState* s = CurrentTableState(1);
  ASSERT_EQ(CacheHandleSize(s->sortEntries), 6);
  const uint8_t* e = static_cast<const uint8_t*>(TbxHandleDeref(s->sortEntries));
  const uint8_t want[6] = {2, 1, 1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(e, want, 6), 0);
}

TEST_F(SortCriteriaTest, FormulaCriteriaAreOwnedByTheListOnceAccepted) {
  EXPECT_FALSE(AddSortCriterion(1, false, 1, 0, 0, TbxHandle{}));
  const TbxHandle formula = TbxHandleNew(8);
  ASSERT_TRUE(AddSortCriterion(1, false, 0, 0, 0, formula));
  SortCriterion c;
  ASSERT_TRUE(GetSortCriterion(1, 0, &c));
  EXPECT_FALSE(c.isField);
  EXPECT_EQ(c.formula, formula);
  TableClearSortOrder(1);
  EXPECT_FALSE(TbxHandleIsValid(formula));
  EXPECT_EQ(CurrentTableState(1)->sortCount, 0);
}

TEST_F(SortCriteriaTest, ACriterionAfterAnAppliedOrderStartsANewList) {
  const TbxHandle formula = TbxHandleNew(8);
  ASSERT_TRUE(AddSortCriterion(1, true, 1, 1, 0, TbxHandle{}));
  ASSERT_TRUE(AddSortCriterion(1, false, 1, 0, 0, formula));
  CurrentTableState(1)->sortApplied = 1;  // the sort used the list
  ASSERT_TRUE(AddSortCriterion(1, true, 0, 6, 0, TbxHandle{}));
  const TableState* s = CurrentTableState(1);
  EXPECT_EQ(s->sortCount, 1);
  EXPECT_EQ(s->sortApplied, 0);
  EXPECT_FALSE(TbxHandleIsValid(formula)) << "the old list's formula is freed";
  SortCriterion c;
  ASSERT_TRUE(GetSortCriterion(1, 0, &c));
  EXPECT_EQ(c.field, 6);
  EXPECT_FALSE(GetSortCriterion(1, 1, &c));
}

}  // namespace
