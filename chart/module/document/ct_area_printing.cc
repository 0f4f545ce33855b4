#include "chart/module/document/ct_area_printing.h"

#include <algorithm>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kNearby = 15 * 1024;
constexpr int32_t kNotMeasured = -1;

// The view the slices are drawn in: zoom 1.0 and the document's top-left
// at the given port point, lowered by what was printed.
void SliceView(CtArea* area, int16_t portH, int16_t portV, int32_t printed) {
  const CtLongRectState& d = area->editor.docBounds;
  CtSetZoom(area, kCtZoomOne);
  CtSetPortOrigin(area, portH, portV);
  CtSetDocOrigin(area, d.left, d.top - CtPixelsToUnitsLong(area, printed));
}

}  // namespace

int32_t CtPrintHeight(CtArea* area) {
  if (area->pageBreak == 0) {
    area->pageBreak = kNotMeasured;
    return 0;
  }
  if (area->pageBreak < 0) {
    int32_t height = 0;
    if (CtListCount(area->objectList) > 0) {
      const CtViewState view = area->view;
      SliceView(area, 0, 0, 0);
      int32_t lowest = area->editor.docBounds.top;
      for (int32_t i = 0; i < CtListCount(area->objectList); ++i)
        lowest = std::min(lowest, CtObjectBoundsOf(area, CtListAt(area->objectList, i)).bottom);
      height = CtUnitsToPixelsLong(area, area->editor.docBounds.top - lowest);
      area->view = view;
    }
    area->pageBreak = height;
    area->printOffset = 0;
  }
  return std::max<int32_t>(area->pageBreak, 0);
}

void CtPrintAreaSlice(CtArea* area) {
  TbxRegion* clip = CtNewClipRegion();
  CtTextState text{};
  CtSaveTextState(&text);
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  TbxPenReset();
  const TbxRect& r = area->areaRect;
  TbxPortClipRect(r);
  const CtViewState view = area->view;
  SliceView(area, r.left, r.top, area->printOffset);
  CtLongRect doc{};
  CtPortToDocRect(area, r, &doc);
  doc.top += kNearby, doc.bottom -= kNearby, doc.left -= kNearby, doc.right += kNearby;
  const uint8_t forPicture = area->editor.recordingPicture;
  area->editor.recordingPicture = 1;
  CtDrawListInRect(area, doc, area->objectList);
  area->editor.recordingPicture = forPicture;
  area->view = view;
  TbxPenStateSet(pen);
  CtRestoreTextState(text);
  CtRestoreClipRegion(&clip);
  const int32_t height = r.bottom - r.top;
  area->pageBreak = std::max<int32_t>(area->pageBreak - height, 0);
  area->printOffset += height;
}

void CtPrintAreaEvent(CtArea* area, CtEventRecord* event) {
  switch (event->what) {
    case 6:
      CtPrintHeight(area);
      CtPrintAreaSlice(area);
      area->pageBreak = kNotMeasured;
      break;
    case 27:
      event->message = 0;
      area->printOffset = 0;
      break;
    case 28: event->message = CtPrintHeight(area); break;
    case 29: CtPrintAreaSlice(area); break;
    default: break;
  }
}
