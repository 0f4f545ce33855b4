#include "engine/records/field_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/records/table_states.h"
#include "engine/context/engine_test_support.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_memory.h"

namespace {

using engine_test::MakeDescriptor;

// A compact picture of a list: "title[child,child]" items, comma separated.
std::string Shape(const std::vector<FieldListItem>& items) {
  std::string s;
  for (const FieldListItem& i : items) {
    if (!s.empty()) s += ",";
    s += i.title;
    if (i.expandable) s += "[" + Shape(i.children) + "]";
  }
  return s;
}

class FieldListTest : public testing::Test {
 protected:
  void TearDown() override {
    ReleaseProcessRelationStates();
    EngineProcessStateRelease(CurrentEngineProcess());
    EngineClearTables();
  }
  static TbxHandle D(int16_t t) { return EngineTableDescriptor(t); }
  static std::string Build(int16_t table, const FieldListOptions& o) {
    FieldList list;
    EXPECT_TRUE(BuildTableFieldList(D(table), &list, o));
    return Shape(list.items);
  }
};

TEST_F(FieldListTest, TwoTablesRelatedBothWaysListEachOthersFieldsOnce) {
  EngineSetTableCount(2);
  EngineTable(1)->descriptor = MakeDescriptor(
      1, {{"a1", kFieldLongInteger}, {"toB", kFieldLongInteger, 0, kFieldFlagAutoOne, -1, 2, 1}});
  EngineTable(2)->descriptor = MakeDescriptor(
      2, {{"b1", kFieldLongInteger}, {"toA", kFieldLongInteger, 0, kFieldFlagAutoOne, -1, 1, 1}});
  FieldListOptions o;
  o.followRelations = true;
  EXPECT_EQ(Build(1, o), "a1,toB[b1,toA]");
  EXPECT_EQ(Build(2, o), "b1,toA[a1,toB]");
  o.followRelations = false;
  EXPECT_EQ(Build(1, o), "a1,toB");
}

TEST_F(FieldListTest, ATableExpandedAtTheTopIsNotExpandedAgainBelow) {
  EngineSetTableCount(3);
  EngineTable(1)->descriptor =
      MakeDescriptor(1, {{"toB", kFieldLongInteger, 0, kFieldFlagAutoOne, -1, 2, 1},
                         {"toC", kFieldLongInteger, 0, kFieldFlagAutoOne, -1, 3, 1}});
  EngineTable(2)->descriptor = MakeDescriptor(2, {{"b1", kFieldLongInteger}});
  EngineTable(3)->descriptor = MakeDescriptor(
      3, {{"c1", kFieldLongInteger}, {"cToB", kFieldLongInteger, 0, kFieldFlagAutoOne, -1, 2, 1}});
  FieldListOptions o;
  o.followRelations = true;
  EXPECT_EQ(Build(1, o), "toB[b1],toC[c1,cToB]");
  EXPECT_EQ(Build(3, o), "c1,cToB[b1]");
}

TEST_F(FieldListTest, WhatIsListedAndHowFollowsTheFieldsAndOptions) {
  EngineSetTableCount(2);
  EngineTable(1)->descriptor =
      MakeDescriptor(1, {{"name", kFieldAlpha, 20},
                         {"secret", kFieldAlpha, 20, kFieldFlagInvisible},
                         {"notes", kFieldText},
                         {"lines", kFieldSubtable, 0, 201},
                         {"hidden lines", kFieldSubtable, 0, 202},
                         {"photo", kFieldPicture, 0, kFieldFlagAutoOne, -1, 2, 1},
                         {"manual", kFieldLongInteger, 0, 0, -1, 2, 1},
                         {"self", kFieldLongInteger, 0, kFieldFlagAutoOne, -1, 1, 1}});
  EngineTable(2)->descriptor = MakeDescriptor(2, {{"b1", kFieldLongInteger}});
  EngineAddSubtableDescriptor(201, MakeDescriptor(0, {{"qty", kFieldInteger}}));
  EngineAddSubtableDescriptor(202, MakeDescriptor(0, {{"x", kFieldInteger}}, kTableFlagInvisible));
  FieldListOptions o;
  o.followRelations = true;
  EXPECT_EQ(Build(1, o), "name,notes,lines,photo,manual,self");
  o.followSubtables = true;
  EXPECT_EQ(Build(1, o), "name,notes,lines[qty],photo,manual,self");
  o.excludedTypes = std::string(1, char(kFieldText + 1));
  EXPECT_EQ(Build(1, o), "name,lines[qty],photo,manual,self");
  // An override makes the manual relation automatic for this process.
  ASSERT_TRUE(SetFieldRelation(TableRelationStates(D(1)), 7, 3, 0));
  EXPECT_EQ(Build(1, o), "name,lines[qty],photo,manual[b1],self");
}

TEST_F(FieldListTest, ItemsCarryFieldNumbersIconsAndTitles) {
  EngineSetTableCount(1);
  EngineTable(1)->descriptor = MakeDescriptor(1, {{"hidden", kFieldAlpha, 5, kFieldFlagInvisible},
                                                  {std::string(40, 'n'), kFieldDate},
                                                  {"when", kFieldTime}});
  FieldListOptions o;
  o.withIcons = true;
  FieldList list;
  ASSERT_TRUE(BuildTableFieldList(D(1), &list, o));
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].value, 2);
  EXPECT_EQ(list.items[0].title, std::string(31, 'n'));
  EXPECT_EQ(list.items[0].icon, 1150 + kFieldDate);
  EXPECT_EQ(list.items[0].table, 1);
  EXPECT_EQ(list.items[1].value, 3);
  EXPECT_EQ(list.indent, 19);
  o.iconWidth = [](int16_t id) { return int16_t(id == 1180 ? 32 : 16); };
  o.alternateTitles = true;
  o.alternateTitle = [](TbxHandle, int16_t field, TbxPString out) {
    if (field != 3) return false;
    out[0] = 3;
    out[1] = 'A', out[2] = 'l', out[3] = 't';
    return true;
  };
  ASSERT_TRUE(BuildTableFieldList(D(1), &list, o));
  EXPECT_EQ(list.indent, 35);
  EXPECT_EQ(list.items[1].title, "Alt");
  EXPECT_EQ(list.items[0].title, std::string(31, 'n'));
  o.withIcons = false;
  ASSERT_TRUE(BuildTableFieldList(D(1), &list, o));
  EXPECT_EQ(list.items[0].icon, 0);
  EXPECT_EQ(list.indent, 0);
  EXPECT_FALSE(BuildTableFieldList(TbxHandle{}, &list, o));
  EXPECT_TRUE(list.items.empty());
}

}  // namespace
