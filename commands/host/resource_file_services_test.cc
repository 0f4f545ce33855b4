// Opening, creating and checking pseudo resource files through the host
// entry, and the manager's name list.
#include "commands/host/resource_file_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "maintenance/registers/companion_files.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_file_test_support.h"

namespace {

using pseudo_test::kText;
using pseudo_test::NewData;

class ResourceFileServicesTest : public pseudo_test::PseudoTest {
 protected:
  void TearDown() override {
    for (const int16_t ref : companions_) TbxResourceFileClose(ref);
    PseudoTest::TearDown();
  }
  // A block whose pointer names a buffer holding path, zero-terminated.
  PluginParamBlock WithPath(const std::string& path) {
    path_.assign(path.begin(), path.end());
    path_.push_back(0);
    buffer_ = std::make_unique<ScopedHostObject>(HostObjectKind::kBuffer, path_.data(),
                                                 int32_t(path_.size()));
    PluginParamBlock block{};
    block.pointer = buffer_->id();
    return block;
  }
  std::vector<uint8_t> path_;
  std::unique_ptr<ScopedHostObject> buffer_;
  std::vector<int16_t> companions_;
};

TEST_F(ResourceFileServicesTest, ANewStructurePairIsMadeOnlyWhereNoFileIs) {
  PluginParamBlock block = WithPath(PathOf("New.QzB"));
  PluginCallback(346, &block);
  ASSERT_EQ(block.result, 0);
  ASSERT_GT(block.number, 0);
  ASSERT_NE(block.subNumber, -1);
  companions_.push_back(block.subNumber);
  EXPECT_TRUE(Exists("New.QzB"));
  EXPECT_TRUE(Exists("New.RSR"));
  // It holds the new structure's defaults.
  ASSERT_EQ(PseudoUseResFile(block.number), 0);
  EXPECT_GT(PseudoCountTypes(), 0);
  PseudoCloseResFile(block.number, true);

  // There is a file there now: nothing made, nothing deleted.
  block = WithPath(PathOf("New.QzB"));
  PluginCallback(346, &block);
  EXPECT_EQ(block.number, -1);
  EXPECT_EQ(block.subNumber, -1);
  EXPECT_TRUE(Exists("New.QzB"));

  // A companion already there makes the call fail; it stays, the new
  // structure file goes.
  WriteBytes("Other.RSR", {1, 2, 3});
  block = WithPath(PathOf("Other.QzB"));
  PluginCallback(346, &block);
  EXPECT_EQ(block.number, -1);
  EXPECT_FALSE(Exists("Other.QzB"));
  EXPECT_EQ(ReadBytes("Other.RSR"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ResourceFileServicesTest, APairOpensOrNothingStaysOpen) {
  PluginParamBlock block = WithPath(PathOf("New.QzB"));
  PluginCallback(346, &block);
  ASSERT_GT(block.number, 0);
  TbxResourceFileClose(block.subNumber);
  PseudoCloseResFile(block.number, true);

  block = WithPath(PathOf("New.QzB"));
  PluginCallback(342, &block);
  ASSERT_EQ(block.result, 0);
  ASSERT_GT(block.number, 0);
  ASSERT_NE(block.subNumber, -1);
  companions_.push_back(block.subNumber);
  PseudoCloseResFile(block.number, true);

  // 'PRez': the pseudo file alone.
  block = WithPath(PathOf("New.QzB"));
  block.paramA = 0x5052657A;
  PluginCallback(342, &block);
  ASSERT_GT(block.number, 0);
  EXPECT_EQ(block.subNumber, -1);
  PseudoCloseResFile(block.number, true);

  // Without its companion the pseudo file is closed again.
  ASSERT_GT(Create("Lone.QzB"), 0);
  PseudoCloseResFile(PseudoCurResFile(), true);
  block = WithPath(PathOf("Lone.QzB"));
  PluginCallback(342, &block);
  EXPECT_EQ(block.number, -1);
  EXPECT_EQ(block.subNumber, -1);
  EXPECT_NE(block.result, 0);
  EXPECT_EQ(PseudoFindFileByRef(1), nullptr);

  // A path without its zero in the buffer, or too long, opens nothing.
  std::vector<uint8_t> unterminated{'/', 't', 'm', 'p'};
  const ScopedHostObject raw(HostObjectKind::kBuffer, unterminated.data(), 4);
  block = PluginParamBlock{};
  block.pointer = raw.id();
  PluginCallback(342, &block);
  EXPECT_EQ(block.result, -50);
  EXPECT_EQ(block.number, -1);
  block = WithPath("/" + std::string(300, 'x'));
  PluginCallback(346, &block);
  EXPECT_EQ(block.result, -50);
}

TEST_F(ResourceFileServicesTest, TheCheckAndTheNameListWorkOnTheFileNamed) {
  const int16_t a = Create("A.res");
  const int16_t b = Create("B.res");
  ASSERT_EQ(PseudoUseResFile(a), 0);
  ASSERT_EQ(PseudoAddResource(NewData("x"), kText, 5), 0);
  unsigned char name[] = "\x04note";
  ASSERT_TRUE(PseudoSetResourceName(kText, 5, name));
  ASSERT_EQ(PseudoUseResFile(b), 0);

  PluginParamBlock block{};
  block.number = a;
  block.paramA = int32_t(kText);
  PluginCallback(325, &block);
  EXPECT_EQ(block.result, 0);
  const TbxHandle names{block.pointer};
  ASSERT_TRUE(TbxHandleIsValid(names));
  ASSERT_GE(TbxHandleGetSize(names), 32);
  EXPECT_EQ(std::memcmp(TbxHandleDeref(names), name, 5), 0);
  TbxHandleDispose(names);
  EXPECT_EQ(PseudoCurResFile(), b);

  block = PluginParamBlock{};
  block.number = a;
  PluginCallback(352, &block);
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(PseudoCurResFile(), b);
  block.number = 999;
  PluginCallback(352, &block);
  EXPECT_EQ(block.result, -4);
  EXPECT_EQ(PseudoCurResFile(), b);
}

}  // namespace
