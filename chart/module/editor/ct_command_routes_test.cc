// The menu commands the chart's menus route to the document commands, the
// colour picker and the About box.
#include "chart/module/editor/ct_command_routes.h"

#include "chart/module/document/ct_document_commands.h"
#include "chart/module/editor/ct_command_dispatch.h"
#include "chart/module/editor/ct_menu_current_styles.h"
#include "chart/module/editor/ct_menu_handlers.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/fake_options_dialog.h"
#include "platform/tbx_color_picker.h"
#include "platform/tbx_script.h"

namespace {

class CommandRoutesTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    G().commandOrigin = kCtOriginMenu;
  }
  void TearDown() override {
    tbx::ResetScript();
    tbx::ResetColorPicks();
    ChartModelTest::TearDown();
  }
};

// The last item of a colour menu of eight colours asks the colour picker,
// started on the current colour; the colour chosen becomes the one new
// objects take, a cancel changes nothing.
TEST_F(CommandRoutesTest, TheOtherColourItemAsksThePicker) {
  G().colorMenus = 0;
  const int32_t before = CtCurrentFillColor(area_);
  tbx::QueueColorCancel();
  CtFillColorMenu(area_, 8);
  EXPECT_EQ(CtCurrentFillColor(area_), before);
  ASSERT_EQ(tbx::ColorPickRequests().size(), 1u);
  EXPECT_EQ(tbx::ColorPickRequests()[0].prompt, "Choose a colour:");
  tbx::QueueColorAnswer(0x336699);
  CtFillColorMenu(area_, 8);
  EXPECT_EQ(uint32_t(CtCurrentFillColor(area_)), 0x33669900u);
  // Nothing queued: the picker is cancelled.
  CtFillColorMenu(area_, 8);
  EXPECT_EQ(uint32_t(CtCurrentFillColor(area_)), 0x33669900u);
  EXPECT_EQ(tbx::ColorPickRequests().size(), 3u);
  TbxColor48 start = tbx::ColorPickRequests()[2].start;
  EXPECT_EQ(start.red, 0x3333) << "started on the current colour";
}

TEST_F(CommandRoutesTest, TheColourScriptLines) {
  std::string error;
  ASSERT_TRUE(tbx::ScriptLoad("colour 00FF80\ncolour cancel\n", &error)) << error;
  uint32_t rgb = 0;
  EXPECT_TRUE(tbx::TakeColorAnswer(&rgb));
  EXPECT_EQ(rgb, 0x00FF80u);
  EXPECT_FALSE(tbx::TakeColorAnswer(&rgb));
  EXPECT_FALSE(tbx::TakeColorAnswer(&rgb)) << "none left";
  for (const char* bad : {"colour 12345", "colour red", "pagesetup 10 10", "pagesetup 600"})
    EXPECT_FALSE(tbx::ScriptLoad(bad, &error)) << bad;
}

// Menu 2 reaches the document commands; Close asks for the chart window
// from a form area and ends it from the chart window, only while enabled.
TEST_F(CommandRoutesTest, TheFileMenuRunsTheDocumentCommands) {
  Add(Rect({0, 0, -1024, 1024}));
  CtDispatchMenu(area_, 2, kCtFileNew);
  EXPECT_EQ(CtListCount(area_->objectList), 0);
  struct Case {
    uint8_t kind;
    bool enabled;
    uint8_t requested;
  };
  for (const Case c :
       {Case{kCtAreaForm, true, 1}, Case{kCtAreaWindow, true, 0}, Case{kCtAreaForm, false, 0}}) {
    area_->kind = c.kind;
    area_->editRequested = c.kind == kCtAreaWindow ? 1 : 0;
    uint32_t& mask = area_->menuEntries[2].enableMask;
    mask = c.enabled ? mask | (1u << kCtFileClose) : mask & ~(1u << kCtFileClose);
    CtDispatchMenu(area_, 2, kCtFileClose);
    EXPECT_EQ(area_->editRequested, c.requested) << int(c.kind) << c.enabled;
  }
}

// About opens "ct_About" of the program's forms.
TEST_F(CommandRoutesTest, AboutOpensTheModulesForm) {
  FakeOptionsDialog dialog;
  dialog.Install(host_);
  CtDispatchMenu(area_, 1, 1);
  EXPECT_EQ(dialog.form, "ct_About");
  EXPECT_TRUE(dialog.closed);
}

}  // namespace
