#include "engine/query/query_execute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/index/index_page_io.h"
#include "engine/records/table_states.h"
#include "engine/select/selection.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/table_test_support.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_services.h"
#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_save.h"
#include "engine/transaction/transaction.h"
#include "resources/runtime/real_format_compare.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

using table_test::Row;

constexpr int16_t kId = 1, kCode = 2, kName = 3, kAmount = 4, kWhen = 5, kFlag = 6, kNote = 7,
                  kExtra = 8;

std::vector<int32_t> gSelection;

class QueryTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    gSelection.clear();
    SelectionAccessHooks hooks;
    hooks.read = [](int16_t, std::vector<int32_t>* r) {
      *r = gSelection;
      return true;
    };
    hooks.write = [](int16_t, const std::vector<int32_t>& r) {
      gSelection = r;
      return true;
    };
    hooks.write_bitmap = [](int16_t, const std::vector<uint8_t>& bits) {
      gSelection.clear();
      for (int32_t n = 0; n < int32_t(bits.size()) * 8; ++n) {
        if ((bits[size_t(n >> 3)] >> (n & 7)) & 1) gSelection.push_back(n);
      }
      return true;
    };
    SetSelectionAccessHooks(hooks);
  }
  void TearDown() override {
    SetSelectionAccessHooks({});
    SetUserAccessProc(nullptr);
    ResetTextCompareSettings();
    RealComparisonTolerance = 1e-6;
    TableTest::TearDown();
  }

  // count records; every fifth deleted; every field but Note and Extra indexed.
  void Fill(int32_t count, uint32_t seed) {
    MakeTable({{"Id", kFieldLongInteger},
               {"Code", kFieldInteger},
               {"Name", kFieldAlpha, 20},
               {"Amount", kFieldReal},
               {"When", kFieldDate},
               {"Flag", kFieldBoolean},
               {"Note", kFieldAlpha, 20},
               {"Extra", kFieldLongInteger}});
    std::mt19937 rng(seed);
    // Lower case only: under the identity collation of the tests the search
    // comparison tells case apart where the index order does not.
    const char* names[] = {"pear", "apples", "apple",  "apricot", "fig",
                           "kiwi", "figs",   "papaya", ""};
    for (int32_t r = 0; r < count; ++r) {
      Row row(8);
      const int32_t ids[] = {INT32_MIN, INT32_MAX, 0, -1};
      row[0].integer = rng() % 10 == 0 ? ids[rng() % 4] : int32_t(rng() % 200) - 100;
      const int16_t codes[] = {-32768, 32767, 0, -32767};
      row[1].integer = rng() % 10 == 0 ? codes[rng() % 4] : int32_t(rng() % 30) - 15;
      row[2].alpha = names[rng() % 9];
      row[3].real = double(rng() % 20) * 0.5 + (rng() % 4 == 0 ? 1e-7 : 0.0);
      row[4].date =
          DateRec{int16_t(1 + rng() % 28), int16_t(1 + rng() % 12), int16_t(1999 + rng() % 3)};
      row[5].integer = int32_t(rng() % 2);
      row[6].alpha = names[rng() % 9];
      row[7].integer = int32_t(rng() % 50);
      AddRecord(row);
      rows_.push_back(row);
    }
    for (int32_t r = 4; r < count; r += 5) DeleteRecord(r);
    for (int16_t f : {kId, kCode, kName, kAmount, kWhen, kFlag}) IndexField(f);
  }

  static CriteriaLine Line(int16_t field, uint8_t comparator, uint8_t logic) {
    CriteriaLine l;
    l.field = field;
    l.comparator = comparator;
    l.logic = logic;
    return l;
  }
  static CriteriaLine LongLine(int16_t field, uint8_t c, int32_t v, uint8_t logic = kLogicAnd) {
    CriteriaLine l = Line(field, c, logic);
    LineSetLong(&l, kFieldLongInteger, v);
    return l;
  }
  static CriteriaLine WordLine(int16_t field, uint8_t c, int16_t v, uint8_t logic = kLogicAnd) {
    CriteriaLine l = Line(field, c, logic);
    LineSetWord(&l, kFieldInteger, v);
    return l;
  }
  static CriteriaLine RealLine(int16_t field, uint8_t c, double v, uint8_t logic = kLogicAnd) {
    CriteriaLine l = Line(field, c, logic);
    LineSetReal(&l, v);
    return l;
  }
  static CriteriaLine AlphaLine(int16_t field, uint8_t c, const std::string& v,
                                uint8_t logic = kLogicAnd) {
    CriteriaLine l = Line(field, c, logic);
    unsigned char p[84] = {};
    p[0] = uint8_t(v.size());
    std::memcpy(p + 1, v.data(), v.size());
    LineSetAlpha(&l, kFieldAlpha, p);
    return l;
  }

  QueryOutcome Run(std::vector<CriteriaLine> lines, bool noIndexes, bool inSelection = false,
                   int16_t* error = nullptr) {
    QueryContext q;
    q.table = 1;
    q.lines = std::move(lines);
    q.lines[0].logic = kLogicNone;
    q.paths.resize(q.lines.size());
    QueryOptions o;
    o.noIndexes = noIndexes;
    o.inSelection = inSelection;
    QueryOutcome out;
    const int16_t e = QueryExecute(&q, o, &out);
    if (error) {
      *error = e;
    } else {
      EXPECT_EQ(e, 0);
    }
    return out;
  }

  std::vector<int32_t> LiveWhere(const std::function<bool(const Row&)>& test) {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < int32_t(rows_.size()); ++r) {
      if (r % 5 != 4 && test(rows_[size_t(r)])) out.push_back(r);
    }
    return out;
  }

  std::vector<Row> rows_;
};

