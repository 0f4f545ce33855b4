#include "chart/module/editor/ct_window_loop.h"

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_area_windows.h"
#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/editor/ct_area_display.h"
#include "chart/module/editor/ct_area_events.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_key_handler.h"
#include "chart/module/editor/ct_tool_clicks.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/editor/ct_zoom.h"
#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_cursors.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_scrap.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr uint16_t kEveryEvent = 0xFFFF;
// The insertion point blinks every 32 ticks here; the loop wakes at half.
constexpr int32_t kCaretTicks = 32;
constexpr int16_t kArrowCursorId = 14500, kWatchCursorId = 4, kTextCursorId = 1;
constexpr int16_t kCreateCursorId = 14502, kSpecialCursorId = 14501, kSelectCursorId = 14503;
constexpr int16_t kInactive = 255;

bool Inside(const TbxRect& r, TbxPoint p) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

TbxPoint MouseIn(const CtArea* area) {
  const TbxPort saved = TbxPortGet();
  if (area->hostWindow != 0 && TbxPortExists(area->hostWindow)) TbxPortSet(area->hostWindow);
  TbxPoint p{};
  TbxMouseGetLocal(&p);
  TbxPortSet(saved);
  return p;
}

void CheckClipboard(CtArea* area) {
  CtGlobals* g = gCtGlobals;
  const int16_t now = int16_t(TbxScrapChangeCount());
  if (now == g->moduleClipboard.changeCount) return;
  CtForgetClipboard(area);
  g->moduleClipboard.changeCount = now;
}

void Update(CtEventRecord* e, CtArea* area) {
  const uint32_t window = uint32_t(e->message);
  if (window != area->layout.editWindow) return;
  CtCheckScreenColors(area);
  CtUpdateAreaWindow(area, area->hostWindow);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(area->hostWindow);
  CtDrawAreaDecorations(area);
  TbxPortSet(saved);
}

}  // namespace

bool CtLoopRefusesCaller() {
  const CtGlobals* g = gCtGlobals;
  if (g == nullptr || !g->loopWaiting) return false;
  int32_t process = 0;
  if (CtHostCurrentProcess(&process) != 0) return false;
  return process != g->loopProcess;
}

int32_t CtEventWaitTicks(const CtArea* area) {
  if (area->layout.noCursorHandling) return kCtWaitForever;
  if (area->layout.hRulerShown || area->layout.vRulerShown) return 1;
  if (area->editedText) return kCaretTicks / 2;
  return kCtWaitForever;
}

