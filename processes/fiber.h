// Fibers: stacks of their own on the one thread, switched cooperatively.
//
// A fiber runs its body on a stack of its own the first time it is resumed.
// Switching is asymmetric: Resume (from anywhere but the fiber itself) runs the
// fiber until it calls Suspend or its body returns, and Suspend goes back to
// whoever resumed it last.  The switch is Boost.Context's fcontext jump: a few
// saved registers, tens of nanoseconds.
//
// Under AddressSanitizer every switch is announced to it
// (__sanitizer_start_switch_fiber / __sanitizer_finish_switch_fiber), so that it
// knows which stack is live and unwinding across fiber stacks stays clean.
//
// Not thread-safe: the whole program runs on one thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include <boost/context/detail/fcontext.hpp>

class Fiber {
 public:
  using Body = void (*)(void* argument);

  // A fiber that will run body(argument) on a stack of at least stackBytes
  // (rounded up to whole pages, with a guard page below it that faults on
  // overflow).  The stack is reserved from the system, not committed.  Null when
  // the stack could not be had.  The caller owns the fiber.
  static Fiber* Create(size_t stackBytes, Body body, void* argument);

  // Frees the stack.  Requires: the fiber is not running, and its body has
  // returned or was never started (a suspended fiber's stack objects would be
  // lost; the process layer unwinds a process before it deletes its fiber).
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Runs the fiber until it suspends or its body returns.  Requires: the body
  // has not returned, and the caller is not this fiber.
  void Resume();
  // Called on a fiber: goes back to the context that resumed it and returns when
  // it is resumed again.  Requires: Current() is not null.
  static void Suspend();
  // The fiber running now; null on the thread's own stack.
  static Fiber* Current();

  bool Started() const { return started_; }
  bool Finished() const { return finished_; }
  // The lowest address of the usable stack (just above the guard page) and the
  // usable size.
  uintptr_t StackLowest() const { return stackLowest_; }
  size_t StackSize() const { return usableSize_; }

 private:
  Fiber() = default;
  static void Trampoline(boost::context::detail::transfer_t transfer);

  void* context_ = nullptr;    // the fiber's own context while it is suspended
  void* caller_ = nullptr;     // the resumer's context while the fiber runs
  Fiber* previous_ = nullptr;  // Current() of the resumer
  void* stackTop_ = nullptr;   // the mapping's top (stacks grow down)
  size_t stackTotal_ = 0;      // the mapping's size, guard page included
  uintptr_t stackLowest_ = 0;
  size_t usableSize_ = 0;
  Body body_ = nullptr;
  void* argument_ = nullptr;
  bool started_ = false;
  bool finished_ = false;
  // The resumer's stack as AddressSanitizer reported it (used for the way back).
  const void* callerStackBottom_ = nullptr;
  size_t callerStackSize_ = 0;
};