// A random line on a random field: values drawn near the data and at the
// edges of each type's range.
CriteriaLine RandomLine(std::mt19937& rng) {
  const uint8_t logics[] = {kLogicAnd, kLogicAnd, kLogicOr, kLogicExcept};
  const uint8_t logic = logics[rng() % 4];
  const auto comparator = uint8_t(1 + rng() % 6);
  const int16_t fields[] = {kId, kCode, kName, kAmount, kWhen, kFlag, kNote, kExtra};
  const int16_t field = fields[rng() % 8];
  CriteriaLine l;
  l.field = field;
  l.comparator = comparator;
  l.logic = logic;
  switch (field) {
    case kId:
    case kExtra: {
      const int32_t edges[] = {INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1};
      LineSetLong(&l, kFieldLongInteger,
                  rng() % 5 == 0 ? edges[rng() % 4] : int32_t(rng() % 220) - 110);
      break;
    }
    case kCode: {
      // Long values beyond the integer field's range, and its edges.
      const int32_t edges[] = {-32768, 32767, 40000, -40000, 32766, -32767};
      LineSetLong(&l, kFieldLongInteger,
                  rng() % 3 == 0 ? edges[rng() % 6] : int32_t(rng() % 34) - 17);
      break;
    }
    case kAmount: {
      const double v = double(rng() % 22) * 0.5 - 0.5 + (rng() % 3 == 0 ? 5e-7 : 0.0);
      if (rng() % 4 == 0) {
        LineSetLong(&l, kFieldLongInteger, int32_t(v));  // a whole number line
      } else {
        LineSetReal(&l, v);
      }
      break;
    }
    case kWhen:
      LineSetDate(
          &l, DateRec{int16_t(1 + rng() % 28), int16_t(1 + rng() % 12), int16_t(1999 + rng() % 3)});
      break;
    case kFlag: {
      LineSetWord(&l, kFieldBoolean, int16_t(rng() % 2));
      l.comparator = rng() % 2 ? kCompareEqual : kCompareNotEqual;
      break;
    }
    default: {
      const char* values[] = {"apple", "figs", "ap@",  "@p@",  "@pp@",
                              "pear",  "",     "kiwi", "p@ya", "@"};
      const char* v = values[rng() % 10];
      unsigned char p[84] = {};
      p[0] = uint8_t(std::strlen(v));
      std::memcpy(p + 1, v, p[0]);
      LineSetAlpha(&l, kFieldAlpha, p);
      if (rng() % 3 == 0) l.comparator = rng() % 2 ? kCompareContains : kCompareNotContains;
      break;
    }
  }
  return l;
}

