#include "kernel/containers/drop_area.h"

#include <gtest/gtest.h>

namespace {

class FakeProperties : public VDragDropProperties {
 public:
  FakeProperties(uint32_t actions, int32_t left, int32_t right, int32_t top, int32_t bottom)
      : actions_(actions), left_(left), right_(right), top_(top), bottom_(bottom) {}
  uint32_t GetActions() const override { return actions_; }
  void GetMargins(int32_t* left, int32_t* right, int32_t* top, int32_t* bottom) const override {
    *left = left_;
    *right = right_;
    *top = top_;
    *bottom = bottom_;
  }

 private:
  uint32_t actions_;
  int32_t left_, right_, top_, bottom_;
};

const TbxRect kRect = {10, 20, 30, 40};  // top, left, bottom, right

TEST(DropAreaContainsPoint, NeedsPropertiesWithActions) {
  FakeProperties none(0, 5, 5, 5, 5);
  EXPECT_FALSE(DropAreaContainsPoint(nullptr, &kRect, TbxPoint{15, 25}));
  EXPECT_FALSE(DropAreaContainsPoint(&none, &kRect, TbxPoint{15, 25}));
}

TEST(DropAreaContainsPoint, EachMarginWidensItsOwnSide) {
  // Distinct margins, so a mix-up of their order shows; the right one has a
  // high half that does not count.
  FakeProperties props(0x400, /*left*/ 1, /*right*/ 0x10002, /*top*/ 3, /*bottom*/ 4);
  struct Case {
    const char* name;
    int16_t v, h;
    bool inside;
  };
  const Case kCases[] = {
      {"centre", 15, 25, true},
      {"within the top margin", 7, 25, true},
      {"above it", 6, 25, false},
      {"within the left margin", 15, 19, true},
      {"left of it", 15, 18, false},
      {"within the bottom margin", 33, 25, true},
      {"on the widened bottom edge", 34, 25, false},
      {"within the right margin", 15, 41, true},
      {"on the widened right edge", 15, 42, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(DropAreaContainsPoint(&props, &kRect, TbxPoint{c.v, c.h}), c.inside) << c.name;
  }
}

TEST(DropAreaContainsPoint, WithoutMarginsTheBottomAndRightEdgesAreOutside) {
  FakeProperties props(1, 0, 0, 0, 0);
  EXPECT_TRUE(DropAreaContainsPoint(&props, &kRect, TbxPoint{10, 20}));
  EXPECT_FALSE(DropAreaContainsPoint(&props, &kRect, TbxPoint{30, 25}));
  EXPECT_FALSE(DropAreaContainsPoint(&props, &kRect, TbxPoint{15, 40}));
}

}  // namespace
