// The live objects of a built form, in one run:
//
//   objects/create   a VFormContext makes one live object for each of the N
//                    object records of a form, walks them and deletes them
//   handles/dup      the same N record handles duplicated and freed (what
//                    allocating the records alone costs)
//   hit/objects      10,000 points hit-tested against the form's current page
//                    (FindObjectAt: the topmost active object under each)
//   hit/loop         the same points against a plain loop over the N
//                    rectangles
//
// per_object should stay flat as N grows; hit/objects is the virtual hit
// test plus the page chain against the bare rectangle test.
//
// Flags: --objects=N (default 500), --seed=S (default 1), then Google
// Benchmark's own flags.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "forms/context/form_context.h"
#include "forms/context/form_object_iterator.h"
#include "forms/objects/form_object.h"
#include "platform/tbx_memory.h"
#include "tests/form_builder.h"

namespace {

int32_t gObjects = 500;
uint32_t gSeed = 1;
constexpr int32_t kPoints = 10000;

TbxRect RectOf(int32_t i) {
  const int16_t top = int16_t((i * 13) % 700), left = int16_t((i * 29) % 900);
  return TbxRect{top, left, int16_t(top + 12 + i % 30), int16_t(left + 40 + i % 60)};
}

// A form of N records on page 1: variables, fields, texts and shapes in turn.
TbxHandle BuildForm() {
  FormBuilder form(1);
  for (int32_t i = 0; i < gObjects; ++i) {
    switch (i % 4) {
      case 0: form.AddVariable(1, kVarKindButton, RectOf(i), "b", "vB"); break;
      case 1: form.Add(1, kFormObjField, RectOf(i)); break;
      case 2: form.Add(1, kFormObjText, RectOf(i)); break;
      default: form.Add(1, kFormObjRectangle, RectOf(i)); break;
    }
  }
  return form.Take();
}

std::vector<TbxPoint> Points() {
  std::mt19937 random(gSeed);
  std::vector<TbxPoint> points(kPoints);
  for (TbxPoint& p : points) p = TbxPoint{int16_t(random() % 760), int16_t(random() % 1000)};
  return points;
}

void Report(benchmark::State& state, int64_t per, uint64_t check) {
  state.counters["per_object"] = benchmark::Counter(
      double(per), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_CreateObjects(benchmark::State& state) {
  const TbxHandle master = BuildForm();
  // The context makes the objects of the records without taking the form:
  // each round makes them, walks them and deletes them again.
  VFormContext context(TbxHandle{}, uint8_t(0));
  uint64_t walked = 0;
  for (auto _ : state) {
    context.CreateFormObjects(master);
    walked = 0;
    for (VFormObjectIterator it(master); it.current(); it.Next())
      walked += FormObjectOfRecord(it.current()) != nullptr;
    for (VFormObjectIterator it(master); it.current(); it.Next())
      delete FormObjectOfRecord(it.current());
  }
  ObjectTreeDispose(master);
  if (int64_t(walked) != gObjects) state.SkipWithError("objects missing");
  Report(state, gObjects, walked);
}

void BM_DuplicateHandles(benchmark::State& state) {
  const TbxHandle master = BuildForm();
  std::vector<TbxHandle> records;
  for (VFormObjectIterator it(master); it.current(); it.Next()) records.push_back(it.current());
  std::vector<TbxHandle> copies(records.size());
  uint64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      copies[i] = TbxHandleDuplicate(records[i]);
      bytes += uint64_t(TbxHandleGetSize(copies[i]));
    }
    for (TbxHandle h : copies) TbxHandleDispose(h);
  }
  ObjectTreeDispose(master);
  Report(state, gObjects, bytes);
}

void BM_HitObjects(benchmark::State& state) {
  VFormContext context(TbxHandle{}, uint8_t(0));
  context.AdoptFormRecord(BuildForm());
  const std::vector<TbxPoint> points = Points();
  uint64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const TbxPoint& p : points) hits += context.FindObjectAt(p, false) != nullptr;
  }
  Report(state, kPoints, hits);
}

void BM_HitLoop(benchmark::State& state) {
  std::vector<TbxRect> rects;
  for (int32_t i = 0; i < gObjects; ++i) rects.push_back(RectOf(i));
  const std::vector<TbxPoint> points = Points();
  uint64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const TbxPoint& p : points) {
      int32_t found = -1;
      for (int32_t i = 0; i < int32_t(rects.size()); ++i) {
        const TbxRect& r = rects[size_t(i)];
        if (p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right) found = i;
      }
      hits += found >= 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  Report(state, kPoints, hits);
}

BENCHMARK(BM_CreateObjects)->Name("objects/create")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuplicateHandles)->Name("handles/dup")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitObjects)->Name("hit/objects")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitLoop)->Name("hit/loop")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  long long objects = gObjects, seed = gSeed;
  if (!TakeNumberFlag(&argc, argv, "--objects=", 1, 100000, &objects) ||
      !TakeNumberFlag(&argc, argv, "--seed=", 0, 1u << 31, &seed)) {
    std::fprintf(stderr, "form_objects: --objects=N (1..100000), --seed=S\n");
    return 2;
  }
  gObjects = int32_t(objects);
  gSeed = uint32_t(seed);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("form_objects  build %s  seed %u  objects %d  points %d\n", BenchBuildType(), gSeed,
              gObjects, kPoints);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
