// The built-in commands' dispatch cost and the text replacement.
//
//   dispatch  command 214 run through ExecuteCommand (its table look-up and
//             the closing yield check) against direct calls of its routine on
//             the same frame, in the same run: ns per command
//   replace   command 233 on a 32000-character text through ExecuteCommand
//             against a std::string find-and-replace loop on the same text:
//             us per replacement; the check hashes (FNV of the outputs) must
//             be equal
//
// Each case is the median of five runs.  Flags: --runs=N (calls of 214 per
// run, default 1000000), --seed=N (the words of the text).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "commands/builtin/command_frame.h"
#include "commands/builtin/dispatcher.h"
#include "commands/builtin/inline_commands.h"
#include "language/runtime/command_call.h"
#include "platform/tbx_memory.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 5;

template <typename F>
double MedianSeconds(F run) {
  std::vector<double> s;
  for (int i = 0; i < kRepeats; ++i) {
    const auto t0 = Clock::now();
    run();
    s.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  std::sort(s.begin(), s.end());
  return s[kRepeats / 2];
}

uint64_t Fnv(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Words of 2 to 8 letters from a small alphabet, so that the pattern recurs.
std::string MakeText(uint32_t seed, size_t size) {
  std::mt19937 rng(seed);
  std::string t;
  while (t.size() < size) {
    const int n = 2 + int(rng() % 7);
    for (int i = 0; i < n; ++i) t.push_back(char('a' + rng() % 6));
    t.push_back(' ');
  }
  t.resize(size);
  return t;
}

std::string ReplaceAll(const std::string& t, const std::string& f, const std::string& r) {
  std::string out;
  out.reserve(t.size());
  size_t at = 0;
  for (size_t k; (k = t.find(f, at)) != std::string::npos; at = k + f.size()) {
    out.append(t, at, k - at);
    out += r;
  }
  out.append(t, at, std::string::npos);
  return out;
}

ValueCell TextCell(const std::string& s) {
  ValueCell c;
  c.type = kValText;
  const TbxHandle h = TbxHandleNew(int32_t(s.size()));
  std::memcpy(TbxHandleDeref(h), s.data(), s.size());
  SetCellText(c, int16_t(s.size()), h);
  return c;
}

std::string TextOf(const ValueCell& c) {
  if (c.type != kValText || !CellTextHandle(c)) return {};
  return std::string(static_cast<const char*>(TbxHandleDeref(CellTextHandle(c))),
                     size_t(CellTextLength(c)));
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t seed = 1;
  long long runs = 1000000;
  if (!TakeSeedFlag(&argc, argv, "commands", &seed) ||
      !TakeNumberFlag(&argc, argv, "--runs=", 1, 100000000, &runs) || argc > 1) {
    std::fprintf(stderr, "commands: flags --runs=N (1 to 100000000) and --seed=N\n");
    return 2;
  }
  std::printf("commands  build %s  seed %u  runs %lld  median of %d\n", BenchBuildType(), seed,
              runs, kRepeats);

  ValueCell result;
  CommandFrame frame;
  frame.command = 214;
  frame.result = &result;
  int64_t trues = 0;
  const double dispatched = MedianSeconds([&] {
    for (long long i = 0; i < runs; ++i) {
      CurrentCommandNumber = 214;
      CommandResultCell = &result;
      ExecuteCommand(nullptr, 0);
      trues += CellBoolean(result);
    }
  });
  const double direct = MedianSeconds([&] {
    for (long long i = 0; i < runs; ++i) {
      CmdBoolean(&frame, 1);
      trues += CellBoolean(result);
    }
  });
  std::printf("dispatch  214 through ExecuteCommand  %8.1f ns/command\n",
              dispatched * 1e9 / double(runs));
  std::printf("dispatch  214 called directly        %8.1f ns/command  check %lld\n",
              direct * 1e9 / double(runs), (long long)trues);

  const std::string text = MakeText(seed, 32000), pattern = "abc", replacement = "XYZ";
  ValueCell parameters[3] = {TextCell(text), TextCell(pattern), TextCell(replacement)};
  void* slots[3] = {&parameters[0], &parameters[1], &parameters[2]};
  ValueCell replaced;
  const double viaCommand = MedianSeconds([&] {
    ValueClear(&replaced);
    CurrentCommandNumber = 233;
    CommandResultCell = &replaced;
    ExecuteCommand(slots, 3);
  });
  std::string expected;
  const double viaString =
      MedianSeconds([&] { expected = ReplaceAll(text, pattern, replacement); });
  const std::string got = TextOf(replaced);
  std::printf("replace   233 on 32000 characters     %8.1f us/run  %zu characters  check %016llx\n",
              viaCommand * 1e6, got.size(), (unsigned long long)Fnv(got));
  std::printf(
      "replace   std::string loop            %8.1f us/run  %zu characters  check %016llx%s\n",
      viaString * 1e6, expected.size(), (unsigned long long)Fnv(expected),
      Fnv(got) == Fnv(expected) ? "" : "  MISMATCH");
  ValueClear(&replaced);
  for (ValueCell& c : parameters) ValueClear(&c);
  return Fnv(got) == Fnv(expected) ? 0 : 1;
}
