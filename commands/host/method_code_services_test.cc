// 442 on a structure of two methods, one of them with compiled code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/host/plugin_callback.h"
#include "language/tokens/token_structure_test_support.h"
#include "platform/tbx_memory.h"

namespace {

class MethodCodeServicesTest : public tokentest::TokenStructureTest {
 protected:
  void TearDown() override {
    tbx::ResetMemoryControls();
    TokenStructureTest::TearDown();
  }
};

TEST_F(MethodCodeServicesTest, OnlyTheMethodsWithCodeAreListed) {
  PluginParamBlock block{};
  PluginCallback(442, &block);
  ASSERT_EQ(int16_t(block.result), 0);
  EXPECT_EQ(int32_t(block.paramB), 1) << "Greet has code, Later has none";
  const TbxHandle names{block.pointer};
  const TbxHandle numbers{uint32_t(block.paramA)};
  ASSERT_EQ(TbxHandleGetSize(names), 32 + 32);
  ASSERT_EQ(TbxHandleGetSize(numbers), 2 + 2);
  const auto* n = static_cast<const uint8_t*>(TbxHandleDeref(names));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(n + 33), n[32]), "Greet");
  int16_t count, number;
  std::memcpy(&count, TbxHandleDeref(numbers), 2);
  std::memcpy(&number, static_cast<const uint8_t*>(TbxHandleDeref(numbers)) + 2, 2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(number, 9);
  TbxHandleDispose(names);
  TbxHandleDispose(numbers);
}

TEST_F(MethodCodeServicesTest, ShortOfMemoryNothingIsKept) {
  for (int64_t failing : {1, 2}) {
    const int64_t handles = tbx::LiveHandleCount();
    PluginParamBlock block{};
    block.pointer = 77;
    block.paramA = 77;
    tbx::FailAllocation(failing);
    PluginCallback(442, &block);
    tbx::ResetMemoryControls();
    EXPECT_EQ(int16_t(block.result), -108) << failing;
    EXPECT_EQ(uint32_t(block.pointer), 0u);
    EXPECT_EQ(int32_t(block.paramA), 0);
    EXPECT_EQ(int32_t(block.paramB), 0);
    EXPECT_EQ(tbx::LiveHandleCount(), handles) << failing;
  }
}

}  // namespace
