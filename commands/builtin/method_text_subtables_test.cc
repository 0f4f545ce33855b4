// A method walks a subtable of the current record: the subfield it reads
// and writes is the one of the subtable field's current subrecord, as the
// process's relation states hold it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/method_text_test_support.h"
#include "engine/records/record_buffer.h"
#include "engine/records/relations.h"
#include "engine/records/table_states.h"
#include "engine/zone/cache_zone.h"
#include "language/interpreter/field_values.h"
#include "language/tokens/tokenizer.h"

namespace {

using method_text_test::MethodTextTest;

constexpr int16_t kName = 2;  // Customers' subtable field: Last, First
constexpr int16_t kLast = 1;

class MethodSubtablesTest : public MethodTextTest {
 protected:
  void SetUp() override {
    MethodTextTest::SetUp();
    customers_ = EngineTableDescriptor(1);
    ASSERT_EQ(RecordNewEmpty(customers_, &record_, false), 0);
    TableState* state = CurrentTableState(1);
    ASSERT_NE(state, nullptr);
    state->record = record_;
    state->currentRecord = -3;
  }
  void TearDown() override {
    TableState* state = CurrentTableState(1);
    state->record = TbxHandle{};
    state->currentRecord = -1;
    if (const TbxHandle states = TableRelationStates(customers_))
      RelationSetCurrentSubrecord(states, kName, TbxHandle{});
    RecordDispose(customers_, record_);
    MethodTextTest::TearDown();
  }
  // The current record's Name subrecords, with these last names.
  void Subrecords(const std::vector<std::string>& lasts) {
    const TbxHandle sub = SubtableTreeOf(customers_, kName);
    ASSERT_TRUE(sub);
    TbxHandle first, previous;
    for (const std::string& last : lasts) {
      TbxHandle h;
      ASSERT_EQ(RecordNewEmpty(sub, &h, false), 0);
      FieldValueCell v;
      v.alpha[0] = uint8_t(last.size());
      std::memcpy(v.alpha + 1, last.data(), last.size());
      ASSERT_EQ(RecordSetFieldValue(sub, h, kLast, v), 0);
      if (!first) {
        first = h;
      } else {
        auto* p = static_cast<RecordHeader*>(CacheHandleDeref(previous));
        p->nextAll = h.id;
        p->nextSelected = h.id;
      }
      previous = h;
    }
    FieldValueCell chain;
    chain.handle = first;
    ASSERT_EQ(RecordSetFieldValue(customers_, record_, kName, chain), 0);
    ASSERT_EQ(RecordSetFieldHandle(customers_, record_, kName, first), 0);
  }
  TbxHandle customers_, record_;
};

TEST_F(MethodSubtablesTest, TheCurrentSubrecordIsTheOneAMethodReadsAndWrites) {
  Subrecords({"Curie", "Noether", "Meitner"});
  Run("before:=[Customers]Name'Last\rLast subrecord([Customers]Name)\r"
      "last:=[Customers]Name'Last\r[Customers]Name'Last:=\"Franklin\"\r"
      "again:=[Customers]Name'Last");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(TextOf("before"), "");  // no current subrecord yet
  EXPECT_EQ(TextOf("last"), "Meitner");
  EXPECT_EQ(TextOf("again"), "Franklin");

  // The owner of the subtable is found from its descriptor alone, and its
  // current subrecord is the one the method changed.
  int16_t field = 0;
  const TbxHandle sub = SubtableTreeOf(customers_, kName);
  const TbxHandle owner = FindSubtableOwner(sub, &field, TbxHandle{});
  ASSERT_TRUE(owner);
  EXPECT_EQ(field, kName);
  const TbxHandle current = CurrentRecordOfDescriptor(sub);
  ASSERT_TRUE(current);
  FieldValueCell v;
  RecordGetFieldValue(sub, current, kLast, &v);
  EXPECT_EQ(std::string(v.alpha + 1, v.alpha + 1 + v.alpha[0]), "Franklin");
}

}  // namespace

namespace {

// A field's bit in the current record's modified bitmap: set once a method
// writes the field, never for another field or field 0.
TEST_F(MethodSubtablesTest, AFieldWrittenIsModifiedAndNoOther) {
  // As after a save: no field modified.
  auto* head = static_cast<RecordHeader*>(CacheHandleLock(record_));
  std::memset(head->modified, 0, sizeof head->modified);
  CacheHandleUnlock(record_);
  Run("before:=Field modified([Customers]City)\r[Customers]City:=\"Lyon\"\r"
      "after:=Field modified([Customers]City)\rnotes:=Field modified([Customers]Notes)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Value("before").type, kValBoolean);
  EXPECT_FALSE(CellBoolean(Value("before")));
  EXPECT_TRUE(CellBoolean(Value("after")));
  EXPECT_FALSE(CellBoolean(Value("notes")));
}

}  // namespace
