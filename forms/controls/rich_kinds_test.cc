// The richer control kinds: scrollable areas, the pop-up list, tabs, 3-D
// buttons, button grids, picture buttons and menus, indicator tracking and
// picture drags, through forms shown in a window of their own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "commands/lists/hlist_editor.h"
#include "commands/lists/hlist_interaction.h"
#include "commands/lists/list_test_support.h"
#include "drawing/appearance/rich_elements.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/pictures/picture_module.h"
#include "forms/context/form_test_support.h"
#include "forms/context/form_window.h"
#include "forms/controls/array_object.h"
#include "forms/controls/combo_box.h"
#include "forms/controls/combo_popup.h"
#include "forms/controls/control_clicks.h"
#include "forms/controls/control_classes.h"
#include "forms/controls/indicator_tracking.h"
#include "forms/controls/list_object.h"
#include "forms/controls/picture_buttons.h"
#include "forms/controls/tab_control.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/entry/form_drag.h"
#include "forms/entry/saisierec.h"
#include "forms/layout/entry_info.h"
#include "gui/clipboard/drag_drop.h"
#include "gui/text/list_editor.h"
#include "kernel/intl/intl_root.h"
#include "kernel/intl/keyboard_manager.h"
#include "forms/objects/form_drawing_test_support.h"
#include "language/values/array_elements.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "platform/tbx_fonts.h"
#include "resources/pseudo/swap_template.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_png.h"
#include "platform/tbx_script.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "platform/x11/x11_display.h"
#include "processes/scheduler.h"
#include "tests/golden.h"
#include "tests/x11_session.h"

namespace {

using formdrawtest::PutPString;

constexpr int32_t kEntryInfoEnterable = 34;

class RichKinds : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    tbx::SetClock(&clock_);
    clock_.AdvanceTicks(1000);
    VI_CreateManager();
    InstallFormObjectClasses();
    Method(301, "vClicks:=vClicks+1");
    SetNumbers({"vClicks"});
  }
  void TearDown() override {
    entry_.reset();
    if (window_) TbxWindowDispose(window_);
    tbx::ResetScript();
    tbx::ResetInput();
    RemoveFormObjectClasses();
    DeleteVIManager();
    tbx::SetClock(nullptr);
    FormsTest::TearDown();
  }
  saisierec* Show(FormBuilder& form, int16_t width, int16_t height) {
    window_ = TbxWindowNew(TbxRect{60, 60, int16_t(60 + height), int16_t(60 + width)}, nullptr,
                           true, 0, kTbxWindowInFront, false, 0);
    TbxPortSet(TbxWindowGetPort(window_));
    entry_ = std::make_unique<saisierec>(nullptr);
    EXPECT_TRUE(entry_->AdoptFormRecord(form.Take()));
    entry_->SetWindow(new VFormWindow(nullptr, window_));
    entry_->SetActiveWhenHidden(1);
    ProcessEventRecord load;
    load.kind = kFormEventLoad;
    entry_->HandleEvent(&load);
    Redraw();
    return entry_.get();
  }
  void Redraw() {
    TbxWindowInvalRect(window_, TbxRect{0, 0, 1000, 1000});
    entry_->RedrawRoot();
  }
  const TbxRaster& Raster() const { return *TbxPortRaster(TbxWindowGetPort(window_)); }
  uint32_t Pixel(int16_t h, int16_t v) const { return Raster().At(h, v) & 0xFFFFFF; }

  template <class T = VFormObject_Control>
  static T* Object(TbxHandle record) {
    return dynamic_cast<T*>(FormObjectOfRecord(record));
  }
  // A press at a (window coordinates), moved through the points, released
  // at the last one, as the window system hands it.
  void PostPress(std::initializer_list<TbxPoint> points) {
    const TbxRect content = TbxWindowContentRect(window_);
    const TbxPoint* p = points.begin();
    auto post = [&](uint32_t message, uintptr_t buttons, TbxPoint at) {
      const int x = content.left + at.h, y = content.top + at.v;
      TbxInputPost(TbxInputRecord{0, message, buttons, intptr_t(y << 16 | x), 0, x, y});
    };
    post(kTbxMsgLButtonDown, kTbxMkLButton, *p);
    for (const TbxPoint* q = p + 1; q != points.end(); ++q)
      post(kTbxMsgMouseMove, kTbxMkLButton, *q);
    post(kTbxMsgLButtonUp, 0, *(points.end() - 1));
    TbxEvent down{};
    TbxEventNext(1 << kTbxMouseDown, &down, 0);
    TbxPortSet(TbxWindowGetPort(window_));
  }
  static FormClick ClickAt(TbxPoint where, int16_t clicks = 1) {
    FormClick c;
    c.where = where;
    c.clicks = clicks;
    c.when = TbxTickCount();
    return c;
  }
  friend void SetRichValues();

 public:
  static void SetTexts(const char* name, std::initializer_list<const char*> texts,
                       int16_t current) {
    ValueCell a;
    InitTextArrayValue(&a);
    for (const char* t : texts) AppendArrayElement(&a, tokentest::P(t));
    SetCellCurrent(a, current);
    SetVariableValue(nullptr, kVarProcess, tokentest::P(name), &a, nullptr, nullptr);
  }
  // The same with the current element's text in element 0, as a combo box
  // shows it.
  static void SetComboTexts(const char* name, std::initializer_list<const char*> texts,
                            int16_t current) {
    SetTexts(name, texts, current);
    ValueCell a;
    GetVariableValue(nullptr, kVarProcess, tokentest::P(name), &a, nullptr, nullptr, nullptr);
    ValueCell typed;
    ArrayGetElement(&a, current, 0, true, &typed);
    ArraySetElementAt(&a, 0, 0, &typed);
    ValueClear(&typed);
  }

 protected:
  static int32_t Current(const char* name) {
    ValueCell v;
    if (!GetVariableValue(nullptr, kVarProcess, tokentest::P(name), &v, nullptr, nullptr, nullptr))
      return -1;
    return IsIndexedArrayType(v.type) ? CellCurrent(v) : -1;
  }
  static std::string Element(const char* name, int32_t i) {
    ValueCell v;
    GetVariableValue(nullptr, kVarProcess, tokentest::P(name), &v, nullptr, nullptr, nullptr);
    unsigned char s[256] = {0};
    GetTextArrayElement(&v, i, s, 255);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  static void MakeEnterable(VFormObject* o) {
    const TbxHandle info = o->GetEntryInfo(true);
    const uint8_t on = 1;
    ObjPutBytes(info, kEntryInfoEnterable, &on, 1);
  }

  tbx::FakeClock clock_;
  TbxWindow window_ = 0;
  std::unique_ptr<saisierec> entry_;
};

// ---- scrollable areas ----

TEST_F(RichKinds, AClickBelowTheLastElementClearsEveryLinkedArea) {
  FormBuilder form(1);
  const TbxHandle a = form.AddVariable(1, kVarKindScrollableArea, {10, 10, 110, 90}, "a", "aNames");
  const TbxHandle b = form.AddVariable(1, kVarKindScrollableArea, {10, 100, 110, 180}, "b", "aIds");
  FormBuilder::SetByte(a, kVarScrollShown, 1);
  ObjPutHandle(a, kVarLink, b);
  FormBuilder::SetMethod(a, 301, {4});
  SetTexts("aNames", {"one", "two", "three"}, 2);
  SetTexts("aIds", {"1", "2", "3"}, 2);
  Show(form, 200, 130);
  auto* area = Object<VFormObject_Array>(a);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(Object<VFormObject_Array>(b)->FindLeadingArea(), a);
  const int16_t row = area->GetAreaRowHeight();
  // Row 3: both areas select element 3.
  area->Click(ClickAt(TbxPoint{int16_t(10 + 2 * row + 1), 20}));
  EXPECT_EQ(Current("aNames"), 3);
  EXPECT_EQ(Current("aIds"), 3);
  // Below the last element: none in either.
  area->Click(ClickAt(TbxPoint{int16_t(10 + 5 * row + 1), 20}));
  EXPECT_EQ(Current("aNames"), 0);
  EXPECT_EQ(Current("aIds"), 0);
  EXPECT_EQ(Number("vClicks"), 2);
}

TEST_F(RichKinds, ADoubleClickThatChangesTheSelectionIsAClick) {
  FormBuilder form(1);
  const TbxHandle a = form.AddVariable(1, kVarKindScrollableArea, {10, 10, 110, 90}, "a", "aNames");
  FormBuilder::SetMethod(a, 301, {4});
  SetTexts("aNames", {"one", "two", "three"}, 1);
  Show(form, 120, 130);
  auto* area = Object<VFormObject_Array>(a);
  const int16_t row = area->GetAreaRowHeight();
  saisierec* entry = entry_.get();
  area->Click(ClickAt(TbxPoint{int16_t(10 + row + 1), 20}, 2));  // changes: a click
  EXPECT_EQ(Current("aNames"), 2);
  EXPECT_EQ(entry->double_click, 0);
  EXPECT_EQ(Number("vClicks"), 1);
  area->Click(ClickAt(TbxPoint{int16_t(10 + row + 1), 20}, 2));  // the same row: a double click
  EXPECT_EQ(entry->double_click, 1);
  EXPECT_EQ(Number("vClicks"), 2);  // event 13, which a method of event 4 also runs for
}

