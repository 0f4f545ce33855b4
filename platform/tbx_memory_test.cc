#include "platform/tbx_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every test must give back what it allocated; the controls go back to their
// defaults whatever the test did.
class TbxMemory : public testing::Test {
 protected:
  void SetUp() override {
    handlesAtStart_ = tbx::LiveHandleCount();
    bytesAtStart_ = tbx::MemoryInUse();
  }
  void TearDown() override {
    tbx::ResetMemoryControls();
    EXPECT_EQ(tbx::LiveHandleCount(), handlesAtStart_) << "handles leaked";
    EXPECT_EQ(tbx::MemoryInUse(), bytesAtStart_) << "bytes leaked";
  }

  static uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(TbxHandleDeref(h)); }

  // Fills the handle with a pattern that differs per byte and per seed.
  static void Fill(TbxHandle h, uint8_t seed) {
    uint8_t* p = Bytes(h);
    for (int32_t i = 0; i < TbxHandleGetSize(h); ++i) p[i] = uint8_t(seed + i * 7);
  }
  // Index of the first byte in [from, to) that is not the pattern; -1 when all are.
  static int32_t PatternBreak(TbxHandle h, uint8_t seed, int32_t from, int32_t to) {
    const uint8_t* p = Bytes(h);
    for (int32_t i = from; i < to; ++i)
      if (p[i] != uint8_t(seed + i * 7)) return i;
    return -1;
  }
  static int32_t NonZeroAt(const void* data, int32_t from, int32_t to) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (int32_t i = from; i < to; ++i)
      if (p[i] != 0) return i;
    return -1;
  }

  int64_t handlesAtStart_ = 0;
  int64_t bytesAtStart_ = 0;
};

// ---- resizing ---------------------------------------------------------------

TEST_F(TbxMemory, ResizeKeepsIdAndContentsAndZeroesEveryNewByte) {
  // Grows past and within capacity, shrinks a little and far (which may give the
  // block back), and regrows over bytes that a shrink left behind.
  const int32_t kSizes[] = {0,   1, 15, 16,     17,    100, 4095,  4096, 5000, 3000, 4500, 3,
                            200, 0, 64, 100000, 99999, 12,  70000, 1,    8191, 0,    33};
  TbxHandle h = TbxHandleNew(0);
  ASSERT_TRUE(h);
  const TbxHandle id = h;
  int32_t kept = 0;  // bytes known to hold the pattern
  for (int32_t size : kSizes) {
    SCOPED_TRACE(size);
    TbxHandleSetSize(h, size);
    ASSERT_EQ(TbxMemoryError(), kNoErr);
    ASSERT_EQ(h, id);
    ASSERT_TRUE(TbxHandleIsValid(h));
    ASSERT_EQ(TbxHandleGetSize(h), size);
    kept = std::min(kept, size);
    if (size == 0) {
      EXPECT_EQ(TbxHandleDeref(h), nullptr);
      continue;
    }
    EXPECT_EQ(PatternBreak(h, 9, 0, kept), -1);
    EXPECT_EQ(NonZeroAt(Bytes(h), kept, size), -1);
    Fill(h, 9);
    kept = size;
  }
  TbxHandleDispose(h);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
}

TEST_F(TbxMemory, ManyHandlesKeepTheirOwnDataWhileOthersMove) {
  std::vector<TbxHandle> hs;
  for (int i = 0; i < 300; ++i) {
    hs.push_back(TbxHandleNew(i % 37));
    Fill(hs.back(), uint8_t(i));
  }
  for (int round = 1; round <= 3; ++round) {
    for (size_t i = 0; i < hs.size(); ++i) {
      const int32_t old = TbxHandleGetSize(hs[i]);
      TbxHandleSetSize(hs[i], old + int32_t(i % 5) * 300 * round);
      ASSERT_EQ(TbxMemoryError(), kNoErr);
      ASSERT_EQ(PatternBreak(hs[i], uint8_t(i), 0, old), -1) << "handle " << i;
      Fill(hs[i], uint8_t(i));
    }
  }
  for (size_t i = 0; i < hs.size(); ++i) {
    EXPECT_EQ(PatternBreak(hs[i], uint8_t(i), 0, TbxHandleGetSize(hs[i])), -1);
    TbxHandleDispose(hs[i]);
  }
}

