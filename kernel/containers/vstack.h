// Stacks of fixed-size elements: bytes, 16-bit words, 32-bit longs, reals.
//
// The elements live in one handle of the global memory manager, created by the
// first push and kept locked for as long as it exists, so the top is reached
// through a plain address.  The capacity grows 10 elements at a time and never
// shrinks: Clear and popping to empty keep the handle.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class VStack : public VObject {
 public:
  ~VStack() override;
  VStack(const VStack&) = delete;
  VStack& operator=(const VStack&) = delete;

  // Forgets every element (count 0); the capacity and the handle stay.
  void Clear() { count_ = 0; }
  // True when the count is 0, whatever the capacity.
  bool IsEmpty() const { return count_ == 0; }
  int32_t GetCount() const { return count_; }
  int32_t GetCapacity() const { return capacity_; }
  int16_t GetElementSize() const { return elementSize_; }

 protected:
  // elementSize: 1, 2, 4 or 8.
  explicit VStack(int16_t elementSize) : elementSize_(elementSize) {}

  // Pushes the elementSize_ bytes at element.  False when the handle could
  // not grow; the stack is then as it was.
  bool PushElement(const void* element);
  // Copies the top element to destination and removes it.  False on an empty
  // stack, which is not changed (destination neither).
  bool PopElement(void* destination);

 private:
  // Raises the capacity by 10 elements.  False when the memory manager could
  // not give the room (nothing changed).
  bool GrowByTen();

  TbxHandle handle_;         // null until the first push
  uint8_t* data_ = nullptr;  // the locked handle's data
  int16_t elementSize_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

class VByteStack : public VStack {
 public:
  VByteStack() : VStack(1) {}
  bool Push(uint8_t value) { return PushElement(&value); }
  // The top value, removed; 0 when empty.
  uint8_t Pop();
};

class VWordStack : public VStack {
 public:
  VWordStack() : VStack(2) {}
  bool Push(int16_t value) { return PushElement(&value); }
  // The top value, removed; 0 when empty.
  int16_t Pop();
};

class VLongStack : public VStack {
 public:
  VLongStack() : VStack(4) {}
  bool Push(int32_t value) { return PushElement(&value); }
  // The top value, removed; 0 when empty.
  int32_t Pop();
};

class VRealStack : public VStack {
 public:
  VRealStack() : VStack(8) {}
  bool Push(double value) { return PushElement(&value); }
  // The top value, removed; 0.0 when empty.
  double Pop();
};
