// Split bars, view splitters and pane splitters in a headless window: the
// divider hit tests and clicks, the drag's feedback (pinned at its limits,
// leaving no trace), splitting and unsplitting a view splitter, and the
// pane splitter's proportional resize and scroll requests.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "kernel/containers/memory_mgr.h"
#include "gui/frames/vwindow.h"
#include "gui/split/pane_splitter.h"
#include "gui/split/split_bars.h"
#include "gui/split/view_splitter.h"
#include "platform/tbx_cursors.h"
#include "platform/tbx_files.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

// A pane splitter that records the notifications its bar sends and does
// nothing with them.
class RecordingSplitter : public VPaneSplitter {
 public:
  using VPaneSplitter::VPaneSplitter;
  bool Notify(VFrame* sender, int32_t code, intptr_t data) override {
    if (code == kNotifyDividerDragged || code == kNotifySplitBarMultiClick) {
      received.emplace_back(code, int32_t(data));
      return true;
    }
    return VPaneSplitter::Notify(sender, code, data);
  }
  std::vector<std::pair<int32_t, int32_t>> received;
};

// A pane splitter that records the scrolls asked of it.
class ScrollRecordingSplitter : public VPaneSplitter {
 public:
  using VPaneSplitter::VPaneSplitter;
  void ScrollPane(int32_t dx, int32_t dy, int16_t column, int16_t row, int16_t mode,
                  bool clamp) override {
    scrolls.push_back({dx, dy, column, row, mode, clamp});
  }
  struct Scroll {
    int32_t dx, dy;
    int16_t column, row, mode;
    bool clamp;
  };
  std::vector<Scroll> scrolls;
};

// The drag's tracking, driven by hand.
class TrackedDragger : public VSplitDragger {
 public:
  using VSplitDragger::VSplitDragger;
  void Move(int32_t dy) { TrackDrag(nullptr, nullptr, 0, dy, nullptr); }
};

class Splitting : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    tbx::ResetScript();
    tbx::SetClock(&clock_);
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    VI_CreateManager();
    window_ = new VWindow(nullptr, kWindowDocument, true, false, true);
    window_->SetPosition(40, 60, 0);
    window_->SetSize(300, 200, 0);
    window_->SetVisible(true);
  }
  void TearDown() override {
    delete window_;
    DeleteVIManager();
    if (madeMgr_) DeleteGlobalMemoryMgr();
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  const TbxRaster& Raster() const { return *TbxPortRaster(TbxWindowGetPort(window_->GetPort())); }
  uint32_t Pixel(int16_t h, int16_t v) const { return Raster().At(h, v) & 0xFFFFFF; }
  std::string Screen(int32_t x, int32_t y) const {
    return std::to_string(window_->GetLeft() + x) + " " + std::to_string(window_->GetTop() + y);
  }
  // A press at (x, y) of the window's content with the script holding the
  // button, handed to the window.
  void PressWith(int32_t x, int32_t y, const std::string& rest, int16_t clicks = 1) {
    // The program's event loop would have taken the last press's release.
    TbxEventsFlush(0xFFFF, 0);
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad("down " + Screen(x, y) + "\n" + rest, &error)) << error;
    tbx::PollInput();
    VClic click(x, y, TbxTickCount(), 0);
    click.SetClickCount(clicks);
    window_->DispatchClick(click);
  }
  // A drag from (x, y) to (x + dx, y + dy) in two steps.
  void Drag(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    PressWith(x, y,
              "wait 2\nmove " + Screen(x + dx / 2, y + dy / 2) + "\nwait 2\nmove " +
                  Screen(x + dx, y + dy) + "\nwait 2\nup " + Screen(x + dx, y + dy) + "\n");
  }
  // A pane with a scrolled view of the given extents.
  static VSplittedPane* NewPane(VPaneSplitter* splitter, int32_t width, int32_t height) {
    auto* pane = new VSplittedPane(splitter);
    auto* view = new VScrolledView(nullptr);
    pane->SetScrolledView(view, false);
    view->SetHorizontalExtent(width, 0);
    view->SetVerticalExtent(height, 0);
    return pane;
  }

  tbx::FakeClock clock_;
  bool madeMgr_ = false;
  VWindow* window_ = nullptr;
};

// --- Split bars -------------------------------------------------------------------------

