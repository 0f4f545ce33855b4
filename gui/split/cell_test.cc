// Cell ranges and cell views: the range arithmetic that keeps a selection
// disjoint (union, difference, renumbering), the geometry of columns and
// rows, column and row changes with what they renumber, the scroll extents,
// and the selection display drawn by inversion.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "kernel/containers/memory_mgr.h"
#include "gui/frames/vwindow.h"
#include "gui/split/cell_range.h"
#include "gui/split/cell_view.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/golden.h"

namespace {

constexpr int32_t kOpen = VCellRange::kOpen;

std::string Show(const VCellRangeList& list) {
  std::string text;
  for (const VCellRange& r : list) {
    text += "(" + std::to_string(r.GetLeft()) + "," + std::to_string(r.GetTop()) + "," +
            (r.IsRightOpen() ? std::string("open") : std::to_string(r.GetRight())) + "," +
            (r.IsBottomOpen() ? std::string("open") : std::to_string(r.GetBottom())) + ")";
  }
  return text;
}

// --- Ranges -------------------------------------------------------------------------------

TEST(CellRanges, UnionMergesTouchingRangesAndDifferenceCutsAroundAHole) {
  VCellRangeList list;
  VCellRange(1, 1, 2, 2).AddToList(&list);
  VCellRange(3, 1, 4, 2).AddToList(&list);
  EXPECT_EQ(Show(list), "(1,1,4,2)");
  list.clear();
  VCellRange(1, 1, 2, 2).AddToList(&list);
  VCellRange(1, 3, 2, 3).AddToList(&list);
  EXPECT_EQ(Show(list), "(1,1,2,3)");
  list.clear();
  VCellRange(1, 1, 3, 3).AddToList(&list);
  VCellRange(2, 2, 2, 2).SubtractFromList(&list);
  EXPECT_EQ(Show(list), "(1,1,1,3)(2,1,2,1)(2,3,2,3)(3,1,3,3)");
  // An overlapping addition leaves the list disjoint and covering both.
  list.clear();
  VCellRange(1, 1, 3, 3).AddToList(&list);
  VCellRange(2, 2, 5, 5).AddToList(&list);
  int cells = 0;
  for (int32_t c = 1; c <= 6; ++c) {
    for (int32_t r = 1; r <= 6; ++r) {
      int in = 0;
      for (const VCellRange& range : list) in += range.ContainsCell(c, r);
      EXPECT_LE(in, 1) << c << "," << r;
      const bool want = (c <= 3 && r <= 3) || (c >= 2 && c <= 5 && r >= 2 && r <= 5);
      EXPECT_EQ(in == 1, want) << c << "," << r;
      cells += in;
    }
  }
  EXPECT_EQ(cells, 9 + 16 - 4);
  EXPECT_TRUE(ListCoversRange(list, VCellRange(2, 2, 3, 5)));
  EXPECT_FALSE(ListCoversRange(list, VCellRange(1, 1, 5, 5)));
}

TEST(CellRanges, RenumberingFollowsInsertionsAndDeletions) {
  struct Case {
    const char* name;
    VCellRange range;
    bool insert;
    int32_t at, count;
    VCellRange want;
  } cases[] = {
      {"whole column after a deleted block", {5, 1, 5, kOpen}, false, 1, 2, {3, 1, 3, kOpen}},
      {"right end inside the block", {1, 1, 3, 1}, false, 3, 2, {1, 1, 3, 1}},
      {"inside the block", {3, 1, 4, 1}, false, 3, 2, {0, 1, 0, 1}},
      {"starts inside, ends after", {4, 1, 8, 1}, false, 3, 3, {3, 1, 5, 1}},
      {"insertion after the range", {1, 1, 3, 1}, true, 3, 2, {1, 1, 3, 1}},
      {"insertion before the range", {4, 1, 5, 1}, true, 3, 2, {6, 1, 7, 1}},
      {"insertion inside the range", {1, 1, 8, 1}, true, 3, 2, {1, 1, 10, 1}},
      {"open right never moves", {4, 1, kOpen, 1}, true, 2, 3, {7, 1, kOpen, 1}},
  };
  for (const Case& c : cases) {
    VCellRange range = c.range;
    if (c.insert) {
      range.AdjustForColumnInsertion(c.at, c.count);
    } else {
      range.AdjustForColumnDeletion(c.at, c.count);
    }
    EXPECT_EQ(Show({range}), Show({c.want})) << c.name;
    // Rows follow the same rules.
    VCellRange rows(c.range.GetTop(), c.range.GetLeft(), c.range.GetBottom(), c.range.GetRight());
    if (c.insert) {
      rows.AdjustForRowInsertion(c.at, c.count);
    } else {
      rows.AdjustForRowDeletion(c.at, c.count);
    }
    EXPECT_EQ(rows.GetTop(), c.want.GetLeft()) << c.name;
    EXPECT_EQ(rows.GetBottom(), c.want.GetRight()) << c.name;
  }
  EXPECT_TRUE(VCellRange(0, 1, 0, 1).IsEmpty());
}

// Thousands of ranges cost the pending lists memory, never the stack: a
// row of 1500 separate cells is merged by its gaps and cut away again.
TEST(CellRanges, ManyRangesAreAddedAndRemovedWithoutDeepCalls) {
  constexpr int32_t kCells = 1500;
  VCellRangeList list;
  for (int32_t c = 1; c <= 2 * kCells; c += 2) VCellRange(c, 1, c, 1).AddToList(&list);
  ASSERT_EQ(list.size(), size_t(kCells));
  VCellRange(1, 1, 2 * kCells, 1).SubtractFromList(&list);
  EXPECT_TRUE(list.empty());
  for (int32_t c = 1; c <= 2 * kCells; c += 2) VCellRange(c, 1, c, 1).AddToList(&list);
  for (int32_t c = 2; c <= 2 * kCells; c += 2) VCellRange(c, 1, c, 1).AddToList(&list);
  EXPECT_EQ(Show(list), "(1,1," + std::to_string(2 * kCells) + ",1)");
  // Cut into every other cell again from one covering range.
  for (int32_t c = 2; c <= 2 * kCells; c += 2) VCellRange(c, 1, c, 1).SubtractFromList(&list);
  EXPECT_EQ(list.size(), size_t(kCells));
  EXPECT_TRUE(ListCoversRange(list, VCellRange(3, 1, 3, 1)));
  EXPECT_FALSE(ListCoversRange(list, VCellRange(3, 1, 4, 1)));
}

TEST(CellRanges, ColumnHeadersCountInLettersWithoutAZero) {
  const struct {
    int32_t column;
    const char* letters;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}};
  for (const auto& c : cases) EXPECT_EQ(CellColumnLetters(c.column), c.letters) << c.column;
}

