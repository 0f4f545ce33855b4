#include "platform/systray.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tbx_time.h"

namespace {

struct Received {
  TbxTrayWindow window;
  uint32_t message;
  uintptr_t wParam;
};
std::vector<Received> gReceived;
// When set, the procedure kills this timer of its window on any timer message.
uint32_t gKillOnTimer = 0;

intptr_t RecordingProc(TbxTrayWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  gReceived.push_back({window, message, wParam});
  if (message == kTrayMsgCreate) TbxTraySetProp(window, "owner", reinterpret_cast<void*>(lParam));
  if (message == kTrayMsgTimer && gKillOnTimer) TbxTrayKillTimer(window, gKillOnTimer);
  return 7;
}

class SystrayTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetTray();
    tbx::SetClock(&clock_);
    gReceived.clear();
    gKillOnTimer = 0;
    ASSERT_TRUE(TbxTrayRegisterClass("probe", RecordingProc));
  }
  void TearDown() override {
    tbx::SetClock(nullptr);
    tbx::ResetTray();
  }
  int Count(uint32_t message) const {
    int n = 0;
    for (const Received& r : gReceived) n += r.message == message ? 1 : 0;
    return n;
  }
  tbx::FakeClock clock_;
};

TEST_F(SystrayTest, WindowGetsCreateAndDestroyAndKeepsItsProperty) {
  int owner = 0;
  TbxTrayWindow w = TbxTrayCreateWindow("probe", reinterpret_cast<intptr_t>(&owner));
  ASSERT_NE(w, 0u);
  EXPECT_EQ(TbxTrayCreateWindow("unknown", 0), 0u);
  EXPECT_EQ(TbxTrayGetProp(w, "owner"), &owner);
  EXPECT_EQ(TbxTraySendMessage(w, 99, 0, 0), 7);
  TbxTrayDestroyWindow(w);
  EXPECT_EQ(Count(kTrayMsgCreate), 1);
  EXPECT_EQ(Count(kTrayMsgDestroy), 1);
  EXPECT_EQ(tbx::LiveWindowCount(), 0);
  EXPECT_EQ(TbxTrayGetProp(w, "owner"), nullptr);
  EXPECT_EQ(TbxTraySendMessage(w, 99, 0, 0), 0);
}

TEST_F(SystrayTest, TimersRepeatByTheClockUntilKilled) {
  TbxTrayWindow w = TbxTrayCreateWindow("probe", 0);
  ASSERT_TRUE(TbxTraySetTimer(w, 666, 1000));
  clock_.AdvanceMilliseconds(999);
  EXPECT_EQ(TbxTrayDispatchTimers(), 0);
  clock_.AdvanceMilliseconds(1);
  EXPECT_EQ(TbxTrayDispatchTimers(), 1);
  EXPECT_EQ(TbxTrayDispatchTimers(), 0) << "a timer fires once per period";
  clock_.AdvanceMilliseconds(5000);
  EXPECT_EQ(TbxTrayDispatchTimers(), 1) << "a late dispatch does not queue a burst";
  EXPECT_EQ(gReceived.back().wParam, 666u);
  EXPECT_TRUE(TbxTrayKillTimer(w, 666));
  EXPECT_FALSE(TbxTrayKillTimer(w, 666));
  clock_.AdvanceMilliseconds(5000);
  EXPECT_EQ(TbxTrayDispatchTimers(), 0);
  TbxTrayDestroyWindow(w);
}

TEST_F(SystrayTest, ATimerKilledByAnEarlierMessageIsNotDelivered) {
  TbxTrayWindow w = TbxTrayCreateWindow("probe", 0);
  ASSERT_TRUE(TbxTraySetTimer(w, 1, 10));
  ASSERT_TRUE(TbxTraySetTimer(w, 2, 10));
  gKillOnTimer = 2;
  clock_.AdvanceMilliseconds(10);
  EXPECT_EQ(TbxTrayDispatchTimers(), 1);
  EXPECT_FALSE(tbx::TrayTimerRunning(w, 2));
  TbxTrayDestroyWindow(w);
}

TEST_F(SystrayTest, NotificationAreaKeepsOneIconPerWindowAndIdAndModifiesNamedFields) {
  TbxNotifyIconData d{};
  d.window = 5;
  d.id = 1;
  d.flags = kNotifyFlagIcon | kNotifyFlagTip;
  d.icon = 9;
  d.tip[0] = 'a';
  EXPECT_TRUE(TbxShellNotifyIcon(kNotifyAdd, &d));
  EXPECT_FALSE(TbxShellNotifyIcon(kNotifyAdd, &d));
  TbxNotifyIconData m{};
  m.window = 5;
  m.id = 1;
  m.flags = kNotifyFlagTip;
  m.icon = 77;  // not named by the flags: stays 9
  m.tip[0] = 'b';
  EXPECT_TRUE(TbxShellNotifyIcon(kNotifyModify, &m));
  const TbxNotifyIconData* held = tbx::TrayIconRecord(5, 1);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->icon, 9u);
  EXPECT_EQ(tbx::TrayText(held->tip, 128), u"b");
  EXPECT_TRUE(TbxShellNotifyIcon(kNotifyDelete, &m));
  EXPECT_FALSE(TbxShellNotifyIcon(kNotifyDelete, &m));
  EXPECT_FALSE(TbxShellNotifyIcon(kNotifyModify, &m));
  EXPECT_EQ(tbx::TrayIconCount(), 0);
  ASSERT_EQ(tbx::TrayCalls().size(), 6u);
  EXPECT_FALSE(tbx::TrayCalls()[1].ok);
  EXPECT_EQ(tbx::TrayCallCount(kNotifyDelete), 2);
}

TEST_F(SystrayTest, IconCopiesRememberTheirOrigin) {
  TbxTrayIcon app = TbxTrayLoadIcon(TbxTrayModuleInstance(), "APPICON");
  TbxTrayIcon copy = TbxTrayCopyIcon(app);
  TbxTrayIcon copy2 = TbxTrayCopyIcon(copy);
  EXPECT_EQ(tbx::LiveIconCount(), 3);
  EXPECT_EQ(tbx::IconOrigin(copy2), app);
  EXPECT_EQ(tbx::IconResourceName(copy2), "APPICON");
  EXPECT_TRUE(TbxTrayDestroyIcon(app));
  EXPECT_FALSE(TbxTrayDestroyIcon(app));
  EXPECT_EQ(TbxTrayCopyIcon(app), 0u);
  EXPECT_TRUE(TbxTrayDestroyIcon(copy));
  EXPECT_TRUE(TbxTrayDestroyIcon(copy2));
  EXPECT_EQ(tbx::LiveIconCount(), 0);
}

}  // namespace
