// The chart primitives recorded into a picture: the listing shows the
// line-width comment of each line style and the shapes at their
// coordinates, and the picture plays back to the pixels drawn straight.
#include <gtest/gtest.h>

#include "chart/draw/axes/ct_primitives.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/picture_listing.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"

namespace {

class PrimitivesPicture : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    saved_ = TbxPortGet();
  }
  void TearDown() override {
    TbxPortSet(saved_);
    for (TbxPort p : ports_) TbxPortDispose(p);
    ChartModelTest::TearDown();
  }
  TbxPort Port() {
    const TbxPort p = TbxPortNew(kFrame, 0);
    ports_.push_back(p);
    TbxPortSet(p);
    return p;
  }
  // Bars with a 2-pixel frame and a 1-pixel outline.
  void Draw() {
    CtFillRect(area_, TbxRect{10, 5, 40, 15}, CtSolidFill(0xFF000000, 1));
    CtFrameRect(area_, TbxRect{10, 5, 40, 15}, CtSolidLine(0, 1, 2048));
    CtFrameRect(area_, TbxRect{12, 7, 38, 13}, CtSolidLine(0, 1, 1536));
    CtFillRect(area_, TbxRect{20, 25, 40, 35}, CtSolidFill(0x0000FF00, 1));
    CtFrameRect(area_, TbxRect{20, 25, 40, 35}, CtSolidLine(0, 1, 1024));
  }
  static bool SamePixels(TbxPort a, TbxPort b) {
    const TbxRaster* ra = TbxPortRaster(a);
    const TbxRaster* rb = TbxPortRaster(b);
    return ra != nullptr && rb != nullptr && ra->width == rb->width && ra->pixels == rb->pixels;
  }

  static constexpr TbxRect kFrame{0, 0, 50, 50};
  TbxPort saved_{};
  std::vector<TbxPort> ports_;
};

TEST_F(PrimitivesPicture, RecordedBarsListTheirCommentsAndPlayToTheSamePixels) {
  const TbxPort straight = Port();
  Draw();

  Port();
  area_->editor.recordingPicture = 1;
  const TbxHandle picture = TbxPictureOpen(kFrame);
  ASSERT_TRUE(picture);
  Draw();
  TbxPictureClose();
  area_->editor.recordingPicture = 0;

  const std::vector<std::string> listing = PictureListing(picture);
  std::vector<std::string> shapes, comments;
  for (const std::string& line : listing) {
    if (line.rfind("comment", 0) == 0) comments.push_back(line);
    if (line.rfind("rect", 0) == 0) shapes.push_back(line);
  }
  // Each line style says its width as a fraction of its pixel pen (1.5
  // pixels drawn 1 pixel wide: 3/2), and 1/1 follows each frame.
  EXPECT_EQ(comments, (std::vector<std::string>{"comment 182 0001 0001", "comment 182 0001 0001",
                                                "comment 182 0003 0002", "comment 182 0001 0001",
                                                "comment 182 0001 0001", "comment 182 0001 0001"}));
  EXPECT_EQ(shapes, (std::vector<std::string>{"rect 4 10,5,40,15", "rect 4 20,25,40,35"}));
  EXPECT_TRUE(TbxPictureHasDrawing(picture));

  const TbxPort played = Port();
  ASSERT_EQ(TbxPictureDraw(picture, kFrame), kNoErr);
  EXPECT_TRUE(SamePixels(straight, played));
  TbxPictureDispose(picture);
}

TEST_F(PrimitivesPicture, APictureOfCommentsAndEmptyPensHoldsNoDrawing) {
  Port();
  area_->editor.recordingPicture = 1;
  const TbxHandle empty = TbxPictureOpen(kFrame);
  TbxPictureClose();
  const TbxHandle widths = TbxPictureOpen(kFrame);
  CtSetLineWidth(area_, 1, 1);
  CtFillRect(area_, TbxRect{1, 1, 5, 5}, CtFillStyle{});  // no fill: nothing drawn
  TbxPictureClose();
  area_->editor.recordingPicture = 0;
  EXPECT_FALSE(TbxPictureHasDrawing(empty));
  EXPECT_FALSE(TbxPictureHasDrawing(widths));
  EXPECT_FALSE(TbxPictureHasDrawing(TbxHandle{}));
  TbxPictureDispose(empty);
  TbxPictureDispose(widths);
}

}  // namespace
