// The swapper of the utility's own resource types: 'SYNT' by hand, in both
// directions, bounded by the resource's size; types outside the table left
// as they are.
#include "maintenance/app/resource_type_swapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "resources/pseudo/swap_template.h"

namespace {

void Big32(std::vector<uint8_t>* b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b->push_back(uint8_t(v >> s));
}
void Big16(std::vector<uint8_t>* b, uint16_t v) {
  b->push_back(uint8_t(v >> 8));
  b->push_back(uint8_t(v));
}

// Two groups: the first of two records, the second of none.
std::vector<uint8_t> StoredSyntax() {
  std::vector<uint8_t> b;
  Big32(&b, 2);
  Big32(&b, 0x01020304);
  Big32(&b, 0x05060708);
  Big16(&b, 2);
  Big16(&b, 0x0A0B);
  for (int r = 0; r < 2; ++r) {
    const size_t at = b.size();
    b.resize(at + 12, 0);
    b[at] = 0x77;  // not swapped
    b[at + 2] = 0x12, b[at + 3] = 0x34;
    b[at + 8] = 0x56, b[at + 9] = 0x78;
    b[at + 10] = 0x9A, b[at + 11] = 0xBC;
  }
  Big16(&b, 0);
  Big16(&b, 0x0C0D);
  return b;
}

template <typename T>
T At(const std::vector<uint8_t>& b, size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

TEST(ResourceTypeSwapper, SyntaxComesInWithItsCountsAndFieldsInMemoryOrderAndGoesBackAsItWas) {
  const std::vector<uint8_t> stored = StoredSyntax();
  std::vector<uint8_t> b = stored;
  ASSERT_EQ(SwapResourceByType(1, TbxFourCC("SYNT"), int32_t(b.size()), b.data()), 0);
  EXPECT_EQ(At<int32_t>(b, 0), 2);
  EXPECT_EQ(At<uint32_t>(b, 4), 0x01020304u);
  EXPECT_EQ(At<int16_t>(b, 12), 2);
  EXPECT_EQ(At<uint16_t>(b, 14), 0x0A0Bu);
  EXPECT_EQ(b[16], 0x77);
  EXPECT_EQ(At<uint16_t>(b, 18), 0x1234u);
  EXPECT_EQ(At<uint16_t>(b, 24), 0x5678u);
  EXPECT_EQ(At<uint16_t>(b, 26), 0x9ABCu);
  ASSERT_EQ(SwapResourceByType(0, TbxFourCC("SYNT"), int32_t(b.size()), b.data()), 0);
  EXPECT_EQ(b, stored);
}

TEST(ResourceTypeSwapper, ASyntaxResourceShorterThanItsCountsSayIsRefused) {
  for (size_t cut : {size_t(3), size_t(10), size_t(20), size_t(40)}) {
    std::vector<uint8_t> b = StoredSyntax();
    b.resize(cut);
    SwapErrorFlag = false;
    EXPECT_NE(SwapResourceByType(1, TbxFourCC("SYNT"), int32_t(b.size()), b.data()), 0) << cut;
    EXPECT_TRUE(SwapErrorFlag);
  }
  // A count of 0 is all there is.
  std::vector<uint8_t> empty;
  Big32(&empty, 0);
  EXPECT_EQ(SwapResourceByType(1, TbxFourCC("SYNT"), 4, empty.data()), 0);
  EXPECT_EQ(At<int32_t>(empty, 0), 0);
}

TEST(ResourceTypeSwapper, OtherTypesComeBackUnchanged) {
  std::vector<uint8_t> b = StoredSyntax();
  const std::vector<uint8_t> before = b;
  EXPECT_EQ(SwapResourceByType(1, TbxFourCC("ABCD"), int32_t(b.size()), b.data()), 0);
  EXPECT_EQ(b, before);
  EXPECT_EQ(ResourceTypeTemplate(TbxFourCC("ENQz")), 21);
  EXPECT_EQ(ResourceTypeTemplate(TbxFourCC("SYNT")), 0);
}

}  // namespace
