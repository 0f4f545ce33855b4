#include "kernel/values/vshape.h"

#include <algorithm>

namespace {

int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

TbxRect TbxRectOf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return TbxRect{Clamp16(top), Clamp16(left), Clamp16(bottom), Clamp16(right)};
}

void VShape::SetLocation(int32_t left, int32_t top) {
  left_ = left;
  top_ = top;
}

void VShape::SetSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

bool VShape::Contains(const VPoint& p) const {
  return !IsEmpty() && p.h >= left_ && p.h < GetRight() && p.v >= top_ && p.v < GetBottom();
}

void VShape::Inset(int32_t dx, int32_t dy) {
  SetLocation(left_ + dx, top_ + dy);
  SetSize(width_ - 2 * dx, height_ - 2 * dy);
}

void VShape::Union(const VShape& o) {
  if (o.IsEmpty()) return;
  if (IsEmpty()) {
    SetLocation(o.left_, o.top_);
    SetSize(o.width_, o.height_);
    return;
  }
  const int32_t l = std::min(left_, o.left_), t = std::min(top_, o.top_);
  const int32_t r = std::max(GetRight(), o.GetRight()), b = std::max(GetBottom(), o.GetBottom());
  SetLocation(l, t);
  SetSize(r - l, b - t);
}

void VShape::Intersect(const VShape& o) {
  const int32_t l = std::max(left_, o.left_), t = std::max(top_, o.top_);
  const int32_t r = std::min(GetRight(), o.GetRight()), b = std::min(GetBottom(), o.GetBottom());
  if (IsEmpty() || o.IsEmpty() || r <= l || b <= t) {
    SetSize(0, 0);
    return;
  }
  SetLocation(l, t);
  SetSize(r - l, b - t);
}
