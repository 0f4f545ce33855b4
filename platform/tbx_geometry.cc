#include "platform/tbx_geometry.h"

bool TbxPointInRect(TbxPoint point, const TbxRect* rect) {
  return point.v >= rect->top && point.v < rect->bottom && point.h >= rect->left &&
         point.h < rect->right;
}
