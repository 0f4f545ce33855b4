#include "kernel/containers/word_routines.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(WordRoutines, MatchWordByWordLogicOnUnalignedBuffers) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  // 13 words: one 64-bit step and a tail; the buffers start at an odd address.
  const int kWords = 13;
  Bytes a(1 + 2 * kWords + 2), b(1 + 2 * kWords + 2);
  for (auto& x : a) x = static_cast<uint8_t>(byte(rng));
  for (auto& x : b) x = static_cast<uint8_t>(byte(rng));

  struct Case {
    const char* name;
    void (*run)(void*, const void*, int32_t);
    uint8_t (*want)(uint8_t, uint8_t);
  };
  const Case kCases[] = {
      {"and", AndWords, [](uint8_t x, uint8_t y) { return uint8_t(x & y); }},
      {"or", OrWords, [](uint8_t x, uint8_t y) { return uint8_t(x | y); }},
      {"and not", AndNotWords, [](uint8_t x, uint8_t y) { return uint8_t(x & ~y); }},
      {"not", [](void* d, const void*, int32_t n) { NotWords(d, n); },
       [](uint8_t x, uint8_t) { return uint8_t(~x); }},
      {"clear", [](void* d, const void*, int32_t n) { ClearWords(d, n); },
       [](uint8_t, uint8_t) { return uint8_t(0); }},
      {"ones", [](void* d, const void*, int32_t n) { FillWordsWithOnes(d, n); },
       [](uint8_t, uint8_t) { return uint8_t(0xFF); }},
  };
  for (const Case& c : kCases) {
    Bytes d = a;
    c.run(d.data() + 1, b.data() + 1, kWords);
    for (size_t i = 0; i < d.size(); ++i) {
      bool inside = i >= 1 && i < 1 + 2 * kWords;
      EXPECT_EQ(d[i], inside ? c.want(a[i], b[i]) : a[i]) << c.name << " byte " << i;
    }
    Bytes untouched = a;
    c.run(untouched.data(), b.data(), 0);
    c.run(untouched.data(), b.data(), -4);
    EXPECT_EQ(untouched, a) << c.name;
  }
}

}  // namespace
