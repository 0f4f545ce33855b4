// Where a press finds a window's frame part: the chart tests press the
// size, zoom and close boxes where the platform puts them.
#pragma once

#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_types.h"

// The first global point of the window's structure (top to bottom, left to
// right) where the platform finds part of that window; (-1, -1) for none.
inline TbxPoint WindowPartPoint(TbxWindow window, int16_t part) {
  const TbxRect s = TbxWindowStructureRect(window);
  for (int16_t v = s.top; v < s.bottom; ++v)
    for (int16_t h = s.left; h < s.right; ++h) {
      TbxWindow hit = 0;
      if (TbxWindowFind(TbxPoint{v, h}, &hit) == part && hit == window) return TbxPoint{v, h};
    }
  return TbxPoint{-1, -1};
}