TEST_F(RichKinds, ScrollingStaysWithinTheArray) {
  FormBuilder form(1);
  const TbxHandle a = form.AddVariable(1, kVarKindScrollableArea, {10, 10, 60, 90}, "a", "aNames");
  FormBuilder::SetByte(a, kVarScrollShown, 1);
  SetTexts("aNames", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, 0);
  Show(form, 120, 80);
  auto* area = Object<VFormObject_Array>(a);
  ASSERT_NE(area->scroll_bar(), 0u);
  const int32_t maximum = 12 - area->WholeRows();
  area->AreaScrollAction(kScrollUpArrow);  // at row 0: nothing
  EXPECT_EQ(area->first_row(), 0);
  for (int i = 0; i < 5; ++i) area->AreaScrollAction(kScrollPageDown);
  EXPECT_EQ(area->first_row(), maximum);
  area->AreaScrollAction(kScrollPageDown);  // on the last page: kept
  EXPECT_EQ(area->first_row(), maximum);
  area->AreaScrollAction(kScrollDownArrow);
  EXPECT_EQ(area->first_row(), maximum);
  // The wheel goes through the same steps.
  ProcessEventRecord wheel;
  wheel.kind = kTbxWheelEvent;
  wheel.message = 3;
  area->MouseWheel(wheel);
  EXPECT_EQ(area->first_row(), maximum - 3);
}

TEST_F(RichKinds, AnAreaWithoutAnArrayDrawsItsFrameAndAMissingOneEmbossed) {
  FormBuilder form(1);
  const TbxHandle number =
      form.AddVariable(1, kVarKindScrollableArea, {10, 10, 50, 90}, "n", "vNumber");
  ObjPut32(number, kVarBorder, 1);
  formdrawtest::Colors(number, kVarForeColor, 0x000000, 0xFFFFFF);
  const TbxHandle missing =
      form.AddVariable(1, kVarKindScrollableArea, {10, 100, 50, 180}, "m", "vMissing");
  formdrawtest::Colors(missing, kVarForeColor, 0x000000, 0xFFFFFF);
  SetNumbers({"vNumber"}, 5);
  Show(form, 200, 70);
  // The frame and nothing inside it.
  EXPECT_EQ(Pixel(10, 30), 0x000000u);
  int dark = 0;
  for (int16_t v = 12; v < 48; ++v)
    for (int16_t h = 12; h < 88; ++h) dark += Pixel(h, v) != 0xFFFFFF;
  EXPECT_EQ(dark, 0);
  // Embossed: the area in the face colour rather than its white.
  EXPECT_NE(Pixel(140, 30), 0xFFFFFFu);
}

// ---- the pop-up list ----

TEST_F(RichKinds, ThePopupPlacesItsRowsBelowOrAboveTheObject) {
  const TbxRect object{100, 50, 120, 150};
  int32_t rows = 0;
  // 3 elements of a 12-point font: 3 rows, no scroll bar needed.
  const int16_t line = 15;
  TbxRect r = ComboPopupPlace(object, 60, 3, line, 800, &rows);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.bottom, 120 + 3 * line);
  EXPECT_EQ(r.left, 51);
  EXPECT_EQ(r.right, 51 + 97);  // the object's width less 3 is wide enough
  // 20 elements: 120 pixels of rows at most.
  ComboPopupPlace(object, 60, 20, line, 800, &rows);
  EXPECT_EQ(rows, 8);
  // Near the bottom of the screen: above the object.
  r = ComboPopupPlace(object, 300, 3, line, 140, &rows);
  EXPECT_EQ(r.bottom, 100);
  EXPECT_EQ(r.top, 100 - 3 * line);
  EXPECT_EQ(r.right - r.left, 300);  // widened for the text
  ComboPopupPlace(object, 60, 0, line, 800, &rows);
  EXPECT_EQ(rows, 0);
}

TEST_F(RichKinds, SeparatorsAreSkippedAndTypeAheadRestartsAfterAPause) {
  SetTexts("vList", {"apple", "-", "banana", "cherry"}, 1);
  ValueCell a;
  ASSERT_TRUE(
      GetVariableValue(nullptr, kVarProcess, tokentest::P("vList"), &a, nullptr, nullptr, nullptr));
  const unsigned char none[1] = {0};
  EXPECT_FALSE(ComboPopupIsSelectable(a, none, 2));
  EXPECT_EQ(ComboPopupNextSelectable(a, none, 1, +1), 3);
  EXPECT_EQ(ComboPopupNextSelectable(a, none, 3, -1), 1);
  EXPECT_EQ(ComboPopupNextSelectable(a, none, 4, +1), 4);  // nothing after: stays
  // "c", "h" close together: "ch"; a "b" 50 ticks later starts anew.
  EXPECT_EQ(ComboPopupTypeAhead(a, none, 'c', 100, 46), 4);
  EXPECT_EQ(ComboPopupTypeAhead(a, none, 'h', 110, 46), 4);
  EXPECT_EQ(CurrentComboPopup().typed, "ch");
  EXPECT_EQ(ComboPopupTypeAhead(a, none, 'b', 160, 46), 3);
  EXPECT_EQ(CurrentComboPopup().typed, "b");
}

TEST_F(RichKinds, KeysOnAClosedDropDownStepOverSeparators) {
  FormBuilder form(1);
  const TbxHandle d = form.AddVariable(1, kVarKindDropDown, {10, 10, 30, 120}, "d", "vList");
  FormBuilder::SetMethod(d, 301, {4});
  SetTexts("vList", {"apple", "-", "banana"}, 1);
  Show(form, 140, 50);
  ProcessEventRecord key;
  key.kind = kEventKeyDown;
  key.message = 29;  // right arrow
  EXPECT_EQ(Object(d)->HandleKey(key), 1);
  EXPECT_EQ(Current("vList"), 3);
  EXPECT_EQ(Number("vClicks"), 1);
  EXPECT_EQ(Object(d)->HandleKey(key), 0);  // nothing after: no change, no click
  EXPECT_EQ(Number("vClicks"), 1);
}

TEST_F(RichKinds, TheWheelStepsADropDownOverSeparators) {
  FormBuilder form(1);
  const TbxHandle d = form.AddVariable(1, kVarKindDropDown, {10, 10, 30, 120}, "d", "vList");
  FormBuilder::SetMethod(d, 301, {4});
  SetTexts("vList", {"apple", "-", "banana"}, 1);
  Show(form, 140, 50);
  ProcessEventRecord wheel;
  wheel.kind = kTbxWheelEvent;
  wheel.message = uint16_t(-1);  // towards the user: the next element
  Object(d)->MouseWheel(wheel);
  EXPECT_EQ(Current("vList"), 3);
  Object(d)->MouseWheel(wheel);  // nothing after it
  EXPECT_EQ(Current("vList"), 3);
  wheel.message = 1;
  Object(d)->MouseWheel(wheel);
  EXPECT_EQ(Current("vList"), 1);
  EXPECT_EQ(Number("vClicks"), 2);
}

TEST_F(RichKinds, AComboBoxChoiceGoesToElementZeroMarksModifiedAndRaisesBothEvents) {
  FormBuilder form(1);
  const TbxHandle c = form.AddVariable(1, kVarKindComboBox, {10, 10, 30, 140}, "c", "vCombo");
  FormBuilder::SetMethod(c, 301, {4, 45});
  SetTexts("vCombo", {"apple", "banana", "cherry"}, 3);
  Show(form, 160, 50);
  // The list opens with no row hilited: down arrow reaches the first one.
  TbxEventPost(kTbxKeyDown, 31);
  TbxEventPost(kTbxKeyDown, 31);
  TbxEventPost(kTbxKeyDown, 13);
  Object(c)->Click(ClickAt(TbxPoint{20, 135}));
  EXPECT_EQ(CurrentComboPopup().window, 0u);  // closed
  EXPECT_EQ(Current("vCombo"), 2);
  EXPECT_EQ(Element("vCombo", 0), "banana");
  EXPECT_EQ(ObjGet8(c, 114), 1);    // modified
  EXPECT_EQ(Number("vClicks"), 2);  // click and after-edit
}

// Keys typed into the entered object of the shown form.
void TypeKeys(saisierec* entry, const std::string& keys) {
  for (const char k : keys) {
    ProcessEventRecord e;
    e.kind = kEventKeyDown;
    e.message = uint8_t(k);
    entry->HandleEvent(&e);
  }
}

