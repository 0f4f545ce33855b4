// A window with a view scroller: the wheel scrolls 48 pixels a notch, the
// arrows and the track step, and a thumb dragged under scripted input
// follows the mouse (golden); the scrolled view's ranges and steps.
#include <gtest/gtest.h>

#include <string>

#include "drawing/looks/appearance_manager.h"
#include "gui/frames/dragger.h"
#include "gui/scroll/view_scroller.h"
#include "gui/frames/vwindow.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/golden.h"

namespace {

std::string Box(const VRect& r) {
  return std::to_string(r.GetLeft()) + "," + std::to_string(r.GetTop()) + " " +
         std::to_string(r.GetWidth()) + "x" + std::to_string(r.GetHeight());
}

constexpr uint32_t kBands[] = {0xCC3333, 0x33AA33, 0x3366CC, 0xDDAA00, 0x993399, 0x339999};

class Band : public VFrame {
 public:
  Band(VView* parent, const VRect& rect, uint32_t rgb) : VFrame(parent, &rect), rgb_(rgb) {}
  void DrawContent(VPainter* p) override {
    ++draws;
    p->SetFillColorRGB(rgb_);
    p->PaintRect(0, 0, GetWidth(), GetHeight());
    p->SetPenColorRGB(0x000000);
    p->DrawLine(0, 0, GetWidth(), 0);
  }
  int draws = 0;

 private:
  uint32_t rgb_;
};

// Counts the drawings opened on the window.
class CountingWindow : public VWindow {
 public:
  CountingWindow() : VWindow(nullptr, kWindowDocument, true, false, true) {}
  VPainter* GetPainter() override {
    VPainter* painter = VWindow::GetPainter();
    if (painter != nullptr) ++opened;
    return painter;
  }
  int opened = 0;
};

class Scrolling : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    tbx::ResetScript();
    tbx::SetClock(&clock_);
    VI_CreateManager();
    window_ = new CountingWindow;
    window_->SetPosition(40, 60, 0);
    window_->SetSize(200, 160, 0);
    window_->SetVisible(true);
    scroller_ = new VViewScroller(window_, nullptr, true, false, 0);
    window_->SetSize(200, 160, 0);  // the one child fills the window
    auto* view = new VScrolledView(nullptr);
    for (int i = 0; i < 6; ++i) new Band(view, VRect(0, 100 * i, 184, 100), kBands[i]);
    scroller_->SetScrolledView(view, false);
    view->SetVerticalExtent(600, 0);  // -983: the scroller lays out
    scroller_->Invalidate(2);
  }
  void TearDown() override {
    delete window_;
    DeleteVIManager();
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  uint32_t Pixel(int16_t h, int16_t v) const {
    return TbxPortRaster(TbxWindowGetPort(window_->GetPort()))->At(h, v) & 0xFFFFFF;
  }
  void Wheel(int16_t notches) {
    VClic click(50, 50, TbxTickCount(), 0);
    click.SetWheelDelta(notches);
    window_->DispatchWheel(click);
  }
  // A press at (x, y) of the window's content, handed to the window as the
  // layer above would, with the script holding the button.
  void PressWith(int32_t x, int32_t y, const std::string& rest) {
    const int32_t sx = window_->GetLeft() + x, sy = window_->GetTop() + y;
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(
        "down " + std::to_string(sx) + " " + std::to_string(sy) + "\n" + rest, &error))
        << error;
    tbx::PollInput();
    VClic click(x, y, TbxTickCount(), 0);
    window_->DispatchClick(click);
  }
  std::string Screen(int32_t x, int32_t y) const {
    return std::to_string(window_->GetLeft() + x) + " " + std::to_string(window_->GetTop() + y);
  }
  tbx::FakeClock clock_;
  CountingWindow* window_ = nullptr;
  VViewScroller* scroller_ = nullptr;
};

