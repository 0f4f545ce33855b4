#include "engine/sort/sort_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/sort/sort_services.h"
#include "engine/sort/sort_test_support.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "resources/runtime/text_compare.h"
#include "processes/process_seam.h"

namespace {

using namespace sort_test;

class SortEngineTest : public testing::Test {
 protected:
  void TearDown() override {
    SetEngineWorkServices({});
    SetProcessTestSeam({});
    EngineClearError();
  }
};

// One cached criterion: the typed sort; equal keys by ascending record
// number, or by descending record number after a descending sort.
TEST_F(SortEngineTest, SingleCachedCriterionMatchesTheReferenceWithItsTieBreaks) {
  const uint8_t types[] = {kFieldLongInteger, kFieldTime, kFieldInteger, kFieldBoolean,
                           kFieldReal,        kFieldDate, kFieldAlpha};
  std::mt19937 rng(11);
  for (uint8_t type : types) {
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(std::to_string(type) + (ascending ? " ascending" : " descending"));
      const int32_t n = 3000;
      std::vector<SortKeyValue> keys;
      for (int32_t i = 0; i < n; ++i) keys.push_back(RandomKey(type, rng));
      ArraySource source({keys});
      SortRun run;
      run.criteria = {Criterion(type, ascending)};
      run.source = &source;
      std::vector<int32_t> records = Shuffled(n, rng);
      const std::vector<int32_t> start = records;
      ASSERT_TRUE(RunSortEngine(&run, &records));
      EXPECT_TRUE(run.typed);
      // Ascending with ascending ties, then the whole array reversed.
      std::vector<int32_t> want = Reference(start, source, {Criterion(type, true)}, false);
      if (!ascending) std::reverse(want.begin(), want.end());
      EXPECT_EQ(records, want);
    }
  }
}

// Several criteria (and single criteria that cannot use the typed sort):
// records equal on every criterion come out by descending record number.
TEST_F(SortEngineTest, MultiCriteriaSortMatchesTheReferenceWithDescendingTies) {
  struct Case {
    const char* name;
    std::vector<SortCriterionSpec> criteria;
    bool preload;
  };
  const Case cases[] = {
      {"long asc, alpha desc, date asc",
       {Criterion(kFieldLongInteger, true), Criterion(kFieldAlpha, false),
        Criterion(kFieldDate, true)},
       true},
      {"real desc, integer asc",
       {Criterion(kFieldReal, false), Criterion(kFieldInteger, true)},
       true},
      {"boolean asc, time desc, real asc",
       {Criterion(kFieldBoolean, true), Criterion(kFieldTime, false), Criterion(kFieldReal, true)},
       false},
      // A declared length of 90 makes a slot of 92 bytes: too large for the
      // typed sort.
      {"alpha of length 90", {Criterion(kFieldAlpha, true, 90)}, true},
      // Keys not preloaded: fetched during the sort (and cached then).
      {"single criterion without preload", {Criterion(kFieldLongInteger, false)}, false},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = 2500;
    std::vector<std::vector<SortKeyValue>> keys(c.criteria.size());
    for (size_t k = 0; k < c.criteria.size(); ++k) {
      for (int32_t i = 0; i < n; ++i) keys[k].push_back(RandomKey(c.criteria[k].type, rng));
    }
    ArraySource source(keys, c.preload);
    SortRun run;
    run.criteria = c.criteria;
    run.source = &source;
    std::vector<int32_t> records = Shuffled(n, rng);
    const std::vector<int32_t> want = Reference(records, source, c.criteria, true);
    ASSERT_TRUE(RunSortEngine(&run, &records));
    EXPECT_FALSE(run.typed);
    EXPECT_EQ(records, want);
    // Every key is fetched once and then taken from the cache.
    if (!c.preload) {
      EXPECT_LE(source.fetches, int64_t(n) * int64_t(c.criteria.size()));
    }
  }
}

