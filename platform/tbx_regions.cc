// Regions as bands of intervals and their set operations.
#include "platform/tbx_regions.h"

#include <algorithm>
#include <limits>

namespace {

enum class Op { kUnion, kIntersect, kDiff, kXor };

bool Keep(Op op, bool a, bool b) {
  switch (op) {
    case Op::kUnion: return a || b;
    case Op::kIntersect: return a && b;
    case Op::kDiff: return a && !b;
    case Op::kXor: return a != b;
  }
  return false;
}

int16_t Clamp16(int32_t value) {
  return int16_t(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

// Combines two sorted interval lists by sweeping their edges: between two
// consecutive edges the inside of each list is constant.
std::vector<int16_t> CombineIntervals(const std::vector<int16_t>& a, const std::vector<int16_t>& b,
                                      Op op) {
  std::vector<int16_t> out;
  size_t i = 0, j = 0;
  bool in_a = false, in_b = false;
  bool inside = false;
  while (i < a.size() || j < b.size()) {
    const int32_t x =
        std::min<int32_t>(i < a.size() ? a[i] : INT32_MAX, j < b.size() ? b[j] : INT32_MAX);
    while (i < a.size() && a[i] == x) in_a = !in_a, ++i;
    while (j < b.size() && b[j] == x) in_b = !in_b, ++j;
    const bool now = Keep(op, in_a, in_b);
    if (now != inside) {
      // An interval ending where the next starts is one interval.
      if (now && !out.empty() && out.back() == x) {
        out.pop_back();
      } else {
        out.push_back(int16_t(x));
      }
      inside = now;
    }
  }
  return out;
}

void Append(std::vector<TbxRegionBand>& bands, int16_t top, int16_t bottom,
            std::vector<int16_t> xs) {
  if (xs.empty() || top >= bottom) return;
  if (!bands.empty() && bands.back().bottom == top && bands.back().xs == xs) {
    bands.back().bottom = bottom;
    return;
  }
  bands.push_back(TbxRegionBand{top, bottom, std::move(xs)});
}

const std::vector<int16_t>& IntervalsAt(const std::vector<TbxRegionBand>& bands, size_t& k,
                                        int32_t v) {
  static const std::vector<int16_t> kNone;
  while (k < bands.size() && bands[k].bottom <= v) ++k;
  if (k < bands.size() && bands[k].top <= v) return bands[k].xs;
  return kNone;
}

std::vector<TbxRegionBand> Combine(const std::vector<TbxRegionBand>& a,
                                   const std::vector<TbxRegionBand>& b, Op op) {
  std::vector<int32_t> ys;
  for (const auto* list : {&a, &b}) {
    for (const TbxRegionBand& band : *list) {
      ys.push_back(band.top);
      ys.push_back(band.bottom);
    }
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<TbxRegionBand> out;
  size_t ka = 0, kb = 0;
  for (size_t y = 0; y + 1 < ys.size(); ++y) {
    const auto& ia = IntervalsAt(a, ka, ys[y]);
    const auto& ib = IntervalsAt(b, kb, ys[y]);
    if (ia.empty() && ib.empty()) continue;
    Append(out, int16_t(ys[y]), int16_t(ys[y + 1]), CombineIntervals(ia, ib, op));
  }
  return out;
}

}  // namespace

TbxRegion TbxRegion::FromRect(const TbxRect& rect) {
  TbxRegionBuilder builder;
  builder.AddRect(rect.top, rect.left, rect.bottom, rect.right);
  return builder.Build();
}

TbxRect TbxRegion::Bounds() const {
  if (bands_.empty()) return TbxRect{0, 0, 0, 0};
  int16_t left = std::numeric_limits<int16_t>::max();
  int16_t right = std::numeric_limits<int16_t>::min();
  for (const TbxRegionBand& band : bands_) {
    left = std::min(left, band.xs.front());
    right = std::max(right, band.xs.back());
  }
  return TbxRect{bands_.front().top, left, bands_.back().bottom, right};
}

bool TbxRegion::IsRect() const {
  return bands_.size() <= 1 && (Empty() || bands_[0].xs.size() == 2);
}

bool TbxRegion::Contains(int16_t h, int16_t v) const {
  for (const TbxRegionBand& band : bands_) {
    if (v < band.top) return false;
    if (v >= band.bottom) continue;
    for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
      if (h >= band.xs[i] && h < band.xs[i + 1]) return true;
    }
    return false;
  }
  return false;
}

bool TbxRegion::IntersectsRect(const TbxRect& rect) const {
  return !TbxRegionIntersect(*this, FromRect(rect)).Empty();
}

void TbxRegionBuilder::AddRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  top = Clamp16(top), bottom = Clamp16(bottom), left = Clamp16(left), right = Clamp16(right);
  if (left < right && top < bottom) boxes_.push_back(Box{top, left, bottom, right});
}

// Between two consecutive box edges the set of boxes over a row is constant:
// each such run of rows is one band, its intervals the merged box spans.
TbxRegion TbxRegionBuilder::Build() const {
  std::vector<int32_t> ys;
  for (const Box& box : boxes_) {
    ys.push_back(box.top);
    ys.push_back(box.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Box> boxes = boxes_;
  std::sort(boxes.begin(), boxes.end(), [](const Box& x, const Box& y) { return x.left < y.left; });
  std::vector<TbxRegionBand> bands;
  for (size_t y = 0; y + 1 < ys.size(); ++y) {
    std::vector<int16_t> xs;
    for (const Box& box : boxes) {
      if (box.top > ys[y] || box.bottom <= ys[y]) continue;
      if (!xs.empty() && box.left <= xs.back()) {
        xs.back() = std::max<int16_t>(xs.back(), int16_t(box.right));
      } else {
        xs.push_back(int16_t(box.left));
        xs.push_back(int16_t(box.right));
      }
    }
    Append(bands, int16_t(ys[y]), int16_t(ys[y + 1]), std::move(xs));
  }
  return Adopt(std::move(bands));
}

TbxRegion TbxRegionBuilder::Adopt(std::vector<TbxRegionBand> bands) {
  TbxRegion region;
  region.bands_ = std::move(bands);
  return region;
}

namespace {

TbxRegion FromBands(std::vector<TbxRegionBand> bands) {
  return TbxRegionBuilder::Adopt(std::move(bands));
}

// Every interval widened (d > 0) or narrowed (d < 0) by d on each side.
TbxRegion SpreadHorizontally(const TbxRegion& region, int32_t d) {
  TbxRegionBuilder builder;
  for (const TbxRegionBand& band : region.Bands()) {
    for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
      builder.AddRect(band.top, band.xs[i] - d, band.bottom, band.xs[i + 1] + d);
    }
  }
  return builder.Build();
}

TbxRegion GrowVertically(const TbxRegion& region, int32_t d) {
  TbxRegionBuilder builder;
  for (const TbxRegionBand& band : region.Bands()) {
    for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
      builder.AddRect(band.top - d, band.xs[i], band.bottom + d, band.xs[i + 1]);
    }
  }
  return builder.Build();
}

// A row survives a vertical shrink by d when no pixel outside the region lies
// within d rows of it: the region less the grown outside.
TbxRegion ShrinkVertically(const TbxRegion& region, int32_t d) {
  if (region.Empty()) return region;
  TbxRect box = region.Bounds();
  box.top = Clamp16(box.top - 1);
  box.bottom = Clamp16(box.bottom + 1);
  const TbxRegion outside = TbxRegionDiff(TbxRegion::FromRect(box), region);
  return TbxRegionDiff(region, GrowVertically(outside, d));
}

}  // namespace

TbxRegion TbxRegionUnion(const TbxRegion& a, const TbxRegion& b) {
  return FromBands(Combine(a.Bands(), b.Bands(), Op::kUnion));
}
TbxRegion TbxRegionIntersect(const TbxRegion& a, const TbxRegion& b) {
  return FromBands(Combine(a.Bands(), b.Bands(), Op::kIntersect));
}
TbxRegion TbxRegionDiff(const TbxRegion& a, const TbxRegion& b) {
  return FromBands(Combine(a.Bands(), b.Bands(), Op::kDiff));
}
TbxRegion TbxRegionXor(const TbxRegion& a, const TbxRegion& b) {
  return FromBands(Combine(a.Bands(), b.Bands(), Op::kXor));
}

TbxRegion TbxRegionOffset(const TbxRegion& region, int16_t dh, int16_t dv) {
  std::vector<TbxRegionBand> bands = region.Bands();
  for (TbxRegionBand& band : bands) {
    band.top = Clamp16(band.top + dv);
    band.bottom = Clamp16(band.bottom + dv);
    for (int16_t& x : band.xs) x = Clamp16(x + dh);
  }
  // Clamping at the coordinate limits can make bands meet: rebuild then.
  TbxRegionBuilder builder;
  for (const TbxRegionBand& band : bands) {
    for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
      builder.AddRect(band.top, band.xs[i], band.bottom, band.xs[i + 1]);
    }
  }
  return builder.Build();
}

TbxRegion TbxRegionInset(const TbxRegion& region, int16_t dh, int16_t dv) {
  TbxRegion out = SpreadHorizontally(region, -dh);
  if (dv > 0) return ShrinkVertically(out, dv);
  if (dv < 0) return GrowVertically(out, -dv);
  return out;
}

namespace {
struct Recording {
  bool open = false;
  TbxRegion region;
};
Recording& Rec() {
  static Recording recording;
  return recording;
}
}  // namespace

void TbxRegionOpen() { Rec() = Recording{true, {}}; }
bool TbxRegionRecording() { return Rec().open; }
void TbxRegionRecordAdd(const TbxRegion& frame) {
  // Outlines combine by exclusive or: a frame inside another makes a hole.
  if (Rec().open) Rec().region = TbxRegionXor(Rec().region, frame);
}
TbxRegion TbxRegionClose() {
  TbxRegion out = std::move(Rec().region);
  Rec() = Recording{};
  return out;
}
