#include "kernel/system/systray_notify.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_time.h"

namespace {

WString W(const std::u16string& text) {
  WString s;
  s.AssignText(text.data(), int32_t(text.size() * 2), kEncodingUtf16);
  return s;
}

class SystrayNotifyTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    tbx::ResetTray();
    tbx::SetClock(&clock_);
    SetSystrayVersionCode(8);
  }
  void TearDown() override {
    EXPECT_EQ(tbx::LiveIconCount(), 0) << "an icon object was not destroyed";
    EXPECT_EQ(tbx::LiveWindowCount(), 0) << "the hidden window outlived its object";
    tbx::SetClock(nullptr);
    tbx::ResetTray();
    SetSystrayVersionCode(8);
    DeleteGlobalMemoryMgr();
  }
  // The record of the last recorded call.
  static const TbxNotifyIconData& Last() { return tbx::TrayCalls().back().data; }
  static void Notify(const VSystrayNotify& tray, uint32_t event) {
    TbxTraySendMessage(tray.GetWindow(), kSystrayCallbackMessage, kSystrayIconId, event);
  }

  tbx::FakeClock clock_;
};

TEST_F(SystrayNotifyTest, ShowingTwiceAddsTheIconOnce) {
  VSystrayNotify tray;
  EXPECT_FALSE(tray.IsShown());
  tray.Show();
  tray.Show();
  EXPECT_TRUE(tray.IsShown());
  EXPECT_EQ(tbx::TrayCallCount(kNotifyAdd), 1);
  ASSERT_EQ(tbx::TrayIconCount(), 1);
  const TbxNotifyIconData* held = tbx::TrayIconRecord(tray.GetWindow(), kSystrayIconId);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->size, 504u);
  EXPECT_EQ(held->callbackMessage, 32868u);
  EXPECT_EQ(held->flags, kNotifyFlagMessage | kNotifyFlagIcon | kNotifyFlagTip);
  EXPECT_EQ(held->timeout, 3u);
  // The program's icon was loaded for the add and destroyed after it.
  EXPECT_EQ(tbx::IconResourceName(held->icon), "APPICON");
  EXPECT_FALSE(tray.IsTimerRunning()) << "no timer without automatic removal";
}

TEST_F(SystrayNotifyTest, AutoRemoveTakesTheIconAwayAfterTheTimeOut) {
  VSystrayNotify tray;
  tray.SetAutoRemove(true);
  EXPECT_FALSE(tbx::TrayTimerRunning(tray.GetWindow(), kSystrayTimerId)) << "not while hidden";
  tray.Show();
  uint32_t interval = 0;
  ASSERT_TRUE(tbx::TrayTimerRunning(tray.GetWindow(), kSystrayTimerId, &interval));
  EXPECT_EQ(interval, 10000u);
  clock_.AdvanceMilliseconds(9999);
  TbxTrayDispatchTimers();
  EXPECT_TRUE(tray.IsShown());
  clock_.AdvanceMilliseconds(1);
  TbxTrayDispatchTimers();
  EXPECT_FALSE(tray.IsShown());
  EXPECT_EQ(tbx::TrayIconCount(), 0);
  EXPECT_FALSE(tray.IsTimerRunning());
  EXPECT_FALSE(tbx::TrayTimerRunning(tray.GetWindow(), kSystrayTimerId));
  // It can be shown again, with a new period.
  tray.Show();
  EXPECT_EQ(tbx::TrayIconCount(), 1);
  EXPECT_TRUE(tbx::TrayTimerRunning(tray.GetWindow(), kSystrayTimerId));
}

TEST_F(SystrayNotifyTest, BalloonEventsRemoveTheIconOnlyWithAutoRemove) {
  for (uint32_t event : {kTrayMsgBalloonHide, kTrayMsgBalloonTimeout, kTrayMsgBalloonUserClick}) {
    tbx::ResetTray();
    VSystrayNotify kept;
    kept.Show();
    Notify(kept, event);
    EXPECT_TRUE(kept.IsShown()) << event;

    VSystrayNotify tray;
    tray.SetBlinking(true);
    tray.Show();
    Notify(tray, event);
    EXPECT_FALSE(tray.IsShown()) << event;
    EXPECT_EQ(tbx::TrayIconRecord(tray.GetWindow(), kSystrayIconId), nullptr) << event;
    EXPECT_FALSE(tray.IsTimerRunning()) << event;
  }
}

TEST_F(SystrayNotifyTest, TurningAutoRemoveOnAndOffWhileShown) {
  VSystrayNotify tray;
  tray.SetTimeOut(2000);
  tray.Show();
  tray.SetAutoRemove(true);
  uint32_t interval = 0;
  ASSERT_TRUE(tbx::TrayTimerRunning(tray.GetWindow(), kSystrayTimerId, &interval));
  EXPECT_EQ(interval, 2000u);
  tray.SetAutoRemove(false);
  EXPECT_FALSE(tbx::TrayTimerRunning(tray.GetWindow(), kSystrayTimerId));
  clock_.AdvanceMilliseconds(5000);
  TbxTrayDispatchTimers();
  Notify(tray, kTrayMsgBalloonUserClick);
  EXPECT_TRUE(tray.IsShown());
}

