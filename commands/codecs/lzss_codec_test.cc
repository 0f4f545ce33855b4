#include "commands/codecs/lzss_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/codecs/codec_test_data.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_types.h"

namespace {

using codectest::BitStream;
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
      {"all byte values",
       [] {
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

// Streams laid out field by field from the format, not by the encoder.
struct Assembled {
  const char* name;
  std::vector<uint8_t> stored;
  std::vector<uint8_t> expected;
};

// A block of n items of the one byte b: every table in its single form, so
// the items take no bits.
void SingleByteBlock(BitStream* s, int n, uint8_t b) {
  s->Put(16, uint32_t(n)).Put(5, 0).Put(5, 0).Put(9, 0).Put(9, b).Put(4, 0).Put(4, 0);
}

// Literals only, with a character code of 16 symbols of 4 bits whose lengths
// use every way of sending zero lengths: a run of 20 or more, a lone zero, a
// pair, a run of exactly 19 and one of 3 to 18.  Its code-length code has
// four 2-bit symbols, 0, 1, 2 and 6 (length 4), sent with the zero run after
// index 2.
Assembled EveryLengthForm() {
  BitStream s;
  SingleByteBlock(&s, 3, 'q');  // a first block: the second header follows its items
  const std::string text = "ZAC`Fabk";
  s.Put(16, uint32_t(text.size()));
  s.Put(5, 7).Put(3, 2).Put(3, 2).Put(3, 2).Put(2, 3).Put(3, 2);
  const std::string zero = "00", run = "01", longRun = "10", four = "11";
  s.Put(9, 108);
  s.Code(longRun).Put(9, 65 - 20).Code(four);    // 0-64 zero, 'A'
  s.Code(zero).Code(four);                       // 'C'
  s.Code(zero).Code(zero).Code(four);            // 'F'
  s.Code(zero).Code(run).Put(4, 15).Code(four);  // 19 zero, 'Z'
  s.Code(run).Put(4, 5 - 3).Code(four);          // '`'
  for (int c = 'a'; c <= 'k'; ++c) s.Code(four);
  s.Put(4, 0).Put(4, 0);  // no distances
  // Canonical: A 0000, C 0001, F 0010, Z 0011, ` 0100, a 0101 ... k 1111.
  for (const char c : text) {
    const int code = c == 'A'   ? 0
                     : c == 'C' ? 1
                     : c == 'F' ? 2
                     : c == 'Z' ? 3
                     : c == '`' ? 4
                                : c - 'a' + 5;
    s.Put(4, uint32_t(code));
  }
  s.Put(7, 0);
  return {"every length form", s.Bytes(), Bytes("qqq" + text)};
}

// 'x', 31 matches of 256 at distance 1, then one of 256 at distance 8192
// that begins before the start (bytes read as 0) and ends past the first
// 8192 bytes with the 'x' at 0: 8193 bytes.
Assembled LongestAndFarthestMatches() {
  BitStream s;
  s.Put(16, 33);
  // Code-length code: symbols 2 (a run of 20 or more) and 3 (length 1).
  s.Put(5, 4).Put(3, 0).Put(3, 0).Put(3, 1).Put(2, 0).Put(3, 1);
  s.Put(9, 510);
  s.Code("0").Put(9, 'x' - 20).Code("1");            // 'x' gets 0
  s.Code("0").Put(9, 509 - 'x' - 1 - 20).Code("1");  // length 256 gets 1
  // Distances: symbol 0 (distance 1) and 13 (4097-8192), one bit each.
  s.Put(4, 14).Put(3, 1);
  for (int k = 1; k < 13; ++k) s.Put(3, 0);
  s.Put(3, 1);
  s.Code("0");
  for (int i = 0; i < 31; ++i) s.Code("1").Code("0");
  s.Code("1").Code("1").Put(12, 0xFFF);  // distance value 8191
  s.Put(7, 0);
  std::vector<uint8_t> expected(1 + 31 * 256, 'x');
  expected.resize(8192, 0);
  expected.push_back('x');
  return {"longest and farthest matches", s.Bytes(), expected};
}

TEST(LzssCodec, AssembledStreamsExpandToTheirBytes) {
  BitStream single;
  SingleByteBlock(&single, 300, 0xA5);
  single.Put(7, 0);
  const std::vector<Assembled> cases = {
      {"single forms", single.Bytes(), std::vector<uint8_t>(300, 0xA5)},
      EveryLengthForm(),
      LongestAndFarthestMatches(),
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.expected.size() + 4, 0xEE);
    EXPECT_EQ(LzssExpand(c.stored.data(), out.data(), int32_t(c.expected.size()),
                         int32_t(c.stored.size())),
              int32_t(c.expected.size()))
        << c.name;
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(c.expected.size())), c.expected)
        << c.name;
    EXPECT_EQ(out.back(), 0xEE) << c.name << ": nothing past the length";
  }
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
    EXPECT_EQ(LzssExpand(c.stored.data(), out.data(), 100, int32_t(c.stored.size())), -4) << c.name;
  }
  // Bits past the end are no data: nothing stored makes no bytes, where the
  // zeros read ahead would decode as blocks of the byte 0.
  std::vector<uint8_t> out(4, 9);
  EXPECT_EQ(LzssExpand(nullptr, out.data(), 4, 0), -4);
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
