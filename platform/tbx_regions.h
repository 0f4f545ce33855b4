// Regions of the drawing layer: sets of pixels kept as bands.
//
// A region is a list of horizontal bands, top to bottom, each a run of rows
// [top, bottom) sharing one sorted list of disjoint, non-touching intervals
// [left, right).  Adjacent bands always differ (equal ones are merged), so two
// regions holding the same pixels have the same bands and compare equal.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

struct TbxRegionBand {
  int16_t top;
  int16_t bottom;
  std::vector<int16_t> xs;  // left, right, left, right ...
  friend bool operator==(const TbxRegionBand&, const TbxRegionBand&) = default;
};

class TbxRegion {
 public:
  TbxRegion() = default;
  // The pixels of rect; empty for an empty or inverted rectangle.
  static TbxRegion FromRect(const TbxRect& rect);

  bool Empty() const { return bands_.empty(); }
  // The smallest rectangle holding every pixel ({0,0,0,0} when empty).
  TbxRect Bounds() const;
  // True when the region is one rectangle (or empty).
  bool IsRect() const;
  bool Contains(int16_t h, int16_t v) const;
  // True when any pixel of rect is in the region.
  bool IntersectsRect(const TbxRect& rect) const;
  const std::vector<TbxRegionBand>& Bands() const { return bands_; }

  friend bool operator==(const TbxRegion&, const TbxRegion&) = default;

 private:
  friend class TbxRegionBuilder;
  std::vector<TbxRegionBand> bands_;
};

// Collects spans row by row (in any order, overlapping or not) and makes the
// region holding all of them: the way shapes and pen strokes become regions.
class TbxRegionBuilder {
 public:
  void AddSpan(int32_t v, int32_t left, int32_t right) { AddRect(v, left, v + 1, right); }
  void AddRect(int32_t top, int32_t left, int32_t bottom, int32_t right);
  TbxRegion Build() const;
  // The region of bands already in the region's form (sorted, disjoint,
  // adjacent bands different).
  static TbxRegion Adopt(std::vector<TbxRegionBand> bands);

 private:
  struct Box {
    int32_t top, left, bottom, right;
  };
  std::vector<Box> boxes_;
};

TbxRegion TbxRegionUnion(const TbxRegion& a, const TbxRegion& b);
TbxRegion TbxRegionIntersect(const TbxRegion& a, const TbxRegion& b);
TbxRegion TbxRegionDiff(const TbxRegion& a, const TbxRegion& b);
TbxRegion TbxRegionXor(const TbxRegion& a, const TbxRegion& b);
TbxRegion TbxRegionOffset(const TbxRegion& region, int16_t dh, int16_t dv);
// Moves every edge dh inwards horizontally and dv vertically (negative values
// grow the region), as an inset of a rectangle does to each rectangle edge.
TbxRegion TbxRegionInset(const TbxRegion& region, int16_t dh, int16_t dv);

// Region recording: between Open and Close, the frames of shapes drawn in the
// current port are added to the recorded region instead of being drawn.
void TbxRegionOpen();
bool TbxRegionRecording();
void TbxRegionRecordAdd(const TbxRegion& frame);
// The region recorded since Open (empty without one); recording stops.
TbxRegion TbxRegionClose();
