// Typing into a form's entry areas: the keys through the filter and the
// events around them, the value checked and stored when the entry is
// left, refusals that keep the entry open, the edit commands, and the
// option word of the edit.
#include "forms/controls/control_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_test_support.h"
#include "forms/context/form_window.h"
#include "forms/context/object_factory.h"
#include "forms/controls/form_control.h"
#include "forms/entry/entry_validation.h"
#include "forms/entry/filtered_text_edit.h"
#include "kernel/values/vstring_kinds.h"
#include "forms/entry/saisierec.h"
#include "forms/layout/entry_info.h"
#include "kernel/containers/memory_mgr.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_caret.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_cursors.h"
#include "platform/tbx_scrap.h"
#include "resources/runtime/alerts.h"
#include "shell/windows/pending_updates.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "tests/form_builder.h"
#include "tests/golden.h"

namespace {

// A control that records the events raised to it, and can cancel the key
// at event 17 or reject the value at event 20 as a method would.
class RecordingControl : public VFormObject_Control {
 public:
  using VFormObject_Control::VFormObject_Control;
  int32_t RunObjectMethod(int16_t code) override {
    events.push_back(code);
    saisierec* entry = context()->GetEntryContext();
    if (code == 17 && cancelKeys && entry) entry->current_key = 0;
    if (code == 20 && rejectValues && entry) entry->rejected_field = record();
    return VFormObject_Control::RunObjectMethod(code);
  }
  int Count(int16_t code) const { return int(std::count(events.begin(), events.end(), code)); }
  std::vector<int16_t> events;
  static bool cancelKeys;
  static bool rejectValues;
};
bool RecordingControl::cancelKeys = false;
bool RecordingControl::rejectValues = false;

VFormObject* MakeRecording(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) RecordingControl(context, record, page);
}

class Silent : public AlertPresenter {
 public:
  bool Confirm(const char*, uint32_t, TbxConstPString) override { return false; }
  void Attention(TbxConstPString) override { ++shown; }
  void Note(TbxConstPString) override {}
  void StackFull() override {}
  int shown = 0;
};

std::string P(const std::string& s) { return std::string(1, char(s.size())) + s; }

// The hot spot of the text cursor, which tells it from the arrow's (1, 1).
TbxPoint TextCursorHotSpot() {
  TbxCursorSetRecord(TbxCursorGet(kTbxIBeamCursor));
  const TbxPoint hot = TbxCursorCurrent() ? TbxCursorCurrent()->hotSpot : TbxPoint{};
  TbxCursorSetRecord(TbxHandle{});
  return hot;
}