TEST_F(RichKinds, TextTypedIntoAComboBoxGoesToElementZeroInTheArraysType) {
  FormBuilder form(1);
  const TbxHandle c = form.AddVariable(1, kVarKindComboBox, {10, 10, 30, 140}, "c", "vCombo");
  FormBuilder::SetMethod(c, 301, {20});
  SetTexts("vCombo", {"apple", "banana", "cherry"}, 2);
  saisierec* entry = Show(form, 160, 50);
  auto* combo = Object<VFormObject_ComboBox>(c);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(entry->GetCurrentObject(), combo) << "the combo box takes the entry";
  ASSERT_NE(combo->entry_edit(), nullptr);
  VFilteredTextEdit* own = combo->current_edit();
  EXPECT_EQ(combo->entry_edit()->AllText(), "") << "element 0 (empty yet)";
  TypeKeys(entry, "kiwi");
  EXPECT_EQ(combo->entry_edit()->AllText(), "kiwi");
  EXPECT_EQ(Element("vCombo", 0), "") << "stored when the entry is accepted";
  ASSERT_TRUE(combo->LeaveObject(true, false));
  // Its edit stays after the entry and shows element 0.
  EXPECT_EQ(combo->entry_edit(), nullptr);
  EXPECT_EQ(combo->current_edit(), own);
  EXPECT_EQ(own->AllText(), "kiwi");
  EXPECT_EQ(Element("vCombo", 0), "kiwi");
  EXPECT_EQ(Element("vCombo", 2), "banana") << "the other elements stay";
  EXPECT_EQ(ObjGet8(c, 114), 1);    // modified
  EXPECT_EQ(Number("vClicks"), 1);  // the data change
}

TEST_F(RichKinds, AComboBoxOverNumbersStoresTheTypedNumberAndRefusesANonArray) {
  FormBuilder form(1);
  const TbxHandle c = form.AddVariable(1, kVarKindComboBox, {10, 10, 30, 140}, "c", "vSizes");
  ValueCell sizes;
  InitRealArrayValue(&sizes);
  for (int32_t v : {10, 12, 14}) ArrayAppendNumber(&sizes, v);
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vSizes"), &sizes, nullptr, nullptr);
  saisierec* entry = Show(form, 160, 50);
  auto* combo = Object<VFormObject_ComboBox>(c);
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(combo->entry_edit(), nullptr);
  TypeKeys(entry, "2.5");
  ASSERT_TRUE(combo->LeaveObject(true, false));
  ValueCell v;
  ASSERT_TRUE(GetVariableValue(nullptr, kVarProcess, tokentest::P("vSizes"), &v, nullptr, nullptr,
                               nullptr));
  EXPECT_DOUBLE_EQ(ArrayGetReal(&v, 0), 2.5);
  EXPECT_DOUBLE_EQ(ArrayGetReal(&v, 1), 10);
  // A combo box whose variable holds no array cannot take the focus.
  SetNumbers({"vSizes"}, 3);
  EXPECT_FALSE(combo->AcceptsFocusNow(1));
}

// Outside entry a combo box shows its element 0 through an edit of its
// own, made when it is shown, also over a variable that does not exist
// yet; a new value goes into it, and the drawn text follows.
TEST_F(RichKinds, AComboBoxShowsItsTextThroughItsOwnEditOutsideEntry) {
  FormBuilder form(1);
  // The entry goes to this area, the first object.
  form.AddVariable(1, kVarKindEnterable, {70, 10, 86, 140}, "o", "vOther");
  formdrawtest::SetString("vOther", "x");
  const TbxHandle c = form.AddVariable(1, kVarKindComboBox, {10, 10, 30, 140}, "c", "vCombo");
  const TbxHandle later =
      form.AddVariable(1, kVarKindComboBox, {40, 10, 60, 140}, "later", "vLater");
  for (const TbxHandle h : {c, later}) formdrawtest::Colors(h, kVarForeColor, 0x000000, 0xFFFFFF);
  SetComboTexts("vCombo", {"apple", "banana"}, 1);
  Show(form, 160, 100);
  auto* combo = Object<VFormObject_ComboBox>(c);
  auto* empty = Object<VFormObject_ComboBox>(later);
  ASSERT_TRUE(combo && empty);
  ASSERT_EQ(combo->entry_edit(), nullptr) << "not entered";
  ASSERT_NE(combo->current_edit(), nullptr);
  ASSERT_NE(empty->current_edit(), nullptr) << "whatever its variable holds";
  EXPECT_EQ(empty->current_edit()->AllText(), "");
  VFilteredTextEdit* own = combo->current_edit();
  const auto dark = [this] {
    int32_t n = 0;
    for (int16_t v = 12; v < 28; ++v)
      for (int16_t h = 12; h < 120; ++h) n += Pixel(h, v) == 0x000000 ? 1 : 0;
    return n;
  };
  const int32_t before = dark();
  SetComboTexts("vCombo", {"a much longer text", "banana"}, 1);
  EXPECT_TRUE(combo->RefreshValue());
  EXPECT_EQ(combo->current_edit(), own);
  EXPECT_EQ(own->AllText(), "a much longer text");
  int32_t start = -1, end = -1;
  own->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0) << "not current: nothing selected";
  Redraw();
  EXPECT_GT(dark(), before) << "the drawn text follows the edit";
  EXPECT_FALSE(combo->RefreshValue()) << "an unchanged value changes nothing";
}

TEST_F(RichKinds, TheArrowsStepAComboBoxWithoutOpeningItsList) {
  FormBuilder form(1);
  const TbxHandle c = form.AddVariable(1, kVarKindComboBox, {10, 10, 30, 140}, "c", "vCombo");
  FormBuilder::SetMethod(c, 301, {45});
  FormBuilder::SetByte(c, kVarOption, 0x02);  // option bit 17: the arrows step
  SetTexts("vCombo", {"apple", "banana", "cherry"}, 1);
  saisierec* entry = Show(form, 160, 50);
  auto* combo = Object<VFormObject_ComboBox>(c);
  ASSERT_NE(combo, nullptr);
  TypeKeys(entry, "\x1F");  // down arrow
  EXPECT_EQ(CurrentComboPopup().window, 0u) << "no list opened";
  EXPECT_EQ(Current("vCombo"), 2);
  ASSERT_NE(combo->entry_edit(), nullptr);
  EXPECT_EQ(combo->entry_edit()->AllText(), Element("vCombo", 0));
  EXPECT_EQ(Number("vClicks"), 1);  // after-edit
}

TEST_F(RichKinds, APopupWhoseInputEndsClosesWithoutAChoice) {
  FormBuilder form(1);
  const TbxHandle d = form.AddVariable(1, kVarKindDropDown, {10, 10, 30, 120}, "d", "vList");
  FormBuilder::SetMethod(d, 301, {4});
  SetTexts("vList", {"apple", "banana"}, 1);
  Show(form, 140, 50);
  TbxEventPost(kTbxKeyDown, 27);  // Escape
  EXPECT_FALSE(ComboPopupRun(Object(d)));
  EXPECT_FALSE(ComboPopupRun(Object(d)));  // nothing comes at all: it ends too
  EXPECT_EQ(Current("vList"), 1);
  EXPECT_EQ(Number("vClicks"), 0);
  EXPECT_EQ(TbxPortGet(), TbxWindowGetPort(window_));  // the port given back
}

TEST_F(RichKinds, AListNamingAChoiceListIsFilledFromItWhenItsVariableHoldsNothing) {
  list_test::LoadProjectTemplates();
  HListRec towns{};
  HListInit(&towns, false, 255);
  for (const char* item : {"Paris", "Lyon"})
    HListAppendItem(&towns, reinterpret_cast<const unsigned char*>(tokentest::P(item)), 0, 0, 0, 0,
                    true, false, 0, &towns.rootItem, &towns.lastRootItem);
  int16_t number = 0, index = 0;
  ASSERT_EQ(ChoiceListCreate(tokentest::P("Towns"), &number, &index), 0);
  ASSERT_EQ(SaveChoiceList(number, &towns), 0);
  HListDispose(&towns);
  FormBuilder form(1);
  const TbxHandle l = form.AddVariable(1, kVarKindHierList, {10, 10, 110, 150}, "l", "vTowns");
  Show(form, 170, 130);
  auto* object = Object<VFormObject_List>(l);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->List(), nullptr) << "no choice list named yet";
  EntryPut16(object->GetEntryInfo(true), kEntryChoiceList, number);
  object->Show();
  HListRec* list = object->List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 2);
  const HListItem* first = HListItemOf(HListGetItem(list, 1));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first->text + 1), first->text[0]), "Paris");
  EXPECT_EQ(Number("vTowns"), double(list->id)) << "the variable names the list";
  // Shown again, the object keeps the list it made.
  const uint32_t id = list->id;
  object->Show();
  ASSERT_NE(object->List(), nullptr);
  EXPECT_EQ(object->List()->id, id);
  ResetSwapTemplates();
}