// The dividers' cursors come from the program's own resource file.
TEST_F(Splitting, TheDividerCursorsAreResourcesOfTheProgram) {
  TbxFileSpec fileSpec;
  ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &fileSpec), kNoErr);
  const int16_t file = TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm);
  ASSERT_GT(file, 0);
  for (const int16_t id : {int16_t(kCursorSplitLeftRight), int16_t(kCursorSplitUpDown)}) {
    const TbxHandle cursor = TbxCursorGet(id);
    ASSERT_TRUE(cursor) << id;
    EXPECT_EQ(TbxHandleGetSize(cursor), 68) << id;
    EXPECT_EQ(TbxCursorSetRecord(cursor), kNoErr) << id;
  }
  TbxCursorSetRecord(TbxHandle{});
  TbxResourceFileClose(file);
}

TEST_F(Splitting, APointAtPositionPlusThicknessIsStillOnTheDivider) {
  VPaneSplitter splitter(window_);
  VMultiSplitBar* bar = splitter.GetMultiSplitBar();
  bar->AddRowDivider(50, false);
  bar->AddColumnDivider(40, false);
  bar->AddColumnDivider(120, false);
  struct Case {
    VPoint at;
    int32_t row, column;
  } cases[] = {
      {{10, 49}, 0, 0},  {{10, 50}, 50, 0}, {{10, 55}, 50, 0}, {{10, 56}, 0, 0},
      {{40, 10}, 0, 40}, {{45, 10}, 0, 40}, {{46, 10}, 0, 0},  {{125, 10}, 0, 120},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bar->RowDividerAt(c.at), c.row) << c.at.h << "," << c.at.v;
    EXPECT_EQ(bar->ColumnDividerAt(c.at), c.column) << c.at.h << "," << c.at.v;
  }
  EXPECT_EQ(bar->FindColumnDivider(120), 2);
  EXPECT_EQ(bar->FindColumnDivider(121), -1);
  EXPECT_EQ(bar->GetCursorIdAt(VPoint{10, 52}), kCursorSplitUpDown);
  EXPECT_EQ(bar->GetCursorIdAt(VPoint{42, 10}), kCursorSplitLeftRight);
  EXPECT_EQ(bar->GetCursorIdAt(VPoint{60, 10}), 0);
}

TEST_F(Splitting, AClickOnAFixedDividerIsConsumedAndDoesNothing) {
  auto* splitter = new RecordingSplitter(window_);
  VMultiSplitBar* bar = splitter->GetMultiSplitBar();
  bar->AddRowDivider(50, true);
  bar->AddRowDivider(100, false);
  bar->SetLastRowFixed(true);  // the last divider is then fixed too
  bar->AddColumnDivider(150, false);
  VClic onFixed(10, 52, 0, 0), onLast(10, 101, 0, 0), between(10, 70, 0, 0);
  EXPECT_TRUE(bar->DoClick(onFixed));
  EXPECT_TRUE(bar->DoClick(onLast));
  EXPECT_EQ(bar->GetCursorIdAt(VPoint{10, 52}), 0);
  EXPECT_FALSE(bar->DoClick(between)) << "between the dividers the click goes on";
  EXPECT_TRUE(splitter->received.empty());
  EXPECT_EQ(bar->HitTest(between, true), nullptr);
  EXPECT_EQ(bar->HitTest(onFixed, true), bar);
}

TEST_F(Splitting, ADoubleClickOnADividerOnlySendsItsRemoval) {
  auto* splitter = new RecordingSplitter(window_);
  VMultiSplitBar* bar = splitter->GetMultiSplitBar();
  bar->AddRowDivider(50, false);
  bar->AddColumnDivider(150, false);
  VClic row(10, 51, 0, 0), column(151, 10, 0, 0);
  row.SetClickCount(2);
  column.SetClickCount(2);
  EXPECT_TRUE(bar->DoClick(row));
  EXPECT_TRUE(bar->DoClick(column));
  const std::vector<std::pair<int32_t, int32_t>> want = {{kNotifySplitBarMultiClick, -50},
                                                         {kNotifySplitBarMultiClick, 150}};
  EXPECT_EQ(splitter->received, want);
}

TEST_F(Splitting, TheFeedbackStaysAtALimitUntilTheMouseComesBack) {
  VFrame source(window_, nullptr);
  VClic click(0, 50, 0, 0);
  TrackedDragger drag(&source, click, 50, 20, 100, true);
  const struct {
    int32_t dy, drawn;
  } steps[] = {{30, 80},   {40, 100}, {30, 100}, {-20, 100}, {-40, 90},
               {-200, 20}, {-5, 20},  {100, 20}, {40, 25}};
  for (const auto& step : steps) {
    drag.Move(step.dy);
    EXPECT_EQ(drag.GetDrawnPosition(), step.drawn) << "after " << step.dy;
  }
}

