#include "chart/module/dialogs/ct_preferences_dialog.h"

#include <algorithm>

#include "chart/module/dialogs/ct_dialog_previews.h"
#include "chart/module/dialogs/ct_dialog_support.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_pages.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kPreferencesTitle = 33;
constexpr int16_t kTypeMenu = 14555;
constexpr int16_t kEventChanged = 20;
constexpr int16_t kEventClick = 4;
constexpr int32_t kUnitsPerPixel = 1024;
constexpr int32_t kLeastPixels = 72;
constexpr int32_t kMaxUnits = 3584000;  // 3500 pixels
// The user area "us1" of the form.
constexpr int16_t kPreviewW = 148, kPreviewH = 108;

int32_t Width(const CtLongRectState& r) { return r.right - r.left; }
int32_t Height(const CtLongRectState& r) { return r.top - r.bottom; }

void PageSize(CtArea* area, int32_t* w, int32_t* h) {
  TbxFixed fw = 0, fh = 0;
  CtPageSizeFixed(&fw, &fh, area->settings.pageSetup);
  // Points are pixels at 72 dpi; a pixel is 1024 units.
  *w = std::max<int32_t>(fw >> 6, kLeastPixels * kUnitsPerPixel);
  *h = std::max<int32_t>(fh >> 6, kLeastPixels * kUnitsPerPixel);
}

// The value typed into a size field, corrected and shown again.
int32_t CorrectField(int32_t dialog, const char* name, int32_t maximum) {
  const int32_t units = CtDocumentLengthOfPixels(CtHostGetDialogLong(dialog, name), maximum);
  CtHostSetDialogLong(dialog, name, units / kUnitsPerPixel);
  return units;
}

struct Pages {
  int32_t pageW, pageH, maximum;
  int16_t cellW, cellH;
};

void ShowPages(int32_t dialog, const Pages& p, int32_t width, int32_t height) {
  CtShowPreview(dialog, "us1", kPreviewW, kPreviewH, [&](const TbxRect& r) {
    CtDrawPagesPreview(r, p.pageW, p.pageH, width, height, p.cellW, p.cellH);
  });
  CtHostRedrawObject(dialog, "us1");
}

// A press in the preview: while the button is down the cell under the
// mouse (in the preview's own coordinates) chooses the size, whole pages,
// at most the maximum.
void TrackPages(int32_t dialog, const Pages& p, int32_t* width, int32_t* height) {
  TbxPoint last{-1, -1};
  while (TbxMouseButtonHeld()) {
    TbxPoint at{};
    TbxGetMouse(&at);
    const int32_t across = std::max<int32_t>(0, at.h) / p.cellW + 1;
    const int32_t down = std::max<int32_t>(0, at.v) / p.cellH + 1;
    if (across == last.h && down == last.v) continue;
    last = TbxPoint{int16_t(down), int16_t(across)};
    *width = int32_t(std::min<int64_t>(int64_t(across) * p.pageW, p.maximum));
    *height = int32_t(std::min<int64_t>(int64_t(down) * p.pageH, p.maximum));
    CtHostSetDialogLong(dialog, "vWidth", *width / kUnitsPerPixel);
    CtHostSetDialogLong(dialog, "vHeight", *height / kUnitsPerPixel);
    ShowPages(dialog, p, *width, *height);
  }
}

}  // namespace

int32_t CtDocumentLengthOfPixels(int32_t pixels, int32_t maximum) {
  if (pixels <= kLeastPixels - 1) return kLeastPixels * kUnitsPerPixel;
  const int64_t units = int64_t(pixels) * kUnitsPerPixel;
  return units > maximum ? maximum : int32_t(units);
}

void CtPageCellSize(int32_t pageWidth, int32_t pageHeight, int16_t* w, int16_t* h) {
  *w = pageWidth >= pageHeight ? 9 : 7;
  *h = pageHeight >= pageWidth ? 9 : 7;
}

