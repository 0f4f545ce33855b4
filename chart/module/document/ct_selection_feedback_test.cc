// What the area draws over its content: the selection's handles (only
// while the area is active, toggled away by a second exclusive-or call),
// the text being edited drawn last on a clean frame, the rulers where an
// update meets them, and their invalidation.
#include "chart/module/document/ct_selection_feedback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int32_t kUnit = 1024;

class SelectionFeedback : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    saved_ = TbxPortGet();
    port_ = TbxPortNew(TbxRect{0, 0, 200, 300}, 0);
    TbxPortSet(port_);
    CtResetView(area_);
    area_->contentRect = TbxRect{0, 0, 200, 300};
    area_->clipLimit = area_->contentRect;
  }
  void TearDown() override {
    TbxPortSet(saved_);
    TbxPortDispose(port_);
    ChartModelTest::TearDown();
  }
  // A red-filled rectangle of the document at pixels (top, left, bottom, right).
  TbxHandle AddFilled(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    TbxHandle o{};
    const CtLongRect r{-top * kUnit, left * kUnit, -bottom * kUnit, right * kUnit};
    EXPECT_EQ(CtNewRectangle(area_, r, 0, &o), 0);
    CtStore(CtHandleData(o), kCtShapeFill, CtSolidFill(0xFF000000, 1));
    return Add(o);
  }
  uint32_t At(int16_t h, int16_t v) { return TbxPortRaster(port_)->At(h, v) & 0xFFFFFF; }
  void EraseAll() { TbxRectErase(TbxRect{0, 0, 200, 300}); }

  TbxPort saved_{}, port_ = 0;
};

constexpr uint32_t kWhite = 0xFFFFFF;

// Handle marks are 5 x 5 squares centred on the frame's corners: the pixel
// two outside the corner lies in the mark and outside the red fill.
TEST_F(SelectionFeedback, TheSelectionsHandlesShowOnlyInAnActiveArea) {
  AddFilled(40, 50, 90, 150);
  CtSelectAll(area_);
  for (const bool active : {false, true}) {
    area_->active = active ? 1 : 0;
    EraseAll();
    CtDrawAreaContent(area_, area_->contentRect);
    EXPECT_NE(At(100, 60), kWhite) << "the fill";
    EXPECT_EQ(At(48, 38) != kWhite, active) << "the top-left handle, active " << active;
    EXPECT_EQ(At(151, 91) != kWhite, active) << "the bottom-right handle, active " << active;
  }
  // Nothing selected: no handles.
  CtDeselectAll(area_);
  EraseAll();
  CtDrawAreaContent(area_, area_->contentRect);
  EXPECT_EQ(At(48, 38), kWhite);
}

TEST_F(SelectionFeedback, ASecondToggleTakesTheHandlesAway) {
  const TbxHandle o = AddFilled(40, 50, 90, 150);
  area_->active = 1;
  EraseAll();
  CtToggleObjectHandles(area_, o);
  EXPECT_NE(At(48, 38), kWhite);
  const TbxPenState before = [] {
    TbxPenState p{};
    TbxPenStateGet(&p);
    return p;
  }();
  CtToggleObjectHandles(area_, o);
  EXPECT_EQ(At(48, 38), kWhite);
  TbxPenState after{};
  TbxPenStateGet(&after);
  EXPECT_EQ(after.mode, before.mode);
  // A new style redraws them; the same style changes nothing.
  area_->editor.handleMode = 2;
  CtSetObjectHandleStyle(area_, 2, o);
  EXPECT_EQ(At(48, 38), kWhite);
  CtToggleObjectHandles(area_, o);
  CtSetObjectHandleStyle(area_, 3, o);
  EXPECT_EQ(area_->editor.handleMode, 3);
  EXPECT_NE(At(48, 38), kWhite);
  // An inactive area shows none; an object far outside the content none.
  area_->active = 0;
  EraseAll();
  CtToggleObjectHandles(area_, o);
  EXPECT_EQ(At(48, 38), kWhite);
  area_->active = 1;
  const TbxHandle far = AddFilled(400, 600, 450, 700);
  CtDrawObjectHandles(area_, far);
  EXPECT_EQ(At(48, 38), kWhite);
}

// A rectangle lying over the text being edited covers it in list order;
// the edited text is drawn last on its erased frame.
TEST_F(SelectionFeedback, TheTextBeingEditedIsDrawnLastOnAClearFrame) {
  TbxHandle source = CtNewHandle(5);
  std::memcpy(CtHandleData(source), "Chart", 5);
  TbxHandle text{};
  ASSERT_EQ(CtNewTextObjectFromText(area_, source, &text), 0);
  CtDisposeHandle(source);
  Add(text);
  const TbxRect frame = CtObjectFrame(area_, text);
  ASSERT_LT(frame.top, frame.bottom);
  const TbxHandle cover = AddFilled(frame.top, frame.left, frame.bottom, frame.right);
  ASSERT_NE(cover, TbxHandle{});
  const int16_t h = int16_t(frame.right - 1), v = int16_t(frame.bottom - 1);
  EraseAll();
  CtDrawAreaContent(area_, area_->contentRect);
  EXPECT_NE(At(h, v), kWhite) << "not edited: the rectangle covers the text";
  CtBeginTextEdit(area_, text);
  EraseAll();
  CtDrawAreaContent(area_, area_->contentRect);
  EXPECT_EQ(At(h, v), kWhite) << "edited: drawn last on its erased frame";
  EXPECT_EQ(CtObjectOf(text)->flags & kCtHidden, 0) << "the text is shown again afterwards";
  CtEndTextEdit(area_, text);
}

TEST_F(SelectionFeedback, RulersAreDrawnWhereAnUpdateMeetsThemAndInvalidatedTogether) {
  CtViewLayout& l = area_->layout;
  l.hRulerShown = l.vRulerShown = 1;
  l.cornerBox = TbxRect{0, 0, 16, 24};
  l.hRulerRect = TbxRect{0, 23, 16, 300};
  l.vRulerRect = TbxRect{15, 0, 200, 24};
  area_->contentRect = TbxRect{16, 24, 200, 300};
  struct Case {
    TbxRect update;
    bool hDrawn, vDrawn;
  };
  const Case cases[] = {
      {TbxRect{100, 100, 120, 120}, false, false},  // the content only
      {TbxRect{0, 100, 10, 120}, true, false},      // the horizontal ruler
      {TbxRect{100, 0, 120, 10}, false, true},      // the vertical ruler
      {TbxRect{0, 0, 200, 300}, true, true},
  };
  for (const Case& c : cases) {
    EraseAll();
    CtDrawAreaContent(area_, c.update);
    // Each ruler's inner edge is a line along it.
    EXPECT_EQ(At(200, 15) != kWhite, c.hDrawn) << c.update.top << "," << c.update.left;
    EXPECT_EQ(At(23, 150) != kWhite, c.vDrawn) << c.update.top << "," << c.update.left;
  }
  const TbxWindow window =
      TbxWindowNew(TbxRect{40, 40, 240, 340}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  TbxPortSet(TbxWindowGetPort(window));
  TbxWindowValidRect(window, TbxRect{0, 0, 200, 300});
  CtInvalidateRulers(area_);
  const TbxRegion pending = TbxWindowUpdateRegion(window);
  EXPECT_TRUE(pending.Contains(5, 5) && pending.Contains(250, 5) && pending.Contains(5, 150));
  EXPECT_FALSE(pending.Contains(150, 100));
  TbxPortSet(port_);
  TbxWindowDispose(window);
}

}  // namespace
