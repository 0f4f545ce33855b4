#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "grid/model/grid_test_support.h"
#include "grid/view/form_grid_view.h"
#include "grid/view/grid_cell_controls.h"
#include "grid/view/grid_text_editor.h"
#include "gui/frames/key_switch.h"
#include "gui/text/shared_text_edit.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_input.h"
#include "platform/tbx_png.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/real_format.h"
#include "tests/golden.h"

namespace {

using grid_test::GridWindowTest;

class CellEditors : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    MakeSharedTextEdit();
    InstallNumberTextHooks();
    window_->SetVisible(true);
    view_ = new VFormGridView(window_, nullptr);
    view_->SetPosition(0, 0, 0);
    view_->SetSize(300, 200, 0);
  }
  void TearDown() override {
    FreeSharedTextEdit();
    GridWindowTest::TearDown();
  }
  VGridColumn* AddColumn(const std::string& name, uint8_t elementType, int32_t rows = 3) {
    MakeArray(name, elementType, rows);
    auto* column = new VGridColumn(80);
    auto data = std::make_unique<VGridVarData>(name, kGridVarNone);
    data->ResolveReference();
    column->data = std::move(data);
    column->SetHeader(new VGridHeader(column, nullptr));
    view_->AddColumn(column, view_->CountColumns() + 1);
    view_->SetRowCountByInsertDelete(rows, true);
    return column;
  }
  static VMacText* Text(const char* text) {
    auto* value = new VMacText;
    value->FromCString(text, kEncodingMacRoman);
    return value;
  }
  VFormGridView* view_ = nullptr;
};

TEST_F(CellEditors, ReopeningKeepsAWholeSelectionWhole) {
  VGridColumn* names = AddColumn("names", kValTextArray);
  VGridFormat format;
  VGridInputTextBox box(view_, names, kValueKindString);
  box.SetValue(Text("Ada"), format, false);
  int32_t start = 0, end = 0;
  box.GetTextEdit()->GetSelection(&start, &end);
  EXPECT_EQ(start, 3) << "after an empty text the caret goes to the end";
  box.SetValue(Text("Brook"), format, true);
  box.SetValue(Text("Cole Dana"), format, false);
  box.GetTextEdit()->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 9) << "the old text was selected whole";
  box.GetTextEdit()->SetSelection(2, 2);
  box.SetValue(Text("Ezra Fay"), format, false);
  box.GetTextEdit()->GetSelection(&start, &end);
  EXPECT_EQ(start, 2) << "a caret keeps its place";
  EXPECT_EQ(end, 2);
  EXPECT_FALSE(box.HasChanged());
}

TEST_F(CellEditors, TheDropDownBoxStepsThroughItsItems) {
  VGridColumn* names = AddColumn("names", kValTextArray);
  VGridFormat format;
  VGridInputTextBoxWithDropDown box(view_, names, kValueKindString, {"one", "two", "three"},
                                    format);
  box.SetValue(Text("other"), format);
  EXPECT_EQ(box.GetCurrentItem(), 0) << "no item has the value's text";
  EXPECT_EQ(box.HandleKey(VKeySwitch(0, kKeyUp, false, false, false)), 0);
  EXPECT_EQ(box.GetCurrentItem(), 3) << "up from none: the last";
  box.HandleKey(VKeySwitch(0, kKeyDown, false, false, false));
  EXPECT_EQ(box.GetCurrentItem(), 3) << "the last stays";
  EXPECT_EQ(box.GetTextEdit()->GetAllText(), "three");
  EXPECT_TRUE(box.HasChanged());
  box.SetValue(Text("two"), format);
  EXPECT_EQ(box.GetCurrentItem(), 2);
  box.HandleKey(VKeySwitch(0, kKeyUp, false, false, false));
  box.HandleKey(VKeySwitch(0, kKeyUp, false, false, false));
  EXPECT_EQ(box.GetCurrentItem(), 1) << "1 stays 1";
}

