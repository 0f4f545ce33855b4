// Typing into forms: keys through an entry filter and the checks of entered
// values, each against the bare work under it.
//
//   type/masked    10,000 digits typed into a filtered edit whose mask has
//                  200 placeholder positions (the mask laid in again after
//                  every 200), through VFilteredTextEdit::HandleKeyDown
//   type/plain     the same digits typed into a plain VFrameTextEdit (the
//                  text emptied after every 200)
//   check/entered  10,000 numbers and 10,000 dates converted and checked as
//                  entered texts (ConvertEnteredText, no limits)
//   check/convert  the same texts read by PStrToReal and PStrToDate alone
//
// The typed texts' and the values' FNV hash is printed as "check", the same
// in every run of the same seed.  Flags: --seed=N, then Google Benchmark's.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "forms/entry/entry_filter.h"
#include "forms/entry/entry_validation.h"
#include "forms/entry/filtered_text_edit.h"
#include "gui/frames/key_switch.h"
#include "gui/text/vframe_text_edit.h"
#include "kernel/containers/memory_mgr.h"
#include "language/values/value_cell.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/real_format_text.h"

namespace {

uint32_t gSeed = 20261230;
constexpr int32_t kKeys = 10000, kRun = 200, kValues = 10000;

const std::string& Digits() {
  static const std::string s = [] {
    std::mt19937 rng(gSeed);
    std::string d;
    for (int32_t i = 0; i < kKeys; ++i) d.push_back(char('0' + rng() % 10));
    return d;
  }();
  return s;
}

struct Texts {
  std::vector<std::string> numbers, dates;
};

const Texts& EnteredTexts() {
  static const Texts t = [] {
    std::mt19937 rng(gSeed);
    Texts out;
    for (int32_t i = 0; i < kValues; ++i) {
      out.numbers.push_back(std::to_string(rng() % 100000) + "." + std::to_string(rng() % 100));
      out.dates.push_back(std::to_string(1 + rng() % 12) + "/" + std::to_string(1 + rng() % 28) +
                          "/" + std::to_string(1990 + rng() % 40));
    }
    return out;
  }();
  return t;
}

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

uint64_t HashText(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (const char c : s) h = Mix(h, uint8_t(c));
  return h;
}

VKeySwitch Key(char c) { return VKeySwitch(uint16_t(uint8_t(c)), 0, false, false, false); }

void BM_TypeMasked(benchmark::State& state) {
  const std::string& digits = Digits();
  const std::string filter = "\xC8" + std::string(kRun, '#');
  const VRect rect(0, 0, 400, 20);
  VFilteredTextEdit edit(nullptr, 0x10, &rect, nullptr, nullptr);
  edit.SetFormat(reinterpret_cast<const unsigned char*>(filter.data()));
  uint64_t check = 0;
  for (auto _ : state) {
    check = 1469598103934665603ull;
    for (int32_t i = 0; i < kKeys; i += kRun) {
      edit.SetValueBytes("");
      for (int32_t k = i; k < i + kRun; ++k) edit.HandleKeyDown(Key(digits[size_t(k)]));
      check = Mix(check, HashText(edit.AllText()));
    }
  }
  state.counters["per_key"] = benchmark::Counter(
      double(kKeys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_TypePlain(benchmark::State& state) {
  const std::string& digits = Digits();
  const VRect rect(0, 0, 400, 20);
  VFrameTextEdit edit(nullptr, 0x10, &rect, nullptr);
  uint64_t check = 0;
  for (auto _ : state) {
    check = 1469598103934665603ull;
    for (int32_t i = 0; i < kKeys; i += kRun) {
      edit.GetNativeEdit()->SetText(std::u16string(), false);
      for (int32_t k = i; k < i + kRun; ++k) edit.HandleKeyDown(Key(digits[size_t(k)]));
      std::string text;
      for (const char16_t u : edit.GetNativeEdit()->GetText()) text.push_back(char(u));
      check = Mix(check, HashText(text));
    }
  }
  state.counters["per_key"] = benchmark::Counter(
      double(kKeys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_CheckEntered(benchmark::State& state) {
  const Texts& t = EnteredTexts();
  uint64_t check = 0;
  for (auto _ : state) {
    check = 1469598103934665603ull;
    for (int32_t i = 0; i < kValues; ++i) {
      ValueCell real;
      real.type = kValReal;
      if (ConvertEnteredText(t.numbers[size_t(i)], &real, false, TbxHandle{}))
        check = Mix(check, uint64_t(CellReal(real) * 100));
      ValueCell date;
      date.type = kValDate;
      if (ConvertEnteredText(t.dates[size_t(i)], &date, false, TbxHandle{}))
        check = Mix(check, uint64_t(CellDate(date).day + 32 * CellDate(date).month));
    }
  }
  state.counters["per_value"] =
      benchmark::Counter(double(2 * kValues), benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_CheckConvert(benchmark::State& state) {
  const Texts& t = EnteredTexts();
  uint64_t check = 0;
  for (auto _ : state) {
    check = 1469598103934665603ull;
    for (int32_t i = 0; i < kValues; ++i) {
      unsigned char p[256];
      const std::string& n = t.numbers[size_t(i)];
      p[0] = uint8_t(n.size());
      std::copy(n.begin(), n.end(), p + 1);
      double v = 0;
      PStrToReal(p, &v, false);
      check = Mix(check, uint64_t(v * 100));
      const std::string& d = t.dates[size_t(i)];
      p[0] = uint8_t(d.size());
      std::copy(d.begin(), d.end(), p + 1);
      DateRec date{};
      PStrToDate(p, &date);
      check = Mix(check, uint64_t(date.day + 32 * date.month));
    }
  }
  state.counters["per_value"] =
      benchmark::Counter(double(2 * kValues), benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

BENCHMARK(BM_TypeMasked)->Name("type/masked")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypePlain)->Name("type/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckEntered)->Name("check/entered")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckConvert)->Name("check/convert")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "entry_typing", &gSeed)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  if (!CreateGlobalMemoryMgr()) {
    std::fprintf(stderr, "entry_typing: no memory manager\n");
    return 1;
  }
  std::printf("entry_typing  build %s  seed %u  keys %d  values %d\n", BenchBuildType(), gSeed,
              kKeys, 2 * kValues);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