TEST_F(Scrolling, TheWheelScrollsFortyEightPixelsANotchWithinTheExtent) {
  VScrolledView* view = scroller_->GetScrolledView();
  VScrollBar* bar = scroller_->GetVerticalBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetMaximum(), 440);
  EXPECT_EQ(Pixel(50, 10), kBands[0]);
  Wheel(-1);  // towards the user: the content moves up
  EXPECT_EQ(view->GetScrollOffset().v, 48);
  EXPECT_EQ(bar->GetValue(), 48);
  Wheel(-2);
  EXPECT_EQ(view->GetScrollOffset().v, 144);
  EXPECT_EQ(Pixel(50, 10), kBands[1]);  // content 154
  EXPECT_EQ(Pixel(50, 60), kBands[2]);  // content 204
  Wheel(-20);                           // clamped to the largest position
  EXPECT_EQ(view->GetScrollOffset().v, 440);
  EXPECT_EQ(Pixel(50, 150), kBands[5]);
  Wheel(50);
  EXPECT_EQ(view->GetScrollOffset().v, 0);
}

// Scrolling moves the pixels already drawn and draws only the strip they
// uncover: the screen ends as a full redraw of the new position leaves it.
TEST_F(Scrolling, ScrolledPixelsMatchAFullRedraw) {
  VScrolledView* view = scroller_->GetScrolledView();
  VRegion uncovered;
  view->ScrollPixels(0, -48, &uncovered);  // what ScrollAndDraw asks for 48 down
  EXPECT_EQ(Box(uncovered.Bounds()), Box(VRect(0, 160 - 48, view->GetWidth(), 48)));
  view->ScrollPixels(0, -160, &uncovered);  // a whole height: all of it
  EXPECT_EQ(Box(uncovered.Bounds()), Box(VRect(0, 0, view->GetWidth(), view->GetHeight())));
  view->Invalidate(2);
  for (const int16_t notches : {-1, -3, 2, -7}) {
    Wheel(notches);
    const TbxRaster scrolled = *TbxPortRaster(TbxWindowGetPort(window_->GetPort()));
    scroller_->Invalidate(2);
    const TbxRaster redrawn = *TbxPortRaster(TbxWindowGetPort(window_->GetPort()));
    ASSERT_EQ(scrolled.pixels, redrawn.pixels) << "after " << notches << " notches";
  }
}

// A frame over part of the scrolled view: the pixels it covers never move
// into the view, the view draws them.
TEST_F(Scrolling, PixelsFromUnderACoveringFrameAreDrawnNotMoved) {
  VScrolledView* view = scroller_->GetScrolledView();
  const VRect cover(0, 0, 184, 30);
  new Band(scroller_, cover, 0x000000);  // the scroller's later child lies over the view
  scroller_->ScrollBy(0, 200, 1);
  scroller_->Invalidate(2);
  VRegion uncovered;
  view->ScrollPixels(0, 20, &uncovered);  // the content moving down
  // The 20 rows under the cover's bottom edge had their source covered.
  VRegion expected;
  expected.SetRect(VRect(0, 30, view->GetWidth(), 20));
  VRegion inside = uncovered;
  inside.Intersect(expected);
  EXPECT_EQ(Box(inside.Bounds()), Box(expected.Bounds()));
  scroller_->Invalidate(2);
  const TbxRaster before = *TbxPortRaster(TbxWindowGetPort(window_->GetPort()));
  Wheel(1);
  const TbxRaster scrolled = *TbxPortRaster(TbxWindowGetPort(window_->GetPort()));
  scroller_->Invalidate(2);
  EXPECT_EQ(scrolled.pixels, TbxPortRaster(TbxWindowGetPort(window_->GetPort()))->pixels);
  EXPECT_NE(scrolled.pixels, before.pixels);
}

