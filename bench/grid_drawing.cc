// The list box grid on screen, in one run:
//
//   redraw/large     a whole redraw of a list box showing 40 rows of 10
//                    long-integer columns bound to arrays of N elements
//   redraw/small     the same over arrays of 100 elements: the cost follows
//                    the visible cells, not the rows behind them
//   measure/column   MeasureColumn of a text column of N rows
//   editor/texts     the same N texts set one after another into one cell
//                    text editor
//
// Flags: --rows=N (default 100000), --seed=S, then Google Benchmark's own
// flags.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "bench/bench_support.h"
#include "drawing/looks/appearance_manager.h"
#include "grid/view/form_grid_view.h"
#include "grid/view/grid_text_editor.h"
#include "gui/frames/vwindow.h"
#include "gui/text/shared_text_edit.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"
#include "language/values/value_arrays.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/runtime/real_format.h"

namespace {

int32_t gRows = 100000;
uint32_t gSeed = 20261230;
constexpr int32_t kColumns = 10;
constexpr int32_t kVisibleRows = 40;

VWindow* gWindow = nullptr;

// Each list box in a window of its own, so that each redraw draws it.
VWindow* MakeWindow() {
  auto* window = new VWindow(nullptr, kWindowDocument, true, false, true);
  window->SetSize(kColumns * 60, 20 * (kVisibleRows + 1), 0);
  window->SetVisible(true);
  return window;
}

void MakeArray(const std::string& name, uint8_t type, int32_t count) {
  ValueCell cell;
  ValueMakeArray(&cell, type, count, true, 0, true);
  unsigned char n[32] = {};
  n[0] = uint8_t(name.size());
  std::memcpy(n + 1, name.data(), name.size());
  SetVariableValue(nullptr, kVarProcess, n, &cell, nullptr, nullptr);
}

// A list box of kColumns long-integer columns over rows elements, sized to
// show kVisibleRows rows.
VFormGridView* MakeListBox(const std::string& prefix, int32_t rows) {
  auto* view = new VFormGridView(MakeWindow(), nullptr);
  view->SetPosition(0, 0, 0);
  view->SetSize(kColumns * 60, 20 * (kVisibleRows + 1), 0);
  std::mt19937 random(gSeed);
  for (int32_t k = 1; k <= kColumns; ++k) {
    const std::string name = prefix + std::to_string(k);
    MakeArray(name, kValLongArray, rows);
    auto* column = new VGridColumn(60);
    auto data = std::make_unique<VGridVarData>(name, kGridVarNone);
    data->ResolveReference();
    for (int32_t row = 1; row <= rows; ++row) {
      VLong value(int32_t(random() % 100000));
      data->SetElement(row, &value);
    }
    column->data = std::move(data);
    column->SetHeader(new VGridHeader(column, nullptr));
    view->AddColumn(column, k);
  }
  view->SetRowCountByInsertDelete(rows, true);
  view->ShowHeaders(true, true);
  return view;
}

void Redraw(benchmark::State& state, VFormGridView* view) {
  for (auto _ : state) view->Invalidate(2);
  state.counters["cells"] = double(kColumns * kVisibleRows);
}

VFormGridView* gLarge = nullptr;
VFormGridView* gSmall = nullptr;
VFormGridView* gTexts = nullptr;

void BM_RedrawLarge(benchmark::State& state) { Redraw(state, gLarge); }
void BM_RedrawSmall(benchmark::State& state) { Redraw(state, gSmall); }

void BM_MeasureColumn(benchmark::State& state) {
  int32_t width = 0, height = 0;
  for (auto _ : state) {
    gTexts->MeasureColumn(1, &width, &height);
    benchmark::DoNotOptimize(width);
  }
  state.counters["width"] = width;
}

void BM_EditorTexts(benchmark::State& state) {
  VGridColumn* column = gTexts->GetColumn(1);
  VGridInputTextBox box(gTexts, column, kValueKindString);
  std::vector<std::string> texts;
  for (int32_t row = 1; row <= gRows; ++row) {
    std::unique_ptr<VValue> value(column->data->GetElement(row));
    texts.push_back(EditText(*value, VGridFormat()));
  }
  for (auto _ : state) {
    for (const std::string& text : texts) box.GetTextEdit()->SetAllText(text);
  }
}

BENCHMARK(BM_RedrawLarge)->Name("redraw/large")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawSmall)->Name("redraw/small")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureColumn)->Name("measure/column")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorTexts)->Name("editor/texts")->Unit(benchmark::kMillisecond);

void MakeTexts() {
  gTexts = new VFormGridView(gWindow, nullptr);
  gTexts->SetSize(200, 200, 0);
  MakeArray("texts", kValTextArray, gRows);
  auto* column = new VGridColumn(120);
  auto data = std::make_unique<VGridVarData>("texts", kGridVarNone);
  data->ResolveReference();
  std::mt19937 random(gSeed);
  for (int32_t row = 1; row <= gRows; ++row) {
    VMacText text;
    const std::string s = "row " + std::to_string(random() % 1000000);
    text.FromCString(s.c_str(), kEncodingMacRoman);
    data->SetElement(row, &text);
  }
  column->data = std::move(data);
  column->SetHeader(new VGridHeader(column, nullptr));
  gTexts->AddColumn(column, 1);
  gTexts->SetRowCountByInsertDelete(gRows, true);
}

}  // namespace

int main(int argc, char** argv) {
  long long rows = gRows;
  if (!TakeNumberFlag(&argc, argv, "--rows=", 100, 10000000, &rows) ||
      !TakeSeedFlag(&argc, argv, "grid_drawing", &gSeed)) {
    std::fprintf(stderr, "grid_drawing: --rows=N (100..10000000), --seed=S\n");
    return 2;
  }
  gRows = int32_t(rows);
  if (!CreateGlobalMemoryMgr() || !MakeInterprocessVariables()) return 1;
  CurrentLanguageTask()->currentVariables = new VQzVariables;
  tbx::ResetToolboxWindows();
  tbx::ResetPorts();
  VI_CreateManager();
  MakeSharedTextEdit();
  InstallNumberTextHooks();
  gWindow = MakeWindow();
  gLarge = MakeListBox("large", gRows);
  gSmall = MakeListBox("small", 100);
  MakeTexts();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("grid_drawing  build %s  seed %u  rows %d\n", BenchBuildType(), gSeed, gRows);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gWindow;
  FreeSharedTextEdit();
  return 0;
}