TEST_F(TbxMemory, AppendingOneByteAtATimeKeepsEveryByte) {
  TbxHandle h = TbxHandleNew(0);
  for (int32_t i = 0; i < 50000; ++i) {
    TbxHandleSetSize(h, i + 1);
    ASSERT_EQ(TbxMemoryError(), kNoErr);
    Bytes(h)[i] = uint8_t(9 + i * 7);
  }
  EXPECT_EQ(PatternBreak(h, 9, 0, 50000), -1);
  TbxHandleDispose(h);
}

// ---- locked handles ---------------------------------------------------------

TEST_F(TbxMemory, LockedHandleThatWouldHaveToMoveFailsUnchanged) {
  TbxHandle h = TbxHandleNew(100);
  Fill(h, 3);
  TbxHandleLock(h);
  void* at = TbxHandleDeref(h);
  const int64_t requests = tbx::AllocationCount();

  TbxHandleSetSize(h, 1 << 20);
  EXPECT_EQ(TbxMemoryError(), kMemFullErr);
  EXPECT_EQ(TbxHandleGetSize(h), 100);
  EXPECT_EQ(TbxHandleDeref(h), at);
  EXPECT_EQ(PatternBreak(h, 3, 0, 100), -1);
  EXPECT_TRUE(TbxHandleGetState(h) & kTbxHandleLocked);
  EXPECT_EQ(tbx::AllocationCount(), requests + 1);

  // Within its capacity a locked handle shrinks and regrows in place.
  TbxHandleSetSize(h, 10);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  EXPECT_EQ(TbxHandleDeref(h), at);
  TbxHandleSetSize(h, 100);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  EXPECT_EQ(TbxHandleDeref(h), at);
  EXPECT_EQ(PatternBreak(h, 3, 0, 10), -1);
  EXPECT_EQ(NonZeroAt(at, 10, 100), -1);

  // Unlocked, the same growth succeeds under the same id.
  TbxHandleUnlock(h);
  const TbxHandle id = h;
  TbxHandleSetSize(h, 1 << 20);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  EXPECT_EQ(h, id);
  EXPECT_EQ(PatternBreak(h, 3, 0, 10), -1);
  TbxHandleDispose(h);
}

TEST_F(TbxMemory, LockedLargeHandleShrunkFarKeepsItsBlock) {
  // Far shrinks may give the block back, but never for a locked handle.
  TbxHandle h = TbxHandleNew(100000);
  TbxHandleLock(h);
  void* at = TbxHandleDeref(h);
  TbxHandleSetSize(h, 0);
  TbxHandleSetSize(h, 100000);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  EXPECT_EQ(TbxHandleDeref(h), at);
  TbxHandleDispose(h);
}

// ---- state byte -------------------------------------------------------------

TEST_F(TbxMemory, StateByteRoundTripsAndLockIsNotCounted) {
  TbxHandle h = TbxHandleNew(8);
  EXPECT_EQ(TbxHandleGetState(h), 0);
  for (uint8_t state : {uint8_t(0xE0), uint8_t(0x40), uint8_t(0x20), uint8_t(0x60), uint8_t(0)}) {
    TbxHandleSetState(h, state);
    EXPECT_EQ(TbxHandleGetState(h), state);
  }
  TbxHandleSetState(h, kTbxHandlePurgeable | kTbxHandleResource);
  TbxHandleLock(h);
  TbxHandleLock(h);
  EXPECT_EQ(TbxHandleGetState(h), 0xE0);
  TbxHandleUnlock(h);
  EXPECT_EQ(TbxHandleGetState(h), 0x60);

  // A saved state that says locked really locks: the handle can no longer move.
  TbxHandleSetState(h, 0x80);
  TbxHandleSetSize(h, 1 << 20);
  EXPECT_EQ(TbxMemoryError(), kMemFullErr);
  TbxHandleSetState(h, 0);
  TbxHandleSetSize(h, 1 << 20);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  TbxHandleDispose(h);
}

