#include "engine/sort/sort_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/sort/sort_services.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "resources/runtime/text_compare.h"

namespace {

// Keys held in arrays, by record number; Preload fills every cache.
class ArraySource : public SortKeySource {
 public:
  explicit ArraySource(std::vector<std::vector<SortKeyValue>> keys, bool preload = true)
      : keys_(std::move(keys)), preload_(preload) {}
  bool FetchKey(int32_t record, int32_t k, SortKeyValue* out) override {
    ++fetches;
    *out = keys_[size_t(k)][size_t(record)];
    return true;
  }
  void Preload(const int32_t* records, int32_t n, std::vector<SortKeyCache>* caches) override {
    if (!preload_) return;
    for (size_t k = 0; k < caches->size(); ++k) {
      if (!(*caches)[k].Valid()) continue;
      for (int32_t i = 0; i < n; ++i) (*caches)[k].Put(i, keys_[k][size_t(records[i])]);
    }
  }
  std::vector<std::vector<SortKeyValue>> keys_;
  bool preload_;
  int64_t fetches = 0;
};

SortKeyValue Long(int32_t v) {
  SortKeyValue k;
  k.type = kFieldLongInteger;
  k.longValue = v;
  return k;
}
SortKeyValue Word(uint8_t type, int16_t v) {
  SortKeyValue k;
  k.type = type;
  k.word = v;
  return k;
}
SortKeyValue Real(double v) {
  SortKeyValue k;
  k.type = kFieldReal;
  k.real = v;
  return k;
}
SortKeyValue Date(int16_t d, int16_t m, int16_t y) {
  SortKeyValue k;
  k.type = kFieldDate;
  k.date = DateRec{d, m, y};
  return k;
}
SortKeyValue Alpha(const std::string& s) {
  SortKeyValue k;
  k.type = kFieldAlpha;
  k.alpha[0] = uint8_t(s.size());
  std::memcpy(k.alpha + 1, s.data(), s.size());
  return k;
}

// Random keys of a type drawn from few distinct values (many ties).
SortKeyValue RandomKey(uint8_t type, std::mt19937& rng) {
  const int v = int(rng() % 23) - 11;
  switch (type) {
    case kFieldLongInteger:
    case kFieldTime: {
      SortKeyValue k = Long(v * 100003);
      k.type = type;
      return k;
    }
    case kFieldInteger:
    case kFieldBoolean: return Word(type, int16_t(type == kFieldBoolean ? (v & 1) : v * 1000));
    case kFieldReal: return Real(v * 0.25);
    case kFieldDate: return Date(int16_t(1 + rng() % 3), int16_t(1 + rng() % 12), int16_t(1990 + rng() % 3));
    default: {
      static const char* stems[] = {"abc", "Abc", "ab", "abd", "b", "zz", "a b", ""};
      return Alpha(std::string(stems[rng() % 8]) + std::to_string(rng() % 3));
    }
  }
}

SortCriterionSpec Criterion(uint8_t type, bool ascending, int16_t alphaLength = 20) {
  SortCriterionSpec c;
  c.type = type;
  c.ascending = ascending;
  c.field = 1;
  c.alphaLength = type == kFieldAlpha ? alphaLength : int16_t(0);
  return c;
}

std::vector<int32_t> Shuffled(int32_t n, std::mt19937& rng) {
  std::vector<int32_t> r(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) r[size_t(i)] = i;
  std::shuffle(r.begin(), r.end(), rng);
  return r;
}

// The reference: criteria in order, each in its direction; ties by record
// number (descending with descendingTies).
std::vector<int32_t> Reference(std::vector<int32_t> records, const ArraySource& source,
                               const std::vector<SortCriterionSpec>& criteria, bool descendingTies) {
  std::stable_sort(records.begin(), records.end(), [&](int32_t a, int32_t b) {
    for (size_t k = 0; k < criteria.size(); ++k) {
      const int16_t c = CompareSortKeys(source.keys_[k][size_t(a)], source.keys_[k][size_t(b)]);
      if (c != 0) return (c == 2) == criteria[k].ascending;
    }
    return descendingTies ? a > b : a < b;
  });
  return records;
}

class SortEngineTest : public testing::Test {
 protected:
  void TearDown() override {
    SetEngineWorkServices({});
    SetEngineProcessServices({});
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
       {Criterion(kFieldLongInteger, true), Criterion(kFieldAlpha, false), Criterion(kFieldDate, true)},
       true},
      {"real desc, integer asc", {Criterion(kFieldReal, false), Criterion(kFieldInteger, true)}, true},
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
  EngineProcessServices services;
  services.stack_space_left = [] { return int32_t(1 << 20); };
  SetEngineProcessServices(services);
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
    EngineProcessServices process;
    if (which == 0) {
      work.stop_requested = [] { return true; };
    } else {
      process.stack_space_left = [] { return int32_t(3999); };
    }
    SetEngineWorkServices(work);
    SetEngineProcessServices(process);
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