class EntryEditing : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    VI_CreateManager();
    RegisterFormObjectClass(FormObjectClass::kControl, MakeRecording);
    RecordingControl::cancelKeys = RecordingControl::rejectValues = false;
    SetAlertPresenter(&alerts_);
  }
  void TearDown() override {
    SetAlertPresenter(nullptr);
    RegisterFormObjectClass(FormObjectClass::kControl, nullptr);
    DeleteVIManager();
    if (madeMgr_) DeleteGlobalMemoryMgr();
    FormsTest::TearDown();
  }
  static RecordingControl* Control(TbxHandle record) {
    return dynamic_cast<RecordingControl*>(FormObjectOfRecord(record));
  }
  static void SetText(const char* name, const std::string& text) {
    ValueCell v;
    v.type = kValText;
    const TbxHandle h = TbxHandleNew(int32_t(text.size()));
    if (!text.empty()) std::memcpy(TbxHandleDeref(h), text.data(), text.size());
    SetCellText(v, int16_t(text.size()), h);
    SetVariableValue(nullptr, kVarProcess, tokentest::P(name), &v, nullptr, nullptr);  // taken over
  }
  static std::string Text(const char* name) {
    ValueCell v;
    if (!GetVariableValue(nullptr, kVarProcess, tokentest::P(name), &v, nullptr, nullptr, nullptr))
      return "?";
    std::string out;
    if (v.type == kValText && CellTextHandle(v) && CellTextLength(v) > 0)
      out.assign(static_cast<const char*>(TbxHandleDeref(CellTextHandle(v))),
                 size_t(CellTextLength(v)));
    return out;  // a view of the variable's value: not cleared
  }
  static void SetPicture(const char* name, const std::vector<uint8_t>& bytes) {
    ValueCell v;
    v.type = kValPicture;
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    SetCellData(v, int32_t(bytes.size()), h);
    SetVariableValue(nullptr, kVarProcess, tokentest::P(name), &v, nullptr, nullptr);  // taken over
  }
  static std::vector<uint8_t> Picture(const char* name) {
    ValueCell v;
    if (!GetVariableValue(nullptr, kVarProcess, tokentest::P(name), &v, nullptr, nullptr,
                          nullptr) ||
        v.type != kValPicture)
      return {9, 9, 9};
    const TbxHandle h = CellDataHandle(v);
    const int32_t n = h ? TbxHandleGetSize(h) : 0;
    if (n <= 0) return {};
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    return std::vector<uint8_t>(p, p + n);  // a view of the variable's value: not cleared
  }
  static std::vector<uint8_t> Scrap(OSType flavour) {
    const TbxHandle h = TbxHandleNew(0);
    const int32_t n = TbxScrapGetData(h, flavour);
    std::vector<uint8_t> out;
    if (n > 0) {
      const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
      out.assign(p, p + n);
    }
    TbxHandleDispose(h);
    return out;
  }
  static void Keys(saisierec& entry, const std::string& keys) {
    for (const char c : keys) {
      ProcessEventRecord e;
      e.kind = kEventKeyDown;
      e.message = uint8_t(c);
      entry.HandleEvent(&e);
    }
  }
  // An enterable area over variable.
  static TbxHandle Area(FormBuilder& form, const char* variable, TbxRect rect = {10, 10, 30, 200}) {
    return form.AddVariable(1, kVarKindEnterable, rect, variable, variable);
  }
  void Filter(TbxHandle h, const std::string& filter) {
    const TbxHandle info = Control(h)->GetEntryInfo(true);
    ASSERT_TRUE(info);
    const std::string p = P(filter);
    EntrySetFilter(info, reinterpret_cast<const unsigned char*>(p.data()));
  }
  Silent alerts_;
  bool madeMgr_ = false;
};

TEST_F(EntryEditing, KeysGoThroughTheMaskAndTheValueIsStoredWhenLeft) {
  FormBuilder form(1);
  const TbxHandle phone = Area(form, "vPhone");
  const TbxHandle next = form.AddVariable(1, kVarKindEnterable, {40, 10, 60, 200}, "n", "vNext");
  SetText("vPhone", "");
  SetText("vNext", "");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  Filter(phone, "(###) ###-####");
  ASSERT_TRUE(entry.GoToObject(Control(phone), 2));
  ASSERT_NE(Control(phone)->entry_edit(), nullptr);
  EXPECT_EQ(Control(phone)->entry_edit()->AllText(), "(___) ___-____");
  Keys(entry, "5551234567");
  // The tenth placeholder filled moves the entry on, storing the value.
  EXPECT_EQ(entry.GetCurrentObject(), Control(next));
  EXPECT_EQ(Text("vPhone"), "5551234567");
  EXPECT_EQ(Control(phone)->entry_edit(), nullptr);
}

TEST_F(EntryEditing, EventsAroundKeysAndWhatMarksModified) {
  FormBuilder form(1);
  const TbxHandle h = Area(form, "vName");
  SetText("vName", "ab");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  RecordingControl* c = Control(h);
  ASSERT_TRUE(entry.GoToObject(c, 2));
  EXPECT_EQ(c->Count(15), 1);
  EXPECT_FALSE(c->IsModified());
  // Arrows, Home, End and the page keys: 17 and 28, never 45, not modified.
  c->events.clear();
  Keys(entry, std::string("\x1c\x1d\x1e\x1f\x01\x04\x0b\x0c"));
  EXPECT_EQ(c->Count(17), 8);
  EXPECT_EQ(c->Count(28), 8);
  EXPECT_EQ(c->Count(45), 0);
  EXPECT_FALSE(c->IsModified());
  // A key the before-keystroke method cancels still marks the area modified.
  RecordingControl::cancelKeys = true;
  Keys(entry, "x");
  EXPECT_TRUE(c->IsModified());
  EXPECT_EQ(c->entry_edit()->AllText(), "ab");
  EXPECT_EQ(c->Count(45), 1);
  RecordingControl::cancelKeys = false;
  // Typed keys replace the selection (all of it at the start: the caret
  // moved to the end above).
  Keys(entry, "cd");
  EXPECT_EQ(c->entry_edit()->AllText(), "abcd");
  entry.FormLeaveAll();
}