TEST_F(QueryTest, IndexedAndSequentialExecutionSelectTheSameRecords) {
  int32_t indexed = 0, partly = 0;
  for (uint32_t seed : {1u, 2u}) {
    Fill(300, seed);
    std::mt19937 rng(seed * 77);
    for (int q = 0; q < 250; ++q) {
      std::vector<CriteriaLine> lines;
      const int n = 1 + int(rng() % 4);
      for (int i = 0; i < n; ++i) lines.push_back(RandomLine(rng));
      // Wildcards may act anywhere, or only at the ends of a value.
      CurrentTextCompareSettings().wildcardAtEndsOnly = rng() % 4 == 0;
      const QueryOutcome a = Run(lines, false);
      const QueryOutcome b = Run(lines, true);
      ASSERT_FALSE(b.indexUsed);
      ASSERT_EQ(a.records, b.records) << "seed " << seed << " query " << q;
      indexed += a.allIndexed;
      partly += a.indexUsed && !a.allIndexed;
    }
    TearDown();
    SetUp();
    rows_.clear();
  }
  // Both ways were exercised often.
  EXPECT_GT(indexed, 100);
  EXPECT_GT(partly, 20);
}

TEST_F(QueryTest, BoundsAtTheEdgesOfEachType) {
  Fill(400, 3);
  struct Case {
    const char* name;
    CriteriaLine line;
    std::function<bool(const Row&)> want;
  };
  const Case cases[] = {
      {"integer > 32767 selects nothing", LongLine(kCode, kCompareGreater, 32767),
       [](const Row&) { return false; }},
      {"integer > 40000 selects nothing", LongLine(kCode, kCompareGreater, 40000),
       [](const Row&) { return false; }},
      {"integer < 40000 selects all", LongLine(kCode, kCompareLess, 40000),
       [](const Row&) { return true; }},
      {"integer <= -32768 finds the minimum", WordLine(kCode, kCompareLessOrEqual, -32768),
       [](const Row& r) { return r[1].integer == -32768; }},
      {"integer < -32767 finds the minimum", WordLine(kCode, kCompareLess, -32767),
       [](const Row& r) { return r[1].integer == -32768; }},
      {"long <= INT32_MIN finds the minimum", LongLine(kId, kCompareLessOrEqual, INT32_MIN),
       [](const Row& r) { return r[0].integer == INT32_MIN; }},
      {"long >= INT32_MAX finds the maximum", LongLine(kId, kCompareGreaterOrEqual, INT32_MAX),
       [](const Row& r) { return r[0].integer == INT32_MAX; }},
      {"long < 0 takes INT32_MIN", LongLine(kId, kCompareLess, 0),
       [](const Row& r) { return r[0].integer < 0; }},
      // 1e-7 lies within the tolerance: x.0000001 is equal to x, not above it.
      {"real > 2 within tolerance", RealLine(kAmount, kCompareGreater, 2.0),
       [](const Row& r) { return r[3].real > 2.0 + 1e-6; }},
      {"real >= 2 within tolerance", RealLine(kAmount, kCompareGreaterOrEqual, 2.0),
       [](const Row& r) { return r[3].real >= 2.0 - 1e-6; }},
      {"real < 2 within tolerance", RealLine(kAmount, kCompareLess, 2.0),
       [](const Row& r) { return r[3].real < 2.0 - 1e-6; }},
      {"real = 2 within tolerance", RealLine(kAmount, kCompareEqual, 2.0),
       [](const Row& r) { return std::abs(r[3].real - 2.0) <= 1e-6; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int32_t> want = LiveWhere(c.want);
    const QueryOutcome a = Run({c.line}, false);
    EXPECT_TRUE(a.allIndexed);
    EXPECT_EQ(a.records, want);
    EXPECT_EQ(Run({c.line}, true).records, want);
  }
}

TEST_F(QueryTest, TwoRangeLinesOnOneFieldMakeOneIndexRange) {
  Fill(200, 4);
  const QueryOutcome out = Run(
      {WordLine(kCode, kCompareGreater, 10), WordLine(kCode, kCompareLess, 20, kLogicAnd)}, false);
  EXPECT_TRUE(out.allIndexed);
  EXPECT_EQ(out.records,
            LiveWhere([](const Row& r) { return r[1].integer >= 11 && r[1].integer <= 19; }));
  // After an OR the second line narrows the union, not the first line alone.
  const std::vector<CriteriaLine> lines = {LongLine(kId, kCompareEqual, 5),
                                           WordLine(kCode, kCompareGreater, 10, kLogicOr),
                                           WordLine(kCode, kCompareLess, 13, kLogicAnd)};
  const auto want = LiveWhere(
      [](const Row& r) { return (r[0].integer == 5 || r[1].integer > 10) && r[1].integer < 13; });
  EXPECT_EQ(Run(lines, false).records, want);
  EXPECT_EQ(Run(lines, true).records, want);
}

TEST_F(QueryTest, InvertedIndexSearchLeavesDeletedRecordsOut) {
  Fill(100, 5);
  const QueryOutcome out = Run({LongLine(kId, kCompareNotEqual, 7)}, false);
  EXPECT_TRUE(out.indexUsed);
  for (int32_t r : out.records) EXPECT_NE(r % 5, 4) << r;
  EXPECT_EQ(out.records, LiveWhere([](const Row& r) { return r[0].integer != 7; }));
}

TEST_F(QueryTest, AnOrOnAFieldWithoutIndexLeavesEveryLineToTheScan) {
  Fill(100, 6);
  const std::vector<CriteriaLine> lines = {LongLine(kId, kCompareLess, 0),
                                           LongLine(kExtra, kCompareEqual, 3, kLogicOr)};
  const QueryOutcome out = Run(lines, false);
  EXPECT_FALSE(out.indexUsed);
  EXPECT_EQ(out.indexedLines, 0);
  EXPECT_EQ(out.records,
            LiveWhere([](const Row& r) { return r[0].integer < 0 || r[7].integer == 3; }));
  // AND lines: the indexed ones go first, the others are scanned.
  const QueryOutcome mixed =
      Run({LongLine(kExtra, kCompareEqual, 3), LongLine(kId, kCompareLess, 0)}, false);
  EXPECT_TRUE(mixed.indexUsed);
  EXPECT_EQ(mixed.indexedLines, 1);
  EXPECT_EQ(mixed.records,
            LiveWhere([](const Row& r) { return r[0].integer < 0 && r[7].integer == 3; }));
}

// An index that cannot be opened (the process holds another one): a query
// that only indexes answer selects nothing; one with lines left to the scan
// reads every line from the records.
TEST_F(QueryTest, AnIndexThatCannotBeOpenedEmptiesAnAllIndexedQueryOnly) {
  Fill(100, 7);
  gSelection = {1, 2, 3};
  ASSERT_TRUE(BeginIndexUpdate(DescriptorView(EngineTableDescriptor(1)).IndexNumber(kFlag)));
  const QueryOutcome indexed = Run({LongLine(kId, kCompareGreater, 20)}, false);
  EXPECT_TRUE(indexed.allIndexed);
  EXPECT_FALSE(indexed.indexUsed);
  EXPECT_TRUE(indexed.records.empty());
  EXPECT_TRUE(gSelection.empty());
  const QueryOutcome mixed =
      Run({LongLine(kId, kCompareGreater, 20), LongLine(kExtra, kCompareLess, 25)}, false);
  EndIndexUpdate();
  EXPECT_FALSE(mixed.indexUsed);
  std::vector<int32_t> want =
      LiveWhere([](const Row& r) { return r[0].integer > 20 && r[7].integer < 25; });
  std::vector<int32_t> got = mixed.records;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

// Outside a transaction a scan meets the records in the record cache first,
// then the others in data-file order: on their packed images when every line
// is a plain field, through the bitmap cursor otherwise.  Inside a
// transaction, or with the table's scan flag clear, record-number order.
TEST_F(QueryTest, ScanOnlyQueriesMeetCachedRecordsFirstThenDataFileOrder) {
  Fill(60, 21);
  // Records re-saved longer move behind the others in the file.
  for (int32_t r : {2, 10, 31}) {
    GotoRecord(1, r, true, nullptr);
    FieldValueCell c;
    std::memcpy(c.alpha, "\x14zzzzzzzzzzzzzzzzzzzz", 21);
    ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(1), CurrentTableState(1)->record, kNote, c),
              0);
    CurrentTableState(1)->changed = 1;
    ASSERT_EQ(SaveExistingRecord(1), 0);
    TableReleaseCurrent(1);
  }
  CacheFlushNow(true);
  // Only records 40 and 7 in the cache (a scan leaves what it read there).
  auto cacheTwo = [] {
    RecordCacheReleaseTable(1);
    for (int32_t r : {40, 7}) {
      TbxHandle buffer;
      ASSERT_EQ(LoadRecord(EngineTableDescriptor(1), &buffer, r, 1), 0);
      RecordDispose(EngineTableDescriptor(1), buffer);
    }
  };
  std::vector<int32_t> uncached;
  for (int32_t r : LiveWhere([](const Row&) { return true; }))
    if (r != 40 && r != 7) uncached.push_back(r);
  std::stable_sort(uncached.begin(), uncached.end(), [](int32_t a, int32_t b) {
    int32_t length = 0;
    return GetRecordAddress(a, 1, &length) < GetRecordAddress(b, 1, &length);
  });
  std::vector<int32_t> want = {7, 40};
  want.insert(want.end(), uncached.begin(), uncached.end());
  ASSERT_NE(want, LiveWhere([](const Row&) { return true; })) << "the file order differs";
  struct Case {
    const char* name;
    CriteriaLine line;
  };
  const Case cases[] = {
      {"a plain line, on images", LongLine(kExtra, kCompareGreaterOrEqual, 0)},
      {"a line on alpha, on images", AlphaLine(kNote, kCompareNotEqual, "none of them")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cacheTwo();
    EXPECT_EQ(Run({c.line}, true).records, want);
    EXPECT_EQ(gSelection, want);
  }
  CurrentTableState(1)->scanByAddress = 0;
  cacheTwo();
  EXPECT_EQ(Run({LongLine(kExtra, kCompareGreaterOrEqual, 0)}, true).records,
            LiveWhere([](const Row&) { return true; }));
}

TEST_F(QueryTest, QueryInASparseSelectionReadsTheRecords) {
  Fill(200, 8);
  gSelection = {0, 1, 2, 3, 5, 7, 9, 10, 11, 150};
  QueryContext q;
  q.table = 1;
  q.lines = {LongLine(kId, kCompareGreater, -50, kLogicNone)};
  q.paths.resize(1);
  QueryOptions o;
  o.inSelection = true;
  o.densityThreshold = 10000;  // 10 of 160 records: 6250 per 100000
  QueryOutcome out;
  ASSERT_EQ(QueryExecute(&q, o, &out), 0);
  EXPECT_FALSE(out.indexUsed);
  std::vector<int32_t> want;
  for (int32_t r : {0, 1, 2, 3, 5, 7, 9, 10, 11, 150}) {
    if (rows_[size_t(r)][0].integer > -50) want.push_back(r);
  }
  EXPECT_EQ(out.records, want);
  EXPECT_EQ(gSelection, want);
  // Above the threshold the index answers within the selection.
  gSelection = {0, 1, 2, 3, 5, 7, 9, 10, 11, 150};
  o.densityThreshold = 0;
  ASSERT_EQ(QueryExecute(&q, o, &out), 0);
  EXPECT_TRUE(out.indexUsed);
  EXPECT_EQ(out.records, want);
}

TEST_F(QueryTest, QueryNeedsTheTableReadAccess) {
  Fill(20, 9);
  gSelection = {1, 2};
  EngineTable(1)->accessGroups[0] = 4;
  SetUserAccessProc([](int16_t group) { return group == 0; });
  int16_t error = 0;
  Run({LongLine(kId, kCompareGreater, 0)}, false, false, &error);
  EXPECT_EQ(error, kEngineErrNoReadAccess);
  EXPECT_EQ(gSelection, (std::vector<int32_t>{1, 2}));
}

TEST_F(QueryTest, AlphaPatternsThroughTheIndexAndTheScan) {
  Fill(200, 10);
  struct Case {
    const char* name;
    CriteriaLine line;
    bool indexed;
  };
  const Case cases[] = {
      {"prefix", AlphaLine(kName, kCompareEqual, "ap@"), true},
      {"pattern", AlphaLine(kName, kCompareEqual, "@p@"), true},
      {"contains", AlphaLine(kName, kCompareContains, "p"), true},
      {"does not contain", AlphaLine(kName, kCompareNotContains, "i"), true},
      {"wildcard inside", AlphaLine(kName, kCompareEqual, "p@ya"), false},
      {"prefix with contains", AlphaLine(kName, kCompareContains, "ap@"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QueryOutcome a = Run({c.line}, false);
    EXPECT_EQ(a.indexUsed, c.indexed);
    EXPECT_EQ(a.records, Run({c.line}, true).records);
  }
}

// The glue to the selection layer: results become the table's selection in
// either form, and a query in selection reads it back.
TEST_F(QueryTest, ResultsBecomeTheTableSelectionOfTheSelectionLayer) {
  Fill(120, 11);
  InstallSelectionLayer();
  InstallSelectionAccess();
  auto selected = [] {
    std::vector<int32_t> out;
    for (int32_t p = 0; p < SelectionCount(1); ++p) out.push_back(SelectionGetAt(p, 1));
    return out;
  };
  Run({LongLine(kId, kCompareGreater, 0)}, false);  // all indexed: from the bitmap
  const auto positive = LiveWhere([](const Row& r) { return r[0].integer > 0; });
  EXPECT_EQ(selected(), positive);
  const QueryOutcome within = Run({LongLine(kExtra, kCompareLess, 25)}, false, true);  // scanned
  EXPECT_FALSE(within.indexUsed && within.allIndexed);
  const auto want = LiveWhere([](const Row& r) { return r[0].integer > 0 && r[7].integer < 25; });
  EXPECT_EQ(selected(), want);
  EXPECT_EQ(SelectionPosition(1), 0);
  SetSelectionSize(1, 0);
  ResetSelectionLayerForTests();
}

// The host service's entry: lines in handles, booleans normalised, the
// query-in-selection flag used once; with no lines the editor decides.
TEST_F(QueryTest, RunQueryTakesLinesFromHandlesOrFromTheEditor) {
  Fill(80, 12);
  std::vector<CriteriaLine> lines = {LongLine(kId, kCompareLess, 10, kLogicNone)};
  CriteriaLine flag = Line(kFlag, kCompareEqual, kLogicAnd);
  LineSetWord(&flag, kFieldBoolean, 7);  // any non-zero value is true
  lines.push_back(flag);
  TbxHandle h = CacheHandleNew(int32_t(lines.size() * sizeof(CriteriaLine)), kCacheTagDefault);
  {
    const CacheLocked l(h);
    std::memcpy(l.data(), lines.data(), lines.size() * sizeof(CriteriaLine));
  }
  int16_t count = 2;
  EXPECT_EQ(RunQuery(1, h, TbxHandle{}, &count), 1);
  EXPECT_EQ(gSelection,
            LiveWhere([](const Row& r) { return r[0].integer < 10 && r[5].integer == 1; }));
  // A count beyond the handle is cut to the lines it holds.
  count = 50;
  EXPECT_EQ(RunQuery(1, h, TbxHandle{}, &count), 1);
  CacheHandleDispose(h);
  // Within the selection once: the flag is cleared by the query.
  const std::vector<int32_t> before = gSelection;
  SetQueryInSelection(true);
  count = 0;
  SetQueryEditorProc([](QueryContext* q) {
    q->lines[0] = LongLine(kId, kCompareGreater, 0, kLogicNone);
    return true;
  });
  TbxHandle given = CacheHandleNew(0, kCacheTagDefault);
  EXPECT_EQ(RunQuery(1, given, TbxHandle{}, &count), 1);
  EXPECT_FALSE(QueryInSelection());
  EXPECT_EQ(CurrentEngineProcess()->queryResult, 1);
  // The editor's lines go back to the caller, the count negated.
  EXPECT_EQ(count, -1);
  ASSERT_EQ(CacheHandleSize(given), int32_t(sizeof(CriteriaLine)));
  {
    const CacheLocked l(given);
    CriteriaLine back;
    std::memcpy(&back, l.data(), sizeof back);
    EXPECT_EQ(back.field, kId);
    EXPECT_EQ(back.comparator, kCompareGreater);
  }
  CacheHandleDispose(given);
  count = 0;
  std::vector<int32_t> want;
  for (int32_t r : before) {
    if (rows_[size_t(r)][0].integer > 0) want.push_back(r);
  }
  EXPECT_EQ(gSelection, want);
  // A cancelled editor runs nothing.
  SetQueryEditorProc([](QueryContext*) { return false; });
  EXPECT_EQ(RunQuery(1, TbxHandle{}, TbxHandle{}, &count), 0);
  EXPECT_EQ(gSelection, want);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CurrentEngineProcess()->queryResult, 0);
  SetQueryEditorProc(nullptr);
}

// Inside a transaction a query sees the process's records: changed ones by
// their new values, not the deleted ones, and the created ones after the
// stored ones; by index and by scan alike.
TEST_F(QueryTest, InsideATransactionQueriesSeeTheProcesssRecords) {
  Fill(200, 12);
  ASSERT_EQ(StartTransaction(), 0);
  std::mt19937 rng(21);
  std::map<int32_t, Row> view;  // the records as the transaction sees them
  for (int32_t r = 0; r < 200; ++r) {
    if (r % 5 != 4) view[r] = rows_[size_t(r)];
  }
  auto changed = [&](Row row) {
    row[0].integer = int32_t(rng() % 200) - 100;
    row[1].integer = int32_t(rng() % 30) - 15;
    row[2].alpha = rng() % 2 ? "plum" : "apple";
    return row;
  };
  for (int i = 0; i < 30; ++i) {
    const int32_t r = int32_t(rng() % 200);
    if (!view.count(r)) continue;
    view[r] = changed(view[r]);
    GotoRecord(1, r, true, nullptr);
    TableState* s = CurrentTableState(1);
    for (int16_t f = 1; f <= 3; ++f) {
      ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(1), s->record, f,
                                    Cell(fields_[size_t(f - 1)].type, view[r][size_t(f - 1)])),
                0);
    }
    s->changed = 1;
    ASSERT_EQ(SaveExistingRecord(1), 0);
    TableReleaseCurrent(1);
  }
  for (int i = 0; i < 10; ++i) {
    const int32_t r = int32_t(rng() % 200);
    if (view.erase(r)) {
      ASSERT_TRUE(RecordDelete(1, r, true, true));
    }
  }
  for (int i = 0; i < 25; ++i) {
    const Row row = changed(rows_[size_t(rng() % 200)]);
    const int32_t number = AddRecord(row);
    ASSERT_EQ(number, kTransactionRecordBase + i);
    view[number] = row;
  }
  for (const int32_t gone : {kTransactionRecordBase + 3, kTransactionRecordBase + 17}) {
    ASSERT_TRUE(RecordDelete(1, gone, true, true));
    view.erase(gone);
  }
  auto where = [&](const std::function<bool(const Row&)>& test) {
    std::vector<int32_t> out;
    for (const auto& [r, row] : view) {
      if (test(row)) out.push_back(r);
    }
    return out;
  };
  // Known answers, through the index and through the scan.
  for (const bool noIndexes : {false, true}) {
    EXPECT_EQ(Run({AlphaLine(kName, kCompareEqual, "plum")}, noIndexes).records,
              where([](const Row& r) { return r[2].alpha == "plum"; }));
    EXPECT_EQ(Run({LongLine(kId, kCompareNotEqual, 7)}, noIndexes).records,
              where([](const Row& r) { return r[0].integer != 7; }));
    EXPECT_EQ(
        Run({LongLine(kId, kCompareGreater, -20), WordLine(kCode, kCompareLess, 3)}, noIndexes)
            .records,
        where([](const Row& r) { return r[0].integer > -20 && r[1].integer < 3; }));
  }
  // Random queries: the index and the scan agree.
  for (int q = 0; q < 150; ++q) {
    std::vector<CriteriaLine> lines;
    const int n = 1 + int(rng() % 3);
    for (int i = 0; i < n; ++i) lines.push_back(RandomLine(rng));
    ASSERT_EQ(Run(lines, false).records, Run(lines, true).records) << "query " << q;
  }
  // Within a selection holding created records.
  gSelection = {
      1, 2, 3, kTransactionRecordBase, kTransactionRecordBase + 3, kTransactionRecordBase + 4};
  const std::vector<int32_t> inSelection =
      Run({LongLine(kId, kCompareGreater, INT32_MIN)}, false, true).records;
  std::vector<int32_t> want;
  for (const int32_t r : {1, 2, 3, kTransactionRecordBase, kTransactionRecordBase + 4}) {
    if (view.count(r)) want.push_back(r);
  }
  EXPECT_EQ(inSelection, want);
  CancelTransaction();
  // After the cancel the stored records answer again.
  EXPECT_EQ(Run({LongLine(kId, kCompareNotEqual, 7)}, false).records,
            LiveWhere([](const Row& r) { return r[0].integer != 7; }));
}

}  // namespace
