// The sort of a selection held in pages through sorted runs: the order of the
// multi-criteria quicksort, key caches of one chunk only, and a selection
// left as it was when the sort stops or its file fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/select/selection_temp_folder.h"
#include "engine/sort/sort_engine.h"
#include "engine/sort/sort_services.h"
#include "engine/sort/sort_test_support.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace {

using namespace sort_test;

// Positions held in a vector, as the selection's pages would hold them.
struct VectorPositions {
  std::vector<int32_t> records;
  int64_t sets = 0;
  int64_t releases = 0;

  SortPositions Positions() {
    SortPositions p;
    p.count = int32_t(records.size());
    p.get = [](int32_t i, void* c) { return static_cast<VectorPositions*>(c)->records[size_t(i)]; };
    p.set = [](int32_t i, int32_t r, void* c) {
      auto* self = static_cast<VectorPositions*>(c);
      self->records[size_t(i)] = r;
      ++self->sets;
    };
    p.release = [](void* c) { ++static_cast<VectorPositions*>(c)->releases; };
    p.context = this;
    return p;
  }
};

// Records the memory held in handles each time the keys of a chunk are
// loaded: the key caches are allocated by then.
class MeasuringSource : public ArraySource {
 public:
  using ArraySource::ArraySource;
  void Preload(const int32_t* records, int32_t n, std::vector<SortKeyCache>* caches) override {
    peak = std::max(peak, tbx::MemoryInUse());
    ++chunks;
    ArraySource::Preload(records, n, caches);
  }
  int64_t peak = 0;
  int chunks = 0;
};

std::vector<std::string> TemporaryFiles() {
  std::vector<std::string> names;
  const std::string folder = EngineTemporaryFolderPath();
  if (folder.empty() || !std::filesystem::exists(folder)) return names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  return names;
}

int gStopAfter = 0;  // stop requests answered no before the first yes
int gStopCalls = 0;

class SortRunsTest : public testing::Test {
 protected:
  void TearDown() override {
    SetEngineWorkServices({});
    tbx::ResetFileControls();
    EngineTemporaryFolderRemove();
    EngineClearError();
  }
};

SortCriterionSpec Formula() {
  SortCriterionSpec c;
  c.isField = false;
  c.type = kSortNoValue;
  return c;
}

// Keys of mixed types, as formulas give them: alpha, real or none.
SortKeyValue MixedKey(std::mt19937& rng) {
  switch (rng() % 3) {
    case 0: return Alpha(std::string(rng() % 82, char('a' + rng() % 3)));
    case 1: return Real(double(rng() % 7) / 2);
    default: return SortKeyValue{};
  }
}

TEST_F(SortRunsTest, RunsGiveTheOrderOfTheMultiCriteriaQuicksort) {
  struct Case {
    const char* name;
    std::vector<SortCriterionSpec> criteria;
    bool preload;
    int32_t n = 12000;  // about a dozen runs
  };
  const Case cases[] = {
      {"long ascending", {Criterion(kFieldLongInteger, true)}, true},
      {"fewer records than a chunk", {Criterion(kFieldLongInteger, false)}, true, 300},
      {"long descending, keys fetched", {Criterion(kFieldLongInteger, false)}, false},
      {"long asc, alpha desc, date asc",
       {Criterion(kFieldLongInteger, true), Criterion(kFieldAlpha, false),
        Criterion(kFieldDate, true)},
       true},
      {"boolean asc, time desc, real asc, integer desc",
       {Criterion(kFieldBoolean, true), Criterion(kFieldTime, false), Criterion(kFieldReal, true),
        Criterion(kFieldInteger, false)},
       true},
      {"alpha of length 90", {Criterion(kFieldAlpha, true, 90)}, true},
      {"formula of mixed types", {Formula()}, false},
  };
  std::mt19937 rng(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = c.n;
    std::vector<std::vector<SortKeyValue>> keys(c.criteria.size());
    for (size_t k = 0; k < c.criteria.size(); ++k) {
      for (int32_t i = 0; i < n; ++i) {
        keys[k].push_back(c.criteria[k].isField ? RandomKey(c.criteria[k].type, rng)
                                                : MixedKey(rng));
      }
    }
    ArraySource source(keys, c.preload);
    SortRun run;
    run.criteria = c.criteria;
    run.source = &source;
    VectorPositions positions{Shuffled(n, rng)};
    const std::vector<int32_t> want = Reference(positions.records, source, c.criteria, true);
    ASSERT_TRUE(RunSortEngineInRuns(&run, positions.Positions()));
    EXPECT_EQ(positions.records, want);
    EXPECT_GE(positions.releases, n > 1024 ? 2 : 1);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  }
}

