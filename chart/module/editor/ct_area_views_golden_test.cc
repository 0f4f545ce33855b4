// What a person sees of a chart area: in place in its form with its scroll
// bars and zoom box, as the button of a small area, and in the chart
// window.  Compared with goldens.
#include <gtest/gtest.h>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_shape_objects.h"
#include "chart/module/editor/ct_editing_window.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/editor/ct_window_loop.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_area_fixture.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

namespace {

class AreaViews : public ChartAreaTest {
 protected:
  // An oval and a rectangle near the view's top-left corner, outlined in
  // black and filled in blue and yellow.
  void DrawSomething(CtArea* area) {
    const int32_t h = area->view.docOriginH, v = area->view.docOriginV;
    const CtLongRect oval{v - 20 * 1024, h + 30 * 1024, v - 120 * 1024, h + 200 * 1024};
    TbxHandle o = CtNewOval(area, oval, 0, 360);
    ASSERT_TRUE(o);
    Style(o, CtSolidFill(0x3060C000, 1));
    ASSERT_EQ(CtAppendObject(o, area->objectList), 0);
    TbxHandle r = CtNewShapeObject(area, kCtRectangle);
    ASSERT_TRUE(r);
    CtObjectOf(r)->bounds =
        CtLongRect{v - 60 * 1024, h + 150 * 1024, v - 160 * 1024, h + 320 * 1024};
    Style(r, CtSolidFill(0xF0D02000, 1));
    ASSERT_EQ(CtAppendObject(r, area->objectList), 0);
  }
  static void Style(TbxHandle object, const CtFillStyle& fill) {
    CtStore(CtHandleData(object), kCtShapeLine, CtSolidLine(0, 1, 1024));
    CtStore(CtHandleData(object), kCtShapeFill, fill);
  }
};

TEST_F(AreaViews, AnAreaInPlaceWithItsScrollBarsAndZoomBox) {
  CtArea* area = MakeArea();
  ASSERT_NE(area, nullptr);
  area->layout.zoomBoxShown = 1;
  CtApplyLayout(area);
  DrawSomething(area);
  TbxRectErase(TbxPortRect());
  Send(6);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port_), "charts/area_in_place"));
}

TEST_F(AreaViews, ASmallAreaShowsItsButton) {
  G().prefs[0] |= 0x10;
  rect_ = TbxRect{30, 30, 110, 230};
  CtArea* area = MakeArea();
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->kind, kCtAreaPlaceholder);
  TbxRectErase(TbxPortRect());
  Send(6);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port_), "charts/area_button"));
}

TEST_F(AreaViews, TheChartWindow) {
  CtArea* area = MakeArea();
  ASSERT_NE(area, nullptr);
  area->layout.zoomBoxShown = 1;
  area->layout.hRulerShown = area->layout.vRulerShown = 1;
  ASSERT_EQ(CtOpenEditingWindow(area), 0);
  DrawSomething(area);
  const uint32_t window = area->layout.editWindow;
  CtEventRecord update{6, int32_t(window), 0, {0, 0}, 0};
  CtDispatchToolboxEvent(&update, area);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(area->hostWindow), "charts/chart_window"));
  CtCloseEditingWindow(area);
  EXPECT_EQ(area->hostWindow, port_);
}

}  // namespace
