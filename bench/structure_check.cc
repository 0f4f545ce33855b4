// The structure check and repair of a structure of many methods and forms,
// each against the plain work it does at the least, in one run.
//
//   read/resources   every resource of the structure loaded and copied once
//   check/structure  CheckRepairStructure, a check of every operation
//   copy/structure   the structure copy of the compaction (CopyStructureFile)
//                    into a new file
//   repair/structure CheckRepairStructure, a repair into a new file
//
// The structure: one table whose forms list holds --forms forms (default
// 1000), each an older form record with one object whose method is checked,
// and --methods project methods (default 10000) of ten tokenized lines each.
// Each run must find the structure sound; the check-to-read and
// repair-to-copy time ratios are printed at the end, with the number of
// resources examined (the same work in every build).  Flags: --methods=N,
// --forms=N, then Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "kernel/containers/memory_mgr.h"
#include "language/tokens/method_code.h"
#include "language/tokens/tokenizer.h"
#include "maintenance/compact/compact_database.h"
#include "maintenance/open/database_files.h"
#include "structure/check_dialog.h"
#include "structure/check_repair_structure.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "tests/fixtures/structure_builder.h"

namespace {

int32_t gMethods = 10000;
int32_t gForms = 1000;
double gSeconds[4] = {};  // read, check, copy, repair
int16_t gResults[2] = {};
int32_t gResources = 0;

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_structure_");
  return folder;
}

TbxFileSpec FileSpecAt(const std::string& name) { return BenchFileSpec(Folder(), name); }

void Put16(std::vector<uint8_t>& b, size_t at, int16_t v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  std::memcpy(b.data() + at, &v, 2);
}

bool Add(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
  TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!h) return false;
  std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  return PseudoAddResource(h, type, id) == 0;
}

std::vector<uint8_t> Method(int32_t n) {
  std::string text;
  for (int i = 0; i < 10; ++i)
    text += "v" + std::to_string(i) + ":=" + std::to_string(n) + "+" + std::to_string(i) + "\r";
  const TbxHandle lines = TokenizeTextLines(
      TbxHandle{}, reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
  const TbxHandle packed = PackTokenizedLines(lines, true);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(packed));
  std::vector<uint8_t> b(p, p + TbxHandleGetSize(packed));
  TbxHandleDispose(packed);
  return b;
}

// An older form record with one object whose method is id.
std::vector<uint8_t> Form(int16_t method) {
  std::vector<uint8_t> b{13, 0};
  Put16(b, 2, 1);
  b.resize(8 + 44, 0);
  b[8] = 9;
  b[8 + 10] = 1;
  b[8 + 11] = 'v';
  Put16(b, 8 + 36, method);
  b.resize(8 + 44 + 2 + 2 + 2, 0);
  b[8 + 44] = 1;
  b[8 + 45] = 'v';
  return b;
}

bool BuildStructure() {
  const int16_t ref = fixtures::BuildStructure(FileSpecAt("Bench.QzB"), {{"Items", {{"Name", 0}}}});
  if (ref <= 0) return false;
  TbxHandle d = PseudoGet1Resource(TbxFourCC("PRQz"), 0);
  int16_t fieldsId = 0;
  std::memcpy(&fieldsId, static_cast<uint8_t*>(TbxHandleDeref(d)) + 78, 2);
  TbxHandle fields = PseudoGet1Resource(TbxFourCC("FIQz"), fieldsId);
  int16_t listId = 0;
  std::memcpy(&listId, static_cast<uint8_t*>(TbxHandleDeref(fields)) + 4, 2);
  std::vector<uint8_t> projects, list(6, 0);
  Put16(list, 0, int16_t(gForms));
  Put16(list, 2, 1);
  Put16(list, 4, 1);
  for (int32_t m = 0; m < gMethods; ++m) {
    const int16_t id = int16_t(1000 + m);
    if (!Add(TbxFourCC("CCQz"), id, Method(m))) return false;
    const size_t at = projects.size();
    projects.resize(at + 44, 0);
    const std::string name = "Method" + std::to_string(m);
    projects[at] = uint8_t(name.size());
    std::memcpy(projects.data() + at + 1, name.data(), name.size());
    Put16(projects, at + 32, id);
  }
  for (int32_t f = 0; f < gForms; ++f) {
    const int16_t formId = int16_t(20000 + f);
    // Each form's object runs one of the project methods.
    if (!Add(TbxFourCC("FOQz"), formId, Form(int16_t(1000 + f % gMethods)))) return false;
    const size_t at = list.size();
    list.resize(at + 270, 0);
    const std::string name = "Form" + std::to_string(f);
    list[at] = uint8_t(name.size());
    std::memcpy(list.data() + at + 1, name.data(), name.size());
    Put16(list, at + 32, formId);
  }
  if (!Add(TbxFourCC("TPQz"), 0, projects) || !Add(TbxFourCC("TFQz"), listId, list)) return false;
  if (PseudoCloseResFile(ref, true) != 0) return false;
  gDatabaseFiles.structureSpec = FileSpecAt("Bench.QzB");
  gDatabaseFiles.structureRef = PseudoOpenResFile(gDatabaseFiles.structureSpec, false);
  gDatabaseFiles.structureCompanionRef = -1;
  return gDatabaseFiles.structureRef > 0;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Read(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    int64_t bytes = 0;
    gResources = 0;
    const int16_t types = PseudoCountTypes();
    for (int16_t t = 1; t <= types; ++t) {
      const TbxResType type = PseudoGetIndType(t);
      const int16_t n = PseudoCountResources(type, true);
      for (int16_t i = 1; i <= n; ++i) {
        const TbxHandle h = PseudoGet1IndResource(type, i, true);
        if (!h) continue;
        std::vector<uint8_t> copy(size_t(TbxHandleGetSize(h)));
        if (!copy.empty()) std::memcpy(copy.data(), TbxHandleDeref(h), copy.size());
        bytes += int64_t(copy.size());
        ++gResources;
      }
    }
    benchmark::DoNotOptimize(bytes);
    gSeconds[0] = Since(start);
  }
}

