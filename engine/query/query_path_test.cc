// Lines on a field of a subtable: true when one subrecord matches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/query/query_execute.h"
#include "engine/records/table_states.h"
#include "engine/sort/table_test_support.h"
#include "engine/zone/cache_zone.h"

namespace {

constexpr int16_t kSubtableId = 2001;

class QueryPathTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    engine_test::FieldSpecForTest lines{"Lines", kFieldSubtable};
    lines.flags = kSubtableId;
    MakeTable({{"Name", kFieldAlpha, 20}, lines});
    EngineAddSubtableDescriptor(kSubtableId,
                                engine_test::MakeDescriptor(0, {{"Qty", kFieldLongInteger}}));
    for (int32_t r = 0; r < 30; ++r) AddWithSubrecords(r);
  }
  // Record r with r % 4 subrecords of quantity 10 r + j.
  void AddWithSubrecords(int32_t r) {
    GotoRecord(1, -4, true, nullptr);
    TableState* s = CurrentTableState(1);
    const TbxHandle d = EngineTableDescriptor(1);
    const TbxHandle sub = EngineSubtableDescriptor(kSubtableId);
    TbxHandle first, previous;
    for (int32_t j = 0; j < r % 4; ++j) {
      TbxHandle h;
      ASSERT_EQ(RecordNewEmpty(sub, &h, false), 0);
      FieldValueCell qty;
      qty.longValue = 10 * r + j;
      ASSERT_EQ(RecordSetFieldValue(sub, h, 1, qty), 0);
      if (!first) {
        first = h;
      } else {
        static_cast<RecordHeader*>(CacheHandleDeref(previous))->nextAll = h.id;
      }
      previous = h;
    }
    FieldValueCell v;
    v.handle = first;
    ASSERT_EQ(RecordSetFieldValue(d, s->record, 2, v), 0);
    s->changed = 1;
    ASSERT_EQ(SaveNewRecord(1, -1), 0);
    TableReleaseCurrent(1);
  }
};

TEST_F(QueryPathTest, APathLineMatchesWhenOneSubrecordDoes) {
  struct Case {
    const char* name;
    uint8_t comparator;
    int32_t value;
    std::vector<int32_t> want;
  };
  // Record r holds 10 r .. 10 r + r % 4 - 1.
  std::vector<int32_t> above200, none;
  for (int32_t r = 0; r < 30; ++r) {
    if (r % 4 != 0 && 10 * r + r % 4 - 1 > 200) above200.push_back(r);
  }
  const Case cases[] = {
      {"equal", kCompareEqual, 72, {7}},
      {"equal to a missing quantity", kCompareEqual, 53, none},
      {"greater", kCompareGreater, 200, above200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueryContext q;
    q.table = 1;
    CriteriaLine line;
    line.field = -2;
    line.comparator = c.comparator;
    LineSetLong(&line, kFieldLongInteger, c.value);
    q.lines = {line};
    QueryPathEntry path;
    path.count = 1;
    path.fields[0] = 1;
    q.paths = {path};
    QueryOutcome out;
    ASSERT_EQ(QueryExecute(&q, QueryOptions{}, &out), 0);
    EXPECT_EQ(out.records, c.want);
  }
}

}  // namespace