TEST_F(Splitting, ThinDividersAreFilledThickOnesDrawnWithTheirFarLine) {
  VLookHandler look(kDefaultAppearanceIndex);
  const uint32_t frame = look.GetTableColor(kLookFrame);
  for (const int16_t thickness : {int16_t(3), int16_t(5)}) {
    auto* splitter = new VPaneSplitter(window_);
    splitter->SetBarThickness(thickness);
    VMultiSplitBar* bar = splitter->GetMultiSplitBar();
    bar->SetSize(200, 150, 0);
    bar->AddRowDivider(50, false);
    splitter->Invalidate(2);
    if (thickness == 3) {
      for (int16_t v = 50; v < 53; ++v) EXPECT_EQ(Pixel(100, v), frame) << v;
      EXPECT_NE(Pixel(100, 53), frame);
    } else {
      EXPECT_EQ(Pixel(199, 52), frame) << "the far line, the bar's last column";
      EXPECT_NE(Pixel(100, 52), frame) << "the face";
    }
    EXPECT_NE(Pixel(100, 49), frame);
    splitter->Close();
    delete splitter;
  }
}

TEST_F(Splitting, ADragLeavesNoTraceAndReportsItsDisplacement) {
  auto* splitter = new RecordingSplitter(window_);
  VMultiSplitBar* bar = splitter->GetMultiSplitBar();
  bar->SetSize(300, 200, 0);
  bar->AddRowDivider(50, false);
  window_->Invalidate(2);
  const TbxRaster before = Raster();
  Drag(100, 52, 0, 38);
  EXPECT_EQ(Raster().pixels, before.pixels);
  ASSERT_EQ(splitter->received.size(), 1u);
  EXPECT_EQ(splitter->received[0].first, kNotifyDividerDragged);
  EXPECT_EQ(int16_t(uint32_t(splitter->received[0].second) >> 16), -50);
  EXPECT_EQ(int16_t(splitter->received[0].second & 0xFFFF), 38);
}

// --- View splitters -----------------------------------------------------------------------

class ViewSplitting : public Splitting {
 protected:
  VViewSplitter* MakeSplitter(int32_t width, int32_t height) {
    auto* splitter = new VViewSplitter(window_, true, true, true, true);
    splitter->SetSize(width, height, 0);
    auto* view = new VScrolledView(nullptr);
    splitter->SetScrolledView(view, false);
    view->SetHorizontalExtent(1000, 0);
    view->SetVerticalExtent(1000, 0);
    splitter->Layout(0);
    return splitter;
  }
};

TEST_F(ViewSplitting, TheSplitAreaShowsUnlessTheMinimumPaneIsHalfTheView) {
  VViewSplitter* splitter = MakeSplitter(200, 200);
  ASSERT_NE(splitter->GetVSplitArea(), nullptr);
  EXPECT_TRUE(splitter->GetVSplitArea()->IsVisible());
  EXPECT_EQ(splitter->GetVSplitArea()->GetHeight(), kSplitBarThickness);
  splitter->SetMinimumPaneSizes(-1, 100);
  splitter->Layout(0);
  EXPECT_FALSE(splitter->GetVSplitArea()->IsVisible());
  splitter->SetMinimumPaneSizes(-1, 99);
  splitter->Layout(0);
  EXPECT_TRUE(splitter->GetVSplitArea()->IsVisible());
  // Hiding the bar takes its split area; showing it again brings it back.
  splitter->ShowVScrollBar(false, true);
  EXPECT_EQ(splitter->GetVSplitArea(), nullptr);
  splitter->ShowVScrollBar(true, true);
  EXPECT_NE(splitter->GetVSplitArea(), nullptr);
}

TEST_F(ViewSplitting, ASplitKeepsTheMinimumPaneOnBothSides) {
  struct Case {
    int32_t minimum, at;
    bool split;
    int32_t bar;
  } cases[] = {{40, 10, true, 40}, {40, 70, true, 55}, {60, 30, false, 0}, {-1, 30, true, 30}};
  for (const Case& c : cases) {
    VViewSplitter* splitter = MakeSplitter(200, 100);
    splitter->SetMinimumPaneSizes(-1, c.minimum);
    EXPECT_EQ(splitter->Split(true, c.at), c.split) << c.minimum << " " << c.at;
    if (c.split) {
      ASSERT_NE(splitter->GetSplitBar(), nullptr);
      EXPECT_EQ(splitter->GetSplitBar()->GetTop(), c.bar);
      EXPECT_EQ(splitter->GetFirstChild()->GetHeight(), c.bar);
      EXPECT_EQ(splitter->GetSecondChild()->GetTop(), c.bar + 5);
      EXPECT_EQ(splitter->GetSecondChild()->GetHeight(), 100 - c.bar - 5);
      EXPECT_EQ(splitter->GetScrolledView(false),
                splitter->GetFirstChild()->GetScrolledView(false));
      EXPECT_EQ(splitter->GetSecondChild()->GetScrolledView(false)->GetScrollOffset().v, c.bar)
          << "the second pane continues below the first";
    }
    splitter->Close();
    delete splitter;
  }
}

