// Regions of the drawing framework over the platform's regions; the point,
// shape and rectangle values are the framework's (kernel/values/vshape.h).
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "kernel/values/vshape.h"
#include "platform/tbx_regions.h"

// A set of pixels over the platform's regions.
class VRegion : public VObject {
 public:
  VRegion() = default;
  explicit VRegion(const TbxRegion& region) : region_(region) {}

  bool IsEmpty() const { return region_.Empty(); }
  void SetRect(const VShape& shape);
  void Intersect(const VShape& shape);
  void Intersect(const VRegion& other);
  void Subtract(const VShape& shape);
  void Union(const VShape& shape);
  void Offset(int32_t dh, int32_t dv);
  VRect Bounds() const { return VRect::FromTbx(region_.Bounds()); }
  // The platform's region (what the native drawing calls take).
  const TbxRegion& Native() const { return region_; }

 private:
  TbxRegion region_;
};
