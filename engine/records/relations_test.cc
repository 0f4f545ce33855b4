#include "engine/records/relations.h"

#include <gtest/gtest.h>

#include "engine/records/table_states.h"
#include "engine/context/engine_test_support.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_memory.h"

namespace {

using engine_test::FieldSpecForTest;
using engine_test::MakeDescriptor;

constexpr int16_t kLinesId = 101;

// Table 1 "Customers": 1 id (target of relations), 2 name, 3 lines (subtable 101)
//   subtable 101: 1 text, 2 invoice -> table 2 field 1 (automatic one)
// Table 2 "Invoices": 1 number, 2 customer -> 1.1 (automatic one and many),
//   3 a picture related to 1.1, 4 customer copy -> 1.1 (no flags), 5 -> 1.2
class RelationsTest : public testing::Test {
 protected:
  void SetUp() override {
    handlesBefore_ = tbx::LiveHandleCount();
    EngineSetTableCount(2);
    EngineTable(1)->descriptor =
        MakeDescriptor(1, {{"id", kFieldLongInteger, 0, kFieldFlagRelationTarget},
                           {"name", kFieldAlpha, 20},
                           {"lines", kFieldSubtable, 0, kLinesId}});
    EngineTable(2)->descriptor = MakeDescriptor(
        2, {{"number", kFieldLongInteger, 0, kFieldFlagRelationTarget},
            {"customer", kFieldLongInteger, 0, kFieldFlagAutoOne | kFieldFlagAutoMany, -1, 1, 1},
            {"scan", kFieldPicture, 0, kFieldFlagAutoOne, -1, 1, 1},
            {"copy", kFieldLongInteger, 0, 0, -1, 1, 1},
            {"plain", kFieldAlpha, 20}});
    lines_ = MakeDescriptor(0, {{"text", kFieldAlpha, 20},
                                {"invoice", kFieldLongInteger, 0, kFieldFlagAutoOne, -1, 2, 1}});
    EngineAddSubtableDescriptor(kLinesId, lines_);
  }
  void TearDown() override {
    ReleaseProcessRelationStates();
    EngineProcessStateRelease(CurrentEngineProcess());
    EngineClearTables();
    EXPECT_EQ(tbx::LiveHandleCount(), handlesBefore_);
  }
  static TbxHandle D(int16_t t) { return EngineTableDescriptor(t); }
  static TbxHandle States(int16_t t) { return TableRelationStates(D(t)); }

