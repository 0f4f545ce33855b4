// The time accounting: one category charged at a time, on the platform's
// clock.
#include "processes/time_accounting.h"

#include <gtest/gtest.h>

#include "platform/tbx_time.h"

namespace {

class TimeAccountingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tbx::SetClock(&clock_);
    ResetTimeAccounting();
  }
  void TearDown() override {
    ResetTimeAccounting();
    tbx::SetClock(nullptr);
  }
  tbx::FakeClock clock_;
};

TEST_F(TimeAccountingTest, OneCategoryAtATimeIsCharged) {
  EXPECT_EQ(TimeAccountingCategory(), kTimeNotCharged);
  TimeAccountingResume(kTimeOutsideHost);
  clock_.AdvanceMilliseconds(30);
  EXPECT_EQ(TimeAccountingTotal(kTimeOutsideHost), 30u);  // the running charge counts
  TimeAccountingResume(kTimeInHost);                      // pauses the other first
  clock_.AdvanceMilliseconds(5);
  TimeAccountingPause();
  clock_.AdvanceMilliseconds(100);  // nothing charged now
  EXPECT_EQ(TimeAccountingCategory(), kTimeNotCharged);
  EXPECT_EQ(TimeAccountingTotal(kTimeOutsideHost), 30u);
  EXPECT_EQ(TimeAccountingTotal(kTimeInHost), 5u);
  TimeAccountingPause();  // twice: nothing
  EXPECT_EQ(TimeAccountingTotal(kTimeInHost), 5u);

  for (const int16_t unknown : {int16_t(0), int16_t(-1), int16_t(3), int16_t(999)}) {
    TimeAccountingResume(unknown);
    EXPECT_EQ(TimeAccountingCategory(), kTimeNotCharged) << unknown;
    EXPECT_EQ(TimeAccountingTotal(unknown), 0u) << unknown;
  }
}

}  // namespace