TEST_F(ViewSplitting, DraggingTheBarNearAnEdgeRemovesThatPane) {
  VViewSplitter* splitter = MakeSplitter(200, 200);
  splitter->SetPosition(0, 0, 0);
  ASSERT_TRUE(splitter->Split(true, 100));
  VScrolledView* lower = splitter->GetSecondChild()->GetScrolledView(false);
  // Below 32 (16 and the horizontal bar) remain under the bar: the bottom
  // pane goes, the top one keeps its content.
  Drag(100, 100, 0, 70);
  EXPECT_FALSE(splitter->IsSplit());
  EXPECT_EQ(splitter->GetScrolledView(false)->GetScrollOffset().v, 0);
  // An ordinary drag moves the bar.
  ASSERT_TRUE(splitter->Split(true, 100));
  Drag(100, 100, 0, 30);
  ASSERT_TRUE(splitter->IsSplit());
  EXPECT_EQ(splitter->GetSplitBar()->GetTop(), 130);
  // Above the 16-pixel top limit: the top pane goes.
  lower = splitter->GetSecondChild()->GetScrolledView(false);
  Drag(100, 130, 0, -120);
  EXPECT_FALSE(splitter->IsSplit());
  EXPECT_EQ(splitter->GetScrolledView(false), lower);
}

TEST_F(ViewSplitting, ADoubleClickOnTheBarRemovesTheFirstPane) {
  VViewSplitter* splitter = MakeSplitter(200, 200);
  splitter->SetPosition(0, 0, 0);
  ASSERT_TRUE(splitter->Split(false, 80));
  VScrolledView* right = splitter->GetSecondChild()->GetScrolledView(false);
  PressWith(82, 50, "up " + Screen(82, 50) + "\n", 2);
  EXPECT_FALSE(splitter->IsSplit());
  EXPECT_EQ(splitter->GetScrolledView(false), right);
  EXPECT_EQ(right->GetScrollOffset().h, 80);
  EXPECT_EQ(right->GetWidth() + splitter->GetVerticalBar()->GetWidth(), 200);
}

TEST_F(ViewSplitting, ASplitAreaDraggedFiveOrLessDoesNotSplit) {
  VViewSplitter* splitter = MakeSplitter(200, 200);
  splitter->SetPosition(0, 0, 0);
  VSplitArea* area = splitter->GetVSplitArea();
  ASSERT_NE(area, nullptr);
  const int32_t x = area->GetLeft() + 2, y = area->GetTop();
  Drag(x, y, 0, 5);
  EXPECT_FALSE(splitter->IsSplit());
  Drag(x, y, 0, 60);
  ASSERT_TRUE(splitter->IsSplit());
  EXPECT_TRUE(splitter->IsSplitHorizontally());
  EXPECT_EQ(splitter->GetSplitBar()->GetTop(), 60);
}

// --- Pane splitters --------------------------------------------------------------------------

TEST_F(Splitting, ColumnsShareAResizeInProportionExceptFixedOnes) {
  struct Case {
    int32_t first, width, newWidth;
    bool fixed;
    int32_t want1, want2;
  } cases[] = {
      {100, 300, 595, false, 200, 390},
      {100, 300, 595, true, 100, 490},
      {100, 305, 610, false, 202, 403},
  };
  for (const Case& c : cases) {
    auto* splitter = new VPaneSplitter(window_);
    splitter->SetSize(c.width, 150, 0);
    splitter->SetFirstPane(NewPane(splitter, 1000, 1000), true);
    ASSERT_TRUE(splitter->AddDivider(false, 1, c.first, false, c.fixed));
    ASSERT_EQ(splitter->CountPaneColumns(), 2);
    EXPECT_EQ(splitter->GetColumnWidth(1), c.first);
    EXPECT_EQ(splitter->GetColumnWidth(2), c.width - c.first - 5);
    splitter->SetSize(c.newWidth, 150, 0);
    EXPECT_EQ(splitter->GetColumnWidth(1), c.want1) << c.width << " to " << c.newWidth;
    EXPECT_EQ(splitter->GetColumnWidth(2), c.want2) << c.width << " to " << c.newWidth;
    EXPECT_EQ(splitter->PaneAt(2, 1)->GetLeft(), c.want1 + 5);
    splitter->Close();
    delete splitter;
  }
}

