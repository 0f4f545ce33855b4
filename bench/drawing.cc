// Cost of drawing into port rasters, against the plain memory operations that
// move the same pixels, in the same run.
//
//   fill/*   a 1024 by 768 port filled with a solid pattern in patCopy, against
//            std::fill of the same pixels (aim: within 2x)
//   copy/*   the whole port copied onto another in srcCopy, against memcpy of
//            the raster (aim: within 1.5x)
//   text/*   10,000 strings drawn, against the same strings only measured (the
//            glyphs cached after the first pass)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"

namespace {

constexpr TbxRect kScreen{0, 0, 768, 1024};
constexpr TbxPattern kSolid{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

void BM_FillPatCopy(benchmark::State& state) {
  const TbxPort port = TbxPortNew(kScreen, 0);
  TbxPortSet(port);
  for (auto _ : state) {
    TbxRectFill(kScreen, kSolid);
    benchmark::DoNotOptimize(TbxPortRaster(port)->pixels.data());
  }
  TbxPortDispose(port);
}
BENCHMARK(BM_FillPatCopy)->Name("fill/patCopy");

void BM_FillStd(benchmark::State& state) {
  std::vector<uint32_t> pixels(size_t(1024) * 768);
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), 0xFF000000u);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_FillStd)->Name("fill/std_fill");

void BM_CopySrcCopy(benchmark::State& state) {
  const TbxPort source = TbxPortNew(kScreen, 0);
  const TbxPort target = TbxPortNew(kScreen, 0);
  TbxPortSet(target);
  for (auto _ : state) {
    TbxPixelsCopy(TbxPixelSourceOfPort(source), kScreen, kScreen, kTbxSrcCopy, nullptr);
    benchmark::DoNotOptimize(TbxPortRaster(target)->pixels.data());
  }
  TbxPortDispose(source);
  TbxPortDispose(target);
}
BENCHMARK(BM_CopySrcCopy)->Name("copy/srcCopy");

void BM_CopyMemcpy(benchmark::State& state) {
  std::vector<uint32_t> from(size_t(1024) * 768, 0xFFFFFFFFu), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_CopyMemcpy)->Name("copy/memcpy");

const std::vector<std::string>& Strings() {
  static const std::vector<std::string> strings = [] {
    std::vector<std::string> out;
    for (int i = 0; i < 10000; ++i)
      out.push_back("Record " + std::to_string(i * 7919) + " of the table");
    return out;
  }();
  return strings;
}

void BM_TextDraw(benchmark::State& state) {
  const TbxPort port = TbxPortNew(kScreen, 0);
  TbxPortSet(port);
  TbxTextFont(3);
  TbxTextSize(12);
  for (auto _ : state) {
    int16_t v = 12;
    for (const std::string& s : Strings()) {
      TbxPenMoveTo(4, v);
      TbxStringDraw(s.data(), int32_t(s.size()));
      v = int16_t(v >= 760 ? 12 : v + 14);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Strings().size()));
  TbxPortDispose(port);
}
BENCHMARK(BM_TextDraw)->Name("text/draw")->Unit(benchmark::kMillisecond);

void BM_TextMeasure(benchmark::State& state) {
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 1, 1}, 0);
  TbxPortSet(port);
  TbxTextFont(3);
  TbxTextSize(12);
  for (auto _ : state) {
    int32_t total = 0;
    for (const std::string& s : Strings()) total += TbxStringWidth(s.data(), int32_t(s.size()));
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Strings().size()));
  TbxPortDispose(port);
}
BENCHMARK(BM_TextMeasure)->Name("text/measure")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
