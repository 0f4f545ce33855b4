// The repair by record tags against the compaction of the same data file, in
// one run.
//
//   compact        the data file compacted into a new one (address tables
//                  read, every live record copied)
//   repair-by-tags the same file rebuilt from its record blocks alone (every
//                  segment scanned block by block, two passes)
//
// Both start from the same copy of a data file of N records of one table
// (an alpha, a long integer, a real, a date; no indexes), built once.
// Counters: records/s; the ratio of repair to compaction time and the
// records each copied (which must agree) are printed at the end.  Flags:
// --records=N (default 1000000), then Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "bench/bench_support.h"
#include "engine/records/field_descriptors.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/repair/repair_by_tags.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/pseudo_manager.h"
#include "tests/fixtures/data_builder.h"
#include "tests/fixtures/structure_builder.h"

namespace {

int32_t gRecords = 1000000;
double gSeconds[2] = {};  // compaction, repair
int64_t gCopied[2] = {};

BenchDatabase gBench("qz_bench_tags_", "Bench");

// The structure and the data file, built once.
bool BuildOnce() {
  fixtures::TableDef table{"Bench",
                           {{"Name", kFieldAlpha, 20, false, false, {}},
                            {"Id", kFieldLongInteger, 0, false, false, {}},
                            {"Amount", kFieldReal, 0, false, false, {}},
                            {"When", kFieldDate, 0, false, false, {}}}};
  fixtures::DataBuildOptions o;
  o.records = gRecords;
  o.external = false;
  o.subrecords = 0;
  return gBench.BuildOnce({table}, o);
}

void BM_Compact(benchmark::State& state) {
  BenchTimedOnFreshCopy(
      state, &gBench, BuildOnce,
      [] {
        gCommandLine.newData = gBench.FileSpecAt("New.QzD");
        CompactDataCounts counts;
        const int16_t err = CompactDataFile(CompactionParams{}, nullptr, &counts);
        gCopied[0] = counts.recordsCopied;
        return err == 0;
      },
      &gSeconds[0]);
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_RepairByTags(benchmark::State& state) {
  BenchTimedOnFreshCopy(
      state, &gBench, BuildOnce,
      [] {
        gCommandLine.newData = gBench.FileSpecAt("Bench_2.QzD");
        std::vector<std::string> report;
        RepairByTagsCounts counts;
        const int16_t err = RepairDataByTags(&report, &counts);
        gCopied[1] = counts.recordsCopied;
        return err == 0;
      },
      &gSeconds[1]);
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Compact)->Name("compact")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RepairByTags)->Name("repair-by-tags")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords;
  if (!TakeNumberFlag(&argc, argv, "--records=", 1, 8000000, &records)) {
    std::fprintf(stderr, "--records=N: a whole number from 1 to 8000000\n");
    return 2;
  }
  gRecords = int32_t(records);
  std::printf("build: %s; records: %d\n", BenchBuildType(), gRecords);
  BenchStartMaintenance();
  std::vector<std::string> lines;
  UnattendedQuestions questions(&lines);
  SetMaintenanceQuestions(&questions);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gSeconds[0] > 0 && gSeconds[1] > 0)
    std::printf("repair/compaction time ratio: %.2f; records copied: %lld and %lld\n",
                gSeconds[1] / gSeconds[0], (long long)gCopied[0], (long long)gCopied[1]);
  SetMaintenanceQuestions(nullptr);
  PseudoResManagerExit();
  gBench.RemoveFolder();
  return 0;
}