// --- Cell views -----------------------------------------------------------------------------

class CellViews : public testing::Test {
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
  std::string Screen(int32_t x, int32_t y) const {
    return std::to_string(window_->GetLeft() + x) + " " + std::to_string(window_->GetTop() + y);
  }
  void PressWith(int32_t x, int32_t y, const std::string& rest) {
    // The program's event loop would have taken the last press's release.
    TbxEventsFlush(0xFFFF, 0);
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad("down " + Screen(x, y) + "\n" + rest, &error)) << error;
    tbx::PollInput();
    VClic click(x, y, TbxTickCount(), 0);
    click.SetClickCount(1);
    window_->DispatchClick(click);
  }
  void Drag(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    PressWith(x, y,
              "wait 2\nmove " + Screen(x + dx / 2, y + dy / 2) + "\nwait 2\nmove " +
                  Screen(x + dx, y + dy) + "\nwait 2\nup " + Screen(x + dx, y + dy) + "\n");
  }
  void Wheel(int32_t x, int32_t y, int16_t notches) {
    VClic click(x, y, TbxTickCount(), 0);
    click.SetWheelDelta(notches);
    window_->DispatchWheel(click);
  }
  VCellView* MakeView(int32_t columns, int32_t rows, bool bars = false) {
    auto* view = new VCellView(window_, bars, bars, bars, bars, columns, rows, false, false, false);
    view->SetPosition(0, 0, 0);
    view->SetSize(300, 200, 0);
    return view;
  }

  tbx::FakeClock clock_;
  bool madeMgr_ = false;
  VWindow* window_ = nullptr;
};

