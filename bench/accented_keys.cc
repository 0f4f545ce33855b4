// Words with accents in both cases, compared as the program compares them
// (its built-in collation pair, from its own resource file), in one run:
//
//   index/find_accented   N lookups (IndexFindRecord) of random stored words
//                         in an alpha index of W words bulk-built in tree
//                         order; every lookup should find its word
//   search/accented       N std::lower_bound lookups of the same words in the
//                         words sorted by the same comparison (TextCompare
//                         without the search flag)
//   engine/sort_accented  the sort engine (the typed alpha quicksort) on W
//                         records keyed by the words
//   std_sort/accented     std::sort of the same words with the same
//                         comparison
//
// Each case prints what it found or how many neighbours it left out of
// order (0 when the comparison is an order), and a hash of the result.
// Flags: --lookups=N (default 1000000), --words=W (default 100000),
// --seed=S (default 58), then Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/cache/cache_flush.h"
#include "engine/context/engine_services.h"
#include "engine/context/engine_test_support.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "engine/index/index_build.h"
#include "engine/index/index_create.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/records/field_descriptors.h"
#include "engine/sort/sort_engine.h"
#include "engine/zone/cache_zone.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/text_compare.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

int32_t gLookups = 1000000;
int32_t gWords = 100000;
uint32_t gSeed = 58;
int16_t gIndex = 0;
double gSeconds[4] = {};  // find, lower_bound, engine sort, std::sort

// a A e E i I o O u U n N c C s S y Y z Z and, in Mac Roman, à À é É è È ê Ê
// ë Ë ï Ï ô Ô ö Ö ü Ü ç Ç ñ Ñ å Å ß ÿ Ÿ œ Œ æ Æ.
const std::string kLetters =
    "aAeEiIoOuUnNcCsSyYzZ"
    "\x88\xCB\x8E\x83\x8F\xE9\x90\xE6\x91\xE8\x95\xEC\x99\xEF\x9A\x85\x9F\x86\x8D\x82"
    "\x96\x84\x8C\x81\xA7\xD8\xD9\xCF\xCE\xBE\xAE";

const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = [] {
    std::mt19937 rng(gSeed);
    std::vector<std::string> w(static_cast<size_t>(gWords));
    for (auto& s : w) {
      const uint32_t length = 3 + rng() % 10;
      for (uint32_t k = 0; k < length; ++k) s += kLetters[rng() % kLetters.size()];
    }
    return w;
  }();
  return words;
}

int16_t Compare(const std::string& a, const std::string& b) {
  return TextCompare(reinterpret_cast<const unsigned char*>(a.data()),
                     reinterpret_cast<const unsigned char*>(b.data()), int32_t(a.size()),
                     int32_t(b.size()), false);
}

IndexKeyValue AlphaKey(const std::string& s) {
  IndexKeyValue k;
  k.type = kFieldAlpha;
  k.alpha[0] = uint8_t(s.size());
  std::memcpy(k.alpha + 1, s.data(), s.size());
  return k;
}

uint64_t Hash(const std::vector<std::string>& words) {
  uint64_t h = 1469598103934665603ull;
  for (const std::string& w : words)
    for (unsigned char c : w) h = (h ^ c) * 1099511628211ull;
  return h % 1000000007ull;
}

// Neighbours the order leaves the wrong way round.
int32_t OutOfOrder(const std::vector<std::string>& words) {
  int32_t n = 0;
  for (size_t i = 1; i < words.size(); ++i) n += Compare(words[i - 1], words[i]) == 1;
  return n;
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_acc_");
  return folder;
}

// The data file of one table and the alpha index of every word, bulk-built.
bool MakeIndex() {
  if (DataFileCreate(BenchFileSpec(Folder(), "Bench.QzD"), 128, {}) != 0) return false;
  EngineSetTableCount(1);
  EngineSizeLockAreas(1, 16, kMaxSegments);
  if (DataFileAddTable() != 0) return false;
  EngineTable(1)->descriptor = engine_test::MakeDescriptor(1, {{"Word", kFieldAlpha, 20}});
  InstallIndexLayer();
  IndexDefinition def;
  def.table = 1;
  def.field = 1;
  gIndex = CreateIndexDescriptor(kFieldAlpha, def, 20);
  if (gIndex < 0) return false;
  std::vector<IndexSortKey> keys;
  for (int32_t i = 0; i < gWords; ++i) keys.push_back({i, AlphaKey(Words()[size_t(i)])});
  IndexSortKeys(kFieldAlpha, &keys);
  if (!BeginIndexUpdate(gIndex)) return false;
  const int16_t err = IndexBulkLoad(keys, 48);
  EndIndexUpdate();
  CacheFlushNow(true);
  return err == 0;
}

void BM_FindAccented(benchmark::State& state) {
  std::mt19937 rng(gSeed + 1);
  int64_t found = 0;
  for (auto _ : state) {
    if (!BeginIndexUpdate(gIndex)) {
      state.SkipWithError("no index");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < gLookups; ++i) {
      IndexKeyValue k = AlphaKey(Words()[rng() % Words().size()]);
      found += IndexFindRecord(&k, false) >= 0;
    }
    gSeconds[0] = Seconds(start);
    EndIndexUpdate();
  }
  state.counters["lookups/s"] = benchmark::Counter(double(gLookups), benchmark::Counter::kIsRate);
  state.counters["found"] = double(found);
}