TEST_F(SortEngineTest, AdversarialOrdersKeepTheRecursionShallow) {
  // Sorted, reversed and all-equal inputs of 200000 records: the recursion
  // takes the smaller part only, so none of them runs out of stack.
  ProcessTestSeam seam;
  seam.stack_space_left = [] { return int32_t(1 << 20); };
  SetProcessTestSeam(seam);
  for (int pattern = 0; pattern < 3; ++pattern) {
    const int32_t n = 200000;
    std::vector<SortKeyValue> keys;
    for (int32_t i = 0; i < n; ++i) {
      keys.push_back(Long(pattern == 0 ? i : (pattern == 1 ? n - i : 7)));
    }
    ArraySource source({keys}, pattern != 2);
    SortRun run;
    run.criteria = {Criterion(kFieldLongInteger, true)};
    run.source = &source;
    std::vector<int32_t> records(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) records[size_t(i)] = i;
    ASSERT_TRUE(RunSortEngine(&run, &records)) << pattern;
    EXPECT_EQ(records, Reference(records, source, run.criteria, pattern == 2)) << pattern;
  }
}

TEST_F(SortEngineTest, StopRequestAndShortStackEndTheSortUnaccepted) {
  std::mt19937 rng(3);
  std::vector<SortKeyValue> keys;
  for (int32_t i = 0; i < 500; ++i) keys.push_back(RandomKey(kFieldLongInteger, rng));
  for (int which = 0; which < 2; ++which) {
    EngineWorkServices work;
    ProcessTestSeam process;
    if (which == 0) {
      work.stop_requested = [] { return true; };
    } else {
      process.stack_space_left = [] { return int32_t(3999); };
    }
    SetEngineWorkServices(work);
    SetProcessTestSeam(process);
    for (bool preload : {true, false}) {
      ArraySource source({keys}, preload);
      SortRun run;
      run.criteria = {Criterion(kFieldLongInteger, true)};
      run.source = &source;
      std::vector<int32_t> records = Shuffled(500, rng);
      EngineClearError();
      EXPECT_FALSE(RunSortEngine(&run, &records));
      EXPECT_TRUE(run.stopped);
      EXPECT_EQ(run.error, which == 1 ? kSortErrStackLow : 0);
      if (which == 1) {
        EXPECT_EQ(LastEngineError, kSortErrStackLow);
      }
    }
  }
}

TEST_F(SortEngineTest, NoneOrOneRecordIsLeftAsItIs) {
  ArraySource source({{Long(4), Long(2)}});
  SortRun run;
  run.criteria = {Criterion(kFieldLongInteger, true)};
  run.source = &source;
  std::vector<int32_t> none, one{1};
  EXPECT_TRUE(RunSortEngine(&run, &none));
  EXPECT_TRUE(RunSortEngine(&run, &one));
  EXPECT_EQ(one, std::vector<int32_t>{1});
}

TEST_F(SortEngineTest, CollectionModeHandsOutTheKeysInTheirNewOrder) {
  std::vector<SortKeyValue> keys;
  const int32_t values[] = {30, 10, 20, 10, 40};
  for (int32_t v : values) keys.push_back(Long(v));
  ArraySource source({keys});
  SortRun run;
  run.criteria = {Criterion(kFieldLongInteger, true)};
  run.source = &source;
  run.collect = true;
  std::vector<int32_t> records{0, 1, 2, 3, 4};
  ASSERT_TRUE(RunSortEngine(&run, &records));
  ASSERT_TRUE(run.collected.Valid());
  EXPECT_EQ(records, (std::vector<int32_t>{1, 3, 2, 0, 4}));
  const auto* slots = reinterpret_cast<const int32_t*>(run.collected.Slots());
  EXPECT_EQ(std::vector<int32_t>(slots, slots + 5), (std::vector<int32_t>{10, 10, 20, 30, 40}));
}

TEST_F(SortEngineTest, FormulaKeysAreCachedAsTypedValues) {
  SortKeyCache cache;
  ASSERT_TRUE(cache.Allocate(3, kSortNoValue, SortSlotSize(kSortNoValue, 0, true), true));
  ASSERT_TRUE(cache.Put(0, Alpha("pear")));
  ASSERT_TRUE(cache.Put(1, Real(2.5)));
  SortKeyValue none;
  none.type = 17;  // no known type: kept without a value
  ASSERT_TRUE(cache.Put(2, none));
  cache.Swap(0, 1);
  SortKeyValue v;
  cache.Get(0, &v);
  EXPECT_EQ(v.type, kFieldReal);
  EXPECT_EQ(v.real, 2.5);
  cache.Get(1, &v);
  ASSERT_EQ(v.type, kFieldAlpha);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(v.alpha + 1), v.alpha[0]), "pear");
  cache.Get(2, &v);
  EXPECT_EQ(v.type, kSortNoValue);
  EXPECT_TRUE(cache.AllFilled());
}

}  // namespace
