#include "grid/view/grid_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "drawing/painters/vpainter.h"
#include "grid/model/grid_test_support.h"
#include "kernel/values/vstring_kinds.h"
#include "gui/text/shared_text_edit.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

namespace {

using grid_test::GridWindowTest;

// An editor that holds a text; the cell editors give the real ones.
class TextEditor : public VGridCellEditor {
 public:
  explicit TextEditor(int* ended) : ended_(ended) {}
  void SetValue(VValue* value, const VGridFormat&) override { start_.reset(value); }
  bool HasChanged() const override { return !typed.empty(); }
  VValue* GetValue() const override {
    auto* text = new VMacText;
    text->FromCString(typed.c_str(), kEncodingMacRoman);
    return text;
  }
  const VValue* GetStartValue() const override { return start_.get(); }
  void ValueSaved() override {}
  void EndEditing() override { ++*ended_; }
  std::string typed;

 private:
  std::unique_ptr<VValue> start_;
  int* ended_;
};

class EditingGrid : public VGridView {
 public:
  explicit EditingGrid(VView* parent) : VGridView(parent, nullptr) {}
  TextEditor* last = nullptr;
  int ended = 0;

 protected:
  VGridCellEditor* MakeCellEditor(int32_t, int32_t) override {
    last = new TextEditor(&ended);
    return last;
  }
};

std::string Text(VValue* value) {
  std::unique_ptr<VValue> owned(value);
  VMacText text;
  owned->GetString(&text);
  char buffer[64] = {};
  text.ToCString(buffer, sizeof buffer, 0);
  return buffer;
}

class GridViews : public GridWindowTest {
 protected:
  // A view of `columns` text columns bound to arrays c1.. of `rows` elements.
  EditingGrid* MakeGrid(int32_t columns, int32_t rows, int16_t width = 60) {
    auto* view = new EditingGrid(window_);
    view->SetPosition(0, 0, 0);
    view->SetSize(300, 200, 0);
    for (int32_t k = 1; k <= columns; ++k) {
      const std::string name = "c" + std::to_string(k);
      MakeArray(name, kValTextArray, rows);
      auto* column = new VGridColumn(width);
      auto data = std::make_unique<VGridVarData>(name, kGridVarNone);
      data->ResolveReference();
      column->data = std::move(data);
      column->SetHeader(new VGridHeader(column, nullptr));
      view->AddColumn(column, k);
    }
    view->SetRowCountByInsertDelete(rows, true);
    return view;
  }
  void Put(VGridView* view, int32_t column, int32_t row, const char* text) {
    VMacText value;
    value.FromCString(text, kEncodingMacRoman);
    view->GetColumn(column)->data->SetElement(row, &value);
  }
};

TEST_F(GridViews, TheLastColumnStretchesAndKeepsItsOwnWidth) {
  EditingGrid* view = MakeGrid(2, 3, 100);
  EXPECT_EQ(view->GetStretchedColumn(), 2);
  EXPECT_EQ(view->GetColumnWidth(2, false), 200) << "to the pane's right edge";
  EXPECT_EQ(view->GetStretchedWidth(), 100);
  view->SetSize(400, 200, 0);
  EXPECT_EQ(view->GetColumnWidth(2, false), 300) << "grows with the pane";

  // Every column 80 wide: the last is stretched again from 80.
  view->SetColumnWidth(0, 80);
  EXPECT_EQ(view->GetColumnWidth(1, false), 80);
  EXPECT_EQ(view->GetColumnWidth(2, false), 320);
  EXPECT_EQ(view->GetStretchedWidth(), 80);

  // Hiding the last column stretches the one before it.
  view->ShowColumn(2, false);
  EXPECT_EQ(view->GetLastVisibleColumn(), 1);
  EXPECT_EQ(view->GetColumnWidth(1, false), 400);
  EXPECT_EQ(view->GetColumnWidth(2, false), 0);
  view->ShowColumn(0, true);
  EXPECT_EQ(view->GetColumnWidth(1, false), 80);
}

TEST_F(GridViews, ColumnsMoveAndGo) {
  EditingGrid* view = MakeGrid(3, 2, 50);
  VGridColumn* first = view->GetColumn(1);
  VGridColumn* third = view->GetColumn(3);
  view->MoveColumn(3, 3);
  EXPECT_EQ(view->GetColumn(3), third);
  EXPECT_EQ(view->GetColumnWidth(3, false), 200);
  view->MoveColumn(3, 1);
  EXPECT_EQ(view->GetColumn(1), third);
  EXPECT_EQ(view->GetColumn(2), first);
  EXPECT_EQ(third->width, 50) << "the stretched column got its own width back";
  EXPECT_EQ(view->GetColumnWidth(3, false), 200) << "the new last column is stretched";

  // Deleting the column being edited commits the edit first.
  Put(view, 3, 1, "old");
  view->SetCurrentCell(3, 1, true);
  ASSERT_TRUE(view->IsEditing());
  view->last->typed = "new";
  const std::string name = view->GetColumn(3)->GetVarData()->variableName;
  view->DeleteColumns(3, 1, true, true);
  EXPECT_EQ(view->ended, 1);
  EXPECT_FALSE(view->IsEditing());
  EXPECT_EQ(view->CountColumns(), 2);
  VGridVarData saved(name, kGridVarNone);
  saved.ResolveReference();
  EXPECT_EQ(Text(saved.GetElement(1)), "new");
  EXPECT_EQ(Text(saved.GetElement(0)), "old") << "element 0 keeps the starting value";

  // Deleting a column before the edited one moves the edit down.
  view->SetCurrentCell(2, 2, true);
  view->DeleteColumns(1, 1, true, true);
  int32_t k = 0, r = 0;
  EXPECT_TRUE(view->GetCurrentCell(&k, &r));
  EXPECT_EQ(k, 1);
  EXPECT_EQ(r, 2);
}

TEST_F(GridViews, EnterableOffEndsTheEditWithoutStoring) {
  EditingGrid* view = MakeGrid(3, 3);
  Put(view, 3, 2, "kept");
  view->SetCurrentCell(3, 2, true);
  view->last->typed = "typed";
  view->SetColumnEnterable(3, false);
  EXPECT_FALSE(view->IsEditing());
  EXPECT_EQ(Text(view->GetColumn(3)->data->GetElement(2)), "kept");
  EXPECT_EQ(view->GetColumn(3)->enterable, 0);

  // An unchanged value commits nothing.
  view->SetColumnEnterable(0, true);
  view->SetCurrentCell(1, 1, true);
  EXPECT_FALSE(view->CommitCellEdit());
}

TEST_F(GridViews, NextEditableCellWrapsBothWays) {
  EditingGrid* view = MakeGrid(4, 3);
  view->SetColumnEnterable(1, false);
  view->SetColumnEnterable(4, false);
  int32_t k = 0, r = 0;
  ASSERT_TRUE(view->FindNextEditableCell(3, 3, &k, &r, false, false));
  EXPECT_EQ(k, 2);
  EXPECT_EQ(r, 1) << "past the last row: row 1";
  ASSERT_TRUE(view->FindNextEditableCell(2, 1, &k, &r, true, true));
  EXPECT_EQ(k, 3);
  EXPECT_EQ(r, 3) << "before row 1: the last row";
  ASSERT_TRUE(view->FindNextEditableCell(2, 2, &k, &r, false, false));
  EXPECT_EQ(k, 3);
  EXPECT_EQ(r, 2);
  EXPECT_FALSE(view->FindNextEditableCell(5, 1, &k, &r, false, false));
  EXPECT_EQ(k, -1);
}

TEST_F(GridViews, GridLinesLieOnTheLastPixels) {
  EditingGrid* view = MakeGrid(1, 1);
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 60, 60}, 0);
  ASSERT_NE(port, 0u);
  {
    VPainter painter(port);
    painter.SetFillColorRGB(0xFFFFFF);
    painter.PaintRect(0, 0, 60, 60);
    view->verticalLineColor = 0xFF0000;
    view->DrawGridLines(&painter, 10, 20, 30, 15, true, true);
  }
  const TbxRaster* raster = TbxPortRaster(port);
  auto at = [&](int x, int y) { return raster->At(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(39, 20), 0xFF0000u) << "vertical line from y 20";
  EXPECT_EQ(at(39, 33), 0xFF0000u);
  EXPECT_EQ(at(10, 34), 0xAAAAAAu) << "horizontal line in grey, from x 10";
  EXPECT_EQ(at(38, 34), 0xAAAAAAu);
  EXPECT_EQ(at(40, 20), 0xFFFFFFu);
  EXPECT_EQ(at(39, 35), 0xFFFFFFu);
  EXPECT_EQ(at(9, 34), 0xFFFFFFu);
  TbxPortDispose(port);
}

