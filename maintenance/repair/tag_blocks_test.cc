// Recognising record blocks by their tags alone: the image check of 0x4444
// blocks, headers in either byte order, and the old file's new name.
#include "maintenance/repair/tag_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "maintenance/repair/repair_by_tags.h"

namespace {

void PutBE16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}

// A big-endian image: head, one directory entry of type/offset, data.
std::vector<uint8_t> Image(uint16_t first, int16_t dataSize, int16_t count, uint8_t type,
                           int16_t offset, size_t length = 32) {
  std::vector<uint8_t> b(length, 0);
  PutBE16(b, 0, first);
  PutBE16(b, 2, uint16_t(dataSize));
  PutBE16(b, 4, uint16_t(count));
  for (int16_t i = 0; i < count && size_t(8 + 4 * i + 4) <= length; ++i) {
    b[size_t(8 + 4 * i)] = type;
    PutBE16(b, size_t(8 + 4 * i + 2), uint16_t(offset));
  }
  return b;
}

TEST(TagBlocksTest, ImagesOfUncheckedBlocks) {
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    bool plausible;
  };
  const Case cases[] = {
      {"one long integer", Image(1, 4, 1, 9, 0), true},
      {"offset at the data size", Image(1, 4, 1, 8, 4), true},
      {"offset past the data size", Image(1, 4, 1, 8, 5), false},
      {"negative offset", Image(1, 4, 1, 8, -2), false},
      {"text at any offset", Image(1, 4, 1, 2, 3000), true},
      {"picture at any offset", Image(1, 4, 1, 3, -7), true},
      {"type 30 at any offset", Image(1, 4, 1, 30, 999), true},
      {"type 25", Image(1, 10, 1, 25, 0), true},
      {"unknown type 5", Image(1, 4, 1, 5, 0), false},
      {"unknown type 12", Image(1, 4, 1, 12, 0), false},
      {"first word 0", Image(0, 4, 1, 9, 0), false},
      {"first word 2", Image(2, 4, 1, 9, 0), false},
      {"data size as long as the image", Image(1, 32, 1, 9, 0), false},
      {"negative data size", Image(1, -1, 1, 9, 0), false},
      {"no fields", Image(1, 0, 0, 9, 0), true},
      {"511 fields", Image(1, 4, 511, 9, 0, 8 + 4 * 511 + 8), true},
      {"512 fields", Image(1, 4, 512, 9, 0, 8 + 4 * 512 + 8), false},
      {"directory past the length", Image(1, 4, 7, 9, 0, 32), false},
      {"shorter than the head", Image(1, 0, 0, 9, 0, 6), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PackedImagePlausible(c.image.data(), int32_t(c.image.size())), c.plausible) << c.name;
}

TEST(TagBlocksTest, HeadersInEitherOrder) {
  const uint8_t little[14] = {0x55, 0x55, 0x34, 0x12, 0x1a, 0x0b, 0x03,
                              0x2a, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00};
  TagBlockHead h = ParseTagBlockHead(little);
  EXPECT_FALSE(h.big);
  EXPECT_EQ(h.tag, 0x5555);
  EXPECT_EQ(h.checksum, 0x1234);
  EXPECT_EQ(h.date, 0x0b1a);
  EXPECT_EQ(h.Table(), 3);
  EXPECT_EQ(h.Number(), 42);
  EXPECT_EQ(h.length, 64);
  EXPECT_EQ(h.Span(64), 128);
  EXPECT_EQ(h.Span(128), 128);
  const uint8_t big[14] = {0x44, 0x47, 0x12, 0x34, 0x0b, 0x1a, 0x00,
                           0x00, 0x2a, 0x03, 0x00, 0x00, 0x00, 0x72};
  h = ParseTagBlockHead(big);
  EXPECT_TRUE(h.big);
  EXPECT_EQ(h.tag, 0x4447);
  EXPECT_EQ(h.checksum, 0x1234);
  EXPECT_EQ(h.date, 0x0b1a);
  EXPECT_EQ(h.Table(), 3);
  EXPECT_EQ(h.Number(), 42);
  EXPECT_EQ(h.length, 114);
  EXPECT_EQ(h.Span(64), 128);
  EXPECT_EQ(h.Span(128), 128);
}

TEST(TagBlocksTest, TheOldDataFileTakesAnUnderscore) {
  struct Case {
    std::string name, renamed;
  };
  const Case cases[] = {
      {"Base.QzD", "Bas_.QzD"}, {"Bas_.QzD", "Bas_.QzD"},       {"Base", "Bas_.QzD"},
      {"A.dat", "_.QzD"},       {"my.data.QzD", "my.dat_.QzD"},
  };
  for (const Case& c : cases) {
    unsigned char in[256], out[256];
    in[0] = uint8_t(c.name.size());
    std::memcpy(in + 1, c.name.data(), c.name.size());
    RepairedOldDataFileName(in, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), c.renamed) << c.name;
  }
}

}  // namespace