TEST_F(CellEditors, TheBoxButtonPicksFromThePopup) {
  tbx::ResetInput();
  tbx::ResetScript();
  tbx::FakeClock clock;
  tbx::SetClock(&clock);
  VGridColumn* names = AddColumn("names", kValTextArray);
  VGridFormat format;
  auto* box = new VGridInputTextBoxWithDropDown(view_, names, kValueKindString,
                                                {"one", "two", "three"}, format);
  box->SetPosition(10, 30, 0);
  box->SetSize(120, 20, 0);
  box->SetValue(Text("one"), format);
  TbxEventsFlush(0xFFFF, 0);
  const std::string at =
      std::to_string(window_->GetLeft() + 125) + " " + std::to_string(window_->GetTop() + 40);
  std::string error;
  // The screen is written out while the list is open.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qz_cell_popup_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string shot = (folder / "open.png").string();
  ASSERT_TRUE(tbx::ScriptLoad(
      "down " + at + "\nup " + at + "\nwait 2\ndump " + shot + "\nkey down\nkey return\n", &error))
      << error;
  tbx::PollInput();
  VClic click(115, 10, TbxTickCount(), 0);
  click.SetClickCount(1);
  EXPECT_TRUE(box->DispatchClick(click));
  EXPECT_EQ(box->GetTextEdit()->GetAllText(), "two");
  EXPECT_EQ(box->GetCurrentItem(), 2);
  EXPECT_TRUE(box->HasChanged());
  // The open list shows its items under the box, the current one hilited,
  // over the window drawn again beneath it.
  TbxRaster screen, open;
  ASSERT_EQ(TbxPngRead(shot, &screen), kNoErr);
  const TbxRect frame{int16_t(window_->GetTop()), int16_t(window_->GetLeft()),
                      int16_t(window_->GetTop() + 140), int16_t(window_->GetLeft() + 160)};
  TbxRasterAllocate(&open, frame.right - frame.left, frame.bottom - frame.top, 0);
  for (int32_t y = 0; y < open.height; ++y)
    for (int32_t x = 0; x < open.width; ++x)
      open.Row(y)[x] = screen.At(frame.left + x, frame.top + y);
  EXPECT_TRUE(MatchesGolden(open, "grid_cell_popup_open"));
  std::filesystem::remove_all(folder);
  delete box;
  tbx::ResetScript();
  tbx::ResetInput();
  tbx::SetClock(nullptr);
}

TEST_F(CellEditors, DatesEditInTheColumnsDateFormat) {
  VGridFormat format;
  format.dateFormat = 2;
  DateRec rec{};
  rec.day = 5;
  rec.month = 3;
  rec.year = 2024;
  VDate date(rec);
  unsigned char expected[256] = {};
  DateToString(rec, expected, 2);
  const std::string text(reinterpret_cast<const char*>(expected + 1), expected[0]);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(EditText(date, format), text);
  format.dateFormat = 1;
  EXPECT_NE(EditText(date, format), text) << "another format, another text";
}

TEST_F(CellEditors, TextsTurnIntoTheColumnsValues) {
  VGridColumn* counts = AddColumn("counts", kValLongArray);
  std::unique_ptr<VValue> number(TextToCellValue("42", *counts));
  ASSERT_TRUE(number);
  EXPECT_EQ(number->GetLong(), 42);
  EXPECT_EQ(TextToCellValue("4x2", *counts), nullptr) << "refused";
  VGridColumn* names = AddColumn("names", kValTextArray);
  VGridInputTextBox box(view_, names, kValueKindString);
  box.GetTextEdit()->SetAllText(std::string(kGridCellTextMax + 10, 'a'));
  std::unique_ptr<VValue> cut(box.GetValue());
  VMacText text;
  cut->GetString(&text);
  EXPECT_EQ(text.GetLength(), kGridCellTextMax) << "cut to what a cell stores";
  EXPECT_EQ(int32_t(box.GetTextEdit()->GetAllText().size()), kGridCellTextMax)
      << "and the box shows the cut text";
}