// The key caches hold one chunk at a time: well under a quarter of the 4
// bytes a record that reading the selection whole takes (one slot per record
// would be more than all of it).
TEST_F(SortRunsTest, KeyCachesHoldOneChunkAtATime) {
  const int32_t n = 200000;
  std::mt19937 rng(23);
  std::vector<SortKeyValue> keys;
  for (int32_t i = 0; i < n; ++i) keys.push_back(Long(int32_t(rng() % 100000)));
  MeasuringSource source({keys});
  SortRun run;
  run.criteria = {Criterion(kFieldLongInteger, true)};
  run.source = &source;
  VectorPositions positions{Shuffled(n, rng)};
  const std::vector<int32_t> want = Reference(positions.records, source, run.criteria, true);
  const int64_t before = tbx::MemoryInUse();
  ASSERT_TRUE(RunSortEngineInRuns(&run, positions.Positions()));
  EXPECT_EQ(positions.records, want);
  EXPECT_GT(source.chunks, 8);
  EXPECT_LT(source.peak - before, int64_t(n) * 4 / 4);
}

// A stop in any phase, the merge included, ends the sort unaccepted with the
// selection as it was: nothing is written back before the merge is whole.
TEST_F(SortRunsTest, AStopLeavesTheSelectionAsItWas) {
  const int32_t n = 6000;
  std::mt19937 rng(29);
  std::vector<SortKeyValue> keys;
  for (int32_t i = 0; i < n; ++i) keys.push_back(RandomKey(kFieldLongInteger, rng));
  EngineWorkServices work;
  work.stop_requested = [] { return ++gStopCalls > gStopAfter; };
  SetEngineWorkServices(work);
  const auto sort = [&](VectorPositions* positions, SortRun* run) {
    ArraySource source({keys});
    run->criteria = {Criterion(kFieldLongInteger, true)};
    run->source = &source;
    return RunSortEngineInRuns(run, positions->Positions());
  };
  // How many times an unstopped sort asks.
  gStopAfter = 1 << 30;
  gStopCalls = 0;
  {
    SortRun run;
    VectorPositions positions{Shuffled(n, rng)};
    ASSERT_TRUE(sort(&positions, &run));
  }
  const int asked = gStopCalls;
  ASSERT_GT(asked, 3);
  for (int after : {0, asked / 2, asked - 2}) {
    SCOPED_TRACE(after);
    gStopAfter = after;
    gStopCalls = 0;
    SortRun run;
    VectorPositions positions{Shuffled(n, rng)};
    const std::vector<int32_t> start = positions.records;
    EXPECT_FALSE(sort(&positions, &run));
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(positions.sets, 0);
    EXPECT_EQ(positions.records, start);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  }
}

// A run file that cannot be written or read back: the sort still orders the
// selection (the quicksort over the positions), and no file stays behind.
TEST_F(SortRunsTest, AFailingRunFileFallsBackToTheQuicksortOverThePositions) {
  const int32_t n = 6000;
  std::mt19937 rng(31);
  std::vector<SortKeyValue> keys;
  for (int32_t i = 0; i < n; ++i) keys.push_back(RandomKey(kFieldInteger, rng));
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    tbx::ResetFileControls();
    if (which == 0) tbx::FailFileOpen(1, kIOErr, true);
    if (which == 1) tbx::FailFileWrite(1, kDskFulErr, true);
    if (which == 2) tbx::FailFileRead(2, kIOErr, true);
    ArraySource source({keys});
    SortRun run;
    run.criteria = {Criterion(kFieldInteger, false)};
    run.source = &source;
    VectorPositions positions{Shuffled(n, rng)};
    const std::vector<int32_t> want = Reference(positions.records, source, run.criteria, true);
    ASSERT_TRUE(RunSortEngineInRuns(&run, positions.Positions()));
    EXPECT_EQ(positions.records, want);
    tbx::ResetFileControls();
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  }
}

}  // namespace
