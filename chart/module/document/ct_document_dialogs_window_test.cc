// The document commands' dialogs on the program's own forms and host
// services: the save question, the About box and the print merge's table
// choice, each shown as the program draws it (against a golden) and ended
// by a press on one of its buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_document_commands.h"
#include "chart/module/document/ct_page_setup.h"
#include "chart/module/editor/ct_command_dispatch.h"
#include "chart/module/entry/chart_start.h"
#include "chart/module/host/ct_call_host.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/host/plugin_callback.h"
#include "forms/start/forms_start.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_step.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "processes/event_queues.h"
#include "tests/golden.h"

namespace {

// The dialog's first pass: its window drawn and kept, then a press at a
// point of its content (window coordinates) posted.
struct FirstPass {
  bool taken = false;
  TbxRaster shown;
  TbxPoint press{0, 0};
};
FirstPass* gPass = nullptr;

void Entry(int16_t service, PluginParamBlock* block) {
  if (std::abs(service) != 203 || gPass == nullptr || gPass->taken) {
    PluginCallback(service, block);
    return;
  }
  DialogContext* d = DialogFromId(uint32_t(block->paramA));
  const TbxNativeWindow window = d != nullptr ? DialogWindow(d) : TbxNativeWindow{};
  if (window == TbxNativeWindow{}) {
    PluginCallback(service, block);
    return;
  }
  ProcessEventRecord update;
  update.kind = kEventUpdate;
  update.message = window;
  bool hit = false;
  RunDialogWithCallback(d, &update, nullptr, &hit, nullptr);
  gPass->taken = true;
  gPass->shown = *TbxPortRaster(TbxWindowPort(window));
  ProcessEventRecord press;
  press.kind = kEventMouseDown;
  const TbxRect content = TbxWindowContentRect(window);
  press.where =
      TbxPoint{int16_t(content.top + gPass->press.v), int16_t(content.left + gPass->press.h)};
  ProcessPostEventRecord(press, GetCurrentProcessNum());
  PluginCallback(service, block);
}

// The module as the program starts it, with an area made by routine 10.
class DocumentDialogWindows : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    InstallFormsServices();
    InstallChartModule();
    CtSetHostEntry(&Entry);
    gPass = &pass_;
    void* none[] = {nullptr};
    NeighbourChartMain(10, none, TbxHandle{}, &reference_);
    ASSERT_NE(reference_, 0);
    area_ = CtAreaOf(TbxHandle{uint32_t(reference_)});
    ASSERT_NE(area_, nullptr);
    const char name[] = "Sales";
    area_->docName[0] = uint8_t(std::strlen(name));
    std::memcpy(area_->docName + 1, name, area_->docName[0]);
  }
  void TearDown() override {
    gPass = nullptr;
    RemoveChartModule();
    CtSetHostEntry(nullptr);
    RemoveFormsServices();
    DialogWindowTest::TearDown();
  }
  FirstPass pass_;
  int32_t reference_ = 0;
  CtArea* area_ = nullptr;
};

TEST_F(DocumentDialogWindows, TheSaveQuestionNamesTheDocument) {
  pass_.press = TbxPoint{int16_t(87), int16_t(60)};  // Don't Save
  int16_t answer = -1;
  RunInProcess([&] { answer = CtSaveChangesDialog(area_, true); });
  ASSERT_TRUE(pass_.taken);
  EXPECT_EQ(answer, 3) << "discard";
  EXPECT_TRUE(MatchesGolden(pass_.shown, "charts/dialog_save_changes"));
}

TEST_F(DocumentDialogWindows, TheAboutBox) {
  pass_.press = TbxPoint{int16_t(155), int16_t(290)};  // OK
  RunInProcess([&] { CtAboutBox(area_); });
  ASSERT_TRUE(pass_.taken);
  EXPECT_TRUE(MatchesGolden(pass_.shown, "charts/dialog_about"));
}

TEST_F(DocumentDialogWindows, TheMergeDialogListsTheTables) {
  pass_.press = TbxPoint{int16_t(187), int16_t(278)};  // Cancel
  bool accepted = true;
  int16_t table = 0;
  RunInProcess([&] { accepted = CtMergeSelectionDialog(area_, &table); });
  ASSERT_TRUE(pass_.taken);
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(MatchesGolden(pass_.shown, "charts/dialog_merge_selection"));
}

}  // namespace
