// The list box's rows behind its arrays, in one run:
//
//   sync/list-box    SyncRowCount of a list box of 10 long-integer columns
//                    over arrays of N elements, with its selection and its
//                    three row arrays (nothing changed since the last one)
//   sync/counts      reading the 10 column arrays' element counts directly
//   insert/list-box  InsertRow at row 1 and the same row deleted again
//                    (DeleteRowFromArrays), so every round sees N rows
//   insert/arrays    one element inserted at 1 and deleted again in the
//                    same 14 arrays through the array commands' own calls
//
// Flags: --rows=N (default 100000), --seed=S, then Google Benchmark's own
// flags.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "commands/builtin/array_resize.h"
#include "drawing/looks/appearance_manager.h"
#include "grid/view/form_grid_view.h"
#include "gui/frames/vwindow.h"
#include "kernel/containers/memory_mgr.h"
#include "language/values/value_arrays.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

int32_t gRows = 100000;
uint32_t gSeed = 20261230;
constexpr int32_t kColumns = 10;

VFormGridView* gView = nullptr;
std::vector<std::string> gArrays;  // the 14 arrays: columns, selection, row arrays

void PName(const std::string& name, unsigned char out[32]) {
  std::memset(out, 0, 32);
  out[0] = uint8_t(name.size());
  std::memcpy(out + 1, name.data(), name.size());
}

void MakeArray(const std::string& name, uint8_t type, int32_t count) {
  ValueCell cell;
  ValueMakeArray(&cell, type, count, true, 0, true);
  unsigned char n[32];
  PName(name, n);
  SetVariableValue(nullptr, kVarProcess, n, &cell, nullptr, nullptr);
}

void MakeListBox(VWindow* window) {
  gView = new VFormGridView(window, nullptr);
  gView->SetSize(600, 400, 0);
  std::mt19937 random(gSeed);
  for (int32_t k = 1; k <= kColumns; ++k) {
    const std::string name = "c" + std::to_string(k);
    MakeArray(name, kValLongArray, gRows);
    gArrays.push_back(name);
    auto* column = new VGridColumn(60);
    auto data = std::make_unique<VGridVarData>(name, kGridVarNone);
    data->ResolveReference();
    for (int32_t row = 1; row <= gRows; ++row) data->SetLongElement(row, int32_t(random() % 1000));
    column->data = std::move(data);
    column->SetHeader(new VGridHeader(column, nullptr));
    gView->AddColumn(column, k);
  }
  MakeArray("sel", kValBooleanArray, gRows);
  gArrays.push_back("sel");
  gView->SetSelectionVariable("sel", 1);
  for (int32_t kind = 0; kind < kGridRowBindings; ++kind) {
    const std::string name = "row" + std::to_string(kind);
    MakeArray(name, kValLongArray, gRows);
    gArrays.push_back(name);
    auto* binding = new VGridVarData(name, 1);
    binding->ResolveReference();
    gView->SetRowBinding(kind, binding);
  }
  gView->SyncRowCount();
}

void BM_SyncListBox(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gView->SyncRowCount());
  state.counters["rows"] = gView->CountRows();
}

void BM_SyncCounts(benchmark::State& state) {
  std::vector<std::array<unsigned char, 32>> names(kColumns);
  for (int32_t k = 0; k < kColumns; ++k) PName(gArrays[size_t(k)], names[size_t(k)].data());
  int32_t rows = 0;
  for (auto _ : state) {
    rows = INT32_MAX;
    for (const auto& n : names) {
      ValueCell cell;
      GetVariableValue(nullptr, kVarProcess, n.data(), &cell, nullptr, nullptr, nullptr);
      rows = std::min(rows, CellCount(cell));
    }
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
}

void BM_InsertListBox(benchmark::State& state) {
  for (auto _ : state) {
    gView->InsertRow(1);
    gView->DeleteRowFromArrays(1);
  }
  state.counters["rows"] = gView->CountRows();
}

void BM_InsertArrays(benchmark::State& state) {
  std::vector<VariableRef> refs(gArrays.size());
  for (size_t i = 0; i < gArrays.size(); ++i) {
    unsigned char n[32];
    PName(gArrays[i], n);
    VarRefInit(n, -1, 1, nullptr, &refs[i]);
  }
  for (auto _ : state) {
    for (VariableRef& ref : refs) {
      ValueCell cell;
      GetVariableValue(nullptr, kVarProcess, ref.name, &cell, nullptr, nullptr, nullptr);
      InsertDeleteElements(1, &cell, 1, true, &ref);
      GetVariableValue(nullptr, kVarProcess, ref.name, &cell, nullptr, nullptr, nullptr);
      InsertDeleteElements(1, &cell, 1, false, &ref);
    }
  }
}

BENCHMARK(BM_SyncListBox)->Name("sync/list-box")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncCounts)->Name("sync/counts")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertListBox)->Name("insert/list-box")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertArrays)->Name("insert/arrays")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  long long rows = gRows;
  if (!TakeNumberFlag(&argc, argv, "--rows=", 100, 10000000, &rows) ||
      !TakeSeedFlag(&argc, argv, "list_box", &gSeed)) {
    std::fprintf(stderr, "list_box: --rows=N (100..10000000), --seed=S\n");
    return 2;
  }
  gRows = int32_t(rows);
  if (!CreateGlobalMemoryMgr() || !MakeInterprocessVariables()) return 1;
  CurrentLanguageTask()->currentVariables = new VQzVariables;
  tbx::ResetToolboxWindows();
  tbx::ResetPorts();
  VI_CreateManager();
  auto* window = new VWindow(nullptr, kWindowDocument, true, false, true);
  window->SetSize(600, 400, 0);
  MakeListBox(window);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("list_box  build %s  seed %u  rows %d\n", BenchBuildType(), gSeed, gRows);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete window;
  return 0;
}
