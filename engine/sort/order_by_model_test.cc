#include "engine/sort/order_by_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sort/alternate_titles.h"
#include "engine/sort/table_test_support.h"
#include "engine/records/table_states.h"

namespace {

class OrderByTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    engine_test::TableFields fields;
    // 32 sortable fields, then one of each type a criterion cannot have.
    for (int i = 1; i <= 32; ++i) fields.push_back({"F" + std::to_string(i), kFieldLongInteger});
    fields.push_back({"Text", kFieldText});
    fields.push_back({"Picture", kFieldPicture});
    fields.push_back({"Blob", kFieldBlob});
    MakeTable(fields);
  }
  void TearDown() override {
    TitleListsInit();
    SetTableNameProc(nullptr);
    TableTest::TearDown();
  }
  static SortCriterion Field(int16_t f) {
    SortCriterion c;
    c.direction = 1;
    c.isField = true;
    c.field = f;
    return c;
  }
};

TEST_F(OrderByTest, CriteriaAreRefusedBeyondThirtyRepeatedOrUnsortable) {
  OrderByModel m(1);
  EXPECT_FALSE(m.InsertCriterion(Field(33), -1));  // text
  EXPECT_FALSE(m.InsertCriterion(Field(34), -1));  // picture
  EXPECT_FALSE(m.InsertCriterion(Field(35), -1));  // BLOB
  EXPECT_FALSE(m.InsertCriterion(Field(36), -1));  // no such field
  EXPECT_TRUE(m.InsertCriterion(Field(1), -1));
  EXPECT_FALSE(m.InsertCriterion(Field(1), -1));  // already there
  for (int16_t f = 2; f <= 30; ++f) EXPECT_TRUE(m.InsertCriterion(Field(f), -1));
  EXPECT_EQ(m.Count(), 30);
  // "bOne" with 30 criteria adds nothing.
  EXPECT_EQ(m.AddField(31, 0, 4, 35), 4);
  EXPECT_EQ(m.Count(), 30);
  EXPECT_EQ(m.FindCriterion(31, 0), -1);
  EXPECT_EQ(m.FindCriterion(30, 0), 29);
}

TEST_F(OrderByTest, ObjectsOfTheDialogChangeTheCriteria) {
  OrderByModel m(1);
  EXPECT_FALSE(m.OpeningButtons().ok);
  EXPECT_FALSE(m.OpeningButtons().removeAll);
  // "bOne" appends the field and moves to the next row (none after the last).
  EXPECT_EQ(m.AddField(5, 0, 0, 35), 1);
  EXPECT_EQ(m.AddField(7, 1, 34, 35), -1);
  EXPECT_EQ(m.At(1).subtable, 0);  // the table's own field
  ASSERT_TRUE(m.InsertCriterion(Field(9), 0));
  EXPECT_EQ(m.At(0).field, 9);
  m.ToggleDirection(0);
  EXPECT_EQ(m.At(0).direction, 0);
  m.MoveCriterion(0, -1);  // dragged below the last row
  EXPECT_EQ(m.At(2).field, 9);
  EXPECT_TRUE(m.HandleKey(127, 1));  // Delete removes the selected row
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m.At(1).field, 9);
  EXPECT_FALSE(m.HandleKey('a', 0));
  OrderByButtons b = m.Buttons(1);
  EXPECT_TRUE(b.edit && b.removeOne && b.removeAll && b.ok);
  b = m.Buttons(-1);
  EXPECT_FALSE(b.edit || b.removeOne);
  m.RemoveAll();
  EXPECT_FALSE(m.Buttons(-1).ok);
}

TEST_F(OrderByTest, CriteriaGoBackToTheTableAndNoneLeaveNoList) {
  ASSERT_TRUE(AddSortCriterion(1, true, 1, 3, 0, TbxHandle{}));
  {
    OrderByModel m(1);
    EXPECT_EQ(m.Count(), 1);
    m.AddField(4, 0, 0, 35);
    m.ToggleDirection(1);
  }
  TableState* s = CurrentTableState(1);
  EXPECT_EQ(s->sortCount, 2);
  SortCriterion c;
  ASSERT_TRUE(GetSortCriterion(1, 1, &c));
  EXPECT_EQ(c.field, 4);
  EXPECT_EQ(c.direction, 0);
  {
    OrderByModel m(1);
    m.RemoveAll();
  }
  EXPECT_EQ(s->sortCount, 0);
  EXPECT_FALSE(s->sortEntries);
}

TEST_F(OrderByTest, AlternateTitlesHideFieldsWithoutOne) {
  TitleListsInit();
  const TbxHandle d = EngineTableDescriptor(1);
  unsigned char out[32];
  FieldTitleGet(d, 2, out, false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "F2");  // no record: the name
  SetTableNameProc([](int16_t table, unsigned char name[32]) {
    name[0] = 6;
    std::memcpy(name + 1, "Table", 5);
    name[6] = char('0' + table);
  });
  TableTitleGet(d, out, false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "Table1");
  const std::vector<std::pair<int16_t, std::string>> titles = {{1, "First"},
                                                               {3, std::string(40, 'x')}};
  ASSERT_TRUE(TitleRecordAdd(false, d, "People", &titles));
  EXPECT_EQ(TitleTableIndex(d, false), 1);
  EXPECT_EQ(TitleTableIndex(d, true), -1);
  FieldTitleGet(d, 1, out, false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "First");
  FieldTitleGet(d, 2, out, false);
  EXPECT_EQ(out[0], 0);  // listed record without the field: hidden
  FieldTitleGet(d, 3, out, false);
  EXPECT_EQ(out[0], 31);
  TableTitleGet(d, out, false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "People");
}

}  // namespace
