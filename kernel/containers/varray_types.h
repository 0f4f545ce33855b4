// The framework's typed arrays over VArray: signed 32-bit and 16-bit values
// ordered by value, and plain pointers.
#pragma once

#include <cstdint>

#include "kernel/containers/varray.h"

// Element size 4, grow step 1; Compare orders signed 32-bit values.
class VLongArray : public VArray {
 public:
  explicit VLongArray(uint16_t flags = 0) : VArray(4, 1, flags) {}
  int32_t Compare(const void* a, const void* b) override;
};

// Element size 2, grow step 1; Compare orders signed 16-bit values.
class VWordArray : public VArray {
 public:
  explicit VWordArray(uint16_t flags = 0) : VArray(2, 1, flags) {}
  int32_t Compare(const void* a, const void* b) override;
};

// An array of untyped pointers (one pointer per element); it owns nothing
// they point to.  Compare is the base's, so Find and sorting work on the
// element addresses: callers scan by value themselves.
class VPtrArray : public VArray {
 public:
  explicit VPtrArray(int16_t growStep = 1, uint16_t flags = 0)
      : VArray(static_cast<int16_t>(sizeof(void*)), growStep, flags) {}
};
