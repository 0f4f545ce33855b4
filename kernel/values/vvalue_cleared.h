// A VObject whose allocation clears the whole block to zero, so that every
// field a derived class does not set in its constructor starts at 0 (the form
// layout objects rely on it).  Only objects made by `new` are cleared; one on
// the stack or inside another object is not.
#pragma once

#include <cstddef>

#include "kernel/values/object.h"

class VObjectCleared : public VObject {
 public:
  VObjectCleared() = default;
  ~VObjectCleared() override = default;

  // A zero-filled block from the runtime heap; freed by operator delete.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};
