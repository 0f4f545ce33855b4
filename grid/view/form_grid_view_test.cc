#include "grid/view/form_grid_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawing/looks/appearance_manager.h"
#include "drawing/looks/look_handler.h"
#include "grid/model/grid_test_support.h"
#include "grid/view/grid_cell_controls.h"
#include "grid/view/layout_grid_view.h"
#include "gui/frames/key_switch.h"
#include "gui/scroll/scrolled_view.h"
#include "gui/split/view_splitter.h"
#include "gui/text/shared_text_edit.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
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

namespace {

struct RaisedEvent {
  GridEventTarget target;
  int32_t event;
  int32_t column;
  bool operator==(const RaisedEvent& o) const {
    return target == o.target && event == o.event && column == o.column;
  }
};

// A list box that records the events it raises and takes the mouse from
// the test.
class RecordingListBox : public TestListBox {
 public:
  explicit RecordingListBox(VView* parent) : TestListBox(parent) {}
  int32_t RaiseEvent(GridEventTarget target, int32_t event, int32_t column) override {
    events.push_back({target, event, column});
    return event == 42 ? headerAnswer : 0;
  }
  bool Raised(int32_t event) const {
    for (const RaisedEvent& e : events) {
      if (e.event == event) return true;
    }
    return false;
  }
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (const RaisedEvent& e : events) codes.push_back(e.event);
    return codes;
  }
  std::vector<RaisedEvent> events;
  int32_t headerAnswer = 0;
  mutable bool buttonDown = false;
  // The button goes up after this many polls (never when negative).
  mutable int32_t releaseAfterPolls = -1;
  int32_t dropAt = 0;

 protected:
  bool IsMouseButtonDown() const override {
    if (releaseAfterPolls == 0) buttonDown = false;
    if (releaseAfterPolls > 0) --releaseAfterPolls;
    return buttonDown;
  }
  VPoint GetMouseInView() const override {
    return heldAt.h >= 0 ? heldAt : TestListBox::GetMouseInView();
  }

 public:
  // Where the mouse is while tracking polls it (the platform's when h < 0).
  VPoint heldAt{-1, 0};

 protected:
  int32_t TrackRowDrag(VCellScrolledView*, int32_t, const VClic&) override { return dropAt; }
  int32_t TrackColumnDrag(VCellScrolledView*, int32_t, const VClic&) override { return 0; }
  bool TrackColumnResize(VCellScrolledView*, int32_t, const VClic&) override { return false; }
};

class ListBoxInput : public ListBoxDrawing {
 protected:
  static VScrolledView* Cells(VGridView* view) {
    auto* splitter = dynamic_cast<VViewSplitter*>(view->GetCurrentPane());
    return splitter != nullptr ? splitter->GetScrolledView(false) : nullptr;
  }
  void SetUp() override {
    tbx::SetClock(&clock_);
    ListBoxDrawing::SetUp();
  }
  void TearDown() override {
    ListBoxDrawing::TearDown();
    tbx::SetClock(nullptr);
  }
  // The list box of the drawing tests with its selection cleared.
  RecordingListBox* MakeInputListBox() {
    auto* view = new RecordingListBox(window_);
    view->SetPosition(0, 0, 0);
    view->SetSize(300, 200, 0);
    VGridColumn* names = AddColumn(view, "names", kValTextArray, 6, 120);
    AddColumn(view, "counts", kValLongArray, 6, 80);
    const char* texts[] = {"Ada", "Brook", "Cole", "Dana", "Ezra", "Fay"};
    for (int32_t row = 1; row <= 6; ++row) PutText(names, row, texts[row - 1]);
    view->SetRowCountByInsertDelete(6, true);
    view->ShowHeaders(true, true);
    return view;
  }
  static VKeySwitch Key(uint16_t key, bool shift = false) {
    const uint16_t character = key == kKeyTab ? 9 : 0;
    return VKeySwitch(character, key, false, false, shift);
  }
  static std::string Selected(VFormGridView* view) {
    std::string rows;
    for (int32_t row = 1; row <= view->CountRows(); ++row) {
      if (view->IsRowSelected(row)) rows += std::to_string(row);
    }
    return rows;
  }
  VClic Click(int16_t count = 1) {
    VClic click(10, 30, TbxTickCount(), 0);
    click.SetClickCount(count);
    return click;
  }
  tbx::FakeClock clock_;
};

