// The window commands on the platform's windows in the main frame: opening
// by type, the window a command addresses (the current one, a window, a
// dialog's id, nothing), listing without toolbar windows and help tags,
// rectangles in frame coordinates, retitling, showing and hiding.
#include "commands/builtin/window_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "commands/builtin/window_neighbours.h"
#include "commands/host/language_window_services.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_test_support.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/table_states.h"
#include "engine/transaction/transaction.h"
#include "language/runtime/language_errors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_test_support.h"
#include "language/dialogs/runtime_mode.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

using command_test::P;

ValueCell Long(int32_t v) {
  ValueCell c;
  c.type = kValLong;
  SetCellLong(c, v);
  return c;
}

class WindowCommands : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    TbxMainFrameOpen(TbxRect{0, 0, 700, 1000}, "QzTools");
    InstallWindowLayer();
    ResetProcessWindows();
  }
  void TearDown() override {
    ResetProcessWindows();
    SetToolBarWindow(0);
    RemoveWindowLayer();
    tbx::ResetToolboxWindows();
    CommandTest::TearDown();
  }
  static void ResetProcessWindows() {
    CurrentLanguageTask()->windows = ProcessWindowState{};
    CurrentLanguageTask()->nextDialogWindow = 0;
  }

  // Runs command n on numbers; the result as a long integer.
  int32_t RunNumbers(int16_t n, std::vector<int32_t> numbers, std::vector<void*> more = {}) {
    std::vector<void*> slots;
    for (int32_t v : numbers) slots.push_back(Value(Long(v)));
    for (void* p : more) slots.push_back(p);
    RunCommand(n, slots, Long(0));
    return CellLong(result_);
  }
  // 153 with a rectangle, a type and a title.
  TbxNativeWindow Open(int32_t type, const std::string& title,
                       TbxRect r = TbxRect{100, 50, 200, 250}) {
    return TbxNativeWindow(RunNumbers(153, {r.left, r.top, r.right, r.bottom, type},
                                      {Value(value_test::Text(title))}));
  }
  // 450: the title of the window given (none: the default one).
  std::string Title(std::vector<void*> window = {}) {
    const std::string d = RunCommand(450, window);
    return d.substr(d.find(':') + 1);
  }
};

// The types asked become the definitions and kinds of the window table;
// the window opened is the one the commands address without a window.
TEST_F(WindowCommands, OpeningByTypeMakesTheCurrentWindow) {
  struct Case {
    int32_t type;
    int16_t definition;
    int32_t kind;
  };
  const Case kCases[] = {{1, 1, 4}, {9, 5, 4},   {33, 1, 4},     {34, 8, 4},      {-2, 2, 2},
                         {2, 2, 1}, {32, 32, 8}, {1990, 726, 1}, {-1990, 726, 2}, {16, 16, 1}};
  for (const Case& c : kCases) {
    const TbxNativeWindow w = Open(c.type, "T" + std::to_string(c.type));
    ASSERT_NE(w, 0u) << c.type;
    EXPECT_EQ(TbxWindowGetProcId(w), c.definition) << c.type;
    WindowEntry entry;
    ASSERT_TRUE(WindowEntryCopy(w, &entry));
    EXPECT_EQ(entry.kind, c.kind) << c.type;
    EXPECT_EQ(CurrentLanguageTask()->windows.currentWindow, w);
    EXPECT_EQ(Title(), "T" + std::to_string(c.type));
  }
  EXPECT_EQ(CurrentLanguageTask()->windows.stack.size(), std::size(kCases));
  // Without parameters: the current window comes to the front.
  const TbxNativeWindow last = CurrentLanguageTask()->windows.currentWindow;
  EXPECT_EQ(uint32_t(RunNumbers(153, {})), last);
}

// A window, a dialog's id (its window), -1 and a value naming nothing.
TEST_F(WindowCommands, TheWindowACommandAddresses) {
  const TbxNativeWindow first = Open(1, "First");
  const TbxNativeWindow second = Open(1, "Second");
  dialog_test::FakeFormEngine engine;
  SetDialogFormEngine(&engine);
  DialogContext* dialog = NewDialogContext(true);
  ASSERT_NE(dialog, nullptr);
  DialogFields(dialog)->window = first;
  struct Case {
    int32_t reference;
    const char* title;
    int32_t kind;
  };
  const Case kCases[] = {{int32_t(first), "First", 5},
                         {int32_t(second), "Second", 5},
                         {int32_t(DialogIdOf(dialog)), "First", 5},
                         {-1, "", 0},
                         {123456, "", 0},
                         {0, "", 0}};
  for (const Case& c : kCases) {
    EXPECT_EQ(Title({Value(Long(c.reference))}), c.title) << c.reference;
    EXPECT_EQ(RunNumbers(445, {c.reference}), c.kind) << c.reference;
  }
  DialogFields(dialog)->window = 0;
  CloseDialogContext(dialog, true);
  SetDialogFormEngine(nullptr);
  // A closed current window is no window.
  TbxWindowDispose(second);
  EXPECT_EQ(Title(), "");
}

