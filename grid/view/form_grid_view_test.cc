#include "grid/view/form_grid_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawing/looks/appearance_manager.h"
#include "drawing/looks/look_handler.h"
#include "grid/model/grid_test_support.h"
#include "grid/view/layout_grid_view.h"
#include "gui/text/shared_text_edit.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/runtime/real_format.h"
#include "tests/golden.h"

namespace {

using grid_test::GridWindowTest;

// An editor that holds the value it was given; the list box test views
// make it for every text-entry cell.
class HeldEditor : public VGridCellEditor {
 public:
  void SetValue(VValue* value, const VGridFormat&) override { start_.reset(value); }
  bool HasChanged() const override { return changed; }
  VValue* GetValue() const override { return typed ? typed->Clone() : start_->Clone(); }
  const VValue* GetStartValue() const override { return start_.get(); }
  void ValueSaved() override {}
  void EndEditing() override {}
  bool changed = false;
  std::unique_ptr<VValue> typed;

 private:
  std::unique_ptr<VValue> start_;
};

class TestListBox : public VFormGridView {
 public:
  explicit TestListBox(VView* parent) : VFormGridView(parent, nullptr) {}
  HeldEditor* last = nullptr;

 protected:
  VGridCellEditor* MakeCellEditor(int32_t, int32_t) override {
    last = new HeldEditor;
    return last;
  }
};

class ListBoxDrawing : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    MakeSharedTextEdit();
    InstallNumberTextHooks();
    window_->SetVisible(true);
  }
  void TearDown() override {
    FreeSharedTextEdit();
    GridWindowTest::TearDown();
  }
  // Binds a new column to a fresh array of rows elements of elementType.
  VGridColumn* AddColumn(VGridView* view, const std::string& name, uint8_t elementType,
                         int32_t rows, int16_t width) {
    MakeArray(name, elementType, rows);
    auto* column = new VGridColumn(width);
    auto data = std::make_unique<VGridVarData>(name, kGridVarNone);
    data->ResolveReference();
    column->data = std::move(data);
    std::string title = "T" + name;
    column->SetHeader(new VGridHeader(column, &title));
    view->AddColumn(column, view->CountColumns() + 1);
    return column;
  }
  VGridVarData* Binding(const std::string& name, uint8_t elementType, int32_t rows) {
    MakeArray(name, elementType, rows);
    auto* data = new VGridVarData(name, kGridVarNone);
    data->ResolveReference();
    return data;
  }
  static void PutText(VGridColumn* column, int32_t row, const char* text) {
    VMacText value;
    value.FromCString(text, kEncodingMacRoman);
    column->data->SetElement(row, &value);
  }
  static void PutLong(VGridData* data, int32_t row, int32_t number) {
    VLong value(number);
    data->SetElement(row, &value);
  }
  // A list box of a text column and a number column over six rows, rows 2
  // and 5 selected.
  TestListBox* MakeListBox() {
    auto* view = new TestListBox(window_);
    view->SetPosition(0, 0, 0);
    view->SetSize(300, 200, 0);
    VGridColumn* names = AddColumn(view, "names", kValTextArray, 6, 120);
    VGridColumn* counts = AddColumn(view, "counts", kValLongArray, 6, 80);
    names->colors.first = 0xFFFFFF;
    names->colors.second = 0xE0E8FF;
    counts->colors.first = 0xFFFFFF;
    counts->colors.second = 0xE0E8FF;
    const char* texts[] = {"Ada", "Brook", "Cole", "Dana", "Ezra", "Fay"};
    for (int32_t row = 1; row <= 6; ++row) {
      PutText(names, row, texts[row - 1]);
      PutLong(counts->data.get(), row, row * 111);
    }
    view->SetRowCountByInsertDelete(6, true);
    view->ShowHeaders(true, true);
    bool changed = false;
    view->SelectRows(2, 1, 1, &changed);
    view->SelectRows(5, 1, 1, &changed);
    return view;
  }
  const TbxRaster& Draw(VGridView* view) {
    view->Invalidate(2);
    return *TbxPortRaster(TbxWindowGetPort(window_->GetPort()));
  }
  static uint32_t Pixel(const TbxRaster& raster, int32_t x, int32_t y) {
    return raster.pixels[size_t(y) * size_t(raster.width) + size_t(x)] & 0xFFFFFF;
  }
  static uint32_t Look(int32_t index) { return GetCurrentColorTable()->GetTableColor(index); }
  // The first palette colour index whose colour passes test (0 for none).
  template <class Test>
  static int32_t ColorIndexWhere(Test test) {
    for (int32_t index = 100; index < 256; ++index) {
      const uint32_t c = Look(index);
      if (test(c >> 16, (c >> 8) & 0xFF, c & 0xFF)) return index;
    }
    return 0;
  }
  // The middle of a column's cell near its left edge (clear of its text).
  int32_t RowY(VGridView* view, int32_t row) const {
    return view->GetHeaderHeight(false) + (row - 1) * 20 + 10;
  }
};