// ---- picture buttons and menus ----

TEST(PictureCells, NeighbouringCellsShareThePixelLeftOver) {
  struct Case {
    int16_t width;
    int32_t n;
    int16_t left, right;
  } cases[] = {
      {100, 1, 0, 34}, {100, 2, 33, 67}, {100, 3, 66, 100},
      {99, 1, 0, 33},  {99, 2, 33, 66},  {99, 3, 66, 99},
  };
  for (const Case& c : cases) {
    TbxRect r;
    ASSERT_TRUE(PictureCellRect(c.n, TbxRect{0, 0, 20, c.width}, 3, 1, &r));
    EXPECT_EQ(r.left, c.left) << c.width << " cell " << c.n;
    EXPECT_EQ(r.right, c.right) << c.width << " cell " << c.n;
  }
  TbxRect r;
  EXPECT_FALSE(PictureCellRect(0, TbxRect{0, 0, 20, 99}, 3, 1, &r));
  EXPECT_FALSE(PictureCellRect(4, TbxRect{0, 0, 20, 99}, 3, 1, &r));
  EXPECT_FALSE(PictureCellRect(1, TbxRect{0, 0, 20, 99}, 0, 1, &r));
}

TEST(PictureCells, FramesAndSteps) {
  VPictureButtonInfoBlock one;
  one.columns = one.rows = 1;
  EXPECT_EQ(PictureButtonFrames(one), 2);  // a toggle
  EXPECT_EQ(NextPictureFrame(one, 0, 0, 1), 1);
  EXPECT_EQ(NextPictureFrame(one, 1, 1, 1), 0);
  VPictureButtonInfoBlock four;
  four.columns = 4;
  four.rows = 1;
  four.options = VPictureButtonInfoBlock::kRollOver | VPictureButtonInfoBlock::kDisabledCell;
  EXPECT_EQ(PictureButtonFrames(four), 2);  // frames 0 and 1
  four.options = VPictureButtonInfoBlock::kLoop;
  EXPECT_EQ(NextPictureFrame(four, 0, 3, 1), 0);  // wraps
  EXPECT_EQ(NextPictureFrame(four, 0, 0, -1), 3);
  four.options = 0;
  EXPECT_EQ(NextPictureFrame(four, 3, 3, 1), 3);  // clamped
}

TEST(PictureCells, TheFormatTextIsReadWithinBounds) {
  VPictureButtonInfoBlock b;
  b.Parse("3;2;vPicture;16;-5", false);
  EXPECT_EQ(b.columns, 3);
  EXPECT_EQ(b.rows, 2);
  EXPECT_EQ(b.variable, "vPicture");
  EXPECT_EQ(b.options, 16);
  EXPECT_EQ(b.ticks, 0);  // a negative tick count is none
  b.Parse("99999;-3;vP;4;5;128", true);
  EXPECT_EQ(b.columns, 256);
  EXPECT_EQ(b.rows, 0);
  EXPECT_EQ(b.hMargin, 4);
  EXPECT_EQ(b.vMargin, 5);
  EXPECT_EQ(b.options, 128);
  b.Parse("", true);
  EXPECT_EQ(b.parsed, 1);
}

// A 90 by 60 picture of 3 by 2 cells, each its own colour, in vPicture.
void SetCellsPicture() {
  static const TbxColor48 colours[6] = {{0xFFFF, 0, 0},      {0, 0xFFFF, 0},
                                        {0, 0, 0xFFFF},      {0xFFFF, 0xFFFF, 0},
                                        {0, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0xFFFF}};
  TbxPort scratch = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 60, 90}, 32, &scratch), 0);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(scratch);
  const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 60, 90});
  for (int16_t n = 0; n < 6; ++n) {
    TbxRGBForeColor(colours[n]);
    const int16_t left = int16_t(n % 3 * 30), top = int16_t(n / 3 * 30);
    TbxRectPaint(TbxRect{top, left, int16_t(top + 30), int16_t(left + 30)});
  }
  TbxPictureClose();
  TbxPortSet(saved);
  TbxPortDispose(scratch);
  ValueCell cell;
  cell.type = kValPicture;
  SetCellData(cell, TbxHandleGetSize(picture), picture);
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vPicture"), &cell, nullptr, nullptr);
}

TEST_F(RichKinds, ThePictureMenuPopUpAnswersItsSizeAndTheCellUnderTheMouse) {
  SetCellsPicture();
  VPictureButtonInfoBlock b;
  b.Parse("3;2;vPicture;4;6", true);
  TbxMenuDefCall size{kTbxMenuSize};
  PictureMenuDefProc(b, &size);
  EXPECT_EQ(size.width, 90 + 8);
  EXPECT_EQ(size.height, 60 + 12);
  TbxMenuDefCall place{kTbxMenuPlace, {}, TbxPoint{100, 200}};
  PictureMenuDefProc(b, &place);
  EXPECT_EQ(place.rect.top, 100);
  EXPECT_EQ(place.rect.right, 200 + 98);
  EXPECT_EQ(place.rect.bottom, 100 + 72);
  // The cells split the whole menu rectangle: the second row's middle cell.
  TbxMenuDefCall choose{kTbxMenuChoose, place.rect, TbxPoint{150, 250}};
  PictureMenuDefProc(b, &choose);
  EXPECT_EQ(choose.item, 5);
  choose.point = TbxPoint{50, 250};  // above the menu
  PictureMenuDefProc(b, &choose);
  EXPECT_EQ(choose.item, 0);
  // Near the screen's right and bottom edges the pop-up moves in.
  const TbxRect screen = TbxNativeScreenRect();
  const TbxPoint at =
      PictureMenuPlace(b, TbxPoint{int16_t(screen.bottom - 10), int16_t(screen.right - 10)});
  EXPECT_EQ(at.h, screen.right - (98 + 5));
  EXPECT_EQ(at.v, screen.bottom - (72 + 5));
}

// A person presses on a picture menu, moves to a cell and lets go: the pop-up
// shows the whole picture with the cell it opened on framed grey and the
// one under the mouse framed white and black; the cell is the new value.
TEST_F(RichKinds, GoldenPictureMenuPickedFromItsPopUp) {
  SetCellsPicture();
  FormBuilder form(1);
  const TbxHandle h = form.AddVariable(1, kVarKindPictureMenu, {10, 10, 40, 40}, "pm", "vMenu");
  PutPString(h, kVarFormat, "3;2;vPicture;4;4");
  FormBuilder::SetMethod(h, 301, {4});
  SetNumbers({"vMenu"}, 2);
  Show(form, 80, 60);
  const TbxRect content = TbxWindowContentRect(window_);
  const int x = content.left + 20, y = content.top + 20;
  // The pop-up opens at the press: cell 6 (third column, second row) lies
  // 4 + 75 across and 4 + 45 down from there.
  const std::string dump = testing::TempDir() + "qz_picture_menu.png";
  const std::string to = std::to_string(x + 79) + " " + std::to_string(y + 49);
  std::string error;
  ASSERT_TRUE(tbx::ScriptLoad("press " + std::to_string(x) + " " + std::to_string(y) + " " + to +
                                  " 2\nwait 2\ndump " + dump + "\nwait 1\nup " + to + "\n",
                              &error))
      << error;
  TbxEvent e{};
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
  TbxPortSet(TbxWindowGetPort(window_));
  const int32_t hold = SchedulerHoldCount;
  Object(h)->Click(ClickAt(TbxPoint{20, 20}));
  EXPECT_EQ(SchedulerHoldCount, hold) << "the scheduler is held only while the pop-up is up";
  EXPECT_EQ(Number("vMenu"), 6);
  EXPECT_EQ(Number("vClicks"), 1);
  EXPECT_EQ(TbxMenuGet(2578), 0u);  // the pop-up's menu is gone
  TbxRaster screen;
  ASSERT_EQ(TbxPngRead(dump, &screen), kNoErr);
  ::unlink(dump.c_str());
  // The pop-up and a margin around it.
  TbxRaster shown;
  ASSERT_EQ(TbxRasterAllocate(&shown, 110, 80, 0), kNoErr);
  for (int32_t row = 0; row < 80; ++row)
    std::memcpy(shown.Row(row), screen.Row(y - 5 + row) + (x - 5), 110 * sizeof(uint32_t));
  EXPECT_TRUE(MatchesGolden(shown, "forms/picture_menu_open"));
  // The form shows the chosen cell.
  Redraw();
  EXPECT_EQ(Pixel(25, 25), 0xFF00FFu);
}

// ---- tabs, 3-D buttons, button grids ----

