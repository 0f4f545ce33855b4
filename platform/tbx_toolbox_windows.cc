// Toolbox window records, their list, activation and updates.
#include "platform/tbx_toolbox_windows.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "platform/tbx_port_state.h"
#include "platform/tbx_window_internal.h"

namespace {

constexpr int16_t kFrameCaption = 20;
constexpr int16_t kZoomMargin = 4;
constexpr uint16_t kActivateMask = 1u << 8;
constexpr uint16_t kUpdateMask = 1u << 6;
constexpr uint16_t kActivateEvent = 8;
constexpr uint16_t kUpdateEvent = 6;
constexpr uint16_t kActiveFlag = 1;
constexpr uint16_t kButtonUpFlag = 0x80;

struct Record {
  int16_t procId = 0;
  bool goAway = false;
  int32_t refCon = 0;
  void* ownerObject = nullptr;
  int32_t definition = 0;
  int16_t kind = kTbxUserKind;
  TbxWindowLook look;
  std::string title;
  TbxPort port = 0;
  TbxRect content{};  // global
  bool visible = false;
  bool hilited = false;
  TbxRegion update;       // content coordinates: (0, 0) is the content's top left
  bool paintDue = false;  // a paint message is owed
  bool markedClicks = false;
  bool updating = false;
  TbxRegion savedVis;
  bool zoomed = false;
  TbxRect userState{};
  bool takesActivation = true;
};

struct State {
  std::map<TbxWindow, Record> records;
  std::vector<TbxWindow> order;  // front to back
  TbxWindow active = 0;
  std::deque<TbxEvent> activates;
  uint32_t nextCreateParam = 0;
  bool orderingLocked = false;
  bool painting = false;  // a paint message is being handled
};

State& S() {
  static State state;
  return state;
}

Record* Find(TbxWindow window) {
  auto it = S().records.find(window);
  return it == S().records.end() ? nullptr : &it->second;
}

int16_t Width(const TbxRect& r) { return int16_t(r.right - r.left); }
int16_t Height(const TbxRect& r) { return int16_t(r.bottom - r.top); }

std::string FromPString(TbxConstPString p) {
  return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string();
}

// The origin (screen) of a native window's parent's client area.
TbxPoint ParentOrigin(TbxNativeWindow window) {
  TbxPoint origin{0, 0};
  const TbxNativeWindow parent = TbxNativeWindowParent(window);
  if (parent != 0) TbxNativeWindowClientOrigin(parent, &origin);
  return origin;
}

// The native window follows the record's content and visibility.
void SyncNative(TbxWindow window, const Record& r) {
  const TbxRect s = TbxWindowStructureOf(r.look, r.content);
  const TbxPoint origin = ParentOrigin(window);
  TbxNativeWindowSetFrame(window, TbxRectOffsetBy(s, -origin.h, -origin.v));
  TbxNativeWindowSetVisible(window, r.visible);
}

// The port's rectangle with its top left kept, its raster resized (pixels
// kept where both sizes overlap, new ones white), its visible region the
// new rectangle and a clip that was the old rectangle the new one.
void ResizePort(TbxPort port, int16_t width, int16_t height) {
  tbx::PortRecord* p = tbx::FindPortRecord(port);
  if (!p) return;
  TbxRaster raster;
  if (TbxRasterAllocate(&raster, width, height, kTbxArgbWhite) != kNoErr) return;
  const int32_t w = std::min(raster.width, p->raster.width);
  const int32_t h = std::min(raster.height, p->raster.height);
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(raster.Row(y), p->raster.Row(y), size_t(w) * sizeof(uint32_t));
  }
  const bool clipWasRect = p->clip == TbxRegion::FromRect(p->portRect);
  p->raster = std::move(raster);
  p->portRect.bottom = int16_t(p->portRect.top + height);
  p->portRect.right = int16_t(p->portRect.left + width);
  p->vis = TbxRegion::FromRect(p->portRect);
  if (clipWasRect) p->clip = p->vis;
}

// The port's local rectangle's top left: content point (0, 0).
TbxPoint LocalOrigin(const Record& r) {
  const tbx::PortRecord* p = tbx::FindPortRecord(r.port);
  return p ? TbxPoint{p->portRect.top, p->portRect.left} : TbxPoint{0, 0};
}

