// The form splitters' page extents and the object matching, in one run:
//
//   extent/splitters  the widest and tallest page extents (MaxPaneExtentH
//                     and V) of a form of N objects and 10 splitters: the
//                     panes, the window's edges as splitters, the objects'
//                     limits
//   extent/size       ComputeFormSize of the same form (its settings over
//                     the object list)
//   extent/loop       a plain bounds loop over the same rectangles
//   match/name        a name matched over M objects (ForEachMatchingFormObject)
//   match/iterate     iterating the M objects alone
//
// extent/splitters against extent/loop is what the pane model costs per
// object; match/name against match/iterate what the matching adds.
//
// Flags: --objects=N (default 1000), --match=M (default 10000), then Google
// Benchmark's own flags.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "forms/context/form_context.h"
#include "forms/context/form_object_iterator.h"
#include "forms/context/form_split_context.h"
#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "gui/split/form_extent.h"
#include "gui/split/form_matching.h"
#include "tests/form_builder.h"

namespace {

int32_t gObjects = 1000;
int32_t gMatch = 10000;
constexpr int32_t kSplitters = 10;

TbxRect RectOf(int32_t i) {
  const int16_t top = int16_t((i * 13) % 700), left = int16_t((i * 29) % 900);
  return TbxRect{top, left, int16_t(top + 12 + i % 30), int16_t(left + 40 + i % 60)};
}

// N objects with resizing flags in turn, and 5 vertical and 5 horizontal
// splitters across them.
TbxHandle BuildForm(int32_t objects, bool splitters) {
  FormBuilder form(1);
  form.SetByte(form.form(), 76, uint8_t(-10));
  form.SetByte(form.form(), 77, 0xFF);
  if (splitters)
    for (int32_t k = 0; k < kSplitters; ++k) {
      const int16_t at = int16_t(150 * (k / 2 + 1));
      const TbxRect r =
          k % 2 ? TbxRect{at, 0, int16_t(at + 4), 1000} : TbxRect{0, at, 800, int16_t(at + 4)};
      form.AddVariable(1, kVarKindSplitter, r, "s", "s");
    }
  for (int32_t i = 0; i < objects; ++i) {
    const TbxHandle h = form.Add(1, kFormObjText, RectOf(i), "o" + std::to_string(i % 100));
    FormBuilder::SetByte(h, kObjResizeFlags, uint8_t(i % 16));
  }
  return form.Take();
}

void Report(benchmark::State& state, int64_t per, uint64_t check) {
  state.counters["per_object"] = benchmark::Counter(
      double(per), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_ExtentSplitters(benchmark::State& state) {
  VFormContext context(TbxHandle{}, uint8_t(0));
  context.AdoptFormRecord(BuildForm(gObjects, true));
  context.SetVisibleSize(1000, 800);
  uint64_t sum = 0;
  for (auto _ : state) {
    VFormSplitContext split(&context);
    sum = uint64_t(MaxPaneExtentH(&split)) * 65536u + uint64_t(MaxPaneExtentV(&split));
    benchmark::DoNotOptimize(sum);
  }
  Report(state, gObjects + kSplitters, sum);
}

void BM_ExtentSize(benchmark::State& state) {
  const TbxHandle form = BuildForm(gObjects, true);
  uint64_t sum = 0;
  for (auto _ : state) {
    int16_t w = 0, h = 0;
    ComputeFormRecordSize(form, &w, &h);
    sum = uint64_t(w) * 65536u + uint64_t(h);
    benchmark::DoNotOptimize(sum);
  }
  ObjectTreeDispose(form);
  Report(state, gObjects + kSplitters, sum);
}

void BM_ExtentLoop(benchmark::State& state) {
  std::vector<TbxRect> rects;
  for (int32_t i = 0; i < gObjects; ++i) rects.push_back(RectOf(i));
  uint64_t sum = 0;
  for (auto _ : state) {
    int32_t right = 0, bottom = 0;
    for (const TbxRect& r : rects) {
      right = std::max<int32_t>(right, r.right);
      bottom = std::max<int32_t>(bottom, r.bottom);
    }
    sum = uint64_t(right + 10) * 65536u + uint64_t(bottom + 10);
    benchmark::DoNotOptimize(sum);
  }
  Report(state, gObjects + kSplitters, sum);
}

void BM_MatchName(benchmark::State& state) {
  VFormContext context(TbxHandle{}, uint8_t(0));
  context.AdoptFormRecord(BuildForm(gMatch, false));
  const unsigned char name[] = "\003o42";
  uint64_t matched = 0;
  for (auto _ : state) {
    matched = 0;
    VFormSplitContext split(&context);
    ForEachMatchingFormObject(
        &split, nullptr, name,
        [](void*, int32_t, bool, void* count, void*, void*) { ++*static_cast<uint64_t*>(count); },
        &matched, nullptr, nullptr);
  }
  Report(state, gMatch, matched);
}

void BM_MatchIterate(benchmark::State& state) {
  VFormContext context(TbxHandle{}, uint8_t(0));
  context.AdoptFormRecord(BuildForm(gMatch, false));
  uint64_t walked = 0;
  for (auto _ : state) {
    walked = 0;
    for (VFormObjectIterator it(&context); it.current(); it.Next())
      walked += FormObjectOfRecord(it.current()) != nullptr;
    benchmark::DoNotOptimize(walked);
  }
  Report(state, gMatch, walked);
}

BENCHMARK(BM_ExtentSplitters)->Name("extent/splitters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtentSize)->Name("extent/size")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtentLoop)->Name("extent/loop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchName)->Name("match/name")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchIterate)->Name("match/iterate")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  long long objects = gObjects, match = gMatch;
  if (!TakeNumberFlag(&argc, argv, "--objects=", 1, 30000, &objects) ||
      !TakeNumberFlag(&argc, argv, "--match=", 1, 100000, &match)) {
    std::fprintf(stderr, "form_splitters: --objects=N (1..30000), --match=M (1..100000)\n");
    return 2;
  }
  gObjects = int32_t(objects);
  gMatch = int32_t(match);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("form_splitters  build %s  objects %d  splitters %d  match %d\n", BenchBuildType(),
              gObjects, kSplitters, gMatch);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
