// The bands and rows of a list form in its window: a list context of
// 300 x 200 pixels at the window's origin, without records.
#include "forms/context/form_list_context.h"

#include <gtest/gtest.h>

#include <array>

#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "language/forms/object_records.h"
#include "tests/form_builder.h"

namespace {

// top, left, bottom, right
std::array<int, 4> Sides(const TbxRect& r) { return {r.top, r.left, r.bottom, r.right}; }
using Four = std::array<int, 4>;

struct ListContext {
  // F, H, D, B.
  explicit ListContext(std::initializer_list<int16_t> limits) : context(TbxHandle{}, nullptr) {
    int16_t l[4];
    std::copy(limits.begin(), limits.end(), l);
    context.SetBandLimits(l);
    context.SetVisibleSize(300, 200);
  }
  VFormListContext context;
};

TEST(ListBands, TheBandsAndRowsInTheWindow) {
  ListContext list({100, 20, 40, 70});
  VFormListContext& c = list.context;
  EXPECT_EQ(Sides(c.GetHeaderRect()), (Four{0, 0, 20, 300}));
  EXPECT_EQ(Sides(c.GetDetailRect()), (Four{20, 0, 140, 300}));  // 200 - (F - D)
  EXPECT_EQ(Sides(c.GetBreakRect()), (Four{140, 0, 170, 300}));  // its bottom 200 - (F - B)
  EXPECT_EQ(c.GetFooterEdge(false), 200);
  EXPECT_EQ(c.GetDetailHeight(true), 20);
  EXPECT_EQ(c.GetDetailHeight(false), 120);
  EXPECT_EQ(Sides(c.GetRowRect(0)), (Four{20, 0, 40, 300}));
  EXPECT_EQ(Sides(c.GetRowRect(5)), (Four{120, 0, 140, 300}));
  EXPECT_EQ(Sides(c.GetRowRect(6)), (Four{0, 0, 0, 0})) << "wholly below the detail area";
  EXPECT_EQ(c.GetScrollStepV(), 20);
  struct Case {
    TbxRect rect;
    int32_t count, first, withRecords, slots;
  };
  const Case cases[] = {
      {{20, 0, 140, 300}, 3, 0, 3, 6},   // the whole area, three records
      {{20, 0, 140, 300}, 10, 0, 6, 6},  // more records than rows
      {{50, 0, 70, 300}, 10, 1, 2, 2},   // a band across two rows
      {{100, 0, 140, 300}, 2, 4, 0, 2},  // below the last record
  };
  for (const Case& k : cases) {
    int32_t first = -9, with = -9, slots = -9;
    c.GetVisibleRows(k.rect, k.count, &first, &with, &slots);
    EXPECT_EQ(first, k.first) << k.rect.top;
    EXPECT_EQ(with, k.withRecords) << k.rect.top;
    EXPECT_EQ(slots, k.slots) << k.rect.top;
  }
}

TEST(ListBands, ADetailLimitAtTheHeaderLimitGivesRowsOfNoHeight) {
  ListContext list({100, 40, 40, 60});
  VFormListContext& c = list.context;
  EXPECT_EQ(c.GetDetailHeight(true), 0);
  EXPECT_EQ(c.GetScrollStepV(), 0);
  int32_t width = 0, height = -1;
  c.GetScrollExtent(&width, &height);
  EXPECT_EQ(height, 0);
  // The divisions count the height as 1.
  int32_t first = -1, with = -1, slots = -1;
  c.GetVisibleRows(TbxRect{45, 0, 48, 300}, 10, &first, &with, &slots);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(slots, 3);
  // Every point of the detail area lies below the last record.
  int32_t row = 0;
  EXPECT_EQ(c.HitTestRow(TbxPoint{50, 10}, &row), kRowHitBelow);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(c.HitTestRow(TbxPoint{10, 10}, &row), kRowHitOutside);
}

TEST(ListBands, FooterObjectsStayWhileTheListScrollsSideways) {
  FormBuilder form(1);
  form.Add(1, kFormObjRectangle, {0, 0, 10, 900});  // wider than the list
  ListContext list({100, 20, 40, 70});
  VFormListContext& c = list.context;
  ASSERT_TRUE(c.AdoptFormRecord(form.Take()));
  int16_t limits[4] = {100, 20, 40, 70};
  c.SetBandLimits(limits);
  c.UpdateScrollExtent(true);
  c.SetScrollH(50, false, false);
  struct Case {
    TbxRect object;
    int16_t left;
  };
  const Case cases[] = {
      {{5, 10, 15, 60}, -40},   // header
      {{45, 10, 55, 60}, -40},  // break
      {{80, 10, 90, 60}, 10},   // footer
  };
  for (const Case& k : cases) {
    TbxRect out;
    c.ConvertRect(&out, k.object);
    EXPECT_EQ(out.left, k.left) << k.object.top;
  }
  // A detail object in row 2 moves with the rows.
  EXPECT_EQ(c.ConvertRectInRow(TbxRect{22, 10, 38, 60}, 2).top, 62);
}

TEST(ListBands, AHeaderObjectReachingTheDetailLimitStretchesWithTheWindow) {
  ListContext list({100, 20, 40, 70});
  VFormListContext& c = list.context;
  const TbxRect spanning{10, 0, 45, 50};
  EXPECT_EQ(c.ConvertRectInRow(spanning, -1).bottom, 45 - 70 + 170);
  c.SetVisibleSize(300, 300);
  EXPECT_EQ(c.ConvertRectInRow(spanning, -1).bottom, 45 - 70 + 270);
  // One that ends above the limit keeps its height.
  EXPECT_EQ(c.ConvertRectInRow(TbxRect{10, 0, 18, 50}, -1).bottom, 18);
}

TEST(ListRows, ObjectsAreClassifiedForTheRowsTheyAreDrawnIn) {
  FormBuilder form(1);
  auto put8 = [](TbxHandle h, int32_t at, uint8_t v) { ObjPutBytes(h, at, &v, 1); };
  // In list order: an opaque header object over the detail band first.
  const TbxHandle cover = form.Add(1, kFormObjRectangle, {10, 0, 45, 300}, "cover");
  put8(cover, kShapeFilled, 1);
  const TbxHandle detail = form.Add(1, kFormObjRectangle, {22, 10, 38, 60}, "detail");
  const TbxHandle button = form.AddVariable(1, 2, {22, 70, 38, 120}, "button", "vB");
  const TbxHandle selectedOnly = form.Add(1, kFormObjRectangle, {22, 130, 38, 180}, "sel");
  put8(selectedOnly, kObjRowFilter, 1);
  const TbxHandle unselectedOnly = form.Add(1, kFormObjRectangle, {22, 190, 38, 240}, "unsel");
  put8(unselectedOnly, kObjRowFilter, 2);
  const TbxHandle header = form.Add(1, kFormObjRectangle, {0, 0, 8, 50}, "header");
  ListContext list({100, 20, 40, 70});
  VFormListContext& c = list.context;
  ASSERT_TRUE(c.AdoptFormRecord(form.Take()));
  int16_t limits[4] = {100, 20, 40, 70};
  c.SetBandLimits(limits);
  constexpr uint32_t rows = VFormListContext::kDrawnInRows, once = VFormListContext::kDrawnOnce,
                     selected = VFormListContext::kDrawnInSelected,
                     empty = VFormListContext::kDrawnInEmptyRows;
  struct Case {
    TbxHandle record;
    uint32_t bits, bitsEnteringInList;
  };
  const Case cases[] = {
      {cover, once | selected, once | selected},
      {detail, rows | empty | selected, rows | empty | selected},
      {button, 0, rows | selected},  // a control only while rows are entered
      {selectedOnly, selected, selected},
      {unselectedOnly, rows | empty, rows | empty},
      {header, once, once},
  };
  for (const bool entering : {false, true}) {
    c.set_enter_in_list(entering);
    c.ClassifyObjects();
    for (const Case& k : cases) {
      unsigned char name[32];
      ObjectName(k.record, name);
      EXPECT_EQ(FormObjectOfRecord(k.record)->state_bits() & 0x0F,
                entering ? k.bitsEnteringInList : k.bits)
          << std::string(reinterpret_cast<const char*>(name + 1), name[0])
          << (entering ? " entering" : "");
    }
  }
}

}  // namespace
