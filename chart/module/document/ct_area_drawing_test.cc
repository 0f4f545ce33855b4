// The area's paper, invalidation while a routine runs, pictures of
// objects (framed, trimmed to their ink, refused when they draw nothing)
// and pictures played through the module's drawing procedures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_area_printing.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/picture_listing.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"

namespace {

constexpr int32_t kUnit = 1024;

class AreaDrawing : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    saved_ = TbxPortGet();
    port_ = TbxPortNew(TbxRect{0, 0, 200, 300}, 0);
    TbxPortSet(port_);
    CtResetView(area_);
  }
  void TearDown() override {
    TbxPortSet(saved_);
    TbxPortDispose(port_);
    for (TbxHandle& o : objects_) CtDisposeObject(area_, &o);
    ChartModelTest::TearDown();
  }
  static CtLongRect Box(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return CtLongRect{-top * kUnit, left * kUnit, -bottom * kUnit, right * kUnit};
  }
  TbxHandle FilledRect(const CtLongRect& r, bool styled = true) {
    TbxHandle o{};
    EXPECT_EQ(CtNewRectangle(area_, r, 0, &o), 0);
    if (styled) CtStore(CtHandleData(o), kCtShapeFill, CtSolidFill(0xFF000000, 1));
    objects_.push_back(o);
    return o;
  }
  TbxHandle ListOf(std::initializer_list<TbxHandle> objects) {
    TbxHandle list{};
    CtNewObjectList(int32_t(objects.size()), &list);
    int32_t i = 0;
    for (TbxHandle o : objects) CtListPut(list, i++, o);
    lists_.push_back(list);
    return list;
  }
  static TbxRect FrameOf(TbxHandle picture) {
    TbxRect r{};
    TbxPictureGetFrame(picture, &r);
    return r;
  }

  TbxPort saved_{}, port_ = 0;
  std::vector<TbxHandle> objects_, lists_;
};

TEST_F(AreaDrawing, ANarrowDocumentHasItsPaperCentredOnZeroWithTheOverhangOnBothSides) {
  area_->editor.docBounds = {10 * kUnit, 0, -10 * kUnit, 20 * kUnit};
  area_->settings.pageSetup = {};  // the default page: 576 x 756, paper 18 beyond it
  const CtLongRect paper = CtPaperRect(area_);
  EXPECT_EQ(paper.left, -(288 + 18) * kUnit);
  EXPECT_EQ(paper.right, (288 + 18) * kUnit) << "the right overhang is the paper's beyond the page";
  EXPECT_EQ(paper.top, (378 + 18) * kUnit);
  EXPECT_EQ(paper.bottom, -(378 + 18) * kUnit);
  int16_t l = 0, t = 0, r = 0, b = 0;
  CtPageMargins(area_, &l, &t, &r, &b);
  EXPECT_EQ(l, 18);
  EXPECT_EQ(r, 18);
  EXPECT_EQ(t, 18);
  EXPECT_EQ(b, 18);
}

TEST_F(AreaDrawing, InvalidationsWhileCollectingMergeIntoOneRegion) {
  area_->clipLimit = TbxRect{0, 0, 200, 300};
  CtBeginCollectingInvalidations(area_);
  EXPECT_TRUE(CtCollectingInvalidations(area_));
  CtInvalidateRect(area_, TbxRect{10, 10, 20, 20});
  CtInvalidateRect(area_, TbxRect{15, 15, 30, 40});
  CtInvalidateRect(area_, TbxRect{250, 0, 260, 10});  // outside the clip limit
  const TbxRegion pending = CtEndCollectingInvalidations(area_);
  EXPECT_FALSE(CtCollectingInvalidations(area_));
  EXPECT_EQ(pending, TbxRegionUnion(TbxRegion::FromRect(TbxRect{10, 10, 20, 20}),
                                    TbxRegion::FromRect(TbxRect{15, 15, 30, 40})));
  EXPECT_TRUE(CtEndCollectingInvalidations(area_).Empty()) << "handed over once";
  // An area that closes drops what it has pending.
  CtBeginCollectingInvalidations(area_);
  CtInvalidateRect(area_, TbxRect{10, 10, 20, 20});
  CtDropPendingInvalidations(handle_);
  EXPECT_FALSE(CtCollectingInvalidations(area_));
  EXPECT_TRUE(CtEndCollectingInvalidations(area_).Empty());
}

