// The format's own structures in both byte orders.
#include "resources/pseudo/pseudo_file_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "resources/pseudo/pseudo_swap_hooks.h"

namespace {

const PseudoByteOrder kLittle{false};
const PseudoByteOrder kBig{true};

TEST(PseudoLayoutTest, HeaderInBothOrders) {
  PseudoResHeader h;
  h.mark = 0x44445556;
  h.fileSize = 0x00123440;
  h.mapOffset = 0x1240;
  h.pageTableOffset = 64;
  h.mapSize = 28;
  h.flags = 1;
  for (PseudoByteOrder order : {kLittle, kBig}) {
    uint8_t b[kPseudoHeaderSize];
    std::memset(b, 0xAA, sizeof b);
    EncodeHeader(h, order, b);
    EXPECT_EQ(PseudoOrderOfMark(b).bigEndian, order.bigEndian);
    const PseudoResHeader back = DecodeHeader(b, order);
    EXPECT_EQ(back.mark, h.mark);
    EXPECT_EQ(back.fileSize, h.fileSize);
    EXPECT_EQ(back.mapOffset, h.mapOffset);
    EXPECT_EQ(back.pageTableOffset, h.pageTableOffset);
    EXPECT_EQ(back.mapSize, h.mapSize);
    EXPECT_EQ(back.flags, 1u);
    EXPECT_EQ(back.magic, kPseudoHeaderMagic);
    for (int i = 28; i < 36; ++i) EXPECT_EQ(b[i], 0) << i;
  }
  uint8_t b[kPseudoHeaderSize];
  EncodeHeader(h, kBig, b);
  EXPECT_EQ(b[0], 0x44);
  EXPECT_EQ(b[3], 0x56);
  EXPECT_EQ(b[24], 'M');
  EXPECT_EQ(b[27], 'c');
  // Without the marker the flags count as 0.
  std::memset(b + 24, 0, 4);
  EXPECT_EQ(DecodeHeader(b, kBig).flags, 0u);
}

int gTemplateCalls = 0;
// A stand-in for template 1: seven 32-bit integers reversed, 8 bytes skipped.
int16_t Template1(int32_t number, void* buffer, int32_t native, int32_t* consumed, int32_t size) {
  ++gTemplateCalls;
  if (number != 1 || native == -1 || size < 36) return -193;
  auto* b = static_cast<uint8_t*>(buffer);
  for (int i = 0; i < 28; i += 4) {
    std::swap(b[i], b[i + 3]);
    std::swap(b[i + 1], b[i + 2]);
  }
  *consumed = 36;
  return 0;
}

TEST(PseudoLayoutTest, ForeignHeaderGoesThroughTemplateOneWhenInstalled) {
  PseudoResHeader h;
  h.fileSize = 5696;
  h.mapOffset = 4672;
  h.pageTableOffset = 64;
  h.mapSize = 2;
  uint8_t builtIn[kPseudoHeaderSize], viaTemplate[kPseudoHeaderSize];
  EncodeHeader(h, kBig, builtIn);
  PseudoSwapHooks hooks;
  hooks.template_from_file = Template1;
  hooks.template_to_file = Template1;
  SetPseudoSwapHooks(hooks);
  gTemplateCalls = 0;
  EncodeHeader(h, kBig, viaTemplate);
  EXPECT_EQ(DecodeHeader(viaTemplate, kBig).mapOffset, 4672);
  EXPECT_EQ(gTemplateCalls, 2);
  EncodeHeader(h, kLittle, viaTemplate);
  EXPECT_EQ(gTemplateCalls, 2) << "native order never converts";
  SetPseudoSwapHooks(PseudoSwapHooks{});
  EncodeHeader(h, kBig, viaTemplate);
  EXPECT_EQ(std::memcmp(builtIn, viaTemplate, sizeof builtIn), 0);
}

TEST(PseudoLayoutTest, EntryKeepsOnlyStoredFields) {
  uint8_t b[kPseudoEntrySize];
  std::memset(b, 0xEE, sizeof b);
  PseudoStoredEntry e{5696, 18, 0xFF, -2, 0x01020304};
  EncodeEntry(e, kBig, b);
  const uint8_t want[kPseudoEntrySize] = {0, 0,  0, 0,    0,    0,    0x16, 0x40, 0, 0,
                                          0, 18, 0, 0x2C, 0xFF, 0xFE, 1,    2,    3, 4};
  EXPECT_EQ(std::memcmp(b, want, sizeof b), 0);
  // Reading keeps changed, hidden and second key only.
  b[13] = 0xFF;
  const PseudoStoredEntry back = DecodeEntry(b, kBig);
  EXPECT_EQ(back.offset, 5696);
  EXPECT_EQ(back.storedSize, 18);
  EXPECT_EQ(back.attributes, 0x2C);
  EXPECT_EQ(back.id, -2);
  EXPECT_EQ(back.time, 0x01020304u);
}

TEST(PseudoLayoutTest, BlockHeader) {
  uint8_t b[kPseudoBlockHeaderSize];
  EncodeBlockHeader(0x54455854, 300, kLittle, b);
  const uint8_t want[] = {0x46, 0x44, 0x54, 0x58, 0x45, 0x54, 0x2C, 0x01};
  EXPECT_EQ(std::memcmp(b, want, sizeof b), 0);
  EXPECT_TRUE(BlockHeaderMatches(b, 0x54455854, 300, kLittle));
  EXPECT_FALSE(BlockHeaderMatches(b, 0x54455854, 301, kLittle));
  EXPECT_FALSE(BlockHeaderMatches(b, 0x54455855, 300, kLittle));
  EXPECT_FALSE(BlockHeaderMatches(b, 0x54455854, 300, kBig));
}

}  // namespace
