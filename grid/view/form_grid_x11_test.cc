// A dialog with a list box on a real X server (CI's Xvfb; skipped without
// DISPLAY), as a person uses it: the dialog compiled from its form source
// (tests/fixtures/list_box) is run by its name as the program runs its
// dialogs, and clicks sent through the server sort the rows by a header,
// select a row and accept the dialog.  The arrays
// behind the list box hold what the person did, and what the server showed
// at the close equals its golden.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "forms/entry/dialog_by_name.h"
#include "forms/entry/saisierec.h"
#include "forms/start/forms_start.h"
#include "grid/model/grid_data.h"
#include "grid/start/grid_start.h"
#include "grid/view/form_grid.h"
#include "gui/start/gui_start.h"
#include "gui/text/shared_text_edit.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"
#include "language/dialogs/dialog_context.h"
#include "language/variables/language_process_test_support.h"
#include "language/variables/language_task.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_files.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/x11/x11_display.h"
#include "processes/event_queues.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/string_lists.h"
#include "shell/toolbar/tooltips.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"
#include "tests/golden.h"
#include "tests/x11_session.h"

namespace {

void Fill(const std::string& name, std::initializer_list<const char*> texts) {
  VGridVarData data(name, kGridVarNone);
  data.arrayKind = 0;
  data.ResolveReference();
  data.CreateVariableIfUndefined();
  data.SetElementCount(int32_t(texts.size()));
  int32_t i = 0;
  for (const char* t : texts) {
    VMacText text;
    text.FromCString(t, kEncodingMacRoman);
    data.SetElement(++i, &text);
  }
}

std::string Elements(const std::string& name) {
  VGridVarData data(name, kGridVarNone);
  data.ResolveReference();
  data.Refresh();
  std::string out;
  for (int32_t i = 1; i <= data.GetCount(); ++i) {
    std::unique_ptr<VValue> v(data.GetElement(i));
    if (v->GetValueKind() == kValueKindBoolean) {
      out += std::string(i > 1 ? "|" : "") + (v->GetBoolean() ? "True" : "False");
      continue;
    }
    VMacText text;
    v->GetString(&text);
    std::string bytes(size_t(text.GetLength()), '\0');
    if (!bytes.empty()) bytes.resize(size_t(text.ToBlock(bytes.data(), int32_t(bytes.size()), 0)));
    out += (i > 1 ? "|" : "") + bytes;
  }
  return out;
}

struct Shown {
  TbxRaster read;
  bool ok = false;
};

void ReadBack(DialogContext* dialog, void* data) {
  auto* shown = static_cast<Shown*>(data);
  const TbxRect content = TbxWindowContentRect(DialogFields(dialog)->window);
  tbx::X11PresentNow();
  TbxRaster screen;
  if (!tbx::X11ReadWindow(&screen)) return;
  testsupport::CropRaster(screen, content, &shown->read);
  shown->ok = true;
}

// A click at h, v of the dialog's window.
std::string ClickAt(TbxNativeWindow w, int16_t h, int16_t v) {
  return testsupport::PointerTo(w, h, v) + " click 1";
}

// The live list box of a dialog that is open in window.
VFormGrid* ListBoxIn(TbxNativeWindow window) {
  saisierec* entry = window != 0 ? saisierec::ForWindow(window) : nullptr;
  VFormObject* object = entry != nullptr ? entry->FindObjectAt(TbxPoint{100, 100}, true) : nullptr;
  return dynamic_cast<VFormGrid*>(object);
}

// What a person left in the list box when the dialog closed.
struct Left {
  std::string columns;  // the column names in their order, "cName cTown"
  int32_t firstWidth = 0;
};

void ReadColumns(DialogContext* dialog, void* data) {
  auto* left = static_cast<Left*>(data);
  VFormGrid* grid = ListBoxIn(DialogFields(dialog)->window);
  if (grid == nullptr) return;
  VFormGridView* view = grid->GetGridView();
  for (int32_t k = 1; k <= view->CountColumns(); ++k) {
    std::string name;
    view->GetColumnName(k, &name);
    left->columns += (k > 1 ? " " : "") + name;
  }
  left->firstWidth = view->GetColumnWidth(1, false);
}

class ListBoxOnX11 : public testsupport::OnX11<language_test::LanguageProcessTest> {
 protected:
  void SetUp() override {
    OnX11::SetUp();
    if (!started_ || IsSkipped()) return;
    // A person's clicks come at the server's pace: the double-click time and
    // the delayed edit are measured on the real clock (on the processes'
    // fake one, which only sleeping moves, every second click was a double
    // click and no cell ever opened for editing).
    tbx::SetClock(nullptr);
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    ASSERT_TRUE(MakeInterprocessVariables());
    TbxFileSpec app;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
    SetAppResourceFileSpec(app);
    ASSERT_TRUE(ResOpenAppFile(kTbxReadPerm));
    TbxMainFrameOpen(TbxRect{0, 0, 700, 1000}, "QzTools");
    InstallWindowLayer();
    ASSERT_TRUE(BuildDefaultMenuBar());
    MakeSharedTextEdit();  // made at the framework's start in the program
    InstallFormsServices();
    InstallGridServices();
    TbxFileSpec forms;
    ASSERT_EQ(TbxPathToFileSpec(QZ_LIST_BOX_RESOURCE_FILE, &forms), kNoErr);
    formsRef_ = TbxResourceFileOpenSpec(forms, kTbxReadPerm);
    ASSERT_GT(formsRef_, 0);
  }
  void TearDown() override {
    if (!started_) return;
    if (formsRef_ > 0) TbxResourceFileClose(formsRef_);
    RemoveGridServices();
    RemoveFormsServices();
    FreeSharedTextEdit();
    RemoveWindowLayer();
    tbx::ResetMenus();
    tbx::ResetToolboxWindows();
    ResCloseAppFile();
    SetAppResourceFileSpec(TbxFileSpec{});
    ReleaseInterprocessVariables();
    DeleteGlobalMemoryMgr();
    OnX11::TearDown();
  }
  // Runs the dialog "ListBox" in a window of its own while a person does
  // what actions (given the window, whose list box spans 10..300 across and
  // 34..180 down, its header row 20 pixels and its rows 20 each below it)
  // says; whileOpen, when given, sees the open list box at every round
  // (first true the first time).  True when the dialog closed accepted
  // within seconds.
  bool RunWithPerson(const std::function<std::string(TbxNativeWindow)>& actions, int seconds,
                     void (*atClose)(DialogContext*, void*) = nullptr, void* data = nullptr,
                     const std::function<void(VFormGrid*, bool first)>& whileOpen = {}) {
    bool accepted = false, done = false;
    TbxNativeWindow window = 0;
    Spawn([&] {
      ProcessYield();
      ProcessInstallMenuBar(GetCurrentProcessNum(), MenuBarInSlot(1));
      window =
          TbxWindowNew(TbxRect{100, 100, 330, 420}, nullptr, false, 0, kTbxWindowInFront, false, 0);
      CurrentLanguageTask()->nextDialogWindow = window;
      if (!testsupport::PersonActsSoon(actions(window))) return;
      DialogRunResult result;
      accepted = RunDialogByNameThen(reinterpret_cast<const unsigned char*>("\x07"
                                                                            "ListBox"),
                                     &result, atClose, data);
      done = true;
      for (;;) ProcessYield();
    });
    bool first = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done && std::chrono::steady_clock::now() < until) {
      Rounds(1);
      if (!whileOpen || done) continue;
      if (VFormGrid* grid = ListBoxIn(window)) {
        whileOpen(grid, first);
        first = false;
      }
    }
    return done && accepted;
  }
  int16_t formsRef_ = 0;
};

