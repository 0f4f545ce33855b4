// The view of a form's chart area: where the content goes with each
// decoration, the scroll bars' ranges, scrolling by large amounts and by
// pages, zooming back to a remembered view, the fit zoom and the grid.
#include "chart/module/editor/ct_view_layout.h"

#include <gtest/gtest.h>

#include "chart/module/document/ct_geometry.h"
#include "chart/module/editor/ct_key_handler.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/editor/ct_zoom.h"
#include "chart/testing/chart_area_fixture.h"

namespace {

class ViewLayout : public ChartAreaTest {
 protected:
  void SetUp() override {
    ChartAreaTest::SetUp();
    area = MakeArea();
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->hScroll, 0u);
    ASSERT_NE(area->vScroll, 0u);
  }
  // A document of w x h pixels with its top-left corner at (0, 0).
  void Document(int32_t w, int32_t h) {
    area->editor.docBounds = {0, 0, -h * 1024, w * 1024};
    CtPositionView(area, true, false, 0, 0);
  }
  CtArea* area = nullptr;
};

TEST_F(ViewLayout, TheContentMakesRoomForEachDecoration) {
  CtViewLayout& l = area->layout;
  area->frame = TbxRect{10, 10, 310, 510};
  area->scrollBarWidth = 16;
  struct Case {
    uint8_t bars, rulers, band;
    TbxRect content;
  };
  const Case cases[] = {
      {0, 0, 0, {10, 10, 310, 510}}, {1, 0, 0, {10, 10, 295, 495}}, {0, 1, 0, {26, 34, 310, 510}},
      {0, 0, 1, {37, 10, 310, 510}}, {1, 1, 1, {53, 34, 295, 495}},
  };
  for (const Case& c : cases) {
    l.hBarShown = l.vBarShown = c.bars;
    l.hRulerShown = l.vRulerShown = c.rulers;
    l.chartButtonShown = c.band;
    l.toolStripShown = 0;
    CtComputeContentRect(area);
    const TbxRect& r = area->contentRect;
    EXPECT_EQ(r.top, c.content.top);
    EXPECT_EQ(r.left, c.content.left);
    EXPECT_EQ(r.bottom, c.content.bottom);
    EXPECT_EQ(r.right, c.content.right);
    // The port origin follows the content's corner.
    EXPECT_EQ(area->view.portOriginH, r.left);
    EXPECT_EQ(area->view.portOriginV, r.top);
  }
  // The scroll bars' and the zoom box's places.
  l.zoomBoxShown = 1;
  l.chartButtonShown = 0;
  const TbxRect h = CtHorizontalBarRect(area), v = CtVerticalBarRect(area);
  EXPECT_EQ(h.left, 10 + 31);
  EXPECT_EQ(h.top, 310 - 16 + 1);
  EXPECT_EQ(v.top, 9);
  EXPECT_EQ(v.left, 510 - 16 + 1);
  EXPECT_EQ(CtZoomBoxRect(area).right, 41);
}

TEST_F(ViewLayout, ANarrowDocumentCannotScrollSideways) {
  const TbxRect& c = area->contentRect;
  Document(c.right - c.left - 20, 3000);
  EXPECT_EQ(TbxControlGetMinimum(area->hScroll), 0);
  EXPECT_EQ(TbxControlGetMaximum(area->hScroll), 0);
  EXPECT_EQ(area->view.docOriginH, 0);
  EXPECT_LT(TbxControlGetMinimum(area->vScroll), 0);
  EXPECT_GT(TbxControlGetMaximum(area->vScroll), 0);
  // A wider document gets steps of 8 pixels either side of the middle.
  Document(c.right - c.left + 160, 3000);
  EXPECT_EQ(TbxControlGetMaximum(area->hScroll), 10);
  EXPECT_EQ(TbxControlGetMinimum(area->hScroll), -10);
}

