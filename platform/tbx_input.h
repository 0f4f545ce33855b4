// Input of the platform layer: native input records in the shape of the
// window system's messages, the mouse and keyboard state they leave, and
// the toolbox events the layer makes of them.
//
// A native input record is one message (key down or up, character, button
// down, up or double click, move, wheel) with its virtual key or buttons in
// wParam, its lParam bits (key messages: repeat count, scan code, the
// extended-key bit 0x1000000, the previous-state bit 0x40000000), the UTF-16
// character of a character message, its time (ticks) and its point (screen).
// Records come from an input source: the scripted one (tbx_script.h) or a
// test posting them.  The state (mouse position and button, the key map)
// follows a record as soon as the source gives it; the record itself waits
// in the input queue until TbxEventNext reaches it.
//
// The layer's default handling turns records into toolbox events: a key
// down with its character message into a key-down (kind 3; 5 when the key
// was already down) of message character | Mac key code << 8; a key up into
// kind 4; a left button down or double click into a mouse-down (kind 1), a
// right one (down or double click) into a mouse-down with the contextual bit
// 0x1000; a button up
// into a mouse-up (2); a wheel turn into kind 39 with the notches in the
// message.  Modifiers: 0x100 command (Control), 0x200 shift, 0x400 caps lock,
// 0x800 option (Alt), 0x80 when the button is up.  A window procedure of the
// record's window sees the record first; a non-zero answer consumes it.  A
// button press naming no window goes to the toolbox window under the point:
// the windows it lies in get kNativeMsgParentNotify first, then the window
// the record itself, with the screen point in lParam.
//
// Poll loops: TbxMouseButtonHeld sleeps a tick between polls, and when the
// source has run out the mouse reads as up, so every tracking loop ends.
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

using TbxEventRecord = TbxEvent;

// Message numbers of the native input records.
enum : uint32_t {
  kTbxMsgKeyDown = 0x0100,
  kTbxMsgKeyUp = 0x0101,
  kTbxMsgChar = 0x0102,
  kTbxMsgSysKeyDown = 0x0104,
  kTbxMsgSysChar = 0x0106,
  kTbxMsgMouseMove = 0x0200,
  kTbxMsgLButtonDown = 0x0201,
  kTbxMsgLButtonUp = 0x0202,
  kTbxMsgLButtonDblClk = 0x0203,
  kTbxMsgRButtonDown = 0x0204,
  kTbxMsgRButtonUp = 0x0205,
  kTbxMsgRButtonDblClk = 0x0206,
  kTbxMsgMouseWheel = 0x020A,
  kTbxMsgDropFiles = 0x0233,  // wParam: the drop's number (tbx::DropFiles)
};
constexpr intptr_t kTbxKeyExtended = 0x1000000;
constexpr intptr_t kTbxKeyWasDown = 0x40000000;
// Button flags of mouse records' wParam.
constexpr uintptr_t kTbxMkLButton = 1, kTbxMkRButton = 2, kTbxMkShift = 4, kTbxMkControl = 8;
// One notch of the wheel, in the high word of a wheel record's wParam.
constexpr int32_t kTbxWheelDelta = 120;

struct TbxInputRecord {
  TbxNativeWindow window = 0;  // 0: the point alone tells where
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uint32_t time = 0;
  int32_t x = 0, y = 0;  // screen
};

// Toolbox event kinds and the modifier bits.
enum : uint16_t {
  kTbxNullEvent = 0,
  kTbxMouseDown = 1,
  kTbxMouseUp = 2,
  kTbxKeyDown = 3,
  kTbxKeyUp = 4,
  kTbxAutoKey = 5,
  kTbxUpdateEvt = 6,
  kTbxActivateEvt = 8,
  kTbxHighLevelEvent = 23,
  kTbxWheelEvent = 39,
};
enum : uint16_t {
  kTbxActiveFlag = 0x0001,
  kTbxButtonUp = 0x0080,
  kTbxCmdKey = 0x0100,
  kTbxShiftKey = 0x0200,
  kTbxAlphaLock = 0x0400,
  kTbxOptionKey = 0x0800,
  kTbxContextualClick = 0x1000,
};
// A drop of files makes a high-level event of class 'aevt' (the message)
// and id 'odoc' (the where point's two halves, high first): a request for
// the program to judge.  The layer never opens, reads or runs what was
// dropped.  The paths of the drop the event came from:
bool TbxInputTakeDroppedFiles(std::vector<std::string>* paths);
// Whether an event mask admits kind: 0xffff admits every kind; otherwise
// bit k admits kind k <= 15 and bit 10 kind 23.
bool TbxEventMaskAdmits(uint16_t mask, uint16_t what);

// --- Records -------------------------------------------------------------------