// Drawing at once, both ways: the scroller drawn whole, or the pixels moved
// and only what they uncover drawn with the bar that moved and a frame over
// the view.  Either way the screen ends as a full redraw leaves it; only the
// whole way draws again the band the move left on screen.
TEST_F(Scrolling, BothWaysOfDrawingAtOnceEndAsAFullRedraw) {
  VScrolledView* view = scroller_->GetScrolledView();
  new Band(scroller_, VRect(20, 120, 60, 30), 0x222222);  // over the view
  auto* top = static_cast<Band*>(view->Children()[0]);
  for (const bool region : {false, true}) {
    scroller_->SetRegionDrawing(region);
    scroller_->ScrollBy(0, -1000, 1);
    scroller_->Invalidate(2);
    for (const int16_t notches : {-1, -2, 1}) {
      const int before = top->draws;
      Wheel(notches);
      const TbxRaster scrolled = *TbxPortRaster(TbxWindowGetPort(window_->GetPort()));
      if (notches == -1) {
        EXPECT_EQ(top->draws - before, region ? 0 : 1) << "region " << region;
      }
      scroller_->Invalidate(2);
      ASSERT_EQ(scrolled.pixels, TbxPortRaster(TbxWindowGetPort(window_->GetPort()))->pixels)
          << "region " << region << " after " << notches << " notches";
    }
    for (VFrame* child : scroller_->Children()) EXPECT_FALSE(child->GetRedrawAfterScroll());
  }
  // The moved pixels as the region way leaves them, 3 notches down.
  scroller_->ScrollBy(0, -1000, 1);
  scroller_->Invalidate(2);
  Wheel(-3);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(TbxWindowGetPort(window_->GetPort())),
                            "scroller_region_scrolled"));
}

// A sequence of scrolls (-972 ... -971) draws through the one painter the
// scroller takes at its start: every scroll of it draws at once, the window's
// drawing stays open until the end (another frame then only marks), nested
// sequences end with the outermost, and a scroller closed inside a sequence
// gives the painter back.
TEST_F(Scrolling, ASequenceOfScrollsDrawsThroughOnePainter) {
  VScrolledView* view = scroller_->GetScrolledView();
  for (const bool region : {false, true}) {
    scroller_->SetRegionDrawing(region);
    scroller_->ScrollBy(0, -1000, 1);
    scroller_->Invalidate(2);
    const int before = window_->opened;
    view->Notify(view, kNotifyScrollBegin, 0);
    view->Notify(view, kNotifyScrollBegin, 0);
    for (const int32_t step : {48, 96, -48}) view->Notify(view, kNotifyScrollV, step);
    EXPECT_EQ(view->GetScrollOffset().v, 96);
    EXPECT_EQ(Pixel(50, 10), kBands[1]);  // drawn at once: content 106
    EXPECT_EQ(window_->GetPainter(), nullptr) << "the sequence's drawing is open";
    view->Notify(view, kNotifyScrollEnd, 0);
    EXPECT_EQ(window_->GetPainter(), nullptr) << "the inner end keeps it";
    view->Notify(view, kNotifyScrollEnd, 0);
    EXPECT_EQ(window_->opened - before, 1) << "region " << region;
    const TbxRaster scrolled = *TbxPortRaster(TbxWindowGetPort(window_->GetPort()));
    scroller_->Invalidate(2);  // opens and closes a drawing of its own
    EXPECT_EQ(window_->opened - before, 2);
    ASSERT_EQ(scrolled.pixels, TbxPortRaster(TbxWindowGetPort(window_->GetPort()))->pixels)
        << "region " << region;
    view->Notify(view, kNotifyScrollEnd, 0);  // an end without a start changes nothing
    EXPECT_EQ(window_->opened - before, 2);
  }
  // A wheel notch is one sequence: one drawing.
  const int before = window_->opened;
  Wheel(-2);
  EXPECT_EQ(window_->opened - before, 1);
  view->Notify(view, kNotifyScrollBegin, 0);
  scroller_->Close();
  delete scroller_;
  scroller_ = nullptr;
  VPainter* painter = window_->GetPainter();
  EXPECT_NE(painter, nullptr) << "the closed scroller released the drawing";
  if (painter != nullptr) window_->EndDrawing();
  // A -972 without its -971, and the scroller deleted without a close.
  auto* scroller = new VViewScroller(window_, nullptr, true, false, 0);
  scroller->Notify(scroller, kNotifyScrollBegin, 0);
  EXPECT_EQ(window_->GetPainter(), nullptr) << "the sequence's drawing is open";
  delete scroller;
  painter = window_->GetPainter();
  EXPECT_NE(painter, nullptr) << "the deleted scroller released the drawing";
  if (painter != nullptr) window_->EndDrawing();
}