TEST_F(EntryEditing, ARefusedValueKeepsTheEntryOpenAndModified) {
  FormBuilder form(1);
  const TbxHandle h = Area(form, "vAmount");
  const TbxHandle other = form.AddVariable(1, kVarKindEnterable, {40, 10, 60, 200}, "o", "vOther");
  ValueCell v;
  v.type = kValReal;
  SetCellReal(v, 1);
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vAmount"), &v, nullptr, nullptr);
  SetText("vOther", "");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  RecordingControl* c = Control(h);
  // An upper limit of 100.
  const TbxHandle info = c->GetEntryInfo(true);
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(info)) + kEntryUpper;
  p[0] = 1;
  const double limit = 100;
  std::memcpy(p + 2, &limit, 8);
  ASSERT_TRUE(entry.GoToObject(c, 2));
  Keys(entry, "100.5\t");
  EXPECT_EQ(entry.GetCurrentObject(), c);
  EXPECT_TRUE(c->IsModified());
  EXPECT_EQ(alerts_.shown, 1);
  int16_t list, item;
  LastEntryMessage(&list, &item);
  EXPECT_EQ(list, 122);
  EXPECT_EQ(item, 2);
  EXPECT_EQ(Number("vAmount"), 1);
  // A value the data-change method rejects stays in entry, modified.
  c->SelectAll();
  RecordingControl::rejectValues = true;
  Keys(entry, "42\t");
  EXPECT_EQ(entry.GetCurrentObject(), c);
  EXPECT_TRUE(c->IsModified());
  EXPECT_EQ(c->Count(20), 1);
  // Accepted: stored, and the entry moves on.
  RecordingControl::rejectValues = false;
  entry.rejected_field = TbxHandle{};
  c->SelectAll();
  Keys(entry, "42\t");
  EXPECT_EQ(entry.GetCurrentObject(), Control(other));
  EXPECT_EQ(Number("vAmount"), 42);
  entry.FormLeaveAll();
}

TEST_F(EntryEditing, ADateEntersThroughEightPlaceholdersInFull) {
  FormBuilder form(1);
  const TbxHandle h = Area(form, "vWhen");
  ValueCell d;
  d.type = kValDate;
  SetCellDate(d, DateRec{14, 2, 2008});
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vWhen"), &d, nullptr, nullptr);
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  Filter(h, "&9##/##/####");
  ASSERT_TRUE(entry.GoToObject(Control(h), 2));
  EXPECT_EQ(Control(h)->entry_edit()->AllText(), "02/14/2008");
  // Typed over and left: the whole text is read as the date.
  Keys(entry, "03152009");
  EXPECT_EQ(Control(h)->entry_edit()->AllText(), "03/15/2009");
  ASSERT_TRUE(entry.AcceptCurrentEntry(false));
  ValueCell now;
  ASSERT_TRUE(GetVariableValue(nullptr, kVarProcess, tokentest::P("vWhen"), &now, nullptr, nullptr,
                               nullptr));
  EXPECT_EQ(CellDate(now).day, 15);
  EXPECT_EQ(CellDate(now).year, 2009);
  entry.FormLeaveAll();
}

TEST_F(EntryEditing, ALongIntegerEntersAsItsDigitsAndStaysALong) {
  FormBuilder form(1);
  const TbxHandle h = Area(form, "vLimit");
  SetNumbers({"vLimit"}, 25);
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  ASSERT_TRUE(entry.GoToObject(Control(h), 2));
  EXPECT_EQ(Control(h)->entry_edit()->AllText(), "25");
  Keys(entry, "40");
  ASSERT_TRUE(entry.AcceptCurrentEntry(false));
  EXPECT_EQ(Number("vLimit"), 40);
  entry.FormLeaveAll();
  // Entered again, the stored value is the edit's text.
  ASSERT_TRUE(entry.GoToObject(Control(h), 2));
  EXPECT_EQ(Control(h)->entry_edit()->AllText(), "40");
  entry.FormLeaveAll();
}

