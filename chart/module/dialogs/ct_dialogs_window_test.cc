// The chart's dialogs on the program's own forms and host services: each
// opens its "ct_" form of the resource file in a window of a language
// process, is shown as the program draws it and ends by a click on one of
// its buttons, posted as a person's press.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/dialogs/ct_object_dialogs.h"
#include "chart/module/dialogs/ct_option_dialogs.h"
#include "chart/module/dialogs/ct_type_dialogs.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/entry/chart_start.h"
#include "chart/module/host/ct_call_host.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/host/plugin_callback.h"
#include "forms/start/forms_start.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_step.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "language/variables/language_task.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "processes/event_queues.h"
#include "tests/golden.h"
#include "tests/x11_session.h"

namespace {

// What the dialog asked of the host: the objects it showed or hid (232)
// and the ones that ended a pass (203), in order.
std::vector<std::string>* gHits = nullptr;

void NoteHit(int16_t service, const PluginParamBlock& block) {
  if (gHits == nullptr) return;
  if (std::abs(service) == 232)
    gHits->push_back(std::string(block.paramB ? "show " : "hide ") +
                     reinterpret_cast<const char*>(block.name));
  if (std::abs(service) == 203 && block.name[0] != 0)
    gHits->emplace_back(reinterpret_cast<const char*>(block.name + 1), block.name[0]);
}

// What the host entry does at the dialog's first pass: the window drawn
// is kept, then a press at the point (window coordinates) is posted.
struct FirstPass {
  bool taken = false;
  TbxRaster shown;
  TbxPoint press{0, 0};
};
FirstPass* gPass = nullptr;

void Entry(int16_t service, PluginParamBlock* block) {
  if (std::abs(service) != 203 || gPass == nullptr || gPass->taken) {
    PluginCallback(service, block);
    NoteHit(service, *block);
    return;
  }
  DialogContext* d = DialogFromId(uint32_t(block->paramA));
  const TbxNativeWindow window = d != nullptr ? DialogWindow(d) : TbxNativeWindow{};
  if (window == TbxNativeWindow{}) {
    PluginCallback(service, block);
    return;
  }
  // The window's update draws the form; then the press ends the dialog.
  ProcessEventRecord update;
  update.kind = kEventUpdate;
  update.message = window;
  bool hit = false;
  RunDialogWithCallback(d, &update, nullptr, &hit, nullptr);
  gPass->taken = true;
  gPass->shown = *TbxPortRaster(TbxWindowPort(window));
  // A press inside the window's content (window coordinates).
  ProcessEventRecord press;
  press.kind = kEventMouseDown;
  const TbxRect content = TbxWindowContentRect(window);
  press.where =
      TbxPoint{int16_t(content.top + gPass->press.v), int16_t(content.left + gPass->press.h)};
  ProcessPostEventRecord(press, GetCurrentProcessNum());
  PluginCallback(service, block);
}

class ChartDialogWindows : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    InstallFormsServices();
    CtSetHostEntry(&Entry);
    gPass = &pass_;
  }
  void TearDown() override {
    gPass = nullptr;
    CtSetHostEntry(nullptr);
    RemoveFormsServices();
    DialogWindowTest::TearDown();
  }
  FirstPass pass_;
};

TEST_F(ChartDialogWindows, TheLineWidthDialogShowsWholePixels) {
  // Inside OK of "ct_LineWidth".
  pass_.press = TbxPoint{int16_t(57), int16_t(308)};
  bool accepted = false;
  int16_t width = 3072;
  RunInProcess([&] { accepted = CtLineWidthDialog(&width); });
  ASSERT_TRUE(pass_.taken);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(width, 3072) << "3 pixels shown, 3 pixels back";
  EXPECT_TRUE(MatchesGolden(pass_.shown, "charts/dialog_line_width"));
}

TEST_F(ChartDialogWindows, TheGraphCreationDialogOpensWithItsPictures) {
  // Inside Cancel of "ct_GraphCreation".
  pass_.press = TbxPoint{int16_t(375), int16_t(498)};
  int16_t error = 0;
  RunInProcess([&] {
    CtGraphResult result{};
    error = CtGraphCreationDialog(nullptr, 0, &result);
  });
  ASSERT_TRUE(pass_.taken);
  EXPECT_EQ(error, 20) << "cancelled";
  EXPECT_TRUE(MatchesGolden(pass_.shown, "charts/dialog_graph_creation"));
}

TEST_F(ChartDialogWindows, TheChartTypeDialogChoosesByPicture) {
  pass_.press = TbxPoint{int16_t(101), int16_t(408)};  // OK
  bool accepted = false;
  int8_t chosen = 0;
  RunInProcess([&] { accepted = CtChartTypeDialog(4, true, &chosen); });
  ASSERT_TRUE(pass_.taken);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(chosen, 4) << "the line chart's button was on";
  EXPECT_TRUE(MatchesGolden(pass_.shown, "charts/dialog_chart_type"));
}

