// Scope record over a handle's lock state: saves the state, locks the handle, and
// puts the saved state back when the scope ends.  Does nothing for a null handle.
#pragma once

#include "platform/tbx_memory.h"

class HandleStateSaver {
 public:
  explicit HandleStateSaver(TbxHandle h) : handle_(h) {
    if (!handle_) return;
    state_ = TbxHandleGetState(handle_);
    TbxHandleLock(handle_);
  }
  ~HandleStateSaver() {
    if (handle_) TbxHandleSetState(handle_, state_);
  }
  HandleStateSaver(const HandleStateSaver&) = delete;
  HandleStateSaver& operator=(const HandleStateSaver&) = delete;

  // The handle's data, valid for the saver's life (null for an empty handle).
  void* data() const { return handle_ ? TbxHandleDeref(handle_) : nullptr; }
  template <typename T>
  T* as() const {
    return static_cast<T*>(data());
  }

 private:
  TbxHandle handle_;
  uint8_t state_ = 0;
};
