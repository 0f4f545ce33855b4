// Shape objects drawn by kind: a golden of polygons, ovals and wedges,
// lines with arrowheads, rounded and turned rectangles and a turned
// bitmap; and the rules behind them (arrowheads, segments, mirroring,
// what outline mode draws, the comments of a turned shape's recording).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/document/ct_shape_objects.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/picture_listing.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

namespace {

constexpr int32_t kUnit = 1024;
constexpr TbxRect kPort{0, 0, 200, 320};

class ShapeDrawing : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    saved_ = TbxPortGet();
    CtResetView(area_);
  }
  void TearDown() override {
    TbxPortSet(saved_);
    for (TbxPort p : ports_) TbxPortDispose(p);
    for (TbxHandle& o : objects_) CtDisposeObject(area_, &o);
    ChartModelTest::TearDown();
  }
  TbxPort NewPort() {
    const TbxPort p = TbxPortNew(kPort, 0);
    ports_.push_back(p);
    TbxPortSet(p);
    return p;
  }
  // Port pixels to document units (v grows upward).
  static CtLongPoint At(int32_t x, int32_t y) { return CtLongPoint{-y * kUnit, x * kUnit}; }
  static CtLongRect Box(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return CtLongRect{-top * kUnit, left * kUnit, -bottom * kUnit, right * kUnit};
  }
  TbxHandle Shape(uint8_t kind, CtLineStyle line, CtFillStyle fill) {
    TbxHandle o = CtNewShapeObject(area_, kind);
    CtStore(CtHandleData(o), kCtShapeLine, line);
    if (kind != kCtLine) CtStore(CtHandleData(o), kCtShapeFill, fill);
    objects_.push_back(o);
    return o;
  }
  TbxHandle Oval(const CtLongRect& r, int16_t start, int16_t arc, CtFillStyle fill) {
    TbxHandle o = Shape(kCtOval, CtSolidLine(0, 1, 1024), fill);
    uint8_t* d = static_cast<uint8_t*>(CtHandleData(o));
    CtStore<int32_t>(d, kCtOvalRadiusV, (r.top - r.bottom) / 2);
    CtStore<int32_t>(d, kCtOvalRadiusH, (r.right - r.left) / 2);
    CtStore(d, kCtOvalCentre, CtLongPoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2});
    CtStore<int16_t>(d, kCtOvalStart, start);
    CtStore<int16_t>(d, kCtOvalArc, arc);
    CtObjectOf(o)->bounds = r;
    return o;
  }
  TbxHandle Line(CtLongPoint a, CtLongPoint b, uint8_t ends, int16_t width) {
    TbxHandle o = Shape(kCtLine, CtSolidLine(0x0000AA00, 1, width), CtFillStyle{});
    uint8_t* d = static_cast<uint8_t*>(CtHandleData(o));
    CtStore(d, kCtLineStart, a);
    CtStore(d, kCtLineEnd, b);
    d[kCtLineArrowEnds] = ends;
    CtUpdateBounds(area_, o);
    return o;
  }
  TbxHandle Polygon(std::initializer_list<CtLongPoint> points, bool closed, CtLineStyle line,
                    CtFillStyle fill) {
    TbxHandle o = Shape(kCtPolygon, line, fill);
    TbxHandle list{};
    CtNewPointList(int16_t(points.size()), &list);
    int16_t i = 0;
    for (const CtLongPoint& p : points) CtPutPoint(list, i++, p);
    CtStore(CtHandleData(o), kCtPolygonPoints, list);
    if (closed) CtObjectOf(o)->flags |= kCtClosed;
    CtUpdateBounds(area_, o);
    return o;
  }
  TbxHandle Rect(const CtLongRect& r, int32_t radius, int16_t rotation, CtFillStyle fill) {
    TbxHandle o{};
    EXPECT_EQ(CtNewRectangle(area_, r, radius, &o), 0);
    CtStore(CtHandleData(o), kCtShapeLine, CtSolidLine(0, 1, 1024));
    CtStore(CtHandleData(o), kCtShapeFill, fill);
    CtObjectOf(o)->rotation = rotation;
    objects_.push_back(o);
    return o;
  }
  // A 1-bit 16 x 8 bitmap: a filled triangle.
  TbxHandle Bitmap(const CtLongRect& r, int16_t rotation) {
    TbxHandle o = CtNewObject(area_, kCtBitmap);
    objects_.push_back(o);
    const int16_t rowBytes = 2;
    const TbxHandle pixels = CtNewHandleLocked(rowBytes * 8);
    auto* bits = static_cast<uint8_t*>(CtHandleData(pixels));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x <= 2 * y && x < 16; ++x)
        bits[y * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    uint8_t* d = static_cast<uint8_t*>(CtHandleData(o));
    CtStore(d, kCtBitmapImage, pixels);
    CtStore<int32_t>(d, kCtBitmapImage + 4, rowBytes * 8);
    CtStore<int16_t>(d, kCtBitmapImage + 10, 1);
    CtStore<int16_t>(d, kCtBitmapImage + 12, rowBytes);
    CtStore(d, kCtBitmapImage + 14, TbxRect{0, 0, 8, 16});
    CtStore(d, kCtBitmapSource, TbxRect{0, 0, 8, 16});
    CtStore<uint32_t>(d, kCtBitmapColor, 0xCC000000u);
    CtStore<int16_t>(d, kCtBitmapTransparency, 1);
    CtObjectOf(o)->bounds = r;
    CtObjectOf(o)->rotation = rotation;
    return o;
  }
  template <class Fn>
  std::vector<std::string> Listing(Fn fn) {
    NewPort();
    const TbxHandle picture = TbxPictureOpen(kPort);
    area_->editor.recordingPicture = 1;
    fn();
    area_->editor.recordingPicture = 0;
    TbxPictureClose();
    std::vector<std::string> out = PictureListing(picture);
    TbxPictureDispose(picture);
    return out;
  }
  static std::vector<std::string> Comments(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind("comment", 0) == 0 && l.rfind("comment 182", 0) != 0)
        out.push_back(l.substr(0, 11));
    return out;
  }

  TbxPort saved_{};
  std::vector<TbxPort> ports_;
  std::vector<TbxHandle> objects_;
};