TEST_F(RichKinds, TabsThatFitAreLaidOutFromTheFirst) {
  FormBuilder form(1);
  const TbxHandle t = form.AddVariable(1, 16, {10, 10, 110, 300}, "t", "vTabs");
  SetTexts("vTabs", {"General", "Files", "Log"}, 2);
  Show(form, 320, 130);
  EXPECT_EQ(ObjGet16(t, kVarTabState), kTabsLaidOut);
  EXPECT_EQ(ObjGet16(t, kVarFirstTab), 1);
  EXPECT_GT(ObjGet16(t, kVarTabHeight), 10);
}

TEST_F(RichKinds, TabsOverAListShowIconsOnlyWhenTheirIconsAloneFit) {
  FormBuilder form(1);
  // 150 pixels: the texts do not fit, five icons (26 pixels each) do.
  const TbxHandle t = form.AddVariable(1, 16, {10, 10, 110, 160}, "t", "vTabs");
  SetNumbers({"vTabs"});
  Show(form, 180, 130);
  // 'PICT' 130: a 16 x 16 picture for the rows' icons.
  const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 16, 16});
  ASSERT_TRUE(picture);
  TbxRectPaint(TbxRect{2, 2, 14, 14});
  TbxPictureClose();
  list_test::Files files;
  files.SetUp();
  const TbxFileSpec icons = files.FileSpecOf("icons.rsrc");
  TbxResourceFileCreateSpec(icons, 0, 0, -1);
  const int16_t file = TbxResourceFileOpenSpec(icons, kTbxReadWritePerm);
  ASSERT_GT(file, 0);
  TbxResourceAdd(picture, TbxFourCC("PICT"), 130, nullptr);
  auto* list = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
  HListInit(list, false, 255);
  std::vector<TbxHandle> items;
  for (const char* name : {"Accounts", "Customers", "Invoices", "Payments", "Reports"})
    items.push_back(HListAppendItem(list, tokentest::P(name), 0, 0, 0, 0, true, false, 0,
                                    &list->rootItem, &list->lastRootItem));
  for (TbxHandle item : items) HListItemOf(item)->icon = int32_t((1u << 16) | 130u);
  HListEnsureBuilt(list);
  SetNumbers({"vTabs"}, int32_t(list->id));
  LayoutTabControl(Object(t));
  EXPECT_EQ(ObjGet16(t, kVarTabState), kTabsLaidOut | kTabsIconsOnly);
  VI_TabInfoBlock block;
  BuildTabInfoBlock(Object(t), &block);
  ASSERT_EQ(block.tabs.size(), 5u);
  EXPECT_EQ(block.tabs[1].text, "Customers");
  EXPECT_EQ(block.selected, 0) << "no row selected: the first tab";
  // The five icons show alone, side by side.
  Redraw();
  TbxRaster shown;
  testsupport::CropRaster(Raster(), TbxRect{10, 10, 40, 160}, &shown);
  EXPECT_TRUE(MatchesGolden(shown, "forms/tabs_icons_only"));
  // A row without an icon cannot show as an icon: the tabs scroll, each
  // icon before its text.
  HListItemOf(items[2])->icon = 0;
  LayoutTabControl(Object(t));
  EXPECT_EQ(ObjGet16(t, kVarTabState), kTabsLaidOut | kTabsScroll);
  Redraw();
  testsupport::CropRaster(Raster(), TbxRect{10, 10, 40, 160}, &shown);
  EXPECT_TRUE(MatchesGolden(shown, "forms/tabs_icons_and_texts"));
  entry_.reset();
  HListDispose(list);
  TbxPtrDispose(list);
  TbxResourceFileClose(file);
  files.TearDown();
}

TEST_F(RichKinds, AFarTabMovesTheFirstVisibleOneUntilTheTabsBetweenFit) {
  FormBuilder form(1);
  const TbxHandle t = form.AddVariable(1, 16, {10, 10, 110, 130}, "t", "vTabs");
  SetTexts("vTabs", {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf"}, 7);
  Show(form, 150, 130);
  EXPECT_EQ(ObjGet16(t, kVarTabState), kTabsLaidOut | kTabsScroll);
  const int32_t first = ObjGet16(t, kVarFirstTab);
  // The tabs after the first visible one, up to the selected one, are
  // narrower together than the width less the selected tab's and 40; one
  // tab earlier they were not.
  VScreenPainter p(TbxPortGet());
  p.SetFontSize(12);
  VI_TabInfoBlock block;
  BuildTabInfoBlock(Object(t), &block);
  auto width = [&](int32_t from, int32_t to) {  // tabs from..to, 1-based
    int32_t w = 0;
    for (int32_t i = from; i <= to; ++i) w += TabWidth(p, block.tabs[size_t(i - 1)]);
    return w;
  };
  const int32_t room = 120 - width(7, 7) - 40;
  EXPECT_LT(width(first + 1, 7), room);
  EXPECT_GE(width(first, 7), room);
}

TEST_F(RichKinds, TheUnderscoreArrayDisablesTabs) {
  FormBuilder form(1);
  const TbxHandle t = form.AddVariable(1, 16, {10, 10, 110, 300}, "t", "vTabs");
  SetTexts("vTabs", {"A", "B", "C"}, 1);
  ValueCell flags;
  ASSERT_TRUE(ValueMakeArray(&flags, 22, 2, true, 0, true));
  const ValueCell on = MakeBooleanCell(true), off = MakeBooleanCell(false);
  ArraySetElementAt(&flags, 1, 0, &on);
  ArraySetElementAt(&flags, 2, 0, &off);
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vTabs_"), &flags, nullptr, nullptr);
  Show(form, 320, 130);
  VI_TabInfoBlock block;
  BuildTabInfoBlock(Object(t), &block);
  ASSERT_EQ(block.tabs.size(), 3u);
  EXPECT_TRUE(block.tabs[0].enabled);
  EXPECT_FALSE(block.tabs[1].enabled);
  EXPECT_TRUE(block.tabs[2].enabled);  // beyond the flags: enabled
}

TEST_F(RichKinds, AClickOnATabSelectsIt) {
  FormBuilder form(1);
  const TbxHandle t = form.AddVariable(1, 16, {10, 10, 110, 300}, "t", "vTabs");
  FormBuilder::SetMethod(t, 301, {4});
  SetTexts("vTabs", {"General", "Files", "Log"}, 1);
  Show(form, 320, 130);
  VScreenPainter p(TbxPortGet());
  p.SetFontSize(12);
  VI_TabInfoBlock block;
  BuildTabInfoBlock(Object(t), &block);
  const int16_t h = int16_t(10 + TabWidth(p, block.tabs[0]) + TabWidth(p, block.tabs[1]) + 3);
  PostPress({TbxPoint{16, h}});
  Object(t)->Click(ClickAt(TbxPoint{16, h}));
  EXPECT_EQ(Current("vTabs"), 3);
  EXPECT_EQ(Number("vClicks"), 1);
}

TEST_F(RichKinds, ThreeDButtonValuesAfterAClick) {
  FormBuilder form(1);
  const TbxHandle button = form.AddVariable(1, kVarKindBevelButton, {10, 10, 40, 90}, "b", "b3");
  const TbxHandle box = form.AddVariable(1, kVarKindBevelCheckBox, {50, 10, 80, 90}, "c", "c3");
  const TbxHandle r1 = form.AddVariable(1, kVarKindBevelRadio, {10, 100, 40, 180}, "r1", "rA");
  const TbxHandle r2 = form.AddVariable(1, kVarKindBevelRadio, {50, 100, 80, 180}, "r2", "rB");
  SetNumbers({"b3", "c3", "rA", "rB"});
  Show(form, 200, 100);
  SetNumbers({"c3", "rB"}, 1);
  for (TbxHandle h : {button, box, r1}) {
    TbxRect r;
    Object(h)->GetDisplayRect(&r);
    const TbxPoint mid{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
    PostPress({mid});
    Object(h)->Click(ClickAt(mid));
  }
  EXPECT_EQ(Number("c3"), 0);  // toggled from 1
  EXPECT_EQ(Number("rA"), 1);
  EXPECT_EQ(Number("rB"), 0);  // the group's other member cleared
  (void)r2;
  // A release outside changes nothing.
  PostPress({TbxPoint{60, 50}, TbxPoint{95, 95}});
  Object(box)->Click(ClickAt(TbxPoint{60, 50}));
  EXPECT_EQ(Number("c3"), 0);
}

TEST_F(RichKinds, AButtonGridTakesThePressedCell) {
  FormBuilder form(1);
  const TbxHandle g = form.AddVariable(1, 22, {10, 10, 70, 130}, "g", "vCell");
  PutPString(g, kVarFormat, "3;2");
  SetNumbers({"vCell"});
  Show(form, 150, 90);
  PostPress({TbxPoint{50, 100}});
  EXPECT_TRUE(ClickButtonGrid(Object(g), TbxPoint{50, 100}));
  EXPECT_EQ(Number("vCell"), 6);  // row 2, column 3
  EXPECT_EQ(GridCellFromPoint(VRect(0, 0, 120, 60), 3, 2, 0, VPoint{200, 10}), 0);
}

// ---- indicators and pictures ----

TEST(Indicators, DialAnglesAndTheRulerStep) {
  const TbxRect dial{0, 0, 100, 100};
  IndicatorScale scale;
  scale.minimum = 0;
  scale.maximum = 10;
  // Straight below the centre, at its lower left and lower right.
  EXPECT_EQ(IndicatorValueAt(14, dial, scale, TbxPoint{90, 50}), 10);
  EXPECT_EQ(IndicatorValueAt(14, dial, scale, TbxPoint{90, 10}), 0);
  EXPECT_EQ(IndicatorValueAt(14, dial, scale, TbxPoint{90, 90}), 10);
  EXPECT_EQ(IndicatorValueAt(14, dial, scale, TbxPoint{10, 50}), 5);  // straight up: the middle
  // A 100-pixel ruler from 0 to 10 by 2: 55 pixels give 5.5, rounded down to 4.
  scale.step = 2;
  EXPECT_EQ(IndicatorValueAt(13, TbxRect{0, 0, 20, 100}, scale, TbxPoint{10, 55}), 4);
  // Past the end: the maximum; before the start: the minimum.
  EXPECT_EQ(IndicatorValueAt(13, TbxRect{0, 0, 20, 100}, scale, TbxPoint{10, 150}), 10);
  EXPECT_EQ(IndicatorValueAt(13, TbxRect{0, 0, 20, 100}, scale, TbxPoint{10, -5}), 0);
}

TEST_F(RichKinds, DraggingARulerSetsItsValue) {
  FormBuilder form(1);
  const TbxHandle ruler = form.AddVariable(1, 13, {10, 10, 30, 110}, "r", "vRuler");
  PutPString(ruler, kVarFormat, "0;10;2");
  FormBuilder::SetMethod(ruler, 301, {4});
  SetNumbers({"vRuler"});
  Show(form, 130, 50);
  MakeEnterable(Object(ruler));
  PostPress({TbxPoint{20, 20}, TbxPoint{20, 40}, TbxPoint{20, 65}});
  Object(ruler)->Click(ClickAt(TbxPoint{20, 20}));
  EXPECT_EQ(Number("vRuler"), 4);  // 55 pixels in
  EXPECT_EQ(Number("vClicks"), 1);
}

TEST_F(RichKinds, APictureDragOfLessThanThreePixelsChangesNothing) {
  // A 20 by 20 picture with a trailer: offset 0, 0, mode 0.
  TbxPort scratch = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 20, 20}, 32, &scratch), 0);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(scratch);
  const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 20, 20});
  TbxRectPaint(TbxRect{0, 0, 20, 20});
  TbxPictureClose();
  TbxPortSet(saved);
  TbxPortDispose(scratch);
  const int32_t size = TbxHandleGetSize(picture);
  TbxHandleSetSize(picture, size + 6);
  std::memset(static_cast<uint8_t*>(TbxHandleDeref(picture)) + size, 0, 6);
  ValueCell cell;
  cell.type = kValPicture;
  SetCellData(cell, size + 6, picture);
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vPicture"), &cell, nullptr, nullptr);

  FormBuilder form(1);
  const TbxHandle area = form.AddVariable(1, kVarKindEnterable, {10, 10, 60, 60}, "p", "vPicture");
  Show(form, 80, 80);
  auto offset = [] {
    ValueCell v;
    GetVariableValue(nullptr, kVarProcess, tokentest::P("vPicture"), &v, nullptr, nullptr, nullptr);
    int16_t mode = -1;
    TbxPoint o{-1, -1};
    ReadPictureTrailer(CellStorage(v), &mode, &o);
    return o;
  };
  PostPress({TbxPoint{30, 30}, TbxPoint{31, 32}});
  EXPECT_FALSE(ClickPictureObject(Object(area), TbxPoint{30, 30}, 100));
  EXPECT_EQ(offset().h, 0);
  clock_.AdvanceTicks(200);  // not a double click
  PostPress({TbxPoint{30, 30}, TbxPoint{35, 38}});
  EXPECT_TRUE(ClickPictureObject(Object(area), TbxPoint{30, 30}, 400));
  EXPECT_EQ(offset().h, 8);
  EXPECT_EQ(offset().v, 5);
}

