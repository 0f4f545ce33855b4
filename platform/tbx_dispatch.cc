// The dispatch-entry table, the layer's own routines behind each entry,
// and the public calls that go through it.
#include "platform/tbx_dispatch.h"

#include <map>

#include "platform/tbx_dialogs.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_window_internal.h"

namespace {

int16_t Bool16(bool b) { return b ? kTbxTrue16 : int16_t(0); }

// The layer's own routines in the entries' shapes.
void OwnModalDialog(void* filter, int16_t* item) { tbx::own::ModalDialog(filter, item); }
void OwnShow(TbxNativeWindow w) { tbx::own::WindowShow(w); }
void OwnHide(TbxNativeWindow w) { tbx::own::WindowHide(w); }
void OwnDispose(TbxNativeWindow w) { tbx::own::WindowDispose(w); }
void OwnSelect(TbxNativeWindow w) { tbx::own::WindowSelect(w); }
TbxNativeWindow OwnNewWindow(void* /*storage*/, const TbxRect* bounds, TbxConstPString title,
                             int16_t visible, int16_t procId, TbxNativeWindow behind,
                             int16_t goAway, int32_t refCon) {
  return bounds ? tbx::own::WindowNew(*bounds, title, visible != 0, procId, behind, goAway != 0,
                                      refCon)
                : 0;
}
void OwnSetCursor(const void* cursor) { TbxCursorSet(cursor); }
TbxNativeWindow OwnFront() { return tbx::own::WindowFront(); }
int16_t OwnWaitNextEvent(uint16_t mask, TbxEvent* event, uint32_t sleep, const TbxRegion*) {
  return Bool16(tbx::own::EventNext(mask, event, sleep));
}
int16_t OwnGetNextEvent(uint16_t mask, TbxEvent* event) {
  return Bool16(tbx::own::EventNext(mask, event, 0));
}
int16_t OwnStillDown() { return Bool16(tbx::own::MouseButtonHeld()); }
int16_t OwnWaitMouseUp() { return Bool16(tbx::own::MouseWaitUp()); }
int16_t OwnEventAvail(uint16_t mask, TbxEvent* event) {
  return Bool16(tbx::own::EventAvail(mask, event));
}
void OwnInvalRect(const TbxRect* rect) {
  if (rect) TbxWindowInvalRect(TbxPortWindow(TbxPortGet()), *rect);
}
void OwnInvalRgn(const TbxRegion* region) {
  if (region) TbxWindowInvalRegion(TbxPortWindow(TbxPortGet()), *region);
}

template <class F>
TbxDispatchRoutine R(F f) {
  return reinterpret_cast<TbxDispatchRoutine>(f);
}

const std::map<uint16_t, TbxDispatchRoutine>& Own() {
  static const std::map<uint16_t, TbxDispatchRoutine> own = {
      {kTbxTrapModalDialog, R(&OwnModalDialog)},   {kTbxTrapShowWindow, R(&OwnShow)},
      {kTbxTrapHideWindow, R(&OwnHide)},           {kTbxTrapNewCWindow, R(&OwnNewWindow)},
      {kTbxTrapSetCursor, R(&OwnSetCursor)},       {kTbxTrapNewWindow, R(&OwnNewWindow)},
      {kTbxTrapDisposeWindow, R(&OwnDispose)},     {kTbxTrapFrontWindow, R(&OwnFront)},
      {kTbxTrapSelectWindow, R(&OwnSelect)},       {kTbxTrapWaitNextEvent, R(&OwnWaitNextEvent)},
      {kTbxTrapGetNextEvent, R(&OwnGetNextEvent)}, {kTbxTrapStillDown, R(&OwnStillDown)},
      {kTbxTrapWaitMouseUp, R(&OwnWaitMouseUp)},   {kTbxTrapEventAvail, R(&OwnEventAvail)},
      {kTbxTrapInvalRect, R(&OwnInvalRect)},       {kTbxTrapInvalRgn, R(&OwnInvalRgn)},
  };
  return own;
}

std::map<uint16_t, TbxDispatchRoutine>& Installed() {
  static std::map<uint16_t, TbxDispatchRoutine> installed;
  return installed;
}

// The routine an entry runs now, in its own shape.
template <class F>
F EntryOf(uint16_t trap) {
  return reinterpret_cast<F>(TbxDispatchEntryGet(kTbxToolboxEntry, trap));
}

}  // namespace