void AddUpdate(Record& r, const TbxRegion& content) {
  const TbxRegion added = TbxRegionIntersect(
      content, TbxRegion::FromRect(TbxRect{0, 0, Height(r.content), Width(r.content)}));
  r.update = TbxRegionUnion(r.update, added);
  if (!added.Empty()) r.paintDue = true;
}

void QueueActivate(TbxWindow window, bool activate) {
  S().activates.push_back(TbxEvent{kActivateEvent, window, 0, TbxPoint{0, 0},
                                   uint16_t((activate ? kActiveFlag : 0) | kButtonUpFlag)});
}

// The active window follows the list: the front visible non-floating one
// that takes the activation (a window that never does is passed over, so
// the windows behind it are activated and deactivated as if it were not
// there).
void Reactivate() {
  TbxWindow front = 0;
  for (TbxWindow w : S().order) {
    const Record& r = S().records[w];
    if (r.visible && !r.look.floating && r.takesActivation) {
      front = w;
      break;
    }
  }
  for (auto& [w, r] : S().records) {
    if (r.look.floating) r.hilited = r.visible;
  }
  if (front == S().active) return;
  if (Record* old = Find(S().active)) {
    old->hilited = false;
    QueueActivate(S().active, false);
  }
  // The window's procedure may refuse: then no window is active until the
  // list changes again.
  if (front != 0 && TbxNativeSendMessage(front, kNativeMsgChildActivate, 0, 0) != 0) front = 0;
  S().active = front;
  if (Record* now = Find(front)) {
    now->hilited = true;
    QueueActivate(front, true);
  }
}

// Where a window goes in the list: floating windows ahead of the others,
// behind a window only within its own layer.
void Place(TbxWindow window, TbxWindow behind) {
  auto& order = S().order;
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
  const auto firstDocument =
      size_t(std::find_if(order.begin(), order.end(),
                          [](TbxWindow w) { return !S().records[w].look.floating; }) -
             order.begin());
  const bool floating = S().records[window].look.floating;
  const size_t begin = floating ? 0 : firstDocument;
  const size_t end = floating ? firstDocument : order.size();
  size_t at = end;
  if (behind == kTbxWindowInFront) {
    at = begin;
  } else if (auto it = std::find(order.begin(), order.end(), behind);
             behind != 0 && it != order.end()) {
    at = std::clamp(size_t(it - order.begin()) + 1, begin, end);
  }
  order.insert(order.begin() + std::ptrdiff_t(at), window);
}

TbxRect StandardState(const Record& r) {
  const TbxRect area = TbxMdiClientRect();
  return TbxRect{int16_t(area.top + kZoomMargin + r.look.titleHeight + r.look.border),
                 int16_t(area.left + kZoomMargin), int16_t(area.bottom - kZoomMargin),
                 int16_t(area.right - kZoomMargin)};
}

// Sets the content (global), growing the port; the gained area is updated.
void SetContent(TbxWindow window, Record& r, const TbxRect& content, bool update) {
  const TbxRect old = r.content;
  r.content = content;
  if (Width(old) != Width(content) || Height(old) != Height(content)) {
    ResizePort(r.port, Width(content), Height(content));
    if (update) {
      AddUpdate(r,
                TbxRegionDiff(TbxRegion::FromRect(TbxRect{0, 0, Height(content), Width(content)}),
                              TbxRegion::FromRect(TbxRect{0, 0, Height(old), Width(old)})));
    }
  }
  SyncNative(window, r);
}

bool Hit(const TbxRect& r, TbxPoint p) { return r.bottom > r.top && TbxRectHas(r, p); }

// The part of record r under global point p, 0 when outside its structure.
int16_t PartOf(const Record& r, TbxPoint p) {
  const TbxRect s = TbxWindowStructureOf(r.look, r.content);
  if (!TbxRectHas(s, p)) return 0;
  if (Hit(r.content, p)) {
    return Hit(TbxWindowGrowBoxOf(r.look, r.content), p) && r.hilited ? kTbxInGrow : kTbxInContent;
  }
  if (r.hilited && Hit(TbxWindowCloseBoxOf(r.look, r.content), p)) return kTbxInGoAway;
  if (r.hilited && Hit(TbxWindowZoomBoxOf(r.look, r.content), p)) {
    return r.zoomed ? kTbxInZoomIn : kTbxInZoomOut;
  }
  return kTbxInDrag;
}

}  // namespace