// ---- hierarchical lists ----

// A live list of rows, its reference in the process variable vList.
HListRec* MakeList(std::initializer_list<const char*> rows) {
  auto* list = new HListRec{};
  HListInit(list, false, 255);
  for (const char* r : rows)
    HListAppendItem(list, tokentest::P(r), 1, 0, 0, 0, false, false, 0, &list->rootItem,
                    &list->lastRootItem);
  const ValueCell ref = MakeLongCell(int32_t(list->id));
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vList"), &ref, nullptr, nullptr);
  return list;
}

void FreeList(HListRec* list) {
  HListDispose(list);
  delete list;
}

TEST_F(RichKinds, AListVariableHoldingZeroDrawsOnlyTheFrame) {
  FormBuilder form(1);
  const TbxHandle h = form.AddVariable(1, kVarKindHierList, {10, 10, 80, 120}, "l", "vList");
  ObjPut32(h, kVarBorder, 1);
  FormBuilder::SetMethod(h, 301, {4});
  SetNumbers({"vList"});
  Show(form, 140, 100);
  auto* list = Object<VFormObject_List>(h);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->List(), nullptr);
  EXPECT_EQ(Pixel(10, 40), 0x000000u);  // the frame
  int inside = 0;
  for (int16_t v = 12; v < 78; ++v)
    for (int16_t hh = 12; hh < 118; ++hh) inside += Pixel(hh, v) != Pixel(130, 90);
  EXPECT_EQ(inside, 0);
  list->Click(ClickAt(TbxPoint{20, 20}));
  EXPECT_EQ(Number("vClicks"), 0);
}

TEST_F(RichKinds, AClickOnAListRowSelectsItAndRaisesItsEvents) {
  Method(302, "vClicks:=vClicks+1");
  HListRec* live = MakeList({"Tables", "Fields", "Forms"});
  FormBuilder form(1);
  const TbxHandle h = form.AddVariable(1, kVarKindHierList, {10, 10, 80, 120}, "l", "vList");
  FormBuilder::SetMethod(h, 301, {4, 31});
  Show(form, 140, 100);
  auto* list = Object<VFormObject_List>(h);
  ASSERT_EQ(list->List(), live);
  const int16_t row = live->rowHeight;
  ASSERT_GT(row, 0);
  PostPress({TbxPoint{int16_t(10 + row + row / 2), 40}});
  list->Click(ClickAt(TbxPoint{int16_t(10 + row + row / 2), 40}));
  EXPECT_EQ(live->selected, 2);
  EXPECT_EQ(Number("vClicks"), 2);  // selection changed, then the click
  FreeList(live);
  // The list gone: the object finds none and does nothing.
  EXPECT_EQ(list->List(), nullptr);
  list->Click(ClickAt(TbxPoint{20, 40}));
  EXPECT_EQ(Number("vClicks"), 2);
}

TEST_F(RichKinds, SelectAllNeedsMultipleSelection) {
  HListRec* live = MakeList({"a", "b", "c"});
  FormBuilder form(1);
  const TbxHandle h = form.AddVariable(1, kVarKindHierList, {10, 10, 80, 120}, "l", "vList");
  Show(form, 140, 100);
  auto* list = Object<VFormObject_List>(h);
  list->SelectAll();
  EXPECT_FALSE(HListInMultiSelection(live));
  EXPECT_FALSE(HListIsRowSelected(2, live));
  live->multipleAllowed = 1;
  list->SelectAll();
  EXPECT_TRUE(HListInMultiSelection(live));
  EXPECT_TRUE(HListIsRowSelected(2, live));
  FreeList(live);
}

TEST_F(RichKinds, OnlyARowTooWideForItsWidthShowsATip) {
  HListRec* live = MakeList({"ab", "a row whose text is far wider than the list"});
  FormBuilder form(1);
  const TbxHandle h = form.AddVariable(1, kVarKindHierList, {10, 10, 80, 120}, "l", "vList");
  Show(form, 140, 100);
  auto* list = Object<VFormObject_List>(h);
  const int16_t row = live->rowHeight;
  EXPECT_EQ(list->RowTipText(TbxPoint{int16_t(10 + row / 2), 30}), "");
  EXPECT_EQ(list->RowTipText(TbxPoint{int16_t(10 + row + row / 2), 30}),
            "a row whose text is far wider than the list");
  EXPECT_EQ(list->RowTipText(TbxPoint{int16_t(10 + 4 * row + 1), 30}), "");  // no row there
  FreeList(live);
}