TEST_F(EntryEditing, AMultiLineAreaStartsWithTheCaretAOneLineAreaAllSelected) {
  std::string many;
  for (int i = 0; i < 30; ++i) many += "line " + std::to_string(i) + "\r";
  struct Case {
    int16_t bottom;  // of an area from 10: 16 pixels are one line
    std::string text;
    int32_t start, end;  // the selection the entry starts with
  };
  const Case cases[] = {
      {26, "abc", 0, 3},  // one line: all of it
      {90, "abc", 3, 3},  // fits: the caret after it
      {90, many, 0, 0},   // too long: the caret at the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bottom) + " " + std::to_string(c.text.size()));
    SetText("vText", c.text);
    FormBuilder form(1);
    const TbxHandle h = Area(form, "vText", {10, 10, c.bottom, 200});
    saisierec entry(nullptr);
    ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
    ASSERT_TRUE(entry.GoToObject(Control(h), 2));
    int32_t start = -2, end = -2;
    Control(h)->entry_edit()->GetSelection(&start, &end);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    entry.FormLeaveAll();
  }
}

// A method assigns the variable of the area being entered: the edit shows
// the new value with the selection it had; typing alone changes nothing.
TEST_F(EntryEditing, AValueAssignedDuringTheEntryShowsInTheEditWithItsSelection) {
  struct Case {
    std::string before;
    int32_t start, end;  // the selection when the value changes
    std::string after;
    int32_t wantStart, wantEnd;
  };
  const Case cases[] = {
      {"abc", 0, 3, "hello world", 0, 11},  // all selected: all of the new text
      {"abcdef", 1, 2, "hello", 1, 2},      // a range: kept
      {"", 0, 0, "xyz", 3, 3},              // nothing before: the caret after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " -> " + c.after);
    SetText("vText", c.before);
    FormBuilder form(1);
    const TbxHandle h = Area(form, "vText");
    saisierec entry(nullptr);
    ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
    ASSERT_TRUE(entry.GoToObject(Control(h), 2));
    Control(h)->entry_edit()->SetSelection(c.start, c.end);
    Control(h)->UpdateIfMarked();  // nothing changed: nothing happens
    EXPECT_EQ(Control(h)->entry_edit()->AllText(), c.before);
    SetText("vText", c.after);
    Control(h)->UpdateIfMarked();
    EXPECT_EQ(Control(h)->entry_edit()->AllText(), c.after);
    int32_t start = -2, end = -2;
    Control(h)->entry_edit()->GetSelection(&start, &end);
    EXPECT_EQ(start, c.wantStart);
    EXPECT_EQ(end, c.wantEnd);
    entry.FormLeaveAll();
  }
  // What was typed stays while the value does not change.
  SetText("vText", "abc");
  FormBuilder form(1);
  const TbxHandle h = Area(form, "vText");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  ASSERT_TRUE(entry.GoToObject(Control(h), 2));
  Keys(entry, "xy");
  Control(h)->UpdateIfMarked();
  EXPECT_EQ(Control(h)->entry_edit()->AllText(), "xy");
  ASSERT_TRUE(entry.AcceptCurrentEntry(false));
  EXPECT_EQ(Text("vText"), "xy");
  entry.FormLeaveAll();
}

TEST_F(EntryEditing, LeavingAFramedButtonRaisesLeavingOnce) {
  for (const uint8_t kind : {kVarKindButton, kVarKindDefaultButton}) {
    FormBuilder form(1);
    const TbxHandle b = form.AddVariable(1, kind, {10, 10, 30, 90}, "b", "bB");
    const TbxHandle a = Area(form, "vA", {40, 10, 60, 200});
    SetNumbers({"bB"});
    SetText("vA", "");
    saisierec entry(nullptr);
    ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
    entry.SetCurrentObject(Control(b));
    Control(b)->BeginEntry(true);
    ASSERT_TRUE(entry.GoToObject(Control(a), 2));
    EXPECT_EQ(Control(b)->Count(14), 1) << int(kind);
    entry.FormLeaveAll();
  }
}