TEST_F(ListBoxOnX11, APersonSortsAndSelectsThroughTheServer) {
  Fill("<>aNames", {"Mara", "Zoe", "Anton", "Lena"});
  Fill("<>aTowns", {"Bern", "Lyon", "Oslo", "Graz"});
  Shown shown;
  ASSERT_TRUE(RunWithPerson(
      [](TbxNativeWindow w) {
        return "sleep 0.5; " + ClickAt(w, 60, 44) + "; sleep 0.6; " +  // sort by Name
               ClickAt(w, 60, 74) + "; sleep 0.6; " +                  // select row 2
               ClickAt(w, 265, 200);                                   // OK
      },
      20, &ReadBack, &shown));
  // Sorted by name, the towns with their names; the golden shows the sort
  // mark and the second row selected.
  EXPECT_EQ(Elements("<>aNames"), "Anton|Lena|Mara|Zoe");
  EXPECT_EQ(Elements("<>aTowns"), "Oslo|Graz|Bern|Lyon");
  ASSERT_TRUE(shown.ok);
  EXPECT_TRUE(MatchesGolden(shown.read, "grid_list_box_x11"));
}

// A person edits a cell: a click selects the row, a second click on the
// selected row opens the cell's editor once the double-click time has
// passed, the typed text replaces the name and Return stores it.
TEST_F(ListBoxOnX11, APersonEditsACellThroughTheServer) {
  Fill("<>aNames", {"Mara", "Zoe"});
  Fill("<>aTowns", {"Bern", "Lyon"});
  // Row 2 is 74 down; the editor opens with the caret after the text,
  // which three backspaces take away before the new name is typed.
  ASSERT_TRUE(RunWithPerson(
      [](TbxNativeWindow w) {
        return "sleep 0.5; " + ClickAt(w, 60, 74) + "; sleep 1.2; " + ClickAt(w, 60, 74) +
               "; sleep 1.5; xdotool key --delay 60 BackSpace BackSpace BackSpace; " +
               "xdotool type --delay 60 Zora; sleep 0.4; xdotool key Return; sleep 0.8; " +
               ClickAt(w, 265, 200);
      },
      25));
  EXPECT_EQ(Elements("<>aNames"), "Mara|Zora");
  EXPECT_EQ(Elements("<>aTowns"), "Bern|Lyon");
}

}  // namespace

