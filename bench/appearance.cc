// Cost of the drawing framework over the platform's drawing calls, in the
// same run.
//
//   buttons/viobj     1000 push buttons drawn through VIObj::Draw (the look's
//                     face, frame, edges and centred title)
//   buttons/platform  the same fills, frames, edge lines and titles by direct
//                     platform calls (aim: VIObj under 1.5x this)
//   rect/painter      10,000 rectangles painted through VPainter::PaintRect
//   rect/platform     the same rectangles by TbxRectPaint
#include <benchmark/benchmark.h>

#include <string>

#include "drawing/appearance/vi_obj.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/painters/vpainter.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"

namespace {

constexpr TbxRect kScreen{0, 0, 768, 1024};
constexpr int kButtons = 1000;
constexpr int kRects = 10000;

TbxRect ButtonRect(int i) {
  const int16_t left = int16_t((i % 10) * 100), top = int16_t((i / 10 % 30) * 25);
  return TbxRect{top, left, int16_t(top + 24), int16_t(left + 96)};
}

void BM_ButtonsVIObj(benchmark::State& state) {
  VI_CreateManager();
  const TbxPort port = TbxPortNew(kScreen, 0);
  TbxPortSet(port);
  VScreenPainter painter(port);
  for (auto _ : state) {
    for (int i = 0; i < kButtons; ++i) {
      VIObj button(kVIPushButton, VRect::FromTbx(ButtonRect(i)), "Button");
      button.Draw(&painter);
    }
    benchmark::DoNotOptimize(TbxPortRaster(port)->pixels.data());
  }
  state.counters["buttons"] = kButtons;
  TbxPortDispose(port);
  DeleteVIManager();
}
BENCHMARK(BM_ButtonsVIObj)->Name("buttons/viobj")->Unit(benchmark::kMillisecond);

void Line(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  TbxRectPaint(TbxRect{top, left, bottom, right});
}

void BM_ButtonsPlatform(benchmark::State& state) {
  const TbxPort port = TbxPortNew(kScreen, 0);
  TbxPortSet(port);
  const TbxColor48 face{0xD4D4, 0xD0D0, 0xC8C8}, black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  const TbxColor48 shadow{0x8080, 0x8080, 0x8080}, dark{0x4040, 0x4040, 0x4040};
  const std::string title = "Button";
  for (auto _ : state) {
    for (int i = 0; i < kButtons; ++i) {
      const TbxRect r = ButtonRect(i);
      TbxRGBForeColor(face);
      TbxRectPaint(r);
      TbxRGBForeColor(black);
      TbxRectFrame(r);
      const int16_t l = int16_t(r.left + 1), t = int16_t(r.top + 1);
      const int16_t rr = int16_t(r.right - 2), b = int16_t(r.bottom - 2);
      TbxRGBForeColor(white);
      Line(t, l, int16_t(t + 1), rr);
      Line(t, l, b, int16_t(l + 1));
      TbxRGBForeColor(dark);
      Line(b, l, int16_t(b + 1), int16_t(rr + 1));
      Line(t, rr, int16_t(b + 1), int16_t(rr + 1));
      TbxRGBForeColor(shadow);
      Line(int16_t(b - 1), int16_t(l + 1), b, rr);
      Line(int16_t(t + 1), int16_t(rr - 1), b, rr);
      TbxRGBForeColor(black);
      TbxTextSize(12);
      const int16_t w = TbxStringWidth(title.data(), int32_t(title.size()));
      TbxPenMoveTo(int16_t(r.left + (96 - w) / 2), int16_t(r.top + 16));
      TbxStringDraw(title.data(), int32_t(title.size()));
    }
    benchmark::DoNotOptimize(TbxPortRaster(port)->pixels.data());
  }
  state.counters["buttons"] = kButtons;
  TbxPortDispose(port);
}
BENCHMARK(BM_ButtonsPlatform)->Name("buttons/platform")->Unit(benchmark::kMillisecond);

void BM_RectPainter(benchmark::State& state) {
  const TbxPort port = TbxPortNew(kScreen, 0);
  VPainter painter(port);
  painter.SetFillColorRGB(0x336699);
  for (auto _ : state) {
    for (int i = 0; i < kRects; ++i) painter.PaintRect(i % 1000, i % 700, 24, 16);
    benchmark::DoNotOptimize(TbxPortRaster(port)->pixels.data());
  }
  TbxPortDispose(port);
}
BENCHMARK(BM_RectPainter)->Name("rect/painter")->Unit(benchmark::kMillisecond);

void BM_RectPlatform(benchmark::State& state) {
  const TbxPort port = TbxPortNew(kScreen, 0);
  TbxPortSet(port);
  TbxRGBForeColor(TbxColor48{0x3333, 0x6666, 0x9999});
  for (auto _ : state) {
    for (int i = 0; i < kRects; ++i) {
      const int16_t l = int16_t(i % 1000), t = int16_t(i % 700);
      TbxRectPaint(TbxRect{t, l, int16_t(t + 16), int16_t(l + 24)});
    }
    benchmark::DoNotOptimize(TbxPortRaster(port)->pixels.data());
  }
  TbxPortDispose(port);
}
BENCHMARK(BM_RectPlatform)->Name("rect/platform")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
