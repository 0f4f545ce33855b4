// Resizing a column by its border and moving it by its header: which
// border a click grabs, the width limits, the drag threshold, the drop
// positions with and without fixed columns, and the feedback drawn.
#include "grid/view/grid_column_trackers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawing/painters/offscreen_painter.h"
#include "grid/model/grid_test_support.h"
#include "grid/view/form_grid_view.h"
#include "gui/text/shared_text_edit.h"
#include "platform/tbx_ports.h"
#include "tests/golden.h"

namespace {

using grid_test::GridWindowTest;

uint32_t Pixel(const VPainter& painter, int32_t x, int32_t y) {
  return TbxPortRaster(painter.GetPort())->At(x, y) & 0xFFFFFF;
}

// Five columns of 50 pixels: column k spans 50 (k - 1) .. 50 k.
class ColumnTrackers : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    MakeSharedTextEdit();  // the header titles draw through it
    window_->SetSize(400, 200, 0);
    view_ = new VFormGridView(window_, nullptr);
    view_->SetPosition(0, 0, 0);
    view_->SetSize(400, 200, 0);
    for (int32_t k = 1; k <= 5; ++k) {
      auto* column = new VGridColumn(50);
      const std::string title = "Col " + std::to_string(k);
      column->SetHeader(new VGridHeader(column, &title));
      view_->AddColumn(column, k);
    }
    view_->ShowHeaders(true, true);
    view_->SetHeaderHeight(20);
    // The last column is not stretched: the pane is wider than the columns.
    view_->SetSize(250, 200, 0);
  }
  void TearDown() override {
    FreeSharedTextEdit();
    GridWindowTest::TearDown();
  }
  VFormGridView* view_ = nullptr;
};

TEST_F(ColumnTrackers, AClickGrabsTheBorderNearIt) {
  ASSERT_EQ(view_->GetColumnLeft(4, false), 150);
  struct Case {
    int32_t x, column;
  } cases[] = {
      {153, 3},          // 3 pixels right of column 4's left edge: the border on its left
      {154, 0},          // 4 pixels: no border
      {197, 4},          // within 3 pixels of column 4's right edge
      {196, 0}, {2, 0},  // column 1 has no border on its left
  };
  for (const Case& c : cases) EXPECT_EQ(FindResizedColumn(*view_, c.x, true), c.column) << c.x;
  // A border whose column may not be resized is no border.
  view_->GetColumn(3)->resizable = 0;
  EXPECT_EQ(FindResizedColumn(*view_, 153, true), 0);
  EXPECT_EQ(FindResizedColumn(*view_, 153, false), 3);
  // A hidden column in between is passed over.
  view_->GetColumn(3)->resizable = 1;
  view_->ShowColumn(3, false);
  EXPECT_EQ(view_->GetColumnLeft(4, false), 100);
  EXPECT_EQ(FindResizedColumn(*view_, 102, true), 2);
}

TEST_F(ColumnTrackers, TheWidthStaysWithinItsLimits) {
  view_->SetColumnMinWidth(2, 30);
  VGridColumnSizer sizer(view_, 2, 100);
  sizer.Start(0, 250, 250);
  EXPECT_TRUE(sizer.Track(-10));
  EXPECT_EQ(view_->GetColumnWidth(2, false), 40);
  sizer.Track(-60);  // past the minimum
  EXPECT_EQ(view_->GetColumnWidth(2, false), 30);
  EXPECT_FALSE(sizer.Track(-5));
  // Without a maximum the column grows up to 32000.
  VGridColumnSizer wide(view_, 1, 50);
  wide.Start(0, 250, 250);
  wide.Track(40000);
  EXPECT_EQ(wide.width(), 32000);
  view_->SetColumnMaxWidth(1, 70);
  VGridColumnSizer limited(view_, 1, 50);
  limited.Start(0, 250, 250);
  limited.Track(100);
  EXPECT_EQ(limited.width(), 70);
}

TEST_F(ColumnTrackers, DropPositions) {
  // Column 2 is clicked at 75 (its middle).
  auto dragTo = [&](int32_t column, int32_t fixed, int32_t from, int32_t to) {
    VGridColumnDragger dragger(view_, column, fixed, from);
    dragger.Start(0, 250, 250);
    dragger.Track(to - from);
    return dragger.GetNewPosition();
  };
  {
    VGridColumnDragger dragger(view_, 2, 0, 75);
    dragger.Start(0, 250, 250);
    dragger.Track(4);
    EXPECT_FALSE(dragger.moved());  // 4 pixels is no drag yet
    dragger.Track(1);
    EXPECT_TRUE(dragger.moved());
  }
  EXPECT_EQ(dragTo(2, 0, 75, 79), 0);
  EXPECT_EQ(dragTo(2, 0, 75, 176), 4);  // just right of column 4's middle: drop position 5
  EXPECT_EQ(dragTo(2, 0, 75, 40), 0);   // right half of column 1: its own place
  EXPECT_EQ(dragTo(2, 0, 75, 110), 0);  // left half of column 3: its own place plus one
  EXPECT_EQ(dragTo(4, 0, 175, 20), 1);
  EXPECT_EQ(dragTo(2, 0, 75, 260), 0);  // outside the header row
  // With 2 fixed columns.
  EXPECT_EQ(dragTo(2, 2, 75, 200), 0);   // a fixed column does not move
  EXPECT_EQ(dragTo(5, 2, 225, 60), 0);   // left half of column 2: among the fixed ones
  EXPECT_EQ(dragTo(5, 2, 225, 110), 3);  // left half of column 3: right after them
}

TEST_F(ColumnTrackers, TheFeedbackMarksTheDropPosition) {
  VGridColumnDragger dragger(view_, 5, 2, 225);
  dragger.Start(0, 250, 250);
  dragger.Track(60 - 225);  // over the left half of column 2: no marker
  VOffscreenPainter none(250, 20, 32);
  dragger.DrawFeedback(none, 0, 0);
  VGridColumnDragger onThree(view_, 5, 2, 225);
  onThree.Start(0, 250, 250);
  onThree.Track(110 - 225);
  VOffscreenPainter marked(250, 20, 32);
  onThree.DrawFeedback(marked, 0, 0);
  // The marker at column 3's left edge shows blue through the dragged
  // image, which is blended half and half over the row.
  EXPECT_EQ(onThree.image_rect().GetLeft(), 200 - 115);
  const uint32_t under = Pixel(marked, 100, 10), plain = Pixel(none, 100, 10);
  EXPECT_GT(under & 0xFF, under >> 16);
  EXPECT_EQ(plain & 0xFF, plain >> 16);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(marked.GetPort()), "grid_column_drag"));
}

}  // namespace
