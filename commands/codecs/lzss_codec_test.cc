#include "commands/codecs/lzss_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/codecs/codec_test_data.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_types.h"

namespace {

using codectest::Bytes;
using codectest::Noise;
using codectest::Prose;

std::vector<uint8_t> Compress(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out(2 * in.size() + 64);
  const int32_t n = LzssCompress(in.data(), out.data(), int32_t(in.size()), 0);
  EXPECT_GE(n, 1);
  out.resize(size_t(n < 0 ? 0 : n));
  return out;
}

std::vector<uint8_t> Expand(const std::vector<uint8_t>& stored, size_t expected) {
  std::vector<uint8_t> out(expected);
  const int32_t n =
      LzssExpand(stored.data(), out.data(), int32_t(expected), int32_t(stored.size()));
  EXPECT_EQ(n, int32_t(expected));
  return out;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct RoundTrip {
  const char* name;
  std::vector<uint8_t> input;
};

TEST(LzssCodec, RoundTripsEveryKindOfInput) {
  const auto far = Noise(300, 99);
  const std::vector<RoundTrip> cases = {
      {"one byte", Bytes("x")},
      {"two symbols", Bytes("ab")},
      {"prose", Prose(32000)},
      {"noise, several item buffers and window slides", Noise(32000)},
      {"prose then noise", Concat(Prose(5000), Noise(3000))},
      // The same 300 bytes 8192 bytes apart: a match at the largest distance.
      {"largest distance", Concat(Concat(far, Noise(8192 - 300, 5)), far)},
      // Runs of 256 and more: the longest match.
      {"long runs", Concat(std::vector<uint8_t>(700, 'a'), Prose(1000))},
      {"all byte values", [] {
         std::vector<uint8_t> v;
         for (int r = 0; r < 3; ++r)
           for (int b = 0; b < 256; ++b) v.push_back(uint8_t(b));
         return v;
       }()},
  };
  for (const auto& c : cases) {
    const auto stored = Compress(c.input);
    EXPECT_EQ(Expand(stored, c.input.size()), c.input) << c.name;
  }
}

TEST(LzssCodec, EqualBytesBecomeALiteralAndOneLongMatch) {
  const std::vector<uint8_t> input(255, 0x41);
  const auto stored = Compress(input);
  EXPECT_LT(stored.size(), 20u);
  EXPECT_EQ(Expand(stored, input.size()), input);
}

// One character/length symbol in use: the single forms, and no bits per item.
TEST(LzssCodec, OneSymbolBlockWritesTheSingleForms) {
  const std::vector<uint8_t> input(1, 0x5A);
  const auto stored = Compress(input);
  // 16 bits count 1, 5+5 bits 0, 9 bits 0, 9 bits 0x5A, 4+4 bits distance
  // single form, then the padding.
  const std::vector<uint8_t> wanted = {0x00, 0x01, 0x00, 0x00, 0x05, 0xA0, 0x00, 0x00};
  EXPECT_EQ(stored, wanted);
  EXPECT_EQ(Expand(stored, 1), input);
  // Three of the same byte are three items of one symbol.
  const std::vector<uint8_t> three(3, 0x5A);
  EXPECT_EQ(Expand(Compress(three), 3), three);
}

// Output past 8192 bytes, with a match running across that point.
TEST(LzssCodec, ExpansionContinuesAMatchAcrossEightKilobytes) {
  auto input = Noise(8180, 3);
  const auto repeat = std::vector<uint8_t>(input.begin(), input.begin() + 40);
  input.insert(input.end(), repeat.begin(), repeat.end());
  ASSERT_EQ(input.size(), 8220u);
  EXPECT_EQ(Expand(Compress(input), input.size()), input);
}

TEST(LzssCodec, CompressesRepetitiveInput) {
  const auto prose = Prose(32000);
  EXPECT_LT(Compress(prose).size(), prose.size() / 3);
  const auto noise = Noise(32000);
  EXPECT_LT(Compress(noise).size(), noise.size() + 1200);
}

// A short expected length stops after that many bytes, mid-match too.
TEST(LzssCodec, ExpansionWritesExactlyTheExpectedLength) {
  const std::vector<uint8_t> input(1000, 7);
  const auto stored = Compress(input);
  std::vector<uint8_t> out(10, 0xEE);
  EXPECT_EQ(LzssExpand(stored.data(), out.data(), 5, int32_t(stored.size())), 5);
  EXPECT_EQ(out, (std::vector<uint8_t>{7, 7, 7, 7, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(LzssCodec, DamagedTablesAreRejected) {
  struct Damaged {
    const char* name;
    std::vector<uint8_t> stored;
  };
  const std::vector<Damaged> cases = {
      // Code-length code: 5 bits 20 symbols, more than exist.
      {"too many code-length lengths", {0x00, 0x01, 0xA0, 0, 0, 0}},
      // Code-length code of one symbol with length 1: not a complete code.
      {"incomplete code", {0x00, 0x01, 0x0A, 0, 0, 0}},
      // Single character symbol 511, past the table.
      {"single symbol out of range", {0x00, 0x01, 0x00, 0x00, 0x7F, 0xC0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(100);
    EXPECT_EQ(LzssExpand(c.stored.data(), out.data(), 100, int32_t(c.stored.size())), -4)
        << c.name;
  }
  // Bits past the end read as 0: nothing stored reads as single-form blocks
  // of the byte 0.
  std::vector<uint8_t> out(4, 9);
  EXPECT_EQ(LzssExpand(nullptr, out.data(), 4, 0), 4);
  EXPECT_EQ(out, std::vector<uint8_t>(4, 0));
}

TEST(LzssCodec, NoMemoryForTheStateIsMinus108) {
  const auto input = Prose(100);
  std::vector<uint8_t> out(300);
  tbx::FailAllocation(1);
  EXPECT_EQ(LzssCompress(input.data(), out.data(), 100, 0), kMemFullErr);
  tbx::FailAllocation(1);
  EXPECT_EQ(LzssExpand(input.data(), out.data(), 100, 100), kMemFullErr);
  tbx::FailAllocation(0);
}

}  // namespace
