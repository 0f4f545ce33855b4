// The hierarchical list of a structure's tables and their fields, as the
// query and sort editors show it (BuildStructureHierList, mode 3), against
// gathering the same names into a plain vector in the same run.
//
// The structure: 200 tables of 50 fields each (every eighth field indexed,
// every tenth a text), loaded into the engine's table list in memory.
//
//   build/hlist   BuildStructureHierList of every table with its fields
//   build/vector  the same table and field names pushed into a vector
//
// Each prints "items", which must be the same for the two (200 x 51).
//
// Flags: Google Benchmark's own.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/lists/hlist.h"
#include "engine/context/engine_test_support.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "maintenance/database/table_names.h"
#include "platform/tbx_memory.h"
#include "shell/dialogs/structure_lists.h"

namespace {

constexpr int kTables = 200, kFields = 50;

void MakeStructure() {
  EngineSetTableCount(kTables);
  for (int16_t t = 1; t <= kTables; ++t) {
    std::vector<engine_test::FieldSpecForTest> fields;
    for (int f = 1; f <= kFields; ++f) {
      engine_test::FieldSpecForTest field;
      field.name = "Field" + std::to_string(f);
      field.type = f % 10 == 0 ? kFieldText : kFieldLongInteger;
      field.flags = f % 8 == 0 ? 0x8000 : 0;
      fields.push_back(field);
    }
    EngineTable(t)->descriptor = engine_test::MakeDescriptor(t, fields);
  }
}

int32_t CountItems(const HListRec* list) {
  int32_t n = 0;
  for (TbxHandle h = list->rootItem; h; h = HListItemOf(h)->next) {
    ++n;
    for (TbxHandle c = HListItemOf(h)->firstChild; c; c = HListItemOf(c)->next) ++n;
  }
  return n;
}

void BM_BuildHList(benchmark::State& state) {
  HListRec list;
  HListInit(&list, false, 255);
  int32_t items = 0;
  for (auto _ : state) {
    BuildStructureHierList(TbxHandle(), 3, 0, &list);
    items = CountItems(&list);
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = items;
  HListDispose(&list);
}

void BM_BuildVector(benchmark::State& state) {
  std::vector<std::string> names;
  for (auto _ : state) {
    names.clear();
    for (int16_t t = kTables; t >= 1; --t) {
      unsigned char name[32] = {};
      StructureTableName(t, name);
      names.emplace_back("[" + std::string(reinterpret_cast<const char*>(name + 1), name[0]) + "]");
      const DescriptorView view(EngineTableDescriptor(t));
      for (int16_t f = 1; f <= view.FieldCount(); ++f) {
        unsigned char field[32];
        view.FieldName(f, field);
        names.emplace_back(reinterpret_cast<const char*>(field + 1), field[0]);
      }
    }
    benchmark::DoNotOptimize(names.data());
  }
  state.counters["items"] = double(names.size());
}

BENCHMARK(BM_BuildHList)->Name("build/hlist")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildVector)->Name("build/vector")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  MakeStructure();
  std::printf("structure_lists  build %s  tables %d  fields %d\n", BenchBuildType(), kTables,
              kFields);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  EngineClearTables();
  return 0;
}
