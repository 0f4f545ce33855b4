#include "platform/tbx_system.h"

#include <gtest/gtest.h>

namespace {

TEST(TbxSystemTest, PhysicalMemoryIsTheMachinesUnlessOverridden) {
  const uint64_t machine = TbxPhysicalMemoryBytes();
  // Every machine that runs the tests has more than 64 MB.
  EXPECT_GT(machine, uint64_t{64} << 20);

  tbx::SetPhysicalMemoryOverride(uint64_t{256} << 20);
  EXPECT_EQ(TbxPhysicalMemoryBytes(), uint64_t{256} << 20);
  tbx::SetPhysicalMemoryOverride(0);
  EXPECT_EQ(TbxPhysicalMemoryBytes(), machine);
}

// The minimal standard generator's known check: from seed 1 the 10000th
// seed is 1043618065, whose low 16 bits are 22801.
TEST(TbxSystemTest, RandomIsTheMinimalStandardGenerator) {
  TbxSetRandomSeed(1);
  EXPECT_EQ(TbxRandom(), 16807);
  EXPECT_EQ(TbxRandom(), 15089);
  for (int i = 3; i < 10000; ++i) TbxRandom();
  EXPECT_EQ(TbxRandom(), 22801);
  TbxSetRandomSeed(0);  // taken as 1
  EXPECT_EQ(TbxRandom(), 16807);
  TbxSetRandomSeed(1);
}

}  // namespace
