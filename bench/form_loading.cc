// Loading a flat form of many objects into its records against reading the
// same resource's bytes, in one run.
//
//   form/load    LoadFormRecord of the form (the resource read from its file
//                each time, then every object made), then ObjectTreeDispose
//   bytes/read   the same resource read from its file and its bytes hashed
//
// Both read the resource anew each time (it is released first), so the
// difference is what making the records costs: per_object should stay flat
// as the form grows (a chain walked to its end for each object appended
// would make it grow with the count).
//
// Flags: --objects=N (default 5000), then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "language/dialogs/runtime_mode.h"
#include "language/forms/form_loader.h"
#include "language/forms/object_records.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kFormNumber = 1000;
int32_t gObjects = 5000;

void U16(std::vector<uint8_t>& b, int32_t v) {
  const int16_t w = int16_t(v);
  b.insert(b.end(), reinterpret_cast<const uint8_t*>(&w), reinterpret_cast<const uint8_t*>(&w) + 2);
}

void Body(std::vector<uint8_t>& b, int32_t size, int16_t top) {
  U16(b, top);
  U16(b, 10);
  U16(b, top + 12);
  U16(b, 200);
  b.resize(b.size() + size_t(size - 8), 0);
}

void Str(std::vector<uint8_t>& b, const std::string& s) {
  b.push_back(uint8_t(s.size()));
  b.insert(b.end(), s.begin(), s.end());
  if (b.size() & 1) b.push_back(0);
}

// One page of texts, fields, rectangles and variables in turn.
std::vector<uint8_t> FlatForm() {
  std::vector<uint8_t> b;
  U16(b, 13);
  U16(b, 1);
  for (int32_t i = 0; i < gObjects; ++i) {
    const int16_t top = int16_t(i % 2000);
    switch (i % 4) {
      case 0: {
        U16(b, 5);
        Body(b, 28, top);
        const std::string text = "Label " + std::to_string(i);
        U16(b, int32_t(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        if (b.size() & 1) b.push_back(0);
        break;
      }
      case 1:
        U16(b, 1);
        Body(b, 28, top);
        Str(b, "###,##0.00");
        U16(b, 0);
        break;
      case 2:
        U16(b, 2);
        Body(b, 34, top);
        break;
      default:
        U16(b, 9);
        Body(b, 40, top);
        U16(b, 0);
        Str(b, "vValue" + std::to_string(i));
        U16(b, 0);
        break;
    }
  }
  U16(b, 0);
  return b;
}

uint64_t Hash(const void* data, size_t size) {
  uint64_t h = 1469598103934665603ull;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::string& Folder() {
  static std::string folder = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_bench_forms_XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    return templ;
  }();
  return folder;
}

// The form in a resource file of its own, open and current.
int16_t OpenFormFile(size_t* bytes) {
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(Folder() + "/Forms.rsr", &fileSpec);
  TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
  int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  if (ref <= 0) std::abort();
  const std::vector<uint8_t> form = FlatForm();
  *bytes = form.size();
  const TbxHandle h = TbxHandleNew(int32_t(form.size()));
  std::memcpy(TbxHandleDeref(h), form.data(), form.size());
  TbxResourceAdd(h, kFormResourceType, kFormNumber, nullptr);
  TbxResourceFileClose(ref);  // written out, so that each read comes from the file
  ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm);
  if (ref <= 0) std::abort();
  return ref;
}

void ReleaseForm() {
  if (const TbxHandle h = TbxResourceGet(kFormResourceType, kFormNumber)) TbxResourceRelease(h);
}

void Report(benchmark::State& state, uint64_t check) {
  state.counters["per_object"] =
      benchmark::Counter(double(gObjects), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_LoadForm(benchmark::State& state) {
  int64_t objects = 0;
  for (auto _ : state) {
    ReleaseForm();
    TbxHandle form{};
    if (LoadFormRecord(kFormNumber, nullptr, true, &form) != 0) {
      state.SkipWithError("the form did not load");
      break;
    }
    objects = 0;
    for (TbxHandle h = ObjGetHandle(form, kFormPages + 8); h; h = ObjGetHandle(h, kObjNext))
      ++objects;
    ObjectTreeDispose(form);
  }
  if (objects != gObjects) state.SkipWithError("objects missing");
  Report(state, uint64_t(objects));
}

void BM_ReadBytes(benchmark::State& state) {
  uint64_t hash = 0;
  for (auto _ : state) {
    ReleaseForm();
    const TbxHandle h = TbxResourceGet(kFormResourceType, kFormNumber);
    if (!h) {
      state.SkipWithError("the resource cannot be read");
      break;
    }
    hash = Hash(TbxHandleDeref(h), size_t(TbxHandleGetSize(h)));
  }
  Report(state, hash);
}

BENCHMARK(BM_LoadForm)->Name("form/load")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytes)->Name("bytes/read")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  long long objects = gObjects;
  if (!TakeNumberFlag(&argc, argv, "--objects=", 1, 1000000, &objects)) {
    std::fprintf(stderr, "form_loading: --objects=N needs 1 <= N <= 1000000\n");
    return 2;
  }
  gObjects = int32_t(objects);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  // The forms of the program's own dialogs come from its resource chain.
  SetRuntimeModeFlags(false, true, false);
  size_t bytes = 0;
  const int16_t ref = OpenFormFile(&bytes);
  std::printf("form_loading  build %s  objects %d  resource bytes %zu\n", BenchBuildType(),
              gObjects, bytes);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TbxResourceFileClose(ref);
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  return 0;
}