TEST_F(ViewLayout, AHugeScrollMovesTheOriginByAllOfIt) {
  Document(100000, 100000);
  for (int32_t pixels : {10000, 40000, -4097}) {
    SCOPED_TRACE(pixels);
    const int32_t h = area->view.docOriginH, v = area->view.docOriginV;
    CtScrollView(area, pixels, pixels);
    EXPECT_EQ(area->view.docOriginH - h, CtPixelsToUnitsLong(area, pixels));
    EXPECT_EQ(v - area->view.docOriginV, CtPixelsToUnitsLong(area, pixels));
    // Nothing of the old picture stays: the whole view is to be drawn.
    const TbxRect& c = area->contentRect;
    EXPECT_TRUE(TbxWindowUpdateRegion(window_).Contains(c.left + 5, c.top + 5));
  }
}

TEST_F(ViewLayout, APageScrollsWholeStepsOfTheContent) {
  Document(2000, 20000);
  area->contentRect.bottom = int16_t(area->contentRect.top + 101);
  EXPECT_EQ(CtScrollPartAmount(kTbxInPageDown, area, false), 101);
  EXPECT_EQ(CtScrollPartAmount(kTbxInUpButton, area, false), -32);
  const int32_t v = area->view.docOriginV;
  ASSERT_TRUE(CtAreaKeyDown(area, 12, 0));  // Page Down
  EXPECT_EQ(v - area->view.docOriginV, CtPixelsToUnitsLong(area, 96));
  // At the maximum Page Down moves nothing.
  ASSERT_TRUE(CtAreaKeyDown(area, 4, 0));  // End
  const int32_t atEnd = area->view.docOriginV;
  EXPECT_EQ(TbxControlGetValue(area->vScroll), TbxControlGetMaximum(area->vScroll));
  ASSERT_TRUE(CtAreaKeyDown(area, 12, 0));
  EXPECT_EQ(area->view.docOriginV, atEnd);
}

TEST_F(ViewLayout, ZoomingBackRestoresThatZoomsView) {
  Document(5000, 5000);
  CtScrollBy(area, 400, 240);
  const int32_t h = area->view.docOriginH, v = area->view.docOriginV;
  CtRememberZoomView(area);
  CtZoomTo(area, h + 100 * 1024, v - 100 * 1024, 2 * kCtZoomOne);
  EXPECT_EQ(area->view.zoom, 2 * kCtZoomOne);
  EXPECT_NE(area->view.docOriginH, h);
  CtRememberZoomView(area);
  CtZoomTo(area, 0, 0, kCtZoomOne);
  EXPECT_EQ(area->view.zoom, kCtZoomOne);
  EXPECT_EQ(area->view.docOriginH, h);
  EXPECT_EQ(area->view.docOriginV, v);
  // Scrolling forgets the remembered views.
  CtScrollBy(area, 80, 0);
  int32_t rh = 0, rv = 0;
  EXPECT_FALSE(CtRememberedZoomView(area, 2 * kCtZoomOne, &rh, &rv));
}

TEST_F(ViewLayout, TheFitZoomNeverEnlarges) {
  area->contentRect = TbxRect{0, 0, 2000, 2000};
  EXPECT_EQ(CtFitZoom(area), kCtZoomOne);
  area->contentRect = TbxRect{0, 0, 100, 100};
  const TbxFixed fit = CtFitZoom(area);
  EXPECT_GT(fit, 0);
  EXPECT_LT(fit, kCtZoomOne);
}

TEST_F(ViewLayout, TheGridSnapsHalvesTowardItsZero) {
  area->editor.docBounds = {0, 0, -100000, 100000};
  area->layout.gridOriginH = area->layout.gridOriginV = 0;
  area->editor.gridStep = 10;
  struct Case {
    int32_t in, out;
  };
  const Case cases[] = {{5, 0}, {6, 10}, {-6, -10}, {-5, 0}, {14, 10}, {15, 10}, {16, 20}};
  for (const Case& c : cases) {
    int32_t h = 0, v = 0;
    CtSnapToGrid(area, c.in, -c.in, &h, &v);
    EXPECT_EQ(h, c.out) << c.in;
    EXPECT_EQ(v, -c.out) << c.in;
  }
}

TEST_F(ViewLayout, TheZoomBoxText) {
  struct Case {
    TbxFixed zoom;
    const char* text;
  };
  const Case cases[] = {{kCtZoomOne, "100"}, {0x6000, "37.5"}, {2 * kCtZoomOne, "200"}};
  for (const Case& c : cases) {
    uint8_t text[256];
    CtZoomText(c.zoom, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), c.text);
  }
}

}  // namespace
