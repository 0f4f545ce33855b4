#include "kernel/containers/byte_routines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteRoutines, AreBytesZero) {
  const uint8_t b[6] = {0, 0, 0, 0, 0, 7};
  EXPECT_TRUE(AreBytesZero(b, 5));
  EXPECT_FALSE(AreBytesZero(b, 6));
  EXPECT_TRUE(AreBytesZero(b + 5, 0));
  EXPECT_TRUE(AreBytesZero(b + 5, -1));
}

TEST(ByteRoutines, AreLongsZeroInSingleStepsAndInStepsOfEight) {
  // One byte of offset: no alignment is needed.
  std::vector<uint8_t> buffer(1 + 16 * 4, 0);
  uint8_t* words = buffer.data() + 1;
  EXPECT_TRUE(AreLongsZero(words, 16));
  EXPECT_TRUE(AreLongsZero(words, 3));
  words[7 * 4 + 3] = 1;  // last byte of word 7
  EXPECT_FALSE(AreLongsZero(words, 8));
  EXPECT_FALSE(AreLongsZero(words, 16));
  EXPECT_TRUE(AreLongsZero(words, 7));
  EXPECT_FALSE(AreLongsZero(words, 9));
  EXPECT_TRUE(AreLongsZero(words, 0));
}

TEST(ByteRoutines, FrontToBackCopiesRepeatWhenTheDestinationOverlapsAbove) {
  Bytes b = {1, 2, 3, 4, 5, 0, 0, 0};
  CopyBytes(b.data(), b.data() + 1, 5);
  EXPECT_EQ(b, (Bytes{1, 1, 1, 1, 1, 1, 0, 0}));

  Bytes d = {1, 2, 3, 4, 5, 6, 7, 8};
  CopyBytes(d.data() + 2, d.data(), 5);
  EXPECT_EQ(d, (Bytes{3, 4, 5, 6, 7, 6, 7, 8}));

  // Words: a one-word shift up repeats the first word.
  Bytes w = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0};
  CopyWords(w.data(), w.data() + 2, 3);
  EXPECT_EQ(w, (Bytes{1, 2, 1, 2, 1, 2, 1, 2, 0, 0}));
  // A one-byte shift is still word by word.
  Bytes odd = {1, 2, 3, 4, 5, 6, 0};
  CopyWords(odd.data(), odd.data() + 1, 3);
  EXPECT_EQ(odd, (Bytes{1, 1, 2, 2, 4, 4, 6}));
}

TEST(ByteRoutines, BackToFrontCopyRepeatsWhenTheDestinationOverlapsBelow) {
  Bytes b = {1, 2, 3, 4, 5, 6, 7, 8};
  CopyBytesBackward(b.data() + 1, b.data(), 5);
  EXPECT_EQ(b, (Bytes{6, 6, 6, 6, 6, 6, 7, 8}));

  // Moving up, its purpose, keeps the source intact.
  Bytes u = {1, 2, 3, 4, 5, 6, 7, 8};
  CopyBytesBackward(u.data(), u.data() + 2, 5);
  EXPECT_EQ(u, (Bytes{1, 2, 1, 2, 3, 4, 5, 8}));
  CopyBytesBackward(u.data(), u.data() + 2, 0);
  EXPECT_EQ(u, (Bytes{1, 2, 1, 2, 3, 4, 5, 8}));
}

TEST(ByteRoutines, LengthPrefixedCopies) {
  const uint8_t s[] = {3, 'a', 'b', 'c', 'z'};
  uint8_t chars[4] = {0, 0, 0, 9};
  CopyPStringChars(s, chars);
  EXPECT_EQ(Bytes(chars, chars + 4), (Bytes{'a', 'b', 'c', 9}));

  uint8_t p[6] = {9, 9, 9, 9, 9, 9};
  CopyToPString("xyz", p, 2);
  EXPECT_EQ(Bytes(p, p + 4), (Bytes{2, 'x', 'y', 9}));
  CopyToPString("xyz", p, 0);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 'x');
}

TEST(ByteRoutines, FirstNonMinusOneAndFindByteInRange) {
  const int32_t a[] = {-1, -1, 0, -1, 5};
  EXPECT_EQ(FirstNonMinusOne(a), 2);
  EXPECT_EQ(FirstNonMinusOne(a + 2), 0);

  const uint8_t d[] = {5, 7, 9, 7, 5};
  struct Case {
    uint8_t value;
    int32_t start, end, want;
  };
  const Case kCases[] = {
      {7, 0, 5, 1}, {7, 2, 5, 3}, {7, 2, 3, -1}, {5, 1, 5, 4}, {5, 0, 0, -1}, {8, 0, 5, -1},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(FindByteInRange(c.value, d, c.start, c.end), c.want)
        << int(c.value) << " in [" << c.start << ", " << c.end << ")";
  }
}

TEST(ByteRoutines, XorWordsReadsLittleEndianWordsOfTheEvenLength) {
  const uint8_t b[] = {0x34, 0x12, 0x0F, 0xF0, 0xAA, 0x55};
  EXPECT_EQ(XorWords(b, 0), 0);
  EXPECT_EQ(XorWords(b, 1), 0);
  EXPECT_EQ(XorWords(b, 2), 0x1234);
  EXPECT_EQ(XorWords(b, 3), 0x1234);  // the odd last byte does not count
  EXPECT_EQ(XorWords(b, 4), 0x1234 ^ 0xF00F);
  EXPECT_EQ(XorWords(b, 6), 0x1234 ^ 0xF00F ^ 0x55AA);

  // A block that holds its own checksum in a zeroed field XORs to 0 once the
  // checksum is stored there.
  uint8_t block[10] = {1, 2, 0, 0, 7, 8, 9, 10, 11, 12};
  uint16_t sum = XorWords(block, 10);
  block[2] = static_cast<uint8_t>(sum);
  block[3] = static_cast<uint8_t>(sum >> 8);
  EXPECT_EQ(XorWords(block, 10), 0);
}

// Words are taken 32 bytes at a time, then 16, 8, 4 and 2: every length up
// to a few steps, and every alignment of the buffer, gives the XOR of its
// words one by one, as do the longest lengths.
TEST(ByteRoutines, XorWordsOfEveryLengthAndAlignmentMatchesWordByWord) {
  Bytes bytes(65536 + 16);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 11 + i / 251);
  std::vector<uint16_t> lengths = {0x7fff, 0xfffe, 0xffff};
  for (uint16_t length = 0; length <= 200; ++length) lengths.push_back(length);
  for (size_t start = 0; start < 16; ++start) {
    for (const uint16_t length : lengths) {
      uint16_t want = 0;
      for (size_t w = 0; w + 1 < length; w += 2)
        want ^= uint16_t(bytes[start + w] | bytes[start + w + 1] << 8);
      EXPECT_EQ(XorWords(bytes.data() + start, length), want) << start << " " << length;
    }
  }
}

}  // namespace
