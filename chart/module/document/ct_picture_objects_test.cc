// Picture objects drawn by display mode (scaled, centred, from the corner,
// nothing), a blank rectangle without a picture, the label of a bound
// object while values are not shown, and outline mode; turned objects (a
// golden, the image cache, the recording's comments); a new picture taking
// the object to its own size.
#include "chart/module/document/ct_picture_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/picture_listing.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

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

// Port pixels to document units (v grows upward).
CtLongRect Box(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return CtLongRect{-top * kUnit, left * kUnit, -bottom * kUnit, right * kUnit};
}

class TurnedPictures : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    saved_ = TbxPortGet();
    CtResetView(area_);
    gCtGlobals->colorDrawing = 1;
    port_ = TbxPortNew(TbxRect{0, 0, 160, 320}, 0);
    TbxPortSet(port_);
  }
  void TearDown() override {
    TbxPortSet(saved_);
    TbxPortDispose(port_);
    for (TbxHandle& o : objects_) CtDisposeObject(area_, &o);
    ChartModelTest::TearDown();
  }
  // A picture of 40 x 30 pixels: a blue field with a red band along its
  // top and a black block in its lower right corner, so that a turn shows.
  static TbxHandle ColourPicture() {
    const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 30, 40});
    CtSetForeColorLong(0x3060C000);
    TbxRectPaint(TbxRect{0, 0, 30, 40});
    CtSetForeColorLong(0xD0202000);
    TbxRectPaint(TbxRect{0, 0, 8, 40});
    CtSetBlackForeColor();
    TbxRectPaint(TbxRect{20, 28, 30, 40});
    TbxPictureClose();
    return picture;
  }
  TbxHandle Picture(const CtLongRect& bounds, int16_t rotation, TbxHandle picture) {
    TbxHandle o = CtNewObject(area_, kCtPicture);
    objects_.push_back(o);
    CtObjectOf(o)->bounds = bounds;
    CtObjectOf(o)->rotation = rotation;
    CtStore(CtHandleData(o), kCtPictureHandle, picture);
    return o;
  }
  static TbxHandle CacheOf(TbxHandle o) {
    return CtLoad<TbxHandle>(CtHandleData(o), kCtObjImageCache);
  }
  TbxPort saved_{}, port_{};
  std::vector<TbxHandle> objects_;
};

// Turned pictures over a grey ground: scaled, centred at its own size, a
// field label and an empty object, each turned about its centre, the
// ground showing in the corners the turn uncovers.
TEST_F(TurnedPictures, GoldenOfTurnedPictures) {
  CtSetForeColorLong(0xC0C0C000);
  TbxRectPaint(TbxRect{0, 0, 160, 320});
  CtSetBlackForeColor();
  Picture(Box(30, 20, 90, 120), 30, ColourPicture());
  TbxHandle centred = Picture(Box(30, 170, 90, 290), -45, ColourPicture());
  static_cast<uint8_t*>(CtHandleData(centred))[kCtPictureMode] = 1;
  TbxHandle label = Picture(Box(110, 30, 140, 130), 15, {});
  CtStore<int16_t>(CtHandleData(label), kCtPictureTable, 1);
  CtStore<int16_t>(CtHandleData(label), kCtPictureField, 2);
  Picture(Box(105, 190, 145, 270), 90, {});
  area_->settings.showValues = 0;
  for (TbxHandle o : objects_) CtDrawObject(area_, o);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port_), "charts/turned_pictures"));
}