namespace {

// A person drags the border between the two headers 30 pixels right: the
// first column is 30 pixels wider.  Then the person drags the first
// column's header past the second: the columns change places.
TEST_F(ListBoxOnX11, APersonResizesAndMovesAColumnThroughTheServer) {
  Fill("<>aNames", {"Mara", "Zoe"});
  Fill("<>aTowns", {"Bern", "Lyon"});
  using testsupport::PointerTo;
  Left left;
  // Column 1 is 150 wide: its border lies at 160 across.
  ASSERT_TRUE(RunWithPerson(
      [](TbxNativeWindow w) {
        return PointerTo(w, 161, 44) + "; xdotool mousedown 1; sleep 0.3; " +
               PointerTo(w, 171, 44) + "; sleep 0.2; " + PointerTo(w, 191, 44) +
               "; sleep 0.3; xdotool mouseup 1; sleep 0.6; " + PointerTo(w, 265, 200) + " click 1";
      },
      20, &ReadColumns, &left));
  EXPECT_EQ(left.columns, "cName cTown");
  EXPECT_EQ(left.firstWidth, 180);

  left = Left{};
  ASSERT_TRUE(RunWithPerson(
      [](TbxNativeWindow w) {
        return PointerTo(w, 60, 44) + "; xdotool mousedown 1; sleep 0.3; " + PointerTo(w, 80, 44) +
               "; sleep 0.2; " + PointerTo(w, 200, 44) + "; sleep 0.2; " + PointerTo(w, 290, 44) +
               "; sleep 0.3; xdotool mouseup 1; sleep 0.6; " + PointerTo(w, 265, 200) + " click 1";
      },
      20, &ReadColumns, &left));
  EXPECT_EQ(left.columns, "cTown cName");
  EXPECT_EQ(Elements("<>aNames"), "Mara|Zoe") << "the rows stay as they were";
}

// A column of flags shown as "Yes" and "No" has a drop-down in each cell: a
// person clicks row 2's drop-down button and picks "Yes" from the list that
// opens under the cell; the array holds true there.
TEST_F(ListBoxOnX11, APersonPicksFromACellsDropDownThroughTheServer) {
  Fill("<>aNames", {"Mara", "Zoe"});
  Fill("<>aTowns", {"Bern", "Lyon"});
  {
    VGridVarData flags("<>aDone", kGridVarNone);
    flags.arrayKind = 7;
    flags.ResolveReference();
    flags.CreateVariableIfUndefined();
    flags.SetElementCount(2);
  }
  // The designer's third column: the flags, 60 wide beside the names and
  // the towns, with cell controls.
  const auto addFlags = [](VFormGrid* grid, bool first) {
    if (!first) return;
    VFormGridView* view = grid->GetGridView();
    view->SetColumnWidth(1, 120);
    view->SetColumnWidth(2, 110);
    view->InsertColumns(3, 1, true);
    view->SetColumnName(3, "cDone");
    view->SetColumnVariable(3, "<>aDone", kGridVarNone);
    view->SetColumnWidth(3, 60);
    VGridColumn* column = view->GetColumn(3);
    column->GetVarData()->ResolveReference();
    column->enterable = 1;
    VGridFormat format;
    format.booleanFormat = 1;
    format.trueText = "Yes";
    format.falseText = "No";
    column->SetFormat(format, kFormatMaskAll);
    column->EnableCellControl(true);
    view->SyncRowCount();
    view->Invalidate(0);
  };
  using testsupport::PointerTo;
  // Row 2 is 74..94 down; the cell's button is 7 pixels at its bottom
  // right, inset by 2 (the column spans 240..300 across); the list opens
  // under the cell, a line of 17 pixels an item, "Yes" first.
  ASSERT_TRUE(RunWithPerson(
      [](TbxNativeWindow w) {
        return "sleep 1.5; " + PointerTo(w, 294, 88) + " click 1; sleep 0.8; " +
               PointerTo(w, 270, 103) + " click 1; sleep 0.8; " + PointerTo(w, 265, 200) +
               " click 1";
      },
      20, nullptr, nullptr, addFlags));
  EXPECT_EQ(Elements("<>aDone"), "False|True");
}

}  // namespace

