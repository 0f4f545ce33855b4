// Inputs shared by the codecs' tests: text-like, repetitive and random bytes,
// and a writer that lays out a stream bit by bit.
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
  static const char* words[] = {"record ", "field ",     "index ", "table ", "the ",
                                "of ",     "structure ", "data ",  "file\n", "check "};
  std::vector<uint8_t> v;
  uint32_t seed = 7;
  while (v.size() < n) {
    seed = seed * 1103515245u + 12345u;
    const char* w = words[(seed >> 16) % 10];
    for (const char* c = w; *c && v.size() < n; ++c) v.push_back(uint8_t(*c));
  }
  return v;
}

// Bits packed most significant first, for streams assembled field by field.
class BitStream {
 public:
  // The n low bits of v, most significant first.
  BitStream& Put(int n, uint32_t v) {
    for (int i = n - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((v >> i) & 1) bytes_.back() |= uint8_t(0x80 >> (used_ % 8));
      ++used_;
    }
    return *this;
  }
  // Bits as written in a table: "0110" puts 0, 1, 1, 0.
  BitStream& Code(const std::string& bits) {
    for (char c : bits) Put(1, c == '1');
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

}  // namespace codectest