TEST_F(EntryEditing, EditCommandsAndPastesThroughASet) {
  FormBuilder form(1);
  const TbxHandle h = Area(form, "vDigits");
  SetText("vDigits", "");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  Filter(h, "&9");
  RecordingControl* c = Control(h);
  ASSERT_TRUE(entry.GoToObject(c, 2));
  TbxClipboardPut(4, TbxFourCC("TEXT"), "a1b2");
  c->events.clear();
  c->Paste();
  EXPECT_EQ(c->entry_edit()->AllText(), "12");
  EXPECT_EQ(c->Count(45), 1);
  c->SelectAll();
  c->Clear();
  EXPECT_EQ(c->entry_edit()->AllText(), "");
  EXPECT_TRUE(c->IsModified());
  Keys(entry, "7x8");
  EXPECT_EQ(c->entry_edit()->AllText(), "78");
  ASSERT_TRUE(entry.AcceptCurrentEntry(false));
  EXPECT_EQ(Text("vDigits"), "78");
  entry.FormLeaveAll();
}

// An area showing a picture has no edit: Copy puts the picture on the
// clipboard without its trailer, Clear empties it, Paste brings a picture
// back with a zero trailer; each change raises event 20, and a command
// that means nothing to the object (Clear on an empty picture, Paste of a
// picture into a text) raises nothing.
TEST_F(EntryEditing, APictureAreaCopiesClearsAndPastesWithoutAnEdit) {
  FormBuilder form(1);
  const TbxHandle pic = Area(form, "vPic");
  const TbxHandle text = form.AddVariable(1, kVarKindEnterable, {40, 10, 60, 200}, "t", "vText");
  const std::vector<uint8_t> data = {0, 14, 0, 0, 0, 0, 0, 4, 0, 4, 0, 0x11, 0x02, 0xFF};
  const std::vector<uint8_t> trailer = {0, 8, 0, 5, 0, 7};
  std::vector<uint8_t> stored = data;
  stored.insert(stored.end(), trailer.begin(), trailer.end());
  SetPicture("vPic", stored);
  SetText("vText", "words");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  RecordingControl* c = Control(pic);
  ASSERT_EQ(c->entry_edit(), nullptr);

  TbxScrapClear();
  c->Copy();
  EXPECT_EQ(Scrap(TbxFourCC("PICT")), data);

  c->Clear();
  EXPECT_TRUE(Picture("vPic").empty());
  EXPECT_EQ(c->Count(20), 1);
  EXPECT_EQ(c->Count(45), 1);
  EXPECT_TRUE(c->IsModified());
  c->Clear();  // already empty
  EXPECT_EQ(c->Count(20), 1);

  c->Paste();
  std::vector<uint8_t> pasted = data;
  pasted.insert(pasted.end(), 6, 0);
  EXPECT_EQ(Picture("vPic"), pasted);
  EXPECT_EQ(c->Count(20), 2);

  // A cut without an edit is a copy and a clear.
  TbxScrapClear();
  c->Cut();
  EXPECT_EQ(Scrap(TbxFourCC("PICT")), data);
  EXPECT_TRUE(Picture("vPic").empty());

  RecordingControl* t = Control(text);
  t->Paste();
  t->Clear();
  EXPECT_EQ(Text("vText"), "words");
  EXPECT_TRUE(t->events.empty());
}

// A picture too small to hold picture data is not copied.
TEST_F(EntryEditing, ATinyPictureLeavesTheClipboardAsItWas) {
  FormBuilder form(1);
  const TbxHandle pic = Area(form, "vPic");
  SetPicture("vPic", {1, 2, 3, 4, 5, 6});
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  TbxScrapClear();
  TbxScrapPutData(4, TbxFourCC("TEXT"), "kept");
  Control(pic)->Copy();
  EXPECT_TRUE(Scrap(TbxFourCC("PICT")).empty());
  EXPECT_EQ(TbxScrapDataLength(TbxFourCC("TEXT")), 4);
}

