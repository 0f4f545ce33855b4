// Side access along a splitter's axis, so that one rule serves vertical
// splitters (moving along h) and horizontal ones (moving along v).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct SplitAxis {
  bool vertical;  // a vertical splitter: moves along h
  int16_t& Lo(TbxRect& r) const { return vertical ? r.left : r.top; }
  int16_t& Hi(TbxRect& r) const { return vertical ? r.right : r.bottom; }
  int16_t& CrossLo(TbxRect& r) const { return vertical ? r.top : r.left; }
  int16_t& CrossHi(TbxRect& r) const { return vertical ? r.bottom : r.right; }
  int16_t Lo(const TbxRect& r) const { return vertical ? r.left : r.top; }
  int16_t Hi(const TbxRect& r) const { return vertical ? r.right : r.bottom; }
  int16_t CrossLo(const TbxRect& r) const { return vertical ? r.top : r.left; }
  int16_t CrossHi(const TbxRect& r) const { return vertical ? r.bottom : r.right; }
  uint8_t MoveFlag() const { return vertical ? 1 : 4; }
  uint8_t GrowFlag() const { return vertical ? 2 : 8; }
  // A rectangle from lo to hi along the axis, crossLo to crossHi across.
  TbxRect Band(int16_t lo, int16_t hi, int16_t crossLo, int16_t crossHi) const {
    return vertical ? TbxRect{crossLo, lo, crossHi, hi} : TbxRect{lo, crossLo, hi, crossHi};
  }
};
