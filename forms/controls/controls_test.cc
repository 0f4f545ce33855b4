// The controls of variable objects: presses by key and by click, the order
// of standard actions and click events, radio groups, the value check of a
// form load, and the display texts of array elements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_test_support.h"
#include "forms/controls/control_classes.h"
#include "forms/controls/control_clicks.h"
#include "forms/controls/form_control.h"
#include "forms/controls/value_text.h"
#include "forms/context/form_window.h"
#include "platform/tbx_toolbox_windows.h"
#include "forms/entry/form_dialog_engine.h"
#include "forms/entry/saisierec.h"
#include "forms/entry/standard_actions.h"
#include "language/values/array_elements.h"
#include "language/values/value_cell.h"
#include "tests/form_builder.h"

namespace {

class ControlsTest : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    VI_CreateManager();
    Method(301, "vClicks:=vClicks+1");
    SetNumbers({"vClicks"});
  }
  void TearDown() override {
    DeleteVIManager();
    FormsTest::TearDown();
  }
  static VFormObject_Control* Control(TbxHandle record) {
    return dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(record));
  }
  static ProcessEventRecord Key(uint8_t c) {
    ProcessEventRecord e;
    e.kind = kEventKeyDown;
    e.message = c;
    return e;
  }
  static std::string Hit(const saisierec& entry) {
    return std::string(reinterpret_cast<const char*>(entry.fields.hitName + 1),
                       entry.fields.hitName[0]);
  }
};

