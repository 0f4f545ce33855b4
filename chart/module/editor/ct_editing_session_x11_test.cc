// A person edits a chart on an X server (CI's Xvfb; skipped without
// DISPLAY), on the program's own host services, forms and chart module as
// the program starts them: in the chart window of a form's area, the
// chart-type box opens the graph creation assistant, which makes a chart of
// the clipboard's table; the person drags the chart, undoes the move with
// the Edit menu's Undo, saves the document into a file with the File
// menu's Save, drags the window's size box far up and left (the window
// stops at what its layout needs) and closes the window with its close box.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/editor/ct_window_parts.h"
#include "chart/module/entry/chart_start.h"
#include "chart/module/entry/ct_area_event.h"
#include "chart/module/entry/ct_event_record.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/testing/window_part_points.h"
#include "commands/host/plugin_callback.h"
#include "forms/start/forms_start.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "language/variables/language_task.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_windows.h"
#include "platform/x11/x11_display.h"
#include "tests/x11_session.h"

namespace {

namespace fs = std::filesystem;

// The session's steps, each started once the one before showed its effect.
struct Session {
  TbxHandle area{};
  TbxNativeWindow dialogWindow{};
  std::chrono::steady_clock::time_point until;
  int stage = 0;
  bool dialogSeen = false;
  CtLongRect made{}, moved{};
  fs::path file;
  bool madeChart = false, movedChart = false, undone = false, saved = false;
  bool shrunk = false, timedOut = false;
  TbxPoint least{};
};
Session* gSession = nullptr;

void Person(const std::string& actions) { EXPECT_TRUE(testsupport::PersonActsSoon(actions)); }

std::string Click(TbxNativeWindow w, int h, int v, const std::string& how = "click 1") {
  return testsupport::PointerTo(w, int16_t(h), int16_t(v)) + " " + how;
}

// A press on the title of one of the module's menus in the bar, the mouse
// taken down to its item, released (the program's X window is its screen).
std::string MenuItem(int16_t menuId, int16_t item) {
  TbxPoint title{}, row{};
  EXPECT_TRUE(tbx::MenuBarItemPoints(menuId, item, &title, &row)) << menuId;
  const std::string to = "xdotool mousemove --window " + std::to_string(tbx::X11WindowId()) + " ";
  return to + std::to_string(title.h) + " " + std::to_string(title.v) +
         " mousedown 1; sleep 0.3; " + to + std::to_string(row.h) + " " + std::to_string(row.v) +
         "; sleep 0.3; xdotool mouseup 1";
}

// The module's File and Edit menus, their Save and Undo items.
constexpr int16_t kFileMenu = 14502, kSaveItem = 4, kEditMenu = 14503, kUndoItem = 1;

CtArea* Area() { return gSession != nullptr ? CtAreaOf(gSession->area) : nullptr; }

TbxHandle OnlyObject(CtArea* area) {
  return CtListCount(area->objectList) == 1 ? CtListAt(area->objectList, 0) : TbxHandle{};
}

// The person's next step, from what the chart window shows now.
void NextStep(CtArea* area) {
  Session& s = *gSession;
  const uint32_t window = area->layout.editWindow;
  const TbxHandle chart = OnlyObject(area);
  switch (s.stage) {
    case 0: {
      // The window is up: the chart-type box of an empty document makes a
      // new chart.
      const TbxRect box = area->layout.chartButton;
      Person(Click(window, (box.left + box.right) / 2, (box.top + box.bottom) / 2));
      s.stage = 1;
      break;
    }
    case 1:
      if (!chart || CtObjectKindOf(chart) != kCtChart) break;
      s.madeChart = true;
      s.made = CtObjectOf(chart)->bounds;
      {
        // A drag of the chart 40 pixels right and 30 down.
        TbxRect r{};
        CtDocToPortRect(area, s.made, &r);
        const int h = (r.left + r.right) / 2, v = (r.top + r.bottom) / 2;
        Person(Click(window, h, v, "mousedown 1") + "; sleep 0.3; " +
               Click(window, h + 20, v + 15, "") + "; sleep 0.3; " +
               Click(window, h + 40, v + 30, "") + "; sleep 0.3; xdotool mouseup 1");
      }
      s.stage = 2;
      break;
    case 2:
      if (!chart || CtLongRectEqual(CtObjectOf(chart)->bounds, s.made)) break;
      s.movedChart = true;
      s.moved = CtObjectOf(chart)->bounds;
      Person(MenuItem(kEditMenu, kUndoItem));
      s.stage = 3;
      break;
    case 3:
      if (!chart || !CtLongRectEqual(CtObjectOf(chart)->bounds, s.made)) break;
      s.undone = true;
      // The document has no file yet: Save asks for one.
      tbx::QueueFileAnswer(s.file.string());
      Person(MenuItem(kFileMenu, kSaveItem));
      s.stage = 4;
      break;
    case 4: {
      if (!fs::exists(s.file)) break;
      s.saved = true;
      // The size box dragged to the window's top-left corner.
      s.least = CtMinimumWindowSize(area);
      const TbxPoint grow = WindowPartPoint(window, kTbxInGrow);
      const TbxRect c = TbxWindowContentRect(window);
      Person(Click(window, grow.h - c.left, grow.v - c.top, "mousedown 1") + "; sleep 0.3; " +
             Click(window, 0, 0, "") + "; sleep 0.3; " + Click(window, 5, 5, "") +
             "; sleep 0.3; xdotool mouseup 1");
      s.stage = 5;
      break;
    }
    case 5: {
      const TbxRect c = TbxWindowContentRect(window);
      if (c.right - c.left != s.least.h || c.bottom - c.top != s.least.v) break;
      s.shrunk = true;
      const TbxPoint close = WindowPartPoint(window, kTbxInGoAway);
      Person(Click(window, close.h - c.left, close.v - c.top));
      s.stage = 6;
      break;
    }
    default: break;
  }
}

// The program's host services, but for the next event of the chart
// window's loop (361), which the platform's events answer for at most a
// minute; the session's steps follow from it.  The assistant's first pass
// (203) starts the person's clicks in it.
void SessionEntry(int16_t service, PluginParamBlock* block) {
  CtArea* area = Area();
  if (std::abs(service) == 203 && gSession != nullptr && !gSession->dialogSeen) {
    gSession->dialogSeen = true;
    const TbxNativeWindow w = gSession->dialogWindow;
    // The clipboard's data, its first column the categories and its second
    // the values (double clicks in the field list), then Create.
    Person(Click(w, 20, 271) + "; sleep 1; " + Click(w, 280, 131, "click --repeat 2 --delay 80 1") +
           "; sleep 1; " + Click(w, 280, 147, "click --repeat 2 --delay 80 1") + "; sleep 1; " +
           Click(w, 588, 375));
  }
  if (std::abs(service) != 361 || area == nullptr || area->layout.editWindow == 0) {
    PluginCallback(service, block);
    return;
  }
  if (std::chrono::steady_clock::now() > gSession->until) {
    gSession->timedOut = true;
    area->editRequested = 0;
    block->paramD = 0;
    return;
  }
  NextStep(area);
  TbxEvent event{};
  const bool came = area->editRequested && TbxEventNext(uint16_t(block->paramA), &event, 6);
  block->paramD = came ? 1 : 0;
  if (came) std::memcpy(TbxHandleDeref(TbxHandle{block->pointer}), &event, 16);
}

class ChartSessionOnX11 : public testsupport::OnX11<dialog_test::DialogWindowTest> {
 protected:
  void SetUp() override {
    OnX11::SetUp();
    if (IsSkipped()) return;
    InstallFormsServices();
    InstallChartModule();
    CtSetHostEntry(&SessionEntry);
    folder_ = fs::temp_directory_path() / ("qz_chart_session_" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (started_) {
      gSession = nullptr;
      RemoveChartModule();
      RemoveFormsServices();
      tbx::ResetScript();
      std::error_code ignored;
      fs::remove_all(folder_, ignored);
    }
    OnX11::TearDown();
  }
  // Sends host area event code to the area, as a form's chart area does.
  void Send(int16_t code, int32_t when = 0, int16_t modifiers = 0) {
    CtEventRecord event{code, 0, when, {0, 0}, modifiers};
    TbxRect rect{20, 20, 320, 520};
    uint8_t name[] = "\x05Sales";
    CtAreaEventBlock block{&event, &rect, name, &session_.area};
    int32_t answer = 0;
    ChartCommandEntry(1, &block, TbxHandle{}, &answer);
  }
  fs::path folder_;
  Session session_;
};

TEST_F(ChartSessionOnX11, APersonMakesAChartMovesItUndoesAndSaves) {
  session_.file = folder_ / "Sales chart";
  session_.until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  gSession = &session_;
  // The clipboard holds a table of regions and sales.
  const char table[] = "Region\tSales\rNorth\t12\rSouth\t30\rEast\t22\r";
  ASSERT_EQ(TbxClipboardClear(), kNoErr);
  ASSERT_EQ(TbxClipboardPut(int32_t(std::strlen(table)), TbxFourCC("TEXT"), table), kNoErr);
  bool done = false;
  Spawn([&] {
    ProcessYield();
    // The form's window, and the window the assistant will take.
    const TbxWindow form =
        TbxWindowNew(TbxRect{40, 40, 440, 640}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    TbxPortSet(TbxWindowGetPort(form));
    session_.dialogWindow =
        TbxWindowNew(TbxRect{60, 60, 460, 700}, nullptr, false, 0, kTbxWindowInFront, false, 0);
    CurrentLanguageTask()->nextDialogWindow = session_.dialogWindow;
    // An area not bound to a field, then the person's editing session in
    // its chart window.
    Send(kCtEventAreaCreated, -1, 1);
    if (CtArea* area = Area()) {
      area->editRequested = 1;
      Send(0);
    }
    TbxWindowDispose(form);
    done = true;
    for (;;) ProcessYield();
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!done && std::chrono::steady_clock::now() < until) Rounds(1);
  ASSERT_TRUE(done);
  EXPECT_TRUE(session_.dialogSeen) << "the chart-type box opened the assistant";
  EXPECT_TRUE(session_.madeChart) << "the assistant made a chart of the clipboard's table";
  EXPECT_TRUE(session_.movedChart) << "the drag moved it";
  EXPECT_EQ(session_.moved.left - session_.made.left, CtPixelsToUnits(40));
  EXPECT_TRUE(session_.undone) << "the Edit menu's Undo took the move back";
  EXPECT_TRUE(session_.saved) << "the File menu's Save wrote the document";
  if (session_.saved) {
    EXPECT_GT(fs::file_size(session_.file), 0u);
  }
  EXPECT_TRUE(session_.shrunk) << "the size box stopped at the layout's minimum";
  EXPECT_FALSE(session_.timedOut) << "the close box ended the session";
  EXPECT_EQ(session_.stage, 6);
}

}  // namespace