TbxWindow tbx::own::WindowNew(const TbxRect& bounds, TbxConstPString title, bool visible,
                              int16_t procId, TbxWindow behind, bool goAway, int32_t refCon) {
  Record r;
  r.procId = procId;
  r.goAway = goAway;
  r.refCon = refCon;
  r.look = TbxWindowLookOf(procId, goAway);
  r.title = FromPString(title);
  r.content = bounds;
  r.visible = visible;
  TbxNativeWindowDesc desc;
  desc.parent = r.look.popup ? 0 : TbxNativeMdiClient();
  desc.popup = r.look.popup && TbxNativeMainFrame() != 0;
  const TbxRect s = TbxWindowStructureOf(r.look, bounds);
  desc.insets = TbxRect{int16_t(bounds.top - s.top), int16_t(bounds.left - s.left),
                        int16_t(s.bottom - bounds.bottom), int16_t(s.right - bounds.right)};
  desc.toolboxKind = r.kind;
  desc.visible = visible;
  desc.title = r.title;
  desc.maximizeBox = r.look.zoomBox;
  desc.createParam = std::exchange(S().nextCreateParam, 0u);
  const TbxNativeWindow window = TbxNativeWindowCreate(desc);
  if (window == 0) return 0;
  // Its procedure may have kept it hidden at its creation.
  r.visible = TbxNativeWindowIsVisible(window);
  visible = r.visible;
  r.port = TbxPortNew(TbxRect{0, 0, Height(bounds), Width(bounds)}, window);
  if (r.port == 0) {
    TbxNativeWindowDestroy(window);
    return 0;
  }
  if (visible) AddUpdate(r, TbxRegion::FromRect(TbxRect{0, 0, Height(bounds), Width(bounds)}));
  SyncNative(window, r);
  S().records.emplace(window, std::move(r));
  Place(window, behind);
  Reactivate();
  return window;
}

void tbx::own::WindowDispose(TbxWindow window) {
  Record* r = Find(window);
  if (!r) return;
  if (TbxPortGet() == r->port) TbxPortSet(0);
  TbxPortDispose(r->port);
  S().records.erase(window);
  auto& order = S().order;
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
  S().activates.erase(std::remove_if(S().activates.begin(), S().activates.end(),
                                     [&](const TbxEvent& e) { return e.message == window; }),
                      S().activates.end());
  if (S().active == window) S().active = 0;
  TbxNativeWindowDestroy(window);
  Reactivate();
}

void TbxWindowSetNextCreateParam(uint32_t param) { S().nextCreateParam = param; }

bool TbxWindowIsToolbox(TbxWindow window) { return Find(window) != nullptr; }
TbxNativeWindow TbxWindowGetNative(TbxWindow window) {
  return TbxNativeWindowExists(window) ? window : 0;
}

void tbx::own::WindowShow(TbxNativeWindow window) {
  Record* r = Find(window);
  if (!r) {
    TbxNativeWindowSetVisible(window, true);
    return;
  }
  if (r->visible) return;
  // The window's procedure may keep it hidden (a window not to be shown yet).
  if (TbxNativeSendMessage(window, kNativeMsgShowWindow, 1, 0) != 0) return;
  r = Find(window);
  if (!r) return;
  r->visible = true;
  AddUpdate(*r, TbxRegion::FromRect(TbxRect{0, 0, Height(r->content), Width(r->content)}));
  SyncNative(window, *r);
  Reactivate();
}

void tbx::own::WindowHide(TbxWindow window) {
  Record* r = Find(window);
  if (!r) {
    TbxNativeWindowSetVisible(window, false);
    return;
  }
  if (!r->visible) return;
  r->visible = false;
  SyncNative(window, *r);
  Reactivate();
}

