// The two BLOB compression methods on a whole BLOB, against zlib on the same
// buffers in the same run.
//
//   <codec> compress|expand <data> <MB>   MB/s of uncompressed bytes, ratio
//                                         (stored / uncompressed), peak memory
//                                         beyond the data itself (the input,
//                                         and for expanding the output), check
//
// Methods 1 and 2 work inside the BLOB's handle (BlobCompress, BlobExpand):
// their peak is one work buffer plus the codec's state, whatever the size.
// zlib compresses into a separate output buffer of compressBound bytes, so
// its peak includes that buffer.  Data: "text" (words with line ends, as
// record text) and "random" (incompressible); each case is the median of
// three runs.  The check hash (FNV of the expanded bytes) must equal the
// input's for every codec.
//
// Flags: --mb=N (the size, default 64), --seed=N (the random data's seed).
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_memory.h"
#include "bench/bench_support.h"
#include "commands/blob/compressed_blob.h"
#include "commands/codecs/codec_test_data.h"
#include "platform/tbx_memory.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

uint64_t Fnv(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

struct Result {
  double compressSeconds = 0, expandSeconds = 0;
  size_t stored = 0;
  long compressPeakKb = 0, expandPeakKb = 0;
  uint64_t check = 0;
};

// Peak resident memory beyond what was there when the step started.
template <typename F>
double Measure(F step, long* peakKb) {
  ResetPeakRss();
  const long before = StatusKb("VmRSS:");
  const auto t0 = Clock::now();
  step();
  const double s = std::chrono::duration<double>(Clock::now() - t0).count();
  *peakKb = StatusKb("VmHWM:") - before;
  if (*peakKb < 0) *peakKb = 0;  // pages given back during the step
  return s;
}

Result RunBlob(int16_t method, const Bytes& input) {
  Result r;
  const TbxHandle h = TbxHandleNew(int32_t(input.size()));
  std::memcpy(TbxHandleDeref(h), input.data(), input.size());
  r.compressSeconds =
      Measure([&] { r.stored = size_t(BlobCompress(method, h)); }, &r.compressPeakKb);
  r.expandSeconds = Measure([&] { BlobExpand(h); }, &r.expandPeakKb);
  // The BLOB growing to its expanded size is the result, not working memory.
  r.expandPeakKb = std::max(0L, r.expandPeakKb - (long(input.size()) - long(r.stored)) / 1024);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  r.check = Fnv(p, size_t(TbxHandleGetSize(h)));
  TbxHandleDispose(h);
  return r;
}

Result RunZlib(int level, const Bytes& input) {
  Result r;
  Bytes packed;
  r.compressSeconds = Measure(
      [&] {
        uLongf n = compressBound(uLong(input.size()));
        packed.resize(n);
        compress2(packed.data(), &n, input.data(), uLong(input.size()), level);
        packed.resize(n);
        packed.shrink_to_fit();
      },
      &r.compressPeakKb);
  r.stored = packed.size();
  Bytes back;
  r.expandSeconds = Measure(
      [&] {
        back.resize(input.size());
        uLongf n = uLongf(back.size());
        uncompress(back.data(), &n, packed.data(), uLong(packed.size()));
      },
      &r.expandPeakKb);
  // As for the BLOB: the output buffer is the result.
  r.expandPeakKb = std::max(0L, r.expandPeakKb - long(input.size() / 1024));
  r.check = Fnv(back.data(), back.size());
  return r;
}

template <typename F>
Result Median(F run) {
  std::vector<Result> runs;
  for (int i = 0; i < 3; ++i) runs.push_back(run());
  auto mid = [&](auto key) {
    std::vector<Result> sorted = runs;
    std::sort(sorted.begin(), sorted.end(),
              [&](const Result& a, const Result& b) { return key(a) < key(b); });
    return sorted[1];
  };
  Result r = runs[0];
  r.compressSeconds = mid([](const Result& x) { return x.compressSeconds; }).compressSeconds;
  r.expandSeconds = mid([](const Result& x) { return x.expandSeconds; }).expandSeconds;
  r.compressPeakKb =
      std::max({runs[0].compressPeakKb, runs[1].compressPeakKb, runs[2].compressPeakKb});
  r.expandPeakKb = std::max({runs[0].expandPeakKb, runs[1].expandPeakKb, runs[2].expandPeakKb});
  return r;
}

void Print(const char* codec, const char* data, const Bytes& input, const Result& r) {
  const double mb = double(input.size()) / (1024.0 * 1024.0);
  const double ratio = double(r.stored) / double(input.size());
  const char* ok = r.check == Fnv(input.data(), input.size()) ? "" : "  MISMATCH";
  std::printf("%-8s compress %-6s %4.0f MB  %8.1f MB/s  ratio %.3f  peak +%ld kB\n", codec, data,
              mb, mb / r.compressSeconds, ratio, r.compressPeakKb);
  std::printf(
      "%-8s expand   %-6s %4.0f MB  %8.1f MB/s               peak +%ld kB  check %016llx%s\n",
      codec, data, mb, mb / r.expandSeconds, r.expandPeakKb,
      static_cast<unsigned long long>(r.check), ok);
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t seed = 12345;
  long long mbFlag = 64;
  if (!TakeSeedFlag(&argc, argv, "blob_codecs", &seed)) return 2;
  if (!TakeNumberFlag(&argc, argv, "--mb=", 1, 1024, &mbFlag) || argc > 1) {
    std::fprintf(stderr, "blob_codecs: flags --mb=N (1 to 1024) and --seed=N\n");
    return 2;
  }
  const size_t size = size_t(mbFlag) * 1024 * 1024;
  std::printf("blob_codecs  build %s  seed %u  size %lld MB  zlib %s\n", BenchBuildType(), seed,
              mbFlag, zlibVersion());
  const struct {
    const char* name;
    Bytes bytes;
  } inputs[] = {{"text", codectest::Prose(size)}, {"random", codectest::Noise(size, seed)}};
  for (const auto& in : inputs) {
    Print("method1", in.name, in.bytes, Median([&] { return RunBlob(1, in.bytes); }));
    Print("method2", in.name, in.bytes, Median([&] { return RunBlob(2, in.bytes); }));
    Print("zlib-1", in.name, in.bytes, Median([&] { return RunZlib(1, in.bytes); }));
    Print("zlib-6", in.name, in.bytes, Median([&] { return RunZlib(6, in.bytes); }));
    std::fflush(stdout);
  }
  return 0;
}