void BM_SearchAccented(benchmark::State& state) {
  std::vector<std::string> sorted = Words();
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const std::string& a, const std::string& b) { return Compare(a, b) == 2; });
  std::mt19937 rng(gSeed + 1);
  int64_t found = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < gLookups; ++i) {
      const std::string& w = Words()[rng() % Words().size()];
      const auto at = std::lower_bound(
          sorted.begin(), sorted.end(), w,
          [](const std::string& a, const std::string& b) { return Compare(a, b) == 2; });
      found += at != sorted.end() && Compare(*at, w) == 0;
    }
    gSeconds[1] = Seconds(start);
  }
  state.counters["lookups/s"] = benchmark::Counter(double(gLookups), benchmark::Counter::kIsRate);
  state.counters["found"] = double(found);
}

// The words as sort keys of records 0..W-1.
class WordSource : public SortKeySource {
 public:
  bool FetchKey(int32_t record, int32_t, SortKeyValue* out) override {
    const std::string& w = Words()[size_t(record)];
    out->type = kFieldAlpha;
    out->alpha[0] = uint8_t(w.size());
    std::memcpy(out->alpha + 1, w.data(), w.size());
    return true;
  }
  void Preload(const int32_t* records, int32_t n, std::vector<SortKeyCache>* caches) override {
    if (caches->empty() || !(*caches)[0].Valid()) return;
    for (int32_t i = 0; i < n; ++i) {
      SortKeyValue v;
      FetchKey(records[i], 0, &v);
      (*caches)[0].Put(i, v);
    }
  }
};

void BM_EngineSort(benchmark::State& state) {
  std::vector<int32_t> records;
  for (auto _ : state) {
    state.PauseTiming();
    records.resize(size_t(gWords));
    for (int32_t i = 0; i < gWords; ++i) records[size_t(i)] = i;
    WordSource source;
    SortRun run;
    SortCriterionSpec c;
    c.type = kFieldAlpha;
    c.ascending = true;
    c.field = 1;
    c.alphaLength = 20;
    run.criteria = {c};
    run.source = &source;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (!RunSortEngine(&run, &records)) state.SkipWithError("sort failed");
    gSeconds[2] = Seconds(start);
  }
  std::vector<std::string> sorted;
  for (int32_t r : records) sorted.push_back(Words()[size_t(r)]);
  state.counters["words/s"] = benchmark::Counter(double(gWords), benchmark::Counter::kIsRate);
  state.counters["out_of_order"] = double(OutOfOrder(sorted));
  state.counters["hash"] = double(Hash(sorted));
}

void BM_StdSort(benchmark::State& state) {
  std::vector<std::string> sorted;
  for (auto _ : state) {
    state.PauseTiming();
    sorted = Words();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return Compare(a, b) == 2; });
    gSeconds[3] = Seconds(start);
  }
  state.counters["words/s"] = benchmark::Counter(double(gWords), benchmark::Counter::kIsRate);
  state.counters["out_of_order"] = double(OutOfOrder(sorted));
  state.counters["hash"] = double(Hash(sorted));
}

BENCHMARK(BM_FindAccented)
    ->Name("index/find_accented")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SearchAccented)->Name("search/accented")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineSort)
    ->Name("engine/sort_accented")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_StdSort)->Name("std_sort/accented")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long lookups = gLookups, words = gWords;
  if (!TakeNumberFlag(&argc, argv, "--lookups=", 1, 100000000, &lookups) ||
      !TakeNumberFlag(&argc, argv, "--words=", 1, 4000000, &words) ||
      !TakeSeedFlag(&argc, argv, "accented_keys", &gSeed)) {
    std::fprintf(stderr, "--lookups=N (1 to 10^8), --words=W (1 to 4*10^6), --seed=S\n");
    return 2;
  }
  gLookups = int32_t(lookups);
  gWords = int32_t(words);
  std::printf("build: %s; seed %u; %d words, %d lookups\n", BenchBuildType(), gSeed, gWords,
              gLookups);
  TbxFileSpec resources;
  TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &resources);
  const int16_t ref = TbxResourceFileOpenSpec(resources, kTbxReadPerm);
  if (ref <= 0 || LoadBuiltInCollationPair() != kNoErr) {
    std::fprintf(stderr, "the collation pair of %s cannot be read\n", QZ_APP_RESOURCE_FILE);
    return 1;
  }
  SetUserAccessProc(&EveryAccessGroupOpen);
  CacheZoneCreate(256 << 20, 16 << 20);
  CacheFlushInstall();
  if (!MakeIndex()) {
    std::fprintf(stderr, "could not build the index\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("engine/plain time ratio: lookups %.1f, sort %.1f\n", ratio(gSeconds[0], gSeconds[1]),
              ratio(gSeconds[2], gSeconds[3]));
  CloseDataFile();
  TbxResourceFileClose(ref);
  std::filesystem::remove_all(Folder());
  return 0;
}
