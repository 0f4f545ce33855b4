// Geometry values: shape arithmetic at its edges and regions over shapes.
#include "drawing/geometry/vgeometry.h"

#include <gtest/gtest.h>

namespace {

struct Box {
  int32_t l, t, w, h;
};
void ExpectBox(const VShape& s, Box b, const char* what) {
  EXPECT_EQ(s.GetLeft(), b.l) << what;
  EXPECT_EQ(s.GetTop(), b.t) << what;
  EXPECT_EQ(s.GetWidth(), b.w) << what;
  EXPECT_EQ(s.GetHeight(), b.h) << what;
}

TEST(VGeometry, ShapeOperationsAtTheirEdges) {
  struct Case {
    const char* what;
    Box start;
    void (*op)(VShape&);
    Box want;
  };
  // clang-format off
  const Case cases[] = {
      {"inset", {10, 20, 30, 40}, [](VShape& s) { s.Inset(2, 3); }, {12, 23, 26, 34}},
      {"negative inset grows", {10, 20, 30, 40}, [](VShape& s) { s.Inset(-1, -1); }, {9, 19, 32, 42}},
      {"move", {10, 20, 30, 40}, [](VShape& s) { s.Move(-15, 5); }, {-5, 25, 30, 40}},
      {"union", {0, 0, 10, 10}, [](VShape& s) { s.Union(VRect(20, 5, 5, 20)); }, {0, 0, 25, 25}},
      {"union with empty keeps", {0, 0, 10, 10}, [](VShape& s) { s.Union(VRect(50, 50, 0, 9)); }, {0, 0, 10, 10}},
      {"empty takes the other", {3, 3, 0, 0}, [](VShape& s) { s.Union(VRect(5, 6, 7, 8)); }, {5, 6, 7, 8}},
      {"intersect", {0, 0, 10, 10}, [](VShape& s) { s.Intersect(VRect(5, 5, 10, 10)); }, {5, 5, 5, 5}},
      {"touching edges hold nothing", {0, 0, 10, 10}, [](VShape& s) { s.Intersect(VRect(10, 0, 5, 5)); }, {0, 0, 0, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    VRect r(c.start.l, c.start.t, c.start.w, c.start.h);
    c.op(r);
    ExpectBox(r, c.want, c.what);
  }
}

TEST(VGeometry, ContainsExcludesTheRightAndBottomEdges) {
  const VRect r(10, 10, 5, 5);
  EXPECT_TRUE(r.Contains(VPoint{10, 10}));
  EXPECT_TRUE(r.Contains(VPoint{14, 14}));
  EXPECT_FALSE(r.Contains(VPoint{15, 14}));
  EXPECT_FALSE(r.Contains(VPoint{14, 15}));
  EXPECT_FALSE(VRect(0, 0, 0, 5).Contains(VPoint{0, 0}));
}

TEST(VGeometry, FarCoordinatesClampToThePlatformRange) {
  const TbxRect r = VRect(-100000, 5, 200000, 10).ToTbxRect();
  EXPECT_EQ(r.left, INT16_MIN);
  EXPECT_EQ(r.right, INT16_MAX);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.bottom, 15);
}

TEST(VGeometry, RegionOverShapes) {
  VRegion region;
  EXPECT_TRUE(region.IsEmpty());
  region.SetRect(VRect(0, 0, 20, 20));
  region.Subtract(VRect(5, 5, 10, 10));
  EXPECT_FALSE(region.Native().Contains(7, 7));
  EXPECT_TRUE(region.Native().Contains(2, 7));
  region.Intersect(VRect(0, 0, 10, 20));
  EXPECT_FALSE(region.Native().Contains(15, 2));
  region.Offset(100, 0);
  EXPECT_TRUE(region.Native().Contains(102, 7));
  const VRect b = region.Bounds();
  EXPECT_EQ(b.GetLeft(), 100);
  EXPECT_EQ(b.GetWidth(), 10);
  region.Intersect(VRect(0, 0, 5, 5));
  EXPECT_TRUE(region.IsEmpty());
}

}  // namespace
