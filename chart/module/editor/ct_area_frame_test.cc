// An area's view reset (zoom memory forgotten, the view fitted or placed
// in the document) and its frame moved with the strip's buttons.
#include "chart/module/editor/ct_area_frame.h"

#include <gtest/gtest.h>

#include <cstring>

#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/editor/ct_zoom.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_text_edit.h"

namespace {

class AreaFrame : public ChartModelTest {};

TEST_F(AreaFrame, AResetViewForgetsTheZoomMemoryAndFitsOrPlacesTheView) {
  area_->contentRect = TbxRect{0, 0, 200, 300};
  for (const bool fit : {false, true}) {
    CtSetZoom(area_, 0x20000);
    CtRememberZoomView(area_);
    int32_t h = 0, v = 0;
    ASSERT_TRUE(CtRememberedZoomView(area_, 0x20000, &h, &v));
    // An origin far outside the document.
    area_->view.docOriginH = 5000 * 1024;
    area_->view.docOriginV = -5000 * 1024;
    area_->editor.zoomedToFit = fit ? 1 : 0;
    CtResetAreaView(area_);
    EXPECT_FALSE(CtRememberedZoomView(area_, 0x20000, &h, &v)) << fit;
    const CtLongRectState& b = area_->editor.docBounds;
    EXPECT_GE(area_->view.docOriginH, b.left) << fit;
    EXPECT_LE(area_->view.docOriginH, b.right) << fit;
    EXPECT_LE(area_->view.docOriginV, b.top) << fit;
    EXPECT_GE(area_->view.docOriginV, b.bottom) << fit;
    if (fit) EXPECT_EQ(area_->view.zoom, CtFitZoom(area_));
    else EXPECT_EQ(area_->view.zoom, 0x20000);
  }
}

TEST_F(AreaFrame, AMovedFrameTakesTheStripsButtonsAlong) {
  area_->kind = kCtAreaForm;
  area_->areaRect = TbxRect{20, 20, 320, 520};
  CtMoveAreaFrame(area_);
  CtViewLayout& l = area_->layout;
  l.chartButton = TbxRect{25, 25, 45, 60};
  for (int i = 0; i < 7; ++i)
    l.toolButtons[i] = TbxRect{25, int16_t(70 + 20 * i), 45, int16_t(90 + 20 * i)};
  const TbxRect frame = area_->frame, content = area_->contentRect;
  // A text being edited in the area.
  TbxHandle source = CtNewHandle(5);
  std::memcpy(CtHandleData(source), "Chart", 5);
  TbxHandle text{};
  ASSERT_EQ(CtNewTextObjectFromText(area_, source, &text), 0);
  CtDisposeHandle(source);
  Add(text);
  CtBeginTextEdit(area_, text);
  CtSyncTextRects(area_, text);
  TbxRect destBefore{}, view{};
  TbxTextEditGetRects(CtTextRecordOf(text), &destBefore, &view);
  area_->areaRect = TbxRect{27, 31, 327, 531};
  CtMoveAreaFrame(area_);
  TbxRect dest{};
  TbxTextEditGetRects(CtTextRecordOf(text), &dest, &view);
  EXPECT_EQ(dest.left - destBefore.left, 11) << "the edited text's record follows";
  EXPECT_EQ(dest.top - destBefore.top, 7);
  EXPECT_EQ(area_->frame.left - frame.left, 11);
  EXPECT_EQ(area_->frame.top - frame.top, 7);
  EXPECT_EQ(l.chartButton.left, 36);
  EXPECT_EQ(l.chartButton.top, 32);
  EXPECT_EQ(l.toolButtons[6].left, 70 + 120 + 11);
  EXPECT_EQ(area_->contentRect.left - content.left, 11);
  EXPECT_EQ(area_->contentRect.bottom - content.bottom, 7);
  // Not moved: the buttons stay.
  CtMoveAreaFrame(area_);
  EXPECT_EQ(l.chartButton.left, 36);
  CtEndTextEdit(area_, text);
}

// A scroll moves the document under the content; the text being edited
// moves with it.
TEST_F(AreaFrame, TheEditedTextScrollsWithTheDocument) {
  TbxPortSet(area_->ownWindow);
  area_->contentRect = TbxRect{0, 0, 200, 300};
  TbxHandle source = CtNewHandle(5);
  std::memcpy(CtHandleData(source), "Chart", 5);
  TbxHandle text{};
  ASSERT_EQ(CtNewTextObjectFromText(area_, source, &text), 0);
  CtDisposeHandle(source);
  Add(text);
  CtBeginTextEdit(area_, text);
  CtSyncTextRects(area_, text);
  TbxRect before{}, after{}, view{};
  TbxTextEditGetRects(CtTextRecordOf(text), &before, &view);
  CtScrollView(area_, 8, 24);
  TbxTextEditGetRects(CtTextRecordOf(text), &after, &view);
  EXPECT_EQ(after.left - before.left, -8);
  EXPECT_EQ(after.top - before.top, -24);
  CtEndTextEdit(area_, text);
}

}  // namespace