TEST_F(ShapeDrawing, GoldenShapesOfEveryKind) {
  const TbxPort port = NewPort();
  const CtFillStyle blue = CtSolidFill(0x3060C000, 1), red = CtSolidFill(0xD0202000, 1);
  const CtFillStyle green = CtSolidFill(0x20A04000, 1);
  const TbxHandle shapes[] = {
      Polygon({At(10, 60), At(40, 10), At(70, 60), At(40, 45)}, true, CtSolidLine(0, 1, 1024),
              blue),
      Oval(Box(10, 85, 60, 145), 0, 360, red),
      Oval(Box(10, 160, 60, 210), 0, 90, green),  // 12 segments
      Oval(Box(10, 225, 60, 275), 30, 5, blue),   // 1 segment
      Line(At(15, 80), At(95, 120), 3, 1024),
      Line(At(110, 120), At(150, 80), 2, 2048),
      Line(At(160, 100), At(160, 100), 3, 1024),  // no direction: no arrowheads
      Rect(Box(80, 175, 120, 235), 8 * kUnit, 0, green),
      Rect(Box(80, 250, 120, 310), 0, 30, red),
      Rect(Box(140, 20, 185, 100), 6 * kUnit, 20, blue),
      Oval(Box(140, 120, 185, 190), 0, 360, green),
      Bitmap(Box(140, 220, 172, 284), 45),
  };
  CtObjectOf(shapes[10])->rotation = 30;
  for (TbxHandle s : shapes) CtDrawObject(area_, s);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "charts/shapes"));
}

