#include "chart/module/document/ct_print_document.h"

#include <cstring>
#include <string>

#include "chart/module/document/ct_print_status.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_dialogs.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_print_job.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "tests/golden.h"

namespace {

// A page of 200 x 100 pixels at 72 dpi.
constexpr int32_t kPageW = 200 * 1024, kPageH = 100 * 1024;

class PrintDocumentTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    tbx::ResetPrintJobs();
    TbxPortSet(area_->ownWindow);
    CtDisposeHandle(area_->settings.pageSetup);
    area_->settings.pageSetup = CtNewHandle(120);
    auto* r = static_cast<uint8_t*>(CtHandleData(area_->settings.pageSetup));
    CtStore<int16_t>(r, 4, 72);
    CtStore<int16_t>(r, 6, 72);
    CtStore(r, 8, TbxRect{0, 0, 100, 200});
    CtStore(r, 16, TbxRect{0, 0, 100, 200});
    CtStore<int16_t>(r, 66, 1);
    Pages(1, 1);
  }
  void TearDown() override {
    tbx::ResetPrintJobs();
    ChartModelTest::TearDown();
  }
  // The document bounds: across x down pages, centred on the origin.
  void Pages(int32_t across, int32_t down) {
    const int32_t w = across * kPageW, h = down * kPageH;
    area_->editor.docBounds = {h / 2, -(w / 2), h / 2 - h, -(w / 2) + w};
  }
  void Range(int16_t first, int16_t last) {
    auto* r = static_cast<uint8_t*>(CtHandleData(area_->settings.pageSetup));
    CtStore<int16_t>(r, 62, first);
    CtStore<int16_t>(r, 64, last);
  }
  TbxHandle Filled(CtLongRect bounds) {
    TbxHandle r = Rect(bounds);
    CtStore(CtHandleData(r), kCtShapeFill, CtSolidFill(0, 10000));
    return Add(r);
  }
  int32_t Printed() const { return int32_t(tbx::PrintedPages().size()); }
  int16_t Print(int16_t table = 0) {
    return CtPrintDocument(area_, false, table, area_->objectList);
  }
};

TEST_F(PrintDocumentTest, OnePageDocumentPrintsOnePage) {
  const CtLongRectState& d = area_->editor.docBounds;
  Filled({d.top, d.left, d.bottom, d.right});
  ASSERT_EQ(Print(), 0);
  EXPECT_EQ(Printed(), 1);
}

TEST_F(PrintDocumentTest, TwiceAPageWidePrintsTwoOverlappingPages) {
  Pages(2, 1);
  const CtLongRectState& d = area_->editor.docBounds;
  Filled({d.top, d.left, d.bottom, d.right});
  CtPageGeometry first{}, second{};
  CtPageRect(area_, 1, &first);
  CtPageRect(area_, 2, &second);
  EXPECT_EQ(first.rect.left, d.left);
  EXPECT_EQ(first.rect.right - second.rect.left, 1024) << "one pixel shared";
  ASSERT_EQ(Print(), 0);
  EXPECT_EQ(Printed(), 2);
}

struct RangeCase {
  const char* name;
  int16_t first, last;
  int32_t pages;
};

TEST_F(PrintDocumentTest, PageRangesAndEmptyPages) {
  Pages(3, 1);
  const CtLongRectState& d = area_->editor.docBounds;
  // Objects on pages 1 and 3 only: page 2 is skipped.
  Filled({d.top, d.left, d.bottom, d.left + 10240});
  Filled({d.top, d.right - 10240, d.bottom, d.right});
  const RangeCase cases[] = {
      {"0 to 0 prints every page", 0, 0, 2},
      {"1 to 1", 1, 1, 1},
      {"beyond the pages", 3, 9, 1},
      {"downwards", 3, 1, 2},
  };
  for (const auto& c : cases) {
    tbx::ResetPrintJobs();
    Range(c.first, c.last);
    EXPECT_EQ(Print(), 0) << c.name;
    EXPECT_EQ(Printed(), c.pages) << c.name;
  }
}

TEST_F(PrintDocumentTest, ACancelGives20) {
  Pages(3, 1);
  const CtLongRectState& d = area_->editor.docBounds;
  Filled({d.top, d.left, d.bottom, d.right});
  tbx::CancelPrintingAfter(1);
  EXPECT_EQ(Print(), kCtErrCancelled);
  EXPECT_EQ(Printed(), 1);
  int16_t progress = 0, dialog = 1;
  tbx::ResetPrintJobs();
  tbx::SetPrintJobAnswer(false);
  int32_t result = 0;
  void* params[] = {&handle_, &progress, &dialog, nullptr};
  EXPECT_EQ(CtPrintAreaRoutine(area_, &result, params), kCtErrCancelled);
  EXPECT_EQ(Printed(), 0);
}

