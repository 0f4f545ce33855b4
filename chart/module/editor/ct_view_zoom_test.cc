// The view's zoom as the user sets it: about the view's centre, text
// editing giving way to the arrow, back to a zoom used before at its
// origin, and the zoom that fits the paper.
#include "chart/module/editor/ct_zoom.h"

#include <cstdlib>

#include "chart/module/document/ct_geometry.h"
#include "chart/module/editor/ct_tools.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/testing/chart_editor_fixture.h"

namespace {

using ViewZoomTest = ChartEditorTest;

TEST_F(ViewZoomTest, ZoomingKeepsTheCentreAndGoesBackToItsOrigin) {
  area_->editor.tool = kCtToolText;
  area_->docDirty = 0;
  const int32_t originH = area_->view.docOriginH, originV = area_->view.docOriginV;
  int32_t h = 0, v = 0;
  CtPortToDocHV(area_, CtViewCentre(area_), &h, &v);
  CtSetViewZoom(area_, 0x8000, true, 0, 0);
  EXPECT_EQ(area_->view.zoom, 0x8000);
  EXPECT_EQ(area_->editor.tool, kCtToolArrow) << "text is edited at 1.0 only";
  EXPECT_EQ(area_->docDirty, 1);
  int32_t h2 = 0, v2 = 0;
  CtPortToDocHV(area_, CtViewCentre(area_), &h2, &v2);
  EXPECT_LE(std::abs(h2 - h), 2048) << "the centre stays within a pixel";
  EXPECT_LE(std::abs(v2 - v), 2048);
  // Back at 1.0: the origin that zoom had.
  CtSetViewZoom(area_, 0x10000, false, h2, v2);
  EXPECT_EQ(area_->view.zoom, 0x10000);
  EXPECT_EQ(area_->view.docOriginH, originH);
  EXPECT_EQ(area_->view.docOriginV, originV);
}

TEST_F(ViewZoomTest, ZoomToFitSetsTheFitFlag) {
  // A document much larger than the window needs a zoom below 1.0.
  CtSetViewZoom(area_, 0x20000, true, 0, 0);
  EXPECT_EQ(area_->editor.zoomedToFit, 0);
  CtZoomToFit(area_);
  EXPECT_EQ(area_->view.zoom, CtFitZoom(area_));
  EXPECT_LE(area_->view.zoom, 0x10000);
  EXPECT_EQ(area_->editor.zoomedToFit, 1);
  // A zoom of 0 or less is no zoom.
  CtSetViewZoom(area_, 0, true, 0, 0);
  EXPECT_EQ(area_->view.zoom, CtFitZoom(area_));
}

}  // namespace
