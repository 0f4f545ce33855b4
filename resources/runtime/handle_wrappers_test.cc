#include "resources/runtime/handle_wrappers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/record_helpers.h"

namespace {

class HandleWrappers : public testing::Test {
 protected:
  void TearDown() override {
    tbx::ResetMemoryControls();
    ReserveReleaseAllowed = 1;
  }
};

TEST_F(HandleWrappers, NewWithNegativeSizeAllocatesNothingAndZeroGivesAnEmptyHandle) {
  int64_t live = tbx::LiveHandleCount();
  EXPECT_FALSE(HandleNew(-1));
  EXPECT_EQ(tbx::LiveHandleCount(), live);

  TbxHandle h = HandleNew(0);
  ASSERT_TRUE(h);
  EXPECT_EQ(LastOSError, 0);
  EXPECT_EQ(TbxHandleGetSize(h), 0);
  HandleDispose(h);
}

TEST_F(HandleWrappers, DuplicateCopiesBytesAndAnEmptyHandleGivesAnEmptyCopy) {
  TbxHandle h = HandleNew(5);
  {
    HandleStateSaver s(h);
    std::memcpy(s.data(), "abcde", 5);
  }
  TbxHandle copy;
  ASSERT_EQ(HandleDuplicate(h, &copy), 0);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, h);
  {
    HandleStateSaver s(copy);
    EXPECT_EQ(std::memcmp(s.data(), "abcde", 5), 0);
  }
  TbxHandle empty = HandleNew(0), emptyCopy;
  EXPECT_TRUE(HandleDuplicateChecked(empty, &emptyCopy));
  EXPECT_EQ(TbxHandleGetSize(emptyCopy), 0);
  for (TbxHandle x : {h, copy, empty, emptyCopy}) HandleDispose(x);
}

// A failed allocation must read as a failure through every wrapper.
TEST_F(HandleWrappers, InjectedFailureReachesLastOSErrorAndNoPurgeRestoresTheFlag) {
  tbx::FailAllocation(1);
  EXPECT_FALSE(HandleNew(10));
  EXPECT_EQ(LastOSError, kMemFullErr);

  TbxHandle h = HandleNew(10);
  ASSERT_TRUE(h);
  TbxHandle copy = TbxHandle{12345};
  ReserveReleaseAllowed = 0;  // a caller's longer stretch
  tbx::FailAllocation(1);
  EXPECT_EQ(HandleDuplicateNoPurge(h, &copy), kMemFullErr);
  EXPECT_FALSE(copy);
  EXPECT_EQ(ReserveReleaseAllowed, 1);  // set back to 1, not to the earlier value

  tbx::FailAllocation(1);
  EXPECT_FALSE(HandleDuplicateChecked(h, &copy));

  TbxHandleLock(h);
  HandleSetSize(h, 1 << 20);  // a locked block that would have to move
  EXPECT_EQ(LastOSError, kMemFullErr);
  EXPECT_EQ(TbxHandleGetSize(h), 10);
  TbxHandleUnlock(h);
  HandleSetSizeNoPurge(h, 20);
  EXPECT_EQ(LastOSError, 0);
  HandleDispose(h);
}

TEST_F(HandleWrappers, DisposeAndClearEmptiesTheVariableAndReportsDeadHandles) {
  TbxHandle h = HandleNew(4);
  TbxHandle variable = h;
  EXPECT_EQ(HandleDisposeAndClear(&variable), 0);
  EXPECT_FALSE(variable);
  EXPECT_NE(DisposeHandleChecked(h), 0);  // already gone
}

TEST_F(HandleWrappers, ObjectInfoDefaultsAndDisposeOnlyWhenUnchanged) {
  TbxHandle h = NewObjectInfoHandle();
  ASSERT_TRUE(h);
  ASSERT_EQ(TbxHandleGetSize(h), kObjectInfoSize);
  {
    HandleStateSaver s(h);
    auto* p = s.as<unsigned char>();
    for (int at : {0, 4, 8}) EXPECT_EQ(p[at] << 8 | p[at + 1], 0xFFFF) << at;
    EXPECT_EQ(p[10], 5);
    EXPECT_EQ(p[22], 5);
    EXPECT_EQ(p[34], 1);
    EXPECT_EQ(p[36], 0);
    EXPECT_EQ(p[70], 0);
  }
  TbxHandle kept = NewObjectInfoHandle();
  {
    HandleStateSaver s(kept);
    s.as<unsigned char>()[34] = 0;  // no longer enterable
  }
  ObjectInfoDisposeIfDefault(&h);
  EXPECT_FALSE(h);
  ObjectInfoDisposeIfDefault(&kept);
  ASSERT_TRUE(kept);
  HandleDispose(kept);

  tbx::FailAllocation(1);
  EXPECT_FALSE(NewObjectInfoHandle());
  EXPECT_EQ(LastOSError, kMemFullErr);
}

TEST_F(HandleWrappers, HandleChains) {
  TbxHandle nodes[3];
  for (auto& n : nodes) n = HandleNew(8);
  for (int i = 0; i < 2; ++i) {
    HandleStateSaver s(nodes[i]);
    std::memcpy(s.data(), &nodes[i + 1].id, 4);
  }
  int32_t count = -1;
  HandleChainCount(nodes[0], &count);
  EXPECT_EQ(count, 3);
  HandleChainCount(TbxHandle{}, &count);
  EXPECT_EQ(count, 0);

  TbxHandle node;
  EXPECT_EQ(HandleChainNth(nodes[0], 3, &node), 0);
  EXPECT_EQ(node, nodes[2]);
  struct Case {
    TbxHandle first;
    int32_t n;
  };
  for (Case c : {Case{TbxHandle{}, 1}, Case{nodes[0], 0}, Case{nodes[0], 4}}) {
    EXPECT_EQ(HandleChainNth(c.first, c.n, &node), kParamErr) << c.n;
    EXPECT_FALSE(node);
  }
  // A chain that comes back to its start is counted once round.
  {
    HandleStateSaver s(nodes[2]);
    std::memcpy(s.data(), &nodes[0].id, 4);
  }
  HandleChainCount(nodes[0], &count);
  EXPECT_EQ(count, 3);
  for (auto& n : nodes) HandleDispose(n);
}

}  // namespace