TEST_F(ListBoxDrawing, SelectedRowsTakeTheLookColourOfTheirState) {
  TestListBox* view = MakeListBox();
  ASSERT_TRUE(view->RequestFocus() || view->HasFocus());
  ASSERT_TRUE(view->IsCurrentInActiveWindow());
  const TbxRaster& active = Draw(view);
  EXPECT_EQ(Pixel(active, 100, RowY(view, 2)), Look(kLookSelectedBack));
  EXPECT_EQ(Pixel(active, 100, RowY(view, 5)), Look(kLookSelectedBack));
  EXPECT_EQ(Pixel(active, 100, RowY(view, 3)), 0xE0E8FFu) << "odd rows: the second colour";
  EXPECT_EQ(Pixel(active, 100, RowY(view, 4)), 0xFFFFFFu) << "even rows: the first colour";
  EXPECT_TRUE(MatchesGolden(active, "grid_list_box_active"));
  EXPECT_EQ(Pixel(active, 299, RowY(view, 3)), 0xE0E8FFu) << "the last column has no line";
  EXPECT_EQ(Pixel(active, 119, RowY(view, 3)), 0xAAAAAAu) << "the others have one";

  TbxWindowHighlight(window_->GetPort(), false);
  ASSERT_FALSE(view->IsCurrentInActiveWindow());
  EXPECT_EQ(Pixel(Draw(view), 100, RowY(view, 2)), Look(kLookInactiveSelectedBack));
}
TEST_F(ListBoxDrawing, RowArraysColourAndStyleTheirRows) {
  TestListBox* view = MakeListBox();
  ASSERT_TRUE(view->RequestFocus() || view->HasFocus());
  const int32_t blue = ColorIndexWhere(
      [](uint32_t r, uint32_t g, uint32_t b) { return r < 0x40 && g < 0x60 && b > 0xC0; });
  const int32_t pale = ColorIndexWhere([](uint32_t r, uint32_t g, uint32_t b) {
    return r > 0xB0 && g > 0xB0 && b > 0x80 && (r & g & b) != 0xFF;
  });
  ASSERT_NE(blue, 0);
  ASSERT_NE(pale, 0);
  VGridVarData* styles = Binding("rowStyles", kValLongArray, 6);
  VGridVarData* texts = Binding("rowTexts", kValLongArray, 6);
  VGridVarData* backs = Binding("rowBacks", kValLongArray, 6);
  for (int32_t row = 1; row <= 6; ++row) {
    PutLong(styles, row, -255);
    PutLong(texts, row, -255);
    PutLong(backs, row, -255);
  }
  PutLong(texts, 2, blue);  // a selected row
  PutLong(styles, 3, 1 | 4);
  PutLong(backs, 4, pale);
  PutLong(backs, 1, -255);
  view->SetRowBinding(0, styles);
  view->SetRowBinding(1, texts);
  view->SetRowBinding(2, backs);
  view->GetHeader(1)->SetSortIndicator(1, true);
  view->GetHeader(2)->SetSortIndicator(2, true);
  const TbxRaster& drawn = Draw(view);
  EXPECT_EQ(Pixel(drawn, 100, RowY(view, 4)), Look(pale)) << "the row's background";
  EXPECT_EQ(Pixel(drawn, 100, RowY(view, 3)), 0xE0E8FFu) << "-255 leaves the column's";
  EXPECT_EQ(Pixel(drawn, 100, RowY(view, 2)), Look(kLookSelectedBack));
  EXPECT_TRUE(MatchesGolden(drawn, "grid_list_box_row_arrays"));
}

TEST_F(ListBoxDrawing, AnOpenEditHighlightsNothing) {
  TestListBox* view = MakeListBox();
  ASSERT_TRUE(view->RequestFocus() || view->HasFocus());
  view->GetColumn(1)->enterable = 1;
  view->EditCell(1, 3);
  ASSERT_TRUE(view->IsEditing());
  const TbxRaster& drawn = Draw(view);
  EXPECT_EQ(Pixel(drawn, 100, RowY(view, 2)), 0xFFFFFFu);
  EXPECT_EQ(Pixel(drawn, 100, RowY(view, 5)), 0xE0E8FFu);
}

TEST_F(ListBoxDrawing, TheLayoutGridNamesTheElements) {
  auto* view = new VLayoutGridView(window_, nullptr);
  view->SetPosition(0, 0, 0);
  view->SetSize(300, 200, 0);
  view->ShowHeaders(true, true);
  AddColumn(view, "tNames", kValTextArray, 3, 120);
  auto* unbound = new VGridColumn(100);
  std::string title = "None";
  unbound->SetHeader(new VGridHeader(unbound, &title));
  view->AddColumn(unbound, 2);
  view->SetRowCountByInsertDelete(4, true);
  view->SetHeaderSelected(2, true);
  EXPECT_TRUE(MatchesGolden(Draw(view), "grid_layout_cells"));
}

TEST_F(ListBoxDrawing, MeasuringColumnsAndHeaders) {
  TestListBox* view = MakeListBox();
  VGridColumn* flags = AddColumn(view, "flags", kValBooleanArray, 3, 60);
  VGridFormat format;
  format.booleanFormat = 1;
  format.trueText = "Yes";
  format.falseText = "No";
  flags->SetFormat(format, kFormatMaskAll);
  VGridFont font;
  flags->GetEffectiveFont(&font);
  const int32_t yes = TbxTextWidthOf(font.family, font.size, font.style, "Yes", 3);
  int32_t width = 0, height = 0;
  view->MeasureColumn(3, &width, &height);
  EXPECT_EQ(width, yes + 9 + 4) << "the wider text, the drop-down arrow and the margin";
  EXPECT_GT(height, 4);

  format.booleanFormat = 2;
  format.checkBoxTitle = "";
  flags->SetFormat(format, kFormatMaskAll);
  view->MeasureColumn(3, &width, &height);
  EXPECT_EQ(width, 13 + 4) << "a check box without title";

  view->MeasureColumn(1, &width, &height);
  const int32_t brook = TbxTextWidthOf(font.family, font.size, font.style, "Brook", 5);
  EXPECT_EQ(width, brook + 4) << "the widest text";
  view->MeasureHeader(1, &width, &height);
  EXPECT_EQ(height, view->GetHeaderHeight(false));
  EXPECT_GT(width, 4);
  view->MeasureColumn(99, &width, &height);
  EXPECT_EQ(width, 0);
}

}  // namespace