TEST_F(ListBoxInput, UpAndDownMoveTheCurrentRow) {
  RecordingListBox* view = MakeInputListBox();
  view->HandleKeyDown(Key(kKeyUp));
  EXPECT_EQ(view->GetCurrentRow(), 6) << "no current row: up takes the last";
  EXPECT_EQ(Selected(view), "6");
  EXPECT_TRUE(view->Raised(31));
  view->events.clear();
  view->HandleKeyDown(Key(kKeyDown));
  EXPECT_EQ(view->GetCurrentRow(), 6) << "down at the last row";
  EXPECT_TRUE(view->events.empty());

  bool changed = false;
  view->DeselectAll(&changed);
  view->SetCurrentRow(0);
  view->HandleKeyDown(Key(kKeyDown));
  EXPECT_EQ(view->GetCurrentRow(), 1);
  EXPECT_EQ(Selected(view), "1");
  view->events.clear();
  view->HandleKeyDown(Key(kKeyUp));
  EXPECT_EQ(view->GetCurrentRow(), 1) << "up at row 1";
  EXPECT_TRUE(view->events.empty());
}

TEST_F(ListBoxInput, ShiftExtendsFromTheAnchor) {
  RecordingListBox* view = MakeInputListBox();
  bool changed = false;
  view->SelectRows(3, 1, 0, &changed);
  view->SetCurrentRow(3);
  view->HandleKeyDown(Key(kKeyDown, true));
  view->HandleKeyDown(Key(kKeyDown, true));
  EXPECT_EQ(Selected(view), "345");
  view->HandleKeyDown(Key(kKeyUp, true));
  EXPECT_EQ(Selected(view), "34") << "back towards the anchor drops the row left";
  EXPECT_EQ(view->GetCurrentRow(), 4);
  view->HandleKeyDown(Key(kKeyUp));
  EXPECT_EQ(Selected(view), "3");
  EXPECT_EQ(view->GetAnchorRow(), 0);
}

TEST_F(ListBoxInput, TabWrapsOverTheEnterableCells) {
  RecordingListBox* view = MakeInputListBox();
  view->EditCell(2, 6);
  ASSERT_TRUE(view->IsEditing());
  view->HandleKeyDown(Key(kKeyTab));
  int32_t column = 0, row = 0;
  ASSERT_TRUE(view->GetCurrentCell(&column, &row));
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1) << "past the last row to row 1";
  view->HandleKeyDown(Key(kKeyTab, true));
  ASSERT_TRUE(view->GetCurrentCell(&column, &row));
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 6) << "Shift+Tab goes back";
}

TEST_F(ListBoxInput, EscapeAndReturnEndTheEdit) {
  RecordingListBox* view = MakeInputListBox();
  view->EditCell(1, 2);
  ASSERT_TRUE(view->IsEditing());
  view->last->typed = std::make_unique<VMacText>();
  static_cast<VMacText*>(view->last->typed.get())->FromCString("Bea", kEncodingMacRoman);
  view->last->changed = true;
  view->events.clear();
  view->HandleKeyDown(Key(kKeyEscape));
  EXPECT_FALSE(view->IsEditing());
  EXPECT_EQ(view->Codes(), (std::vector<int32_t>{17, 14})) << "the key, no data change";
  EXPECT_EQ(Selected(view), "2");

  view->EditCell(1, 2);
  view->events.clear();
  view->HandleKeyDown(Key(kKeyReturn));
  EXPECT_EQ(view->Codes(), (std::vector<int32_t>{17, 14})) << "the same value";

  view->EditCell(1, 2);
  view->last->typed = std::make_unique<VMacText>();
  static_cast<VMacText*>(view->last->typed.get())->FromCString("Bea", kEncodingMacRoman);
  view->last->changed = true;
  view->events.clear();
  view->HandleKeyDown(Key(kKeyReturn));
  EXPECT_EQ(view->Codes(), (std::vector<int32_t>{17, 20, 14}));
  std::unique_ptr<VValue> stored(view->GetColumn(1)->data->GetElement(2));
  VMacText text;
  stored->GetString(&text);
  char buffer[16] = {};
  text.ToCString(buffer, sizeof buffer, 0);
  EXPECT_STREQ(buffer, "Bea");
}