int32_t CtMaxDocumentLength(CtArea* area) {
  const int64_t zoom = std::max<int64_t>(area->view.zoom, 0x10000);
  // (2147483647 - 4.5 zoom) / zoom in 16.16.
  const int64_t limit = ((int64_t(0x7FFFFFFF) - 9 * zoom / 2) << 16) / zoom;
  return int32_t(std::min<int64_t>(limit, kMaxUnits));
}

void CtResizeDocument(CtArea* area, int32_t width, int32_t height) {
  CtLongRectState& b = area->editor.docBounds;
  if (width == Width(b) && height == Height(b)) return;
  const int32_t left = -(width / 2), top = height / 2;
  const int32_t dh = left - b.left, dv = top - b.top;
  b = {top, left, top - height, left + width};
  const TbxHandle list = area->objectList;
  for (int32_t i = 0; i < CtListCount(list); ++i) CtMoveObject(area, dh, dv, CtListAt(list, i));
  const TbxRect& r = area->contentRect;
  if (r.bottom > r.top && r.right > r.left) TbxInvalRect(r);
}

bool CtPreferencesDialog(CtArea* area) {
  int32_t pageW = 0, pageH = 0;
  PageSize(area, &pageW, &pageH);
  const int32_t maximum = CtMaxDocumentLength(area);
  const CtLongRectState& bounds = area->editor.docBounds;
  int32_t width = Width(bounds), height = Height(bounds);
  CtDialog d;
  const int32_t context = d.context();
  CtHostSetDialogLong(context, "vAlert", area->settings.chartOptionA != 0);
  CtHostSetDialogLong(context, "vWidth", width / kUnitsPerPixel);
  CtHostSetDialogLong(context, "vHeight", height / kUnitsPerPixel);
  CtSetPopUp(context, "vList", kTypeMenu,
             CtTypeListItemOfChartType(area, area->settings.defaultChartType));
  if (!d.Open("ct_Preferences", kPreferencesTitle)) return false;
  const int32_t dialog = d.dialog();
  CtHostRetainDialog(dialog);
  CtHostSetDialogLong(dialog, "vPrintH", area->settings.chartOptionB != 0);
  CtHostSetDialogLong(dialog, "vPrintV", area->settings.chartOptionB == 0);
  CtHostReleaseDialog(dialog);
  Pages pages{pageW, pageH, maximum, 9, 9};
  CtPageCellSize(pageW, pageH, &pages.cellW, &pages.cellH);
  ShowPages(dialog, pages, width, height);
  while (d.Step()) {
    CtHostRetainDialog(dialog);
    if (d.Raised(kEventChanged, "vWidth") || d.Hit("vWidth"))
      width = CorrectField(dialog, "vWidth", maximum);
    if (d.Raised(kEventChanged, "vHeight") || d.Hit("vHeight"))
      height = CorrectField(dialog, "vHeight", maximum);
    if (d.Raised(kEventClick, "us1")) TrackPages(dialog, pages, &width, &height);
    ShowPages(dialog, pages, width, height);
    CtHostReleaseDialog(dialog);
  }
  if (d.cancelled()) return false;
  width = CorrectField(dialog, "vWidth", maximum);
  height = CorrectField(dialog, "vHeight", maximum);
  const bool across = CtHostGetDialogLong(dialog, "vPrintH") != 0;
  const bool ask = CtHostGetDialogLong(dialog, "vAlert") != 0;
  const int16_t type =
      CtChartTypeOfTypeListItem(area, int16_t(CtHostGetDialogLong(dialog, "vList")));
  d.End();
  area->settings.chartOptionB = across ? 1 : 0;
  area->settings.chartOptionA = ask ? 1 : 0;
  if (type != 0) area->settings.defaultChartType = type;
  CtResizeDocument(area, width, height);
  CtMarkChanged(area);
  return true;
}
