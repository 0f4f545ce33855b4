// Picture objects drawn by display mode (scaled, centred, from the corner,
// nothing), a blank rectangle without a picture, the label of a bound
// object while values are not shown, and outline mode.
#include "chart/module/document/ct_picture_objects.h"

#include <gtest/gtest.h>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"

namespace {

constexpr int32_t kUnit = 1024;

class PictureObjects : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    saved_ = TbxPortGet();
    CtResetView(area_);
    port_ = TbxPortNew(TbxRect{0, 0, 100, 160}, 0);
    TbxPortSet(port_);
  }
  void TearDown() override {
    TbxPortSet(saved_);
    TbxPortDispose(port_);
    CtDisposeObject(area_, &object_);
    ChartModelTest::TearDown();
  }
  // A picture object over port pixels (10, 20)-(70, 120) holding a black
  // picture of 20 x 10 pixels.
  void MakeObject(uint8_t mode, bool withPicture = true) {
    object_ = CtNewObject(area_, kCtPicture);
    CtObjectOf(object_)->bounds = CtLongRect{-10 * kUnit, 20 * kUnit, -70 * kUnit, 120 * kUnit};
    static_cast<uint8_t*>(CtHandleData(object_))[kCtPictureMode] = mode;
    if (!withPicture) return;
    const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 10, 20});
    TbxRectPaint(TbxRect{0, 0, 10, 20});
    TbxPictureClose();
    CtStore(CtHandleData(object_), kCtPictureHandle, picture);
  }
  // The smallest rectangle of black pixels (empty when none).
  TbxRect Ink() {
    TbxRect r{32767, 32767, -1, -1};
    bool any = false;
    TbxPortSet(port_);
    for (int16_t v = 0; v < 100; ++v)
      for (int16_t h = 0; h < 160; ++h)
        if ((TbxPixelGet(h, v) & 0xFFFFFF) == 0) {
          any = true;
          r.top = std::min(r.top, v), r.left = std::min(r.left, h);
          r.bottom = std::max<int16_t>(r.bottom, int16_t(v + 1));
          r.right = std::max<int16_t>(r.right, int16_t(h + 1));
        }
    return any ? r : TbxRect{};
  }
  TbxPort saved_{}, port_{};
  TbxHandle object_{};
};

TEST_F(PictureObjects, TheDisplayModeSaysWhereThePictureGoes) {
  struct Case {
    uint8_t mode;
    TbxRect ink;
  } cases[] = {
      {0, {10, 20, 70, 120}},  // scaled to the bounds
      {1, {35, 60, 45, 80}},   // its own size, centred
      {2, {10, 20, 20, 40}},   // its own size, from the top-left corner
      {7, {}},                 // nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    MakeObject(c.mode);
    TbxPortSet(port_);
    TbxRectErase(TbxRect{0, 0, 100, 160});
    CtDrawObject(area_, object_);
    const TbxRect ink = Ink();
    EXPECT_EQ(ink.top, c.ink.top);
    EXPECT_EQ(ink.left, c.ink.left);
    EXPECT_EQ(ink.bottom, c.ink.bottom);
    EXPECT_EQ(ink.right, c.ink.right);
    CtDisposeObject(area_, &object_);
  }
}

TEST_F(PictureObjects, ABoundObjectShowsItsFieldUntilValuesAreShown) {
  MakeObject(0);
  CtStore<int16_t>(CtHandleData(object_), kCtPictureTable, 1);
  CtStore<int16_t>(CtHandleData(object_), kCtPictureField, 2);
  EXPECT_TRUE(CtPictureBoundToField(area_, object_));
  area_->settings.showValues = 0;
  EXPECT_TRUE(CtPictureShowsLabel(area_, object_));
  CtDrawObject(area_, object_);
  // The label's text, not the picture's black: ink starts 5 pixels in.
  const TbxRect label = Ink();
  EXPECT_GE(label.left, 25);
  EXPECT_LT(label.bottom - label.top, 20);
  area_->settings.showValues = 1;
  EXPECT_FALSE(CtPictureShowsLabel(area_, object_));
  CtDrawObject(area_, object_);
  EXPECT_EQ(Ink().right, 120);
}

TEST_F(PictureObjects, OutlineModeFramesTheBoundsAndNoPictureLeavesThemBlank) {
  MakeObject(0, false);
  TbxPortSet(port_);
  TbxRectPaint(TbxRect{0, 0, 100, 160});
  CtDrawObject(area_, object_);
  EXPECT_EQ(TbxPixelGet(70, 40) & 0xFFFFFF, 0xFFFFFFu);  // blanked
  EXPECT_EQ(TbxPixelGet(5, 5) & 0xFFFFFF, 0u);           // outside: left as it was
  CtDisposeObject(area_, &object_);
  MakeObject(0);
  TbxRectErase(TbxRect{0, 0, 100, 160});
  area_->editor.drawMode = -1;
  CtDrawObject(area_, object_);
  area_->editor.drawMode = 0;
  EXPECT_EQ(TbxPixelGet(70, 40) & 0xFFFFFF, 0xFFFFFFu);  // inside: not drawn
  EXPECT_EQ(TbxPixelGet(20, 40) & 0xFFFFFF, 0u);         // the frame's left side
}

}  // namespace