TEST_F(CellViews, ColumnsLieAtTheirRunningSums) {
  VCellView* view = MakeView(10, 10);
  EXPECT_EQ(view->GetColumnLeft(5, false), 320);
  EXPECT_EQ(view->GetColumnAtPosition(320, false), 5);
  EXPECT_EQ(view->GetColumnAtPosition(319, false), 4);
  EXPECT_EQ(view->GetColumnAtPosition(-1, false), 0);
  EXPECT_EQ(view->GetColumnAtPosition(800, false), 0) << "past the last column";
  view->SetColumnWidth(30, 2, false);
  view->SetColumnVisible(3, false, false);
  view->SetColumnWidth(200, 7, false);
  struct Case {
    int32_t column, left, width;
  } cases[] = {{1, 0, 80},   {2, 80, 30},   {3, 110, 0}, {4, 110, 80},
               {6, 270, 80}, {7, 350, 200}, {8, 550, 80}};
  for (const Case& c : cases) {
    EXPECT_EQ(view->GetColumnLeft(c.column, false), c.left) << c.column;
    EXPECT_EQ(view->GetColumnWidth(c.column, false), c.width) << c.column;
    EXPECT_EQ(view->GetColumnAtPosition(c.left, false), c.width > 0 ? c.column : c.column + 1)
        << c.column;
    if (c.width > 0) {
      EXPECT_EQ(view->GetColumnAtPosition(c.left + c.width - 1, false), c.column) << c.column;
    }
  }
  // Back at its defaults a column's record goes.
  view->SetColumnWidth(-1, 2, false);
  view->SetColumnVisible(3, true, false);
  EXPECT_EQ(view->GetColumnRecord(2), nullptr);
  EXPECT_EQ(view->GetColumnRecord(3), nullptr);
  EXPECT_EQ(view->GetColumnLeft(7, false), 480);
}

TEST_F(CellViews, DeletingColumnsRenumbersTheCurrentCellAndTheSelection) {
  struct Case {
    int32_t current, want;
  } cases[] = {{4, 0}, {7, 4}, {2, 2}};
  for (const Case& c : cases) {
    VCellView* view = MakeView(10, 10);
    view->SetCurrentCellAndSelect(c.current, 2, false, false);
    view->SelectRange(VCellRange(6, 1, 8, 3), c.current, 2, false);
    view->DeleteColumns(3, 3, true, true);
    EXPECT_EQ(view->CountColumns(), 7);
    EXPECT_EQ(view->GetCurrentColumnOfCell(), c.want) << c.current;
    EXPECT_TRUE(view->IsRangeSelected(VCellRange(3, 1, 5, 3))) << c.current;
    view->Close();
    delete view;
  }
  VCellView* view = MakeView(10, 10);
  view->InsertColumns(100, 2, true);
  EXPECT_EQ(view->CountColumns(), 12) << "inserted at 11";
  // Down to 3 columns, the selection left as it was, then clamped.
  view->SelectRange(VCellRange(5, 2, 6, 2), 5, 2, false);
  view->SelectRange(VCellRange(2, 1, 7, 1), 5, 2, false);
  view->DeleteColumns(4, 9, true, false);
  ASSERT_EQ(view->CountColumns(), 3);
  view->ClampSelectionToCounts();
  EXPECT_EQ(Show(view->GetSelection()), "(2,1,3,1)");
}

