#include "gui/frames/focus_mgr.h"

#include <algorithm>

#include "gui/frames/key_switch.h"
#include "gui/frames/vframe.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

VFocusMgr* gCurrent = nullptr;

bool Holds(const std::vector<VFrame*>& list, const VFrame* frame) {
  return std::find(list.begin(), list.end(), frame) != list.end();
}

void Erase(std::vector<VFrame*>* list, const VFrame* frame) {
  list->erase(std::remove(list->begin(), list->end(), frame), list->end());
}

template <class T>
void Answer(intptr_t data, T value) {
  if (data != 0) *reinterpret_cast<T*>(data) = value;
}

}  // namespace

VFocusMgr* CurrentFocusManager() { return gCurrent; }

VFocusMgr::~VFocusMgr() {
  if (gCurrent == this) gCurrent = nullptr;
}

void VFocusMgr::RemoveListener(VFrame* frame) {
  if (depth_ > 0) {
    if (Holds(listeners_, frame) && !Holds(deferred_, frame)) deferred_.push_back(frame);
  } else {
    Erase(&listeners_, frame);
  }
}

bool VFocusMgr::Notify(VFrame* sender, int32_t code, intptr_t data) {
  switch (code) {
    case kNotifyGetFocusManager: Answer<VFocusMgr*>(data, this); return true;
    case kNotifyTakeOver: {
      auto* other = reinterpret_cast<VFocusMgr*>(sender);
      if (other == nullptr || other == this) return true;
      for (VFrame* f : other->tabOrder_) tabOrder_.push_back(f);
      for (VFrame* f : other->listeners_) listeners_.push_back(f);
      other->tabOrder_.clear();
      other->listeners_.clear();
      return true;
    }
    case kNotifyAddUser: users_ += data != 0 ? 1 : -1; return true;
    case kNotifyUserCount: Answer<int32_t>(data, users_); return true;
    case kNotifyFocusable:
      if (data != 0) {
        if (!Holds(tabOrder_, sender)) tabOrder_.push_back(sender);
      } else {
        Erase(&tabOrder_, sender);
      }
      return true;
    case kNotifyFocusListener:
      if (data != 0) {
        if (!Holds(listeners_, sender)) listeners_.push_back(sender);
        Erase(&deferred_, sender);
      } else {
        RemoveListener(sender);
      }
      return true;
    case kNotifyMakeDefaultFocus: default_ = sender; return true;
    case kNotifyGetDefaultFocus: Answer<VFrame*>(data, default_); return true;
    case kNotifyRequestFocus: {
      if (sender == focused_) return false;
      if (focused_ != nullptr && !focused_->CanLoseFocus()) return false;
      VFrame* old = focused_;
      NotifyFocusChange(old, sender);
      focused_ = nullptr;  // the loss below is this change, not another
      if (old != nullptr) old->FocusLost(sender);
      focused_ = sender;
      sender->FocusGained();
      return true;
    }
    case kNotifyGetFocused: Answer<VFrame*>(data, focused_); return true;
    case kNotifyFocusGained:
      if (focused_ != nullptr && focused_ != sender) {
        VFrame* old = focused_;
        focused_ = nullptr;  // its FocusLost must not take this for its own
        NotifyFocusChange(old, sender);
        old->FocusLost(sender);
      }
      gCurrent = this;
      focused_ = sender;
      return true;
    case kNotifyFocusLost:
      if (sender == focused_) {
        NotifyFocusChange(sender, nullptr);
        focused_ = nullptr;
      }
      return true;
    case kNotifyGoingAway:
      if (sender == focused_) {
        NotifyFocusChange(sender, nullptr);
        focused_ = nullptr;
      }
      if (sender == default_) default_ = nullptr;
      Erase(&tabOrder_, sender);
      RemoveListener(sender);
      return true;
    default: return false;
  }
}

void VFocusMgr::NotifyFocusChange(VFrame* old, VFrame* now) {
  if (listeners_.empty()) return;
  ++depth_;
  // Listeners that join meanwhile are told from the next change on.
  const std::vector<VFrame*> listeners = listeners_;
  for (VFrame* listener : listeners) {
    if (!Holds(deferred_, listener) && Holds(listeners_, listener))
      listener->FocusChanged(old, now);
  }
  --depth_;
  if (depth_ == 0) {
    for (VFrame* f : deferred_) Erase(&listeners_, f);
    deferred_.clear();
  }
}

void VFocusMgr::Activate() {
  gCurrent = this;
  if (focused_ == nullptr && default_ != nullptr) {
    NotifyFocusChange(nullptr, default_);
    if (focused_ == nullptr) default_->FocusGained();
  }
}

void VFocusMgr::Deactivate() {
  gCurrent = nullptr;
  if (focused_ != nullptr) {
    VFrame* old = focused_;
    NotifyFocusChange(old, nullptr);
    focused_ = nullptr;
    old->FocusLost(nullptr);
  }
}

VFrame* VFocusMgr::RestoreFocus() {
  if (focused_ != nullptr) return focused_;
  if (default_ != nullptr) {
    NotifyFocusChange(nullptr, default_);
    default_->FocusGained();
  } else {
    FocusNext(false);
  }
  return focused_;
}

bool VFocusMgr::CanFocusLeave() const { return focused_ == nullptr || focused_->CanLoseFocus(); }

void VFocusMgr::FocusNext(bool backward) {
  if (focused_ != nullptr) {
    if (!focused_->CanLoseFocus()) return;
    VFocusMgr* serving = focused_->GetFocusManager();
    if (serving != nullptr && serving != this) {
      serving->FocusNext(backward);
      return;
    }
  }
  VFrame* chosen = nullptr;
  const int32_t n = int32_t(tabOrder_.size());
  if (n > 0) {
    const auto at = std::find(tabOrder_.begin(), tabOrder_.end(), focused_);
    const int32_t start =
        at == tabOrder_.end() ? (backward ? n : -1) : int32_t(at - tabOrder_.begin());
    const int32_t step = backward ? -1 : 1;
    // Past the focused frame to the end, then from the other end.
    for (int32_t k = 1; k <= n && chosen == nullptr; ++k) {
      const int32_t i = ((start + step * k) % n + n) % n;
      if (tabOrder_[size_t(i)]->CanTakeFocus()) chosen = tabOrder_[size_t(i)];
    }
  }
  if (chosen == focused_) return;
  VFrame* old = focused_;
  NotifyFocusChange(old, chosen);
  focused_ = nullptr;
  if (old != nullptr) old->FocusLost(chosen);
  focused_ = chosen;
  if (chosen != nullptr) chosen->FocusGained();
}

int16_t VFocusMgr::HandleKey(const VKeySwitch& key, bool tabAllowed) {
  if (focused_ != nullptr) {
    const TbxPort previous = TbxPortGet();
    const TbxWindow window = focused_->GetPort();
    const TbxPort port = window != 0 && TbxWindowIsToolbox(window) ? TbxWindowGetPort(window) : 0;
    if (port != 0 && port != previous) TbxPortSet(port);
    const int16_t answer = focused_->HandleKeyChain(key);
    TbxPortSet(previous);
    if (answer != kFocusKeyUnused) return answer;
  }
  if (key.GetKey() != kKeyTab) return kFocusKeyUnused;
  if (tabAllowed) {
    VFrame* before = focused_;
    FocusNext(key.IsShift());
    return focused_ != before ? kFocusKeyMoved : kFocusKeyUnused;
  }
  if (!CanFocusLeave()) return kFocusKeyUnused;
  Deactivate();
  return key.IsShift() ? kFocusKeyLeaveBackward : kFocusKeyLeaveForward;
}