// A merge over 3 records prints 3 times, the field's text refreshed each time.
TEST_F(PrintDocumentTest, AMergePrintsOncePerRecordWithItsData) {
  int32_t current = 0;
  const char* const names[] = {"Ann", "Bob", "Cy"};
  host_.Serve(6, [](PluginParamBlock* b) { b->paramA = 3, b->result = 0; });
  host_.Serve(51, [&](PluginParamBlock* b) { b->paramA = current, b->result = 0; });
  host_.Serve(8, [&](PluginParamBlock* b) { current = 0, b->result = 0; });
  host_.Serve(3, [&](PluginParamBlock* b) { ++current, b->result = 0; });
  host_.Serve(5, [&](PluginParamBlock* b) { current = b->longIn, b->result = 0; });
  host_.Serve(17, [&](PluginParamBlock* b) {
    b->result = 0;
    b->paramA = 0;
    const char* n = names[std::min(current, 2)];
    b->text[0] = uint8_t(std::strlen(n));
    std::memcpy(b->text + 1, n, b->text[0]);
  });
  std::vector<std::string> seen;
  host_.Serve(47, [&](PluginParamBlock* b) {
    seen.emplace_back(reinterpret_cast<const char*>(b->name + 1), b->name[0]);
    b->result = 0;
  });
  // A text object with a field attachment over its whole text, values shown.
  TbxHandle textHandle = CtNewHandle(1);
  std::memcpy(CtHandleData(textHandle), "?", 1);
  TbxHandle text{};
  ASSERT_EQ(CtNewTextObjectFromText(area_, textHandle, &text), 0);
  CtDisposeHandle(textHandle);
  TbxHandle attachment{};
  ASSERT_EQ(CtNewAttachment(2, 1, 0, 0, &attachment), 0);
  CtStore<int16_t>(CtHandleData(attachment), kCtAttachStart, 1);
  CtStore<int16_t>(CtHandleData(attachment), kCtAttachLength, 1);
  TbxHandle list = CtNewHandle(2);
  CtSetListCount(1, list);
  CtStore(CtHandleData(list), 2, attachment);
  CtStore(CtHandleData(text), kCtTextAttachments, list);
  Add(text);
  area_->settings.showValues = 1;
  ASSERT_EQ(Print(2), 0);
  EXPECT_EQ(Printed(), 3);
  EXPECT_EQ(current, 0) << "the selection's record is the current one again";
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(text), kCtTextEdit);
  EXPECT_FALSE(TbxTextEditText(edit).empty());
  EXPECT_EQ(host_.Count(17), 3) << "the field read for each record";
}

// With progress asked, the status dialog stands in front while the pages
// print (the host's print end notice comes before it closes): titled with
// the document's name, naming the document or, in a merge, each record of
// the selection; afterwards it is gone and the clicks and keys that came
// meanwhile with it.
TEST_F(PrintDocumentTest, TheStatusDialogShowsWhatPrintsAndTakesItsInputAlong) {
  const CtLongRectState& d = area_->editor.docBounds;
  Filled({d.top, d.left, d.bottom, d.right});
  area_->name[0] = 5;
  std::memcpy(area_->name + 1, "Sales", 5);
  int32_t current = 0;
  host_.Serve(6, [](PluginParamBlock* b) { b->paramA = 3, b->result = 0; });
  host_.Serve(51, [&](PluginParamBlock* b) { b->paramA = current, b->result = 0; });
  host_.Serve(8, [&](PluginParamBlock* b) { current = 0, b->result = 0; });
  host_.Serve(3, [&](PluginParamBlock* b) { ++current, b->result = 0; });
  host_.Serve(5, [&](PluginParamBlock* b) { current = b->longIn, b->result = 0; });
  std::string title, text;
  TbxNativeWindow shown = 0;
  int16_t shownTemplate = 0;
  host_.Serve(556, [](PluginParamBlock* b) {
    b->result = 0;
    TbxEventPost(3, 'x');
  });
  host_.Serve(557, [&](PluginParamBlock* b) {
    b->result = 0;
    shown = TbxWindowFront();
    shownTemplate = TbxDialogTemplateId(shown);
    title = TbxNativeWindowTitle(shown);
    text = TbxDialogGetItemText(shown, 1);
    if (text == "Printing Sales") {
      EXPECT_TRUE(MatchesGolden(*TbxPortRaster(TbxWindowGetPort(shown)), "charts/print_status"));
    }
  });
  struct Case {
    int16_t table;
    const char* text;
  } cases[] = {{0, "Printing Sales"}, {2, "Printing record 3 of 3"}};
  for (const Case& c : cases) {
    shown = 0;
    ASSERT_EQ(CtPrintDocument(area_, true, c.table, area_->objectList), 0);
    ASSERT_NE(shown, 0u) << c.table;
    EXPECT_EQ(shownTemplate, kCtPrintStatusDialog);
    EXPECT_EQ(title, "Sales");
    EXPECT_EQ(text, c.text);
    EXPECT_FALSE(TbxNativeWindowExists(shown)) << "closed after printing";
    TbxEvent e{};
    EXPECT_FALSE(TbxEventNext(0xFFFF, &e, 0)) << "the key typed meanwhile was dropped";
  }
  // Without progress no dialog comes.
  shownTemplate = 0;
  ASSERT_EQ(CtPrintDocument(area_, false, 0, area_->objectList), 0);
  EXPECT_NE(shownTemplate, kCtPrintStatusDialog);
}

}  // namespace
