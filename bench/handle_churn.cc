// Cost of the platform layer's handles, measured against the C heap in the same run.
//
//   churn/*    a million handle lifetimes of mixed sizes (allocate, resize once or
//              twice, free), interleaved over a working set of live slots; the
//              same pre-generated operation list (fixed seed) drives handles,
//              malloc/realloc/free, and calloc/realloc with the grown part zeroed
//              (the guarantee handles give).  Each step touches the first and last
//              byte, so the handle lookup is paid as real callers pay it.
//   append/N   N one-byte appends to one handle (TbxHandleSetSize to size + 1, then
//              a store); per_append stays flat from 10K to 1M when growth is
//              amortised O(1) (with exact-size growth it would rise with N).
//
// Flags: --handles=N (lifetimes in the churn, default 1000000), then Google
// Benchmark's own flags.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/tbx_memory.h"

namespace {

constexpr uint32_t kSeed = 20240517;
constexpr uint32_t kLiveSlots = 4096;

int64_t gHandles = 1000000;

// One step of the churn: on an empty slot allocate `size` bytes; on a full one
// resize it to `size`, or free it when size is -1.
struct Op {
  uint32_t slot;
  int32_t size;
};

// Mostly small records, some pages, a few large blocks.
int32_t MixedSize(std::mt19937& rng) {
  const uint32_t r = rng() % 100;
  if (r < 70) return int32_t(8 + rng() % 121);     // 8-128
  if (r < 95) return int32_t(129 + rng() % 3968);  // 129-4096
  return int32_t(4097 + rng() % 61440);            // 4097-65536
}

struct Churn {
  std::vector<Op> ops;
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the operations
};

const Churn& TheChurn() {
  static const Churn churn = [] {
    Churn c;
    std::mt19937 rng(kSeed);
    std::vector<int> resizesLeft(kLiveSlots, -1);  // -1: slot empty
    int64_t made = 0;
    auto add = [&c](uint32_t slot, int32_t size) {
      c.ops.push_back(Op{slot, size});
      for (uint64_t v : {uint64_t(slot), uint64_t(uint32_t(size))}) {
        c.hash = (c.hash ^ v) * 1099511628211ull;
      }
    };
    while (made < gHandles) {
      const uint32_t slot = rng() % kLiveSlots;
      int& left = resizesLeft[slot];
      if (left < 0) {
        add(slot, MixedSize(rng));
        left = 1 + int(rng() % 2);
        ++made;
      } else if (left > 0) {
        add(slot, MixedSize(rng));
        --left;
      } else {
        add(slot, -1);
        left = -1;
      }
    }
    for (uint32_t slot = 0; slot < kLiveSlots; ++slot) {
      if (resizesLeft[slot] >= 0) add(slot, -1);
    }
    return c;
  }();
  return churn;
}

// Reads the byte kept from earlier steps of this slot and writes a new one, so
// `check` is the same for every variant only when all of them kept the data.
void Touch(unsigned char* p, int32_t size, uint64_t& check) {
  check = check * 31 + p[0] + uint64_t(size);
  p[0] = uint8_t(check >> 7);
  p[size - 1] = 1;
}

void ReportChurn(benchmark::State& state, uint64_t check) {
  const double ops = double(TheChurn().ops.size());
  state.counters["ops"] = ops;
  state.counters["per_op"] = benchmark::Counter(
      ops, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);  // the same in every variant
}

void BM_ChurnHandles(benchmark::State& state) {
  const Churn& churn = TheChurn();
  std::vector<TbxHandle> slots(kLiveSlots);
  uint64_t check = 0;
  for (auto _ : state) {
    check = 0;
    for (const Op& op : churn.ops) {
      TbxHandle& h = slots[op.slot];
      if (op.size < 0) {
        TbxHandleDispose(h);
        h = TbxHandle{};
        continue;
      }
      if (!h) {
        h = TbxHandleNew(op.size);
      } else {
        TbxHandleSetSize(h, op.size);
      }
      if (TbxMemoryError() != kNoErr) {
        state.SkipWithError("handle allocation failed");
        break;
      }
      Touch(static_cast<unsigned char*>(TbxHandleDeref(h)), op.size, check);
    }
  }
  ReportChurn(state, check);
}

// The plain C heap: no zeroing, no table.
void BM_ChurnMalloc(benchmark::State& state) {
  const Churn& churn = TheChurn();
  std::vector<void*> slots(kLiveSlots);
  uint64_t check = 0;
  for (auto _ : state) {
    check = 0;
    for (const Op& op : churn.ops) {
      void*& p = slots[op.slot];
      if (op.size < 0) {
        std::free(p);
        p = nullptr;
        continue;
      }
      if (p) {
        p = std::realloc(p, size_t(op.size));
      } else if ((p = std::malloc(size_t(op.size)))) {
        static_cast<unsigned char*>(p)[0] = 0;  // the one byte read before it is written
      }
      if (!p) {
        state.SkipWithError("malloc failed");
        break;
      }
      Touch(static_cast<unsigned char*>(p), op.size, check);
    }
  }
  ReportChurn(state, check);
}

// The C heap doing what handles promise: every new byte zero.
void BM_ChurnCallocZeroed(benchmark::State& state) {
  const Churn& churn = TheChurn();
  std::vector<void*> slots(kLiveSlots);
  std::vector<int32_t> sizes(kLiveSlots);
  uint64_t check = 0;
  for (auto _ : state) {
    check = 0;
    for (const Op& op : churn.ops) {
      void*& p = slots[op.slot];
      if (op.size < 0) {
        std::free(p);
        p = nullptr;
        continue;
      }
      if (!p) {
        p = std::calloc(1, size_t(op.size));
      } else {
        p = std::realloc(p, size_t(op.size));
        if (p && op.size > sizes[op.slot]) {
          std::memset(static_cast<char*>(p) + sizes[op.slot], 0, size_t(op.size - sizes[op.slot]));
        }
      }
      if (!p) {
        state.SkipWithError("calloc failed");
        break;
      }
      sizes[op.slot] = op.size;
      Touch(static_cast<unsigned char*>(p), op.size, check);
    }
  }
  ReportChurn(state, check);
}

void BM_AppendByte(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state) {
    TbxHandle h = TbxHandleNew(0);
    for (int32_t i = 0; i < n; ++i) {
      TbxHandleSetSize(h, i + 1);
      static_cast<unsigned char*>(TbxHandleDeref(h))[i] = uint8_t(i);
    }
    if (TbxHandleGetSize(h) != n) state.SkipWithError("append lost bytes");
    TbxHandleDispose(h);
  }
  state.counters["per_append"] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ChurnHandles)->Name("churn/handles")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ChurnMalloc)->Name("churn/malloc")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ChurnCallocZeroed)
    ->Name("churn/calloc_zeroed")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_AppendByte)
    ->Name("append")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

// Takes --handles=N out of the arguments; false when it is malformed.
bool TakeOwnFlags(int* argc, char** argv) {
  long long value = gHandles;
  if (!TakeNumberFlag(argc, argv, "--handles=", 1, 100000000LL, &value)) return false;
  gHandles = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!TakeOwnFlags(&argc, argv)) {
    std::fprintf(stderr, "handle_churn: --handles=N needs 1 <= N <= 100000000\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  const Churn& churn = TheChurn();
  std::printf(
      "handle_churn  build %s  seed %u  handles %lld  live slots %u  sizes 8-65536"
      "  ops %zu  ops hash %016llx\n",
      BenchBuildType(), kSeed, static_cast<long long>(gHandles), kLiveSlots, churn.ops.size(),
      static_cast<unsigned long long>(churn.hash));
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