TEST_F(GridViews, SortingByAColumnCarriesTheOthersAndAlternates) {
  EditingGrid* view = MakeGrid(2, 3);
  const char* names[] = {"b", "c", "a"};
  const char* others[] = {"2", "3", "1"};
  for (int i = 0; i < 3; ++i) {
    Put(view, 1, i + 1, names[i]);
    Put(view, 2, i + 1, others[i]);
  }
  view->SortByColumn(1, -1);
  EXPECT_EQ(view->GetSortedColumn(), 1);
  EXPECT_EQ(view->GetHeader(1)->sortIndicator, 1);
  EXPECT_EQ(Text(view->GetColumn(1)->data->GetElement(1)), "a");
  EXPECT_EQ(Text(view->GetColumn(2)->data->GetElement(1)), "1");
  view->SortByColumn(1, -1);
  EXPECT_EQ(view->GetHeader(1)->sortIndicator, 2);
  EXPECT_EQ(Text(view->GetColumn(1)->data->GetElement(1)), "c");
  EXPECT_EQ(Text(view->GetColumn(2)->data->GetElement(1)), "3");
  view->SortByColumns({2}, {1});
  EXPECT_EQ(Text(view->GetColumn(1)->data->GetElement(1)), "a");
  EXPECT_EQ(view->GetHeader(1)->sortIndicator, 0) << "a column that only follows";
}

