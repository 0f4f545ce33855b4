#include "platform/tbx_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class TimeTest : public testing::Test {
 protected:
  void SetUp() override { tbx::SetClock(&clock_); }
  void TearDown() override { tbx::SetClock(nullptr); }
  tbx::FakeClock clock_;
};

TEST_F(TimeTest, FakeClockTicksExactly) {
  uint32_t ticks = TbxTickCount();
  uint64_t ms = TbxMilliseconds();
  clock_.AdvanceTicks(10);
  EXPECT_EQ(TbxTickCount(), ticks + 10);
  EXPECT_EQ(TbxMilliseconds(), ms + 166);  // 10 ticks = 166.67 ms, truncated
}

TEST_F(TimeTest, MillisecondsAndTicksShareOneCount) {
  struct Case {
    uint64_t advanceMs;
    uint32_t wantTicks;  // from a fresh clock
  };
  const Case kCases[] = {{16, 0}, {17, 1}, {1000, 60}, {60000, 3600}};
  for (const Case& c : kCases) {
    tbx::FakeClock fresh;
    tbx::SetClock(&fresh);
    fresh.AdvanceMilliseconds(c.advanceMs);
    EXPECT_EQ(TbxMilliseconds(), c.advanceMs);
    EXPECT_EQ(TbxTickCount(), c.wantTicks) << c.advanceMs << " ms";
  }
}

TEST_F(TimeTest, TickCountWrapsAt32Bits) {
  clock_.AdvanceTicks((uint64_t(1) << 32) + 5);
  EXPECT_EQ(TbxTickCount(), 5u);
  EXPECT_EQ(TbxMilliseconds(), ((uint64_t(1) << 32) + 5) * 1000 / 60);
}

TEST_F(TimeTest, DelayAdvancesTheFakeClock) {
  clock_.AdvanceTicks(7);
  uint32_t final = 0;
  TbxDelay(30, &final);
  EXPECT_EQ(final, 37u);
  EXPECT_EQ(TbxTickCount(), 37u);
  TbxDelay(0, nullptr);
  EXPECT_EQ(TbxTickCount(), 37u);
}

TEST_F(TimeTest, DateTimeFollowsTheClock) {
  EXPECT_EQ(TbxDateTime(), 3124224000u);  // 1 January 2003
  clock_.AdvanceMilliseconds(90500);
  EXPECT_EQ(TbxDateTime(), 3124224090u);
  clock_.SetDateTime(100);
  EXPECT_EQ(TbxDateTime(), 100u);
  clock_.AdvanceTicks(60);
  EXPECT_EQ(TbxDateTime(), 101u);
}

TEST(RealClockTest, MonotonicSleepsAndLocalDate) {
  tbx::SetClock(nullptr);
  uint64_t before = TbxMilliseconds();
  uint32_t ticksBefore = TbxTickCount();
  uint32_t final = 0;
  TbxDelay(2, &final);
  EXPECT_GE(TbxMilliseconds() - before, 33u);  // 2 ticks are 33.3 ms
  EXPECT_GE(final, ticksBefore + 2);

  // Local time is within 14 hours of UTC.
  int64_t utc1904 = int64_t(std::time(nullptr)) + 2082844800;
  int64_t local = TbxDateTime();
  EXPECT_LE(std::llabs(local - utc1904), 14 * 3600 + 2);
}

}  // namespace
