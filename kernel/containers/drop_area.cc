#include "kernel/containers/drop_area.h"

#include "platform/tbx_geometry.h"

bool DropAreaContainsPoint(const VDragDropProperties* properties, const TbxRect* rect,
                           TbxPoint point) {
  if (!properties || properties->GetActions() == 0) return false;
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  properties->GetMargins(&left, &right, &top, &bottom);
  TbxRect area = *rect;
  area.top = static_cast<int16_t>(area.top - static_cast<int16_t>(top));
  area.left = static_cast<int16_t>(area.left - static_cast<int16_t>(left));
  area.bottom = static_cast<int16_t>(area.bottom + static_cast<int16_t>(bottom));
  area.right = static_cast<int16_t>(area.right + static_cast<int16_t>(right));
  return TbxPointInRect(point, &area);
}
