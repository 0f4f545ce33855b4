// The error dialogs on their forms of the program's resource file: the error
// dialog shows its lines and the error's own text (golden) and Return
// accepts it; the runtime error window shows the message and the line with
// Trace and Edit disabled; and while nobody is there to answer, no window
// opens and a dialog already open ends cancelled.
#include <gtest/gtest.h>

#include <string>

#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_step.h"
#include "language/interpreter/error_dialogs.h"
#include "language/interpreter/error_reports.h"
#include "maintenance/window/window_test_support.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "tests/golden.h"

namespace {

bool gNobody = false;
bool Nobody() { return gNobody; }

class ErrorDialogWindow : public window_test::WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    gNobody = false;
    SetNobodyAnswersCheck(&Nobody);
    ClearLastErrorDialogRequest();
  }
  void TearDown() override {
    SetNobodyAnswersCheck(nullptr);
    WindowLayerTest::TearDown();
  }
  // Runs body in a process; once its dialog is open (the request says it
  // was shown) and drawn, atOpen sees the front window and may answer it.
  void RunWithDialog(std::function<void()> body, std::function<void(int16_t, TbxWindow)> atOpen) {
    bool done = false;
    const int16_t process = Spawn([&done, body] {
      ProcessYield();
      body();
      done = true;
      for (;;) ProcessYield();
    });
    // The window is drawn at its first update, a few rounds after it opened.
    int roundsOpen = 0;
    for (int i = 0; i < 600 && !done; ++i) {
      Rounds(1);
      clock_.AdvanceTicks(1);
      if (LastErrorDialogRequest().shown && TbxWindowListFirst() != 0 && ++roundsOpen == 20)
        atOpen(process, TbxWindowListFirst());
    }
    ASSERT_TRUE(done);
  }
  static void PressReturn(int16_t process) {
    ProcessEventRecord key;
    key.kind = kEventKeyDown;
    key.message = 0x240D;
    ProcessPostEventRecord(key, process);
  }
};

TEST_F(ErrorDialogWindow, TheErrorDialogShowsItsLinesAndReturnAcceptsIt) {
  bool answer = false;
  RunWithDialog(
      [&answer] {
        answer = ShowErrorDialog("The record cannot be read.", "[Everything] #12", "", 43);
      },
      [](int16_t process, TbxWindow window) {
        const TbxRaster* raster = TbxPortRaster(TbxWindowPort(window));
        ASSERT_NE(raster, nullptr);
        EXPECT_TRUE(MatchesGolden(*raster, "maintenance/error_dialog"));
        PressReturn(process);
      });
  EXPECT_TRUE(answer);
  EXPECT_EQ(LastErrorDialogRequest().form, "ErrorAction");
}

TEST_F(ErrorDialogWindow, TheRuntimeErrorWindowShowsTheLineWithTraceAndEditDisabled) {
  ErrorDialogRequest request;
  request.form = "s_mess";
  request.mess[0] = "An unknown method.";
  request.mess[1] = "vTotal:=Sum of lines(vRows)";
  bool goOn = false;
  RunWithDialog([&] { goOn = RunRuntimeErrorWindow(&request); },
                [](int16_t process, TbxWindow window) {
                  const TbxRaster* raster = TbxPortRaster(TbxWindowPort(window));
                  ASSERT_NE(raster, nullptr);
                  EXPECT_TRUE(MatchesGolden(*raster, "maintenance/runtime_error_window"));
                  PressReturn(process);
                });
  EXPECT_TRUE(goOn);
}

TEST_F(ErrorDialogWindow, NobodyToAnswerOpensNoWindowAndEndsAnOpenDialogCancelled) {
  gNobody = true;
  RunInProcess([] {
    EXPECT_FALSE(ShowErrorDialog("The record cannot be read.", "", "", 43));
    EXPECT_FALSE(LastErrorDialogRequest().shown);
  });
  gNobody = false;
  bool answer = true;
  RunWithDialog([&answer] { answer = ShowErrorDialog("The record cannot be read.", "", "", 43); },
                [](int16_t, TbxWindow) { gNobody = true; });
  EXPECT_FALSE(answer);
  EXPECT_TRUE(LastErrorDialogRequest().shown);
}

}  // namespace
