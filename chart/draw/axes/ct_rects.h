// Small rectangle helpers of the chart drawing.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/tbx_types.h"

inline bool CtRectEmpty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

// Unites r into *out; an empty *out is replaced, an empty r skipped.
inline void CtUniteRect(const TbxRect& r, TbxRect* out) {
  if (CtRectEmpty(r)) return;
  if (CtRectEmpty(*out)) {
    *out = r;
    return;
  }
  out->top = std::min(out->top, r.top);
  out->left = std::min(out->left, r.left);
  out->bottom = std::max(out->bottom, r.bottom);
  out->right = std::max(out->right, r.right);
}

inline bool CtRectsIntersect(const TbxRect& a, const TbxRect& b) {
  return !CtRectEmpty(a) && !CtRectEmpty(b) && a.left < b.right && b.left < a.right &&
         a.top < b.bottom && b.top < a.bottom;
}

inline bool CtRectContains(const TbxRect& r, TbxPoint p) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

inline TbxRect CtOffsetRect(const TbxRect& r, int32_t dh, int32_t dv) {
  return TbxRect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv),
                 int16_t(r.right + dh)};
}

// r moved so that its top-left corner is (h, v), its size kept.
inline TbxRect CtMoveRectTo(const TbxRect& r, int32_t h, int32_t v) {
  return CtOffsetRect(r, h - r.left, v - r.top);
}