TEST_F(CellEditors, ThreeStateBoxesCycleAndDrawDisabled) {
  VGridCheckBoxView box(view_, true);
  box.SetSize(40, 20, 0);
  VGridControl* control = box.GetControl();
  VRect r;
  control->GetRect(&r);
  EXPECT_EQ(r.GetWidth(), 13);
  const VPoint inside{r.GetLeft() + 3, r.GetTop() + 3};
  EXPECT_FALSE(box.Click(VPoint{r.GetLeft() + 30, r.GetTop()})) << "outside the box";
  for (int32_t state : {1, 2, 0}) {
    EXPECT_TRUE(box.Click(inside));
    EXPECT_EQ(box.GetValue()->GetLong(), state);
  }
  box.SetValue(new VLong(2));
  box.SetEnabled(false);
  EXPECT_EQ(static_cast<VGridCheckBox*>(control)->GetAppearanceState(), -94);
  EXPECT_FALSE(box.Click(inside)) << "a disabled box takes no click";
}

TEST_F(CellEditors, PopupHeightsFollowTheirItems) {
  const struct {
    int32_t items;
    int32_t maximum;
    int32_t height;
  } cases[] = {{5, -1, 85}, {12, -1, 119}, {8, -1, 119}, {12, 60, 57}, {2, 60, 34}};
  for (const auto& c : cases) {
    std::vector<std::string> items;
    for (int32_t i = 1; i <= c.items; ++i) items.push_back("item " + std::to_string(i));
    VGridDropDownView drop(view_, items);
    drop.GetList()->maxListHeight = c.maximum;
    EXPECT_EQ(drop.GetList()->GetLineHeight(), 17);
    EXPECT_EQ(drop.GetList()->GetListHeight(), c.height) << c.items << " items";
    EXPECT_EQ(drop.GetList()->GetKind(), kGridDropDownKind);
  }
}

TEST_F(CellEditors, ColumnControlsFollowTheFormat) {
  VGridColumn* flags = AddColumn("flags", kValBooleanArray);
  VGridFormat format;
  format.booleanFormat = 2;
  format.checkBoxTitle = "On";
  flags->SetFormat(format, kFormatMaskAll);
  flags->EnableCellControl(true);
  ASSERT_NE(flags->cellControl, nullptr);
  EXPECT_TRUE(flags->cellControl->IsCheckBox());
  VGridControlView* before = flags->cellControl;
  format.dateFormat = 3;
  flags->SetFormat(format, kFormatMaskDate);
  EXPECT_EQ(flags->cellControl, before) << "a date format leaves the box";
  format.checkBoxTitle = "Off";
  flags->SetFormat(format, kFormatMaskCheckBoxTitle);
  ASSERT_NE(flags->cellControl, nullptr);
  EXPECT_NE(flags->cellControl, before) << "a new title rebuilds it";
  EXPECT_EQ(flags->cellControl->GetControl()->title, "Off");
  format.booleanFormat = 1;
  flags->SetFormat(format, kFormatMaskBoolean);
  EXPECT_TRUE(flags->cellControl->IsDropDown());
  EXPECT_EQ(flags->MakeCellEditor(view_, 1), nullptr) << "booleans are not edited as text";
}

TEST_F(CellEditors, ListIdsAgainstTheChoiceArray) {
  VGridColumn* names = AddColumn("names", kValTextArray);
  names->EnableCellControl(true);
  EXPECT_EQ(names->cellControl, nullptr) << "no list, no drop-down";
  const std::vector<std::string> choices = {"a", "b"};
  names->SetChoiceArray(&choices);
  ASSERT_NE(names->cellControl, nullptr);
  EXPECT_EQ(names->cellControl->GetOwnCommand()->GetParameterArray()->GetCount(), 2);
  names->SetSecondListId(7);
  EXPECT_TRUE(names->choices.empty()) << "a second list drops the array";
  EXPECT_EQ(names->secondList, 7);
  ASSERT_NE(names->cellControl, nullptr);
  names->SetSecondListId(-1);
  EXPECT_EQ(names->cellControl, nullptr) << "no list left";
  names->SetFirstListId(5);
  names->SetSecondListId(-1);
  EXPECT_NE(names->cellControl, nullptr) << "from the first list";
}