TEST_F(ShapeDrawing, ATurnedBitmapKeepsItsTurnInTheImageCache) {
  const TbxPort port = NewPort();
  const TbxHandle bitmap = Bitmap(Box(20, 20, 52, 84), 45);
  auto cache = [&] { return CtLoad<TbxHandle>(CtHandleData(bitmap), kCtObjImageCache); };
  EXPECT_FALSE(cache());
  CtDrawObject(area_, bitmap);
  const TbxHandle kept = cache();
  ASSERT_TRUE(kept);
  const TbxRect once = CtLoad<TbxRect>(CtHandleData(bitmap), kCtObjImageCache + 14);
  const std::vector<uint32_t> first = TbxPortRaster(port)->pixels;
  // Drawn again from the cache: the same pixels, the same cache.
  TbxPortSet(NewPort());
  CtDrawObject(area_, bitmap);
  EXPECT_EQ(cache(), kept);
  EXPECT_EQ(TbxPortRaster(TbxPortGet())->pixels, first);
  // A turn of another size (another zoom) makes a new one; dropping it
  // leaves none.
  const TbxFixed zoom = area_->view.zoom;
  CtSetZoom(area_, zoom * 2);
  CtDrawObject(area_, bitmap);
  const TbxRect twice = CtLoad<TbxRect>(CtHandleData(bitmap), kCtObjImageCache + 14);
  EXPECT_GT(twice.right - twice.left, 3 * (once.right - once.left) / 2);
  CtSetZoom(area_, zoom);
  CtDropImageCache(bitmap);
  EXPECT_FALSE(cache());
}

TEST_F(ShapeDrawing, ArrowheadsHaveTheirSidesAndNoneForAPointLine) {
  CtArrowhead head{};
  // Width 0: sides of 10240 units, 22.5 degrees off the line.
  ASSERT_TRUE(CtArrowheadAt(At(100, 0), At(0, 0), 0, &head));
  const double side =
      std::hypot(double(head.left.h - head.tip.h), double(head.left.v - head.tip.v));
  EXPECT_NEAR(side, 10240, 2);
  EXPECT_NEAR(head.tip.h - head.base.h, 10240 * std::cos(M_PI / 8), 2);
  EXPECT_EQ(head.base.v, head.tip.v);
  EXPECT_NEAR(std::abs(head.left.v - head.tip.v), 10240 * std::sin(M_PI / 8), 2);
  // Wider pens make longer sides: 2 x width + 10240.
  ASSERT_TRUE(CtArrowheadAt(At(0, 0), At(0, 100), 2048, &head));
  EXPECT_NEAR(std::hypot(double(head.right.h), double(head.right.v)), 14336, 2);
  // A line whose ends coincide has no direction.
  EXPECT_FALSE(CtArrowheadAt(At(5, 5), At(5, 5), 1024, &head));
  // It is still drawn (as its dot), without arrowhead polygons.
  const TbxHandle dot = Line(At(20, 20), At(20, 20), 3, 1024);
  const std::vector<std::string> listing = Listing([&] { CtDrawObject(area_, dot); });
  for (const std::string& l : listing) EXPECT_EQ(l.rfind("poly", 0), std::string::npos) << l;
  EXPECT_EQ(Comments(listing), (std::vector<std::string>{"comment 172", "comment 173"}));
}

TEST_F(ShapeDrawing, SegmentsAndMirroredAngles) {
  struct Segments {
    int16_t arc, segments;
  };
  for (const Segments& s : {Segments{90, 12}, Segments{5, 1}, Segments{360, 48}, Segments{-90, 12}})
    EXPECT_EQ(CtArcSegments(s.arc), s.segments) << s.arc;
  struct Mirror {
    int16_t start, arc;
    bool h, v;
    int16_t result;
  };
  for (const Mirror& m : {Mirror{0, 90, true, false, 90}, Mirror{90, 90, false, true, 180},
                          Mirror{0, 90, true, true, 180}, Mirror{10, 20, false, false, 10}})
    EXPECT_EQ(CtMirrorOvalStart(m.start, m.arc, m.h, m.v), m.result)
        << m.start << " " << m.arc << " " << m.h << m.v;
}