// Hands a record to the layer as a source would: the state follows it and it
// waits in the input queue.  A record with time 0 gets the current tick.
void TbxInputPost(const TbxInputRecord& record);
// The records the last event made of them came from (both the same for a
// single message); false when the last event came from no record.
bool TbxInputLastRecords(TbxInputRecord* first, TbxInputRecord* second);
// The toolbox event of one or two records (Part of the default handling,
// exposed for the window procedures that make their own): false for pairs
// that make none.
bool TbxInputToEvent(const TbxInputRecord& first, const TbxInputRecord& second, TbxEvent* event);

// The layer's default handling of a message a window procedure was sent,
// for a procedure to call where it does not decide: a left press in the
// content of a window that takes marked clicks (tbx_toolbox_windows.h) is
// queued as a marked click and answers 1; anything else answers 0.
intptr_t TbxNativeDefaultProc(TbxNativeWindow window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam);
// Whether the marked click of the press being offered is queued, and its
// window.
bool TbxMarkedClickPending(TbxNativeWindow* window);
// Takes the marked click off the queue: the mouse-down with its own point
// (global) and its window.  False when none is queued.
bool TbxMarkedClickTake(TbxNativeWindow* window, TbxEvent* event);

// --- Events --------------------------------------------------------------------

// Takes the next event the mask admits: activates, then input and posted
// events in order, then updates; otherwise sleeps (the clock advances) up to
// sleepTicks or until the source has something due, and answers a null
// event with the mouse and modifiers.  Runs the event pump first.
// (TbxEventNext is declared in tbx_windows.h.)
// (These event and mouse calls go through the dispatch-entry table,
// tbx_dispatch.h.)
// Whether an admitted event is waiting (nothing is taken).
bool TbxEventAvail(uint16_t mask, TbxEvent* event);
// Posts a toolbox event (kind, message) at the current mouse and modifiers;
// kParamErr for kind 0.
OSErr TbxEventPost(uint16_t what, uint32_t message);
// The same at a point (global) other than the mouse's.
OSErr TbxEventPostAt(uint16_t what, uint32_t message, TbxPoint where);
// Drops waiting input and posted events the mask admits (stop at none).
void TbxEventsFlush(uint16_t mask, uint16_t stopMask);

// --- State ---------------------------------------------------------------------

// The mouse in global (screen) coordinates, after polling the source.
void TbxMouseGetGlobal(TbxPoint* where);
// The mouse in the current port's local coordinates.
void TbxMouseGetLocal(TbxPoint* where);
// Whether the button is down (polls the source; sleeps one tick first while
// it is, so that a loop around it lets time pass).
bool TbxMouseButtonHeld();
// Waits until the button is up and takes its mouse-up out of the queue;
// false when it was already up.
bool TbxMouseWaitUp();
// The key map: Mac key code k at bit k % 8 of byte k / 8.
void TbxKeyboardGetState(uint8_t keys[16]);
// The modifiers of the keyboard and button state now.
uint16_t TbxInputModifiers();
// Ticks within which a second click is a double click.
uint32_t TbxDoubleClickTicks();

namespace tbx {

// What a source of input is: polled with the current tick; it hands records
// to TbxInputPost and answers the tick of its next record (UINT32_MAX: none
// due later, it has run out).
using InputSource = std::function<uint32_t(uint32_t now)>;
void SetInputSource(InputSource source);
// The source in place (empty for none), for a source that runs another.
InputSource CurrentInputSource();
// How the program waits for input: by default the clock's sleep (TbxDelay);
// a window-system source waits on its connection instead, for at most the
// ticks, and the real clock moves on meanwhile.
using InputWait = std::function<void(uint32_t ticks)>;
void SetInputWait(InputWait wait);
// Whether the program waits on a window system's connection (an input wait
// is set): its sleeps then end when input comes, so a long one costs nothing.
bool InputWaitsOnConnection();
// Polls the source now.
void PollInput();
// A drop of files as a source gives it: the main frame's procedure is handed
// it at once (kTbxMsgDropFiles, the paths through TbxInputTakeDroppedFiles);
// unless it takes it, a record is posted and the paths kept for the event.
void DropFiles(const std::vector<std::string>& paths);
// Where the first waiting mouse-up happened; false when none waits.
bool WaitingMouseUp(TbxPoint* where);
// Whether the source has run out (or there is none).
bool InputSourceDone();
// The frame's window was closed on the display: the run is ending, and a
// modal dialog still up answers its cancel item rather than waiting on.
void NoteFrameClosed();
bool FrameClosed();
// A quit was asked for (a quit signal): as with a closed frame, a modal
// dialog still up answers its cancel item, so the quit is not held up by a
// dialog nobody answers.  Safe to call from a signal handler.
void NoteQuitRequested();
bool QuitRequested();
// Forgets records, posted events, the state and the source.
void ResetInput();

}  // namespace tbx
