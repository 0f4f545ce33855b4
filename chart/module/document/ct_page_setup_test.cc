#include "chart/module/document/ct_page_setup.h"

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_document_commands.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/fake_options_dialog.h"
#include "platform/tbx_dialogs.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_print_job.h"
#include "platform/tbx_script.h"

namespace {

class PageSetupTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    tbx::ResetPrintJobs();
    TbxPortSet(area_->ownWindow);
    // A letter page at 72 dpi: 576 x 756 pixels, a quarter inch of paper
    // around it.
    CtDisposeHandle(area_->settings.pageSetup);
    area_->settings.pageSetup = CtNewHandle(120);
    auto* r = static_cast<uint8_t*>(CtHandleData(area_->settings.pageSetup));
    CtStore<int16_t>(r, 4, 72);
    CtStore<int16_t>(r, 6, 72);
    CtStore(r, 8, TbxRect{0, 0, 756, 576});
    CtStore(r, 16, TbxRect{-18, -18, 774, 594});
    CtStore<int16_t>(r, 66, 1);
    CtResizeDocumentTo(576, 756);
    host_.Serve(556, [this](PluginParamBlock*) { ++begins_; });
    host_.Serve(557, [this](PluginParamBlock*) { ++ends_; });
  }
  void TearDown() override {
    tbx::ResetScript();
    tbx::ResetPrintJobs();
    ChartModelTest::TearDown();
  }
  void CtResizeDocumentTo(int32_t w, int32_t h) {
    const int32_t uw = w * 1024, uh = h * 1024;
    area_->editor.docBounds = {uh / 2, -(uw / 2), uh / 2 - uh, -(uw / 2) + uw};
  }
  int32_t Width() const { return area_->editor.docBounds.right - area_->editor.docBounds.left; }
  int32_t Height() const { return area_->editor.docBounds.top - area_->editor.docBounds.bottom; }
  TbxHandle Filled(CtLongRect bounds) {
    TbxHandle r = Rect(bounds);
    CtStore(CtHandleData(r), kCtShapeFill, CtSolidFill(0, 10000));
    return Add(r);
  }

  int begins_ = 0, ends_ = 0;
};

// A person turns the page: the document becomes one page of the new size,
// its objects keep their place from the top-left corner, and the margins
// follow the paper.
TEST_F(PageSetupTest, ANewPageSizeResizesTheDocument) {
  const TbxHandle box =
      Filled({area_->editor.docBounds.top, area_->editor.docBounds.left,
              area_->editor.docBounds.top - 10240, area_->editor.docBounds.left + 10240});
  tbx::QueuePageSetupAnswer(756, 576);
  ASSERT_EQ(CtFileMenu(area_, kCtFilePageSetup), 0);
  EXPECT_EQ(begins_, 1);
  EXPECT_EQ(ends_, 1) << "the host is told around the dialog";
  EXPECT_EQ(Width(), 756 * 1024);
  EXPECT_EQ(Height(), 576 * 1024);
  EXPECT_EQ(area_->editor.docBounds.left, -(756 * 1024 / 2)) << "centred on the origin";
  const CtLongRect b = CtObjectOf(box)->bounds;
  EXPECT_EQ(b.left, area_->editor.docBounds.left) << "the object keeps its corner";
  EXPECT_EQ(b.top, area_->editor.docBounds.top);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(area_->editor.pageMargins[i], 18) << i;
  int32_t w = 0, h = 0;
  CtPageSize(area_, &w, &h);
  EXPECT_EQ(w, 756 * 1024);
  EXPECT_EQ(area_->docDirty, 1);
}

TEST_F(PageSetupTest, ACancelledOrMissingPageSetupChangesNothing) {
  area_->docDirty = 0;
  tbx::QueuePageSetupCancel();
  EXPECT_EQ(CtPageSetup(area_), kCtErrCancelled);
  EXPECT_EQ(Width(), 576 * 1024);
  EXPECT_EQ(area_->docDirty, 0);
  // The same page again: nothing to resize.
  tbx::QueuePageSetupAnswer(576, 756);
  CtResizeDocumentTo(1152, 756);  // two pages across
  ASSERT_EQ(CtPageSetup(area_), 0);
  EXPECT_EQ(Width(), 1152 * 1024) << "an unchanged page keeps a document of two pages";
  CtDisposeHandle(area_->settings.pageSetup);
  area_->settings.pageSetup = {};
  EXPECT_EQ(CtPageSetup(area_), kCtErrNoPageSetup);
  EXPECT_EQ(CtPrintCommand(area_), kCtErrNoPageSetup);
}

// Print from the menu: the job dialog, then the pages, with the progress
// dialog shown while they print and gone afterwards.
TEST_F(PageSetupTest, PrintFromTheMenu) {
  const CtLongRectState& d = area_->editor.docBounds;
  Filled({d.top, d.left, d.bottom, d.right});
  ASSERT_EQ(CtFileMenu(area_, kCtFilePrint), 0);
  EXPECT_EQ(tbx::PrintedPages().size(), 1u);
  EXPECT_TRUE(TbxDialogTemplateExists(14514)) << "the progress dialog is the program's";
  tbx::SetPrintJobAnswer(false);
  EXPECT_EQ(CtFileMenu(area_, kCtFilePrint), kCtErrCancelled);
  EXPECT_EQ(tbx::PrintedPages().size(), 1u);
}

// Print merge: the table chosen in the dialog, its selection's count
// shown, the document printed once per record.
TEST_F(PageSetupTest, PrintMergeOverTheTableChosen) {
  const CtLongRectState& d = area_->editor.docBounds;
  Filled({d.top, d.left, d.bottom, d.right});
  int32_t current = 0;
  host_.Serve(6, [](PluginParamBlock* b) { b->paramA = 3, b->result = 0; });
  host_.Serve(51, [&](PluginParamBlock* b) { b->paramA = current, b->result = 0; });
  host_.Serve(8, [&](PluginParamBlock* b) { current = 0, b->result = 0; });
  host_.Serve(3, [&](PluginParamBlock* b) { ++current, b->result = 0; });
  host_.Serve(5, [&](PluginParamBlock* b) { current = b->longIn, b->result = 0; });
  // Tables 1 and 2 are visible.
  host_.Serve(9, [](PluginParamBlock* b) { b->paramA = 2, b->result = 0; });
  host_.Serve(11, [](PluginParamBlock* b) { b->paramA = 1, b->result = 0; });
  FakeOptionsDialog dialog;
  dialog.Install(host_);
  dialog.hits = {"vList"};
  dialog.cancel = true;
  dialog.changes["vList"] = {{"vList", 2}};
  ASSERT_EQ(CtFileMenu(area_, kCtFilePrintMerge), kCtErrCancelled) << "the dialog was cancelled";
  EXPECT_EQ(dialog.form, "ct_MergeSelection");
  EXPECT_EQ(dialog.title, "Print merge");
  EXPECT_EQ(dialog.texts["vMessage"], "3 records are selected.");
  EXPECT_TRUE(dialog.enabled["vOK"]);
  EXPECT_TRUE(dialog.enabled["vSort"]);
  EXPECT_EQ(tbx::PrintedPages().size(), 0u);
  dialog.Reset();
  dialog.cancel = false;
  dialog.hits = {"vList", "vOK"};
  ASSERT_EQ(CtFileMenu(area_, kCtFilePrintMerge), 0);
  EXPECT_EQ(tbx::PrintedPages().size(), 3u);
}

TEST_F(PageSetupTest, TheMergeMessageCountsTheRecords) {
  uint8_t text[256] = {0};
  CtMergeMessage(12, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "12 records are selected.");
}

}  // namespace
