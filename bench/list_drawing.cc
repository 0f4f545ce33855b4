// A list form's rows against the size of its selection, and its type-ahead
// against the index lookup it makes, in one run:
//
//   rows/1000000   40 visible rows of a list over a selection of 1,000,000
//                  entries, scrolled to its middle
//   rows/100       the same 40 rows of a selection of 100 entries
//   typeahead      a two-letter text typed into the list: the index query,
//                  the walk to the first record shown and the selection
//   index          the index query of the same key alone
//
// The list loads and draws only the rows it shows, so both row cases take
// about the same time: the cost follows the rows drawn, not the selection.
// The large selection names the 100 records over and over (the engine's
// records are the same; only the selection's size differs).  The counter
// rows_drawn proves the same work was done.
//
// Flags: Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "drawing/looks/appearance_manager.h"
#include "engine/cache/cache_flush.h"
#include "engine/context/engine_services.h"
#include "engine/context/engine_test_support.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "engine/index/index_build.h"
#include "engine/index/index_create.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_query.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/record_save.h"
#include "engine/records/table_states.h"
#include "engine/select/selection.h"
#include "engine/zone/cache_zone.h"
#include "forms/context/form_list_context.h"
#include "forms/controls/control_classes.h"
#include "forms/controls/shared_text_edit.h"
#include "platform/tbx_files.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/form_builder.h"

namespace {

constexpr int32_t kRecords = 100;
constexpr int16_t kRowHeight = 20, kRows = 40;
constexpr int16_t kWidth = 240, kHeight = kRows * kRowHeight + 20;

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_list_");
  return folder;
}

std::vector<int32_t> gNumbers;
int16_t gIndex = 0;

std::string NameOf(int32_t r) {
  char text[16];
  std::snprintf(text, sizeof text, "n%05d", r);
  return text;
}

// One table of a name, 100 records, an index on the name.
bool MakeDatabase() {
  if (DataFileCreate(BenchFileSpec(Folder(), "List.QzD"), 128, {}) != 0) return false;
  EngineSetTableCount(1);
  EngineSizeLockAreas(1, 16, kMaxSegments);
  if (DataFileAddTable() != 0) return false;
  engine_test::FieldSpecForTest name{"name", kFieldAlpha, 20};
  EngineTable(1)->descriptor = engine_test::MakeDescriptor(1, {name});
  const TbxHandle d = EngineTableDescriptor(1);
  for (int32_t r = 0; r < kRecords; ++r) {
    GotoRecord(1, -3, true, nullptr);
    FieldValueCell c;
    const std::string n = NameOf(r);
    c.alpha[0] = uint8_t(n.size());
    std::memcpy(c.alpha + 1, n.data(), n.size());
    RecordSetFieldValue(d, CurrentTableState(1)->record, 1, c);
    if (SaveNewRecord(1, -1) != 0) return false;
    gNumbers.push_back(CurrentTableState(1)->currentRecord);
    TableReleaseCurrent(1);
  }
  IndexDefinition def;
  def.table = 1;
  def.field = 1;
  gIndex = CreateIndexDescriptor(kFieldAlpha, def, 20);
  if (gIndex <= 0 || BuildIndexSorted(def, gIndex, 48) != 0) return false;
  auto* b = static_cast<uint8_t*>(TbxHandleDeref(d));
  std::memcpy(b + kDescriptorHeadBytes + kFieldIndexNumber, &gIndex, 2);
  uint16_t flags = kFieldFlagIndexed;
  std::memcpy(b + kDescriptorHeadBytes + kFieldFlags, &flags, 2);
  return true;
}

// The selection: size entries naming the records in turn.
void Select(int32_t size) {
  SetSelectionSize(1, 0);
  SetSelectionSize(1, size);
  for (int32_t p = 0; p < size; ++p) SelectionSetAt(p, 1, gNumbers[size_t(p % kRecords)]);
}

// A list of the name in rows of 20 pixels, in a window of 40 rows.
struct List {
  List() {
    window = TbxWindowNew(TbxRect{40, 40, int16_t(40 + kHeight), int16_t(40 + kWidth)}, nullptr,
                          true, 0, kTbxWindowInFront, false, 0);
    TbxPortSet(TbxWindowGetPort(window));
    FormBuilder form(1);
    const TbxHandle field = form.Add(1, kFormObjField, {22, 4, 38, 200}, "fName");
    ObjPut16(field, kFieldNumber, 1);
    ObjPut32(field, kFieldBackColor, 0xFFFFFF);
    list.AdoptFormRecord(form.Take());
    const int16_t limits[4] = {40, 20, 40, 40};  // F, H, D, B
    list.SetBandLimits(limits);
    list.SetVisibleSize(kWidth, kHeight);
  }
  ~List() { TbxWindowDispose(window); }
  TbxWindow window;
  VFormListContext list{EngineTableDescriptor(1), nullptr};
};

void BM_Rows(benchmark::State& state) {
  const int32_t size = int32_t(state.range(0));
  Select(size);
  List l;
  l.list.SyncWithTable();
  l.list.UpdateScrollExtent(true);
  l.list.SetScrollV((size / 2) * kRowHeight, false, false);
  for (auto _ : state) l.list.DrawList(nullptr, false, false);
  int32_t first = 0, withRecords = 0, slots = 0;
  l.list.GetVisibleRows(l.list.GetDetailRect(), l.list.RecordCount(), &first, &withRecords, &slots);
  state.counters["selection"] = size;
  state.counters["rows_drawn"] = withRecords;
}

void BM_TypeAhead(benchmark::State& state) {
  Select(kRecords);
  List l;
  const unsigned char typed[] = "\x06n00042";
  for (auto _ : state) benchmark::DoNotOptimize(l.list.FindRowByTypedText(typed));
}

void BM_Index(benchmark::State& state) {
  Select(kRecords);
  for (auto _ : state) {
    IndexKeyValue key;
    key.type = kFieldAlpha;
    std::memcpy(key.alpha, "\x06n00042", 7);
    IndexKeyValue high = key;
    BeginIndexUpdate(gIndex);
    benchmark::DoNotOptimize(IndexQuery(1, &key, &high, false, false, false));
    EndIndexUpdate();
    IndexQueryReleaseFound();
  }
}

BENCHMARK(BM_Rows)->Name("rows")->Arg(1000000)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAhead)->Name("typeahead")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Index)->Name("index")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!TbxFontsStart(&error)) {
    std::fprintf(stderr, "list_drawing: %s\n", error.c_str());
    return 1;
  }
  SetUserAccessProc(&EveryAccessGroupOpen);
  CacheZoneCreate(64 << 20, 16 << 20);
  CacheFlushInstall();
  InstallSelectionLayer();
  InstallIndexLayer();
  VI_CreateManager();
  InstallFormObjectClasses();
  if (!MakeDatabase()) {
    std::fprintf(stderr, "list_drawing: the database cannot be made\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("list_drawing  build %s\n", BenchBuildType());
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DisposeSharedTextEdit();
  DeleteVIManager();
  CloseDataFile();
  std::filesystem::remove_all(Folder());
  return 0;
}
