#include "kernel/system/host_objects.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(HostObjectsTest, ResolvesOnlyALiveIdOfTheKindAskedAndLargeEnough) {
  int32_t rect[2] = {};
  const uint32_t id = HostObjectRegister(HostObjectKind::kRect, rect, sizeof rect);
  ASSERT_NE(id, 0u);
  EXPECT_GT(int32_t(id), 0);  // never read as a negative refusal
  EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kRect, 8), rect);
  EXPECT_EQ(HostObjectSize(id, HostObjectKind::kRect), 8);

  EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kValueCell), nullptr);  // wrong kind
  EXPECT_EQ(HostObjectSize(id, HostObjectKind::kBuffer), -1);
  EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kRect, 9), nullptr);  // too small
  EXPECT_EQ(HostObjectResolve(0, HostObjectKind::kRect), nullptr);
  EXPECT_EQ(HostObjectResolve(id ^ 0x7FFF0000u, HostObjectKind::kRect), nullptr);  // unknown

  EXPECT_TRUE(HostObjectRelease(id));
  EXPECT_FALSE(HostObjectRelease(id));
  EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kRect), nullptr);
}

TEST(HostObjectsTest, AReadOnlyObjectIsGivenOnlyForReading) {
  const uint8_t table[16] = {1, 2, 3};
  const uint32_t id = HostObjectRegisterReadOnly(HostObjectKind::kBuffer, table, sizeof table);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kBuffer), nullptr);
  EXPECT_EQ(HostObjectResolveRead(id, HostObjectKind::kBuffer, 16), table);
  EXPECT_EQ(HostObjectResolveRead(id, HostObjectKind::kBuffer, 17), nullptr);
  EXPECT_EQ(HostObjectResolveRead(id, HostObjectKind::kRect), nullptr);
  EXPECT_EQ(HostObjectSize(id, HostObjectKind::kBuffer), 16);
  EXPECT_TRUE(HostObjectRelease(id));
  EXPECT_EQ(HostObjectResolveRead(id, HostObjectKind::kBuffer), nullptr);

  // Its slot, used again, is writable like any other.
  uint8_t other[4] = {};
  const uint32_t next = HostObjectRegister(HostObjectKind::kBuffer, other, sizeof other);
  EXPECT_EQ(HostObjectResolve(next, HostObjectKind::kBuffer), other);
  EXPECT_EQ(HostObjectResolveRead(next, HostObjectKind::kBuffer), other);
  HostObjectRelease(next);
}

TEST(HostObjectsTest, AStaleIdStaysDeadWhenItsSlotIsReused) {
  int a = 0;
  int b = 0;
  const uint32_t first = HostObjectRegister(HostObjectKind::kBuffer, &a, sizeof a);
  ASSERT_TRUE(HostObjectRelease(first));
  const uint32_t second = HostObjectRegister(HostObjectKind::kBuffer, &b, sizeof b);
  EXPECT_EQ(second & 0xFFFF, first & 0xFFFF);  // the slot came back
  EXPECT_NE(second, first);
  EXPECT_EQ(HostObjectResolve(first, HostObjectKind::kBuffer), nullptr);
  EXPECT_EQ(HostObjectResolve(second, HostObjectKind::kBuffer), &b);
  HostObjectRelease(second);
}

TEST(HostObjectsTest, RefusesWhatCannotBeNamed) {
  int a = 0;
  EXPECT_EQ(HostObjectRegister(HostObjectKind::kBuffer, nullptr, 4), 0u);
  EXPECT_EQ(HostObjectRegister(HostObjectKind::kNone, &a, 4), 0u);
  EXPECT_EQ(HostObjectRegister(HostObjectKind::kBuffer, &a, -1), 0u);
}

TEST(HostObjectsTest, AScopedObjectEndsWithItsScope) {
  int a = 0;
  uint32_t id = 0;
  {
    const ScopedHostObject scoped(HostObjectKind::kEvent, &a, sizeof a);
    id = scoped.id();
    EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kEvent), &a);
  }
  EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kEvent), nullptr);
}

TEST(HostObjectsTest, ThreadsRegisterAndReleaseWithoutSharingIds) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      int mine = t;
      for (int i = 0; i < kRounds; ++i) {
        const uint32_t id = HostObjectRegister(HostObjectKind::kBuffer, &mine, sizeof mine);
        if (HostObjectResolve(id, HostObjectKind::kBuffer) != &mine) ++failures[t];
        if (!HostObjectRelease(id)) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << t;
}

}  // namespace