TEST_F(GridViews, AccessorsAnswerTheirNoneValues) {
  EditingGrid* view = MakeGrid(2, 1);
  view->ApplyColumnDefaults(1);
  EXPECT_EQ(view->GetColumn(1)->width, 120);
  EXPECT_EQ(view->GetColumn(1)->minimumWidth, 10);
  EXPECT_EQ(view->GetColumn(1)->maximumWidth, 32000);
  VGridColor pair;
  view->GetColumnColors(9, &pair);
  EXPECT_EQ(pair.first, 0xFFFFFF);
  EXPECT_EQ(pair.second, 0xFFFFFF);
  EXPECT_EQ(view->GetColumnVariableKind(9), 10);
  EXPECT_EQ(view->GetHeaderVariableKind(9), 10);
  view->SetHeaderVariable(2, "<>x", 10);
  std::string name;
  view->GetHeaderVariableDisplayName(2, &name);
  EXPECT_EQ(name, "<>x");
  view->GetHeaderVariableName(2, &name);
  EXPECT_EQ(name, "x");
  view->SetColumnEventMask(0, 5, 6);
  uint32_t mask[2];
  view->GetColumnEventMask(2, mask);
  EXPECT_EQ(mask[1], 6u);
  view->SetColumnName(0, "ignored");
  view->GetColumnName(1, &name);
  EXPECT_EQ(name, "") << "the name has no 0 = all form";
}

}  // namespace

namespace {

TEST_F(GridViews, GoldenHeaders) {
  MakeSharedTextEdit();
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 24, 240}, 0);
  ASSERT_NE(port, 0u);
  {
    VPainter painter(port);
    painter.SetFillColorRGB(0xFFFFFF);
    painter.PaintRect(0, 0, 240, 24);
    std::string titles[] = {"Name", "Right", "Down"};
    VGridHeader plain(nullptr, &titles[0]);
    VGridHeader right(nullptr, &titles[1]);
    VGridFont bold;
    bold.style = kGridBold;
    bold.alignment = 2;
    bold.color = 0x0000C0;
    right.SetFont(bold, kFontMaskAll);
    VGridHeader down(nullptr, &titles[2]);
    down.state = 1;
    HeaderDrawing how;
    plain.Draw(&painter, VRect(0, 0, 80, 20), how);
    right.Draw(&painter, VRect(80, 0, 80, 20), how);
    down.Draw(&painter, VRect(160, 0, 80, 20), how);
  }
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "grid_headers"));
  TbxPortDispose(port);
  FreeSharedTextEdit();
}

}  // namespace

namespace {

TEST(GridDefaults, AlignmentByValueKind) {
  EXPECT_EQ(VGridView::DefaultAlignmentForKind(kValueKindReal, 0), 2);
  EXPECT_EQ(VGridView::DefaultAlignmentForKind(kValueKindDate, 0), 2);
  EXPECT_EQ(VGridView::DefaultAlignmentForKind(kValueKindString, 0), 1);
  EXPECT_EQ(VGridView::DefaultAlignmentForKind(kValueKindBoolean, 0), 1);
  EXPECT_EQ(VGridView::DefaultAlignmentForKind(kValueKindImage, 0), 1);
}

}  // namespace

namespace {

TEST_F(GridViews, ScrollingBringsColumnsAndRowsIntoView) {
  EditingGrid* view = MakeGrid(10, 50, 60);
  VSplittedPane* pane = view->GetCurrentPane();
  ASSERT_NE(pane, nullptr);
  VCellScrolledView* cells = VCellView::CellsOf(pane);
  ASSERT_NE(cells, nullptr);
  const int32_t width = cells->GetWidth(), height = cells->GetHeight();
  EXPECT_EQ(view->ScrollColumnIntoView(pane, 8, false), 480 - width) << "its right edge shows";
  EXPECT_EQ(cells->GetScrollOffset().h, 480 - width);
  EXPECT_EQ(view->ScrollColumnIntoView(pane, 8, false), 0) << "already in view";
  EXPECT_EQ(view->ScrollColumnIntoView(pane, 1, false), -(480 - width));
  EXPECT_EQ(view->ScrollColumnIntoView(pane, 11, false), 0) << "no such column";

  EXPECT_EQ(view->ScrollRowIntoView(pane, 20, false, false), 400 - height);
  EXPECT_EQ(cells->GetScrollOffset().v, 400 - height);
  const int32_t scrolled = cells->GetScrollOffset().v;
  // With top alignment the distance is cut to whole rows.
  EXPECT_EQ(view->ScrollRowIntoView(pane, 30, true, false), (580 - scrolled) / 20 * 20);
  EXPECT_EQ(view->ScrollRowIntoView(pane, 51, true, false), 0) << "no such row";
}

}  // namespace
