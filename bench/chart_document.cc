// Writing and reading a chart document of 1000 objects, to memory and to a
// file, against memcpy and plain file writes of the same bytes.  The
// objects are rectangles, ovals and polygons with styles, the document
// built once with a fixed pattern (no randomness).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_memory.h"
#include "commands/host/plugin_callback.h"
#include "platform/tbx_files.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kObjects = 1000;

struct Document {
  TbxHandle slot{};
  CtArea* area = nullptr;
  std::string folder;
  TbxFileSpec file{};
  std::vector<uint8_t> bytes;
  Document() {
    CtSetHostEntry(&PluginCallback);
    TbxPortSet(TbxPortNew(TbxRect{0, 0, 400, 400}, 0));
    CtMain(-1, nullptr, &slot, nullptr);
    area = CtAreaOf(CtDefaultArea());
    if (area == nullptr) return;
    for (int32_t i = 0; i < kObjects; ++i) {
      const uint8_t kind = i % 3 == 0 ? kCtRectangle : i % 3 == 1 ? kCtOval : kCtPolygon;
      TbxHandle o = CtNewShapeObject(area, kind);
      CtObjectOf(o)->bounds = {-i * 64, i * 64, -i * 64 - 4096, i * 64 + 8192};
      CtStore(CtHandleData(o), kCtShapeFill, CtSolidFill(uint32_t(i) << 8, 10000));
      if (kind == kCtPolygon) {
        TbxHandle points{};
        CtNewPointList(8, &points);
        for (int16_t k = 0; k < 8; ++k) CtPutPoint(points, k, {-k * 512, k * 1024});
        CtStore(CtHandleData(o), kCtPolygonPoints, points);
      }
      CtAddObject(area, o);
    }
    TbxHandle block = CtNewHandle(0);
    if (CtWriteDocument(area, block, 0) == 0)
      bytes.assign(static_cast<const uint8_t*>(CtHandleData(block)),
                   static_cast<const uint8_t*>(CtHandleData(block)) + CtHandleSize(block));
    CtDisposeHandle(block);
    folder = (std::filesystem::temp_directory_path() / "qz_bench_chart_document").string();
    std::filesystem::create_directories(folder);
    TbxPathToFileSpec(folder + "/bench.KCT", &file);
  }
  ~Document() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

Document& Doc() {
  static Document document;
  return document;
}

bool Ready(benchmark::State& state) {
  if (Doc().area == nullptr || Doc().bytes.empty()) {
    state.SkipWithError("no document");
    return false;
  }
  return true;
}

void Bytes(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Doc().bytes.size()));
  state.counters["bytes"] = double(Doc().bytes.size());
}

void BM_WriteToMemory(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    TbxHandle block = CtNewHandle(0);
    benchmark::DoNotOptimize(CtWriteDocument(Doc().area, block, 0));
    CtDisposeHandle(block);
  }
  Bytes(state);
}

void BM_MemcpyStraight(benchmark::State& state) {
  if (!Ready(state)) return;
  std::vector<uint8_t> copy(Doc().bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), Doc().bytes.data(), copy.size());
    benchmark::DoNotOptimize(copy.data());
  }
  Bytes(state);
}

void BM_ReadFromMemory(benchmark::State& state) {
  if (!Ready(state)) return;
  TbxHandle block = CtNewHandle(int32_t(Doc().bytes.size()));
  std::memcpy(CtHandleData(block), Doc().bytes.data(), Doc().bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(CtReadDocument(Doc().area, block, 0));
  CtDisposeHandle(block);
  Bytes(state);
}

void BM_SaveToFile(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(CtSaveDocumentFile(Doc().area, Doc().file));
  Bytes(state);
}

void BM_FileWriteStraight(benchmark::State& state) {
  if (!Ready(state)) return;
  const std::string path = Doc().folder + "/plain.bin";
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) break;
    std::fwrite(Doc().bytes.data(), 1, Doc().bytes.size(), f);
    std::fflush(f);
    std::fclose(f);
  }
  Bytes(state);
}

void BM_OpenFromFile(benchmark::State& state) {
  if (!Ready(state)) return;
  CtSaveDocumentFile(Doc().area, Doc().file);
  for (auto _ : state) benchmark::DoNotOptimize(CtOpenDocumentFile(Doc().area, Doc().file));
  Bytes(state);
}

BENCHMARK(BM_WriteToMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyStraight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFromMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileWriteStraight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenFromFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