void TbxPopupClose(TbxWindow popup) {
  if (Find(popup)) TbxWindowHide(popup);
}

void tbx::own::WindowSelect(TbxNativeWindow window) {
  if (!TbxNativeWindowExists(window)) return;
  tbx::NoteWindowSelected(window);
  if (!Find(window)) return;
  // The window's procedure may name another place, as the program's does
  // to keep the layers of its window table.
  TbxNativeWindowPos pos{kTbxWindowInFront, kNativeSwpNoMove};
  TbxNativeSendMessage(window, kNativeMsgWindowPosChanging, 0, reinterpret_cast<intptr_t>(&pos));
  if ((pos.flags & kNativeSwpNoZOrder) == 0) Place(window, pos.insertAfter);
  Reactivate();
}

void TbxWindowOrderingLockSet(bool locked) { S().orderingLocked = locked; }

bool TbxWindowOrderingLocked() { return S().orderingLocked; }

void TbxWindowMove(TbxNativeWindow window, int16_t h, int16_t v, bool front) {
  Record* r = Find(window);
  if (!r) {
    TbxRect frame{};
    if (!TbxNativeWindowGetFrame(window, &frame)) return;
    TbxNativeWindowSetFrame(window,
                            TbxRect{v, h, int16_t(v + Height(frame)), int16_t(h + Width(frame))});
    return;
  }
  // The window's procedure is told the new place of the frame (in its
  // parent's coordinates) and may move it elsewhere, as the program's keeps
  // a floating window below the toolbar when it also comes forward.
  const TbxRect structure = TbxWindowStructureOf(r->look, r->content);
  const TbxPoint origin = ParentOrigin(window);
  const int32_t dh = h - r->content.left, dv = v - r->content.top;
  TbxNativeWindowPos pos{
      kTbxWindowInFront, front ? 0u : kNativeSwpNoZOrder,
      TbxPoint{int16_t(structure.top + dv - origin.v), int16_t(structure.left + dh - origin.h)}};
  TbxNativeSendMessage(window, kNativeMsgWindowPosChanging, 0, reinterpret_cast<intptr_t>(&pos));
  r = Find(window);
  if (!r) return;
  SetContent(window, *r,
             TbxRectOffsetBy(r->content, pos.where.h + origin.h - structure.left,
                             pos.where.v + origin.v - structure.top),
             false);
  if (front) TbxWindowSelect(window);
}

void TbxWindowSize(TbxWindow window, int16_t width, int16_t height, bool update) {
  Record* r = Find(window);
  if (!r || width < 0 || height < 0) return;
  SetContent(window, *r,
             TbxRect{r->content.top, r->content.left, int16_t(r->content.top + height),
                     int16_t(r->content.left + width)},
             update);
}

void TbxWindowZoom(TbxWindow window, int16_t part, bool front) {
  Record* r = Find(window);
  if (!r) return;
  if (part == kTbxInZoomOut && !r->zoomed) {
    r->userState = r->content;
    r->zoomed = true;
    SetContent(window, *r, StandardState(*r), true);
  } else if (part == kTbxInZoomIn && r->zoomed) {
    r->zoomed = false;
    SetContent(window, *r, r->userState, true);
  }
  if (front) TbxWindowSelect(window);
}

bool TbxWindowIsZoomed(TbxWindow window) {
  const Record* r = Find(window);
  return r && r->zoomed;
}

TbxRect TbxWindowNormalContentRect(TbxWindow window) {
  const Record* r = Find(window);
  if (!r) return TbxRect{};
  return r->zoomed ? r->userState : TbxWindowContentRect(window);
}