TEST_F(ListBoxInput, AHeaderClickSortsUnlessItsMethodAnswers) {
  RecordingListBox* view = MakeInputListBox();
  VClic click = Click();
  view->headerAnswer = 1;
  view->ClickHeader(nullptr, 1, click);
  EXPECT_EQ(view->GetSortedColumn(), 0);
  EXPECT_FALSE(view->Raised(30));
  EXPECT_FALSE(view->IsHeaderPressed(1));

  view->headerAnswer = 0;
  view->ClickHeader(nullptr, 1, click);
  EXPECT_EQ(view->GetSortedColumn(), 1);
  EXPECT_TRUE(view->Raised(30));

  // Pressed and held: the sort waits for the release.
  view->events.clear();
  view->buttonDown = true;
  view->ClickHeader(nullptr, 2, click);
  EXPECT_TRUE(view->IsHeaderPressed(2));
  EXPECT_EQ(view->GetPendingFlags() & VFormGridView::kPendingHeaderPress, 1u);
  EXPECT_FALSE(view->Raised(30));
  view->buttonDown = false;
  view->Activated(0);
  EXPECT_EQ(view->GetPendingFlags(), 0u);
  EXPECT_FALSE(view->IsHeaderPressed(2));
}

TEST_F(ListBoxInput, AClickOnASelectedRowEditsAfterTheDoubleClickTime) {
  RecordingListBox* view = MakeInputListBox();
  VClic click = Click();
  view->ClickCell(nullptr, 1, 2, click);
  EXPECT_EQ(Selected(view), "2");
  EXPECT_EQ(view->GetPendingFlags(), 0u) << "the row was not selected before";
  view->ClickCell(nullptr, 1, 2, click);
  EXPECT_EQ(view->GetPendingFlags(), uint32_t(VFormGridView::kPendingEdit));
  view->Activated(0);
  EXPECT_FALSE(view->IsEditing()) << "within the double-click time";
  view->buttonDown = true;
  clock_.AdvanceTicks(TbxDoubleClickTicks() + 5);
  view->Activated(0);
  EXPECT_FALSE(view->IsEditing()) << "the button is still down";
  view->buttonDown = false;
  clock_.AdvanceTicks(TbxDoubleClickTicks() + 1);
  view->Activated(0);
  EXPECT_TRUE(view->IsEditing());
  EXPECT_TRUE(view->Raised(41));
  EXPECT_TRUE(view->Raised(15));

  // A double click raises 13 and edits nothing.
  RecordingListBox* other = MakeInputListBox();
  other->ClickCell(nullptr, 1, 3, click);
  other->ClickCell(nullptr, 1, 3, click);
  VClic twice = Click(2);
  other->ClickCell(nullptr, 1, 3, twice);
  EXPECT_TRUE(other->Raised(13));
  clock_.AdvanceTicks(TbxDoubleClickTicks() + 1);
  other->Activated(0);
  EXPECT_FALSE(other->IsEditing());
}

