// A header's help tip: the header under the pointer that has a tip number
// shows the tip's text over the header (the tips of the program's help, or
// the string-list item the tip refers to).
#include <string>

#include "grid/view/grid_view.h"
#include "gui/split/cell_view.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/tips/tips_manager.h"
#include "shell/toolbar/tooltips.h"

bool VGridView::ShowHeaderTip(const VPoint& point) {
  if (!AreColumnHeadersShown()) return false;
  const int32_t height = GetHeaderHeight(false);
  if (point.v < 0 || point.v >= height) return false;
  VSplittedPane* pane = GetCurrentPane();
  VCellScrolledView* cells = pane != nullptr ? VCellView::CellsOf(pane) : nullptr;
  const int32_t scroll = cells != nullptr ? cells->GetScrollOffset().h : 0;
  const int32_t column = GetColumnAtPosition(point.h + scroll, false);
  if (column < 1 || column > CountColumns()) return false;
  VGridHeader* header = GetHeader(column);
  if (header == nullptr || header->tipReference == 0) return false;
  unsigned char text[256];
  if (!GetTipForObject(header->tipReference, header->derived[0], header->derived[1], owner_, 0,
                       text, int32_t(sizeof text)))
    return false;
  // The header's rectangle on the screen, then in the current port.
  const VPoint at = GetGlobalPosition();
  const int32_t left = at.h + GetColumnLeft(column, false) - scroll;
  TbxPoint topLeft{int16_t(at.v), int16_t(left)};
  TbxPoint bottomRight{int16_t(at.v + height), int16_t(left + GetColumnWidth(column, false))};
  TbxPointGlobalToLocal(&topLeft);
  TbxPointGlobalToLocal(&bottomRight);
  ShowToolTip(std::string(reinterpret_cast<const char*>(text + 1), text[0]),
              TbxRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h}, 0, 0);
  return CurrentToolTip().window != 0;
}