// 213 retitles, 436 hides and 435 shows the window; 160 and 456 act on it
// without a trace outside it.
TEST_F(WindowCommands, RetitleHideAndShow) {
  const TbxNativeWindow w = Open(1, "Before");
  RunCommand(213, {Value(value_test::Text("After")), Value(Long(int32_t(w)))});
  EXPECT_EQ(TbxWindowGetTitle(w), "After");
  RunNumbers(436, {int32_t(w)});
  EXPECT_FALSE(TbxWindowIsVisible(w));
  RunNumbers(435, {});
  EXPECT_TRUE(TbxWindowIsVisible(w));
  RunNumbers(160, {int32_t(w)});
  RunNumbers(456, {});
  RunNumbers(436, {-1});  // the main frame is no window here
  EXPECT_TRUE(TbxWindowIsVisible(w));
}

// The listed windows: visible, no toolbar window, help tags only with "*";
// front to back; 447 and 448 walk the same list.
TEST_F(WindowCommands, ListingSkipsToolbarWindowsAndHelpTags) {
  const TbxNativeWindow toolbar = Open(1, "Toolbar");
  SetToolBarWindow(toolbar);
  RunCommand(442, {VarParam("aWindows")});
  EXPECT_EQ(command_test::ArrayElementsText(Var("aWindows")), "") << "only a toolbar window";
  EXPECT_EQ(RunNumbers(447, {}), 0);
  const TbxNativeWindow back = Open(1, "Back");
  const TbxNativeWindow tag = Open(1, "Tag");
  TbxWindowSetKind(tag, kWindowKindHelpTag);
  const TbxNativeWindow front = Open(1, "Front");
  const TbxNativeWindow hidden = Open(1, "Hidden");
  TbxWindowHide(hidden);
  RunCommand(442, {VarParam("aWindows")});
  EXPECT_EQ(command_test::ArrayElementsText(Var("aWindows")),
            std::to_string(front) + " " + std::to_string(back));
  RunCommand(442, {VarParam("aWindows"), Marker(kMarkerObjectName)});
  EXPECT_EQ(command_test::ArrayElementsText(Var("aWindows")),
            std::to_string(front) + " " + std::to_string(tag) + " " + std::to_string(back));
  EXPECT_EQ(uint32_t(RunNumbers(447, {})), front);
  EXPECT_EQ(uint32_t(RunNumbers(448, {int32_t(front)})), tag) << "448 keeps help tags";
  EXPECT_EQ(uint32_t(RunNumbers(448, {int32_t(tag)})), back);
  EXPECT_EQ(RunNumbers(448, {int32_t(back)}), 0) << "the toolbar is skipped";
}

// Rectangles: a window's in frame coordinates (20 added to its top and
// bottom), the main frame's client area in screen coordinates for -1; 444
// moves and sizes, and with the same rectangle only brings it to the front.
TEST_F(WindowCommands, RectanglesInFrameCoordinates) {
  const TbxNativeWindow w = Open(1, "Rect", TbxRect{100, 50, 200, 250});
  for (const char* name : {"l", "t", "r", "b"}) SetVar(name, Long(0));  // long integers stay
  auto rectOf = [&](int32_t ref) {
    RunNumbers(443, {},
               {VarParam("l"), VarParam("t"), VarParam("r"), VarParam("b"), Value(Long(ref))});
    return std::to_string(CellLong(Var("l"))) + "," + std::to_string(CellLong(Var("t"))) + "," +
           std::to_string(CellLong(Var("r"))) + "," + std::to_string(CellLong(Var("b")));
  };
  const std::string present = rectOf(int32_t(w));
  TbxRect client{};
  TbxPoint origin{};
  ASSERT_TRUE(TbxNativeWindowGetClientRect(TbxNativeMainFrame(), &client));
  ASSERT_TRUE(TbxNativeWindowClientOrigin(TbxNativeMainFrame(), &origin));
  EXPECT_EQ(rectOf(-1), std::to_string(origin.h) + "," + std::to_string(origin.v) + "," +
                            std::to_string(origin.h + client.right) + "," +
                            std::to_string(origin.v + client.bottom));
  const TbxNativeWindow other = Open(1, "Other");
  ASSERT_EQ(TbxWindowFront(), other);
  int32_t l = 0, t = 0, r = 0, b = 0;
  std::sscanf(present.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b);
  RunNumbers(444, {l, t, r, b, int32_t(w)});
  EXPECT_EQ(rectOf(int32_t(w)), present) << "the same rectangle changes nothing";
  EXPECT_EQ(TbxWindowFront(), w) << "but brings the window to the front";
  RunNumbers(444, {l + 10, t + 5, r + 40, b + 25, int32_t(w)});
  EXPECT_EQ(rectOf(int32_t(w)), std::to_string(l + 10) + "," + std::to_string(t + 5) + "," +
                                    std::to_string(r + 40) + "," + std::to_string(b + 25));
  // No window: the variables stay.
  RunNumbers(443, {}, {VarParam("l"), VarParam("t"), VarParam("r"), VarParam("b"), Value(Long(0))});
  EXPECT_EQ(CellLong(Var("l")), l + 10);
}

