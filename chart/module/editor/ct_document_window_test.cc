// A person uses the chart window's File menu on scripted input: the menus
// are pulled down from the window's menu bar, the file dialogs answered as
// the script says, and the session's loop runs on the platform's events.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_document_commands.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_raster.h"
#include "chart/module/editor/ct_editing_window.h"
#include "chart/module/editor/ct_menu_services.h"
#include "chart/testing/chart_area_fixture.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "tests/golden.h"

namespace {

constexpr int16_t kFileMenuId = 14502;

class DocumentWindowTest : public ChartAreaTest {
 protected:
  void SetUp() override {
    ChartAreaTest::SetUp();
    CtInstallMenuServices();
    tbx::SetClock(&clock_);
    clock_.AdvanceTicks(1000);
    std::string pattern = std::filesystem::temp_directory_path().string() + "/ctwindow-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    host_.Serve(249, [this](PluginParamBlock*) { ++alerts_; });
  }
  void TearDown() override {
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetFileDialogs();
    std::filesystem::remove_all(folder_);
    ChartAreaTest::TearDown();
    tbx::SetClock(nullptr);
  }

  // A press on the File title, dragged down to item and let go there.
  static std::string Choose(int16_t item) {
    TbxPoint title{}, row{};
    EXPECT_TRUE(tbx::MenuBarItemPoints(kFileMenuId, item, &title, &row));
    return "drag " + std::to_string(title.h) + " " + std::to_string(title.v) + " " +
           std::to_string(row.h) + " " + std::to_string(row.v) + " 6\nwait 5\n";
  }
  // The host's next-event service as the program's: the platform's events;
  // once the window is up, the script; once it has run out and no event is
  // left, the session ends.  after() runs at the end, in the window.
  void RunSession(
      const std::function<std::string()>& script, const std::function<void()>& after = [] {}) {
    bool loaded = false;
    host_.Serve(361, [&](PluginParamBlock* b) {
      if (!loaded) {
        loaded = true;
        std::string error;
        ASSERT_TRUE(tbx::ScriptLoad(script(), &error)) << error;
      }
      TbxEvent event{};
      if (TbxEventNext(uint16_t(b->paramA), &event, 1)) {
        b->paramD = 1;
        std::memcpy(TbxHandleDeref(TbxHandle{b->pointer}), &event, 16);
        return;
      }
      b->paramD = 0;
      if (tbx::InputSourceDone()) {
        after();
        Area()->editRequested = 0;
      }
    });
    Area()->editRequested = 1;
    Send(0);
  }
  // A black box at (left, 20) pixels of the view, 40 x 30.
  void Box(int16_t left) {
    const TbxHandle o = CtNewShapeObject(Area(), kCtRectangle);
    const TbxRect& c = Area()->contentRect;
    CtLongRect r{};
    CtPortToDocRect(Area(),
                    TbxRect{int16_t(c.top + 20), int16_t(c.left + left), int16_t(c.top + 50),
                            int16_t(c.left + left + 40)},
                    &r);
    CtObjectOf(o)->bounds = r;
    CtStore(CtHandleData(o), kCtShapeFill, CtSolidFill(0, 10000));
    ASSERT_EQ(CtAddObject(Area(), o), 0);
  }
  static std::string NameOf(const uint8_t* p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
  }

  tbx::FakeClock clock_;
  std::string folder_;
  int alerts_ = 0;
};

// Save As from the menu bar writes the document; New clears it; Open reads
// it back, with its name in the window's title.
TEST_F(DocumentWindowTest, APersonSavesTheChartAndOpensItAgain) {
  ASSERT_NE(MakeArea(), nullptr);
  Box(20);
  Box(80);
  const std::string path = folder_ + "/Sales chart.KCT";
  std::string title;
  RunSession(
      [&] {
        return Choose(kCtFileSaveAs) + "save " + path + "\n" + Choose(kCtFileNew) +
               Choose(kCtFileOpen) + "open " + path + "\n";
      },
      [&] {
        title = NameOf(Area()->docName);
        // The screen as the person sees it: the window titled with the
        // file's name, the module's menus on the bar.
        TbxRaster screen;
        ASSERT_EQ(TbxScreenCompose(&screen), 0);
        EXPECT_TRUE(MatchesGolden(screen, "charts/document_reopened"));
      });
  EXPECT_EQ(alerts_, 0);
  ASSERT_EQ(tbx::FileDialogRequests().size(), 2u);
  EXPECT_TRUE(tbx::FileDialogRequests()[0].save);
  EXPECT_FALSE(tbx::FileDialogRequests()[1].save);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(CtListCount(Area()->objectList), 2) << "the two boxes came back";
  EXPECT_EQ(title, "Sales chart.KCT");
  EXPECT_EQ(Area()->docDirty, 0);
  EXPECT_EQ(Area()->layout.editWindow, 0u) << "the session ended";
}

}  // namespace
