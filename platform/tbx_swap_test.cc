#include "platform/tbx_swap.h"

#include <gtest/gtest.h>

namespace {

TEST(TbxSwap, ArraysReverseEachValueAndLeaveAPartialTail) {
  unsigned char b[7] = {1, 2, 3, 4, 5, 6, 7};
  TbxSwap16Array(b, 7);
  EXPECT_EQ(std::vector<int>(b, b + 7), (std::vector<int>{2, 1, 4, 3, 6, 5, 7}));
  unsigned char c[7] = {1, 2, 3, 4, 5, 6, 7};
  TbxSwap32Array(c, 7);
  EXPECT_EQ(std::vector<int>(c, c + 7), (std::vector<int>{4, 3, 2, 1, 5, 6, 7}));
}

TEST(TbxSwap, LoadsAndStoresByOrder) {
  unsigned char b[4];
  TbxStoreBE32(b, 0x01020304);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(TbxLoadLE32(b), 0x04030201u);
  TbxStoreLE16(b, 0xABCD);
  EXPECT_EQ(TbxLoadBE16(b), 0xCDABu);
}

}  // namespace