// ---- dead and null handles --------------------------------------------------

TEST_F(TbxMemory, DeadAndNullIdsAreRejectedByEveryCall) {
  TbxHandle dead = TbxHandleNew(16);
  TbxHandleDispose(dead);
  struct Case {
    const char* name;
    TbxHandle h;
    OSErr want;
  };
  const Case kCases[] = {
      {"null", TbxHandle{}, kNilHandleErr},
      {"disposed", dead, kMemWZErr},
      {"index never used", TbxHandle{0x00FFFFFE}, kMemWZErr},
      {"zero index bits", TbxHandle{0x7F000000}, kMemWZErr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TbxHandleDispose(c.h);
    EXPECT_EQ(TbxMemoryError(), c.want);
    EXPECT_EQ(TbxHandleGetSize(c.h), c.want);
    TbxHandleSetSize(c.h, 4);
    EXPECT_EQ(TbxMemoryError(), c.want);
    TbxHandleLock(c.h);
    EXPECT_EQ(TbxMemoryError(), c.want);
    TbxHandleUnlock(c.h);
    EXPECT_EQ(TbxMemoryError(), c.want);
    TbxHandleSetState(c.h, 0x80);
    EXPECT_EQ(TbxMemoryError(), c.want);
    EXPECT_EQ(TbxHandleGetState(c.h), 0);
    EXPECT_EQ(TbxMemoryError(), c.want);
    EXPECT_EQ(TbxHandleDeref(c.h), nullptr);
    EXPECT_EQ(TbxMemoryError(), c.want);
    EXPECT_FALSE(TbxHandleDuplicate(c.h));
    EXPECT_EQ(TbxMemoryError(), c.want);
    EXPECT_FALSE(TbxHandleIsValid(c.h));
    EXPECT_EQ(TbxMemoryError(), c.want);
  }
}

TEST_F(TbxMemory, ReusedSlotsNeverReviveADisposedId) {
  TbxHandle first = TbxHandleNew(4);
  TbxHandleDispose(first);
  std::vector<TbxHandle> seen{first};
  for (int i = 0; i < 200; ++i) {
    TbxHandle h = TbxHandleNew(4);
    for (TbxHandle old : seen) ASSERT_NE(h, old);
    for (TbxHandle old : seen) ASSERT_FALSE(TbxHandleIsValid(old));
    ASSERT_TRUE(TbxHandleIsValid(h));
    TbxHandleDispose(h);
    seen.push_back(h);
  }
  // Disposing a stale id does not free whatever now lives in its slot.
  TbxHandle live = TbxHandleNew(4);
  TbxHandleDispose(first);
  EXPECT_EQ(TbxMemoryError(), kMemWZErr);
  EXPECT_TRUE(TbxHandleIsValid(live));
  TbxHandleDispose(live);
}

// ---- new bytes, sizes, duplicates, pointers ---------------------------------

TEST_F(TbxMemory, NewBlocksAreZeroEvenOverReusedMemory) {
  for (int round = 0; round < 2; ++round) {
    TbxHandle a = TbxHandleNew(5000);
    TbxHandle b = TbxHandleAllocate(300);
    void* p = TbxPtrNew(700);
    void* q = TbxPtrAllocate(40);
    ASSERT_TRUE(a && b && p && q);
    EXPECT_EQ(NonZeroAt(Bytes(a), 0, 5000), -1);
    EXPECT_EQ(NonZeroAt(Bytes(b), 0, 300), -1);
    EXPECT_EQ(NonZeroAt(p, 0, 700), -1);
    EXPECT_EQ(NonZeroAt(q, 0, 40), -1);
    // Dirty everything so the second round sees the same heap blocks dirty.
    std::memset(Bytes(a), 0xAB, 5000);
    std::memset(Bytes(b), 0xAB, 300);
    std::memset(p, 0xAB, 700);
    std::memset(q, 0xAB, 40);
    TbxHandleDispose(a);
    TbxHandleDispose(b);
    TbxPtrDispose(p);
    TbxPtrDispose(q);
  }
}

TEST_F(TbxMemory, NegativeAndZeroSizes) {
  const int64_t handles = tbx::LiveHandleCount();
  const int64_t requests = tbx::AllocationCount();
  EXPECT_FALSE(TbxHandleNew(-1));
  EXPECT_EQ(TbxMemoryError(), kParamErr);
  EXPECT_FALSE(TbxHandleAllocate(-5));
  EXPECT_EQ(TbxPtrNew(-1), nullptr);
  EXPECT_EQ(TbxMemoryError(), kParamErr);
  EXPECT_EQ(tbx::LiveHandleCount(), handles);
  EXPECT_EQ(tbx::AllocationCount(), requests);

  TbxHandle empty = TbxHandleNew(0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  EXPECT_EQ(TbxHandleGetSize(empty), 0);
  EXPECT_EQ(TbxHandleDeref(empty), nullptr);
  TbxHandle copy = TbxHandleDuplicate(empty);
  ASSERT_TRUE(copy);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  EXPECT_NE(copy, empty);
  EXPECT_EQ(TbxHandleGetSize(copy), 0);

  TbxHandle h = TbxHandleNew(10);
  TbxHandleSetSize(h, -1);
  EXPECT_EQ(TbxMemoryError(), kParamErr);
  EXPECT_EQ(TbxHandleGetSize(h), 10);

  void* p = TbxPtrNew(0);
  void* q = TbxPtrNew(0);
  EXPECT_TRUE(p && q && p != q);
  TbxPtrDispose(p);
  TbxPtrDispose(q);
  TbxPtrDispose(nullptr);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  TbxHandleDispose(h);
  TbxHandleDispose(copy);
  TbxHandleDispose(empty);
}

TEST_F(TbxMemory, DuplicateIsAnIndependentCopy) {
  TbxHandle h = TbxHandleNew(1000);
  Fill(h, 5);
  TbxHandleSetState(h, kTbxHandleLocked | kTbxHandleResource);
  TbxHandle copy = TbxHandleDuplicate(h);
  ASSERT_TRUE(copy);
  EXPECT_EQ(TbxHandleGetSize(copy), 1000);
  EXPECT_EQ(PatternBreak(copy, 5, 0, 1000), -1);
  EXPECT_EQ(TbxHandleGetState(copy), 0);
  std::memset(Bytes(copy), 0, 1000);
  EXPECT_EQ(PatternBreak(h, 5, 0, 1000), -1);
  TbxHandleDispose(copy);
  TbxHandleDispose(h);
}

TEST_F(TbxMemory, InUseCountsLogicalBytesOfHandlesAndPointers) {
  const int64_t base = tbx::MemoryInUse();
  TbxHandle h = TbxHandleNew(100);
  void* p = TbxPtrNew(30);
  EXPECT_EQ(tbx::MemoryInUse(), base + 130);
  TbxHandleSetSize(h, 101);  // capacity grows by more; the count does not
  EXPECT_EQ(tbx::MemoryInUse(), base + 131);
  TbxHandleSetSize(h, 7);
  EXPECT_EQ(tbx::MemoryInUse(), base + 37);
  TbxHandle copy = TbxHandleDuplicate(h);
  EXPECT_EQ(tbx::MemoryInUse(), base + 44);
  TbxPtrDispose(p);
  TbxHandleDispose(h);
  EXPECT_EQ(tbx::MemoryInUse(), base + 7);
  TbxHandleDispose(copy);
  EXPECT_EQ(tbx::MemoryInUse(), base);
}

TEST_F(TbxMemory, MoveIsOverlapSafeAndIgnoresNonPositiveCounts) {
  struct Case {
    const char* name;
    int from, to, count;
    const char* want;
  };
  const Case kCases[] = {
      {"up, overlapping", 0, 2, 6, "ababcdefij"}, {"down, overlapping", 2, 0, 6, "cdefghghij"},
      {"disjoint", 0, 6, 4, "abcdefabcd"},        {"count 0", 0, 2, 0, "abcdefghij"},
      {"negative", 0, 2, -3, "abcdefghij"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    char buf[11] = "abcdefghij";
    TbxMemoryMove(buf + c.from, buf + c.to, c.count);
    EXPECT_STREQ(buf, c.want);
    EXPECT_EQ(TbxMemoryError(), kNoErr);
  }
}

// ---- shortage and the grow-zone routine -------------------------------------

// The routine's view of the world, reset by each test that installs it.
std::vector<int32_t> gWanted;      // bytesWanted of every call
std::vector<TbxHandle> gReserves;  // handles the routine may free, last first
bool gAllocateInside = false;      // the routine itself asks for memory
TbxHandle gInnerResult;
TbxHandle gDisposeInside;  // a handle the routine disposes, returning 1

int32_t FreeOneReserve(int32_t bytesWanted) {
  gWanted.push_back(bytesWanted);
  if (gAllocateInside) gInnerResult = TbxHandleNew(bytesWanted);
  if (gDisposeInside) {
    TbxHandleDispose(gDisposeInside);
    gDisposeInside = TbxHandle{};
    return 1;
  }
  if (gReserves.empty()) return 0;
  TbxHandle h = gReserves.back();
  gReserves.pop_back();
  const int32_t size = TbxHandleGetSize(h);
  TbxHandleDispose(h);
  return size;
}

class TbxMemoryShortage : public TbxMemory {
 protected:
  void SetUp() override {
    TbxMemory::SetUp();
    gWanted.clear();
    gReserves.clear();
    gAllocateInside = false;
    gInnerResult = TbxHandle{};
    gDisposeInside = TbxHandle{};
    TbxGrowZoneSet(FreeOneReserve);
  }
  void TearDown() override {
    for (TbxHandle h : gReserves) TbxHandleDispose(h);
    gReserves.clear();
    TbxMemory::TearDown();
  }
  // Reserves of the given sizes; then a limit that leaves `room` bytes free.
  void HoldReservesThenLimit(std::vector<int32_t> sizes, int64_t room) {
    for (int32_t s : sizes) gReserves.push_back(TbxHandleNew(s));
    tbx::SetMemoryLimit(tbx::MemoryInUse() + room);
  }
};

TEST_F(TbxMemoryShortage, NewHandleRetriesWhileTheRoutineFreesMemory) {
  HoldReservesThenLimit({300, 300, 300}, 100);
  TbxHandle h = TbxHandleNew(700);  // needs two reserves freed, then fits
  ASSERT_TRUE(h);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  EXPECT_EQ(gWanted, (std::vector<int32_t>{700, 700}));
  EXPECT_EQ(gReserves.size(), 1u);
  TbxHandleDispose(h);
}

TEST_F(TbxMemoryShortage, FailsWhenTheRoutineFreesNothing) {
  HoldReservesThenLimit({200}, 100);
  const int64_t handles = tbx::LiveHandleCount();
  EXPECT_FALSE(TbxHandleNew(1000));
  EXPECT_EQ(TbxMemoryError(), kMemFullErr);
  EXPECT_EQ(gWanted, (std::vector<int32_t>{1000, 1000}));
  EXPECT_EQ(tbx::LiveHandleCount(), handles - 1);  // the reserve went, to no avail
  EXPECT_EQ(TbxPtrNew(1000), nullptr);
  EXPECT_EQ(TbxMemoryError(), kMemFullErr);
}

TEST_F(TbxMemoryShortage, GrowingAsksForTheIncreaseOnly) {
  TbxHandle h = TbxHandleNew(100);
  Fill(h, 1);
  HoldReservesThenLimit({300}, 0);
  TbxHandleSetSize(h, 400);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  EXPECT_EQ(gWanted, (std::vector<int32_t>{300}));
  EXPECT_EQ(PatternBreak(h, 1, 0, 100), -1);

  // Nothing left to free: the handle stays as it was.
  TbxHandleSetSize(h, 401);
  EXPECT_EQ(TbxMemoryError(), kMemFullErr);
  EXPECT_EQ(TbxHandleGetSize(h), 400);
  EXPECT_EQ(gWanted, (std::vector<int32_t>{300, 1}));
  TbxHandleDispose(h);
}

TEST_F(TbxMemoryShortage, GrowthWithinCapacityStillCountsAgainstTheLimit) {
  TbxHandle h = TbxHandleNew(3000);
  TbxHandleSetSize(h, 100);  // keeps its block
  HoldReservesThenLimit({}, 50);
  TbxHandleSetSize(h, 200);
  EXPECT_EQ(TbxMemoryError(), kMemFullErr);
  EXPECT_EQ(TbxHandleGetSize(h), 100);
  EXPECT_EQ(gWanted, (std::vector<int32_t>{100}));
  TbxHandleSetSize(h, 150);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  TbxHandleDispose(h);
}

TEST_F(TbxMemoryShortage, DuplicateAndPointersGoThroughTheRoutine) {
  TbxHandle h = TbxHandleNew(250);
  Fill(h, 2);
  HoldReservesThenLimit({250, 60}, 0);
  void* p = TbxPtrNew(50);
  ASSERT_NE(p, nullptr);
  TbxHandle copy = TbxHandleDuplicate(h);
  ASSERT_TRUE(copy);
  EXPECT_EQ(PatternBreak(copy, 2, 0, 250), -1);
  EXPECT_EQ(gWanted, (std::vector<int32_t>{50, 250}));
  TbxPtrDispose(p);
  TbxHandleDispose(copy);
  TbxHandleDispose(h);
}

TEST_F(TbxMemoryShortage, ShortageInsideTheRoutineDoesNotCallItAgain) {
  HoldReservesThenLimit({400}, 0);
  gAllocateInside = true;  // asks for the same bytes before freeing anything
  TbxHandle h = TbxHandleNew(300);
  EXPECT_FALSE(gInnerResult);
  ASSERT_TRUE(h);
  EXPECT_EQ(gWanted, (std::vector<int32_t>{300}));
  TbxHandleDispose(h);
}

TEST_F(TbxMemoryShortage, RoutineThatDisposesTheGrowingHandle) {
  TbxHandle h = TbxHandleNew(10);
  tbx::SetMemoryLimit(tbx::MemoryInUse());
  gDisposeInside = h;
  TbxHandleSetSize(h, 5000);
  EXPECT_EQ(TbxMemoryError(), kMemWZErr);
  EXPECT_FALSE(TbxHandleIsValid(h));
}

TEST_F(TbxMemoryShortage, RoutineThatDisposesTheHandleBeingDuplicated) {
  TbxHandle h = TbxHandleNew(10);
  tbx::SetMemoryLimit(tbx::MemoryInUse());
  gDisposeInside = h;
  EXPECT_FALSE(TbxHandleDuplicate(h));
  EXPECT_EQ(TbxMemoryError(), kMemWZErr);
}

TEST_F(TbxMemoryShortage, CompactReportsTheRoomLeftAndNeverCallsTheRoutine) {
  HoldReservesThenLimit({100}, 1234);
  EXPECT_EQ(TbxMemoryCompact(1000000000), 1234);
  EXPECT_TRUE(gWanted.empty());
  tbx::SetMemoryLimit(0);
  EXPECT_GT(TbxMemoryCompact(1), 1 << 30);
}

TEST_F(TbxMemoryShortage, ResetRemovesLimitFaultsAndRoutine) {
  HoldReservesThenLimit({100}, 0);
  tbx::FailAllocation(1, true);
  tbx::ResetMemoryControls();
  TbxHandle h = TbxHandleNew(5000);
  EXPECT_TRUE(h);
  EXPECT_TRUE(gWanted.empty());
  EXPECT_EQ(TbxGrowZoneSet(nullptr), nullptr);
  TbxHandleDispose(h);
}

// ---- injected failures ------------------------------------------------------

TEST_F(TbxMemoryShortage, EveryKindOfRequestIsCountedAndCanBeFailed) {
  TbxHandle h = TbxHandleNew(64);
  TbxHandle big = TbxHandleNew(3000);
  TbxHandleSetSize(big, 100);  // keeps its block: spare capacity behind
  // Each request returns the code the allocating call left, then cleans up.
  struct Case {
    const char* name;
    OSErr (*request)(TbxHandle h, TbxHandle big);
  };
  const Case kCases[] = {
      {"new handle",
       [](TbxHandle, TbxHandle) {
         TbxHandle n = TbxHandleNew(8);
         const OSErr e = TbxMemoryError();
         if (n) TbxHandleDispose(n);
         return e;
       }},
      {"new empty handle",
       [](TbxHandle, TbxHandle) {
         TbxHandle n = TbxHandleAllocate(0);
         const OSErr e = TbxMemoryError();
         if (n) TbxHandleDispose(n);
         return e;
       }},
      {"duplicate",
       [](TbxHandle h, TbxHandle) {
         TbxHandle n = TbxHandleDuplicate(h);
         const OSErr e = TbxMemoryError();
         if (n) TbxHandleDispose(n);
         return e;
       }},
      {"pointer",
       [](TbxHandle, TbxHandle) {
         void* p = TbxPtrNew(8);
         const OSErr e = TbxMemoryError();
         TbxPtrDispose(p);
         return e;
       }},
      {"cleared pointer",
       [](TbxHandle, TbxHandle) {
         void* p = TbxPtrAllocate(8);
         const OSErr e = TbxMemoryError();
         TbxPtrDispose(p);
         return e;
       }},
      {"growth past capacity",
       [](TbxHandle h, TbxHandle) {
         TbxHandleSetSize(h, TbxHandleGetSize(h) + 5000);
         return TbxMemoryError();
       }},
      {"growth within capacity",
       [](TbxHandle, TbxHandle big) {
         TbxHandleSetSize(big, TbxHandleGetSize(big) + 1);
         return TbxMemoryError();
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int64_t before = tbx::AllocationCount();
    EXPECT_EQ(c.request(h, big), kNoErr);
    EXPECT_EQ(tbx::AllocationCount(), before + 1);

    tbx::FailAllocation(1);
    const int32_t sizes[2] = {TbxHandleGetSize(h), TbxHandleGetSize(big)};
    const int64_t bytes = tbx::MemoryInUse();
    EXPECT_EQ(c.request(h, big), kMemFullErr);
    EXPECT_EQ(TbxHandleGetSize(h), sizes[0]);
    EXPECT_EQ(TbxHandleGetSize(big), sizes[1]);
    EXPECT_EQ(tbx::MemoryInUse(), bytes);
    EXPECT_EQ(c.request(h, big), kNoErr) << "a single failure must not persist";
  }
  EXPECT_TRUE(gWanted.empty()) << "an injected failure consulted the routine";

  // Requests that grow nothing are not counted.
  const int64_t before = tbx::AllocationCount();
  TbxHandleSetSize(h, 1);
  TbxHandleSetSize(h, 1);
  TbxHandleLock(h);
  TbxHandleUnlock(h);
  EXPECT_EQ(tbx::AllocationCount(), before);
  TbxHandleDispose(big);
  TbxHandleDispose(h);
}

TEST_F(TbxMemory, InjectedFailureHitsTheNthRequestOnceOrFromThenOn) {
  struct Case {
    int64_t n;
    bool persistent;
    const char* want;  // per request: 'o' succeeded, 'x' failed
  };
  const Case kCases[] = {
      {1, false, "xooooo"}, {3, false, "ooxooo"}, {3, true, "ooxxxx"},
      {6, true, "ooooox"},  {0, true, "oooooo"},  {-2, false, "oooooo"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " persistent=" << c.persistent);
    tbx::FailAllocation(c.n, c.persistent);
    std::string got;
    std::vector<TbxHandle> made;
    for (int i = 0; i < 6; ++i) {
      TbxHandle h = TbxHandleNew(i);
      got += h ? 'o' : 'x';
      EXPECT_EQ(TbxMemoryError(), h ? kNoErr : kMemFullErr);
      if (h) made.push_back(h);
    }
    EXPECT_EQ(got, c.want);
    for (TbxHandle h : made) TbxHandleDispose(h);
    tbx::FailAllocation(0);
  }
}

}  // namespace