  TbxHandle lines_;
  int64_t handlesBefore_ = 0;
};

TEST_F(RelationsTest, OverridesBeatTheStructureAndTheProcessSwitchesBeatBoth) {
  struct Case {
    const char* name;
    int16_t field;
    int16_t one;  // SetFieldRelation value: 0 leave, 1 structure, 2 manual, 3 automatic
    bool allAutoOne;
    bool want;
  };
  const Case cases[] = {
      {"structure says automatic", 2, 1, false, true},
      {"manual override", 2, 2, false, false},
      {"manual override, switch on", 2, 2, true, true},
      {"structure says manual", 4, 1, false, false},
      {"automatic override", 4, 3, false, true},
      {"switch on", 4, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SetFieldRelation(States(2), c.field, c.one, 0));
    CurrentEngineProcess()->allAutoOne = c.allAutoOne;
    EXPECT_EQ(RelationIsAutoOne(D(2), c.field), c.want);
  }
  CurrentEngineProcess()->allAutoOne = 0;
  // The many side is independent of the one side.
  EXPECT_TRUE(RelationIsAutoMany(D(2), 2));
  ASSERT_TRUE(SetFieldRelation(States(2), 2, 0, 2));
  EXPECT_FALSE(RelationIsAutoMany(D(2), 2));
  EXPECT_EQ(RelationOneOverride(States(2), 2), kRelationManual) << "one = 0 leaves it";
  CurrentEngineProcess()->allAutoMany = 1;
  EXPECT_TRUE(RelationIsAutoMany(D(2), 2));
  CurrentEngineProcess()->allAutoMany = 0;
}

TEST_F(RelationsTest, OnlyFieldsWithARelationThatAreNoPictureOrSubtableTakeOverrides) {
  EXPECT_FALSE(SetFieldRelation(States(2), 3, 2, 2)) << "picture";
  EXPECT_FALSE(SetFieldRelation(States(2), 5, 2, 2)) << "no relation";
  EXPECT_FALSE(SetFieldRelation(States(1), 3, 2, 2)) << "subtable";
  EXPECT_FALSE(SetFieldRelation(States(2), 6, 2, 2)) << "no such field";
  EXPECT_EQ(RelationOneOverride(States(2), 3), 0);
  SetAutomaticRelations(States(2), 3, 2);
  EXPECT_EQ(RelationOneOverride(States(2), 2), kRelationAutomatic);
  EXPECT_EQ(RelationOneOverride(States(2), 4), kRelationAutomatic);
  EXPECT_EQ(RelationManyOverride(States(2), 4), kRelationManual);
  EXPECT_EQ(RelationOneOverride(States(2), 3), 0);
}

TEST_F(RelationsTest, TheFirstFieldPointingAtTheTargetDecides) {
  EXPECT_TRUE(RelationIsAutoManyTo(D(2), 1, 1));
  ASSERT_TRUE(SetFieldRelation(States(2), 4, 0, 3));  // a later field says automatic
  ASSERT_TRUE(SetFieldRelation(States(2), 2, 0, 2));  // the first says manual
  EXPECT_FALSE(RelationIsAutoManyTo(D(2), 1, 1));
  EXPECT_FALSE(RelationIsAutoManyTo(D(2), 1, 2)) << "nothing points there";
  // Subtable fields are searched too.
  EXPECT_FALSE(RelationIsAutoManyTo(D(1), 2, 1));
  ASSERT_TRUE(SetFieldRelation(TableRelationStates(lines_), 2, 0, 3));
  EXPECT_TRUE(RelationIsAutoManyTo(D(1), 2, 1));
}

TEST_F(RelationsTest, TheTargetAnswerIsCachedAndRenewedWhenAManyOverrideChanges) {
  EXPECT_TRUE(FieldIsAutoRelationTarget(1, 1));
  // Changing the override of the pointing field clears the cached answer.
  ASSERT_TRUE(SetFieldRelation(States(2), 2, 0, 2));
  EXPECT_FALSE(FieldIsAutoRelationTarget(1, 1));
  // An automatic override sets it at once.
  ASSERT_TRUE(SetFieldRelation(States(2), 4, 0, 3));
  EXPECT_TRUE(FieldIsAutoRelationTarget(1, 1));
  EXPECT_FALSE(FieldIsAutoRelationTarget(1, 2)) << "no target flag";
  EXPECT_FALSE(FieldIsAutoRelationTarget(0, 1));
  EXPECT_FALSE(FieldIsAutoRelationTarget(3, 1));
  EXPECT_FALSE(FieldIsAutoRelationTarget(2, 1)) << "the subtable's relation is not automatic-many";
  CurrentEngineProcess()->allAutoMany = 1;
  EXPECT_TRUE(FieldIsAutoRelationTarget(2, 1));
  CurrentEngineProcess()->allAutoMany = 0;
}

TEST_F(RelationsTest, SubtableStatesHangOffTheirParentField) {
  TbxHandle parent;
  int16_t field = 0;
  const TbxHandle sub = FindSubtableRelationStatesAnywhere(lines_, &parent, &field);
  ASSERT_TRUE(sub);
  EXPECT_EQ(parent, States(1));
  EXPECT_EQ(field, 3);
  EXPECT_EQ(RelationSubtableStates(States(1), 3), sub);
  EXPECT_EQ(TableRelationStates(lines_), sub);
  EXPECT_FALSE(FindSubtableRelationStates(States(2), lines_));
}

TEST_F(RelationsTest, ResettingCountersClearsCurrentSubrecords) {
  const TbxHandle states = States(1);
  RelationSetCurrentSubrecord(states, 3, TbxHandle{77});
  RelationAddToCounter(states, 3, 1, 5);
  TableResetRelationCounters(D(1));
  EXPECT_FALSE(RelationCurrentSubrecord(states, 3));
  EXPECT_EQ(RelationCounter(states, 3, 0), 1);
  EXPECT_EQ(RelationCounter(states, 3, 1), 6);
  EXPECT_EQ(RelationCounter(states, 2, 0), 0) << "not a subtable field";
}

TEST_F(RelationsTest, NoStatesWithoutAnOpenDatabase) {
  ReleaseProcessRelationStates();
  EngineProcessStateRelease(CurrentEngineProcess());
  TbxHandle d = MakeDescriptor(1, {{"a", kFieldAlpha, 5}});
  EngineClearTables();
  EXPECT_FALSE(TableRelationStates(d));
  TbxHandleDispose(d);
}

}  // namespace
