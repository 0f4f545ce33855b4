// The notification area and the hidden message windows of the notification-area
// icon.
//
// This platform has no desktop shell.  The layer keeps what a shell would hold
// (the icons in the notification area with their last record), records every
// notification call, and gives the icon object what it needs of windows:
// message-only windows with a window procedure, named properties and timers.
// Nothing here draws.
//
// Timers fire only when TbxTrayDispatchTimers runs: the program's event loop
// calls it, tests call it after moving the platform clock (tbx::FakeClock).  A
// timer repeats every interval, as a system timer does, until it is killed.
//
// Icons are ids of icon objects kept by this layer; 0 is no icon.  Windows are
// ids; 0 is no window.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TbxTrayWindow = uint32_t;
using TbxTrayIcon = uint32_t;
using TbxModule = uint32_t;

// Messages a window procedure receives.
enum : uint32_t {
  kTrayMsgCreate = 1,            // lParam: the creation parameter of TbxTrayCreateWindow
  kTrayMsgDestroy = 2,           // sent by TbxTrayDestroyWindow before the window goes
  kTrayMsgQueryEndSession = 17,  // the user logs off or the system shuts down
  kTrayMsgTimer = 275,           // wParam: the timer id
  // Notification events, passed as lParam of the icon's callback message.
  kTrayMsgMouseMove = 512,
  kTrayMsgBalloonHide = 1027,
  kTrayMsgBalloonTimeout = 1028,
  kTrayMsgBalloonUserClick = 1029,
};

// TbxNotifyIconData::flags: which fields of the record a call hands over.
enum : uint32_t {
  kNotifyFlagMessage = 0x01,  // callbackMessage
  kNotifyFlagIcon = 0x02,     // icon
  kNotifyFlagTip = 0x04,      // tip
  kNotifyFlagInfo = 0x10,     // info, infoTitle, infoFlags, timeout: a balloon
};

// TbxNotifyIconData::infoFlags: the balloon's information icon.
constexpr uint32_t kNotifyInfoIcon = 0x01;

enum TbxNotifyAction : uint32_t {
  kNotifyAdd = 0,
  kNotifyModify = 1,
  kNotifyDelete = 2,
};

// The notification-icon record.  An icon is known by (window, id).  Texts are
// zero-terminated UTF-16 and fill at most the array less one unit.  size is
// the record size the caller declares for the system it runs on; it is
// recorded, not interpreted.
struct TbxNotifyIconData {
  uint32_t size;
  TbxTrayWindow window;
  uint32_t id;
  uint32_t flags;
  uint32_t callbackMessage;
  TbxTrayIcon icon;
  uint16_t tip[128];
  uint32_t state;
  uint32_t stateMask;
  uint16_t info[256];
  uint32_t timeout;  // milliseconds of a balloon (the shell's version on an add)
  uint16_t infoTitle[64];
  uint32_t infoFlags;
};

// A window procedure: the answer to the message (its meaning depends on it).
using TbxTrayWindowProc = intptr_t (*)(TbxTrayWindow window, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam);

// --- Windows -----------------------------------------------------------------

// Registers a window class by name.  False for a null or empty name or a null
// procedure; registering a name again keeps the first registration and
// answers true.
bool TbxTrayRegisterClass(const char* className, TbxTrayWindowProc proc);
// Creates a message-only window of a registered class and sends it
// kTrayMsgCreate with createParam as lParam.  The window id, or 0 for an
// unknown class.  The caller destroys it with TbxTrayDestroyWindow.
TbxTrayWindow TbxTrayCreateWindow(const char* className, intptr_t createParam);
// Sends kTrayMsgDestroy, then forgets the window with its properties and
// timers.  Nothing for an unknown window.
void TbxTrayDestroyWindow(TbxTrayWindow window);
// Calls the window's procedure; 0 for an unknown window.
intptr_t TbxTraySendMessage(TbxTrayWindow window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam);
// The default handling of a message: nothing, 0.
intptr_t TbxTrayDefWindowProc(TbxTrayWindow window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam);
// Named properties of a window: the value is the caller's and never touched.
// Set is false for an unknown window; Get is null when there is none.
bool TbxTraySetProp(TbxTrayWindow window, const char* name, void* value);
void* TbxTrayGetProp(TbxTrayWindow window, const char* name);
// Starts (or restarts) timer id of the window: it fires every interval
// milliseconds of the platform clock from now.  False for an unknown window.
bool TbxTraySetTimer(TbxTrayWindow window, uint32_t id, uint32_t intervalMs);
// Stops the timer; false when it was not running.
bool TbxTrayKillTimer(TbxTrayWindow window, uint32_t id);
// Sends kTrayMsgTimer to the window of every timer that is due by the
// platform clock, once per due timer, and moves each to its next period.
// Returns the number of messages sent.
int32_t TbxTrayDispatchTimers();

// --- Icons -------------------------------------------------------------------

// The program's module (the one whose resources hold its icons).
TbxModule TbxTrayModuleInstance();
// A new icon object for the icon resource name of the module; the caller
// destroys it.  0 for a null name.
TbxTrayIcon TbxTrayLoadIcon(TbxModule module, const char* name);
// A new icon object that copies icon; the caller destroys it.  0 for an icon
// that is not alive.
TbxTrayIcon TbxTrayCopyIcon(TbxTrayIcon icon);
// Destroys an icon object; false when it is not alive.
bool TbxTrayDestroyIcon(TbxTrayIcon icon);

// --- The notification area ---------------------------------------------------

// Adds, modifies or deletes the icon (data->window, data->id).  Add fails when
// the icon is already there, modify and delete when it is not.  A modify
// changes only the fields its flags name.  Every call is recorded, failed
// ones too.  False for a null record.
bool TbxShellNotifyIcon(TbxNotifyAction action, const TbxNotifyIconData* data);

namespace tbx {

// One recorded notification call: what was asked, the record as handed over,
// and the answer.
struct TrayCall {
  TbxNotifyAction action;
  TbxNotifyIconData data;
  bool ok;
};

// The notification calls since the last reset, oldest first.
const std::vector<TrayCall>& TrayCalls();
// The number of recorded calls of one action.
int32_t TrayCallCount(TbxNotifyAction action);
// The icons in the notification area now.
int32_t TrayIconCount();
// The record the notification area holds for (window, id), or null.
const TbxNotifyIconData* TrayIconRecord(TbxTrayWindow window, uint32_t id);
// Whether timer id of the window runs; its interval in *intervalMs.
bool TrayTimerRunning(TbxTrayWindow window, uint32_t id, uint32_t* intervalMs = nullptr);
// Icon objects alive (loaded or copied and not destroyed).
int32_t LiveIconCount();
// The icon an icon object was loaded or copied from at the start of its
// chain: the resource name for a loaded one ("" for an unknown id), and the
// first icon of its copy chain.
std::string IconResourceName(TbxTrayIcon icon);
TbxTrayIcon IconOrigin(TbxTrayIcon icon);
// Windows alive.
int32_t LiveWindowCount();
// Forgets every class, window, timer, icon and recorded call.
void ResetTray();

// The UTF-16 text of a record's zero-terminated array, for assertions.
std::u16string TrayText(const uint16_t* units, size_t capacity);

}  // namespace tbx
