#include "engine/walk/aggregate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/walk/walk_test_support.h"

namespace {

using table_test::Row;
using walk_test::gSelections;
using walk_test::gWrites;

constexpr int16_t kAmount = 1, kCode = 2, kBig = 3, kWhen = 4, kName = 5, kFlag = 6, kClock = 7;

class AggregateTest : public walk_test::WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    MakeTable({{"Amount", kFieldReal},
               {"Code", kFieldInteger},
               {"Big", kFieldLongInteger},
               {"When", kFieldDate},
               {"Name", kFieldAlpha, 20},
               {"Flag", kFieldBoolean},
               {"Clock", kFieldTime}});
    std::mt19937 rng(11);
    for (int32_t r = 0; r < 350; ++r) {
      Row row(7);
      row[0].real = double(int32_t(rng() % 20001) - 10000) / 8.0;
      row[1].integer = int32_t(rng() % 65536) - 32768;
      row[2].integer = int32_t(int64_t(rng() % 4000000000u) - 2000000000);
      row[3].date =
          DateRec{int16_t(1 + rng() % 28), int16_t(1 + rng() % 12), int16_t(1990 + rng() % 30)};
      row[4].alpha = std::string(1, char('a' + rng() % 26));
      row[5].integer = int32_t(rng() % 2);
      row[6].integer = int32_t(rng() % 86400);
      ASSERT_EQ(AddRecord(row), r);
      rows_.push_back(row);
    }
    for (int32_t r = 5; r < 350; r += 11) DeleteRecord(r);
    for (int32_t r = 0; r < 350; ++r) {
      if (r % 11 != 5) live_.push_back(r);
    }
    for (int16_t f = kAmount; f <= kClock; ++f) IndexField(f);
  }

  int16_t IndexOf(int16_t field) const {
    return DescriptorView(EngineTableDescriptor(1)).IndexNumber(field);
  }

  // The number a field of a record counts as; false for alpha and date.
  bool Number(int32_t record, int16_t field, double* out) const {
    const table_test::Value& v = rows_[size_t(record)][size_t(field - 1)];
    switch (field) {
      case kAmount: *out = v.real; return true;
      case kWhen:
      case kName: return false;
      default: *out = v.integer; return true;
    }
  }

  // The aggregate computed from the fixture's values.
  double Reference(int16_t field, int16_t kind, const std::vector<int32_t>& records) const {
    std::vector<double> values;
    for (int32_t r : records) {
      double v = 0;
      if (Number(r, field, &v)) values.push_back(v);
    }
    if (values.empty()) return 0;
    double sum = 0;
    for (double v : values) sum += v;
    switch (kind) {
      case kAggregateSum: return sum;
      case kAggregateAverage: return sum / double(records.size());
      case kAggregateMaximum: return *std::max_element(values.begin(), values.end());
      default: return *std::min_element(values.begin(), values.end());
    }
  }

  double Aggregate(int16_t field, int16_t kind, int32_t record = -1, double value = 0) {
    return SelectionAggregate(IndexOf(field), kind,
                              DescriptorView(EngineTableDescriptor(1)).FieldType(field), 1, record,
                              value);
  }

  std::vector<Row> rows_;
  std::vector<int32_t> live_;
};

TEST_F(AggregateTest, AggregatesEqualTheFixtureValues) {
  std::vector<int32_t> third, one = {live_[17]};
  for (size_t i = 1; i < live_.size(); i += 3) third.push_back(live_[i]);
  struct Selection {
    const char* name;
    std::vector<int32_t> records;
  };
  const Selection selections[] = {
      {"every live record", live_}, {"every third", third}, {"one record", one}, {"empty", {}}};
  const char* kinds[] = {"", "sum", "average", "maximum", "minimum"};
  for (const Selection& s : selections) {
    gSelections[1] = s.records;
    for (int16_t field = kAmount; field <= kClock; ++field) {
      for (int16_t kind = kAggregateSum; kind <= kAggregateMinimum; ++kind) {
        SCOPED_TRACE(std::string(s.name) + ", field " + std::to_string(field) + ", " + kinds[kind]);
        EngineClearError();
        const double want = Reference(field, kind, s.records);
        EXPECT_NEAR(Aggregate(field, kind), want, 1e-9 * (1 + std::abs(want)));
        EXPECT_EQ(LastEngineError, 0);
        EXPECT_EQ(CurrentIndexNumber(), 0);
      }
    }
  }
  // The selection is read, never replaced.
  EXPECT_EQ(gWrites, 0);
}