// Inside a dialog context the window opened is the one the next dialog
// takes; the process's current window stays.
TEST_F(WindowCommands, InsideADialogTheWindowWaitsForTheNextDialog) {
  const TbxNativeWindow outside = Open(1, "Outside");
  uint8_t saved[3];
  SaveRuntimeModeFlags(saved, true, true, false);
  const TbxNativeWindow prepared = Open(1, "Prepared");
  RestoreRuntimeModeFlags(saved);
  EXPECT_EQ(CurrentLanguageTask()->nextDialogWindow, prepared);
  EXPECT_EQ(CurrentLanguageTask()->windows.currentWindow, outside);
  EXPECT_EQ(CurrentLanguageTask()->windows.stack.size(), 1u);
}

// 449: the window under a point and its part code.
TEST_F(WindowCommands, TheWindowUnderAPoint) {
  const TbxNativeWindow w = Open(1, "Find", TbxRect{100, 50, 200, 250});
  const TbxRect content = TbxWindowContentRect(w);
  SetVar("part", Long(0));
  EXPECT_EQ(uint32_t(RunNumbers(449, {content.left + 10, content.top + 10}, {VarParam("part")})),
            w);
  EXPECT_NE(CellLong(Var("part")), 0);
}

// 154 pops the process's saved record contexts back to the level it had
// when it opened its current window; given a form it closes the language
// window showing it, or pops to the current form's window level; anything
// else is runtime error 69.
int16_t gClosedForm = 0;
int16_t CloseShownForm(int32_t form) {
  if (form != 77) return 0;
  gClosedForm = 77;
  return 1;
}
TbxNativeWindow gEntryWindow = 0;
TbxNativeWindow EntryWindow() { return gEntryWindow; }

TEST_F(WindowCommands, RecordContextsGoBackToTheLevelOfTheWindow) {
  EngineSetTableCount(1);
  EngineTable(1)->descriptor = engine_test::MakeDescriptor(1, {{"name", kFieldAlpha}}, 0);
  HostLanguageWindowServices shown;
  shown.close = &CloseShownForm;
  SetHostLanguageWindowServices(shown);
  CommandWindowFormServices forms;
  forms.entry_window = &EntryWindow;
  SetCommandWindowFormServices(forms);

  PushTableStates();
  const TbxNativeWindow window = Open(1, "Records");
  ASSERT_NE(window, 0u);
  PushTableStates();
  PushTableStates();
  ASSERT_EQ(ProcessRecordLevel(), 3);
  RunNumbers(154, {});
  EXPECT_EQ(ProcessRecordLevel(), 1) << "the level the window was opened at";

  ClearRecordedLanguageErrors();
  RunNumbers(154, {77});
  EXPECT_EQ(gClosedForm, 77) << "the language window of the form";
  EXPECT_EQ(RecordedLanguageErrorCount(), 0);

  PushTableStates();
  gEntryWindow = window;
  RunNumbers(154, {int32_t(window)});
  EXPECT_EQ(ProcessRecordLevel(), 1) << "the current form's window";
  gEntryWindow = 0;
  RunNumbers(154, {12345});
  ASSERT_EQ(RecordedLanguageErrorCount(), 1);
  EXPECT_EQ(RecordedLanguageError(0).code, 69);
  ClearRecordedLanguageErrors();

  ProcessPopRecords(0);
  SetCommandWindowFormServices(CommandWindowFormServices{});
  SetHostLanguageWindowServices(HostLanguageWindowServices{});
  EngineProcessStateRelease(CurrentEngineProcess());
  EngineClearTables();
}

}  // namespace