// The module as the program starts it, for the dialogs that work on a
// chart of an area: the area made by routine 10.
class ChartDialogsOfTheProgram : public ChartDialogWindows {
 protected:
  void SetUp() override {
    ChartDialogWindows::SetUp();
    InstallChartModule();
    CtSetHostEntry(&Entry);  // the program's entry, watched
    void* none[] = {nullptr};
    NeighbourChartMain(10, none, TbxHandle{}, &area_);
    ASSERT_NE(area_, 0);
  }
  void TearDown() override {
    RemoveChartModule();
    ChartDialogWindows::TearDown();
  }
  int32_t area_ = 0;
};

TEST_F(ChartDialogsOfTheProgram, TheColumnOptionsShowTheChartsValues) {
  CtArea* area = CtAreaOf(TbxHandle{uint32_t(area_)});
  ASSERT_NE(area, nullptr);
  TbxHandle chart = CtSampleChart(area, 2, TbxRect{0, 0, 200, 300});
  ASSERT_TRUE(chart);
  CtColumnOf(chart)->overlap = 30;
  CtColumnOf(chart)->gap = 60;
  CtColumnOf(chart)->horizontal = 1;
  pass_.press = TbxPoint{int16_t(157), int16_t(308)};  // OK
  bool accepted = false;
  RunInProcess([&] { accepted = CtColumnOptionsDialog(chart, area); });
  ASSERT_TRUE(pass_.taken);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(CtColumnOf(chart)->overlap, 30) << "the values shown are the values kept";
  EXPECT_EQ(CtColumnOf(chart)->gap, 60);
  EXPECT_EQ(CtColumnOf(chart)->horizontal, 1);
  EXPECT_TRUE(MatchesGolden(pass_.shown, "charts/dialog_column_options"));
  CtDisposeChartRecord(area, &chart);
}

TEST_F(ChartDialogsOfTheProgram, Routine500CancelledMakesNothing) {
  pass_.press = TbxPoint{int16_t(375), int16_t(498)};  // Cancel
  int32_t reference = area_;
  int16_t table = 0;
  int32_t id = 0;
  int32_t error = -1;
  RunInProcess([&] {
    void* params[] = {&reference, &table, nullptr};
    NeighbourChartMain(500, params, TbxHandle{}, &id);
    uint8_t text[256] = {0};
    void* textParam[] = {text, nullptr};
    NeighbourChartMain(13, textParam, TbxHandle{}, &error);
  });
  ASSERT_TRUE(pass_.taken);
  EXPECT_EQ(id, -32000);
  EXPECT_EQ(error, 20);
  EXPECT_EQ(CtListCount(CtAreaOf(TbxHandle{uint32_t(area_)})->objectList), 0);
}

// The graph creation dialog on a real X server (CI's Xvfb; skipped without
// DISPLAY): a person clicks the 3-D column chart's button (two styles),
// then the line chart's (three), then Cancel, through the server; the
// dialog offers each type's styles and ends cancelled.
class ChartDialogsOnX11 : public testsupport::OnX11<ChartDialogWindows> {};

TEST_F(ChartDialogsOnX11, APersonChoosesATypeAndAStyleAndCancels) {
  gPass = nullptr;  // no posted press: the person clicks
  std::vector<std::string> hits;
  gHits = &hits;
  bool done = false;
  int16_t error = 0;
  const TbxRect rect{60, 60, 60 + 400, 60 + 640};
  Spawn([&] {
    ProcessYield();
    const TbxNativeWindow w = TbxWindowNew(rect, nullptr, false, 0, kTbxWindowInFront, false, 0);
    CurrentLanguageTask()->nextDialogWindow = w;
    // The 3-D column chart's button, the line chart's, then Cancel; the
    // clicks are sent again later in case the dialog showed late.
    const std::string clicks = testsupport::PointerTo(w, 349, 62) + " click 1; sleep 0.5; " +
                               testsupport::PointerTo(w, 89, 62) + " click 1; sleep 0.5; " +
                               testsupport::PointerTo(w, 498, 375) + " click 1";
    if (testsupport::PersonActsSoon(clicks + "; sleep 3; " + clicks)) {
      CtGraphResult result{};
      error = CtGraphCreationDialog(nullptr, 0, &result);
    }
    done = true;
    for (;;) ProcessYield();
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < until) Rounds(1);
  gHits = nullptr;
  ASSERT_TRUE(done);
  EXPECT_EQ(error, 20);
  // What the two clicks changed of the third style (offered at the
  // opening with the column chart's eight), and the end.
  std::vector<std::string> seen;
  for (const std::string& h : hits)
    if (h == "show stylC" || h == "hide stylC") seen.push_back(h);
  const std::vector<std::string> wanted = {"show stylC", "hide stylC", "show stylC"};
  EXPECT_EQ(seen, wanted);
  EXPECT_NE(std::find(hits.begin(), hits.end(), "vCancel"), hits.end());
}

}  // namespace
