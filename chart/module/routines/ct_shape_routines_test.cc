// The shape routines: a rectangle's corner radius, a polygon closed by its
// last point, arrays of too few points or shorter than their count, and
// rectangles outside the document.
#include "chart/module/routines/ct_shape_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_test_support.h"
#include "platform/tbx_memory.h"

namespace {

// A language array of reals: type 14, count at 2, storage handle at 6.
struct Reals {
  uint8_t cell[12] = {};
  TbxHandle storage{};
  explicit Reals(const std::vector<double>& v) {
    cell[0] = 14;
    const int32_t count = int32_t(v.size());
    std::memcpy(cell + 2, &count, 4);
    storage = TbxHandleNew(8 * (count + 1));
    for (size_t i = 0; i < v.size(); ++i)
      std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(storage)) + 8 * (i + 1), &v[i], 8);
    std::memcpy(cell + 6, &storage.id, 4);
  }
  ~Reals() { TbxHandleDispose(storage); }
};

class ShapeRoutines : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    area_ = NewArea();
    // Shapes go inside the document, whose bounds the editor sets.
    CtInitEditor(Area(), TbxRect{0, 0, 300, 400}, TbxHandle{});
  }
  CtArea* Area() { return CtAreaOf(TbxHandle{uint32_t(area_)}); }
  TbxHandle Object(int32_t id) { return CtFindObjectById(true, id, Area()->objectList); }
  // Routine n with real parameters after the area; its result, the error in
  // *error.
  int32_t Shape(int16_t n, std::vector<double> reals, int32_t* error) {
    int32_t reference = area_, result = 0;
    std::vector<void*> params{&reference};
    for (double& r : reals) params.push_back(&r);
    params.push_back(nullptr);
    CtMain(n, params.data(), &slot_, &result);
    *error = LastError();
    return result;
  }
  int32_t Polygon(Reals* xs, Reals* ys, int32_t* error) {
    int32_t reference = area_, result = 0;
    void* params[] = {&reference, xs->cell, ys->cell, nullptr};
    CtMain(62, params, &slot_, &result);
    *error = LastError();
    return result;
  }
  int32_t area_ = 0;
};

TEST_F(ShapeRoutines, RectanglesAndOvals) {
  struct Case {
    const char* what;
    int16_t routine;
    std::vector<double> reals;
    int32_t error;
  } cases[] = {
      {"radius 100", 60, {10, 10, 60, 40, 100}, 0},
      {"radius 100.5", 60, {10, 10, 60, 40, 100.5}, 40},
      {"a rectangle without width", 60, {10, 10, 10, 40, 0}, 39},
      {"wider than 7776 pixels", 60, {0, 0, 7777, 40, 0}, 39},
      {"left of the document", 60, {-50, 10, -10, 40, 0}, 39},
      {"an oval", 61, {10, 10, 60, 40}, 0},
      {"a line", 59, {60, 10, 10, 40, 3}, 0},
  };
  for (const Case& c : cases) {
    int32_t error = 0;
    const int32_t id = Shape(c.routine, c.reals, &error);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(id > 0, c.error == 0) << c.what;
  }
  int32_t error = 0;
  const int32_t id = Shape(60, {10, 10, 60, 40, 100}, &error);
  const TbxHandle rect = Object(id);
  EXPECT_EQ(CtLoad<int32_t>(CtHandleData(rect), kCtRectRadius), 100 * 1024);
  const CtLongRect b = CtObjectOf(rect)->bounds;
  EXPECT_EQ(b.right - b.left, 50 * 1024);
  EXPECT_EQ(b.top - b.bottom, 30 * 1024);
}

TEST_F(ShapeRoutines, PolygonsFromArrays) {
  Reals triangleX({10, 50, 30, 10}), triangleY({10, 10, 40, 10});
  int32_t error = 0;
  const int32_t id = Polygon(&triangleX, &triangleY, &error);
  ASSERT_EQ(error, 0);
  const TbxHandle polygon = Object(id);
  EXPECT_TRUE(CtObjectOf(polygon)->flags & kCtClosed);
  EXPECT_EQ(CtPointCount(CtObjectHandleField(polygon, kCtPolygonPoints)), 3);

  Reals twoX({10, 50}), twoY({10, 10}), threeY({10, 10, 40});
  Reals cutX({10, 50, 30});
  TbxHandleSetSize(cutX.storage, 16);  // holds element 1 only
  Reals segmentX({10, 50, 90}), segmentY({10, 10, 10});
  struct Case {
    const char* what;
    Reals *xs, *ys;
    int32_t error;
  } cases[] = {
      {"two points", &twoX, &twoY, 49},
      {"counts differ", &twoX, &threeY, 49},
      {"storage short of its count", &cutX, &threeY, 35},
      {"a horizontal segment", &segmentX, &segmentY, 0},
  };
  for (const Case& c : cases) {
    const int32_t made = Polygon(c.xs, c.ys, &error);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(made > 0, c.error == 0) << c.what;
  }
}

}  // namespace
