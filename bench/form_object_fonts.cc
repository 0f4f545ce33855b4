// The font command of the form objects against setting the fonts directly,
// in one run:
//
//   font/command  command 164 through its entry (the designation read, the
//                 font looked up, the forms' neighbour slot) on a form of N
//                 text objects of one name
//   font/direct   VFormObject::SetFontId over the same N objects, walked with
//                 the form's object iterator
//
// The difference is what the command's designation, its matching by name
// and the neighbour interface cost per object.  Each pass alternates two
// fonts, so every object changes every time.
//
// Flags: --objects=N (default 1000), then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

#include "bench/bench_support.h"
#include "commands/builtin/command_frame.h"
#include "commands/builtin/form_object_commands.h"
#include "forms/context/form_object_iterator.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "forms/start/forms_start.h"
#include "language/interpreter/execution_context.h"
#include "language/runtime/command_params.h"
#include "language/values/value_cell.h"
#include "tests/form_builder.h"

namespace {

int32_t gObjects = 1000;
constexpr int16_t kFonts[2] = {3, 102};

TbxHandle BuildForm(int32_t objects) {
  FormBuilder form(1);
  for (int32_t i = 0; i < objects; ++i) {
    const int16_t top = int16_t((i * 13) % 700), left = int16_t((i * 29) % 900);
    form.Add(1, kFormObjText, TbxRect{top, left, int16_t(top + 14), int16_t(left + 60)}, "tLabel");
  }
  return form.Take();
}

// The sum of the objects' fonts after a run: N times the font of its last
// pass when every object was set.
uint64_t FontSum(saisierec* entry) {
  uint64_t sum = 0;
  for (VFormObjectIterator it(entry->form_record()); it.current(); it.Next())
    sum += uint64_t(ObjGet16(it.current(), kTextFontNumber));
  return sum;
}

void Report(benchmark::State& state, uint64_t check) {
  state.counters["per_object"] =
      benchmark::Counter(double(gObjects), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
  state.counters["check"] = double(check);
}

void BM_FontCommand(benchmark::State& state) {
  saisierec entry(nullptr);
  entry.AdoptFormRecord(BuildForm(gObjects));
  MethodExecContext caller;
  caller.owner = &entry;
  CommandRefParam marker;
  MakeMarkerParam(&marker, kMarkerObjectName);
  const unsigned char name[] = "\x06tLabel";
  ValueCell nameCell = MakeStringCell(name);
  ValueCell fonts[2] = {MakeLongCell(kFonts[0]), MakeLongCell(kFonts[1])};
  int pass = 0;
  for (auto _ : state) {
    void* slots[3] = {&marker, &nameCell, &fonts[pass++ & 1]};
    CommandFrame f;
    f.command = 164;
    f.caller = &caller;
    f.params = slots;
    f.count = 3;
    CmdFormObject(&f, 0);
  }
  Report(state, FontSum(&entry));
}

void BM_FontDirect(benchmark::State& state) {
  saisierec entry(nullptr);
  entry.AdoptFormRecord(BuildForm(gObjects));
  int pass = 0;
  for (auto _ : state) {
    const int16_t font = kFonts[pass++ & 1];
    for (VFormObjectIterator it(entry.form_record()); it.current(); it.Next())
      if (VFormObject* object = FormObjectOfRecord(it.current())) object->SetFontId(font);
  }
  Report(state, FontSum(&entry));
}

BENCHMARK(BM_FontCommand)->Name("font/command")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FontDirect)->Name("font/direct")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  long long objects = gObjects;
  if (!TakeNumberFlag(&argc, argv, "--objects=", 1, 30000, &objects)) {
    std::fprintf(stderr, "form_object_fonts: --objects=N (1..30000)\n");
    return 2;
  }
  gObjects = int32_t(objects);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  InstallFormsServices();
  std::printf("form_object_fonts  build %s  objects %d\n", BenchBuildType(), gObjects);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  RemoveFormsServices();
  benchmark::Shutdown();
  return 0;
}