// A dialog with a masked area in entry, three digits typed: the template
// with the digits, the caret's one-character selection on the next
// placeholder, the focus frame; a second area shows its value as text.
TEST_F(EntryEditing, GoldenLiveMaskedEdit) {
  FormBuilder form(1);
  const TbxHandle label = form.Add(1, kFormObjText, {12, 12, 28, 70}, "tPhone");
  const TbxHandle text = TbxHandleNew(5);
  std::memcpy(TbxHandleDeref(text), "Phone", 5);
  ObjPutHandle(label, kTextHandle, text);
  const TbxHandle phone = Area(form, "vPhone", {6, 76, 34, 236});
  const TbxHandle name = Area(form, "vName", {40, 76, 60, 236});
  for (const TbxHandle h : {phone, name}) {
    ObjPut32(h, kVarForeColor, 0x000000);
    ObjPut32(h, kVarBackColor, 0xFFFFFF);
    FormBuilder::SetByte(h, kVarBorder, 1);
  }
  form.AddVariable(1, kVarKindDefaultButton, {76, 156, 100, 236}, "OK", "bOK");
  SetText("vPhone", "");
  SetText("vName", "Ada Lovelace");
  SetNumbers({"bOK"});
  const TbxWindow window =
      TbxWindowNew(TbxRect{60, 60, 172, 308}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  {
    saisierec entry(nullptr);
    ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
    entry.SetWindow(new VFormWindow(nullptr, window));
    entry.SetActiveWhenHidden(1);
    Filter(phone, "(###) ###-####");
    ProcessEventRecord load;
    load.kind = kFormEventLoad;
    entry.HandleEvent(&load);
    ASSERT_EQ(entry.GetCurrentObject(), Control(phone));
    Keys(entry, "555");
    TbxWindowInvalRect(window, TbxRect{0, 0, 1000, 1000});
    entry.RedrawRoot();
    EXPECT_TRUE(MatchesGolden(*TbxPortRaster(TbxWindowGetPort(window)), "forms/entry_live_edit"));
  }
  TbxWindowDispose(window);
}

// The entered area's caret blinks at the form's idle steps on the clock:
// idle steps within the caret time change nothing; once it has passed the
// area is invalidated and drawn without its caret, then with it again.
TEST_F(EntryEditing, IdleStepsBlinkTheEnteredAreasCaretOnlyWhenTheTimeHasPassed) {
  tbx::FakeClock clock;
  tbx::SetClock(&clock);
  tbx::SetCaretTicks(32);
  FormBuilder form(1);
  const TbxHandle name = Area(form, "vName", {10, 10, 30, 200});
  ObjPut32(name, kVarForeColor, 0x000000);
  ObjPut32(name, kVarBackColor, 0xFFFFFF);
  SetText("vName", "Ada");
  const TbxWindow window =
      TbxWindowNew(TbxRect{60, 60, 120, 280}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  {
    saisierec entry(nullptr);
    ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
    entry.SetWindow(new VFormWindow(nullptr, window));
    entry.SetActiveWhenHidden(1);
    ProcessEventRecord load;
    load.kind = kFormEventLoad;
    entry.HandleEvent(&load);
    ASSERT_EQ(entry.GetCurrentObject(), Control(name));
    ASSERT_EQ(TbxWindowActive(), window);
    Keys(entry, "\x04");  // End: the caret after the text
    const TbxRaster* raster = TbxPortRaster(TbxWindowGetPort(window));
    // Idle steps; true when they invalidated the window, whose update is
    // then drawn.
    auto idle = [&](int times) {
      PendingUpdateRemoveWindow(window);
      TbxWindowValidRect(window, TbxRect{0, 0, 1000, 1000});
      for (int i = 0; i < times; ++i) {
        ProcessEventRecord e;
        e.kind = kFormEventIdle;
        entry.HandleEvent(&e);
      }
      const TbxRegion* pending = PendingUpdateRegion(window);
      const bool invalidated = pending != nullptr && !pending->Empty();
      WindowApplyPendingUpdate(window);
      entry.RedrawRoot();
      return invalidated;
    };
    TbxWindowInvalRect(window, TbxRect{0, 0, 1000, 1000});
    entry.RedrawRoot();
    const std::vector<uint32_t> shown = raster->pixels;
    clock.AdvanceTicks(31);
    EXPECT_FALSE(idle(40)) << "within the caret time";
    EXPECT_EQ(raster->pixels, shown);
    clock.AdvanceTicks(1);
    EXPECT_TRUE(idle(1)) << "the caret hides";
    const std::vector<uint32_t> hidden = raster->pixels;
    EXPECT_NE(hidden, shown);
    EXPECT_FALSE(idle(40));
    clock.AdvanceTicks(32);
    EXPECT_TRUE(idle(1)) << "and shows again";
    EXPECT_EQ(raster->pixels, shown);
    // Another window in front: the caret stays as it is.
    clock.AdvanceTicks(32);
    const TbxWindow front =
        TbxWindowNew(TbxRect{300, 300, 340, 400}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    ASSERT_EQ(TbxWindowActive(), front);
    EXPECT_FALSE(idle(1)) << "not the active window";
    TbxWindowDispose(front);
    entry.FormLeaveAll();
  }
  TbxWindowDispose(window);
  tbx::ResetCaretTicks();
  tbx::SetClock(nullptr);
}

// The pointer at the form's idle steps: the object under it hears it enter
// (35), move (37) and leave (36), and sets the cursor: the text cursor over
// the entered area and over an enterable area, the arrow over an area that
// is not enterable, over a button, over no object and out of the window.
TEST_F(EntryEditing, ThePointerTakesTheCursorOfTheObjectUnderIt) {
  FormBuilder form(1);
  const TbxHandle name = Area(form, "vName", {10, 10, 30, 200});
  const TbxHandle town = Area(form, "vTown", {40, 10, 60, 200});
  const TbxHandle shown =
      form.AddVariable(1, kVarKindNonEnterable, {70, 10, 90, 200}, "vShown", "vShown");
  form.AddVariable(1, kVarKindDefaultButton, {100, 10, 120, 100}, "OK", "bOK");
  SetText("vName", "Ada");
  SetText("vTown", "Bern");
  SetText("vShown", "x");
  SetNumbers({"bOK"});
  const TbxWindow window =
      TbxWindowNew(TbxRect{60, 60, 200, 300}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  {
    saisierec entry(nullptr);
    ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
    entry.SetWindow(new VFormWindow(nullptr, window));
    entry.SetActiveWhenHidden(1);
    ProcessEventRecord load;
    load.kind = kFormEventLoad;
    entry.HandleEvent(&load);
    ASSERT_EQ(entry.GetCurrentObject(), Control(name));
    // The pointer at a point of the window, then an idle step; true when
    // the cursor is the text cursor (false for the arrow).
    auto pointAt = [&](int16_t v, int16_t h) {
      TbxPortSet(TbxWindowGetPort(window));
      TbxPoint p{v, h};
      TbxPointLocalToGlobal(&p);
      tbx::SetCursorPos(p);
      ProcessEventRecord idle;
      idle.kind = kFormEventIdle;
      entry.HandleEvent(&idle);
      const TbxCursor* c = TbxCursorCurrent();
      return c != nullptr && c->hotSpot.v == TextCursorHotSpot().v;
    };
    EXPECT_TRUE(pointAt(20, 50)) << "the entered area";
    EXPECT_EQ(Control(name)->Count(35), 1);
    EXPECT_TRUE(pointAt(21, 60)) << "moved within it";
    EXPECT_EQ(Control(name)->Count(37), 1);
    EXPECT_TRUE(pointAt(50, 50)) << "an enterable area";
    EXPECT_EQ(Control(name)->Count(36), 1);
    EXPECT_EQ(Control(town)->Count(35), 1);
    EXPECT_FALSE(pointAt(80, 50)) << "an area that is not enterable";
    EXPECT_EQ(Control(shown)->Count(35), 1);
    EXPECT_FALSE(pointAt(110, 50)) << "a button";
    EXPECT_TRUE(pointAt(50, 60));
    EXPECT_FALSE(pointAt(300, 50)) << "out of the window";
    EXPECT_TRUE(pointAt(50, 60));
    EXPECT_FALSE(pointAt(130, 230)) << "no object";
    EXPECT_EQ(Control(town)->Count(35), 3);
    EXPECT_EQ(Control(town)->Count(36), 3);
    entry.FormLeaveAll();
  }
  TbxWindowDispose(window);
}

TEST(EntryEditOptionsWord, OneAndAHalfLinesMakeAMultiLineEdit) {
  EntryEditShape s;
  s.lineHeight = 16;
  s.height = 24;  // exactly 1.5 lines
  EXPECT_EQ(EntryEditOptions(s) & 0x80085u, 0x80085u);
  s.height = 23;
  const uint32_t one = EntryEditOptions(s);
  EXPECT_EQ(one & 0x80000u, 0u);
  EXPECT_EQ(one & 0x11u, 0x11u);
  s.byTab = true;
  s.takesFocus = false;
  const uint32_t tab = EntryEditOptions(s);
  EXPECT_TRUE(tab & 0x1000);
  EXPECT_TRUE(tab & 0x400);
  EXPECT_FALSE(tab & 0x8000);
  s.verticalBar = true;
  s.height = 40;
  EXPECT_EQ(EntryEditOptions(s) & 0x80087u, 0x80087u);
}

}  // namespace