// A scroll with nothing to draw through (no native window) moves the
// positions and leaves the drawing to the next update.
TEST_F(Scrolling, DrawingAtOnceWithoutAPainterMovesThePositionsOnly) {
  VView parent(nullptr);
  const VRect rect(0, 0, 100, 100);
  VViewScroller scroller(&parent, &rect, true, false, 0);
  auto* view = new VScrolledView(nullptr);
  scroller.SetScrolledView(view, false);
  view->SetVerticalExtent(300, 0);
  for (const bool region : {false, true}) {
    scroller.SetRegionDrawing(region);
    scroller.ScrollBy(0, -1000, 1);
    scroller.ScrollBy(0, 30, kScrollDrawNow);
    EXPECT_EQ(view->GetScrollOffset().v, 30);
    EXPECT_EQ(scroller.GetVerticalBar()->GetValue(), 30);
  }
}

TEST_F(Scrolling, ArrowsStepByALineAndTheTrackByAPage) {
  VScrolledView* view = scroller_->GetScrolledView();
  PressWith(192, 154, "wait 5\nup " + Screen(192, 154) + "\n");  // the down arrow, 5 ticks
  EXPECT_EQ(view->GetScrollOffset().v, 20);
  PressWith(192, 140, "wait 5\nup " + Screen(192, 140) + "\n");  // the track below the thumb
  EXPECT_EQ(view->GetScrollOffset().v, 20 + 150);
  PressWith(192, 5, "wait 1\nup " + Screen(192, 5) + "\n");
  EXPECT_EQ(view->GetScrollOffset().v, 150);
}

TEST_F(Scrolling, ADraggedThumbFollowsTheMouse) {
  VScrollBar* bar = scroller_->GetVerticalBar();
  int32_t start = 0, length = 0;
  bar->ThumbGeometry(&start, &length);
  EXPECT_EQ(start, 16);
  const int32_t grab = start + length / 2;
  PressWith(192, grab,
            "wait 2\nmove " + Screen(192, grab + 20) + "\nwait 2\nmove " + Screen(192, grab + 40) +
                "\nwait 2\nup " + Screen(192, grab + 40) + "\n");
  bar->ThumbGeometry(&start, &length);
  EXPECT_NEAR(start, 16 + 40, 1);
  EXPECT_EQ(scroller_->GetScrolledView()->GetScrollOffset().v, bar->GetValue());
  EXPECT_GT(bar->GetValue(), 180);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(TbxWindowGetPort(window_->GetPort())),
                            "scroller_thumb_dragged"));
}

}  // namespace

namespace {

// Records the drag operations it is told of.
class RecordingDragger : public VDragger {
 public:
  using VDragger::VDragger;
  int begins = 0, tracks = 0, ends = 0;

 protected:
  void BeginDrag(DragDropInfo*) override { ++begins; }
  void TrackDrag(VFrame*, VFrame*, int32_t, int32_t, DragDropInfo*) override { ++tracks; }
  void EndDrag(VFrame*, DragDropInfo*) override { ++ends; }
};

TEST_F(Scrolling, ADragBeyondTheScrollTargetScrollsByAPageFrom33PixelsElseByALine) {
  VScrolledView* view = scroller_->GetScrolledView();
  struct Case {
    int32_t from;   // scroll position at the start
    int32_t above;  // pixels above the view's top the mouse goes
    int32_t want;
  };
  const Case cases[] = {
      {300, 33, 300 - 150},  // the page step: the height less 10
      {300, 32, 300 - 20},   // the line step
      {0, 40, 0},            // nothing above the top
  };
  for (const Case& c : cases) {
    scroller_->ScrollBy(0, c.from - view->GetScrollOffset().v, 1);
    ASSERT_EQ(view->GetScrollOffset().v, c.from);
    const int32_t top = window_->GetTop();
    tbx::ResetInput();  // the last drag's release is not this one's
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(
        "down " + Screen(50, 50) + "\nwait 1\nmove " + std::to_string(window_->GetLeft() + 50) +
            " " + std::to_string(top - c.above) + "\nwait 1\nup " +
            std::to_string(window_->GetLeft() + 50) + " " + std::to_string(top - c.above) + "\n",
        &error))
        << error;
    tbx::PollInput();
    RecordingDragger drag(view, VClic(50, 50, TbxTickCount(), 0));
    drag.SetTarget(view, false, false);
    drag.Run();
    EXPECT_EQ(view->GetScrollOffset().v, c.want) << c.above;
    EXPECT_EQ(scroller_->GetVerticalBar()->GetValue(), c.want) << c.above;
    EXPECT_EQ(drag.begins, 1);
    EXPECT_EQ(drag.ends, 1);
    EXPECT_GE(drag.tracks, 1) << c.above;
    EXPECT_FALSE(drag.IsDragging());
  }
}

