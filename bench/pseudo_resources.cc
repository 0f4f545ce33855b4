// A structure file of many resources against the same data as plain files, in
// one run.
//
//   pseudo/write   create a pseudo resource file, add N resources (mixed sizes,
//                  fixed seed), update, close
//   pseudo/read    open it, read every resource by type and id, close
//   files/write    the same N data blocks as N files in one folder (create,
//                  write, close each), through the same platform file layer
//   files/read     open and read each file
//
// per_resource stays flat from 2,000 to 20,000 when allocation, the lookups by
// (type, id) and by handle are indexed (a rescan from the start would make it
// grow with N).
//
// Flags: --resources=N (default 20000), then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr uint32_t kSeed = 20240611;
int32_t gResources = 20000;

struct Item {
  TbxResType type;
  int16_t id;
  std::vector<uint8_t> data;
};

// Mostly small settings and lists, some forms, a few large blocks; eight types.
const std::vector<Item>& Items() {
  static const std::vector<Item> items = [] {
    std::vector<Item> v;
    std::mt19937 rng(kSeed);
    const TbxResType types[] = {TbxFourCC("FIQz"), TbxFourCC("TFQz"), TbxFourCC("CCQz"),
                                TbxFourCC("FOQz"), TbxFourCC("STR#"), TbxFourCC("mem!"),
                                TbxFourCC("PICT"), TbxFourCC("LEQz")};
    for (int32_t i = 0; i < gResources; ++i) {
      const uint32_t r = rng() % 100;
      const size_t size = r < 70   ? 8 + rng() % 120
                          : r < 97 ? 128 + rng() % 3968
                                   : 4096 + rng() % 61440;
      Item item{types[i % 8], int16_t(1 + i / 8), std::vector<uint8_t>(size)};
      for (auto& b : item.data) b = uint8_t(rng());
      v.push_back(std::move(item));
    }
    return v;
  }();
  return items;
}

uint64_t Hash(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

uint64_t ExpectedHash() {
  uint64_t h = 1469598103934665603ull;
  for (const Item& item : Items()) h = Hash(h, item.data.data(), item.data.size());
  return h;
}

const std::string& Folder() {
  static const std::string folder = [] {
    std::string templ =
        (std::filesystem::temp_directory_path() / "qz_bench_pseudo_XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    return templ;
  }();
  return folder;
}

TbxFileSpec SpecOf(const std::string& path) {
  TbxFileSpec fileSpec;
  const OSErr err = TbxPathToFileSpec(path, &fileSpec);
  if (err != kNoErr && err != kFnfErr) std::abort();
  return fileSpec;
}

void Report(benchmark::State& state, uint64_t hash) {
  state.counters["per_resource"] =
      benchmark::Counter(double(Items().size()), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.counters["check"] = double(hash % 1000000);
}

void BM_PseudoWrite(benchmark::State& state) {
  const std::string path = Folder() + "/Bench.QzB";
  for (auto _ : state) {
    std::filesystem::remove(path);
    const int16_t ref = PseudoCreateResFile(SpecOf(path), TbxFourCC("QzTl"), TbxFourCC("BAS5"));
    if (ref <= 0) {
      state.SkipWithError("create failed");
      break;
    }
    for (const Item& item : Items()) {
      TbxHandle h = TbxHandleNew(int32_t(item.data.size()));
      std::memcpy(TbxHandleDeref(h), item.data.data(), item.data.size());
      if (PseudoAddResource(h, item.type, item.id) != kNoErr) {
        state.SkipWithError("add failed");
        break;
      }
    }
    if (PseudoCloseResFile(ref, true) != kNoErr) state.SkipWithError("update failed");
  }
  Report(state, ExpectedHash());
}

void BM_PseudoRead(benchmark::State& state) {
  const std::string path = Folder() + "/Bench.QzB";
  uint64_t hash = 0;
  for (auto _ : state) {
    const int16_t ref = PseudoOpenResFile(SpecOf(path), true);
    if (ref <= 0) {
      state.SkipWithError("open failed (run pseudo/write first)");
      break;
    }
    hash = 1469598103934665603ull;
    for (const Item& item : Items()) {
      TbxHandle h = PseudoGet1Resource(item.type, item.id);
      if (!h) {
        state.SkipWithError("read failed");
        break;
      }
      hash = Hash(hash, TbxHandleDeref(h), size_t(TbxHandleGetSize(h)));
      PseudoReleaseResource(h);
      TbxHandleDispose(h);
    }
    PseudoCloseResFile(ref, false);
  }
  if (hash != ExpectedHash()) state.SkipWithError("data differ");
  Report(state, hash);
}

std::string FilePath(size_t i) { return Folder() + "/files/r" + std::to_string(i); }

void BM_FilesWrite(benchmark::State& state) {
  for (auto _ : state) {
    std::filesystem::remove_all(Folder() + "/files");
    std::filesystem::create_directory(Folder() + "/files");
    for (size_t i = 0; i < Items().size(); ++i) {
      const TbxFileSpec fileSpec = SpecOf(FilePath(i));
      int16_t ref = 0;
      if (TbxFileCreateSpec(fileSpec, 0, 0, -1) != kNoErr ||
          TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref) != kNoErr) {
        state.SkipWithError("create failed");
        break;
      }
      int32_t count = int32_t(Items()[i].data.size());
      TbxFileWrite(ref, &count, Items()[i].data.data());
      TbxFileClose(ref);
    }
  }
  Report(state, ExpectedHash());
}

void BM_FilesRead(benchmark::State& state) {
  uint64_t hash = 0;
  std::vector<uint8_t> buffer;
  for (auto _ : state) {
    hash = 1469598103934665603ull;
    for (size_t i = 0; i < Items().size(); ++i) {
      int16_t ref = 0;
      if (TbxFileOpenSpec(SpecOf(FilePath(i)), kTbxReadPerm, &ref) != kNoErr) {
        state.SkipWithError("open failed (run files/write first)");
        break;
      }
      int64_t length = 0;
      TbxFileGetLength(ref, &length);
      buffer.resize(size_t(length));
      int32_t count = int32_t(length);
      TbxFileRead(ref, &count, buffer.data());
      TbxFileClose(ref);
      hash = Hash(hash, buffer.data(), buffer.size());
    }
  }
  if (hash != ExpectedHash()) state.SkipWithError("data differ");
  Report(state, hash);
}

BENCHMARK(BM_PseudoWrite)->Name("pseudo/write")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PseudoRead)->Name("pseudo/read")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FilesWrite)->Name("files/write")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FilesRead)->Name("files/read")->Unit(benchmark::kMillisecond)->Iterations(1);

// Takes --resources=N out of the arguments; false when it is malformed.
bool TakeOwnFlags(int* argc, char** argv) {
  long long value = gResources;
  if (!TakeNumberFlag(argc, argv, "--resources=", 1, 262136LL, &value)) return false;
  gResources = int32_t(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!TakeOwnFlags(&argc, argv)) {
    std::fprintf(stderr, "pseudo_resources: --resources=N needs 1 <= N <= 262136\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  PseudoResManagerInit();
  size_t bytes = 0;
  for (const Item& item : Items()) bytes += item.data.size();
  std::printf("pseudo_resources  build %s  seed %u  resources %d  bytes %zu  data hash %016llx\n",
              BenchBuildType(), kSeed, gResources, bytes,
              static_cast<unsigned long long>(ExpectedHash()));
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PseudoResManagerExit();
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  return 0;
}
