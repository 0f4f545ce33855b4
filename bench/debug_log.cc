// Cost of the debug log's lines against writing the same bytes with fwrite.
//
//   debug_log/method_lines    100,000 method lines through DebugLogMethod
//                             (each line flushed, as the log does)
//   debug_log/fwrite_flushed  the same lines by fwrite, each flushed
//   debug_log/fwrite          the same lines by fwrite, flushed once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "maintenance/database/open_database.h"
#include "shell/app/special_folders.h"
#include "shell/debug/debug_log.h"

namespace {

constexpr int kLines = 100000;

bool MethodName(int32_t method, std::string* name) {
  *name = "Method " + std::to_string(method % 100);
  return true;
}

struct LogFolder {
  LogFolder() : dir(MakeBenchFolder("qz_bench_debuglog_")) {
    std::ofstream(dir + "/S.QzB") << "";
    structure = BenchFileSpec(dir, "S.QzB");
    SetDatabaseLocations(&structure, nullptr);
  }
  ~LogFolder() {
    SetDatabaseLocations(nullptr, nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  TbxFileSpec structure;
};

// The lines the log writes for kLines methods (elapsed time 0, process 0).
std::vector<std::string> SameLines() {
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int i = 0; i < kLines; ++i) {
    std::string name;
    MethodName(i, &name);
    lines.push_back("0 [0] meth: " + name + "\r\n");
  }
  return lines;
}

void BM_MethodLines(benchmark::State& state) {
  LogFolder folder;
  DatabaseOpen = 1;
  DebugLogLevel = 1;
  SetDebugLogLanguageHooks({&MethodName, nullptr});
  for (auto _ : state) {
    DebugLogReset();  // each round empties the file
    for (int i = 0; i < kLines; ++i) DebugLogMethod(i);
  }
  DebugLogReset();
  SetDebugLogLanguageHooks({});
  DatabaseOpen = 0;
  DebugLogLevel = 0;
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_MethodLines)->Name("debug_log/method_lines")->Unit(benchmark::kMillisecond);

void Fwrite(benchmark::State& state, bool flushEach) {
  LogFolder folder;
  const std::vector<std::string> lines = SameLines();
  for (auto _ : state) {
    std::FILE* f = std::fopen((folder.dir + "/plain.txt").c_str(), "w");
    for (const std::string& line : lines) {
      std::fwrite(line.data(), 1, line.size(), f);
      if (flushEach) std::fflush(f);
    }
    std::fclose(f);
  }
  state.counters["lines"] = kLines;
}
void BM_FwriteFlushed(benchmark::State& state) { Fwrite(state, true); }
void BM_Fwrite(benchmark::State& state) { Fwrite(state, false); }
BENCHMARK(BM_FwriteFlushed)->Name("debug_log/fwrite_flushed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fwrite)->Name("debug_log/fwrite")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::printf("debug_log: build %s, %d lines\n", BenchBuildType(), kLines);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