// Draws the outline of its source frame where the mouse has taken it, on
// the screen's feedback layer, inverted so that drawing it again hides it;
// keeps the screen as it looked at its last move.
class OutlineDragger : public VDragger {
 public:
  using VDragger::VDragger;
  TbxRaster during;

 protected:
  void BeginDrag(DragDropInfo*) override {}
  void TrackDrag(VFrame*, VFrame*, int32_t dx, int32_t dy, DragDropInfo*) override {
    HideFeedback(true);
    x_ += dx;
    y_ += dy;
    HideFeedback(false);
    TbxScreenCompose(&during);
  }
  void EndDrag(VFrame*, DragDropInfo*) override {}
  void HideFeedback(bool hide) override {
    if (hide != shown_ || GetFeedbackPainter() == nullptr) return;
    VRegion outline;
    outline.SetRect(VRect(x_, y_, 60, 40));
    outline.Subtract(VRect(x_ + 2, y_ + 2, 56, 36));
    GetFeedbackPainter()->InvertRegion(outline);
    shown_ = !hide;
  }

 private:
  int32_t x_ = 0, y_ = 0;
  bool shown_ = false;
};

TEST_F(Scrolling, ADragDrawsItsFeedbackOverTheWholeScreen) {
  scroller_->Invalidate(2);
  TbxRaster before;
  ASSERT_EQ(TbxScreenCompose(&before), kNoErr);
  std::string error;
  // From inside the window to across its right edge: the outline lies over
  // the window and the desktop beside it.
  ASSERT_TRUE(tbx::ScriptLoad("down " + Screen(20, 20) + "\nwait 1\nmove " + Screen(60, 40) +
                                  "\nwait 1\nmove " + Screen(190, 130) + "\nwait 1\nup " +
                                  Screen(190, 130) + "\n",
                              &error))
      << error;
  tbx::PollInput();
  OutlineDragger drag(scroller_->GetScrolledView(), VClic(20, 20, TbxTickCount(), 0));
  drag.Run();
  ASSERT_GT(drag.during.width, 0);
  EXPECT_TRUE(MatchesGolden(drag.during, "dragger_feedback"));
  // Once the drag is over the screen shows no feedback.
  TbxRaster after;
  ASSERT_EQ(TbxScreenCompose(&after), kNoErr);
  EXPECT_EQ(after.pixels, before.pixels);
}

TEST_F(Scrolling, AReleaseWithoutAMoveBeginsAndEndsButNeverTracks) {
  std::string error;
  ASSERT_TRUE(
      tbx::ScriptLoad("down " + Screen(60, 60) + "\nwait 3\nup " + Screen(60, 60) + "\n", &error));
  tbx::PollInput();
  RecordingDragger drag(scroller_->GetScrolledView(), VClic(60, 60, TbxTickCount(), 0));
  drag.Run();
  EXPECT_EQ(drag.begins, 1);
  EXPECT_EQ(drag.tracks, 0);
  EXPECT_EQ(drag.ends, 1);
  VPoint in{};
  EXPECT_EQ(drag.GetLastPosition(&in), scroller_->GetScrolledView()->Children().front());
  EXPECT_EQ(in.h, 60);
}

}  // namespace
