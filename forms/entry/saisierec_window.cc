// The window fitting of a data-entry context: the size limits its form
// record keeps, and the fit of the form to its window (form event 35, and
// an update that finds the window's size changed since the last fit).
#include <algorithm>

#include "forms/context/form_window.h"
#include "forms/entry/saisierec.h"
#include "forms/lists/form_scroller.h"
#include "forms/records/form_records.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int32_t kFormFixedWidthByte = 112;
constexpr int32_t kFormFixedHeightByte = 113;

// The window's content size (its port's rectangle).
bool ContentSize(VFormWindow* window, int16_t* width, int16_t* height) {
  if (!window || !window->GetHWND()) return false;
  const TbxRect r = TbxWindowContentRect(window->GetHWND());
  *width = int16_t(std::max(0, r.right - r.left));
  *height = int16_t(std::max(0, r.bottom - r.top));
  return true;
}

}  // namespace

bool saisierec::GetWidthLimits(int16_t* least, int16_t* greatest) {
  const TbxHandle form = form_record();
  *least = *greatest = 0;
  if (!form || TbxHandleGetSize(form) < kFormHeightMax + 2) return false;
  *least = ObjGet16(form, kFormWidthMin);
  *greatest = ObjGet16(form, kFormWidthMax);
  return ObjGet8(form, kFormFixedWidthByte) != 0;
}

bool saisierec::GetHeightLimits(int16_t* least, int16_t* greatest) {
  const TbxHandle form = form_record();
  *least = *greatest = 0;
  if (!form || TbxHandleGetSize(form) < kFormHeightMax + 2) return false;
  *least = ObjGet16(form, kFormHeightMin);
  *greatest = ObjGet16(form, kFormHeightMax);
  return ObjGet8(form, kFormFixedHeightByte) != 0;
}

void saisierec::SetWidthLimits(int16_t least, int16_t greatest) {
  const TbxHandle form = form_record();
  if (!form || TbxHandleGetSize(form) < kFormHeightMax + 2) return;
  ObjPut16(form, kFormWidthMin, least);
  ObjPut16(form, kFormWidthMax, greatest);
}

void saisierec::SetSizeFixed(bool width, bool fixed) {
  const TbxHandle form = form_record();
  if (!form || TbxHandleGetSize(form) < kFormHeightMax + 2) return;
  const uint8_t value = fixed ? 1 : 0;
  ObjPutBytes(form, width ? kFormFixedWidthByte : kFormFixedHeightByte, &value, 1);
}

void saisierec::SetHeightLimits(int16_t least, int16_t greatest) {
  const TbxHandle form = form_record();
  if (!form || TbxHandleGetSize(form) < kFormHeightMax + 2) return;
  ObjPut16(form, kFormHeightMin, least);
  ObjPut16(form, kFormHeightMax, greatest);
}

void saisierec::AdjustToWindow(bool invalidate) {
  int16_t width = 0, height = 0;
  if (!ContentSize(window(), &width, &height)) return;
  fitted_width = width;
  fitted_height = height;
  // The scroll bars take their room beside the visible part.
  SetVisibleWidth(int16_t(std::max<int32_t>(0, width - VScrollBarWidth())));
  SetVisibleHeight(int16_t(std::max<int32_t>(0, height - HScrollBarHeight())));
  UpdateScrollExtent(true);
  // A window grown past the content scrolls back within the new limits.
  SetScrollH(std::min<int32_t>(scroll_h(), MaxScrollH()), true, false);
  SetScrollV(std::min<int32_t>(scroll_v(), MaxScrollV()), true, false);
  if (scroller()) scroller()->UpdateValues();
  if (invalidate) InvalRect(TbxRect{0, 0, height, width});
}

bool saisierec::WindowSizeChanged() {
  int16_t width = 0, height = 0;
  if (!ContentSize(window(), &width, &height)) return false;
  return width != fitted_width || height != fitted_height;
}
