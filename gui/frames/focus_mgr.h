// The focus manager of a window: which frame has the keyboard focus, the tab
// order, the default frame that takes the focus when the window becomes
// active, and the frames that listen to focus changes.  Frames reach it only
// through the focus notifications (-2000 to -1989, vframe.h) that their
// window passes on.  Several windows may share one manager; it counts its
// users, and the last window to leave deletes it.
//
// A listener may stop listening while it is being told of a change: it is
// removed once the outermost notification has finished, and not told again
// meanwhile.  GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"

class VFrame;
class VKeySwitch;
class VWindow;

// HandleKey's answers beyond those of the focused frame.
enum FocusKeyAnswer : int16_t {
  kFocusKeyMoved = 0,
  kFocusKeyUnused = 1,
  kFocusKeyLeaveForward = 2,
  kFocusKeyLeaveBackward = 3,
};

class VFocusMgr : public VObject {
 public:
  explicit VFocusMgr(VWindow* window) : window_(window) {}
  // Clears the current manager when it is this one.
  ~VFocusMgr() override;

  // True when it handled the code (the table of focus codes and -999).
  bool Notify(VFrame* sender, int32_t code, intptr_t data);
  void NotifyFocusChange(VFrame* old, VFrame* now);
  // Becomes the current manager; gives the focus to the default frame when
  // no frame has it.
  void Activate();
  void Deactivate();
  VFrame* RestoreFocus();
  bool CanFocusLeave() const;
  // The next (or previous) frame of the tab order that can take the focus,
  // from the other end when none is left; nothing when the focused frame
  // refuses to lose it.
  void FocusNext(bool backward);
  // The focused frame's answer, or for Tab: 0 moved, 1 unused, 2 or 3 leave
  // the window forward or backward (when Tab may not move the focus here).
  int16_t HandleKey(const VKeySwitch& key, bool tabAllowed);

  VFrame* GetFocusedFrame() const { return focused_; }
  VFrame* GetDefaultFrame() const { return default_; }
  int32_t GetUserCount() const { return users_; }
  const std::vector<VFrame*>& TabOrder() const { return tabOrder_; }

 private:
  void RemoveListener(VFrame* frame);
  void Focus(VFrame* frame);

  VWindow* window_;
  int32_t users_ = 1;
  int32_t depth_ = 0;
  VFrame* focused_ = nullptr;
  VFrame* default_ = nullptr;
  std::vector<VFrame*> tabOrder_;
  std::vector<VFrame*> listeners_;
  std::vector<VFrame*> deferred_;
};

// The focus manager of the active window, or null.
VFocusMgr* CurrentFocusManager();
