#include "chart/module/editor/ct_area_events.h"

#include <cstring>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_area_store.h"
#include "chart/module/document/ct_area_windows.h"
#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_area_display.h"
#include "chart/module/editor/ct_editing_window.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_key_handler.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/editor/ct_window_loop.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "chart/module/support/ct_text.h"
#include "kernel/system/host_objects.h"
#include "language/values/value_cell.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_scrap.h"
#include "platform/tbx_transfer.h"

namespace {

constexpr int16_t kCornerSide = 13;
constexpr int16_t kButtonCorner = 12;
constexpr int16_t kPartNone = 0, kPartStrip = 1, kPartBody = 3, kPartWindowButton = 9;
constexpr int16_t kPartCorner = 10;

// The editing items the host's edit events run (codes 30, 31, 33 to 35).
int16_t EditItemOf(int16_t code) {
  switch (code) {
    case 30: return 1;
    case 31: return 3;
    case 33: return 5;
    case 34: return 6;
    case 35: return 9;
    default: return 0;
  }
}

void CheckClipboard() {
  CtGlobals* g = gCtGlobals;
  const int16_t now = int16_t(TbxScrapChangeCount());
  if (now == g->moduleClipboard.changeCount) return;
  if (CtArea* area = CtAreaOf(g->currentArea)) CtForgetClipboard(area);
  g->moduleClipboard.changeCount = now;
}

bool Inside(const TbxRect& r, TbxPoint p) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

int16_t ClickPart(const CtArea* area, TbxPoint point) {
  if (area->layout.stripShown && area->kind == kCtAreaForm) {
    TbxRect strip = area->areaRect;
    strip.bottom = int16_t(strip.top + gCtGlobals->menuStripMetrics.height);
    if (Inside(strip, point)) {
      TbxRect button = strip;
      button.left = int16_t(button.right - strip.bottom + strip.top);
      return area->windowButtonShown && Inside(button, point) ? kPartWindowButton : kPartStrip;
    }
  }
  if (area->layout.hBarShown || area->layout.vBarShown) {
    const TbxRect corner{int16_t(area->areaRect.bottom - kCornerSide),
                         int16_t(area->areaRect.right - kCornerSide), area->areaRect.bottom,
                         area->areaRect.right};
    if (Inside(corner, point)) return area->boundField > 0 ? kPartCorner : kPartNone;
  }
  return kPartBody;
}

// A click in a shown scroll bar scrolls; true when one took it.
bool ClickScrollBars(CtArea* area, TbxPoint point) {
  for (uint32_t bar : {area->hScroll, area->vScroll}) {
    if (bar == 0 || !TbxControlIsVisible(bar)) continue;
    const int16_t part = TbxControlTestPart(bar, point);
    if (part == 0) continue;
    CtClickScrollBar(area, bar, part, point);
    return true;
  }
  return false;
}

// The host's event codes of an in-place area that need the area's own
// picture of the document (129 and 130).
void AnswerPicture(CtArea* area, CtEventRecord* e) {
  TbxHandle list{};
  bool copy = false;
  if (CtObjectListOf(area, true, -1, &copy, &list) != 0 || !list) {
    e->message = e->when = 0;
    e->where = {0, 0};
    e->modifiers = 0;
    return;
  }
  TbxHandle picture{};
  const int16_t code = CtObjectsToPicture(area, list, &picture, true);
  if (copy) CtDisposeHandle(list);
  if (code != 0 || !picture) {
    e->message = e->when = 0;
    e->where = {0, 0};
    e->modifiers = 0;
    return;
  }
  CtHLock(picture);
  e->message = int32_t(picture.id);  // the locked data travels by its handle id
  e->when = CtHandleSize(picture);
  e->modifiers = 0;
  std::memcpy(&e->where, &picture.id, sizeof picture.id);
}

void SetAreaActive(CtArea* area, bool on);

void RunEditingSession(TbxHandle handle) {
  CtArea* area = CtAreaOf(handle);
  CtGlobals* g = gCtGlobals;
  const int32_t toolbar = CtHostToolbarHeight();
  g->hostToolbar = toolbar != 0 ? 1 : 0;
  if (g->hostToolbar) CtHostToolbarUpdate(0);
  if (CtOpenEditingWindow(area) == 0) CtWindowEventLoop(area);
  area = CtAreaOf(handle);
  if (area == nullptr) return;
  if (g->hostToolbar) CtHostToolbarUpdate(1);
  CtCloseEditingWindow(area);
}

}  // namespace