TEST_F(CellViews, ColumnsBeforeTheFirstScrollableOneStayOutOfTheScrollRange) {
  VCellView* view = MakeView(10, 10);
  VCellScrolledView* cells = VCellView::CellsOf(view->PaneAt(1, 1));
  ASSERT_EQ(cells->GetHorizontalExtent(), 800);
  cells->SetFirstScrollableColumn(3);
  int32_t position = -1, largest = -1, page = -1;
  cells->GetHorizontalScrollInfo(&position, &largest, &page);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(cells->GetScrollOffset().h, 160) << "the range starts at column 3";
  EXPECT_EQ(largest, 800 - 160 - 2 - cells->GetWidth());
  EXPECT_EQ(page, cells->GetWidth());
}

TEST_F(CellViews, ChoosingTheCurrentCellTakesTheSmallestCorner) {
  VCellView* view = MakeView(10, 10);
  VCellRangeList ranges = {VCellRange(4, 2, 4, 2), VCellRange(2, 5, 3, 5)};
  view->SetSelection(ranges, 0, -1, -1, false);
  EXPECT_EQ(view->GetCurrentColumnOfCell(), 4);
  EXPECT_EQ(view->GetCurrentRowOfCell(), 2);
}

TEST_F(CellViews, ScrollingByWholeColumnsEndsTheExtentOnAColumnEdge) {
  struct Case {
    int32_t width, want;
  } cases[] = {{100, 260}, {160, 240}};
  for (const Case& c : cases) {
    auto* view = new VCellView(window_, false, false, false, false, 3, 5, false, false, false);
    view->SetSize(c.width, 150, 0);
    view->SetScrollByColumns(true);
    view->UpdateHorizontalExtent(0);
    VCellScrolledView* cells = VCellView::CellsOf(view->PaneAt(1, 1));
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->GetWidth(), c.width);
    EXPECT_EQ(cells->GetHorizontalExtent(), c.want) << c.width;
    view->Close();
    delete view;
  }
}

// Fitting spreads a change over the columns after it; when they are all 0
// wide there is nothing to spread by and the last one takes it.
TEST_F(CellViews, FittingKeepsTheTotalWidthAndNeverDividesByZero) {
  VCellView* view = MakeView(4, 3);
  view->SetColumnFitting(1);
  view->SetColumnWidth(120, 1, false);
  EXPECT_EQ(view->GetColumnWidth(1, false) + view->GetColumnWidth(2, false) +
                view->GetColumnWidth(3, false) + view->GetColumnWidth(4, false),
            320);
  VCellView* zero = MakeView(3, 3);
  zero->SetColumnWidth(0, 2, false);
  zero->SetColumnWidth(0, 3, false);
  zero->SetColumnFitting(1);
  zero->SetColumnWidth(50, 1, false);
  EXPECT_EQ(zero->GetColumnWidth(2, false), 0);
  EXPECT_EQ(zero->GetColumnWidth(3, false), 30);
}

TEST_F(CellViews, SelectingAndDeselectingWithInversionRestoresTheScreen) {
  VCellView* view = MakeView(6, 12);
  view->SetSelectionShown(true);
  view->SetCurrentCellShown(true);
  window_->Invalidate(2);
  const TbxRaster before = Raster();
  view->SelectRange(VCellRange(2, 2, 3, 4), 0, 0, true);
  EXPECT_NE(Raster().pixels, before.pixels);
  // Selecting a cell already selected changes nothing on the screen.
  const TbxRaster selected = Raster();
  view->SelectRange(VCellRange(2, 3, 2, 3), 0, 0, true);
  EXPECT_EQ(Raster().pixels, selected.pixels);
  view->DeselectRange(VCellRange(2, 2, 3, 4), 0, 0, true);
  EXPECT_EQ(Raster().pixels, before.pixels);
  EXPECT_TRUE(view->GetSelection().empty());
}

// A frame that counts the clicks it gets.
class Editor : public VFrame {
 public:
  explicit Editor(VView* parent) : VFrame(parent, nullptr) {}
  bool DoClick(VClic&) override {
    ++clicks;
    return true;
  }
  int clicks = 0;
};

