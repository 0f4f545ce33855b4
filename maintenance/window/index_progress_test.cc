// The index builds' question on its form of the program's resource file:
// "StopIndexing" shows its three answers (golden) and Return goes on with
// the build; installed, the progress window's Stop asks it only of the
// super user, once per Stop.
#include "maintenance/window/index_progress.h"

#include <gtest/gtest.h>

#include "engine/index/index_build.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/window/window_test_support.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "tests/golden.h"

namespace {

class StopIndexingWindow : public window_test::WindowLayerTest {
 protected:
  void TearDown() override {
    RemoveIndexProgressWindow();
    OperationInterrupted = 0;
    WindowLayerTest::TearDown();
  }
};

TEST_F(StopIndexingWindow, ShowsItsAnswersAndReturnGoesOn) {
  KeepInputComing();
  int16_t answer = -1;
  bool done = false, seen = false;
  const int16_t process = Spawn([&] {
    ProcessYield();
    answer = RunStopIndexingDialog();
    done = true;
    for (;;) ProcessYield();
  });
  // The window is drawn at its first update, a few rounds after it opened.
  int roundsOpen = 0;
  for (int i = 0; i < 600 && !done; ++i) {
    Rounds(1);
    clock_.AdvanceTicks(1);
    if (TbxWindowListFirst() == 0 || ++roundsOpen != 20) continue;
    seen = true;
    const TbxRaster* raster = TbxPortRaster(TbxWindowPort(TbxWindowListFirst()));
    ASSERT_NE(raster, nullptr);
    EXPECT_TRUE(MatchesGolden(*raster, "maintenance/stop_indexing"));
    ProcessEventRecord key;
    key.kind = kEventKeyDown;
    key.message = 0x240D;
    ProcessPostEventRecord(key, process);
  }
  ASSERT_TRUE(done);
  EXPECT_TRUE(seen) << "no window";
  EXPECT_EQ(answer, kStopIndexingContinue);
}

TEST_F(StopIndexingWindow, AStopIsAskedOnceAndTakenOnlyFromTheSuperUser) {
  InstallIndexProgressWindow();
  const IndexProgressHooks& hooks = GetIndexProgressHooks();
  ASSERT_NE(hooks.stop_requested, nullptr);
  ASSERT_EQ(hooks.stop_dialog, &RunStopIndexingDialog);
  EXPECT_FALSE(hooks.stop_requested());
  // Without security every user is the super user.
  OperationInterrupted = 1;
  EXPECT_TRUE(hooks.stop_requested());
  EXPECT_FALSE(hooks.stop_requested()) << "one Stop, one question";
}

}  // namespace