void CtAreaClick(CtArea* area, TbxPoint point, int16_t modifiers, bool restricted) {
  const int16_t part = ClickPart(area, point);
  if (restricted && part != kPartBody) return;
  switch (part) {
    case kPartStrip: {
      int16_t menu = 0, item = 0;
      if (CtEditor().track_menu_strip != nullptr)
        CtEditor().track_menu_strip(area, point, &menu, &item);
      gCtGlobals->commandOrigin = kCtOriginMenu;
      if (menu != 0 && item != 0 && CtEditor().menu_command != nullptr)
        CtEditor().menu_command(area, menu, item);
      break;
    }
    case kPartBody:
      if ((area->layout.hBarShown || area->layout.vBarShown) && ClickScrollBars(area, point)) break;
      if (!restricted && CtEditor().content_click != nullptr)
        CtEditor().content_click(area, point, modifiers);
      break;
    case kPartWindowButton:
      if (CtEditor().track_window_button == nullptr || CtEditor().track_window_button(area, point))
        area->editRequested = 1;
      break;
    default: break;
  }
}

void CtInPlaceAreaEvent(CtEventRecord* e, TbxHandle handle) {
  CtArea* area = CtAreaOf(handle);
  const bool enterable =
      area->settings.acceptsInput && area->kind != kCtAreaWindow && area->layout.editWindow == 0;
  if (area->layout.redrawBars) {
    for (uint32_t bar : {area->hScroll, area->vScroll})
      if (bar != 0 && TbxControlIsVisible(bar)) CtDrawScrollBar(area, bar);
    area->layout.redrawBars = 0;
  }
  switch (e->what) {
    case 0:
      if (area->active) CtAreaIdle(area);
      break;
    case 1:
      if (area->settings.acceptsInput || area->layout.editWindow == 0)
        CtAreaClick(area, e->where, e->modifiers, !enterable);
      break;
    case 3:
    case 5:
      if (!enterable || !CtAreaKeyDown(area, e->message, e->modifiers))
        e->message = kCtAnswerKeyNotTaken;
      break;
    case 6:
      CtCheckScreenColors(area);
      if (e->when == 1) CtReloadCheck(area, uint16_t(e->modifiers) >= 256);
      else if (e->when == 2) CtLoadAreaDocument(area, false);
      CtRedrawInPlaceArea(area);
      CtDrawAreaDecorations(area);
      area->layout.redrawBars = 0;
      break;
    case 18:
      if (area->active) CtAdjustCursor(area);
      else CtArrowCursor(area);
      break;
    case 21:
      gCtGlobals->activeArea = {};
      if (e->message != 1 && !area->active) {
        SetAreaActive(area, true);
        area->eventPhase = 3;
      }
      break;
    case 22:
      gCtGlobals->activeArea = handle;
      if (e->message != 1 && area->active) {
        SetAreaActive(area, false);
        area->eventPhase = 4;
      }
      CtAutoStoreArea(area);
      break;
    case 27:
    case 28:
    case 29: e->message = 0; break;
    case 30:
    case 31:
    case 33:
    case 34:
    case 35:
      if (enterable) CtEditCommand(area, EditItemOf(e->what));
      break;
    case 32: CtEditCommand(area, 4); break;
    case 43:
      if (area->active && CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
      break;
    case 50: {
      e->modifiers = int16_t(kCtAnswerMinimumSize);
      const uint16_t halves[2] = {300, 150};
      std::memcpy(&e->message, halves, sizeof halves);
      break;
    }
    case 70: CtReloadCheck(area, true); break;
    case 71:
      if (area->layout.request80 != 0) {
        const bool same = area->layout.request80 == e->when;
        for (uint32_t bar : {area->hScroll, area->vScroll}) {
          if (bar == 0) continue;
          if (same && area->layout.barsShown) TbxControlSetVisibility(bar, true, false);
          else if (!same) TbxControlHide(bar);
        }
      }
      break;
    case 72: {
      if (e->when != 0 && e->when != e->message) {
        CtDropPendingInvalidations(handle);
      } else if (area->hostWindow != 0 && CtCollectingInvalidations(area)) {
        const TbxRegion pending = CtEndCollectingInvalidations(area);
        CtInvalidateRegionInPort(area->hostWindow, pending);
      }
      break;
    }
    case 128: e->modifiers = 3; break;
    case 129: AnswerPicture(area, e); break;
    case 130: {
      uint32_t id = 0;
      std::memcpy(&id, &e->where, sizeof id);
      CtDisposeHandle(TbxHandle{id});
      break;
    }
    case 131:
      if (CtEditor().tip_idle != nullptr) CtEditor().tip_idle(area, e->where);
      break;
    default: break;
  }
}

bool CtTrackAreaButton(const TbxRect& rect, TbxPoint point) {
  bool inside = Inside(rect, point);
  if (inside) TbxRoundRectInvert(rect, kButtonCorner, kButtonCorner);
  // The mouse is read until the button is up: where it was let go decides.
  for (;;) {
    const bool held = TbxMouseButtonHeld();
    TbxPoint now{};
    TbxMouseGetLocal(&now);
    const bool in = Inside(rect, now);
    if (in != inside) {
      TbxRoundRectInvert(rect, kButtonCorner, kButtonCorner);
      inside = in;
    }
    if (!held) break;
  }
  if (inside) TbxRoundRectInvert(rect, kButtonCorner, kButtonCorner);
  return inside;
}

void CtDrawAreaButton(CtArea* area) {
  const TbxRect& r = area->areaRect;
  CtTextState text;
  CtSaveTextState(&text);
  TbxPenReset();
  const TbxRegion clip = TbxPortGetClip();
  TbxPortSetClip(TbxRegionIntersect(clip, TbxRegion::FromRect(r)));
  TbxTextFont(kTbxSystemFont);
  TbxTextSize(12);
  TbxTextFace(0);
  TbxTextMode(kTbxSrcCopy);
  TbxRoundRectErase(r, kButtonCorner, kButtonCorner);
  const char* name = reinterpret_cast<const char*>(area->name + 1);
  const int16_t width = TbxTextWidthOf(kTbxSystemFont, 12, 0, name, area->name[0]);
  TbxPenMoveTo(int16_t((r.left + r.right) / 2 - width / 2), int16_t((r.top + r.bottom) / 2 + 5));
  TbxDrawText(reinterpret_cast<const char*>(area->name), 1, area->name[0]);
  TbxRoundRectFrame(r, kButtonCorner, kButtonCorner);
  TbxPortSetClip(clip);
  CtRestoreTextState(text);
}

void CtButtonAreaEvent(CtEventRecord* e, TbxHandle handle) {
  CtArea* area = CtAreaOf(handle);
  switch (e->what) {
    case 1:
      if (CtTrackAreaButton(area->areaRect, e->where)) {
        area->active = 1;
        area->editRequested = 1;
      }
      break;
    case 3:
    case 5: e->message = kCtAnswerKeyNotTaken; break;
    case 6:
      CtCheckScreenColors(area);
      CtDrawAreaButton(area);
      break;
    case 18: CtArrowCursor(area); break;
    case 27:
    case 28:
    case 29: e->message = 0; break;
    default: break;
  }
}

void CtHandleAreaEvent(TbxHandle handle, void* raw) {
  CtArea* area = CtAreaOf(handle);
  auto* e = static_cast<CtEventRecord*>(raw);
  if (area == nullptr || e == nullptr) return;
  if (!area->layout.firstEventSeen) {
    area->layout.firstEventSeen = 1;
    CtSetDocumentTitle(area);
  }
  if (e->what == 20) {
    e->message = kCtAnswerAreaKind;
    return;
  }
  const TbxPort saved = TbxPortGet();
  bool portChanged = false;
  if (e->what == 6) {
    area->layout.request80 = CtHostRequest80();
    TbxRectErase(area->areaRect);
  } else {
    CtClipToContent(area);
    if (area->layout.editWindow != 0) {
      TbxPortSet(area->hostWindow);
      portChanged = true;
    }
  }
  CheckClipboard();
  if (area->kind == kCtAreaForm) CtInPlaceAreaEvent(e, handle);
  else CtButtonAreaEvent(e, handle);
  area = CtAreaOf(handle);
  if (area == nullptr) return;
  if (area->editRequested) RunEditingSession(handle);
  area = CtAreaOf(handle);
  if (area == nullptr) return;
  // Publications whose objects changed are told to the host.
  CtNoteChangedPublications(area);
  CtSendChangedPublications(area);
  if (area->layout.menusNeedRefresh[1]) {
    area->layout.menusNeedRefresh[0] = area->layout.menusNeedRefresh[1] = 0;
    if (CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
  }
  if (e->what != 0) TbxPortSetClip(TbxRegion::FromRect(TbxPortRect()));
  if (portChanged && (saved == 0 || TbxPortExists(saved))) TbxPortSet(saved);
}

namespace {

void SetAreaActive(CtArea* area, bool on) { CtSetAreaActive(area, on); }

}  // namespace

bool CtCallEventMethod(int32_t areaReference, CtArea* area) {
  const int16_t code = area->eventPhase;
  if (code < 1 || code > 32) return false;
  const uint32_t bit = 1u << (code - 1);
  if (!(area->eventMask & bit)) return false;
  const CtGlobals* g = gCtGlobals;
  if (g->areaEventMethod[0] == 0) return true;
  int32_t third = -1, fourth = 0;
  if (area->kind == kCtAreaRoutine) third = 0;
  else if (area->boundTable > 0 && area->boundField > 0)
    third = area->boundTable, fourth = area->boundField;
  int32_t method = 0;
  if (CtHostMethodNumber(g->areaEventMethod, &method) != 0 || method <= 0) return true;
  // Cell 0 takes the result; the method gets four longs.
  ValueCell cells[5];
  const int32_t values[4] = {areaReference, int32_t(bit), third, fourth};
  for (int i = 0; i < 4; ++i) {
    cells[i + 1].type = kValLong;
    SetCellLong(cells[i + 1], values[i]);
  }
  ScopedHostObject list(HostObjectKind::kValueCell, cells, int32_t(sizeof cells));
  if (list.id() != 0) CtHostCallMethod(method, list.id(), 4);
  return true;
}

void CtErrorMessage(int16_t code, TbxPString out) {
  out[0] = 0;
  if (code >= 1 && code <= kCtLastErrorText) {
    TbxStringListGetItem(out, kCtErrorTextsList, code);
    return;
  }
  struct Row {
    int16_t code, item;
  };
  static constexpr Row kSystem[] = {{-33, 3},  {-34, 4},  {-36, 11}, {-37, 2},   {-38, 9},
                                    {-39, 6},  {-42, 14}, {-43, 8},  {-44, 18},  {-45, 7},
                                    {-46, 15}, {-47, 16}, {-48, 5},  {-49, 19},  {-54, 13},
                                    {-57, 12}, {-59, 10}, {-61, 17}, {-102, 21}, {-108, 20}};
  for (const Row& row : kSystem)
    if (row.code == code) {
      TbxStringListGetItem(out, kCtSystemErrorTexts, row.item);
      return;
    }
  TbxStringListGetItem(out, kCtSystemErrorTexts, 1);
  uint8_t number[256];
  CtNumberToString(code, number);
  CtAppendPString(out, number);
}

int16_t CtHostAlert(CtArea* /*area*/, int16_t alertId, const uint8_t* text) {
  if (alertId == kCtAskAlert) return CtHostConfirm(text) ? 1 : 2;
  CtHostAlert(text);
  return 2;
}

int16_t CtAlertFromList(CtArea* area, int16_t alertId, int16_t item) {
  uint8_t text[256];
  TbxStringListGetItem(text, kCtModuleTexts, item);
  return CtHostAlert(area, alertId, text);
}

void CtReportError(CtArea* area, int16_t code) {
  uint8_t text[256];
  CtErrorMessage(code, text);
  CtHostAlert(area, kCtInformAlert, text);
}

void CtReportReadError(CtArea* area, int16_t error) {
  uint8_t text[256];
  TbxStringListGetItem(text, kCtModuleTexts, 5);
  uint8_t number[256];
  CtNumberToString(error, number);
  static const uint8_t kMarker[] = {2, '^', '0'};
  CtReplacePString(kMarker, number, text);
  CtHostAlert(area, kCtInformAlert, text);
}
