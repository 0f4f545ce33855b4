// VSystrayNotify: the program's icon in the notification area, with a tip and a
// balloon message, that can take itself away again automatically.
//
// One instance is made at start-up with automatic removal on; the built-in
// notification command and the network component layer show the icon, its
// balloons and other icons through it.
//
// States: hidden after construction; Show (or AddIcon) puts the icon in the
// notification area; RemoveIcon takes it out.  With automatic removal on, a
// shown icon goes after the time-out (timer 666 of the hidden window) or as soon
// as its balloon is hidden, times out or is clicked; it can be shown again.
//
// The object lives on a hidden message window of class "__TRAYNOTIFYHWND__",
// which holds the object as its property "notihwnd"; the window's messages
// (timer, notification events, end of session) reach the object through the
// platform layer (platform/systray.h).  Texts are cut to what the system's
// record holds: balloon title 63 characters, balloon text 255, tip 127 from
// system version code 6 on (63 before).
#pragma once

#include <cstdint>

#include "kernel/system/wstring.h"
#include "kernel/values/object.h"
#include "platform/systray.h"

// The id of the auto-remove timer, the icon's id, and its callback message.
constexpr uint32_t kSystrayTimerId = 666;
constexpr uint32_t kSystrayIconId = 1;
constexpr uint32_t kSystrayCallbackMessage = 32868;
// The time-out until a caller sets another, in milliseconds.
constexpr uint32_t kSystrayDefaultTimeOut = 10000;

// The system version code (as the system services determine it: 6 Windows
// 2000, 7 XP, 8 Windows 6.0 and later) that the record size and the tip length
// follow.  8 until set.  The system services set it at start; tests set others.
void SetSystrayVersionCode(int32_t code);
int32_t GetSystrayVersionCode();

class VSystrayNotify : public VObject {
 public:
  // Empty texts, time-out 10000, automatic removal off, not shown; registers
  // the window class and creates the hidden window.
  VSystrayNotify();
  // Destroys the window (which stops a running timer), removes the icon when
  // shown and destroys the own icon.
  ~VSystrayNotify() override;
  VSystrayNotify(const VSystrayNotify&) = delete;
  VSystrayNotify& operator=(const VSystrayNotify&) = delete;

  // AddIcon unless the icon is shown.
  void Show();
  // Adds the icon to the notification area with the stored texts: the own
  // icon, else the module's "APPICON" (loaded for the call and destroyed
  // again).  The icon counts as shown when the system took it; with automatic
  // removal on, the timer then starts.
  void AddIcon();
  // Deletes the icon from the notification area, clears shown and stops a
  // running timer.
  void RemoveIcon();
  // Stores title and text; when shown, shows them as a balloon with the
  // information icon for the time-out.
  void ShowBalloon(const WString& title, const WString& text);
  // Stores the tip; when shown, sets it at once.
  void SetTip(const WString& text);
  // Keeps a copy of icon (the previous copy destroyed; the caller keeps its
  // own); when shown, the icon changes at once, else at the next AddIcon.
  void SetIcon(TbxTrayIcon icon);
  // Stores the flag.  Off stops a running timer; on while shown starts it with
  // the time-out as its interval.
  void SetAutoRemove(bool on);
  // The callers' name of SetAutoRemove.
  void SetBlinking(bool on) { SetAutoRemove(on); }

  // The balloon's display time and the auto-remove interval, in milliseconds;
  // callers set it before Show.
  void SetTimeOut(uint32_t milliseconds) { timeOut_ = milliseconds; }
  uint32_t GetTimeOut() const { return timeOut_; }

  bool IsShown() const { return shown_ != 0; }
  bool IsAutoRemove() const { return autoRemove_ != 0; }
  bool IsTimerRunning() const { return timerRunning_ != 0; }
  TbxTrayWindow GetWindow() const { return window_; }

  // The hidden window's procedure.
  static intptr_t WindowProc(TbxTrayWindow window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam);

 private:
  // The window's messages once the object is attached.
  intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // The notification events of the callback message.
  void OnNotification(uint32_t event);
  void StartTimer();
  void StopTimer();
  // A modify of the fields flags names; data_ must hold them.
  void Modify(uint32_t flags);

  WString balloonTitle_;
  WString balloonText_;
  WString tip_;
  uint32_t infoFlags_ = 0;
  TbxModule module_;
  TbxTrayWindow window_ = 0;
  TbxTrayIcon ownIcon_ = 0;
  TbxNotifyIconData data_;
  uint8_t shown_ = 0;
  uint32_t timeOut_ = kSystrayDefaultTimeOut;
  uint32_t autoRemove_ = 0;
  uint32_t timerRunning_ = 0;
};
