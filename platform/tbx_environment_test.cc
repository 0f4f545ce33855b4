// The machine description: environment versions, free memory under the test
// limit, the number formats and the bit order of the bit tests.
#include "platform/tbx_environment.h"

#include <gtest/gtest.h>

#include "platform/tbx_memory.h"

namespace {

TEST(Environment, VersionsAndColour) {
  TbxEnvironment env;
  EXPECT_EQ(TbxEnvironmentQuery(0, &env), kTbxEnvNotPresent);
  EXPECT_EQ(env.hasColorDrawing, 0);
  EXPECT_EQ(TbxEnvironmentQuery(1, &env), kNoErr);
  EXPECT_EQ(env.environsVersion, 1);
  EXPECT_EQ(env.hasColorDrawing, 1);
  EXPECT_EQ(TbxEnvironmentQuery(9, &env), kTbxEnvVersTooBig);
  EXPECT_EQ(env.environsVersion, 2);
  EXPECT_EQ(TbxEnvironmentQuery(1, nullptr), kParamErr);
}

TEST(Environment, FreeMemoryFollowsTheLimit) {
  EXPECT_EQ(TbxFreeMemory(), 0x7FFFFFFF);
  tbx::SetMemoryLimit(tbx::MemoryInUse() + 1000);
  EXPECT_EQ(TbxFreeMemory(), 1000);
  TbxHandle h = TbxHandleNew(400);
  EXPECT_EQ(TbxFreeMemory(), 600);
  TbxHandleDispose(h);
  tbx::ResetMemoryControls();
}

TEST(Environment, NumberFormatsAndScripts) {
  TbxHandle formats = TbxInternationalResource(0);
  ASSERT_TRUE(formats);
  EXPECT_EQ(TbxHandleGetSize(formats), 32);
  TbxHandleLock(formats);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(formats));
  EXPECT_EQ(bytes[0], '.');
  EXPECT_EQ(bytes[7], 0);  // month day year
  TbxHandleUnlock(formats);
  EXPECT_FALSE(TbxInternationalResource(1));
  EXPECT_EQ(TbxScriptVariable(kTbxScriptEnabled), 1);
  EXPECT_EQ(TbxScriptVariable(99), 0);
}

TEST(Environment, BitsCountFromTheHighBitOfTheFirstByte) {
  uint8_t bytes[2] = {0, 0};
  TbxBitSet(bytes, 0);
  TbxBitSet(bytes, 9);
  EXPECT_EQ(bytes[0], 0x80);
  EXPECT_EQ(bytes[1], 0x40);
  EXPECT_TRUE(TbxBitTest(bytes, 9));
  EXPECT_FALSE(TbxBitTest(bytes, 8));
  EXPECT_FALSE(TbxBitTest(bytes, -1));
  TbxBitClear(bytes, 0);
  EXPECT_EQ(bytes[0], 0);
}

}  // namespace