// A row edited in place types in the list object's keyboard language: the
// editor selects it when it opens and again when the rows scroll under it.
TEST_F(RichKinds, AListRowEditorTypesInTheObjectsLanguage) {
  InstallListServices();
  HListRec* live = MakeList({"a", "b", "c", "d", "e", "f", "g", "h"});
  FormBuilder form(1);
  const TbxHandle h = form.AddVariable(1, kVarKindHierList, {10, 10, 50, 120}, "l", "vList");
  ObjPut32(h, kVarLanguage, 1036);
  Show(form, 140, 70);
  ASSERT_EQ(Object<VFormObject_List>(h)->List(), live);
  VKeyboardManager& keyboard = GetIntlManagerRoot()->GetKeyboardManager();
  ASSERT_TRUE(SwitchKeyboardLanguage(1033));
  live->selected = 2;
  ASSERT_TRUE(HListBeginEdit(live));
  EXPECT_EQ(keyboard.GetCurrentLanguage(), 1036);
  // The language changed meanwhile; a scroll of one row selects it again.
  ASSERT_TRUE(SwitchKeyboardLanguage(1033));
  live->firstRow = 1;
  HListScrollUpOne(live);
  EXPECT_EQ(live->firstRow, 0);
  EXPECT_EQ(keyboard.GetCurrentLanguage(), 1036);
  // Closed, the editor no longer follows the object.
  HListCommitEdit(live);
  ASSERT_TRUE(SwitchKeyboardLanguage(1033));
  live->firstRow = 1;
  HListScrollUpOne(live);
  EXPECT_EQ(keyboard.GetCurrentLanguage(), 1033);
  FreeList(live);
  RemoveListServices();
}

// A click on another row while a row is edited in place ends the edit: the
// edited text goes into its row and the data change (20) is raised as well
// as the click's own selection change and click; a click inside the editor
// ends nothing (it is the editor's, and the list's click).
TEST_F(RichKinds, AClickThatEndsARowEditRaisesTheDataChangeToo) {
  InstallListServices();
  HListRec* live = MakeList({"Tables", "Fields", "Forms"});
  FormBuilder form(1);
  const TbxHandle h = form.AddVariable(1, kVarKindHierList, {10, 10, 80, 120}, "l", "vList");
  FormBuilder::SetMethod(h, 301, {4, 20, 31});
  Show(form, 140, 100);
  auto* list = Object<VFormObject_List>(h);
  ASSERT_EQ(list->List(), live);
  const int16_t row = live->rowHeight;
  live->selected = 1;
  ASSERT_TRUE(HListBeginEdit(live));
  TbxRect editor{};
  ASSERT_TRUE(HListEditorRect(live, &editor));
  // Inside the editor: it stays open; only the click is raised.
  const TbxPoint inEditor{int16_t((editor.top + editor.bottom) / 2), int16_t(editor.left + 4)};
  PostPress({inEditor});
  list->Click(ClickAt(inEditor));
  EXPECT_TRUE(HListIsEditing(live));
  EXPECT_EQ(Number("vClicks"), 1);
  SetNumbers({"vClicks"});
  // The third row: the edit ends and three events run (20, 31, 4).
  clock_.AdvanceTicks(100);
  const TbxPoint third{int16_t(10 + 2 * row + row / 2), 40};
  PostPress({third});
  list->Click(ClickAt(third));
  EXPECT_FALSE(HListIsEditing(live));
  EXPECT_EQ(live->selected, 3);
  EXPECT_EQ(Number("vClicks"), 3);
  // Without an edit the same click raises only its own two.
  SetNumbers({"vClicks"});
  clock_.AdvanceTicks(100);
  const TbxPoint second{int16_t(10 + row + row / 2), 40};
  PostPress({second});
  list->Click(ClickAt(second));
  EXPECT_EQ(Number("vClicks"), 2);
  FreeList(live);
  RemoveListServices();
}

// ---- dragging the richer kinds ----

// Gives record drag-and-drop properties of the form objects' flavour.
void PutDragProperties(TbxHandle record, bool provides, bool accepts) {
  VDragDropProperties p;
  p.AddActions(kFormDragAction);
  p.AddFlavor(provides ? 1 : 0, accepts ? 1 : 0, u"__OBJECTQz__");
  const TbxHandle h = TbxHandleNew(p.GetBlockSize());
  std::memcpy(TbxHandleDeref(h), p.GetBlock(), size_t(p.GetBlockSize()));
  ObjPutHandle(record, kVarDragDrop, h);
}