TEST_F(AreaDrawing, PicturesOfObjects) {
  // An empty list: a picture framed (0, 0, 1, 1), result 0.
  TbxHandle picture{};
  ASSERT_EQ(CtObjectsToPicture(area_, ListOf({}), &picture, false), 0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(FrameOf(picture).right, 1);
  EXPECT_EQ(FrameOf(picture).bottom, 1);
  TbxPictureDispose(picture);
  // Objects that draw nothing are refused.
  EXPECT_EQ(
      CtObjectsToPicture(area_, ListOf({FilledRect(Box(10, 10, 30, 40), false)}), &picture, false),
      8);
  EXPECT_FALSE(picture);
  // A filled rectangle: framed by its pixels and 5 more, or by its ink.
  const TbxHandle list = ListOf({FilledRect(Box(10, 10, 30, 40))});
  ASSERT_EQ(CtObjectsToPicture(area_, list, &picture, false), 0);
  const TbxRect loose = FrameOf(picture);
  TbxPictureDispose(picture);
  ASSERT_EQ(CtObjectsToPicture(area_, list, &picture, true), 0);
  const TbxRect tight = FrameOf(picture);
  TbxPictureDispose(picture);
  EXPECT_EQ(tight.right - tight.left + 10, loose.right - loose.left);
  EXPECT_EQ(tight.right - tight.left, 31);  // 30 pixels and the closing one
}

TEST_F(AreaDrawing, AFilteredPictureDrawsInTheRecordOnlyMode) {
  const TbxRect frame{0, 0, 40, 40};
  const TbxHandle picture = TbxPictureOpen(frame);
  TbxRectPaint(TbxRect{5, 5, 30, 30});
  TbxPictureClose();
  // On the screen nothing shows; a recording holds the shape.
  CtDrawPictureFiltered(area_, picture, frame);
  EXPECT_EQ(TbxPortRaster(port_)->At(10, 10) & 0xFFFFFF, 0xFFFFFFu);
  const TbxHandle recorded = TbxPictureOpen(frame);
  CtDrawPictureFiltered(area_, picture, frame);
  TbxPictureClose();
  const std::vector<std::string> listing = PictureListing(recorded);
  EXPECT_NE(std::find(listing.begin(), listing.end(), "rrect 1 5,5,30,30"), listing.end());
  TbxPictureDispose(recorded);
  TbxPictureDispose(picture);
}

}  // namespace

namespace {

using AreaPrinting = AreaDrawing;

TEST_F(AreaPrinting, ADocumentTallerThanItsAreaPrintsInSlices) {
  area_->kind = 3;
  area_->areaRect = TbxRect{0, 0, 100, 200};
  area_->editor.docBounds = {0, 0, -300 * kUnit, 200 * kUnit};
  area_->pageBreak = -1;
  const TbxHandle tall = FilledRect(Box(0, 10, 250, 50));
  ASSERT_EQ(CtAddObject(area_, tall), 0);
  objects_.pop_back();  // the document owns it now
  CtEventRecord event{};
  event.what = 27;
  CtPrintAreaEvent(area_, &event);
  event.what = 28;
  CtPrintAreaEvent(area_, &event);
  EXPECT_EQ(int32_t(event.message), 250);
  std::vector<int32_t> remaining;
  for (int slice = 0; slice < 3; ++slice) {
    remaining.push_back(area_->pageBreak);
    TbxRectErase(TbxRect{0, 0, 200, 300});
    event.what = 29;
    CtPrintAreaEvent(area_, &event);
  }
  EXPECT_EQ(remaining, (std::vector<int32_t>{250, 150, 50}));
  EXPECT_EQ(area_->pageBreak, 0);
  EXPECT_EQ(area_->printOffset, 300);
  // The last slice drew the rectangle's bottom part at the area's top.
  EXPECT_NE(TbxPortRaster(port_)->At(20, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(TbxPortRaster(port_)->At(20, 70) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
