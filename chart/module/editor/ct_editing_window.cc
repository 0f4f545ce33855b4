#include "chart/module/editor/ct_editing_window.h"

#include <vector>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/routines/ct_errors.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int16_t kTitleMenus = 7;
constexpr int16_t kWindowBarWidth = 16;
constexpr int16_t kFormBarWidth = 13;
// A document window with its size box and zoom box.
constexpr int16_t kDocumentWindowProc = 8;

std::vector<uint32_t>& HiddenWindows() {
  static std::vector<uint32_t> hidden;
  return hidden;
}

// The host's other visible windows are hidden while the chart window is open.
void HideOtherWindows(uint32_t own) {
  HiddenWindows().clear();
  for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w))
    if (w != own && TbxWindowIsVisible(w)) HiddenWindows().push_back(w);
  for (uint32_t w : HiddenWindows()) TbxWindowHide(w);
}

void ShowHiddenWindows() {
  for (uint32_t w : HiddenWindows()) {
    TbxWindowShow(w);
    TbxWindowSelect(w);
  }
  HiddenWindows().clear();
}

TbxRect LocalRect(uint32_t window) {
  const TbxRect g = TbxWindowContentRect(window);
  return TbxRect{0, 0, int16_t(g.bottom - g.top), int16_t(g.right - g.left)};
}

}  // namespace

TbxRect CtEditingWindowRect() {
  TbxRect r{};
  if (const TbxWindow front = TbxWindowFront()) r = TbxWindowContentRect(front);
  if (r.bottom - r.top < 100 || r.right - r.left < 100) {
    r = gCtGlobals->screenBounds;
    if (r.bottom - r.top < 100 || r.right - r.left < 100) r = TbxRect{0, 0, 480, 640};
  }
  const TbxRect bar = TbxMenuBarRect();
  const int16_t down = int16_t((bar.bottom - bar.top) / 2 + 5);
  return TbxRect{int16_t(r.top + down + 10), int16_t(r.left + 10), int16_t(r.bottom + down - 10),
                 int16_t(r.right - 10)};
}

void CtInstallWindowMenus(CtArea* area) {
  CtViewLayout& l = area->layout;
  const std::vector<int16_t> bar = TbxMenuBarGet();
  l.savedMenuCount = 0;
  for (int16_t id : bar)
    if (l.savedMenuCount < int16_t(sizeof l.savedMenuIds / sizeof l.savedMenuIds[0]))
      l.savedMenuIds[l.savedMenuCount++] = id;
  std::vector<int16_t> ids(bar);
  for (int16_t i = 0; i < kCtMenuCount; ++i) {
    const TbxMenu menu = gCtGlobals->menus[i];
    if (menu == 0) continue;
    // Titles go on the bar, the submenus into the hierarchical list.
    if (i < kTitleMenus) ids.push_back(int16_t(kCtFirstMenuId + i));
    else TbxMenuInsert(menu, kTbxMenuHierarchical);
  }
  TbxMenuBarSet(ids);
  TbxMenuBarDraw();
}

void CtRemoveWindowMenus(CtArea* area) {
  CtViewLayout& l = area->layout;
  for (int16_t i = 0; i < kCtMenuCount; ++i)
    if (gCtGlobals->menus[i] != 0) TbxMenuDelete(int16_t(kCtFirstMenuId + i));
  TbxMenuBarSet(std::vector<int16_t>(l.savedMenuIds, l.savedMenuIds + l.savedMenuCount));
  TbxMenuBarDraw();
  l.savedMenuCount = 0;
}

int16_t CtOpenEditingWindow(CtArea* area) {
  CtViewLayout& l = area->layout;
  if (l.editWindow != 0) return kCtOk;
  const TbxRect bounds = CtEditingWindowRect();
  const uint8_t* title = area->docName[0] != 0 ? area->docName : area->name;
  const uint32_t window =
      TbxWindowNew(bounds, title, false, kDocumentWindowProc, kTbxWindowInFront, true, 0);
  if (window == 0) return kCtErrMemory;
  area->savedKind = area->kind;
  area->savedActive = area->active;
  area->kind = kCtAreaWindow;
  CtInstallWindowMenus(area);
  l.savedHostWindow = area->hostWindow;
  l.savedAreaRect = area->areaRect;
  l.savedScrollBarWidth = area->scrollBarWidth;
  CtDisposeScrollBars(area);
  l.editWindow = window;
  area->hostWindow = TbxWindowGetPort(window);
  area->areaRect = LocalRect(window);
  area->frame = area->areaRect;
  area->clipLimit = area->areaRect;
  area->scrollBarWidth = kWindowBarWidth;
  TbxPortSet(area->hostWindow);
  CtCreateScrollBars(area, window, area->frame, l.hBarShown != 0, l.vBarShown != 0, &area->hScroll,
                     &area->vScroll);
  CtRelayout(area);
  TbxWindowShow(window);
  TbxWindowSelect(window);
  HideOtherWindows(window);
  if (CtEditor().reset_menus != nullptr) CtEditor().reset_menus(area);
  return kCtOk;
}

void CtCloseEditingWindow(CtArea* area) {
  CtViewLayout& l = area->layout;
  if (l.editWindow == 0) return;
  area->kind = area->savedKind;
  area->active = area->savedActive;
  CtRemoveWindowMenus(area);
  CtDisposeScrollBars(area);
  TbxWindowHide(l.editWindow);
  TbxWindowDispose(l.editWindow);
  l.editWindow = 0;
  area->hostWindow = l.savedHostWindow;
  area->areaRect = l.savedAreaRect;
  area->scrollBarWidth = l.savedScrollBarWidth > 0 ? l.savedScrollBarWidth : kFormBarWidth;
  ShowHiddenWindows();
  if (area->hostWindow != 0 && TbxPortExists(area->hostWindow)) {
    TbxPortSet(area->hostWindow);
    CtAreaDrawRect(*area, l.stripShown != 0 && area->kind == kCtAreaForm, &area->frame);
    CtAreaClipLimitFromHost(area);
    if (area->kind == kCtAreaForm) {
      CtCreateScrollBars(area, TbxPortWindow(area->hostWindow), area->frame, l.hBarShown != 0,
                         l.vBarShown != 0, &area->hScroll, &area->vScroll);
      CtRelayout(area);
    }
    CtInvalidateRect(area, area->areaRect);
  }
}