TEST_F(SystrayNotifyTest, BalloonTextsAreCutToTheRecord) {
  const WString title = W(std::u16string(100, u'T'));
  const WString text = W(std::u16string(300, u'x'));
  VSystrayNotify tray;
  tray.SetTimeOut(14400000);
  tray.Show();
  tray.ShowBalloon(title, text);
  ASSERT_EQ(tbx::TrayCalls().back().action, kNotifyModify);
  EXPECT_EQ(Last().flags, kNotifyFlagInfo);
  EXPECT_EQ(tbx::TrayText(Last().infoTitle, 64), std::u16string(63, u'T'));
  EXPECT_EQ(tbx::TrayText(Last().info, 256), std::u16string(255, u'x'));
  EXPECT_EQ(Last().infoFlags, kNotifyInfoIcon);
  EXPECT_EQ(Last().timeout, 14400000u) << "the display time is the time-out field";

  // Stored before the icon is shown, they go in with the add.
  VSystrayNotify later;
  later.ShowBalloon(title, text);
  EXPECT_EQ(tbx::TrayCallCount(kNotifyModify), 1) << "nothing is sent while hidden";
  later.Show();
  ASSERT_EQ(tbx::TrayCalls().back().action, kNotifyAdd);
  EXPECT_EQ(Last().flags & kNotifyFlagInfo, kNotifyFlagInfo);
  EXPECT_EQ(Last().infoFlags, kNotifyInfoIcon);
  EXPECT_EQ(tbx::TrayText(Last().infoTitle, 64).size(), 63u);
  EXPECT_EQ(tbx::TrayText(Last().info, 256).size(), 255u);
}

TEST_F(SystrayNotifyTest, RecordSizeAndTipLengthFollowTheSystemVersion) {
  struct Case {
    int32_t code;
    uint32_t size;
    size_t tip;
  };
  const Case kCases[] = {{5, 88, 63}, {6, 488, 127}, {7, 504, 127}, {8, 504, 127}};
  const WString tip = W(std::u16string(200, u'p'));
  for (const Case& c : kCases) {
    tbx::ResetTray();
    SetSystrayVersionCode(c.code);
    VSystrayNotify tray;
    tray.SetTip(tip);
    tray.Show();
    EXPECT_EQ(Last().size, c.size) << c.code;
    EXPECT_EQ(tbx::TrayText(Last().tip, 128).size(), c.tip) << c.code;
    tray.SetTip(tip);
    EXPECT_EQ(Last().flags, kNotifyFlagTip);
    EXPECT_EQ(tbx::TrayText(Last().tip, 128).size(), c.tip) << c.code;
  }
}

TEST_F(SystrayNotifyTest, MouseOverTheIconClearsTheTip) {
  VSystrayNotify tray;
  tray.SetTip(W(u"Compacting"));
  tray.Show();
  Notify(tray, kTrayMsgMouseMove);
  ASSERT_EQ(tbx::TrayCalls().back().action, kNotifyModify);
  const TbxNotifyIconData* held = tbx::TrayIconRecord(tray.GetWindow(), kSystrayIconId);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(tbx::TrayText(held->tip, 128), u"");
}

TEST_F(SystrayNotifyTest, SetIconBeforeShowingTakesEffectAtTheNextAdd) {
  const TbxTrayIcon mine = TbxTrayLoadIcon(TbxTrayModuleInstance(), "SMALLICON");
  {
    VSystrayNotify tray;
    tray.SetIcon(mine);
    EXPECT_TRUE(tbx::TrayCalls().empty());
    tray.Show();
    EXPECT_EQ(tbx::IconOrigin(Last().icon), mine);
    EXPECT_NE(Last().icon, mine) << "the object shows its own copy";
    // Shown: a new icon changes at once, and the former copy goes.
    const TbxTrayIcon other = TbxTrayLoadIcon(TbxTrayModuleInstance(), "OTHER");
    tray.SetIcon(other);
    TbxTrayDestroyIcon(other);
    ASSERT_EQ(tbx::TrayCalls().back().action, kNotifyModify);
    EXPECT_EQ(Last().flags, kNotifyFlagIcon);
    EXPECT_EQ(tbx::IconOrigin(Last().icon), other);
    EXPECT_EQ(tbx::LiveIconCount(), 2) << "the caller's icon and the object's copy";
  }
  EXPECT_TRUE(TbxTrayDestroyIcon(mine)) << "the caller's icon stays the caller's";
}

TEST_F(SystrayNotifyTest, WindowAnswersEndOfSessionAndDestructionCleansUp) {
  {
    VSystrayNotify tray;
    tray.SetAutoRemove(true);
    tray.Show();
    EXPECT_EQ(TbxTraySendMessage(tray.GetWindow(), kTrayMsgQueryEndSession, 0, 0), 1);
    EXPECT_EQ(tbx::LiveWindowCount(), 1);
  }
  EXPECT_EQ(tbx::TrayIconCount(), 0) << "the destructor removes a shown icon";
  EXPECT_EQ(tbx::TrayCallCount(kNotifyDelete), 1);
  clock_.AdvanceMilliseconds(20000);
  EXPECT_EQ(TbxTrayDispatchTimers(), 0) << "no timer outlives the window";
}

}  // namespace