namespace {

// The pointer rests over the Town header, which has a help tip: the tip
// shows its text over the header.
TEST_F(ListBoxOnX11, APersonSeesAHeadersTipThroughTheServer) {
  Fill("<>aNames", {"Mara", "Zoe"});
  Fill("<>aTowns", {"Bern", "Lyon"});
  InstallGuiServices();  // the tips measure their text as the program's do
  std::string shown;
  const auto tipped = [&](VFormGrid* grid, bool first) {
    if (first) {
      VFormGridView* view = grid->GetGridView();
      view->SetHeaderTipRef(2, 7);
      view->GetHeader(2)->derived[0] = 8021;
      view->GetHeader(2)->derived[1] = 30;
    }
    if (CurrentToolTip().window != 0) shown = CurrentToolTip().text;
  };
  using testsupport::PointerTo;
  ASSERT_TRUE(RunWithPerson(
      [](TbxNativeWindow w) {
        return "sleep 0.5; " + PointerTo(w, 200, 40) + "; sleep 0.1; " + PointerTo(w, 200, 44) +
               "; sleep 2; " + PointerTo(w, 265, 200) + " click 1";
      },
      20, nullptr, nullptr, tipped));
  unsigned char expected[256];
  GetIndString(expected, 8021, 30);
  ASSERT_GT(expected[0], 0);
  EXPECT_EQ(shown, std::string(reinterpret_cast<char*>(expected + 1), expected[0]));
  ResetToolTips();
  RemoveGuiServices();
}

}  // namespace

namespace {

// A person drags the first row down into the lower half of the second: the
// row moves below it, its town with it.
TEST_F(ListBoxOnX11, APersonDragsARowThroughTheServer) {
  Fill("<>aNames", {"Mara", "Zoe", "Anton"});
  Fill("<>aTowns", {"Bern", "Lyon", "Oslo"});
  using testsupport::PointerTo;
  // Row 1 is 54..74 down, row 2 74..94.
  ASSERT_TRUE(RunWithPerson(
      [](TbxNativeWindow w) {
        return PointerTo(w, 60, 64) + "; xdotool mousedown 1; sleep 0.3; " + PointerTo(w, 60, 70) +
               "; sleep 0.2; " + PointerTo(w, 60, 80) + "; sleep 0.2; " + PointerTo(w, 60, 89) +
               "; sleep 0.3; xdotool mouseup 1; sleep 0.6; " + PointerTo(w, 265, 200) + " click 1";
      },
      20));
  EXPECT_EQ(Elements("<>aNames"), "Zoe|Mara|Anton");
  EXPECT_EQ(Elements("<>aTowns"), "Lyon|Bern|Oslo");
}

}  // namespace
