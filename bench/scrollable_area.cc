// Drawing a scrollable area over a large array against one over a small
// array, both scrolled to their middle, in one run:
//
//   area/100000   an area over 100,000 text elements, its first visible
//                 row at 50,000
//   area/1000     the same area over 1,000 elements, at row 500
//
// The area reads only the rows it shows, so both take the same time: the
// cost follows the visible rows, not the array.  The counter rows_drawn
// proves the same work was done.
//
// Flags: Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_window.h"
#include "forms/controls/array_object.h"
#include "forms/controls/control_classes.h"
#include "forms/controls/shared_text_edit.h"
#include "forms/entry/saisierec.h"
#include "language/values/array_elements.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/form_builder.h"

namespace {

constexpr int16_t kWidth = 240, kHeight = 320;

void SetArray(int32_t count) {
  ValueCell a;
  InitTextArrayValue(&a);
  for (int32_t i = 1; i <= count; ++i) {
    const std::string t = "Element " + std::to_string(i);
    unsigned char p[64];
    p[0] = uint8_t(t.size());
    std::copy(t.begin(), t.end(), p + 1);
    AppendArrayElement(&a, p);
  }
  SetCellCurrent(a, int16_t(count > 32000 ? 0 : count / 2 + 1));
  const unsigned char name[] =
      "\x06"
      "aNames";
  SetVariableValue(nullptr, kVarProcess, name, &a, nullptr, nullptr);
}

void BM_Area(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  SetArray(count);
  const TbxWindow window = TbxWindowNew(TbxRect{40, 40, 40 + kHeight, 40 + kWidth}, nullptr, true,
                                        0, kTbxWindowInFront, false, 0);
  FormBuilder form(1);
  const TbxHandle area =
      form.AddVariable(1, kVarKindScrollableArea, {8, 8, 308, 228}, "aNames", "aNames");
  FormBuilder::SetByte(area, kVarScrollShown, 1);
  saisierec entry(nullptr);
  entry.AdoptFormRecord(form.Take());
  entry.SetWindow(new VFormWindow(nullptr, window));
  entry.SetActiveWhenHidden(1);
  TbxPortSet(TbxWindowGetPort(window));
  auto* object = dynamic_cast<VFormObject_Array*>(FormObjectOfRecord(area));
  ObjPut16(area, kVarFirstRow, int16_t(std::min<int32_t>(count / 2, INT16_MAX)));
  for (auto _ : state) object->Draw(true);
  state.counters["elements"] = count;
  state.counters["rows_drawn"] = object->StepRows();
  TbxWindowDispose(window);
}

BENCHMARK(BM_Area)->Name("area")->Arg(100000)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!TbxFontsStart(&error)) {
    std::fprintf(stderr, "scrollable_area: %s\n", error.c_str());
    return 1;
  }
  VI_CreateManager();
  InstallFormObjectClasses();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("scrollable_area  build %s\n", BenchBuildType());
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DisposeSharedTextEdit();
  DeleteVIManager();
  return 0;
}