// Columns with nothing to share by (all 0 wide) give the whole change to
// the last one instead of dividing by zero.
TEST_F(Splitting, AResizeOfColumnsAllZeroWideGoesToTheLastColumn) {
  auto* splitter = new VPaneSplitter(window_);
  splitter->SetSize(50, 150, 0);
  splitter->SetFirstPane(NewPane(splitter, 1000, 1000), true);
  ASSERT_TRUE(splitter->AddDivider(false, 1, 45, false, false));
  splitter->SetSize(5, 150, 0);  // 45 and 0, shared: 0 and 0
  EXPECT_EQ(splitter->GetColumnWidth(1) + splitter->GetColumnWidth(2), 0);
  splitter->SetSize(105, 150, 0);
  EXPECT_EQ(splitter->GetColumnWidth(1), 0);
  EXPECT_EQ(splitter->GetColumnWidth(2), 100);
  splitter->Close();
  delete splitter;
}

TEST_F(Splitting, AScrollRequestUnpacksItsTwoSignedHalves) {
  auto* splitter = new ScrollRecordingSplitter(window_);
  VSplittedPane* pane = NewPane(splitter, 1000, 1000);
  splitter->SetFirstPane(pane, true);
  const intptr_t packed = intptr_t(int32_t(uint32_t(int32_t(-5)) << 16 | 3u));
  EXPECT_TRUE(pane->GetScrolledView(false)->Notify(nullptr, kNotifyScrollDrag, packed));
  ASSERT_EQ(splitter->scrolls.size(), 1u);
  EXPECT_EQ(splitter->scrolls[0].dx, -5);
  EXPECT_EQ(splitter->scrolls[0].dy, 3);
  EXPECT_EQ(splitter->scrolls[0].mode, kScrollDrawNow);
}

TEST_F(Splitting, PanesOfAColumnScrollTogetherAndDividersComeAndGo) {
  auto* splitter = new VPaneSplitter(window_);
  splitter->SetMinimumPaneSize(16);
  VSplittedPane* pane = NewPane(splitter, 1000, 1000);
  splitter->SetFirstPane(pane, true);
  pane->ShowVScrollBar(true, true);
  pane->ShowHScrollBar(true, true);
  ASSERT_TRUE(splitter->AddDivider(true, 1, 80, false, false));
  ASSERT_EQ(splitter->CountPaneRows(), 2);
  VSplittedPane* top = splitter->PaneAt(1, 1);
  VSplittedPane* bottom = splitter->PaneAt(1, 2);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(bottom, pane);
  EXPECT_EQ(top->GetHeight(), 80);
  EXPECT_EQ(bottom->GetTop(), 85);
  EXPECT_EQ(top->GetHorizontalBar(), nullptr) << "horizontal bars stay in the last row";
  EXPECT_NE(top->GetVerticalBar(), nullptr);
  EXPECT_EQ(bottom->GetScrolledView(false)->GetScrollOffset().v, 85);
  // A horizontal scroll of one moves both (one column); a vertical one only
  // its row.
  splitter->ScrollPane(30, 0, 1, 1, 1, true);
  EXPECT_EQ(top->GetScrolledView(false)->GetScrollOffset().h, 30);
  EXPECT_EQ(bottom->GetScrolledView(false)->GetScrollOffset().h, 30);
  splitter->ScrollPane(0, 40, 1, 1, 1, true);
  EXPECT_EQ(top->GetScrolledView(false)->GetScrollOffset().v, 40);
  EXPECT_EQ(bottom->GetScrolledView(false)->GetScrollOffset().v, 85);
  // Dragged so that the top pane would be under its minimum: merged.
  splitter->MoveDivider(intptr_t(int32_t(uint32_t(-80) << 16 | (uint32_t(-70) & 0xFFFF))));
  EXPECT_EQ(splitter->CountPaneRows(), 1);
  EXPECT_EQ(splitter->Panes().size(), 1u);
  EXPECT_EQ(splitter->GetCurrentRow(), 1);
  EXPECT_EQ(splitter->PaneAt(1, 1)->GetHeight(), splitter->GetHeight());
  EXPECT_NE(splitter->PaneAt(1, 1)->GetHorizontalBar(), nullptr);
  splitter->Close();
  delete splitter;
}

}  // namespace