int16_t TbxWindowFind(TbxPoint global, TbxWindow* window) {
  if (window) *window = 0;
  // Pop-ups lie over the frame and its client area; documents within it.
  for (int pass = 0; pass < 2; ++pass) {
    for (TbxWindow w : S().order) {
      const Record& r = S().records[w];
      if (!r.visible || r.look.popup != (pass == 0)) continue;
      if (!r.look.popup && TbxNativeMdiClient() != 0 && !TbxRectHas(TbxMdiClientRect(), global)) {
        continue;
      }
      if (const int16_t part = PartOf(r, global)) {
        if (window) *window = w;
        // The window's procedure may answer another part (no grow box on
        // a window of fixed size).
        const intptr_t asked = TbxNativeSendMessage(w, kNativeMsgNcHitTest, uintptr_t(part), 0);
        return asked != 0 ? int16_t(asked) : part;
      }
    }
  }
  if (TbxRectHas(TbxMenuBarRect(), global)) return kTbxInMenuBar;
  // A native window of its own (not the frame, its client or a toolbox window).
  for (TbxNativeWindow w : TbxNativeWindowChildren(0)) {
    TbxRect frame{};
    if (w == TbxNativeMainFrame() || Find(w) || !TbxNativeWindowIsVisible(w) ||
        !TbxNativeWindowGetFrame(w, &frame) || !TbxRectHas(frame, global)) {
      continue;
    }
    if (window) *window = w;
    return kTbxInSysWindow;
  }
  return kTbxInDesk;
}

TbxWindow tbx::own::WindowFront() {
  for (TbxWindow w : S().order) {
    if (S().records[w].visible) return w;
  }
  return 0;
}

TbxWindow TbxWindowActive() { return S().active; }

void TbxWindowSetTakesActivation(TbxWindow window, bool takes) {
  Record* r = Find(window);
  if (!r || r->takesActivation == takes) return;
  r->takesActivation = takes;
  if (!takes && S().active == window) {
    // It is no longer the active one: the next window in the list is.
    r->hilited = false;
    QueueActivate(window, false);
    S().active = 0;
  }
  Reactivate();
}

bool TbxWindowTakesActivation(TbxWindow window) {
  const Record* r = Find(window);
  return r && r->takesActivation;
}
TbxWindow TbxWindowListFirst() { return S().order.empty() ? 0 : S().order.front(); }

TbxWindow TbxWindowListNext(TbxWindow window) {
  auto& order = S().order;
  auto it = std::find(order.begin(), order.end(), window);
  return it == order.end() || it + 1 == order.end() ? 0 : *(it + 1);
}

TbxPort TbxWindowGetPort(TbxWindow window) {
  const Record* r = Find(window);
  return r ? r->port : 0;
}

TbxRect TbxWindowContentRect(TbxWindow window) {
  const Record* r = Find(window);
  return r ? r->content : TbxRect{0, 0, 0, 0};
}

TbxRect TbxWindowStructureRect(TbxWindow window) {
  const Record* r = Find(window);
  return r ? TbxWindowStructureOf(r->look, r->content) : TbxRect{0, 0, 0, 0};
}

TbxWindowLook TbxWindowGetLook(TbxWindow window) {
  const Record* r = Find(window);
  return r ? r->look : TbxWindowLook{};
}

int16_t TbxWindowGetProcId(TbxWindow window) {
  const Record* r = Find(window);
  return r ? r->procId : int16_t(-1);
}

int16_t TbxWindowGetKind(TbxWindow window) {
  const Record* r = Find(window);
  return r ? r->kind : TbxNativeWindowToolboxKind(window);
}

void TbxWindowSetKind(TbxWindow window, int16_t kind) {
  if (Record* r = Find(window)) r->kind = kind;
}

int32_t TbxWindowGetDefinition(TbxWindow window) {
  const Record* r = Find(window);
  return r ? r->definition : 0;
}

void TbxWindowSetDefinition(TbxWindow window, int32_t definition) {
  if (Record* r = Find(window)) r->definition = definition;
}

void* TbxWindowGetOwnerObject(TbxWindow window) {
  const Record* r = Find(window);
  return r ? r->ownerObject : nullptr;
}

void TbxWindowSetOwnerObject(TbxWindow window, void* object) {
  if (Record* r = Find(window)) r->ownerObject = object;
}

int32_t TbxWindowGetRefCon(TbxWindow window) {
  const Record* r = Find(window);
  return r ? r->refCon : 0;
}

void TbxWindowSetRefCon(TbxWindow window, int32_t refCon) {
  if (Record* r = Find(window)) r->refCon = refCon;
}

std::string TbxWindowGetTitle(TbxWindow window) {
  const Record* r = Find(window);
  return r ? r->title : TbxNativeWindowTitle(window);
}

