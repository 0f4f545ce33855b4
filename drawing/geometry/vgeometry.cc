#include "drawing/geometry/vgeometry.h"

#include <algorithm>

namespace {

int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

void VRegion::SetRect(const VShape& shape) { region_ = TbxRegion::FromRect(shape.ToTbxRect()); }

void VRegion::Intersect(const VShape& shape) {
  region_ = TbxRegionIntersect(region_, TbxRegion::FromRect(shape.ToTbxRect()));
}

void VRegion::Intersect(const VRegion& other) {
  region_ = TbxRegionIntersect(region_, other.region_);
}

void VRegion::Subtract(const VShape& shape) {
  region_ = TbxRegionDiff(region_, TbxRegion::FromRect(shape.ToTbxRect()));
}

void VRegion::Union(const VShape& shape) {
  region_ = TbxRegionUnion(region_, TbxRegion::FromRect(shape.ToTbxRect()));
}

void VRegion::Offset(int32_t dh, int32_t dv) {
  region_ = TbxRegionOffset(region_, Clamp16(dh), Clamp16(dv));
}
