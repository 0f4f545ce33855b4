#include "commands/codecs/lz3a_codec.h"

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
  std::vector<uint8_t> out(in.size() + 34);
  const int32_t n = Lz3aCompress(in.data(), out.data(), int32_t(in.size()), 0);
  EXPECT_GE(n, 4);
  out.resize(size_t(n < 0 ? 0 : n));
  return out;
}

std::vector<uint8_t> Expand(const std::vector<uint8_t>& stored, size_t expected) {
  std::vector<uint8_t> out(expected);
  const int32_t n =
      Lz3aExpand(stored.data(), out.data(), int32_t(expected), int32_t(stored.size()));
  EXPECT_GE(n, 0);
  out.resize(size_t(n < 0 ? 0 : n));
  return out;
}

struct RoundTrip {
  const char* name;
  std::vector<uint8_t> input;
};

TEST(Lz3aCodec, RoundTripsEveryKindOfInput) {
  const std::vector<RoundTrip> cases = {
      {"one byte", Bytes("x")},
      {"shorter than a copy", Bytes("abcabc")},
      {"equal bytes", std::vector<uint8_t>(1000, 0xAA)},
      {"prose", Prose(32000)},
      {"prose then noise",
       [] {
         auto v = Prose(5000);
         auto n = Noise(3000);
         v.insert(v.end(), n.begin(), n.end());
         return v;
       }()},
      {"starting string bytes", Bytes("1234567890123456781234567890123456789xyz")},
      {"288 bytes", Prose(288)},
      {"289 bytes", Prose(289)},
  };
  for (const auto& c : cases) {
    const auto stored = Compress(c.input);
    EXPECT_EQ(Expand(stored, c.input.size()), c.input) << c.name;
  }
}

TEST(Lz3aCodec, RepetitiveInputShrinksAndNoiseTakesTheCopyForm) {
  const auto prose = Prose(32000);
  const auto stored = Compress(prose);
  EXPECT_EQ(stored[0], 0);
  EXPECT_LT(stored.size(), prose.size() / 2);

  const auto noise = Noise(5000);
  const auto copy = Compress(noise);
  ASSERT_EQ(copy.size(), noise.size() + 4);
  EXPECT_EQ(copy[0], 1);
  EXPECT_EQ(copy[1] | copy[2] | copy[3], 0);
  EXPECT_TRUE(std::equal(noise.begin(), noise.end(), copy.begin() + 4));
  EXPECT_EQ(Expand(copy, noise.size()), noise);
  // A copy form of any other length than expected + 4 is damage.
  std::vector<uint8_t> out(noise.size() + 1);
  for (const int32_t expected : {int32_t(noise.size()) - 1, int32_t(noise.size()) + 1}) {
    EXPECT_EQ(Lz3aExpand(copy.data(), out.data(), expected, int32_t(copy.size())), -4);
  }
}

// Input beginning with "123" copies from the string every entry starts on.
TEST(Lz3aCodec, FirstBytesCopyTheStartingString) {
  auto input = Bytes("123456789012345678");
  const auto tail = Noise(40);
  input.insert(input.end(), tail.begin(), tail.end());
  const auto stored = Compress(input);
  ASSERT_EQ(stored[0], 0);
  // Control word, then the copy item: length 18 (low nibble 15), entry of
  // slot 0 in the bucket of "123".
  const uint16_t control = uint16_t(stored[4] | (stored[5] << 8));
  EXPECT_EQ(control & 1, 1);
  EXPECT_EQ(stored[6] & 0x0F, 15);
  const uint32_t mixed = ('1' << 8) ^ ('2' << 4) ^ '3';
  const int32_t entry = int32_t(((40543u * mixed) >> 4) & 511) * 8;
  EXPECT_EQ(((stored[6] >> 4) << 8) | stored[7], entry);
  EXPECT_EQ(Expand(stored, input.size()), input);
}

// 'q', 18 'z', then 18 bytes of noise: four literals (the first "zzz" has
// no earlier entry until three literals have passed), one copy of 15, and the
// last 18 bytes as literals, all but the first without a look-up.  23 items:
// the second control word holds 7 literals, its 9 unused bits are 1.
TEST(Lz3aCodec, TailIsLiteralsAndUnusedControlBitsAreOne) {
  std::vector<uint8_t> input(1, 'q');
  input.insert(input.end(), 18, 'z');
  const auto tail = Noise(18, 99);
  input.insert(input.end(), tail.begin(), tail.end());
  const auto stored = Compress(input);
  ASSERT_EQ(stored.size(), 4u + 2 + 4 + 2 + 11 + 2 + 7);
  EXPECT_EQ(stored[4] | (stored[5] << 8), 0x0010);
  EXPECT_EQ(stored[10] & 0x0F, 15 - 3);
  EXPECT_EQ(stored[23] | (stored[24] << 8), 0xFF80);
  EXPECT_EQ(Expand(stored, input.size()), input);
}

// 9 + 3 literals, copies of 18 and 9, 2 + 16 literals: 32 items in two full
// groups, so the control word that would follow them is left out.  Sixteen
// literals alone take the copy form: their output passes the input's length.
TEST(Lz3aCodec, WholeGroupsEndWithoutATrailingControlWord) {
  auto input = Noise(9, 5);
  input.insert(input.end(), 30, 'a');
  const auto tail = Noise(18, 6);
  input.insert(input.end(), tail.begin(), tail.end());
  const auto stored = Compress(input);
  ASSERT_EQ(stored.size(), 4u + 2 + 18 + 2 + 16);
  EXPECT_EQ(stored[4] | (stored[5] << 8), 0x3000);
  EXPECT_EQ(stored[24] | (stored[25] << 8), 0x0000);
  EXPECT_EQ(Expand(stored, input.size()), input);

  const auto sixteen = Noise(16, 5);
  const auto copy = Compress(sixteen);
  ASSERT_EQ(copy.size(), 20u);
  EXPECT_EQ(copy[0], 1);
}

// A damaged stream yields bytes, but never more than expected and no read past
// the stored bytes (the sanitizer checks the reads; exact-size copies here).
TEST(Lz3aCodec, DamagedStreamsStayInBounds) {
  const auto input = Prose(3000);
  const auto stored = Compress(input);
  for (size_t cut : {size_t(4), size_t(5), size_t(7), stored.size() / 2}) {
    std::vector<uint8_t> part(stored.begin(), stored.begin() + long(cut));
    const auto out = Expand(part, input.size());
    EXPECT_LE(out.size(), input.size());
  }
  auto flipped = stored;
  for (size_t i = 6; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
  EXPECT_LE(Expand(flipped, input.size()).size(), input.size());
  // An expected length shorter than the data stops the output there.
  EXPECT_EQ(Expand(stored, 100).size(), 100u);
}

TEST(Lz3aCodec, NoMemoryForTheTableIsMinus108) {
  const auto input = Prose(100);
  std::vector<uint8_t> out(200);
  tbx::FailAllocation(1);
  EXPECT_EQ(Lz3aCompress(input.data(), out.data(), 100, 0), kMemFullErr);
  tbx::FailAllocation(1);
  out[0] = 0;
  EXPECT_EQ(Lz3aExpand(out.data(), out.data() + 100, 100, 50), kMemFullErr);
  tbx::FailAllocation(0);
}

}  // namespace