void TbxWindowSetTitle(TbxWindow window, TbxConstPString title) {
  Record* r = Find(window);
  if (!r) return;
  r->title = FromPString(title);
  TbxNativeWindowSetTitle(window, r->title);
}

bool TbxWindowIsVisible(TbxWindow window) {
  const Record* r = Find(window);
  return r ? r->visible : TbxNativeWindowIsVisible(window);
}

bool TbxWindowIsHilited(TbxWindow window) {
  const Record* r = Find(window);
  return r && r->hilited;
}

void TbxWindowHighlight(TbxWindow window, bool hilited) {
  if (Record* r = Find(window)) r->hilited = hilited;
}

void TbxWindowDrawGrowIcon(TbxWindow window) {
  const Record* r = Find(window);
  const tbx::PortRecord* p = r ? tbx::FindPortRecord(r->port) : nullptr;
  if (!p) return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(r->port);
  TbxWindowDrawGrowBox(r->look, p->portRect, r->hilited);
  TbxPortSet(saved);
}

void TbxWindowInvalRegion(TbxWindow window, const TbxRegion& local) {
  Record* r = Find(window);
  if (!r) return;
  const TbxPoint o = LocalOrigin(*r);
  AddUpdate(*r, TbxRegionOffset(local, int16_t(-o.h), int16_t(-o.v)));
}

void TbxWindowInvalRect(TbxWindow window, const TbxRect& local) {
  TbxWindowInvalRegion(window, TbxRegion::FromRect(local));
}

void TbxWindowValidRect(TbxWindow window, const TbxRect& local) {
  Record* r = Find(window);
  if (!r) return;
  const TbxPoint o = LocalOrigin(*r);
  r->update = TbxRegionDiff(r->update, TbxRegion::FromRect(TbxRectOffsetBy(local, -o.h, -o.v)));
}

TbxRegion TbxWindowUpdateRegion(TbxWindow window) {
  const Record* r = Find(window);
  if (!r) return TbxRegion{};
  const TbxPoint o = LocalOrigin(*r);
  return TbxRegionOffset(r->update, o.h, o.v);
}

void TbxWindowBeginUpdate(TbxWindow window) {
  Record* r = Find(window);
  tbx::PortRecord* p = r ? tbx::FindPortRecord(r->port) : nullptr;
  if (!p || r->updating) return;
  r->savedVis = p->vis;
  p->vis =
      TbxRegionIntersect(p->vis, TbxRegionOffset(r->update, p->portRect.left, p->portRect.top));
  r->update = TbxRegion{};
  r->paintDue = false;
  r->updating = true;
}

int16_t TbxWindowPaint(TbxWindow window) {
  const Record* r = Find(window);
  return r != nullptr && r->visible && !r->update.Empty() ? 1 : 0;
}

void TbxWindowPaintDone(TbxWindow window) {
  if (Record* r = Find(window)) r->paintDue = false;
}

bool TbxWindowPaintPending(TbxWindow window) {
  const Record* r = Find(window);
  return r != nullptr && r->paintDue;
}

void TbxWindowSetMarkedClicks(TbxWindow window, bool on) {
  if (Record* r = Find(window)) r->markedClicks = on;
}

bool TbxWindowTakesMarkedClicks(TbxWindow window) {
  const Record* r = Find(window);
  return r != nullptr && r->markedClicks;
}

void TbxWindowEndUpdate(TbxWindow window) {
  Record* r = Find(window);
  tbx::PortRecord* p = r ? tbx::FindPortRecord(r->port) : nullptr;
  if (!p || !r->updating) return;
  p->vis = r->savedVis;
  r->updating = false;
}

namespace {

// The current port's content origin (global) less its local top left.
TbxPoint PortShift() {
  const tbx::PortRecord* p = tbx::CurrentPortRecord();
  if (!p) return TbxPoint{0, 0};
  const Record* r = Find(p->window);
  const TbxPoint content = r ? TbxPoint{r->content.top, r->content.left} : TbxPoint{0, 0};
  return TbxPoint{int16_t(content.v - p->portRect.top), int16_t(content.h - p->portRect.left)};
}

}  // namespace

