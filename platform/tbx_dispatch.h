// The dispatch-entry table of the platform layer: numbered toolbox entries
// (by their trap words, kind 1) through which the layer's own event and
// window calls go, so that the program can put its own routine in front of
// the layer's (TbxDispatchEntryGet saves the layer's, TbxDispatchEntrySet
// installs the replacement, which may call the saved one).
//
// Entries and the calls that go through them:
//   0xA991 ModalDialog    TbxModalDialog          0xA915 ShowWindow    TbxWindowShow
//   0xA916 HideWindow     TbxWindowHide           0xAA45 NewCWindow    TbxWindowNewColor
//   0xA851 SetCursor      (the layer's own only)  0xA913 NewWindow     TbxWindowNew
//   0xA92D DisposeWindow  TbxWindowDispose        0xA924 FrontWindow   TbxWindowFront
//   0xA91F SelectWindow   TbxWindowSelect         0xA860 WaitNextEvent TbxEventNext
//   0xA970 GetNextEvent   TbxEventGet             0xA973 StillDown     TbxMouseButtonHeld
//   0xA977 WaitMouseUp    TbxMouseWaitUp          0xA971 EventAvail    TbxEventAvail
//   0xA928 InvalRect      TbxInvalRect            0xA927 InvalRgn      TbxInvalRegion
// Booleans cross an entry as 16-bit 0x101 (true) or 0.
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>

#include "platform/tbx_regions.h"
#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

using TbxDispatchRoutine = void (*)();
constexpr int16_t kTbxToolboxEntry = 1;

enum : uint16_t {
  kTbxTrapModalDialog = 0xA991,
  kTbxTrapShowWindow = 0xA915,
  kTbxTrapHideWindow = 0xA916,
  kTbxTrapNewCWindow = 0xAA45,
  kTbxTrapSetCursor = 0xA851,
  kTbxTrapNewWindow = 0xA913,
  kTbxTrapDisposeWindow = 0xA92D,
  kTbxTrapFrontWindow = 0xA924,
  kTbxTrapSelectWindow = 0xA91F,
  kTbxTrapWaitNextEvent = 0xA860,
  kTbxTrapGetNextEvent = 0xA970,
  kTbxTrapStillDown = 0xA973,
  kTbxTrapWaitMouseUp = 0xA977,
  kTbxTrapEventAvail = 0xA971,
  kTbxTrapInvalRect = 0xA928,
  kTbxTrapInvalRgn = 0xA927,
};
constexpr int16_t kTbxTrue16 = 0x101;

// The entries' routines.
using TbxModalDialogEntry = void (*)(void* filter, int16_t* item);
using TbxWindowEntry = void (*)(TbxNativeWindow window);  // show, hide, dispose, select
using TbxNewWindowEntry = TbxNativeWindow (*)(void* storage, const TbxRect* bounds,
                                              TbxConstPString title, int16_t visible,
                                              int16_t procId, TbxNativeWindow behind,
                                              int16_t goAway, int32_t refCon);
using TbxSetCursorEntry = void (*)(const void* cursor);
using TbxFrontWindowEntry = TbxNativeWindow (*)();
using TbxWaitNextEventEntry = int16_t (*)(uint16_t mask, TbxEvent* event, uint32_t sleep,
                                          const TbxRegion* mouseRegion);
using TbxGetNextEventEntry = int16_t (*)(uint16_t mask, TbxEvent* event);
using TbxMouseEntry = int16_t (*)();  // still down, wait mouse up
using TbxEventAvailEntry = int16_t (*)(uint16_t mask, TbxEvent* event);
using TbxInvalRectEntry = void (*)(const TbxRect* rect);
using TbxInvalRgnEntry = void (*)(const TbxRegion* region);

// The routine of entry trap (kind 1; the layer's own until replaced); null
// for another kind or an entry the table lacks.
TbxDispatchRoutine TbxDispatchEntryGet(int16_t kind, uint16_t trap);
// Installs routine for entry trap (null puts the layer's own back);
// kParamErr for another kind or an entry the table lacks.
OSErr TbxDispatchEntrySet(int16_t kind, uint16_t trap, TbxDispatchRoutine routine);

// GetNextEvent: the next event without sleeping.
bool TbxEventGet(uint16_t mask, TbxEvent* event);
// The current port's window's update region takes rect (local), or region.
void TbxInvalRect(const TbxRect& rect);
void TbxInvalRegion(const TbxRegion& region);

namespace tbx {

// Puts every entry back to the layer's own.
void ResetDispatch();

}  // namespace tbx
