// Cell ranges: rectangular ranges of the cells of a cell view, 1-based and
// inclusive, and the arithmetic that keeps a selection a list of disjoint
// ranges.
//
// A range is (left column, top row, right column, bottom row).  2147483647
// as its right column or bottom row is an open end: to the last column or
// row (a range with an open bottom covers whole columns, one with an open
// right whole rows); an open end is never shifted by a renumbering.  A range
// is empty unless its right and bottom are both non-zero, right >= left and
// bottom >= top; the range made without arguments is (0, 0, 0, 0).
//
// AddToList adds a range's cells to a list of disjoint ranges (a union:
// ranges it contains go, a range of the same rows or columns that it touches
// is widened and added again, a range it overlaps otherwise leaves the parts
// of it outside to be added); SubtractFromList removes a range's cells (a
// difference: ranges are cut into the parts outside it).  Both work through
// a list of pending ranges of their own rather than calling themselves, so a
// list of many ranges costs memory, never the process's stack.
//
// Not thread-safe.  May yield: no.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"

class VCellRange : public VObject {
 public:
  static constexpr int32_t kOpen = 2147483647;

  VCellRange() = default;
  VCellRange(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : left_(left), top_(top), right_(right), bottom_(bottom) {}
  VCellRange(const VCellRange& other) = default;
  VCellRange& operator=(const VCellRange& other) = default;

  void Set(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
  }
  void Assign(const VCellRange& range) { *this = range; }

  int32_t GetLeft() const { return left_; }
  int32_t GetTop() const { return top_; }
  int32_t GetRight() const { return right_; }
  int32_t GetBottom() const { return bottom_; }
  bool IsRightOpen() const { return right_ == kOpen; }
  bool IsBottomOpen() const { return bottom_ == kOpen; }

  bool IsEmpty() const { return right_ == 0 || bottom_ == 0 || right_ < left_ || bottom_ < top_; }
  // The other range lies entirely inside this one.
  bool Contains(const VCellRange& range) const {
    return range.left_ >= left_ && range.right_ <= right_ && range.top_ >= top_ &&
           range.bottom_ <= bottom_;
  }
  bool ContainsCell(int32_t column, int32_t row) const {
    return column >= left_ && column <= right_ && row >= top_ && row <= bottom_;
  }
  // Unless one lies entirely left of, above, right of or below the other.
  bool Intersects(const VCellRange& range) const {
    return !(range.right_ < left_ || range.left_ > right_ || range.bottom_ < top_ ||
             range.top_ > bottom_);
  }
  // This becomes the intersection; all four 0 when it is empty.
  void IntersectWith(const VCellRange& range);

  void AdjustForColumnInsertion(int32_t at, int32_t count);
  void AdjustForRowInsertion(int32_t at, int32_t count);
  void AdjustForColumnDeletion(int32_t first, int32_t count);
  void AdjustForRowDeletion(int32_t first, int32_t count);

  // The union of the list's cells with this range's.
  void AddToList(std::vector<VCellRange>* list) const;
  // The list's cells less this range's.
  void SubtractFromList(std::vector<VCellRange>* list) const;

  friend bool operator==(const VCellRange& a, const VCellRange& b) {
    return a.left_ == b.left_ && a.top_ == b.top_ && a.right_ == b.right_ && a.bottom_ == b.bottom_;
  }

 private:
  int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// A selection: ranges in list order, disjoint after each operation below.
using VCellRangeList = std::vector<VCellRange>;

// Whether every cell of range is in one of the list's ranges.
bool ListCoversRange(const VCellRangeList& list, const VCellRange& range);