void TbxPointLocalToGlobal(TbxPoint* point) {
  if (!point) return;
  const TbxPoint d = PortShift();
  *point = TbxPoint{int16_t(point->v + d.v), int16_t(point->h + d.h)};
}

void TbxPointGlobalToLocal(TbxPoint* point) {
  if (!point) return;
  const TbxPoint d = PortShift();
  *point = TbxPoint{int16_t(point->v - d.v), int16_t(point->h - d.h)};
}

TbxNativeWindow TbxMainFrameOpen(const TbxRect& frame, const std::string& title) {
  TbxNativeWindowDesc desc;
  desc.frame = frame;
  desc.insets = TbxRect{int16_t(kFrameCaption + TbxNativeMenuBarHeight()), 1, 1, 1};
  desc.title = title;
  desc.maximizeBox = true;
  const TbxNativeWindow main = TbxNativeWindowCreate(desc);
  if (main == 0) return 0;
  TbxRect client{};
  TbxNativeWindowGetClientRect(main, &client);
  TbxNativeWindowDesc inner;
  inner.parent = main;
  inner.frame = client;
  const TbxNativeWindow mdi = TbxNativeWindowCreate(inner);
  TbxNativeSetMainFrame(main);
  TbxNativeSetMdiClient(mdi);
  return main;
}

TbxRect TbxMenuBarRect() {
  const TbxNativeWindow main = TbxNativeMainFrame();
  TbxPoint origin{0, 0};
  TbxRect client{};
  const int16_t height = int16_t(TbxNativeMenuBarHeight());
  if (main == 0 || !TbxNativeWindowIsVisible(main) || !TbxNativeWindowClientOrigin(main, &origin) ||
      !TbxNativeWindowGetClientRect(main, &client)) {
    const TbxRect screen = TbxNativeScreenRect();
    return TbxRect{screen.top, screen.left, int16_t(screen.top + height), screen.right};
  }
  return TbxRect{int16_t(origin.v - height), origin.h, origin.v, int16_t(origin.h + Width(client))};
}

TbxRect TbxMdiClientRect() {
  const TbxNativeWindow mdi = TbxNativeMdiClient();
  TbxPoint origin{0, 0};
  TbxRect client{};
  if (mdi == 0 || !TbxNativeWindowClientOrigin(mdi, &origin) ||
      !TbxNativeWindowGetClientRect(mdi, &client)) {
    return TbxNativeWorkArea();
  }
  return TbxRectOffsetBy(client, origin.h, origin.v);
}

namespace tbx {

bool NextWindowEvent(uint16_t mask, bool remove, TbxEvent* event) {
  if ((mask & kActivateMask) && !S().activates.empty()) {
    if (event) *event = S().activates.front();
    if (remove) S().activates.pop_front();
    return true;
  }
  if (mask & kUpdateMask) {
    for (TbxWindow w : S().order) {
      const Record& r = S().records[w];
      if (r.visible && !r.update.Empty()) {
        if (event) *event = TbxEvent{kUpdateEvent, w, 0, TbxPoint{0, 0}, kButtonUpFlag};
        return true;
      }
    }
  }
  return false;
}

void SendPaintMessages() {
  if (S().painting) return;
  S().painting = true;
  struct Done {
    ~Done() { S().painting = false; }
  } done;
  // A copy: a procedure may open, close or move windows.
  const std::vector<TbxWindow> order = S().order;
  for (TbxWindow w : order) {
    const Record* r = Find(w);
    if (r == nullptr || !r->paintDue) continue;
    if (!r->visible || r->update.Empty()) {
      Find(w)->paintDue = false;
      continue;
    }
    if (TbxNativeSendMessage(w, kNativeMsgPaint, 0, 0) == 0) {
      if (Record* after = Find(w)) after->paintDue = false;
    }
  }
}

void ForgetToolboxRecords() {
  for (auto& [w, r] : S().records) {
    // The ports may have been reset (and their ids reused) already.
    if (TbxPortWindow(r.port) == w) TbxPortDispose(r.port);
  }
  S() = State{};
}

void ResetToolboxWindows() { ResetNativeWindows(); }

}  // namespace tbx
