// Bitmaps of the picture library: table and image sizes, checks, drawing.
#include "resources/runtime/picture_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"

namespace {

void Put32(std::vector<uint8_t>* v, size_t at, uint32_t x) {
  for (int k = 0; k < 4; ++k) (*v)[at + k] = uint8_t(x >> (8 * k));
}

// A block of header, table and rows as the sizes say (extra bytes added).
std::vector<uint8_t> Dib(int32_t width, int32_t height, int16_t bits, uint32_t used = 0,
                         int64_t extra = 0) {
  const int64_t size = 40 + DibColorTableBytes(bits, 0, used) + DibImageBytes(width, height, bits);
  std::vector<uint8_t> v(size_t(size + extra), 0);
  Put32(&v, 0, 40);
  Put32(&v, 4, uint32_t(width));
  Put32(&v, 8, uint32_t(height));
  v[12] = 1;
  v[14] = uint8_t(bits);
  Put32(&v, 32, used);
  return v;
}

TbxHandle Block(const std::vector<uint8_t>& bytes) {
  TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  HandleStateSaver saver(h);
  std::memcpy(saver.data(), bytes.data(), bytes.size());
  return h;
}

TEST(DibSizesTest, ColourTablesAndRows) {
  struct Case {
    int16_t bits;
    uint32_t compression, used;
    int64_t table;
  };
  const Case kTables[] = {{1, 0, 0, 8},   {4, 0, 0, 64},  {8, 0, 0, 1024},
                          {8, 0, 16, 64}, {16, 3, 0, 12}, {32, 3, 0, 12},
                          {16, 0, 0, 0},  {24, 0, 0, 0},  {24, 0, 2, 8}};
  for (const Case& c : kTables) {
    EXPECT_EQ(DibColorTableBytes(c.bits, c.compression, c.used), c.table) << c.bits;
  }
  // Rows are padded to 32 bits: a 10-pixel row is 4 bytes at 1 bit, 32 at 24.
  EXPECT_EQ(DibImageBytes(10, 3, 1), 12);
  EXPECT_EQ(DibImageBytes(10, -3, 24), 96);
  EXPECT_EQ(DibImageBytes(8, 2, 32), 64);
}

class DibDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetPorts();
    TbxPortSet(TbxPortNew(TbxRect{0, 0, 100, 100}, 0));
  }
};

TEST_F(DibDrawTest, UnscaledOrStretchedAndTheBlockIsFreed) {
  TbxHandle a = Block(Dib(10, 4, 24));
  EXPECT_EQ(QTDrawDIB(a, TbxRect{0, 0, 4, 10}), kNoErr);
  EXPECT_FALSE(TbxHandleIsValid(a));
  TbxHandle b = Block(Dib(10, -4, 8));
  EXPECT_EQ(QTDrawDIB(b, TbxRect{0, 0, 40, 100}), kNoErr);
  ASSERT_EQ(tbx::PortOps().size(), 2u);
  EXPECT_FALSE(tbx::PortOps()[0].stretched);
  EXPECT_TRUE(tbx::PortOps()[1].stretched);
  EXPECT_EQ(tbx::PortOps()[1].height, -4);
}

TEST_F(DibDrawTest, DamagedHeadersDrawNothing) {
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
    int64_t extra;
  };
  const Case kCases[] = {
      {"header size 12", 0, 12, 0},  {"header larger than the block", 0, 100000, 0},
      {"width 0", 4, 0, 0},          {"height 0", 8, 0, 0},
      {"depth 7", 14, 7, 0},         {"more colours than stored", 32, 300, 0},
      {"rows cut short", 0, 40, -1}, {"width past the rows", 4, 11, 0},
  };
  for (const Case& c : kCases) {
    std::vector<uint8_t> v = Dib(8, 2, 8, 0, c.extra);
    if (c.offset == 14) {
      v[14] = uint8_t(c.value);
    } else {
      Put32(&v, c.offset, c.value);
    }
    TbxHandle h = Block(v);
    EXPECT_EQ(QTDrawDIB(h, TbxRect{0, 0, 2, 8}), kParamErr) << c.name;
    EXPECT_FALSE(TbxHandleIsValid(h)) << c.name;
  }
  EXPECT_TRUE(tbx::PortOps().empty());
  EXPECT_EQ(QTDrawDIB(TbxHandle{}, TbxRect{}), kNilHandleErr);
}

TEST(DibHeaderTest, AZeroImageSizeIsFilledInAndAGivenOneKept) {
  std::vector<uint8_t> v = Dib(10, 3, 1);
  int32_t w = 0;
  int32_t h = 0;
  int16_t bits = 0;
  ASSERT_TRUE(DibPrepareHeader(v.data(), int32_t(v.size()), &w, &h, &bits));
  EXPECT_EQ(v[20], 12);  // 3 rows of 4 bytes
  EXPECT_EQ(w, 10);
  EXPECT_EQ(bits, 1);
  Put32(&v, 20, 99);
  ASSERT_TRUE(DibPrepareHeader(v.data(), int32_t(v.size()), &w, &h, &bits));
  EXPECT_EQ(v[20], 99);
  EXPECT_FALSE(DibPrepareHeader(nullptr, 100, &w, &h, &bits));
}

}  // namespace
