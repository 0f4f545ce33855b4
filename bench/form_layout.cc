// The structure check's pass over stored forms: reading each form's layout
// data into layout objects, making its form record and writing the layout
// back, against walking the same bytes chunk by chunk with IFFNextChunk
// alone, in one run.
//
//   forms/convert  ReadFormLayout, FormRecordFromLayoutData (every object's
//                  record made and freed) and LayoutEditorGetFormResource of
//                  each form
//   chunks/walk    IFFNextChunk over each form's chunks, into every group
//
// Flags: --forms=N (default 1000), --objects=N per form (default 50),
// --seed=N, then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "forms/layout/form_layout.h"
#include "forms/layout/layout_editable.h"
#include "language/forms/object_records.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/iff.h"

namespace {

int32_t gForms = 1000, gObjects = 50;
uint32_t gSeed = 1;
std::vector<std::vector<uint8_t>> gData;

void Name(LayoutObject* o, const char* stem, int n) {
  char text[32];
  const int len = std::snprintf(text, sizeof text, "%s%d", stem, n);
  o->name[0] = uint8_t(len);
  std::memcpy(o->name + 1, text, size_t(len));
}

// A form of texts, rectangles, fields and variables in turn, with random
// rectangles.
std::vector<uint8_t> MakeForm(std::mt19937& random) {
  LayoutEditor editor(1, 0, 0);
  editor.SetPageCount(1);
  for (int i = 0; i < gObjects; ++i) {
    LayoutObject* o;
    switch (i % 4) {
      case 0: {
        auto* t = new TextObject(&editor);
        t->SetText("Label text", 10);
        o = t;
        break;
      }
      case 1: o = new RectObject(&editor); break;
      case 2: {
        auto* f = new FieldObject(&editor);
        f->fieldNumber = int16_t(1 + i % 7);
        f->tableNumber = 1;
        f->methodNumber = 0;
        o = f;
        break;
      }
      default: {
        auto* v = new VarObject(&editor);
        v->subKind = int32_t(random() % 5);
        o = v;
        break;
      }
    }
    const int16_t top = int16_t(random() % 600), left = int16_t(random() % 400);
    o->rect = TbxRect{top, left, int16_t(top + 20), int16_t(left + 80)};
    Name(o, "object", i);
    editor.AppendToPage(1, o);
  }
  TbxHandle h;
  if (WriteFormLayout(editor, &h) != 0) std::abort();
  const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(h));
  std::vector<uint8_t> out(d, d + TbxHandleGetSize(h));
  TbxHandleDispose(h);
  return out;
}

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }

void BM_Convert(benchmark::State& state) {
  uint64_t check = 0;
  for (auto _ : state) {
    check = 0;
    for (const std::vector<uint8_t>& form : gData) {
      LayoutEditor editor(1, 0, 0);
      if (ReadFormLayout(editor, form.data(), int32_t(form.size())) != 0) std::abort();
      TbxHandle record;
      if (FormRecordFromLayoutData(form.data(), int32_t(form.size()), false, &record) != 0)
        std::abort();
      ObjectTreeDispose(record);
      TbxHandle back;
      if (LayoutEditorGetFormResource(editor, &back) != 0) std::abort();
      check = Mix(check, uint64_t(TbxHandleGetSize(back)));
      TbxHandleDispose(back);
    }
  }
  state.counters["per_form"] = benchmark::Counter(
      double(gForms), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

int32_t Walk(IFFContext* level) {
  int32_t chunks = 0;
  for (int32_t id = IFFNextChunk(level); id > 0; id = IFFNextChunk(level)) {
    ++chunks;
    if (id == kIFFForm) {
      IFFContext child;
      if (IFFEnterGroup(level, &child) == 0) {
        chunks += Walk(&child);
        IFFLeaveGroup(&child);
      }
    }
  }
  return chunks;
}

void BM_Walk(benchmark::State& state) {
  uint64_t check = 0;
  for (auto _ : state) {
    check = 0;
    for (const std::vector<uint8_t>& form : gData) {
      const TbxHandle h = TbxHandleNew(int32_t(form.size()));
      std::memcpy(TbxHandleDeref(h), form.data(), form.size());
      IFFStream* stream = IFFNewHandleStream(h, 0);
      IFFContext top;
      IFFOpenRead(stream, &top, nullptr);
      check = Mix(check, uint64_t(Walk(&top)));
      IFFDisposeStream(stream);
      TbxHandleDispose(h);
    }
  }
  state.counters["per_form"] = benchmark::Counter(
      double(gForms), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

BENCHMARK(BM_Convert)->Name("forms/convert")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk)->Name("chunks/walk")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  long long forms = gForms, objects = gObjects;
  if (!TakeNumberFlag(&argc, argv, "--forms=", 1, 100000, &forms) ||
      !TakeNumberFlag(&argc, argv, "--objects=", 1, 10000, &objects) ||
      !TakeSeedFlag(&argc, argv, "form_layout", &gSeed)) {
    std::fprintf(stderr, "form_layout: --forms=N, --objects=N, --seed=N\n");
    return 2;
  }
  gForms = int32_t(forms);
  gObjects = int32_t(objects);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::mt19937 random(gSeed);
  size_t bytes = 0;
  for (int32_t i = 0; i < gForms; ++i) {
    gData.push_back(MakeForm(random));
    bytes += gData.back().size();
  }
  std::printf("form_layout  build %s  seed %u  forms %d  objects %d  bytes %zu\n", BenchBuildType(),
              gSeed, gForms, gObjects, bytes);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