// On a busy machine a key typed after the double-click time can be read
// before the periodic pass has opened the edit: it opens the edit first and
// goes into it; a key within the time goes to the list as before.
TEST_F(ListBoxInput, AKeyTypedAfterTheDoubleClickTimeGoesIntoThePendingEdit) {
  struct Case {
    uint32_t after;
    bool edits;
  };
  for (const Case& c :
       {Case{TbxDoubleClickTicks() + 1, true}, Case{TbxDoubleClickTicks() / 2, false}}) {
    RecordingListBox* view = MakeInputListBox();
    VClic click = Click();
    view->ClickCell(nullptr, 1, 2, click);
    view->ClickCell(nullptr, 1, 2, click);
    ASSERT_EQ(view->GetPendingFlags(), uint32_t(VFormGridView::kPendingEdit));
    TbxEvent event{};
    event.what = kTbxKeyDown;
    event.message = uint32_t(0x06) << 8 | 'Z';
    event.when = click.GetTime() + c.after;
    const VKeySwitch key(event);
    ASSERT_TRUE(key.IsValid());
    view->HandleKeyDown(key);
    EXPECT_EQ(view->IsEditing(), c.edits) << c.after;
    EXPECT_EQ(view->Raised(41), c.edits) << c.after;
  }
}

TEST_F(ListBoxInput, ARightClickSelectsItsRowFirst) {
  RecordingListBox* view = MakeInputListBox();
  bool changed = false;
  view->SelectRows(1, 2, 0, &changed);
  VClic click = Click();
  click.SetContextual(true);
  view->ClickCell(nullptr, 1, 2, click);
  EXPECT_EQ(Selected(view), "12") << "a selected row keeps the selection";
  view->ClickCell(nullptr, 1, 4, click);
  EXPECT_EQ(Selected(view), "4");
  EXPECT_EQ(view->events.back().event, 31) << "after 4, the selection change";
  EXPECT_EQ(view->events[view->events.size() - 2].event, 4);
}

TEST_F(ListBoxInput, ARowDroppedLandsBeforeTheDropPosition) {
  const struct {
    int32_t drop;
    int32_t lands;  // 0: nothing moves
  } cases[] = {{5, 4}, {2, 0}, {3, 0}, {1, 1}};
  for (const auto& c : cases) {
    RecordingListBox* view = MakeInputListBox();
    view->dropAt = c.drop;
    VClic click = Click();
    view->ClickCell(nullptr, 1, 2, click);
    int32_t from = 0, to = 0;
    view->GetLastRowMove(&from, &to);
    std::unique_ptr<VValue> moved(view->GetColumn(1)->data->GetElement(c.lands ? c.lands : 2));
    VMacText text;
    moved->GetString(&text);
    char buffer[16] = {};
    text.ToCString(buffer, sizeof buffer, 0);
    EXPECT_STREQ(buffer, "Brook") << c.drop;
    EXPECT_EQ(to, c.lands) << c.drop;
    if (c.lands != 0) {
      EXPECT_EQ(Selected(view), std::to_string(c.lands));
      EXPECT_TRUE(view->Raised(34));
    }
    delete view;
  }
}

class Choice : public VFrame, public VGridChoiceSource {
 public:
  explicit Choice(const char* text) : VFrame(nullptr, nullptr) {
    value.FromCString(text, kEncodingMacRoman);
  }
  VValue* GetChosenValue() const override { return value.Clone(); }
  VMacText value;
};

TEST_F(ListBoxInput, ADropDownChoiceOnABooleanColumn) {
  RecordingListBox* view = MakeInputListBox();
  VGridColumn* flags = AddColumn(view, "flags", kValBooleanArray, 6, 60);
  VGridFormat format;
  format.booleanFormat = 1;
  format.trueText = "Yes";
  format.falseText = "No";
  flags->SetFormat(format, kFormatMaskAll);
  view->SetControlCell(3, 2);
  Choice yes("Yes"), maybe("Maybe");
  EXPECT_TRUE(view->Notify(&yes, 20000, 0));
  std::unique_ptr<VValue> stored(flags->data->GetElement(2));
  EXPECT_TRUE(stored->GetBoolean());
  EXPECT_TRUE(view->Raised(20));
  view->events.clear();
  view->Notify(&yes, 20000, 0);
  EXPECT_FALSE(view->Raised(20)) << "the same value";
  view->Notify(&maybe, 20000, 0);
  stored.reset(flags->data->GetElement(2));
  EXPECT_FALSE(stored->GetBoolean()) << "anything but the true text is false";
  EXPECT_TRUE(view->Raised(20));
}

}  // namespace