void CtWindowEventLoop(CtArea* area) {
  CtGlobals* g = gCtGlobals;
  const TbxHandle handle = CtHandleOfArea(area);
  if (!handle) return;
  const TbxHandle savedLoop = g->loopArea;
  int32_t process = 0;
  CtHostCurrentProcess(&process);
  ++g->loopDepth;
  do {
    g->loopArea = handle;
    CheckClipboard(area);
    CtEventRecord event{};
    const int32_t wait = CtEventWaitTicks(area);
    const uint8_t outerWaiting = g->loopWaiting;
    const int32_t outerProcess = g->loopProcess;
    g->loopWaiting = 1;
    g->loopProcess = process;
    const int16_t came = CtHostNextEvent(&event, kEveryEvent, wait);
    g->loopWaiting = outerWaiting;
    g->loopProcess = outerProcess;
    // The wait may have let the module shut down or the area close.
    if (gCtGlobals != g || !CtIsOpenArea(handle)) break;
    area = CtAreaOf(handle);
    // A host that gives no events cannot run the window: the session ends.
    if (came < 0) {
      area->editRequested = 0;
      break;
    }
    if (came == 1) {
      area->eventPhase = 0;
      CtDispatchToolboxEvent(&event, area);
      if (!CtIsOpenArea(handle)) break;
      // The menus follow what the event did (the selection, the undo
      // step), as after every turn of the loop.
      area->layout.menusNeedRefresh[0] = 0;
      if (CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
      CtCallEventMethod(int32_t(handle.id), area);
      CtCheckFrontWindowKind(area);
      CtTrackCursorRegion(area);
    } else {
      CtAreaIdle(area);
      CtAdjustCursor(area);
    }
  } while (CtIsOpenArea(handle) && CtAreaOf(handle)->editRequested);
  if (gCtGlobals == g) {
    g->loopArea = savedLoop;
    --g->loopDepth;
  }
}

void CtDispatchToolboxEvent(CtEventRecord* e, CtArea* area) {
  switch (e->what) {
    case 0: CtAreaIdle(area); break;
    case 1: {
      const TbxEvent down{uint16_t(e->what), uint32_t(e->message), uint32_t(e->when), e->where,
                          uint16_t(e->modifiers)};
      CtMouseDown(area, down);
      break;
    }
    case 3:
    case 5: CtAreaKeyDown(area, e->message, e->modifiers); break;
    case 6: Update(e, area); break;
    case 8:
      if (uint32_t(e->message) != area->layout.editWindow) break;
      if (gCtGlobals->hostToolbar) CtHostToolbarUpdate((e->modifiers & 1) ? 0 : 1);
      CtActivateAreaWindow(area->layout.editWindow, area, (e->modifiers & 1) != 0);
      break;
    default: break;
  }
}

void CtAreaIdle(CtArea* area) {
  if (CtEditor().tip_idle != nullptr) CtEditor().tip_idle(area, MouseIn(area));
  // The caret of the text being edited blinks: the text is drawn over the
  // chart, so its frame is drawn again at the next update when the caret
  // showed or hid.
  if (const TbxTextEdit edit = CtTextRecordOf(area->editedText);
      edit != 0 && TbxTextEditCaretStep(edit)) {
    CtInvalidateRect(area, CtObjectFrame(area, area->editedText));
  }
  const TbxPoint p = MouseIn(area);
  bool changed = false;
  for (int16_t i = 0; i < kCtToolCount; ++i) {
    const bool over = area->layout.toolStripShown && Inside(area->layout.toolButtons[i], p);
    if (area->layout.toolHover[i] != (over ? 1 : 0)) changed = true;
    area->layout.toolHover[i] = over ? 1 : 0;
  }
  const bool overButton = area->layout.chartButtonShown && Inside(area->layout.chartButton, p);
  if (area->layout.chartButtonHover != (overButton ? 1 : 0)) changed = true;
  area->layout.chartButtonHover = overButton ? 1 : 0;
  if (changed && CtBandShown(area)) CtInvalidateRect(area, area->layout.bandRect);
}

void CtBeginBusy(CtArea* area) {
  CtGlobals* g = gCtGlobals;
  if (g->busyCount == 0 && !area->layout.noCursorHandling) CtSetCursorId(kWatchCursorId);
  ++g->busyCount;
}

bool CtEndBusy() {
  CtGlobals* g = gCtGlobals;
  if (--g->busyCount < 0) g->busyCount = 0;
  return g->busyCount == 0;
}

void CtSetCursorId(int16_t id) {
  if (id == kArrowCursorId) {
    TbxCursorSet(nullptr);
    return;
  }
  if (const TbxHandle cursor = TbxCursorGet(id)) TbxCursorSetRecord(cursor);
  else TbxCursorSet(nullptr);
}

void CtArrowCursor(CtArea* /*area*/) {
  if (CtEndBusy()) CtSetCursorId(kArrowCursorId);
}
void CtCreateCursor(CtArea* /*area*/) {
  if (CtEndBusy()) CtSetCursorId(kCreateCursorId);
}
void CtSpecialCursor(CtArea* /*area*/) {
  if (CtEndBusy()) CtSetCursorId(kSpecialCursorId);
}
void CtTextCursor(CtArea* /*area*/) {
  if (CtEndBusy()) CtSetCursorId(kTextCursorId);
}
void CtSelectCursor(CtArea* /*area*/) {
  if (CtEndBusy()) CtSetCursorId(kSelectCursorId);
}

void CtToolCursor(CtArea* area) {
  const int16_t tool = area->editor.tool;
  const CtToolEntry& entry = gCtGlobals->toolEntries[tool >= 0 && tool < kCtToolCount ? tool : 0];
  if (entry.creationKind != 0) CtCreateCursor(area);
  else if (tool != 0) CtArrowCursor(area);
  else if (area->editedText) CtTextCursor(area);
  else CtSelectCursor(area);
}

void CtAdjustCursor(CtArea* area) {
  const TbxPoint p = MouseIn(area);
  TbxRect visible{};
  if (area->hostWindow != 0 && TbxPortVisRgnBounds(area->hostWindow, &visible) &&
      Inside(visible, p) && Inside(area->contentRect, p)) {
    CtToolCursor(area);
    return;
  }
  CtArrowCursor(area);
}

void CtTrackCursorRegion(CtArea* area) {
  if (area->layout.noCursorHandling) return;
  const TbxWindow front = TbxWindowFront();
  if (front == 0) return;
  const int16_t kind = TbxWindowGetKind(front);
  if (kind == kTbxDialogKind) {
    CtArrowCursor(area);
    return;
  }
  if (kind != kTbxUserKind) return;
  if (Inside(area->contentRect, MouseIn(area))) CtAdjustCursor(area);
  else CtArrowCursor(area);
}

void CtCheckFrontWindowKind(CtArea* area) {
  const TbxWindow front = TbxWindowFront();
  const int16_t kind = front != 0 ? TbxWindowGetKind(front) : 0;
  if (kind == area->layout.frontKind) return;
  area->layout.frontKind = kind;
  CtEnableChartMenus(area, kind == kTbxUserKind);
}

void CtEnableChartMenus(CtArea* area, bool enable) {
  CtViewLayout& l = area->layout;
  if ((l.chartMenusEnabled != 0) == enable) return;
  auto set = [&](int16_t menu, int16_t item, bool on) {
    uint32_t& mask = area->menuEntries[menu].enableMask;
    if (on) mask |= 1u << item;
    else mask &= ~(1u << item);
    if (const TbxMenu ref = gCtGlobals->menus[menu - 1]) {
      if (on) TbxMenuItemEnable(ref, item);
      else TbxMenuItemDisable(ref, item);
    }
  };
  for (int16_t item : {4, 5, 10, 11}) set(2, item, enable);
  if (!enable) {
    uint8_t kind = 0;
    set(3, 1, CtUndoIsDone(area, &kind));
    for (int16_t item : {3, 4, 5, 6}) set(3, item, true);
  }
  for (int16_t item : {7, 9}) set(3, item, enable);
  bool wholeChanged = false;
  for (int16_t menu = 4; menu <= 7; ++menu) {
    const bool now = (area->menuEntries[menu].enableMask & 1u) != 0;
    if (now == enable) continue;
    set(menu, 0, enable);
    wholeChanged = true;
  }
  if (wholeChanged) {
    if (area->kind == kCtAreaForm && l.stripShown && CtEditor().draw_strips != nullptr)
      CtEditor().draw_strips(area);
    else if (area->kind == kCtAreaWindow) {
      TbxMenuHighlight(0);
      TbxMenuBarDraw();
    }
  }
  l.chartMenusEnabled = enable ? 1 : 0;
}

void CtActivateAreaWindow(uint32_t window, CtArea* area, bool activate) {
  TbxWindowHighlight(window, activate);
  const int16_t kind = TbxWindowGetKind(window);
  if (kind < 0) {
    TbxWindowInvalRect(window, TbxPortRect());
    return;
  }
  if (kind != kTbxUserKind) return;
  for (TbxControl control : TbxControlsOf(window))
    TbxControlHilite(control, activate ? 0 : kInactive);
  if (activate && CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
}

void CtSetAreaActive(CtArea* area, bool active) {
  area->active = active ? 1 : 0;
  for (uint32_t bar : {area->hScroll, area->vScroll})
    if (bar != 0) TbxControlHilite(bar, active ? 0 : kInactive);
  if (active && CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
}

void CtCheckScreenColors(CtArea* area) {
  CtGlobals* g = gCtGlobals;
  if (!g->colorDrawing) return;
  TbxRect bounds{};
  int16_t depth = 0;
  TbxDeviceGetInfo(TbxDeviceGetMain(), &bounds, &depth);
  if (depth != g->depthSeen) {
    g->depthSeen = depth;
    CtBeginBusy(area);
    CtArrowCursor(area);
  }
}

void CtDrawAreaDecorations(CtArea* area) {
  // The decorations lie around the content, outside its clip.
  const TbxRegion clip = TbxPortGetClip();
  CtClipToRect(area, area->areaRect);
  if (CtEditor().draw_strips != nullptr) CtEditor().draw_strips(area);
  const CtViewLayout& l = area->layout;
  if (l.hRulerShown || l.vRulerShown) {
    if (CtEditor().draw_rulers != nullptr) {
      CtEditor().draw_rulers(area);
    } else {
      // Without the ruler marks the rulers' bands still show where they are.
      for (const TbxRect& r : {l.cornerBox, l.hRulerRect, l.vRulerRect}) {
        TbxRectErase(r);
        TbxRectFrame(r);
      }
    }
  }
  if (l.hBarShown && l.zoomBoxShown) CtDrawZoomBox(area);
  TbxPortSetClip(clip);
}