// A press on a scrollable area, a hierarchical list or a bevel button that
// moves off is a drag of the object when its properties provide a flavour:
// the area beside it, which accepts the flavour, takes the drop.  The area
// and the list still take the press first (the row is selected and their
// click event raised); the bevel button's press that moves off is no click.
// Without properties the same press drags nothing.
TEST_F(RichKinds, APressThatMovesOffDragsARichObjectOntoAnAcceptingOne) {
  HListRec* live = MakeList({"Tables", "Fields", "Forms"});
  SetTexts("aNames", {"Customers", "Invoices", "Orders"}, 0);
  SetNumbers({"b3"});
  formdrawtest::SetString("vTarget", "t");
  struct Case {
    const char* what;
    uint8_t kind;
    const char* variable;
    bool provides;
    int clicks;  // the click events the press raised
  } cases[] = {
      {"a scrollable area", kVarKindScrollableArea, "aNames", true, 1},
      {"a hierarchical list", kVarKindHierList, "vList", true, 1},
      {"a bevel button", kVarKindBevelButton, "b3", true, 0},
      {"a scrollable area without properties", kVarKindScrollableArea, "aNames", false, 1},
      {"a bevel button without properties", kVarKindBevelButton, "b3", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormBuilder form(1);
    const TbxHandle source = form.AddVariable(1, c.kind, {10, 10, 70, 110}, "s", c.variable);
    FormBuilder::SetMethod(source, 301, {4});
    const TbxHandle target =
        form.AddVariable(1, kVarKindNonEnterable, {10, 150, 70, 250}, "t", "vTarget");
    if (c.provides) PutDragProperties(source, true, false);
    PutDragProperties(target, false, true);
    Show(form, 270, 90);
    SetNumbers({"vClicks"});
    // Pressed on the second row, moved out and released over the target.
    const int16_t row = live->rowHeight > 0 ? live->rowHeight : 15;
    const TbxPoint press{int16_t(10 + row + row / 2), 40};
    PostPress({press, TbxPoint{press.v, 60}, TbxPoint{40, 200}});
    Object(source)->Click(ClickAt(press));
    // A drop in this case's window (one recorded before was in another).
    const FormDropInfo& drop = LastFormDrop();
    EXPECT_EQ(drop.window == window_ && drop.target == target, c.provides);
    EXPECT_EQ(Number("vClicks"), c.clicks);
    if (c.kind == kVarKindScrollableArea) {
      EXPECT_EQ(Current("aNames"), 2);
    } else if (c.kind == kVarKindHierList) {
      EXPECT_EQ(live->selected, 2);
    } else {
      EXPECT_EQ(Number("b3"), 0);  // not pressed
    }
    tbx::ResetInput();
    entry_.reset();
    TbxWindowDispose(window_);
    window_ = 0;
    clock_.AdvanceTicks(100);  // no double click
  }
  FreeList(live);
}

// ---- goldens ----

// A form with one of each richer kind: a scrollable area with its bar and
// a selected row, a drop-down, a combo box, tabs that fit and tabs that
// scroll, the three 3-D buttons (the check box on), a button grid with a
// pressed cell, a ruler and a dial, and a picture button without picture.
void BuildRichForm(FormBuilder& form) {
  const TbxHandle area =
      form.AddVariable(1, kVarKindScrollableArea, {10, 10, 90, 130}, "aNames", "aNames");
  FormBuilder::SetByte(area, kVarScrollShown, 1);
  ObjPut32(area, kVarBorder, 1);
  formdrawtest::Colors(area, kVarForeColor, 0x000000, 0xFFFFFF);
  const TbxHandle drop =
      form.AddVariable(1, kVarKindDropDown, {10, 150, 30, 290}, "vDrop", "vDrop");
  formdrawtest::Colors(drop, kVarForeColor, 0x000000, 0xFFFFFF);
  const TbxHandle combo =
      form.AddVariable(1, kVarKindComboBox, {40, 150, 60, 290}, "vCombo", "vCombo");
  formdrawtest::Colors(combo, kVarForeColor, 0x000000, 0xFFFFFF);
  form.AddVariable(1, 16, {100, 10, 170, 290}, "vTabs", "vTabs");
  form.AddVariable(1, 16, {180, 10, 230, 140}, "vMany", "vMany");
  const TbxHandle b = form.AddVariable(1, kVarKindBevelButton, {70, 150, 92, 210}, "b3", "b3");
  PutPString(b, kVarFormat, "Go");
  const TbxHandle c = form.AddVariable(1, kVarKindBevelCheckBox, {70, 220, 92, 290}, "c3", "c3");
  PutPString(c, kVarFormat, "Keep");
  const TbxHandle g = form.AddVariable(1, 22, {180, 150, 230, 290}, "vGrid", "vGrid");
  PutPString(g, kVarFormat, "4;2");
  const TbxHandle ruler = form.AddVariable(1, 13, {240, 10, 256, 140}, "vRuler", "vRuler");
  PutPString(ruler, kVarFormat, "0;10;2");
  const TbxHandle dial = form.AddVariable(1, 14, {240, 150, 270, 210}, "vDial", "vDial");
  PutPString(dial, kVarFormat, "0;100");
  const TbxHandle pb = form.AddVariable(1, kVarKindPictureButton, {240, 220, 270, 290}, "pb", "pb");
  PutPString(pb, kVarFormat, "2;1;vNoPicture");
}

void SetRichValues() {
  RichKinds::SetTexts(
      "aNames", {"Customers", "Invoices", "Orders", "Products", "Suppliers", "Regions", "Staff"},
      2);
  RichKinds::SetTexts("vDrop", {"Fast", "-", "Thorough"}, 3);
  RichKinds::SetComboTexts("vCombo", {"data.QzD", "copy.QzD"}, 1);
  RichKinds::SetTexts("vTabs", {"General", "Files", "Log"}, 2);
  RichKinds::SetTexts("vMany", {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}, 4);
  formtest::FormsTest::SetNumbers({"b3", "pb"});
  formtest::FormsTest::SetNumbers({"c3"}, 1);
  formtest::FormsTest::SetNumbers({"vGrid"}, 6);
  formtest::FormsTest::SetNumbers({"vRuler"}, 6);
  formtest::FormsTest::SetNumbers({"vDial"}, 50);
}

TEST_F(RichKinds, GoldenRichKinds) {
  FormBuilder form(1);
  BuildRichForm(form);
  SetRichValues();
  Show(form, 300, 280);
  // The combo box's text is its element 0.
  EXPECT_TRUE(MatchesGolden(Raster(), "forms/rich_kinds"));
}

// The same form before any of its variables exists: every kind in its
// look without a value (frames, greyed or empty).
TEST_F(RichKinds, GoldenRichKindsWithoutValues) {
  FormBuilder form(1);
  BuildRichForm(form);
  Show(form, 300, 280);
  EXPECT_TRUE(MatchesGolden(Raster(), "forms/rich_kinds_without_values"));
}

// ---- on an X server ----

// The rich form on a real X server (CI's Xvfb; skipped without DISPLAY): a
// person's clicks, sent through the server, switch a tab, pick from the
// drop-down's list and drag the ruler.
class RichKindsOnX11 : public testsupport::OnX11<RichKinds> {
 protected:
  // xdotool's actions at points of the form's window, a moment from now.
  void Person(const std::string& actions) { ASSERT_TRUE(testsupport::PersonActsSoon(actions)); }
  std::string At(int16_t h, int16_t v) const { return testsupport::PointerTo(window_, h, v); }
  // Waits (up to 10 seconds) for the press and hands it to the object.
  bool PressInto(VFormObject* object) {
    TbxEvent e{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (TbxEventNext(1 << kTbxMouseDown, &e, 6) && e.what == kTbxMouseDown) {
        TbxPortSet(TbxWindowGetPort(window_));
        TbxPoint local = e.where;
        TbxPointGlobalToLocal(&local);
        object->Click(ClickAt(local));
        return true;
      }
    }
    return false;
  }
};

TEST_F(RichKindsOnX11, APersonSwitchesTabsPicksFromAListAndDragsTheRuler) {
  FormBuilder form(1);
  BuildRichForm(form);
  SetRichValues();
  Show(form, 300, 280);
  const TbxRect content = TbxWindowContentRect(window_);
  TbxHandle tabs{}, drop{}, ruler{};
  for (TbxHandle h = entry_->page_list(); h; h = ObjectNext(h)) {
    unsigned char name[32];
    ObjectName(h, name);
    const std::string n(reinterpret_cast<const char*>(name + 1), name[0]);
    if (n == "vTabs") tabs = h;
    if (n == "vDrop") drop = h;
    if (n == "vRuler") ruler = h;
  }
  ASSERT_TRUE(tabs && drop && ruler);
  MakeEnterable(Object(ruler));
  // The third tab ("Log"), past the first two.
  VScreenPainter p(TbxPortGet());
  p.SetFontSize(12);
  VI_TabInfoBlock block;
  BuildTabInfoBlock(Object(tabs), &block);
  const int16_t logTab = int16_t(10 + TabWidth(p, block.tabs[0]) + TabWidth(p, block.tabs[1]) + 4);
  Person(At(logTab, 108) + " click 1");
  ASSERT_TRUE(PressInto(Object(tabs)));
  EXPECT_EQ(Current("vTabs"), 3);
  // The drop-down opens its list below itself; the person picks "Fast" (a
  // few seconds later, so that a loaded machine has the list open by then).
  const int16_t line =
      int16_t(TbxFontMetricsOf(0, 12, 0).ascent + TbxFontMetricsOf(0, 12, 0).descent +
              TbxFontMetricsOf(0, 12, 0).leading);
  Person(At(200, 20) + " click 1; sleep 3; " + At(200, int16_t(30 + line / 2)) + " click 1");
  ASSERT_TRUE(PressInto(Object(drop)));
  EXPECT_EQ(Current("vDrop"), 1);
  // The ruler dragged from its start to 55 pixels in: 4 (by steps of 2).
  Person(At(12, 248) + " mousedown 1; sleep 0.5; " + At(40, 248) + "; sleep 0.5; " + At(65, 248) +
         "; sleep 0.5; xdotool mouseup 1");
  ASSERT_TRUE(PressInto(Object(ruler)));
  EXPECT_EQ(Number("vRuler"), 4);
  (void)content;
}

// A person presses on a picture menu, moves over its pop-up to the fifth
// cell and lets go: the cell becomes the menu's value.
TEST_F(RichKindsOnX11, APersonPicksACellFromAPictureMenu) {
  SetCellsPicture();
  FormBuilder form(1);
  const TbxHandle h = form.AddVariable(1, kVarKindPictureMenu, {10, 10, 40, 40}, "pm", "vMenu");
  PutPString(h, kVarFormat, "3;2;vPicture;4;4");
  FormBuilder::SetMethod(h, 301, {4});
  SetNumbers({"vMenu"}, 1);
  Show(form, 80, 60);
  // The pop-up opens at the press; cell 5 (the middle of the second row)
  // lies 4 + 45 across and 4 + 45 down from there.
  Person(At(20, 20) + " mousedown 1; sleep 1; " + At(40, 50) + "; sleep 0.3; " + At(69, 69) +
         "; sleep 0.5; xdotool mouseup 1");
  ASSERT_TRUE(PressInto(Object(h)));
  EXPECT_EQ(Number("vMenu"), 5);
  EXPECT_EQ(Number("vClicks"), 1);
}

// A person presses on a row of a hierarchical list, drags it across and
// lets go over the area beside it, which accepts the list's flavour: the
// row is selected, the click raised and the area takes the drop.
TEST_F(RichKindsOnX11, APersonDragsAListOntoAnAreaThatTakesIt) {
  HListRec* live = MakeList({"Tables", "Fields", "Forms"});
  formdrawtest::SetString("vTarget", "t");
  FormBuilder form(1);
  const TbxHandle list = form.AddVariable(1, kVarKindHierList, {10, 10, 70, 110}, "l", "vList");
  FormBuilder::SetMethod(list, 301, {4});
  const TbxHandle target =
      form.AddVariable(1, kVarKindNonEnterable, {10, 150, 70, 250}, "t", "vTarget");
  PutDragProperties(list, true, false);
  PutDragProperties(target, false, true);
  Show(form, 270, 90);
  const int16_t row = int16_t(10 + live->rowHeight + live->rowHeight / 2);
  Person(At(40, row) + " mousedown 1; sleep 0.5; " + At(60, row) + "; sleep 0.3; " + At(150, 40) +
         "; sleep 0.3; " + At(200, 40) + "; sleep 0.5; xdotool mouseup 1");
  ASSERT_TRUE(PressInto(Object(list)));
  EXPECT_EQ(live->selected, 2);
  EXPECT_EQ(Number("vClicks"), 1);
  EXPECT_EQ(LastFormDrop().target, target);
  EXPECT_EQ(LastFormDrop().window, window_);
  FreeList(live);
}

}  // namespace
