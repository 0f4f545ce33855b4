// Arrangement of table boxes: spiral placement, clearance, relation routes and
// the final shift to 50 pixels from the edge.
#include "resources/pseudo/table_arrangement.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/pseudo/structure_resources_int.h"

namespace {

using namespace pseudo_test;

int32_t gLastProgress = 0, gMaxProgress = 0, gStarts = 0, gEnds = 0;
void Start(TbxConstPString, int16_t, int16_t, int16_t) { ++gStarts; }
void Update(int32_t v, int32_t m) {
  EXPECT_GE(v, gLastProgress) << "progress never goes back";
  gLastProgress = v;
  gMaxProgress = m;
}
void End() { ++gEnds; }

class ArrangementTest : public PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    TableArrangementHooks hooks;
    hooks.thermo_start = Start;
    hooks.thermo_update = Update;
    hooks.thermo_end = End;
    SetTableArrangementHooks(hooks);
    gLastProgress = gMaxProgress = gStarts = gEnds = 0;
    ref_ = Create("S.QzB");
    ASSERT_TRUE(CreateStructureDefaults(ref_));
  }
  void TearDown() override {
    SetTableArrangementHooks(TableArrangementHooks{});
    PseudoTest::TearDown();
  }
  // A table with n integer fields; its directory number.
  int16_t Table(const char* name, int16_t fields) {
    unsigned char p[32];
    p[0] = uint8_t(std::strlen(name));
    std::memcpy(p + 1, name, p[0]);
    int16_t number = 0;
    EXPECT_EQ(AddStructureTable(ref_, p, false, true, 300, 400, &number), kNoErr);
    TbxHandle h = Descriptor(number);
    std::vector<uint8_t> b = structure_int::BytesOf(h);
    b.resize(30 + size_t(fields) * 66, 0);
    for (int16_t k = 0; k < fields; ++k) b[30 + size_t(k) * 66 + 32] = 8;
    structure_int::Put16(b, 0, uint16_t(fields));
    EXPECT_TRUE(structure_int::SetBytes(h, b));
    PseudoWriteResource(h);
    return number;
  }
  TbxHandle Descriptor(int16_t table) {
    const std::vector<uint8_t> dir =
        structure_int::BytesOf(PseudoGetResource(kTableDirectoryType, 0, true));
    return PseudoGetResource(kTableDescriptorType, structure_int::TableDescriptorId(dir, table),
                             true);
  }
  TbxRect Box(int16_t table) {
    TbxRect r;
    std::memcpy(&r, &structure_int::BytesOf(Descriptor(table))[14], sizeof r);
    return r;
  }
  int16_t ref_ = 0;
};

bool Near(const TbxRect& a, const TbxRect& b, int gap) {
  return a.left - gap < b.right && b.left < a.right + gap && a.top - gap < b.bottom &&
         b.top < a.bottom + gap;
}

TEST_F(ArrangementTest, OneTableLandsAtFiftyFifty) {
  const int16_t t = Table("Customers", 3);
  const TbxRect before = Box(t);
  ASSERT_EQ(ArrangeTables(ref_), kNoErr);
  const TbxRect after = Box(t);
  EXPECT_EQ(after.left, 50);
  EXPECT_EQ(after.top, 50);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(gStarts, 1);
  EXPECT_EQ(gEnds, 1);
  EXPECT_EQ(gMaxProgress, 40000);
  EXPECT_EQ(gLastProgress, 40000) << "an early end advances to the table's share";
}

TEST_F(ArrangementTest, UnrelatedTablesKeepTheirClearance) {
  const int16_t a = Table("A", 2), b = Table("B", 5), c = Table("C", 1);
  ASSERT_EQ(ArrangeTables(ref_), kNoErr);
  const TbxRect ra = Box(a), rb = Box(b), rc = Box(c);
  EXPECT_FALSE(Near(ra, rb, 20));
  EXPECT_FALSE(Near(ra, rc, 20));
  EXPECT_FALSE(Near(rb, rc, 20));
  EXPECT_EQ(std::min({ra.left, rb.left, rc.left}), 50);
  EXPECT_EQ(std::min({ra.top, rb.top, rc.top}), 50);
  // The table with the most fields is placed first, on the spiral's start, and
  // the next one at the first free spot to its right.
  EXPECT_EQ(gLastProgress, 3 * 40000);
}

TEST_F(ArrangementTest, RelatedTablesStayCloseAndApart) {
  const int16_t a = Table("Orders", 2), b = Table("Customers", 2), c = Table("Lonely", 1);
  ASSERT_EQ(AddStructureRelation(ref_, a, 1, b, 1), kNoErr);
  const int16_t previous = Create("Other.QzB");
  ASSERT_NE(previous, ref_);
  ASSERT_EQ(ArrangeTables(ref_), kNoErr);
  EXPECT_EQ(PseudoCurResFile(), previous) << "the earlier current file is current again";
  PseudoUseResFile(ref_);
  const TbxRect ra = Box(a), rb = Box(b), rc = Box(c);
  EXPECT_FALSE(Near(ra, rb, 20));
  EXPECT_FALSE(Near(ra, rc, 20));
  // Related boxes end up side by side: well within one box width of each other.
  const int gapX = std::max(ra.left, rb.left) - std::min(ra.right, rb.right);
  EXPECT_LT(gapX, 100);
  EXPECT_LT(std::abs(ra.top - rb.top), 30);
}

TEST(TableArrangement, SegmentOverlapLength) {
  const TbxRect r{100, 10, 200, 50};  // top, left, bottom, right
  struct Case {
    int16_t x1, x2, y1, y2;
    int32_t expected;
  } cases[] = {
      {0, 5, 150, 150, 0},     // left of the box
      {0, 100, 150, 150, 40},  // across it
      {20, 30, 150, 150, 10},  // inside
      {0, 100, 90, 90, 0},     // above it
      {30, 30, 0, 300, 100},   // vertical, across
      {30, 30, 150, 300, 50},  // vertical, from inside
      {60, 60, 0, 300, 0},     // vertical, to its right
      {100, 0, 150, 150, 40},  // drawn right to left
  };
  for (const Case& c : cases)
    EXPECT_EQ(SegmentOverlapLength(c.x1, c.x2, c.y1, c.y2, r), c.expected)
        << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
}

TEST(TableArrangement, LinkAndRoute) {
  TableArrangement a;
  a.records.resize(3);
  for (TableRecord& r : a.records) {
    r.width = 100;
    r.height = 200;
  }
  LinkTables(0, 1, a);
  LinkTables(0, 1, a);
  EXPECT_EQ(a.records[0].neighbours, std::vector<int32_t>{1});
  EXPECT_EQ(a.records[1].neighbours, std::vector<int32_t>{0});
  EXPECT_EQ(a.records[0].outgoing, 2) << "counted also when linked already";
  EXPECT_EQ(a.records[1].incoming, 2);

  // Far apart: from the source's right side to the target's left side.
  a.records[0].x = 0;
  a.records[0].y = 0;
  a.records[1].x = 300;
  a.records[1].y = 0;
  a.records[2].stored = TbxRect{-1000, 150, 1000, 160};  // a box across the middle
  int32_t over = -1, length = 0;
  RelationRoute(0, 0, 1, 0, a, &over, &length);
  EXPECT_EQ(length, 200) << "title row to title row: one straight line";
  EXPECT_EQ(over, 10) << "the other box's stored rectangle is crossed";
  length = 0;
  RelationRoute(0, 0, 0, 0, a, &over, &length);
  EXPECT_EQ(length, 2 * 23) << "a loop out on the left";
}

}  // namespace