TEST_F(CellEditors, CopiedColumnsHaveNoMethod) {
  VGridColumn* source = AddColumn("names", kValTextArray);
  source->methodNumber = 12;
  source->firstList = 4;
  source->colors.first = 0x123456;
  source->width = 77;
  VGridColumn copy;
  copy.CopySettings(*source);
  EXPECT_EQ(copy.methodNumber, 0);
  EXPECT_EQ(copy.firstList, 4);
  EXPECT_EQ(copy.colors.first, 0x123456);
  EXPECT_EQ(copy.width, 77);
  ASSERT_NE(copy.GetVarData(), nullptr);
  EXPECT_EQ(copy.GetVarData()->GetQualifiedName(), "names");
}

TEST_F(CellEditors, EditorsOnlyForTextColumns) {
  AddColumn("names", kValTextArray);
  AddColumn("flags", kValBooleanArray);
  AddColumn("pictures", kValPictureArray);
  std::unique_ptr<VGridCellEditor> editor(view_->GetColumn(1)->MakeCellEditor(view_, 2));
  EXPECT_NE(editor, nullptr);
  EXPECT_EQ(view_->GetColumn(2)->MakeCellEditor(view_, 2), nullptr);
  EXPECT_EQ(view_->GetColumn(3)->MakeCellEditor(view_, 2), nullptr);
  EXPECT_EQ(view_->GetColumn(1)->MakeCellEditor(view_, 9), nullptr) << "past the data";
  // The list box's own edit opens a text box over the cell.
  view_->EditCell(1, 2);
  EXPECT_TRUE(view_->IsEditing());
  EXPECT_NE(dynamic_cast<VGridInputTextBox*>(view_->GetEditor()), nullptr);
}

TEST_F(CellEditors, InsertingPastTheEndAppends) {
  AddColumn("a", kValTextArray);
  AddColumn("b", kValTextArray);
  AddColumn("c", kValTextArray);
  view_->InsertColumns(10, 2, true);
  ASSERT_EQ(view_->CountColumns(), 5);
  ASSERT_NE(view_->GetColumn(4), nullptr);
  ASSERT_NE(view_->GetColumn(5), nullptr);
  EXPECT_EQ(view_->GetColumn(3)->GetVarData()->GetQualifiedName(), "c");
  ASSERT_NE(view_->GetHeader(4)->font, nullptr);
  EXPECT_EQ(view_->GetHeader(4)->font->alignment, 0);
}

}  // namespace

namespace {

// A cell's editor takes the column's entry filter as a form's entry area
// does: a mask shows the value in its template and gives back only its
// positions; a set of characters keeps out the others as they are typed.
TEST_F(CellEditors, ACellsEditorAppliesTheColumnsEntryFilter) {
  VGridColumn* phones = AddColumn("phones", kValTextArray);
  phones->entryFilter = "(###) ###-####";
  std::unique_ptr<VGridCellEditor> cell(phones->MakeCellEditor(view_, 1));
  auto* box = dynamic_cast<VGridInputTextBox*>(cell.get());
  ASSERT_NE(box, nullptr);
  VGridFormat format;
  box->SetValue(Text("5551234567"), format, false);
  EXPECT_EQ(box->GetTextEdit()->GetAllText(), "(555) 123-4567");
  EXPECT_FALSE(box->HasChanged());
  std::unique_ptr<VValue> value(box->GetValue());
  VMacText text;
  value->GetString(&text);
  char bytes[32] = {};
  text.ToCString(bytes, sizeof bytes, 0);
  EXPECT_STREQ(bytes, "5551234567") << "the mask's literals are not the value";

  VGridColumn* codes = AddColumn("codes", kValTextArray);
  codes->entryFilter = "&9";
  cell.reset(codes->MakeCellEditor(view_, 1));
  box = dynamic_cast<VGridInputTextBox*>(cell.get());
  ASSERT_NE(box, nullptr);
  box->SetValue(Text(""), format, false);
  for (const char c : std::string("1a2"))
    box->HandleKey(VKeySwitch(uint16_t(uint8_t(c)), uint16_t(uint8_t(c)), false, false, false));
  EXPECT_EQ(box->GetTextEdit()->GetAllText(), "12");
  EXPECT_TRUE(box->HasChanged());
}

}  // namespace