// The turn is made once and kept; a change drops it, the next drawing
// makes it again, and drawing at twice the zoom uses the same image.
TEST_F(TurnedPictures, TheTurnedImageIsKeptUntilTheObjectChanges) {
  TbxHandle o = Picture(Box(20, 20, 60, 100), 30, ColourPicture());
  EXPECT_FALSE(CacheOf(o));
  CtDrawObject(area_, o);
  const TbxHandle first = CacheOf(o);
  ASSERT_TRUE(first);
  CtSetZoom(area_, 0x20000);
  CtDrawObject(area_, o);
  EXPECT_EQ(CacheOf(o), first);
  CtSetZoom(area_, 0x10000);
  CtDropImageCache(o);
  EXPECT_FALSE(CacheOf(o));
  CtDrawObject(area_, o);
  EXPECT_TRUE(CacheOf(o));
  // An unturned object draws directly and keeps no image.
  TbxHandle upright = Picture(Box(70, 20, 110, 100), 0, ColourPicture());
  CtDrawObject(area_, upright);
  EXPECT_FALSE(CacheOf(upright));
}

// Recorded, a turned picture gives its unturned form between comments 200
// and 201 and its turned image between 190 and 191; an empty one only its
// blank turned bounds; outline mode only the frame, whatever it holds.
TEST_F(TurnedPictures, ARecordingHoldsBothFormsBetweenTheirComments) {
  struct Case {
    const char* what;
    bool withPicture;
    int16_t drawMode;
    std::vector<std::string> comments;
  } cases[] = {
      {"picture",
       true,
       0,
       {"comment 202", "comment 200", "comment 201", "comment 190", "comment 191"}},
      {"empty", false, 0, {"comment 202", "comment 200", "comment 201"}},
      {"outline", true, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbxHandle o = Picture(Box(20, 20, 60, 100), 30, c.withPicture ? ColourPicture() : TbxHandle{});
    const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 160, 320});
    area_->editor.recordingPicture = 1;
    area_->editor.drawMode = c.drawMode;
    CtDrawObject(area_, o);
    area_->editor.recordingPicture = 0;
    area_->editor.drawMode = 0;
    TbxPictureClose();
    std::vector<std::string> comments;
    for (const std::string& l : PictureListing(picture))
      if (l.rfind("comment", 0) == 0 && l.rfind("comment 182", 0) != 0)
        comments.push_back(l.substr(0, 11));
    TbxPictureDispose(picture);
    EXPECT_EQ(comments, c.comments);
  }
}

// A picture through the link takes an object with the natural-size flag
// to the picture's own size, its top-left corner kept; without the flag,
// or for a field's picture, the bounds stay; a picture with an empty frame
// is dropped.
TEST_F(TurnedPictures, ANewPictureTakesTheObjectToItsOwnSize) {
  struct Case {
    const char* what;
    uint8_t natural;
    bool throughLink;
    TbxRect frame;
    CtLongRect bounds;
    bool kept;
  } cases[] = {
      {"natural size", 1, true, {0, 0, 30, 40}, Box(20, 20, 50, 60), true},
      {"kept size", 0, true, {0, 0, 30, 40}, Box(20, 20, 60, 100), true},
      {"a field's picture", 1, false, {0, 0, 30, 40}, Box(20, 20, 60, 100), true},
      {"empty frame", 1, true, {0, 0, 0, 40}, Box(20, 20, 60, 100), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbxHandle o = Picture(Box(20, 20, 60, 100), 0, ColourPicture());
    static_cast<uint8_t*>(CtHandleData(o))[kCtPictureNaturalSize] = c.natural;
    CtDrawObject(area_, o);
    const TbxHandle picture = TbxPictureOpen(c.frame);
    TbxRectPaint(c.frame);
    TbxPictureClose();
    CtReplacePicture(area_, o, picture, c.throughLink);
    const CtLongRect b = CtObjectOf(o)->bounds;
    EXPECT_EQ(b.top, c.bounds.top);
    EXPECT_EQ(b.left, c.bounds.left);
    EXPECT_EQ(b.bottom, c.bounds.bottom);
    EXPECT_EQ(b.right, c.bounds.right);
    EXPECT_EQ(bool(CtLoad<TbxHandle>(CtHandleData(o), kCtPictureHandle)), c.kept);
    EXPECT_FALSE(CacheOf(o));
  }
}

}  // namespace
