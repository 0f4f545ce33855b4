#include "kernel/containers/memory_mgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/tbx_memory.h"

namespace {

class MemoryMgrTest : public testing::Test {
 protected:
  void TearDown() override {
    for (TbxHandle h : handles_) TbxHandleDispose(h);
    tbx::ResetMemoryControls();
  }
  // A handle of the given bytes, disposed at the end of the test.
  TbxHandle Keep(TbxHandle h) {
    if (h) handles_.push_back(h);
    return h;
  }
  std::vector<uint8_t> Bytes(TbxHandle h) {
    std::vector<uint8_t> v(static_cast<size_t>(mgr_.GetHandleSize(h)));
    if (!v.empty()) std::memcpy(v.data(), mgr_.LockHandle(h), v.size());
    mgr_.UnlockHandle(h);
    return v;
  }

  VMemoryMgr_Mac mgr_;
  std::vector<TbxHandle> handles_;
};

const uint8_t kData[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

TEST_F(MemoryMgrTest, AllocatingSlotsGiveHandlesOfTheSizeAndData) {
  TbxHandle plain = Keep(mgr_.NewHandle(10, 12345));
  TbxHandle cleared = Keep(mgr_.NewHandleClear(10, 99));
  TbxHandle empty = Keep(mgr_.NewEmptyHandle());
  TbxHandle fromData = Keep(mgr_.NewHandleFromData(kData, 10));
  ASSERT_TRUE(plain && cleared && empty && fromData);
  EXPECT_EQ(mgr_.GetHandleSize(plain), 10);
  EXPECT_EQ(Bytes(cleared), std::vector<uint8_t>(10, 0));
  EXPECT_EQ(mgr_.GetHandleSize(empty), 0);
  EXPECT_EQ(Bytes(fromData), std::vector<uint8_t>(kData, kData + 10));
  EXPECT_EQ(mgr_.GetStatus(), 0);
}

TEST_F(MemoryMgrTest, DuplicatesAreIndependentCopies) {
  TbxHandle original = Keep(mgr_.NewHandleFromData(kData, 10));
  TbxHandle copy = Keep(mgr_.DuplicateHandle(original));
  TbxHandle copy2 = Keep(mgr_.DuplicateHandle2(original));
  ASSERT_TRUE(copy && copy2);
  EXPECT_NE(copy, original);
  static_cast<uint8_t*>(mgr_.LockHandle(original))[0] = 99;
  mgr_.UnlockHandle(original);
  EXPECT_EQ(Bytes(copy), std::vector<uint8_t>(kData, kData + 10));
  EXPECT_EQ(Bytes(copy2), std::vector<uint8_t>(kData, kData + 10));

  int64_t live = tbx::LiveHandleCount();
  TbxHandle extra = mgr_.NewHandle(4);
  mgr_.DisposeHandle2(extra);
  EXPECT_EQ(tbx::LiveHandleCount(), live);
}

TEST_F(MemoryMgrTest, LockStateFollowsLockUnlockAndUnlockKeep) {
  TbxHandle h = Keep(mgr_.NewHandleFromData(kData, 10));
  EXPECT_FALSE(mgr_.IsHandleLocked(h));
  auto* p = static_cast<uint8_t*>(mgr_.LockHandle(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[9], 10);
  EXPECT_TRUE(mgr_.IsHandleLocked(h));
  mgr_.UnlockHandle(h);
  EXPECT_FALSE(mgr_.IsHandleLocked(h));
  mgr_.LockHandle(h);
  EXPECT_EQ(mgr_.UnlockHandleKeep(h, 7), h);
  EXPECT_FALSE(mgr_.IsHandleLocked(h));
  EXPECT_EQ(mgr_.PrepareHandle(h, true), h);
  EXPECT_FALSE(mgr_.IsHandleLocked(h));
}

TEST_F(MemoryMgrTest, EmptyHandleLocksToNull) {
  TbxHandle h = Keep(mgr_.NewEmptyHandle());
  EXPECT_EQ(mgr_.LockHandle(h), nullptr);
  mgr_.UnlockHandle(h);
}

TEST_F(MemoryMgrTest, IsValidHandleOnlyTestsForNull) {
  TbxHandle h = Keep(mgr_.NewHandle(1));
  EXPECT_TRUE(mgr_.IsValidHandle(h));
  EXPECT_FALSE(mgr_.IsValidHandle(TbxHandle{}));
}

TEST_F(MemoryMgrTest, SetHandleSizeReportsExactResize) {
  TbxHandle h = Keep(mgr_.NewHandleFromData(kData, 10));
  EXPECT_TRUE(mgr_.SetHandleSize(h, 300));
  EXPECT_EQ(mgr_.GetHandleSize(h), 300);
  EXPECT_TRUE(mgr_.SetHandleSize(h, 4));
  EXPECT_EQ(Bytes(h), std::vector<uint8_t>(kData, kData + 4));
  EXPECT_EQ(mgr_.GetStatus(), 0);
}

TEST_F(MemoryMgrTest, SetHandleSizeReturnsFalseWhenThePlatformRefuses) {
  struct Case {
    const char* name;
    bool locked;
    bool injectFailure;
    int32_t newSize;
  };
  const Case kCases[] = {
      {"no memory", false, true, 5000},
      {"locked handle cannot grow in place", true, false, 1 << 20},
      {"negative size", false, false, -1},
  };
  for (bool clearing : {false, true}) {
    for (const Case& c : kCases) {
      TbxHandle h = Keep(mgr_.NewHandleFromData(kData, 10));
      if (c.locked) mgr_.LockHandle(h);
      if (c.injectFailure) tbx::FailAllocation(1);
      bool ok = clearing ? mgr_.SetHandleSizeClear(h, c.newSize) : mgr_.SetHandleSize(h, c.newSize);
      EXPECT_FALSE(ok) << c.name << (clearing ? " (clear)" : "");
      EXPECT_NE(mgr_.GetStatus(), 0) << c.name;
      tbx::ResetMemoryControls();
      if (c.locked) mgr_.UnlockHandle(h);
      EXPECT_EQ(Bytes(h), std::vector<uint8_t>(kData, kData + 10)) << c.name;
    }
  }
  TbxHandle h = Keep(mgr_.NewHandle(1));
  tbx::FailAllocation(1);
  EXPECT_FALSE(mgr_.SetHandleSize(h, 5000));
  EXPECT_EQ(mgr_.GetStatus(), kMemFullErr);
  EXPECT_TRUE(mgr_.SetHandleSize(h, 20));  // the next one succeeds and clears the status
  EXPECT_EQ(mgr_.GetStatus(), 0);
}

// A manager whose resize leaves stale bytes in the grown part, as a platform
// without zero-filling would: SetHandleSizeClear must clear them itself.
class StaleGrowthMgr : public VMemoryMgr_Mac {
 public:
  bool SetHandleSize(TbxHandle h, int32_t size) override {
    int32_t old = GetHandleSize(h);
    if (!VMemoryMgr_Mac::SetHandleSize(h, size)) return false;
    if (size > old) std::memset(static_cast<uint8_t*>(TbxHandleDeref(h)) + old, 0xAA, size - old);
    return true;
  }
};

TEST_F(MemoryMgrTest, SetHandleSizeClearZeroesOnlyTheGrownPart) {
  StaleGrowthMgr mgr;
  TbxHandle h = Keep(mgr.NewHandleFromData(kData, 10));
  ASSERT_TRUE(mgr.SetHandleSizeClear(h, 20));
  std::vector<uint8_t> want(kData, kData + 10);
  want.resize(20, 0);
  EXPECT_EQ(Bytes(h), want);

  // A shrink clears nothing.
  ASSERT_TRUE(mgr.SetHandleSizeClear(h, 6));
  EXPECT_EQ(Bytes(h), std::vector<uint8_t>(kData, kData + 6));

  // A plain grow through the stale manager does leave the stale bytes.
  ASSERT_TRUE(mgr.SetHandleSize(h, 8));
  EXPECT_EQ(Bytes(h)[7], 0xAA);

  // A refused grow returns false and clears nothing.
  tbx::FailAllocation(1);
  EXPECT_FALSE(mgr.SetHandleSizeClear(h, 5000));
  EXPECT_EQ(mgr.GetHandleSize(h), 8);
  EXPECT_EQ(Bytes(h)[7], 0xAA);
}

TEST_F(MemoryMgrTest, AllocatingSlotsReturnNullAndKeepTheCodeOnFailure) {
  TbxHandle source = Keep(mgr_.NewHandleFromData(kData, 10));
  struct Case {
    const char* name;
    bool (*attempt)(VMemoryMgr&, TbxHandle);
  };
  const Case kCases[] = {
      {"NewHandle", [](VMemoryMgr& m, TbxHandle) { return bool(m.NewHandle(10)); }},
      {"NewHandleClear", [](VMemoryMgr& m, TbxHandle) { return bool(m.NewHandleClear(10)); }},
      {"NewEmptyHandle", [](VMemoryMgr& m, TbxHandle) { return bool(m.NewEmptyHandle()); }},
      {"NewHandleFromData",
       [](VMemoryMgr& m, TbxHandle) { return bool(m.NewHandleFromData(kData, 10)); }},
      {"DuplicateHandle", [](VMemoryMgr& m, TbxHandle s) { return bool(m.DuplicateHandle(s)); }},
      {"NewPtr", [](VMemoryMgr& m, TbxHandle) { return m.NewPtr(10) != nullptr; }},
      {"NewPtrClear", [](VMemoryMgr& m, TbxHandle) { return m.NewPtrClear(10) != nullptr; }},
      {"HandleToPtr", [](VMemoryMgr& m, TbxHandle s) { return m.HandleToPtr(s) != nullptr; }},
  };
  for (const Case& c : kCases) {
    tbx::FailAllocation(1);
    EXPECT_FALSE(c.attempt(mgr_, source)) << c.name;
    EXPECT_EQ(mgr_.GetStatus(), kMemFullErr) << c.name;
    tbx::ResetMemoryControls();
  }
  EXPECT_FALSE(mgr_.NewHandle(-1));
  EXPECT_EQ(mgr_.GetStatus(), kParamErr);
}

TEST_F(MemoryMgrTest, PointerBlocksCopyAndClear) {
  TbxHandle h = Keep(mgr_.NewHandleFromData(kData, 10));
  auto* copy = static_cast<uint8_t*>(mgr_.HandleToPtr(h));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, kData, 10), 0);
  auto* cleared = static_cast<uint8_t*>(mgr_.NewPtrClear(32));
  ASSERT_NE(cleared, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(cleared, cleared + 32), std::vector<uint8_t>(32, 0));
  void* plain = mgr_.NewPtr(8);
  ASSERT_NE(plain, nullptr);
  mgr_.DisposePtr(copy);
  mgr_.DisposePtr(cleared);
  mgr_.DisposePtr(plain);
}

TEST_F(MemoryMgrTest, FillBytesAndMoveBytes) {
  uint8_t b[12] = {0};
  mgr_.FillBytes(b + 2, 5, 0x5A);
  mgr_.FillBytes(b, 0, 0xFF);
  mgr_.FillBytes(b, -3, 0xFF);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 8),
            (std::vector<uint8_t>{0, 0, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0}));

  // Overlapping moves in both directions keep the source bytes intact.
  uint8_t up[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  MoveBytes(up, up + 1, 7);
  EXPECT_EQ(std::vector<uint8_t>(up, up + 10),
            (std::vector<uint8_t>{0, 0, 1, 2, 3, 4, 5, 6, 8, 9}));
  uint8_t down[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  MoveBytes(down + 3, down, 7);
  EXPECT_EQ(std::vector<uint8_t>(down, down + 10),
            (std::vector<uint8_t>{3, 4, 5, 6, 7, 8, 9, 7, 8, 9}));
  uint8_t apart[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  MoveBytes(apart, apart + 4, 4);
  MoveBytes(apart, apart + 4, 0);
  EXPECT_EQ(std::vector<uint8_t>(apart, apart + 8), (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST_F(MemoryMgrTest, GlobalManagerIsCreatedOnceAndDeleted) {
  ASSERT_EQ(GetMemoryMgr(), nullptr);
  ASSERT_TRUE(CreateGlobalMemoryMgr());
  VMemoryMgr* first = GetMemoryMgr();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(CreateGlobalMemoryMgr());
  EXPECT_EQ(GetMemoryMgr(), first);
  TbxHandle h = first->NewHandle(3);
  EXPECT_EQ(first->GetHandleSize(h), 3);
  first->DisposeHandle(h);
  DeleteGlobalMemoryMgr();
  EXPECT_EQ(GetMemoryMgr(), nullptr);
  DeleteGlobalMemoryMgr();  // nothing to delete
}

}  // namespace
