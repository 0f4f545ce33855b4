// The notification-area icon's states, its record and its window's messages.
#include "kernel/system/systray_notify.h"

#include <cstring>

namespace {

constexpr char kWindowClass[] = "__TRAYNOTIFYHWND__";
constexpr char kObjectProperty[] = "notihwnd";
constexpr char kApplicationIcon[] = "APPICON";

// Characters the record takes of each text.
constexpr int32_t kTitleLimit = 63;
constexpr int32_t kTextLimit = 255;
constexpr int32_t kTipLimit = 127;
constexpr int32_t kOldTipLimit = 63;
// The value an add hands over in the time-out field (there it is the shell
// version the icon expects, not a time).
constexpr uint32_t kAddTimeOutValue = 3;

int32_t gVersionCode = 8;

// The record size the system of a version code expects: the original record
// up to code 5, the balloon record of Windows 2000 at 6, with the balloon's
// identifier above.
uint32_t RecordSize(int32_t code) {
  if (code <= 5) return 88;
  return code == 6 ? 488 : 504;
}

int32_t TipLimit(int32_t code) { return code >= 6 ? kTipLimit : kOldTipLimit; }

// Writes at most limit characters of text into units, zero-terminated; the
// rest of the array is zeroed.  units holds more than limit characters.
template <size_t N>
void CopyText(const WString& text, uint16_t (&units)[N], int32_t limit) {
  static_assert(N > 0);
  std::memset(units, 0, sizeof units);
  int32_t n = text.GetLength();
  if (n > limit) n = limit;
  if (n > int32_t(N) - 1) n = int32_t(N) - 1;
  for (int32_t i = 0; i < n; ++i) units[i] = text.GetChar(i);
}

}  // namespace

void SetSystrayVersionCode(int32_t code) { gVersionCode = code; }

int32_t GetSystrayVersionCode() { return gVersionCode; }

VSystrayNotify::VSystrayNotify() : module_(TbxTrayModuleInstance()), data_{} {
  data_.id = kSystrayIconId;
  data_.callbackMessage = kSystrayCallbackMessage;
  TbxTrayRegisterClass(kWindowClass, &VSystrayNotify::WindowProc);
  // The window attaches the object while it is being created.
  window_ = TbxTrayCreateWindow(kWindowClass, reinterpret_cast<intptr_t>(this));
}

VSystrayNotify::~VSystrayNotify() {
  TbxTrayDestroyWindow(window_);
  if (shown_) RemoveIcon();
  if (ownIcon_) TbxTrayDestroyIcon(ownIcon_);
}

void VSystrayNotify::Show() {
  if (!shown_) AddIcon();
}

void VSystrayNotify::AddIcon() {
  data_.size = RecordSize(gVersionCode);
  data_.window = window_;
  data_.id = kSystrayIconId;
  data_.callbackMessage = kSystrayCallbackMessage;
  data_.infoFlags = infoFlags_;
  data_.flags = kNotifyFlagMessage | kNotifyFlagIcon | kNotifyFlagTip;
  TbxTrayIcon loaded = 0;
  if (ownIcon_) {
    data_.icon = ownIcon_;
  } else {
    loaded = TbxTrayLoadIcon(module_, kApplicationIcon);
    data_.icon = loaded;
  }
  CopyText(balloonText_, data_.info, kTextLimit);
  CopyText(balloonTitle_, data_.infoTitle, kTitleLimit);
  if (!balloonTitle_.IsEmpty()) {
    data_.infoFlags |= kNotifyInfoIcon;
    data_.flags |= kNotifyFlagInfo;
  }
  CopyText(tip_, data_.tip, TipLimit(gVersionCode));
  data_.timeout = kAddTimeOutValue;
  const bool added = TbxShellNotifyIcon(kNotifyAdd, &data_);
  // The notification area keeps its own copy of the image.
  if (loaded) TbxTrayDestroyIcon(loaded);
  if (!added) return;
  shown_ = 1;
  if (autoRemove_) StartTimer();
}

void VSystrayNotify::RemoveIcon() {
  data_.window = window_;
  data_.id = kSystrayIconId;
  data_.flags = 0;
  TbxShellNotifyIcon(kNotifyDelete, &data_);
  shown_ = 0;
  StopTimer();
}

void VSystrayNotify::ShowBalloon(const WString& title, const WString& text) {
  balloonTitle_ = title;
  balloonText_ = text;
  if (!shown_) return;
  CopyText(balloonTitle_, data_.infoTitle, kTitleLimit);
  CopyText(balloonText_, data_.info, kTextLimit);
  data_.infoFlags = kNotifyInfoIcon;
  data_.timeout = timeOut_;
  Modify(kNotifyFlagInfo);
}

void VSystrayNotify::SetTip(const WString& text) {
  tip_ = text;
  if (!shown_) return;
  CopyText(tip_, data_.tip, TipLimit(gVersionCode));
  Modify(kNotifyFlagTip);
}

void VSystrayNotify::SetIcon(TbxTrayIcon icon) {
  // Copied before the previous copy goes, so the own icon may be given again.
  const TbxTrayIcon copy = TbxTrayCopyIcon(icon);
  if (ownIcon_) TbxTrayDestroyIcon(ownIcon_);
  ownIcon_ = copy;
  if (!shown_) return;
  data_.icon = ownIcon_;
  Modify(kNotifyFlagIcon);
}

void VSystrayNotify::SetAutoRemove(bool on) {
  autoRemove_ = on ? 1 : 0;
  if (!on) {
    StopTimer();
  } else if (shown_) {
    StartTimer();
  }
}

void VSystrayNotify::StartTimer() {
  TbxTraySetTimer(window_, kSystrayTimerId, timeOut_);
  timerRunning_ = 1;
}

void VSystrayNotify::StopTimer() {
  if (!timerRunning_) return;
  TbxTrayKillTimer(window_, kSystrayTimerId);
  timerRunning_ = 0;
}

void VSystrayNotify::Modify(uint32_t flags) {
  data_.window = window_;
  data_.id = kSystrayIconId;
  data_.flags = flags;
  TbxShellNotifyIcon(kNotifyModify, &data_);
}

intptr_t VSystrayNotify::WindowProc(TbxTrayWindow window, uint32_t message, uintptr_t wParam,
                                    intptr_t lParam) {
  if (message == kTrayMsgCreate) {
    TbxTraySetProp(window, kObjectProperty, reinterpret_cast<void*>(lParam));
    return 0;
  }
  auto* self = static_cast<VSystrayNotify*>(TbxTrayGetProp(window, kObjectProperty));
  if (!self) return TbxTrayDefWindowProc(window, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

intptr_t VSystrayNotify::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kTrayMsgQueryEndSession: return 1;  // the icon never holds up a log-off or shutdown
    case kTrayMsgTimer:
      if (autoRemove_ && shown_) RemoveIcon();
      return 0;
    case kSystrayCallbackMessage: OnNotification(uint32_t(lParam)); return 0;
    case kTrayMsgDestroy: StopTimer(); return 0;
    default: return TbxTrayDefWindowProc(window_, message, wParam, lParam);
  }
}

void VSystrayNotify::OnNotification(uint32_t event) {
  switch (event) {
    case kTrayMsgMouseMove: SetTip(WString()); break;
    case kTrayMsgBalloonHide:
    case kTrayMsgBalloonTimeout:
    case kTrayMsgBalloonUserClick:
      if (autoRemove_ && shown_) RemoveIcon();
      break;
    default: break;
  }
}