TEST_F(ControlsTest, ReturnPressesButtonsSpacePressesButtonsAndBoxes) {
  struct Case {
    uint8_t subKind;
    uint8_t key;
    bool presses;
  } cases[] = {
      {kVarKindButton, 13, true},        {kVarKindButton, 32, true},
      {kVarKindDefaultButton, 13, true}, {kVarKindCheckBox, 13, false},
      {kVarKindCheckBox, 32, true},      {kVarKindRadio, 32, true},
      {kVarKindButton, 'x', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub-kind " << int(c.subKind) << " key " << int(c.key));
    FormBuilder form(1);
    const TbxHandle h = form.AddVariable(1, c.subKind, {0, 0, 20, 80}, "o", "vO");
    FormBuilder::SetMethod(h, 301, {4});
    SetNumbers({"vO", "vClicks"});
    saisierec entry(nullptr);
    ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
    EXPECT_EQ(Control(h)->HandleKey(Key(c.key)) != 0, c.presses);
    EXPECT_EQ(Number("vClicks"), c.presses ? 1 : 0);
    // A push button is back to 0 after its event; a box keeps what it got.
    const bool box = c.subKind == kVarKindCheckBox || c.subKind == kVarKindRadio;
    EXPECT_EQ(Number("vO"), box && c.presses ? 1 : 0);
  }
}

TEST_F(ControlsTest, ARefusedActionRaisesNoClickUnlessTheEventComesFirst) {
  struct Case {
    uint8_t action;
    int clicks;
    bool closes;
  } cases[] = {
      {kActionNone, 1, false},
      {kActionAccept, 1, true},
      {kActionCancel, 1, true},
      {kActionNextRecord, 0, false},  // refused: no record in entry
      {kActionDeleteRecord, 0, false},
      {kActionNextPage, 1, false},
      {kActionPaste, 1, false},
      {28, 1, false},
      {33, 1, false},
      {kActionGotoPage, 1, false},
      {40, 1, false},  // not an action: as none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << int(c.action));
    FormBuilder form(2);
    const TbxHandle h = form.AddVariable(1, kVarKindButton, {10, 10, 30, 90}, "bGo", "bGo");
    FormBuilder::SetMethod(h, 301, {4});
    FormBuilder::SetByte(h, kVarAction, c.action);
    SetNumbers({"bGo", "vClicks"});
    saisierec entry(nullptr);
    ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
    ProcessEventRecord click;
    click.kind = kEventMouseDown;
    click.where = {20, 20};
    entry.HandleEvent(&click);
    EXPECT_EQ(Number("vClicks"), c.clicks);
    EXPECT_EQ(entry.fields.closed, c.closes ? 1 : 0);
    EXPECT_EQ(Hit(entry), c.clicks ? "bGo" : "");
  }
}

TEST_F(ControlsTest, PageActionsMoveThePage) {
  FormBuilder form(3);
  const TbxHandle next = form.AddVariable(0, kVarKindButton, {0, 0, 10, 10}, "n", "bNext");
  FormBuilder::SetByte(next, kVarAction, kActionNextPage);
  const TbxHandle go = form.AddVariable(0, kVarKindButton, {20, 0, 30, 10}, "g", "vPage");
  FormBuilder::SetByte(go, kVarAction, kActionGotoPage);
  SetNumbers({"bNext"});
  SetNumbers({"vPage"}, 3);
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  ASSERT_EQ(entry.current_page(), 1);
  Control(next)->RunObjectAction(4);
  EXPECT_EQ(entry.current_page(), 2);
  Control(go)->RunObjectAction(4);
  EXPECT_EQ(entry.current_page(), 3);
  Control(next)->RunObjectAction(4);  // no page after the last
  EXPECT_EQ(entry.current_page(), 3);
}

TEST_F(ControlsTest, RadioGroupsByFirstLetterAndByIdentifier) {
  FormBuilder form(1);
  const TbxHandle a1 = form.AddVariable(1, kVarKindRadio, {0, 0, 10, 50}, "a1", "aOne");
  const TbxHandle a2 = form.AddVariable(1, kVarKindRadio, {20, 0, 30, 50}, "a2", "aTwo");
  const TbxHandle b1 = form.AddVariable(1, kVarKindRadio, {40, 0, 50, 50}, "b1", "bOne");
  const TbxHandle a3 = form.AddVariable(1, kVarKindRadio, {60, 0, 70, 50}, "a3", "ATHREE");
  SetNumbers({"aOne", "aTwo", "bOne", "ATHREE"}, 1);
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  // Pressing the second 'a' clears the other 'a's (case folded); 'b' stays.
  Control(a2)->Activate(true);
  EXPECT_EQ(Number("aOne"), 0);
  EXPECT_EQ(Number("aTwo"), 1);
  EXPECT_EQ(Number("ATHREE"), 0);
  EXPECT_EQ(Number("bOne"), 1);
  // Arrows: the next and previous member, wrapping, skipping 'b'.
  EXPECT_EQ(FindAdjacentRadioButton(a2, entry.page_list(), false), a3);
  EXPECT_EQ(FindAdjacentRadioButton(a3, entry.page_list(), false), a1);
  EXPECT_EQ(FindAdjacentRadioButton(a1, entry.page_list(), true), a3);

  // By identifier: equal non-zero identifiers group; 0 is no group.
  FormFlags().radioGroupsById = true;
  ObjPut32(a1, kVarLink, 7);
  ObjPut32(b1, kVarLink, 7);
  ObjPut32(a2, kVarLink, 0);
  ObjPut32(a3, kVarLink, 0);
  EXPECT_TRUE(Control(a1)->IsSameRadioGroup(Control(b1)));
  EXPECT_FALSE(Control(a1)->IsSameRadioGroup(Control(a2)));
  EXPECT_FALSE(Control(a2)->IsSameRadioGroup(Control(a3)));
  FormFlags().radioGroupsById = false;
}

TEST_F(ControlsTest, LoadKeepsNumbersAndBooleansOfTheirKindsOnly) {
  FormBuilder form(1);
  const TbxHandle button = form.AddVariable(1, kVarKindButton, {0, 0, 10, 50}, "b", "vButton");
  const TbxHandle box = form.AddVariable(1, kVarKindCheckBox, {20, 0, 30, 50}, "c", "vBox");
  form.AddVariable(1, kVarKindCheckBox, {40, 0, 50, 50}, "r", "vReal");
  const TbxHandle area = form.AddVariable(1, kVarKindEnterable, {60, 0, 70, 50}, "e", "vText");
  ValueCell text;
  text.type = kValString;
  text.payload[0] = 2;
  std::memcpy(text.payload + 1, "hi", 2);
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vButton"), &text, nullptr, nullptr);
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vText"), &text, nullptr, nullptr);
  ValueCell yes;
  yes.type = kValBoolean;
  SetCellBoolean(yes, true);
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vBox"), &yes, nullptr, nullptr);
  ValueCell r;
  r.type = kValReal;
  SetCellReal(r, 2.5);
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vReal"), &r, nullptr, nullptr);
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  ProcessEventRecord load;
  load.kind = kFormEventLoad;
  entry.HandleEvent(&load);
  EXPECT_EQ(Control(button)->GetValueType(), kValLong);
  EXPECT_EQ(Number("vButton"), 0);
  EXPECT_EQ(Control(box)->GetValueType(), kValBoolean);
  EXPECT_TRUE(Control(box)->GetValueAsBoolean());
  EXPECT_EQ(Number("vReal"), 2.5);
  EXPECT_EQ(Control(area)->GetValueType(), kValString);  // an area takes any value
  // A record's load step resets them all to 0.
  Control(box)->SetRecordState(false);
  EXPECT_EQ(Control(box)->GetValueType(), kValLong);
}

TEST_F(ControlsTest, SwitchingEnterableChangesTheAreaKindOnly) {
  FormBuilder form(1);
  const TbxHandle area = form.AddVariable(1, kVarKindEnterable, {0, 0, 10, 50}, "e", "vE");
  const TbxHandle button = form.AddVariable(1, kVarKindButton, {20, 0, 30, 50}, "b", "vB");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  Control(area)->SetEnterable(false);
  EXPECT_EQ(VariableSubKind(area), kVarKindNonEnterable);
  EXPECT_FALSE(Control(area)->IsEnterable());
  Control(area)->SetEnterable(true);
  EXPECT_EQ(VariableSubKind(area), kVarKindEnterable);
  Control(button)->SetEnterable(false);
  EXPECT_EQ(VariableSubKind(button), kVarKindButton);
}

TEST_F(ControlsTest, AMissingVariableMakesNoPress) {
  FormBuilder form(1);
  const TbxHandle h = form.AddVariable(1, kVarKindButton, {0, 0, 10, 50}, "b", "vNone");
  FormBuilder::SetMethod(h, 301, {4});
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  EXPECT_FALSE(Control(h)->IsActiveKind());
  Control(h)->HandleKey(Key(32));
  EXPECT_EQ(Number("vClicks"), 0);
  EXPECT_FALSE(ClickPushButton(Control(h), TbxPoint{5, 5}));
}

// A variable the program disabled: its buttons and boxes take neither a
// click nor a key, its area not the focus, and Return passes its default
// button by; enabled again, the same press works.
TEST_F(ControlsTest, ADisabledVariableRefusesClicksKeysAndTheFocus) {
  struct Case {
    uint8_t subKind;
    uint8_t key;
  } cases[] = {
      {kVarKindButton, 32}, {kVarKindDefaultButton, 13},  {kVarKindCheckBox, 32},
      {kVarKindRadio, 32},  {kVarKindInvisibleButton, 0}, {kVarKindClickArea, 0},
  };
  VQzVariables* table = SelectVariableTable(nullptr, kVarProcess);
  auto setDisabled = [table](bool disabled) {
    table->UpdateRecord(table->FindByName(tokentest::P("vO")), nullptr, false, &disabled, nullptr);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub-kind " << int(c.subKind));
    FormBuilder form(1);
    const TbxHandle h = form.AddVariable(1, c.subKind, {10, 10, 30, 90}, "o", "vO");
    FormBuilder::SetMethod(h, 301, {4});
    SetNumbers({"vO", "vClicks"});
    saisierec entry(nullptr);
    ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
    ProcessEventRecord click;
    click.kind = kEventMouseDown;
    click.where = {20, 20};
    for (const bool disabled : {true, false}) {
      SCOPED_TRACE(disabled ? "disabled" : "enabled");
      SetNumbers({"vClicks"});
      setDisabled(disabled);
      EXPECT_EQ(Control(h)->LacksValue(), disabled);
      entry.HandleEvent(&click);
      if (c.key) {
        ProcessEventRecord key = Key(c.key);
        entry.HandleEvent(&key);
      }
      EXPECT_EQ(Number("vClicks"), disabled ? 0 : (c.key ? 2 : 1));
    }
  }
  FormBuilder form(1);
  const TbxHandle area = form.AddVariable(1, kVarKindEnterable, {10, 10, 30, 90}, "a", "vO");
  SetNumbers({"vO"});
  setDisabled(true);
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  EXPECT_FALSE(Control(area)->AcceptsFocusNow(1));
  setDisabled(false);
  EXPECT_TRUE(Control(area)->AcceptsFocusNow(1));
}

TEST_F(ControlsTest, AFormOfFixedWidthGivesItsWindowThatWidth) {
  FormBuilder form(1);
  form.AddVariable(1, kVarKindButton, {10, 10, 110, 210}, "b", "vB");
  ObjPut16(form.form(), kFormWidthMin, 50);
  ObjPut16(form.form(), kFormWidthMax, 32767);
  ObjPut16(form.form(), kFormHeightMin, 40);
  ObjPut16(form.form(), kFormHeightMax, 900);
  const TbxHandle record = form.form();
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  TbxPoint least{}, greatest{};
  EXPECT_FALSE(entry.ComputeWindowSize(&least, &greatest));  // nothing fixed
  FormBuilder::SetByte(record, 112, 1);
  ASSERT_TRUE(entry.ComputeWindowSize(&least, &greatest));
  EXPECT_EQ(least.h, greatest.h);  // the form's own width
  EXPECT_GT(least.h, 200);
  EXPECT_EQ(least.v, 40);  // the height keeps its limits
  EXPECT_EQ(greatest.v, 900);
}

// Event 35 fits the form to its window: the visible part is the window's
// content, the form scrolls within what the window does not show, and a
// window sized later takes the form along at its next update, the scroll
// position kept within the new limits.
TEST_F(ControlsTest, TheFormFollowsItsWindowsSize) {
  FormBuilder form(1);
  form.AddVariable(1, kVarKindButton, {300, 10, 320, 400}, "b", "vB");  // the content's corner
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  const TbxWindow window =
      TbxWindowNew(TbxRect{50, 50, 250, 350}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  entry.SetWindow(new VFormWindow(nullptr, window));
  EXPECT_TRUE(entry.WindowSizeChanged());  // never fitted
  ProcessEventRecord fit;
  fit.kind = kFormEventFitWindow;
  entry.HandleEvent(&fit);
  EXPECT_EQ(entry.visible_width(), 300);
  EXPECT_EQ(entry.visible_height(), 200);
  EXPECT_EQ(entry.MaxScrollH(), 100);  // 400 wide in 300
  EXPECT_EQ(entry.MaxScrollV(), 120);
  EXPECT_FALSE(entry.WindowSizeChanged());
  entry.SetScrollV(120, false, false);
  TbxWindowSize(window, 450, 280, false);
  EXPECT_TRUE(entry.WindowSizeChanged());
  ProcessEventRecord update;
  update.kind = kEventUpdate;
  update.message = window;
  entry.HandleEvent(&update);
  EXPECT_EQ(entry.visible_width(), 450);
  EXPECT_EQ(entry.visible_height(), 280);
  EXPECT_EQ(entry.MaxScrollH(), 0);
  EXPECT_EQ(entry.MaxScrollV(), 40);
  EXPECT_EQ(entry.scroll_v(), 40);  // kept within the new limit
  entry.SetWindow(nullptr);
  TbxWindowDispose(window);
}

TEST_F(ControlsTest, TheFormsSizeLimitsAreReadAndStored) {
  FormBuilder form(1);
  form.AddVariable(1, kVarKindButton, {10, 10, 30, 60}, "b", "vB");
  const TbxHandle record = form.form();
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  entry.SetWidthLimits(80, 600);
  entry.SetHeightLimits(40, 0);
  int16_t least = 0, greatest = 0;
  EXPECT_FALSE(entry.GetWidthLimits(&least, &greatest));  // resizable
  EXPECT_EQ(least, 80);
  EXPECT_EQ(greatest, 600);
  FormBuilder::SetByte(record, 113, 1);
  EXPECT_TRUE(entry.GetHeightLimits(&least, &greatest));  // fixed
  EXPECT_EQ(least, 40);
  EXPECT_EQ(greatest, 0);
}

// A dialog retitles its variable objects: a button's title is its format
// text; a bevel button keeps its parameters after the new title; static
// texts take the text they show.
TEST_F(ControlsTest, TheDialogEngineRetitlesButtons) {
  InstallFormObjectClasses();  // bevel buttons of their own class
  FormBuilder form(1);
  const TbxHandle button = form.AddVariable(1, kVarKindButton, {10, 10, 30, 90}, "b", "vB");
  const TbxHandle bevel = form.AddVariable(1, 18, {40, 10, 60, 90}, "v", "vV");
  auto put = [](TbxHandle h, const std::string& text) {
    const std::string p = std::string(1, char(text.size())) + text;
    ObjPutBytes(h, kVarFormat, p.data(), int32_t(p.size()));
  };
  put(button, "OK");
  put(bevel, "Old;1;2");
  SetNumbers({"vB", "vV"});
  FormDialogEngine engine;
  DialogForm* dialog = engine.NewForm(nullptr);
  // The dialog's pages count from 1 for the objects of every page (page 0
  // of the record): the form's page 1 is its page 2.
  ASSERT_TRUE(dialog->AdoptFormRecord(form.Take()));
  auto format = [](TbxHandle h) {
    unsigned char out[256];
    FormObjectOfRecord(h)->GetFormat(out);
    return std::string(reinterpret_cast<const char*>(out + 1), out[0]);
  };
  const unsigned char go[] = {2, 'G', 'o'};
  engine.SetObjectText(dialog, 2, 0, DialogObjectText::kTitle, go);
  EXPECT_EQ(format(button), "Go");
  const unsigned char fresh[] = {3, 'N', 'e', 'w'};
  engine.SetObjectText(dialog, 2, 1, DialogObjectText::kButtonTitle, fresh);
  EXPECT_EQ(format(bevel), "New;1;2");
  // A title longer than the record had room for grows the record.
  std::string longer(200, 'x');
  std::string p = std::string(1, char(longer.size())) + longer;
  engine.SetObjectText(dialog, 2, 0, DialogObjectText::kTitle,
                       reinterpret_cast<const unsigned char*>(p.data()));
  EXPECT_EQ(format(button), longer);
  engine.DeleteForm(dialog);
  RemoveFormObjectClasses();
}

std::string Pstr(const std::string& s) { return std::string(1, char(s.size())) + s; }
const unsigned char* U(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(ObjectDisplayText, MarkerFormatShowsTextWholeOthersCutTo80) {
  ValueCell array;
  ASSERT_TRUE(InitTextArrayValue(&array));
  const std::string longText(120, 'x');
  ASSERT_TRUE(AppendArrayElement(&array, U(Pstr(longText.substr(0, 100)))));
  std::string out;
  EXPECT_TRUE(GetObjectDisplayText(U(Pstr("!")), 1, array, &out));
  EXPECT_EQ(out.size(), 100u);
  EXPECT_TRUE(GetObjectDisplayText(U(Pstr("")), 1, array, &out));
  EXPECT_EQ(out.size(), 100u);
  GetObjectDisplayText(U(Pstr("xxxxxxxxxx")), 1, array, &out);
  EXPECT_LE(out.size(), 80u);
  // Element 0 is an element; -1 and beyond the count are not.
  EXPECT_TRUE(GetObjectDisplayText(U(Pstr("!")), 0, array, &out));
  EXPECT_FALSE(GetObjectDisplayText(U(Pstr("!")), -1, array, &out));
  EXPECT_FALSE(GetObjectDisplayText(U(Pstr("!")), 2, array, &out));
  ValueClear(&array);
}

TEST(ObjectDisplayText, DateFormatCodeFromItsFirstCharacterOrItsLength) {
  ValueCell array;
  ASSERT_TRUE(InitDateArrayValue(&array));
  ValueCell date;
  date.type = kValDate;
  SetCellDate(date, DateRec{14, 7, 2025});
  ASSERT_TRUE(ArrayAppendValue(&array, &date));
  std::string code4, printable4, code1;
  ASSERT_TRUE(GetObjectDisplayText(U(std::string("\x01\x04", 2)), 1, array, &code4));
  ASSERT_TRUE(GetObjectDisplayText(U(Pstr("4")), 1, array, &printable4));
  std::string expect4, expect1;
  FormatValueForDisplay(date, U(std::string("\x01\x04", 2)), &expect4, nullptr);
  FormatValueForDisplay(date, U(std::string("\x01\x01", 2)), &expect1, nullptr);
  EXPECT_EQ(code4, expect4);
  EXPECT_EQ(printable4, expect1);  // '4' is one character long: code 1
  EXPECT_NE(code4, printable4);
  ValueClear(&array);
}

TEST(ObjectDisplayText, BooleanArrayTestOfAMissingArrayIsTrue) {
  ValueCell none;
  EXPECT_TRUE(BoolArrayTestElement(none, 0));
  EXPECT_TRUE(BoolArrayTestElement(none, 500));
  uint8_t set[32] = {};
  set[1] = 0x02;
  EXPECT_TRUE(BitTest256(set, 9));
  EXPECT_FALSE(BitTest256(set, 8));
  EXPECT_FALSE(BitTest256(set, 256));
  EXPECT_FALSE(BitTest256(set, -1));
}

}  // namespace
