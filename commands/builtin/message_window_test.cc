// The message window on the raster: the writing position of 161 kept inside
// the window, and 88 wrapping at the right edge, starting lines at carriage
// returns and scrolling when it passes the last line.
#include "commands/builtin/message_window.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/builtin/command_test_support.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/golden.h"

namespace {

constexpr int kColumns = 12;  // whole columns of the test window
constexpr int kLines = 3;     // whole lines of the test window

class MessageWindowTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    cw_ = MessageCharWidth();
    lh_ = MessageLineHeight();
    // A few pixels more than the whole columns and lines, so "last whole"
    // differs from "last pixel".
    const int16_t width = int16_t(kColumns * cw_ + 3), height = int16_t(kLines * lh_ + 2);
    window_ = TbxWindowNew(TbxRect{60, 40, int16_t(60 + height), int16_t(40 + width)}, nullptr,
                           true, 0, kTbxWindowInFront, false, 0);
    ASSERT_NE(window_, 0u);
    SetProcessMessageWindow(window_);
  }
  void TearDown() override {
    SetProcessMessageWindow(0);
    TbxWindowDispose(window_);
    CloseApplicationMessageWindow();
    CommandTest::TearDown();
  }
  void GotoXY(int32_t column, int32_t line) {
    RunCommand(161, {Value(MakeLongCell(column)), Value(MakeLongCell(line))});
  }
  void Message(const std::string& text) { RunCommand(88, {TextValue(text)}); }
  const TbxRaster& Raster() { return *TbxPortRaster(TbxWindowPort(window_)); }
  // Whether any pixel of the band of line (0-based) is not white.
  bool LineHasInk(int line) {
    const TbxRaster& r = Raster();
    for (int y = line * lh_; y < (line + 1) * lh_ && y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        if ((r.pixels[size_t(y) * r.width + x] & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
  }

  TbxNativeWindow window_ = 0;
  int cw_ = 0, lh_ = 0;
};

TEST_F(MessageWindowTest, PositionIsPulledBackInsideTheWindow) {
  struct Case {
    const char* name;
    int32_t column, line;
    int wantColumn, wantLine;
  };
  const Case kCases[] = {
      {"inside", 3, 1, 3, 1},
      {"negatives are 0", -4, -2, 0, 0},
      {"beyond the width: last whole column", 500, 0, kColumns - 1, 0},
      {"just past the last column", kColumns, 1, kColumns - 1, 1},
      {"below the bottom: last whole line", 2, 99, 2, kLines - 1},
  };
  for (const Case& c : kCases) {
    GotoXY(c.column, c.line);
    const MessageState s = GetMessageState();
    EXPECT_EQ(s.h, c.wantColumn * cw_) << c.name;
    EXPECT_EQ(s.v, c.wantLine * lh_) << c.name;
  }
}

TEST_F(MessageWindowTest, LongTextWrapsAtTheRightEdge) {
  GotoXY(0, 0);
  const std::string text(40, 'W');
  Message(text);
  const MessageState s = GetMessageState();
  EXPECT_GT(s.v, 0) << "the text went on below the first line";
  EXPECT_LE(s.v, (kLines - 1) * lh_);
  EXPECT_LE(s.h, kColumns * cw_ + 3);
  EXPECT_TRUE(LineHasInk(0));
  EXPECT_TRUE(LineHasInk(1));
}

TEST_F(MessageWindowTest, ReturnsStartLinesAndThePassedBottomScrolls) {
  GotoXY(0, 0);
  Message("one\rtwo\rthree");
  EXPECT_EQ(GetMessageState().v, 2 * lh_);
  EXPECT_EQ(GetMessageState().h, TbxTextWidthOf(1, 0, 0, "three", 5));
  // The fourth line scrolls: "one" leaves the window, the position stays on
  // the last line.
  Message("\rfour and a long tail that wraps at the edge");
  EXPECT_EQ(GetMessageState().v, 2 * lh_);
  EXPECT_TRUE(MatchesGolden(Raster(), "message_window_scrolled"));
}

TEST_F(MessageWindowTest, WithoutItsOwnWindowTheTextGoesToTheApplicationsBox) {
  SetProcessMessageWindow(0);
  Message("A message for the application's window");
  const TbxNativeWindow app = ApplicationMessageWindow();
  ASSERT_NE(app, 0u);
  EXPECT_TRUE(TbxWindowIsVisible(app));
  EXPECT_EQ(GetMessageState().h, 0) << "the process's own position is not moved";
  // Parked far off, the next message brings it back.
  TbxWindowMove(app, -9000, 30);
  Message("again");
  EXPECT_GT(TbxWindowContentRect(app).left, -5000);
}

}  // namespace
