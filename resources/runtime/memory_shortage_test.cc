#include "resources/runtime/memory_shortage.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/files/framework_mark.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

struct Calls {
  std::vector<int32_t> picture, pseudo;
  int icon = 0, alert = 0;
  int32_t picture_frees = 0, icon_frees = 0, pseudo_frees = 0;
} gCalls;

int32_t Picture(int32_t wanted) {
  gCalls.picture.push_back(wanted);
  return gCalls.picture_frees;
}
int32_t Icon() {
  ++gCalls.icon;
  return gCalls.icon_frees;
}
int32_t Pseudo(int32_t wanted) {
  gCalls.pseudo.push_back(wanted);
  return gCalls.pseudo_frees;
}
void Alert() { ++gCalls.alert; }

class MemoryShortage : public testing::Test {
 protected:
  void SetUp() override {
    gCalls = Calls{};
    gFrameworkStartMark = kFrameworkStartMark;
    tbx::SetClock(&clock_);
    SetMemoryShortageHooks({Picture, Icon, Alert});
    SetPseudoPurgeProc(&Pseudo);
    ASSERT_EQ(MemoryShortageInstall(), 0);
  }
  void TearDown() override {
    MemoryShortageRemove();
    SetMemoryShortageHooks({});
    SetPseudoPurgeProc(nullptr);
    gFrameworkStartMark = 0;
    LowMemoryFlag = 0;
    tbx::ResetMemoryControls();
    tbx::SetClock(nullptr);
  }
  tbx::FakeClock clock_;
};

TEST_F(MemoryShortage, AlwaysAsksTheCachesForAtLeastTheMinimum) {
  gCalls.picture_frees = 70000;
  EXPECT_EQ(MemoryShortageHandler(100), 70000);
  ASSERT_EQ(gCalls.picture.size(), 1u);
  EXPECT_EQ(gCalls.picture[0], 65536);
  EXPECT_EQ(gCalls.icon, 0);  // enough was freed: later steps do not run
  EXPECT_TRUE(EmergencyReserveExists());
}

TEST_F(MemoryShortage, AsksThePseudoResourcesForWhatIsStillMissing) {
  gCalls.picture_frees = 1000;
  gCalls.icon_frees = 500;
  gCalls.pseudo_frees = 200000;
  EXPECT_EQ(MemoryShortageHandler(100000), 201500);
  EXPECT_EQ(gCalls.icon, 1);
  ASSERT_EQ(gCalls.pseudo.size(), 1u);
  EXPECT_EQ(gCalls.pseudo[0], 100000 - 1500 + 2500);
  EXPECT_EQ(gCalls.alert, 0);
}

TEST_F(MemoryShortage, SpendsTheReserveOnceAndTellsTheUser) {
  EXPECT_EQ(MemoryShortageHandler(1000), kEmergencyReserveBytes);
  EXPECT_EQ(gCalls.alert, 1);
  EXPECT_EQ(LowMemoryFlag, 1);
  EXPECT_FALSE(EmergencyReserveExists());
  EXPECT_EQ(MemoryShortageHandler(1000), 0);
  EXPECT_EQ(gCalls.alert, 1);
}

TEST_F(MemoryShortage, DoesNothingBeforeTheFrameworkStarts) {
  gFrameworkStartMark = 0;
  EXPECT_EQ(MemoryShortageHandler(1000), 0);
  EXPECT_TRUE(gCalls.picture.empty());
}

TEST_F(MemoryShortage, KeepsTheReserveDuringAPluginCall) {
  PluginCallNesting = 1;
  EXPECT_EQ(MemoryShortageHandler(1000), 0);
  PluginCallNesting = 0;
  EXPECT_TRUE(EmergencyReserveExists());
}

// The platform calls the routine when an allocation passes the memory limit.
TEST_F(MemoryShortage, AnAllocationPastTheLimitIsServedFromTheReserve) {
  tbx::SetMemoryLimit(tbx::MemoryInUse() + 1000);
  TbxHandle h = HandleNew(5000);
  ASSERT_TRUE(h) << LastOSError;
  EXPECT_EQ(gCalls.alert, 1);
  EXPECT_FALSE(EmergencyReserveExists());
  HandleDispose(h);
}

TEST_F(MemoryShortage, NoPurgeAllocationsFreeTheCachesButNeverTheReserve) {
  tbx::SetMemoryLimit(tbx::MemoryInUse() + 1000);
  EXPECT_FALSE(HandleNewNoPurge(5000));
  EXPECT_EQ(LastOSError, kMemFullErr);
  EXPECT_FALSE(gCalls.picture.empty());
  EXPECT_EQ(gCalls.alert, 0);
  EXPECT_TRUE(EmergencyReserveExists());
}

TEST_F(MemoryShortage, TheReserveComesBackAfter600QuietTicks) {
  MemoryShortageHandler(1000);
  ASSERT_FALSE(EmergencyReserveExists());
  clock_.AdvanceTicks(600);
  EXPECT_FALSE(EmergencyReserveMaintain());
  clock_.AdvanceTicks(1);
  EXPECT_TRUE(EmergencyReserveMaintain());
  EXPECT_TRUE(EmergencyReserveExists());
  EXPECT_EQ(LowMemoryFlag, 0);
}

TEST_F(MemoryShortage, TheReserveIsNotRecreatedWhenTheProbeFails) {
  MemoryShortageHandler(1000);
  clock_.AdvanceTicks(601);
  tbx::FailAllocation(1);
  EXPECT_FALSE(EmergencyReserveMaintain());
  EXPECT_EQ(LowMemoryFlag, 1);
}

}  // namespace
