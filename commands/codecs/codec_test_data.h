// Inputs shared by the codecs' tests: text-like, repetitive and random bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace codectest {

inline std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Deterministic noise that no LZ method can shorten.
inline std::vector<uint8_t> Noise(size_t n, uint32_t seed = 12345) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1103515245u + 12345u;
    b = uint8_t(seed >> 23);
  }
  return v;
}

// Text of a few words repeated with small changes: matches at many distances.
inline std::vector<uint8_t> Prose(size_t n) {
  static const char* words[] = {"record ", "field ", "index ", "table ", "the ",
                                "of ", "structure ", "data ", "file\n", "check "};
  std::vector<uint8_t> v;
  uint32_t seed = 7;
  while (v.size() < n) {
    seed = seed * 1103515245u + 12345u;
    const char* w = words[(seed >> 16) % 10];
    for (const char* c = w; *c && v.size() < n; ++c) v.push_back(uint8_t(*c));
  }
  return v;
}

}  // namespace codectest
