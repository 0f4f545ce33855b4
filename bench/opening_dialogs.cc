// Two dialogs of the database opening, timed in one run against the least
// work they rest on:
//
//   summary/dialog     the query editor's summary of N lines refreshed on the
//                      open "Search Form" (its four columns filled, its list's
//                      selection reset)
//   summary/format     the same rows formatted into four vectors of texts
//                      (the model's summary, the same string-list items)
//   selectsegs/dialog  "selectsegs" opened and closed (no input: the dialog
//                      ends cancelled as soon as it has opened), 100 times
//   selectsegs/form    its form resource alone read from the program's
//                      resource file and released, 100 times
//
// Flags: --lines=N (the query's lines, default 1000), then Google
// Benchmark's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_dialogs.h"
#include "bench/bench_support.h"
#include "engine/context/engine_test_support.h"
#include "engine/datafile/table_list.h"
#include "engine/query/query_editor_model.h"
#include "language/forms/form_loader.h"
#include "maintenance/window/query_editor_dial.h"
#include "maintenance/window/segments_dial.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/string_lists.h"

namespace {

int32_t gLines = 1000;
constexpr int64_t kOpenings = 100;

QueryContext& Query() {
  static QueryContext query;
  if (query.table != 0) return query;
  EngineSetTableCount(1);
  EngineTable(1)->descriptor = engine_test::MakeDescriptor(
      1, {{"Name", kFieldAlpha, 20}, {"City", kFieldAlpha, 30}, {"Code", kFieldAlpha, 10}});
  query.table = 1;
  query.descriptor = EngineTableDescriptor(1);
  const unsigned char value[] = "\005Smith";
  for (int32_t i = 0; i < gLines; ++i) {
    CriteriaLine line;
    line.table = 1;
    line.field = int16_t(1 + i % 3);
    line.comparator = uint8_t(1 + i % 6);
    line.logic = uint8_t(i == 0 ? 0 : 1 + i % 2);
    LineSetAlpha(&line, kFieldAlpha, value);
    query.lines.push_back(line);
    QueryPathEntry path;
    query.paths.push_back(path);
  }
  return query;
}

std::string Item(int16_t list, int16_t item) {
  unsigned char p[256] = {};
  GetIndString(p, list, item);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void SummaryDialog(benchmark::State& state) {
  bool opened = false;
  bench_dialogs::RunInProcess([&] {
    opened = WithQueryEditorOpen(&Query(), [&](const std::function<void()>& refresh) {
      for (auto _ : state) refresh();
    });
  });
  if (!opened) state.SkipWithError("\"Search Form\" did not open");
  state.counters["lines"] = double(gLines);
  state.counters["per_line"] =
      benchmark::Counter(double(state.iterations()) * gLines,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SummaryFormat(benchmark::State& state) {
  const QueryEditorModel model(&Query(), false);
  std::vector<std::string> columns[4];
  for (auto _ : state) {
    for (auto& c : columns) c.clear();
    for (const QuerySummaryRow& row : model.Summary()) {
      columns[0].push_back(row.field);
      columns[1].push_back(Item(kLogicTextList, row.logicItem));
      columns[2].push_back(Item(kComparatorTextList, row.comparatorItem));
      columns[3].push_back(row.value);
    }
    benchmark::DoNotOptimize(columns);
  }
  state.counters["lines"] = double(gLines);
  state.counters["per_line"] =
      benchmark::Counter(double(state.iterations()) * gLines,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SegmentsDialog(benchmark::State& state) {
  bench_dialogs::RunInProcess([&] {
    for (auto _ : state) benchmark::DoNotOptimize(RunSegmentsDialog());
  });
}

void SegmentsForm(benchmark::State& state) {
  const unsigned char name[] = "\012selectsegs";
  for (auto _ : state) {
    const TbxHandle form = TbxResourceGetNamed(kFormResourceType, name);
    if (!form) {
      state.SkipWithError("no form \"selectsegs\"");
      break;
    }
    benchmark::DoNotOptimize(TbxHandleGetSize(form));
    TbxResourceRelease(form);
  }
}

}  // namespace

BENCHMARK(SummaryDialog)->Name("summary/dialog")->Unit(benchmark::kMicrosecond);
BENCHMARK(SummaryFormat)->Name("summary/format")->Unit(benchmark::kMicrosecond);
BENCHMARK(SegmentsDialog)
    ->Name("selectsegs/dialog")
    ->Iterations(kOpenings)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SegmentsForm)
    ->Name("selectsegs/form")
    ->Iterations(kOpenings)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  long long lines = gLines;
  if (!TakeNumberFlag(&argc, argv, "--lines=", 1, 100000, &lines)) return 2;
  gLines = int32_t(lines);
  std::printf("build: %s\n", BenchBuildType());
  if (!bench_dialogs::Start(QZ_APP_RESOURCE_FILE)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
