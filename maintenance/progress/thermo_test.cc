#include "maintenance/progress/thermo.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/tbx_time.h"

namespace {

const unsigned char kCopy[] = "\004Copy";
const unsigned char kCheck[] = "\005Check";

class ThermoTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::SetClock(&clock_);
    clock_.AdvanceTicks(1000);
    SetProgressFactory([this](TbxConstPString title, uint8_t kind, uint32_t style, uint8_t) {
      ++made_;
      return new ACadranTerminal(title, kind, style, &out_);
    });
  }
  void TearDown() override {
    ThermoResetForTests();
    tbx::SetClock(nullptr);
  }
  tbx::FakeClock clock_;
  std::string out_;
  int made_ = 0;
};

TEST_F(ThermoTest, LevelsNestOnOneObject) {
  ThermoStart(kCopy, 0, kCadranLateWindow, 255);
  ACadran* first = ThermoObject();
  ASSERT_NE(first, nullptr);
  ThermoUpdate(5, 10, false);
  ThermoStart(kCheck, 0, 0, 255);
  EXPECT_EQ(ThermoObject(), first) << "a nested level keeps the object";
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(first->Value(), 0);
  EXPECT_EQ(first->Maximum(), 0);
  EXPECT_TRUE(first->Flags() & kCadranLateWindow) << "the first level's late bit stays";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first->Title()) + 1, 5), "Check");
  EXPECT_EQ(ThermoLevel(), 2);
  ThermoEnd();
  EXPECT_EQ(ThermoObject(), first);
  ThermoEnd();
  EXPECT_EQ(ThermoObject(), nullptr);
  ThermoEnd();  // unmatched: stays at 0, deletes nothing twice
  EXPECT_EQ(ThermoLevel(), 0);
}

TEST_F(ThermoTest, RedrawsAreThrottledTo30Ticks) {
  ThermoStart(kCopy, 0, 0, 255);
  ACadran* c = ThermoObject();
  ThermoUpdate(1, 100, false);
  ThermoUpdate(2, 100, false);  // same tick: stored, not drawn
  EXPECT_EQ(c->DrawCount(), 1);
  EXPECT_EQ(c->Value(), 2);
  clock_.AdvanceTicks(29);
  ThermoUpdate(3, -1, false);
  EXPECT_EQ(c->DrawCount(), 1);
  EXPECT_EQ(c->Maximum(), 100) << "-1 keeps the maximum";
  clock_.AdvanceTicks(1);
  ThermoUpdate(50, 100, true);  // keep: draws, stores nothing
  EXPECT_EQ(c->DrawCount(), 2);
  EXPECT_EQ(c->Value(), 3);
  ThermoEnd();
  EXPECT_EQ(out_.substr(out_.rfind('\r')), "\rCopy [..............................]   3%\n");
}

TEST_F(ThermoTest, NoThrottleDrawsEveryUpdate) {
  ThermoStart(kCopy, 0, kCadranNoThrottle, 255);
  ThermoUpdate(1, 2, false);
  ThermoUpdate(2, 2, false);
  EXPECT_EQ(ThermoObject()->DrawCount(), 2);
  ThermoEnd();
}

TEST_F(ThermoTest, TemporaryTextAndAbort) {
  ThermoStart(kCopy, 0, 0, 255);
  ThermoSetText(kCheck);
  EXPECT_TRUE(ThermoObject()->Flags() & kCadranShowsText);
  ThermoRefresh();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ThermoObject()->Title()) + 1, 4), "Copy");
  EXPECT_EQ(OperationInterrupted, 0);
  ProgressSetAbortRequested(true);
  ThermoUpdate(1, 2, false);
  EXPECT_EQ(OperationInterrupted, 1);
  ThermoEnd();
}

TEST_F(ThermoTest, ProcessWithoutProgressOnlyCounts) {
  ProgressSetAllowed(false);
  ThermoStart(kCopy, 0, 0, 255);
  EXPECT_EQ(ThermoObject(), nullptr);
  EXPECT_EQ(ThermoLevel(), 1);
  ThermoUpdate(1, 2, false);
  ThermoEnd();
  EXPECT_EQ(made_, 0);
}

}  // namespace
