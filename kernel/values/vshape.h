// Geometry values of the framework: points, shapes and rectangles in 32-bit
// coordinates (x across, y down).  They belong to the drawing layer; they sit
// with the kernel's values because the system object already fills rectangles
// (VSystem::GetScreenRect).  Regions are in drawing/geometry/vgeometry.h.
//
// A shape is a rectangle with a place (left, top) and a size (width, height);
// it holds the pixels left <= x < left + width, top <= y < top + height, so a
// shape with a width or height of 0 or less holds none.  Conversions to the
// platform's 16-bit rectangles clamp each edge to the 16-bit range.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

struct VPoint {
  int32_t h = 0;
  int32_t v = 0;
  void Get(int32_t* outH, int32_t* outV) const {
    *outH = h;
    *outV = v;
  }
  void Set(int32_t newH, int32_t newV) {
    h = newH;
    v = newV;
  }
  void Offset(int32_t dh, int32_t dv) {
    h += dh;
    v += dv;
  }
  friend bool operator==(const VPoint&, const VPoint&) = default;
};

// The platform's rectangle of 16-bit edges for 32-bit ones (clamped).
TbxRect TbxRectOf(int32_t left, int32_t top, int32_t right, int32_t bottom);

class VShape : public VObject {
 public:
  VShape() = default;
  VShape(int32_t left, int32_t top, int32_t width, int32_t height)
      : left_(left), top_(top), width_(width), height_(height) {}

  // The first own virtual operations: the place and the size.
  virtual void SetLocation(int32_t left, int32_t top);
  virtual void SetSize(int32_t width, int32_t height);
  void SetOrigin(int32_t left, int32_t top) { SetLocation(left, top); }

  int32_t GetLeft() const { return left_; }
  int32_t GetTop() const { return top_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetRight() const { return left_ + width_; }
  int32_t GetBottom() const { return top_ + height_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }

  bool Contains(const VPoint& point) const;
  void Move(int32_t dh, int32_t dv) { SetLocation(left_ + dh, top_ + dv); }
  // Moves every edge inwards by dx and dy (negative values grow the shape).
  void Inset(int32_t dx, int32_t dy);
  // Becomes the smallest rectangle holding both; an empty one adds nothing.
  void Union(const VShape& other);
  // Becomes the part both hold (empty, at this shape's place, when none).
  void Intersect(const VShape& other);

  TbxRect ToTbxRect() const { return TbxRectOf(left_, top_, GetRight(), GetBottom()); }

 protected:
  int32_t left_ = 0;
  int32_t top_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

class VRect : public VShape {
 public:
  VRect() = default;
  VRect(int32_t left, int32_t top, int32_t width, int32_t height)
      : VShape(left, top, width, height) {}
  static VRect FromTbx(const TbxRect& r) {
    return VRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  ~VRect() override = default;
  // Place and size in one call, through the virtual operations (location
  // first), so that a derived shape hears of both; 0 (nobody reads it).
  int32_t SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    SetLocation(left, top);
    SetSize(width, height);
    return 0;
  }
};