namespace {

TEST_F(ListBoxInput, SpaceAndClicksWorkTheCellsCheckBox) {
  RecordingListBox* view = MakeInputListBox();
  VGridColumn* flags = AddColumn(view, "flags", kValBooleanArray, 6, 60);
  VGridFormat format;
  format.booleanFormat = 2;
  flags->SetFormat(format, kFormatMaskAll);
  flags->EnableCellControl(true);
  ASSERT_NE(flags->cellControl, nullptr);
  view->EditCell(3, 2);
  view->events.clear();
  EXPECT_EQ(view->HandleKeyDown(VKeySwitch(32, kKeySpace, false, false, false)), 0);
  std::unique_ptr<VValue> stored(flags->data->GetElement(2));
  EXPECT_TRUE(stored->GetBoolean()) << "space toggles the box";
  EXPECT_TRUE(view->Raised(20));
  EXPECT_EQ(flags->cellControl->GetParent(), nullptr) << "the control is the column's again";

  // A click on the box in row 4 toggles it there.
  VRect box;
  flags->cellControl->SetSize(view->GetColumnWidth(3, false), view->GetRowHeight(4, false), 0);
  flags->cellControl->GetControl()->GetRect(&box);
  VClic click(view->GetColumnLeft(3, false) + box.GetLeft() + 2,
              view->GetRowTop(4, false) + box.GetTop() + 2, TbxTickCount(), 0);
  click.SetClickCount(1);
  view->ClickCell(nullptr, 3, 4, click);
  stored.reset(flags->data->GetElement(4));
  EXPECT_TRUE(stored->GetBoolean());
}

TEST_F(ListBoxDrawing, LayoutCommandsInsertCopyDeleteAndShowHidden) {
  auto* view = new VLayoutGridView(window_, nullptr);
  view->SetPosition(0, 0, 0);
  view->SetSize(300, 200, 0);
  VGridColumn* names = AddColumn(view, "names", kValTextArray, 3, 80);
  names->methodNumber = 9;
  names->firstList = 6;
  VGridColumn* hidden = AddColumn(view, "hidden", kValTextArray, 3, 80);
  hidden->storedVisibility = 0;
  hidden->visible = 0;
  view->layoutCurrentColumn = 1;
  EXPECT_TRUE(view->Notify(nullptr, 102, 0));
  ASSERT_EQ(view->CountColumns(), 3);
  EXPECT_EQ(view->GetColumn(1)->firstList, 6);
  EXPECT_EQ(view->GetColumn(1)->methodNumber, 0) << "a copy has no method";
  EXPECT_EQ(view->GetColumn(2), names);
  EXPECT_TRUE(view->Notify(nullptr, 104, 0));
  EXPECT_EQ(hidden->visible, 1);
  EXPECT_TRUE(view->Notify(nullptr, 104, 0));
  EXPECT_EQ(hidden->visible, 0);
  EXPECT_TRUE(view->Notify(nullptr, 103, 0));
  EXPECT_EQ(view->CountColumns(), 2);
  EXPECT_TRUE(view->Notify(nullptr, 101, 0));
  EXPECT_EQ(view->CountColumns(), 3);
}

}  // namespace