// A cell view that records the cell clicks that reach it.
class ClickedCells : public VCellView {
 public:
  explicit ClickedCells(VView* parent)
      : VCellView(parent, false, false, false, false, 6, 10, false, false, false) {}
  void ClickCell(VCellScrolledView*, int32_t column, int32_t row, VClic&) override {
    cells.push_back({column, row});
  }
  std::vector<std::pair<int32_t, int32_t>> cells;
};

TEST_F(CellViews, AClickOnAnObjectInACellGoesToTheObjectNotTheCell) {
  auto* view = new ClickedCells(window_);
  view->SetPosition(0, 0, 0);
  view->SetSize(300, 200, 0);
  auto* editor = new Editor(nullptr);
  view->AttachObject(2, 3, editor, true, false);
  EXPECT_EQ(editor->GetLeft(), 80);
  EXPECT_EQ(editor->GetTop(), 40);
  EXPECT_EQ(editor->GetWidth(), 80);
  int32_t column = 0, row = 0;
  EXPECT_NE(view->FindCellOf(editor, &column, &row), nullptr);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 3);
  VClic onEditor(100, 50, TbxTickCount(), 0), elsewhere(250, 130, TbxTickCount(), 0);
  window_->DispatchClick(onEditor);
  window_->DispatchClick(elsewhere);
  EXPECT_EQ(editor->clicks, 1);
  const std::vector<std::pair<int32_t, int32_t>> want = {{4, 7}};
  EXPECT_EQ(view->cells, want);
  // The object follows its column when the one before it grows.
  view->SetColumnWidth(100, 1, false);
  EXPECT_EQ(editor->GetLeft(), 100);
  // Taken out of its cell, the cell goes with it.
  view->RemoveObject(editor);
  EXPECT_EQ(view->GetCell(2, 3), nullptr);
  delete editor;
}

// Merging two rows of panes keeps the frames of the grid's edges: the
// column headers above and the column footers below.
TEST_F(CellViews, RemovingARowDividerKeepsTheHeadersAndTheFooters) {
  auto* view = new VCellView(window_, true, true, true, true, 6, 30, true, true, true);
  view->SetPosition(0, 0, 0);
  view->SetSize(300, 200, 0);
  VFrame* header = view->PaneAt(1, 1)->GetAttached(kAttachTopBand);
  VFrame* footer = view->PaneAt(1, 1)->GetAttached(kAttachBottomBand);
  ASSERT_NE(header, nullptr);
  ASSERT_NE(footer, nullptr);
  ASSERT_TRUE(view->AddDivider(true, 1, 80, false, false));
  EXPECT_EQ(view->PaneAt(1, 1)->GetAttached(kAttachTopBand), header) << "the header stays on top";
  EXPECT_EQ(view->PaneAt(1, 2)->GetAttached(kAttachBottomBand), footer);
  EXPECT_EQ(view->PaneAt(1, 1)->GetAttached(kAttachBottomBand), nullptr);
  view->RemoveDivider(true, 1);
  ASSERT_EQ(view->CountPaneRows(), 1);
  VSplittedPane* kept = view->PaneAt(1, 1);
  EXPECT_EQ(kept->GetAttached(kAttachTopBand), header);
  EXPECT_EQ(kept->GetAttached(kAttachBottomBand), footer) << "the footer is not lost";
  EXPECT_NE(kept->GetHorizontalBar(), nullptr);
}

// A cell that counts its releases.
class CountedCell : public VCell {
 public:
  explicit CountedCell(int* released) : released_(released) {}
  void WillRelease(VCellView*, int32_t, int32_t) override { ++*released_; }

 private:
  int* released_;
};

class CountingCells : public VCellView {
 public:
  explicit CountingCells(VView* parent)
      : VCellView(parent, false, false, false, false, 6, 10, false, false, false) {}
  VCell* CreateCell() override { return new CountedCell(&released); }
  int released = 0;
};

