// The memory a sort of a large selection takes: a selection held in pages
// (spilled to its file) against the same selection held whole in memory.
//
//   sort/paged   SortTableSelection of a paged selection of every record (in
//                shuffled order) by the long integer field, ascending
//   sort/whole   the same selection as an array in memory, sorted the same way
//
// Records as in query_sort (bench_blocks.h): key r for record r, so the
// sorted selection is 0 .. n - 1.  The cache zone is the engine's memory
// reserved at start-up; it is touched whole before the runs, so that each
// figure is what the sort takes beyond it.  With --fifth=1 (the default), as
// with a zone short of memory, one fifth of the images read go into the
// record cache; with --fifth=0 every image does, and once the zone is full
// the record cache grows in handles outside it, whatever reads the records.
// Printed at the end: each sort's time and the growth of the process's peak
// resident size while it ran, against the 4 bytes a record that reading the
// selection whole takes.  Flags: --records=N (default 2000000), --seed=S
// (default 42), --fifth=0|1, then Google Benchmark's own.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_blocks.h"
#include "bench/bench_memory.h"
#include "bench/bench_support.h"
#include "engine/context/engine_services.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/cache/record_cache.h"
#include "engine/select/selection.h"
#include "engine/select/selection_temp_folder.h"
#include "engine/select/sequential_reader.h"
#include "engine/sort/selection_access.h"
#include "engine/records/sort_criteria.h"
#include "engine/sort/sort_table.h"

namespace {

int32_t gRecords = 2000000;
uint32_t gSeed = 42;
bool gOneFifth = true;
DataAddress gFirst = 0;
struct Figures {
  double seconds = 0;
  long growthKb = 0;
  bool ordered = false;
};
Figures gPaged, gWhole;

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_sortp_");
  return folder;
}

// Makes the table's selection the shuffled records as an array.
void SelectShuffled() {
  std::vector<int32_t> r(static_cast<size_t>(gRecords));
  for (int32_t i = 0; i < gRecords; ++i) r[size_t(i)] = i;
  std::shuffle(r.begin(), r.end(), std::mt19937(gSeed));
  SetSelectionSize(1, 0);
  SetSelectionSize(1, gRecords);
  for (int32_t p = 0; p < gRecords; ++p) SelectionSetAt(p, 1, r[size_t(p)]);
}

bool SelectionIsOrdered() {
  if (SelectionCount(1) != gRecords) return false;
  for (int32_t p = 0; p < gRecords; ++p)
    if (SelectionGetAt(p, 1) != p) return false;
  return true;
}

// Sorts the table's selection by its long integer field, with the peak
// resident size measured from just before.
void SortMeasured(benchmark::State& state, Figures* figures) {
  RecordCacheReleaseTable(1);
  AddSortCriterion(1, true, 1, 1, 0, TbxHandle{});
  ResetPeakRss();
  const long before = StatusKb("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  if (!SortTableSelection(1, false, false, false)) state.SkipWithError("sort failed");
  figures->seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures->growthKb = StatusKb("VmHWM:") - before;
  figures->ordered = SelectionIsOrdered();
}

void BM_SortPaged(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SelectShuffled();
    if (SpillSelection(1, -1) != 0 || !SelectionIsPaged(1)) state.SkipWithError("spill failed");
    SelectionWritePages(1, true);  // the pages on disk, none in memory
    state.ResumeTiming();
    SortMeasured(state, &gPaged);
  }
}

void BM_SortWhole(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SelectShuffled();
    state.ResumeTiming();
    SortMeasured(state, &gWhole);
  }
}

// The whole selection first: after the paged sort has filled the record
// cache, a cache shortage would spill the array to pages again.
BENCHMARK(BM_SortWhole)->Name("sort/whole")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortPaged)->Name("sort/paged")->Unit(benchmark::kMillisecond)->Iterations(1);

// Touches every free byte of the cache zone once.
void TouchZone() {
  const int32_t free = CacheZoneFreeBytes() - (1 << 20);
  if (free <= 0) return;
  const TbxHandle h = CacheHandleNew(free, kCacheTagDefault);
  if (!h) return;
  if (void* p = CacheHandleLock(h)) std::memset(p, 0, size_t(free));
  CacheHandleUnlock(h);
  CacheHandleDispose(h);
}

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords, seed = gSeed, fifth = 1;
  if (!TakeNumberFlag(&argc, argv, "--records=", 2, 16000000, &records) ||
      !TakeNumberFlag(&argc, argv, "--seed=", 0, UINT32_MAX, &seed) ||
      !TakeNumberFlag(&argc, argv, "--fifth=", 0, 1, &fifth)) {
    std::fprintf(stderr, "--records=N (2 to 16000000), --seed=S, --fifth=0|1: whole numbers\n");
    return 2;
  }
  gRecords = int32_t(records);
  gSeed = uint32_t(seed);
  gOneFifth = fifth != 0;
  std::printf("build: %s; records: %d; seed %u; %s of the images read cached\n", BenchBuildType(),
              gRecords, gSeed, gOneFifth ? "one fifth" : "every one");
  // A database without users: the benchmark runs without the security layer.
  SetUserAccessProc(&EveryAccessGroupOpen);
  CacheZoneCreate(128 << 20, 32 << 20);
  CacheFlushInstall();
  InstallSelectionLayer();
  InstallSelectionAccess();
  EngineChooseTemporaryParent(0, nullptr, 0, 0);
  if (!BenchBuildRecordFile(BenchFileSpec(Folder(), "Sort.QzD"), gRecords, &gFirst)) {
    std::fprintf(stderr, "could not build the data file\n");
    return 1;
  }
  if (gOneFifth) SetReaderCacheThreshold(INT32_MAX);
  TouchZone();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double wholeKb = double(gRecords) * 4 / 1024;
  std::printf("reading the selection whole: %.0f kB\n", wholeKb);
  for (const auto& [name, f] : {std::pair{"paged", gPaged}, std::pair{"whole", gWhole}}) {
    std::printf("sort/%s: %.2f s, peak grew %ld kB (%.2f of the selection whole), %s\n", name,
                f.seconds, f.growthKb, double(f.growthKb) / wholeKb,
                f.ordered ? "in order" : "NOT IN ORDER");
  }
  SetSelectionSize(1, 0);
  RecordCacheReleaseTable(1);
  CloseDataFile();
  EngineTemporaryFolderRemove();
  std::filesystem::remove_all(Folder());
  return 0;
}
