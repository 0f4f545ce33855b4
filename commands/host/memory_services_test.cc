// The handle operations (434) and the codecs over host buffers (441).
#include "commands/host/memory_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/codecs/codec_test_data.h"
#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_memory.h"

namespace {

class MemoryServicesTest : public testing::Test {
 protected:
  void TearDown() override { ReleaseLentHandleData(); }
  PluginParamBlock Handle(int32_t op, uint32_t handle, int32_t b = 0) {
    PluginParamBlock block{};
    block.paramA = op;
    block.pointer = handle;
    block.paramB = b;
    block.paramC = -77;
    PluginCallback(-434, &block);
    return block;
  }
};

TEST_F(MemoryServicesTest, AHandleMadeSizedLockedAndDisposedThroughTheEntry) {
  const PluginParamBlock made = Handle(1, 0, 10);
  ASSERT_EQ(made.result, 0);
  const uint32_t h = made.pointer;
  ASSERT_NE(h, 0u);
  EXPECT_EQ(int32_t(Handle(4, h).paramB), 10);
  EXPECT_EQ(Handle(3, h, 20).result, 0);
  EXPECT_EQ(int32_t(Handle(4, h).paramB), 20);

  const uint32_t data = uint32_t(Handle(5, h).paramC);
  ASSERT_NE(data, 0u);
  EXPECT_EQ(HostObjectSize(data, HostObjectKind::kBuffer), 20);
  std::memcpy(HostObjectResolve(data, HostObjectKind::kBuffer, 20), "lent", 4);
  EXPECT_EQ(std::memcmp(TbxHandleDeref(TbxHandle{h}), "lent", 4), 0);
  EXPECT_NE(Handle(7, h).paramB & kTbxHandleLocked, 0);

  Handle(6, h);
  EXPECT_EQ(HostObjectResolve(data, HostObjectKind::kBuffer), nullptr)
      << "an unlocked handle's data may move: its id ends";
  EXPECT_EQ(Handle(7, h).paramB & kTbxHandleLocked, 0);
  const uint32_t again = uint32_t(Handle(5, h).paramC);
  Handle(2, h);
  EXPECT_EQ(HostObjectResolve(again, HostObjectKind::kBuffer), nullptr);
  EXPECT_EQ(Handle(4, h).result, -1) << "a disposed handle";
}

TEST_F(MemoryServicesTest, DataLentByALockEndsWhenItsHandleGoesByOtherMeans) {
  const uint32_t h = Handle(1, 0, 8).pointer;
  const uint32_t data = uint32_t(Handle(5, h).paramC);
  ASSERT_NE(HostObjectResolve(data, HostObjectKind::kBuffer), nullptr);
  TbxHandleDispose(TbxHandle{h});  // not through 434
  // A service that takes the id as a buffer never reads the freed bytes.
  std::vector<uint8_t> out(64);
  const ScopedHostObject destination(HostObjectKind::kBuffer, out.data(), int32_t(out.size()));
  for (const int16_t service : {441, 606}) {
    PluginParamBlock block{};
    block.paramA = int32_t(data);
    block.paramB = int32_t(destination.id());
    block.flagA = 1;
    block.paramC = 4;
    PluginCallback(service, &block);
    EXPECT_EQ(block.result, -1) << service;
  }
  EXPECT_EQ(HostObjectResolve(data, HostObjectKind::kBuffer), nullptr)
      << "no id may name the freed bytes";
}

TEST_F(MemoryServicesTest, NoHandleDoesNothingAndLeavesTheAnswers) {
  for (int32_t op = 2; op <= 8; ++op) {
    const PluginParamBlock block = Handle(op, 0, 55);
    EXPECT_EQ(block.result, 0) << op;
    EXPECT_EQ(int32_t(block.paramB), 55) << op;
    EXPECT_EQ(int32_t(block.paramC), op == 5 ? 0 : -77) << op;
  }
  EXPECT_EQ(Handle(4, 0x5A5A5A5A).result, -1);
}

struct Buffers {
  Buffers(const std::vector<uint8_t>& source, size_t destinationSize)
      : source(source),
        destination(destinationSize, 0xEE),
        sourceId(HostObjectKind::kBuffer, this->source.data(), int32_t(this->source.size())),
        destinationId(HostObjectKind::kBuffer, destination.data(), int32_t(destination.size())) {}
  std::vector<uint8_t> source, destination;
  ScopedHostObject sourceId, destinationId;
};

PluginParamBlock RunCodec(const Buffers& b, bool second, bool compress, int32_t c, int32_t d) {
  PluginParamBlock block{};
  block.paramA = int32_t(b.sourceId.id());
  block.paramB = int32_t(b.destinationId.id());
  block.pointer = second ? 1 : 0;
  block.flagA = compress ? 1 : 0;
  block.paramC = c;
  block.paramD = d;
  block.longOut = -77;
  PluginCallback(441, &block);
  return block;
}

TEST_F(MemoryServicesTest, BothMethodsCompressAndExpandWithinTheBuffers) {
  const std::vector<uint8_t> prose = codectest::Prose(5000);
  const int32_t n = int32_t(prose.size());
  for (const bool second : {false, true}) {
    const size_t bound = second ? prose.size() + 34 : 2 * prose.size() + 64;
    Buffers packed(prose, bound);
    const PluginParamBlock c = RunCodec(packed, second, true, n, 0);
    ASSERT_EQ(c.result, 0) << second;
    const int32_t stored = c.longOut;
    ASSERT_GT(stored, 0) << second;
    ASSERT_LT(stored, n) << second;

    std::vector<uint8_t> compressed(packed.destination.begin(),
                                    packed.destination.begin() + stored);
    Buffers unpacked(compressed, prose.size());
    const PluginParamBlock e = RunCodec(unpacked, second, false, n, stored);
    EXPECT_EQ(e.result, 0) << second;
    EXPECT_EQ(int32_t(e.longOut), n) << second;
    EXPECT_EQ(unpacked.destination, prose) << second;

    // A destination one byte short of what may be written: refused untouched.
    Buffers tight(prose, bound - 1);
    const PluginParamBlock refused = RunCodec(tight, second, true, n, 0);
    EXPECT_EQ(refused.result, -50) << second;
    EXPECT_EQ(int32_t(refused.longOut), -77) << second;
    EXPECT_EQ(tight.destination, std::vector<uint8_t>(bound - 1, 0xEE)) << second;
    // Stored bytes beyond the source buffer are not read.
    EXPECT_EQ(RunCodec(unpacked, second, false, n, int32_t(compressed.size()) + 1).result, -50)
        << second;
  }
  // One buffer as source and destination would be overwritten under the reader.
  Buffers same(std::vector<uint8_t>(20000, 'x'), 20000);
  PluginParamBlock inPlace{};
  inPlace.paramA = inPlace.paramB = int32_t(same.sourceId.id());
  inPlace.flagA = 1;
  inPlace.pointer = 1;
  inPlace.paramC = 100;
  PluginCallback(441, &inPlace);
  EXPECT_EQ(inPlace.result, -50);

  PluginParamBlock unknown{};
  unknown.paramA = 0x5A5A5A5A;
  unknown.paramB = 0x5A5A5A5A;
  PluginCallback(441, &unknown);
  EXPECT_EQ(unknown.result, -1);
}

TEST_F(MemoryServicesTest, AnExpansionShortOfMemoryAnswersZero) {
  const std::vector<uint8_t> prose = codectest::Prose(3000);
  const int32_t n = int32_t(prose.size());
  Buffers packed(prose, 2 * prose.size() + 64);
  const int32_t stored = RunCodec(packed, false, true, n, 0).longOut;
  ASSERT_GT(stored, 0);
  std::vector<uint8_t> compressed(packed.destination.begin(), packed.destination.begin() + stored);
  Buffers unpacked(compressed, prose.size());
  tbx::FailAllocation(1, true);
  const PluginParamBlock e = RunCodec(unpacked, false, false, n, stored);
  tbx::ResetMemoryControls();
  EXPECT_EQ(int32_t(e.longOut), 0);
  EXPECT_EQ(unpacked.destination, std::vector<uint8_t>(prose.size(), 0xEE)) << "nothing written";
}

}  // namespace