TEST_F(CellViews, DeletedColumnsReleaseTheirCellsAndCloseOrKeepTheirObjects) {
  auto* view = new CountingCells(window_);
  auto* closed = new Editor(nullptr);
  auto* kept = new Editor(nullptr);
  view->AttachObject(2, 3, closed, true, false);
  view->AttachObject(4, 5, kept, true, false);
  view->DeleteColumns(2, 1, true, true);
  EXPECT_EQ(view->released, 1);
  EXPECT_EQ(view->GetCell(1, 3), nullptr);
  int32_t column = 0, row = 0;
  EXPECT_NE(view->FindCellOf(kept, &column, &row), nullptr);
  EXPECT_EQ(column, 3) << "the later column moved down";
  view->DeleteColumns(3, 1, false, true);
  EXPECT_EQ(view->released, 2);
  EXPECT_EQ(view->FindCellOf(kept, &column, &row), nullptr);
  EXPECT_EQ(kept->clicks, 0) << "kept alive, detached";
  delete kept;
}

TEST_F(CellViews, TheWheelScrollsByWholeRows) {
  VCellView* view = MakeView(6, 40, true);
  view->SetScrollByRows(true);
  VCellScrolledView* cells = VCellView::CellsOf(view->PaneAt(1, 1));
  view->ScrollPane(0, 100, 1, 1, 1, true);
  ASSERT_EQ(cells->GetScrollOffset().v, 100);
  Wheel(50, 50, 1);  // -48 pixels, widened to three rows
  EXPECT_EQ(cells->GetScrollOffset().v, 40);
}

// A cell view with headers, split into two panes by a dragged split box,
// scrolled by a dragged thumb and the wheel.
TEST_F(CellViews, AScrolledViewWithHeadersAndTwoPanesMatchesItsGolden) {
  auto* view = new VCellView(window_, true, true, true, true, 12, 40, true, true, false);
  view->SetPosition(0, 0, 0);
  view->SetSize(300, 200, 0);
  view->SetSelectionShown(true);
  view->SetCurrentCellShown(true);
  view->SetColumnWidth(40, 2, false);
  view->SelectRange(VCellRange(2, 3, 3, 5), 2, 3, false);
  view->Invalidate(2);
  VSplittedPane* pane = view->PaneAt(1, 1);
  VSplitArea* area = pane->GetHSplitArea();
  ASSERT_NE(area, nullptr);
  // The horizontal bar's split box dragged 140 pixels to the right.
  Drag(area->GetLeft() + 2, area->GetTop() + 5, 140, 0);
  ASSERT_EQ(view->CountColumns(), 12);
  ASSERT_EQ(view->Panes().size(), 2u);
  view->Invalidate(2);  // the update the event loop would draw
  VSplittedPane* right = view->PaneAt(2, 1);
  ASSERT_NE(right, nullptr);
  VScrollBar* bar = right->GetHorizontalBar();
  ASSERT_NE(bar, nullptr);
  int32_t start = 0, length = 0;
  bar->ThumbGeometry(&start, &length);
  const int32_t x = right->GetLeft() + bar->GetLeft() + start + length / 2;
  const int32_t y = right->GetTop() + bar->GetTop() + bar->GetHeight() / 2;
  Drag(x, y, 30, 0);
  Wheel(right->GetLeft() + 60, 100, -2);
  EXPECT_GT(VCellView::CellsOf(right)->GetScrollOffset().h, 0);
  EXPECT_GT(VCellView::CellsOf(right)->GetScrollOffset().v, 0);
  EXPECT_EQ(VCellView::CellsOf(view->PaneAt(1, 1))->GetScrollOffset().v,
            VCellView::CellsOf(right)->GetScrollOffset().v)
      << "one row of panes scrolls together";
  // What the scrolls drew bit by bit is what a whole redraw draws.
  const TbxRaster scrolled = Raster();
  view->Invalidate(2);
  EXPECT_EQ(scrolled.pixels, Raster().pixels);
  EXPECT_TRUE(MatchesGolden(Raster(), "cell_view_two_panes"));
}

}  // namespace
