// Drawing an icon from the application's icon cache against loading and
// decoding its 'cicn' for every drawing.
//
//   icons/cached   10,000 draws of one AIcon (the cache's bitmap)
//   icons/loaded   10,000 draws each loading the 'cicn' from the resource
//                  file, decoding it and building its bitmap
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bench/bench_support.h"
#include "drawing/pictures/cached_bitmap.h"
#include "drawing/start/drawing_start.h"
#include "platform/tbx_icons_test_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "shell/icons/icons.h"

namespace {

constexpr int kDraws = 10000;
constexpr int16_t kIcon = 200;

struct IconFile {
  IconFile() : dir(MakeBenchFolder("qz_bench_icons_")) {
    const TbxFileSpec fileSpec = BenchFileSpec(dir, "icons.rsrc");
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    const std::vector<uint8_t> bytes = tbx_test::ColourIconBytes();
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, TbxFourCC("cicn"), kIcon, nullptr);
    TbxResourceFileUpdate(ref);
    InstallDrawingServices();
    port = TbxPortNew(TbxRect{0, 0, 64, 64}, 0);
    TbxPortSet(port);
  }
  ~IconFile() {
    TbxPortDispose(port);
    RemoveDrawingServices();
    TbxResourceFileClose(ref);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  int16_t ref = 0;
  TbxPort port{};
};

void BM_Cached(benchmark::State& state) {
  IconFile file;
  GetAppIconList();
  {
    const AIcon icon(kIcon, false);
    for (auto _ : state) {
      for (int i = 0; i < kDraws; ++i) icon.Draw(TbxRect{8, 8, 40, 40}, true, false, 0);
      benchmark::DoNotOptimize(TbxPortRaster(file.port)->pixels.data());
    }
  }
  DisposeAppIconList();
  state.counters["draws"] = kDraws;
}
BENCHMARK(BM_Cached)->Name("icons/cached")->Unit(benchmark::kMillisecond);

void BM_Loaded(benchmark::State& state) {
  IconFile file;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      // What drawing costs without the cache: the resource read from the
      // file again, decoded and turned into pixels, then drawn.
      const TbxHandle h = TbxResourceGet(TbxFourCC("cicn"), kIcon);
      TbxResourceRelease(h);
      VCachedBitmap bitmap;
      if (bitmap.LoadColorIconResource(kIcon))
        bitmap.Draw(VRect::FromTbx(TbxRect{22, 14, 24, 18}), kNoTransparentColor, 0);
      TbxResourceRelease(TbxResourceGet(TbxFourCC("cicn"), kIcon));
    }
    benchmark::DoNotOptimize(TbxPortRaster(file.port)->pixels.data());
  }
  state.counters["draws"] = kDraws;
}
BENCHMARK(BM_Loaded)->Name("icons/loaded")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::printf("icon_cache: build %s, %d draws of a 4 by 2 'cicn'\n", BenchBuildType(), kDraws);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