TbxDispatchRoutine TbxDispatchEntryGet(int16_t kind, uint16_t trap) {
  if (kind != kTbxToolboxEntry) return nullptr;
  if (auto it = Installed().find(trap); it != Installed().end()) return it->second;
  auto own = Own().find(trap);
  return own == Own().end() ? nullptr : own->second;
}

OSErr TbxDispatchEntrySet(int16_t kind, uint16_t trap, TbxDispatchRoutine routine) {
  if (kind != kTbxToolboxEntry || Own().count(trap) == 0) return kParamErr;
  if (routine == nullptr || routine == Own().at(trap)) {
    Installed().erase(trap);
  } else {
    Installed()[trap] = routine;
  }
  return kNoErr;
}

// --- The calls through the table ------------------------------------------------

void TbxModalDialog(void* filter, int16_t* item) {
  EntryOf<TbxModalDialogEntry>(kTbxTrapModalDialog)(filter, item);
}
void TbxWindowShow(TbxNativeWindow window) { EntryOf<TbxWindowEntry>(kTbxTrapShowWindow)(window); }
void TbxWindowHide(TbxWindow window) { EntryOf<TbxWindowEntry>(kTbxTrapHideWindow)(window); }
void TbxWindowDispose(TbxWindow window) { EntryOf<TbxWindowEntry>(kTbxTrapDisposeWindow)(window); }
void TbxWindowSelect(TbxNativeWindow window) {
  EntryOf<TbxWindowEntry>(kTbxTrapSelectWindow)(window);
}

TbxWindow TbxWindowNew(const TbxRect& bounds, TbxConstPString title, bool visible, int16_t procId,
                       TbxWindow behind, bool goAway, int32_t refCon) {
  return EntryOf<TbxNewWindowEntry>(kTbxTrapNewWindow)(nullptr, &bounds, title, Bool16(visible),
                                                       procId, behind, Bool16(goAway), refCon);
}

TbxWindow TbxWindowNewColor(const TbxRect& bounds, TbxConstPString title, bool visible,
                            int16_t procId, TbxWindow behind, bool goAway, int32_t refCon) {
  return EntryOf<TbxNewWindowEntry>(kTbxTrapNewCWindow)(nullptr, &bounds, title, Bool16(visible),
                                                        procId, behind, Bool16(goAway), refCon);
}

TbxWindow TbxWindowFront() { return EntryOf<TbxFrontWindowEntry>(kTbxTrapFrontWindow)(); }

bool TbxEventNext(uint16_t mask, TbxEvent* event, uint32_t sleepTicks) {
  return EntryOf<TbxWaitNextEventEntry>(kTbxTrapWaitNextEvent)(mask, event, sleepTicks, nullptr) !=
         0;
}

bool TbxEventGet(uint16_t mask, TbxEvent* event) {
  return EntryOf<TbxGetNextEventEntry>(kTbxTrapGetNextEvent)(mask, event) != 0;
}

bool TbxMouseButtonHeld() { return EntryOf<TbxMouseEntry>(kTbxTrapStillDown)() != 0; }
bool TbxMouseWaitUp() { return EntryOf<TbxMouseEntry>(kTbxTrapWaitMouseUp)() != 0; }

bool TbxEventAvail(uint16_t mask, TbxEvent* event) {
  return EntryOf<TbxEventAvailEntry>(kTbxTrapEventAvail)(mask, event) != 0;
}

void TbxInvalRect(const TbxRect& rect) { EntryOf<TbxInvalRectEntry>(kTbxTrapInvalRect)(&rect); }
void TbxInvalRegion(const TbxRegion& region) {
  EntryOf<TbxInvalRgnEntry>(kTbxTrapInvalRgn)(&region);
}

namespace tbx {

void ResetDispatch() { Installed().clear(); }

}  // namespace tbx