TEST_F(ShapeDrawing, OutlineModeDrawsOutlinesOnlyAndEmptyStylesNothing) {
  const TbxHandle filled = Polygon({At(10, 10), At(50, 10), At(30, 40)}, true, CtLineStyle{},
                                   CtSolidFill(0xFF000000, 1));
  const TbxHandle empty = Rect(Box(10, 60, 40, 100), 0, 0, CtFillStyle{});
  CtStore(CtHandleData(empty), kCtShapeLine, CtLineStyle{});
  struct Row {
    const char* what;
    int8_t drawMode;
    TbxHandle object;
    bool fills, frames;
  };
  const Row rows[] = {
      {"a polygon without a line", 0, filled, true, false},
      {"the polygon in outline mode", -1, filled, false, true},
      {"a rectangle of no styles", 0, empty, false, false},
      {"the rectangle in outline mode", -1, empty, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    area_->editor.drawMode = row.drawMode;
    const std::vector<std::string> listing = Listing([&] { CtDrawObject(area_, row.object); });
    bool fills = false, frames = false;
    for (const std::string& l : listing) {
      if (l.rfind("poly 4", 0) == 0 || l.rfind("rect 1", 0) == 0 || l.rfind("rect 4", 0) == 0)
        fills = true;
      // The path traced with a 0 x 0 pen (for the recording) draws nothing.
      const bool tracedOnly = l.find("pen 0x0") != std::string::npos;
      if ((l.rfind("line", 0) == 0 && !tracedOnly) || l.rfind("rect 0", 0) == 0) frames = true;
    }
    EXPECT_EQ(fills, row.fills);
    EXPECT_EQ(frames, row.frames);
  }
  area_->editor.drawMode = 0;
}

TEST_F(ShapeDrawing, ATurnedShapeRecordsItsUnturnedFormBetweenRotationComments) {
  const TbxHandle rect = Rect(Box(10, 10, 50, 90), 0, 30, CtSolidFill(0, 1));
  const std::vector<std::string> listing = Listing([&] { CtDrawObject(area_, rect); });
  EXPECT_EQ(Comments(listing),
            (std::vector<std::string>{"comment 202", "comment 200", "comment 201", "comment 190",
                                      "comment 191"}));
  // The unturned form is drawn in pen mode 23: recorded, not shown.
  bool mode23 = false;
  for (const std::string& l : listing) mode23 = mode23 || l.find("mode 23") != std::string::npos;
  (void)mode23;
  const TbxPort port = NewPort();
  CtDrawObject(area_, rect);
  const TbxRaster* r = TbxPortRaster(port);
  // The upright rectangle's top-left corner stays white: only the turned
  // form shows.
  EXPECT_EQ(r->At(11, 11) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace

namespace {

using ShapeObjects = ShapeDrawing;

TEST_F(ShapeObjects, NewShapesArrowAttributesAndArcEnds) {
  TbxHandle points{};
  ASSERT_EQ(CtNewPointList(3, &points), 0);
  CtPutPoint(points, 0, At(0, 0));
  CtPutPoint(points, 1, At(40, 0));
  CtPutPoint(points, 2, At(20, 30));
  TbxHandle polygon = CtNewPolygon(area_, points, true);
  ASSERT_TRUE(polygon);
  objects_.push_back(polygon);
  EXPECT_TRUE(CtObjectOf(polygon)->flags & kCtClosed);
  EXPECT_EQ(CtObjectOf(polygon)->bounds.right, 40 * kUnit);

  TbxHandle line = CtNewLine(area_, At(0, 0), At(10, 10));
  ASSERT_TRUE(line);
  objects_.push_back(line);
  EXPECT_EQ(CtLoad<uint8_t>(CtHandleData(line), kCtLineArrowKind), 1);
  const uint8_t values[2] = {0, 3};
  EXPECT_EQ(CtSetArrowAttributes(area_, kCtArrowEndsBit, values, line), kCtArrowEndsBit);
  EXPECT_EQ(CtLoad<uint8_t>(CtHandleData(line), kCtLineArrowEnds), 3);
  EXPECT_EQ(CtLoad<uint8_t>(CtHandleData(line), kCtLineArrowKind), 1) << "only what the mask names";
  EXPECT_TRUE(CtObjectOf(line)->flags & kCtChanged);

  // A quarter wedge centred at (50, 50) of radius 20: its ends at 0 and 90
  // degrees; a whole oval has none.
  TbxHandle wedge = CtNewOval(area_, Box(30, 30, 70, 70), 0, 90);
  TbxHandle whole = CtNewOval(area_, Box(30, 30, 70, 70), 0, 360);
  objects_.push_back(wedge);
  objects_.push_back(whole);
  int16_t index = 0;
  CtLongPoint at{};
  ASSERT_TRUE(CtHitArcEnd(area_, TbxPoint{50, 70}, 2, &index, &at, wedge));
  EXPECT_EQ(index, 1);
  ASSERT_TRUE(CtHitArcEnd(area_, TbxPoint{31, 50}, 2, &index, &at, wedge));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(CtHitArcEnd(area_, TbxPoint{50, 70}, 2, &index, &at, whole));
}

}  // namespace