// The record being edited counts with the value given instead of its
// indexed key, also when its old key was the extreme one.
TEST_F(AggregateTest, AGivenRecordCountsWithItsNewValue) {
  std::vector<int32_t> records(live_.begin(), live_.begin() + 40);
  gSelections[1] = records;
  auto lowest = *std::min_element(records.begin(), records.end(), [&](int32_t a, int32_t b) {
    return rows_[size_t(a)][0].real < rows_[size_t(b)][0].real;
  });
  auto highest = *std::max_element(records.begin(), records.end(), [&](int32_t a, int32_t b) {
    return rows_[size_t(a)][0].real < rows_[size_t(b)][0].real;
  });
  struct Case {
    const char* name;
    int16_t kind;
    int32_t record;
    double value;
  };
  const Case cases[] = {
      {"sum", kAggregateSum, records[3], 99999.5},
      {"average", kAggregateAverage, records[9], -4.25},
      {"minimum raised above its old key", kAggregateMinimum, lowest, 5000},
      {"maximum lowered below its old key", kAggregateMaximum, highest, -5000},
      {"minimum lowered", kAggregateMinimum, records[0], -1e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Row saved = rows_[size_t(c.record)];
    rows_[size_t(c.record)][0].real = c.value;
    const double want = Reference(kAmount, c.kind, records);
    rows_[size_t(c.record)] = saved;
    EXPECT_NEAR(Aggregate(kAmount, c.kind, c.record, c.value), want, 1e-9 * (1 + std::abs(want)));
  }
  // A record outside the selection changes nothing.
  EXPECT_NEAR(Aggregate(kAmount, kAggregateSum, live_[200], 1e9),
              Reference(kAmount, kAggregateSum, records), 1e-6);
}

TEST_F(AggregateTest, InsideATransactionCreatedAndChangedKeysCount) {
  std::vector<int32_t> records(live_.begin(), live_.begin() + 30);
  StartTransaction(5);
  const int16_t index = IndexOf(kBig);
  ASSERT_TRUE(BeginIndexUpdate(index));
  auto key = [](int32_t v) {
    FieldValueCell c;
    c.longValue = v;
    return IndexKeyFromCell(kFieldLongInteger, c);
  };
  // A stored record's key changes; three created records are selected.
  const int32_t changed = records[2];
  ASSERT_EQ(IndexDeleteKey(key(rows_[size_t(changed)][2].integer), changed), 0);
  ASSERT_EQ(IndexInsertKey(key(2000000000), changed), 0);
  rows_[size_t(changed)][2].integer = 2000000000;
  for (int32_t n = 0; n < 4; ++n)
    ASSERT_EQ(IndexInsertKey(key(-2100000000 + n), kFirstTransactionRecord + n), 0);
  EndIndexUpdate();
  double sum = Reference(kBig, kAggregateSum, records);
  for (int32_t n = 0; n < 3; ++n) {
    records.push_back(kFirstTransactionRecord + n);
    sum += -2100000000.0 + n;
  }
  gSelections[1] = records;
  EXPECT_DOUBLE_EQ(Aggregate(kBig, kAggregateSum), sum);
  EXPECT_DOUBLE_EQ(Aggregate(kBig, kAggregateAverage), sum / double(records.size()));
  EXPECT_DOUBLE_EQ(Aggregate(kBig, kAggregateMaximum), 2000000000.0);
  EXPECT_DOUBLE_EQ(Aggregate(kBig, kAggregateMinimum), -2100000000.0);
}

TEST_F(AggregateTest, RefusalsAnswerZeroAndChangeNothing) {
  gSelections[1] = live_;
  struct Case {
    const char* name;
    int16_t index;
    int16_t kind;
    int16_t table;
    int16_t want;
  };
  const Case cases[] = {
      {"no such kind", IndexOf(kAmount), 5, 1, kEngineErrBadIndexPage},
      {"no such index", 40, kAggregateSum, 1, kEngineErrBadIndexPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineClearError();
    EXPECT_EQ(SelectionAggregate(c.index, c.kind, kFieldReal, c.table, -1, 0), 0);
    EXPECT_EQ(LastEngineError, c.want);
  }
  DenyRead(1);
  EngineClearError();
  EXPECT_EQ(Aggregate(kAmount, kAggregateSum), 0);
  EXPECT_EQ(LastEngineError, kEngineErrNoReadAccess);
  EXPECT_EQ(gSelections[1], live_);
  EXPECT_EQ(gWrites, 0);
  EXPECT_EQ(CurrentIndexNumber(), 0);
}

}  // namespace