int16_t RunCheck(int32_t kind) {
  StructureCheckRequest request;
  request.kind = kind;
  return CheckRepairStructure(request);
}

void BM_Check(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    gResults[0] = RunCheck(kStructureCheckKind);
    gSeconds[1] = Since(start);
  }
  if (gResults[0] != 0) {
    std::fprintf(stderr, "check result %d\n", gResults[0]);
    state.SkipWithError("the structure did not check sound");
  }
}

void BM_Repair(benchmark::State& state) {
  ScriptedQuestions questions;
  SetMaintenanceQuestions(&questions);
  for (auto _ : state) {
    questions.PushFile(FileSpecAt("Repaired.QzB"));
    const auto start = std::chrono::steady_clock::now();
    gResults[1] = RunCheck(kStructureRepairKind);
    gSeconds[3] = Since(start);
  }
  SetMaintenanceQuestions(nullptr);
  if (gResults[1] != 0) state.SkipWithError("the repair did not end sound");
}

int32_t CopyProgress(int16_t, int32_t, int32_t, const std::string&) { return kCompactGoOn; }

// Last: the copy makes the new file the open structure.
void BM_Copy(benchmark::State& state) {
  for (auto _ : state) {
    CompactionParams params;
    params.compactStructure = 1;
    params.newStructure = FileSpecAt("Copied.QzB");
    const auto start = std::chrono::steady_clock::now();
    const int16_t err = CopyStructureFile(params, CopyProgress, 0);
    gSeconds[2] = Since(start);
    if (err != 0) state.SkipWithError("the copy failed");
  }
}

BENCHMARK(BM_Read)->Name("read/resources")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Check)->Name("check/structure")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Repair)->Name("repair/structure")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Copy)->Name("copy/structure")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long methods = gMethods, forms = gForms;
  if (!TakeNumberFlag(&argc, argv, "--methods=", 1, 30000, &methods) ||
      !TakeNumberFlag(&argc, argv, "--forms=", 1, 10000, &forms)) {
    std::fprintf(stderr, "--methods=N (1 to 30000), --forms=N (1 to 10000)\n");
    return 2;
  }
  gMethods = int32_t(methods);
  gForms = int32_t(forms);
  std::printf("build: %s; methods: %d; forms: %d\n", BenchBuildType(), gMethods, gForms);
  if (!CreateGlobalMemoryMgr() || !PseudoResManagerInit()) return 1;
  // The program's texts and the replacement form a repair writes.
  TbxFileSpec resources;
  if (TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &resources) != kNoErr ||
      TbxResourceFileOpenSpec(resources, kTbxReadPerm) <= 0) {
    std::fprintf(stderr, "the program's resource file %s cannot be opened\n", QZ_APP_RESOURCE_FILE);
    return 1;
  }
  if (!BuildStructure()) {
    std::fprintf(stderr, "cannot build the structure\n");
    return 1;
  }
  std::printf("structure: %.1f MB\n",
              double(std::filesystem::file_size(Folder() + "/Bench.QzB")) / 1e6);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (gSeconds[0] > 0 && gSeconds[2] > 0)
    std::printf("resources: %d; check/read time ratio: %.2f; repair/copy time ratio: %.2f\n",
                gResources, gSeconds[1] / gSeconds[0], gSeconds[3] / gSeconds[2]);
  std::filesystem::remove_all(Folder());
  return 0;
}