namespace {

TEST_F(ListBoxDrawing, CellControlsDrawInTheirCells) {
  auto* view = new TestListBox(window_);
  view->SetPosition(0, 0, 0);
  view->SetSize(300, 200, 0);
  VGridColumn* flags = AddColumn(view, "flags", kValBooleanArray, 4, 60);
  VGridColumn* states = AddColumn(view, "states", kValLongArray, 4, 80);
  VGridColumn* picks = AddColumn(view, "picks", kValTextArray, 4, 100);
  VGridFormat boxes;
  boxes.booleanFormat = 2;
  boxes.checkBoxTitle = "On";
  flags->SetFormat(boxes, kFormatMaskAll);
  flags->EnableCellControl(true);
  states->cellKind = 2;
  states->enterable = 0;
  states->EnableCellControl(true);
  const std::vector<std::string> choices = {"red", "green", "blue"};
  picks->SetChoiceArray(&choices);
  picks->EnableCellControl(true);
  ASSERT_NE(flags->cellControl, nullptr);
  ASSERT_NE(states->cellControl, nullptr);
  ASSERT_NE(picks->cellControl, nullptr);
  for (int32_t row = 1; row <= 4; ++row) {
    VBoolean on(row % 2 == 0);
    flags->data->SetElement(row, &on);
    PutLong(states->data.get(), row, (row - 1) % 3);
    PutText(picks, row, choices[size_t(row - 1) % 3].c_str());
  }
  view->SetRowCountByInsertDelete(4, true);
  view->ShowHeaders(true, true);
  EXPECT_TRUE(MatchesGolden(Draw(view), "grid_cell_controls"));
}

}  // namespace

namespace {

TEST_F(ListBoxInput, EscapeInThePopupKeepsTheItemBefore) {
  tbx::ResetInput();
  tbx::ResetScript();
  auto* drop = new VGridDropDownView(window_, {"One", "Two", "Three"});
  drop->SetPosition(20, 30, 0);
  drop->SetSize(120, 20, 0);
  const auto value = [&] {
    VMacText text;
    drop->GetValue()->GetString(&text);
    char buffer[32] = {};
    text.ToCString(buffer, sizeof buffer, 0);
    return std::string(buffer);
  };
  const auto open = [&](const std::string& keys) {
    auto* two = new VMacText;
    two->FromCString("Two", kEncodingMacRoman);
    drop->SetValue(two);
    TbxEventsFlush(0xFFFF, 0);
    std::string error;
    const std::string at =
        std::to_string(window_->GetLeft() + 50) + " " + std::to_string(window_->GetTop() + 40);
    ASSERT_TRUE(tbx::ScriptLoad("down " + at + "\nup " + at + "\nwait 2\n" + keys, &error))
        << error;
    tbx::PollInput();
    VClic click(50, 40, TbxTickCount(), 0);
    click.SetClickCount(1);
    drop->Activate(click);
  };
  open("key down\nkey escape\n");
  EXPECT_TRUE(drop->GetList()->WasCancelled());
  EXPECT_EQ(value(), "Two") << "the item current before stays";
  open("key down\nkey return\n");
  EXPECT_EQ(value(), "Three");
  tbx::ResetScript();
  tbx::ResetInput();
}

}  // namespace

