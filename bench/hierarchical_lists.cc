// A hierarchical list of about 10^5 items nested three deep (1000 root
// items, 10 children each, 9 grandchildren under each child), against a
// std::vector tree of the same texts in the same run.
//
//   rebuild/hlist   the visible array rebuilt with every item expanded (a
//                   count is 16-bit: it stops at 32767 rows)
//   sort/hlist      HListSort of every chain, ascending, from the unsorted tree
//   sort/std        std::sort of every chain of the vector tree with the same
//                   collated comparison
//   find/hlist      HListFindByRef of the last item in pre-order
//   find/std        a linear std::find_if over the references in pre-order
//
// Both sorts print the FNV hash of the texts in pre-order as "check", which
// must be the same for the two.
//
// Flags: --seed=N (the texts' seed, default 20261229), then Google
// Benchmark's own flags.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "commands/lists/hlist.h"
#include "language/tokens/name_tables.h"
#include "platform/tbx_memory.h"

namespace {

uint32_t gSeed = 20261229;
constexpr int kRoots = 1000, kChildren = 10, kGrandchildren = 9;

using PText = std::vector<unsigned char>;

PText RandomText(std::mt19937* rng) {
  PText t(1 + 4 + (*rng)() % 12);
  t[0] = uint8_t(t.size() - 1);
  for (size_t i = 1; i < t.size(); ++i) t[i] = uint8_t('a' + (*rng)() % 26);
  return t;
}

// The vector tree: one node per item, its children by index.
struct Node {
  PText text;
  int32_t reference;
  std::vector<Node> children;
};

std::vector<Node> MakeTree() {
  std::mt19937 rng(gSeed);
  int32_t reference = 0;
  std::vector<Node> roots(kRoots);
  for (Node& r : roots) {
    r = {RandomText(&rng), ++reference, std::vector<Node>(kChildren)};
    for (Node& c : r.children) {
      c = {RandomText(&rng), ++reference, std::vector<Node>(kGrandchildren)};
      for (Node& g : c.children) g = {RandomText(&rng), ++reference, {}};
    }
  }
  return roots;
}

void AppendChain(HListRec* list, const std::vector<Node>& nodes, TbxHandle* head) {
  TbxHandle tail{};
  for (const Node& n : nodes) {
    const TbxHandle h =
        HListAppendItem(list, n.text.data(), 0, 0, 0, 0, false, false, 0, head, &tail);
    HListItemOf(h)->reference = n.reference;
    HListItemOf(h)->expanded = 1;
    if (!n.children.empty()) AppendChain(list, n.children, &HListItemOf(h)->firstChild);
  }
}

HListRec* MakeList(const std::vector<Node>& roots) {
  auto* list = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
  HListInit(list, false, 255);
  AppendChain(list, roots, &list->rootItem);
  list->lastRootItem = HListLastRootItem(list);
  return list;
}

void FreeList(HListRec* list) {
  HListDispose(list);
  TbxPtrDispose(list);
}

uint64_t Mix(uint64_t h, const unsigned char* text) {
  for (int i = 0; i <= text[0]; ++i) h = (h ^ text[i]) * 1099511628211ull;
  return h;
}

uint64_t Hash(TbxHandle first, uint64_t h = 1469598103934665603ull) {
  for (TbxHandle item = first; item; item = HListItemOf(item)->next) {
    h = Mix(h, HListItemOf(item)->text);
    h = Hash(HListItemOf(item)->firstChild, h);
  }
  return h;
}

uint64_t Hash(const std::vector<Node>& nodes, uint64_t h = 1469598103934665603ull) {
  for (const Node& n : nodes) h = Hash(n.children, Mix(h, n.text.data()));
  return h;
}

void SortNodes(std::vector<Node>* nodes) {
  std::sort(nodes->begin(), nodes->end(), [](const Node& a, const Node& b) {
    return CompareVariableNames(a.text.data(), b.text.data()) == 2;
  });
  for (Node& n : *nodes) SortNodes(&n.children);
}

void BM_RebuildHList(benchmark::State& state) {
  HListRec* list = MakeList(MakeTree());
  for (auto _ : state) {
    HListMarkDirty(list);
    HListEnsureBuilt(list);
  }
  if (list->count != 32767) state.SkipWithError("the rows collected differ");
  state.counters["rows"] = list->count;
  FreeList(list);
}

void BM_SortHList(benchmark::State& state) {
  const std::vector<Node> tree = MakeTree();
  uint64_t check = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HListRec* list = MakeList(tree);
    state.ResumeTiming();
    HListSort(list, true);
    state.PauseTiming();
    check = Hash(list->rootItem);
    FreeList(list);
    state.ResumeTiming();
  }
  state.counters["check"] = double(check % 1000000);
}

void BM_SortStd(benchmark::State& state) {
  const std::vector<Node> tree = MakeTree();
  uint64_t check = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Node> copy = tree;
    state.ResumeTiming();
    SortNodes(&copy);
    state.PauseTiming();
    check = Hash(copy);
    state.ResumeTiming();
  }
  state.counters["check"] = double(check % 1000000);
}

void BM_FindHList(benchmark::State& state) {
  HListRec* list = MakeList(MakeTree());
  const int32_t last = kRoots * (1 + kChildren * (1 + kGrandchildren));
  for (auto _ : state) {
    const TbxHandle found = HListFindByRef(list->rootItem, last);
    if (!found) state.SkipWithError("the last item is not found");
    benchmark::DoNotOptimize(found);
  }
  FreeList(list);
}

void BM_FindStd(benchmark::State& state) {
  std::vector<int32_t> references;
  const std::vector<Node> tree = MakeTree();
  for (const Node& r : tree) {
    references.push_back(r.reference);
    for (const Node& c : r.children) {
      references.push_back(c.reference);
      for (const Node& g : c.children) references.push_back(g.reference);
    }
  }
  const int32_t last = references.back();
  for (auto _ : state) {
    auto it =
        std::find_if(references.begin(), references.end(), [&](int32_t r) { return r == last; });
    benchmark::DoNotOptimize(it);
  }
}

BENCHMARK(BM_RebuildHList)->Name("rebuild/hlist")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortHList)->Name("sort/hlist")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortStd)->Name("sort/std")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindHList)->Name("find/hlist")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindStd)->Name("find/std")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "hierarchical_lists", &gSeed)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("hierarchical_lists  build %s  seed %u  items %d\n", BenchBuildType(), gSeed,
              kRoots * (1 + kChildren * (1 + kGrandchildren)));
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
