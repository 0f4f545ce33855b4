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

}  // namespace