// Something dragged over the list box: between rows the nearer boundary
// (the lower half of row 4 answers row 5) with an insertion line, onto a row
// the row itself, framed; the line is drawn across the pane at the row's top.
TEST_F(ListBoxInput, ADropAnswersTheRowOrTheBoundaryNearestThePointer) {
  RecordingListBox* view = MakeInputListBox();
  const int32_t header = view->GetHeaderHeight(false);
  const int32_t row4 = header + 3 * 20;
  struct Case {
    const char* name;
    int32_t y;
    bool cellOnly;
    int32_t mode;
    int32_t row;
    uint8_t feedback;
    int32_t shapeTop, shapeHeight;
  };
  const Case cases[] = {
      {"lower half of row 4, between rows", row4 + 15, false, 2, 5, 2, row4 + 10, 9},
      {"upper half of row 4, between rows", row4 + 4, false, 2, 4, 2, row4, 9},
      {"onto row 4", row4 + 15, false, 1, 4, 1, row4, 20},
      {"the cell alone", row4 + 15, true, 2, 4, 0, 0, 0},
      {"below the last row", header + 6 * 20 + 5, false, 2, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t row = 0, column = 0;
    VRect shape;
    view->TrackDropPosition(VPoint{130, c.y}, c.cellOnly, c.mode, &row, &column, &shape);
    EXPECT_EQ(row, c.row) << c.name;
    EXPECT_EQ(column, 2) << c.name << ": x 130 lies in the second column";
    EXPECT_EQ(view->GetDropFeedback(), c.feedback) << c.name;
    EXPECT_EQ(view->GetDropRow(), c.feedback != 0 ? c.row : -1) << c.name;
    EXPECT_EQ(shape.GetTop(), c.shapeTop) << c.name;
    EXPECT_EQ(shape.GetHeight(), c.shapeHeight) << c.name;
  }
  int32_t row = 0, column = 0;
  VRect shape;
  view->TrackDropPosition(VPoint{130, row4 + 15}, false, 2, &row, &column, &shape);
  const TbxRaster& drawn = Draw(view);
  EXPECT_EQ(Pixel(drawn, 50, header + 4 * 20), 0x000080u) << "the line at row 5's top";
  EXPECT_EQ(Pixel(drawn, 50, header + 4 * 20 + 1), 0x000080u) << "two pixels high";
  EXPECT_NE(Pixel(drawn, 50, header + 4 * 20 + 2), 0x000080u);
  EXPECT_TRUE(MatchesGolden(drawn, "grid_drop_feedback"));
  view->ClearDropPosition();
  EXPECT_EQ(view->GetDropRow(), -1);
  EXPECT_NE(Pixel(Draw(view), 50, header + 4 * 20), 0x000080u) << "cleared, nothing is drawn";
}

// A pointer held in the band along the pane's bottom scrolls a row a step
// while rows lie below; the drop then answers the row under it after the
// scroll.
TEST_F(ListBoxInput, ADropNearTheBottomEdgeScrollsARowAStep) {
  RecordingListBox* view = MakeInputListBox();
  view->SetSize(300, 100, 0);
  view->Relayout(true);
  VScrolledView* cells = Cells(view);
  ASSERT_NE(cells, nullptr);
  const int32_t bottomBand = view->GetHeaderHeight(false) + cells->GetHeight() - 4;
  view->buttonDown = true;
  view->releaseAfterPolls = 1;
  view->heldAt = VPoint{50, bottomBand};
  int32_t row = 0, column = 0;
  VRect shape;
  view->TrackDropPosition(VPoint{50, bottomBand}, false, 1, &row, &column, &shape);
  EXPECT_EQ(cells->GetScrollOffset().v, 20) << "the pane moved down one row";
  view->buttonDown = false;
  view->TrackDropPosition(VPoint{50, bottomBand}, false, 1, &row, &column, &shape);
  EXPECT_EQ(cells->GetScrollOffset().v, 20) << "no scrolling without the button";
  // The row under the point, the pane scrolled by a row.
  EXPECT_EQ(row, (bottomBand - view->GetHeaderHeight(false) + 20) / 20 + 1);
}

// A column with a method: the last result of that method (the list box's
// record of its sub-objects' runs) stops the sort when it is not 0, as the
// header event's own answer does.
TEST_F(ListBoxInput, AColumnMethodsLastResultStopsTheHeaderSort) {
  struct Results : IGridEventRunner {
    int32_t RunGridEvent(GridEventTarget, int32_t, int32_t) override { return 0; }
    bool IsGridCurrent() const override { return false; }
    int32_t GetMethodResult(int16_t method) const override { return method == 5 ? last : 0; }
    int32_t last = 0;
  } results;
  RecordingListBox* view = MakeInputListBox();
  view->SetEventRunner(&results);
  view->SetColumnMethodNumber(1, 5);
  VClic click = Click();
  results.last = 1;
  view->ClickHeader(nullptr, 1, click);
  EXPECT_EQ(view->GetSortedColumn(), 0);
  EXPECT_FALSE(view->Raised(30));
  results.last = 0;
  view->ClickHeader(nullptr, 1, click);
  EXPECT_EQ(view->GetSortedColumn(), 1);
  EXPECT_TRUE(view->Raised(30));
  view->SetEventRunner(nullptr);
}
