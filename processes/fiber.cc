#include "processes/fiber.h"

#include <new>

#include <boost/context/protected_fixedsize_stack.hpp>

// AddressSanitizer's fiber annotations, when the build has it (GCC says so with
// __SANITIZE_ADDRESS__, clang with __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define QZ_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_ASAN_FIBERS 1
#endif
#endif

#if defined(QZ_ASAN_FIBERS)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace ctx = boost::context;
namespace fctx = boost::context::detail;

namespace {

Fiber* current_fiber = nullptr;

// Announce a switch to the stack [bottom, bottom + size); *fakeStack keeps the
// leaving side's fake stack (null: the leaving side never comes back).
inline void StartSwitch(void** fakeStack, const void* bottom, size_t size) {
#if defined(QZ_ASAN_FIBERS)
  __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#else
  (void)fakeStack, (void)bottom, (void)size;
#endif
}

// Completes the switch on the arriving side; *bottom and *size (when not null)
// receive the stack that was left.
inline void FinishSwitch(void* fakeStack, const void** bottom, size_t* size) {
#if defined(QZ_ASAN_FIBERS)
  __sanitizer_finish_switch_fiber(fakeStack, bottom, size);
#else
  (void)fakeStack, (void)bottom, (void)size;
#endif
}

}  // namespace

Fiber* Fiber::Create(size_t stackBytes, Body body, void* argument) {
  ctx::protected_fixedsize_stack allocator(stackBytes);
  ctx::stack_context stack;
  try {
    stack = allocator.allocate();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  Fiber* fiber = new (std::nothrow) Fiber;
  if (fiber == nullptr) {
    allocator.deallocate(stack);
    return nullptr;
  }
  const size_t guard = ctx::stack_traits::page_size();
  fiber->stackTop_ = stack.sp;
  fiber->stackTotal_ = stack.size;
  fiber->stackLowest_ = reinterpret_cast<uintptr_t>(stack.sp) - stack.size + guard;
  fiber->usableSize_ = stack.size - guard;
  fiber->body_ = body;
  fiber->argument_ = argument;
  fiber->context_ = fctx::make_fcontext(stack.sp, fiber->usableSize_, &Fiber::Trampoline);
  return fiber;
}

Fiber::~Fiber() {
  ctx::stack_context stack;
  stack.sp = stackTop_;
  stack.size = stackTotal_;
#if defined(QZ_ASAN_FIBERS)
  // Frames left on the stack may have left poisoned shadow behind; a later
  // mapping at the same address must not inherit it.
  __asan_unpoison_memory_region(reinterpret_cast<void*>(stackLowest_), usableSize_);
#endif
  ctx::protected_fixedsize_stack allocator(stackTotal_);
  allocator.deallocate(stack);
}

void Fiber::Resume() {
  previous_ = current_fiber;
  current_fiber = this;
  void* fake_stack = nullptr;
  StartSwitch(&fake_stack, reinterpret_cast<const void*>(stackLowest_), usableSize_);
  fctx::transfer_t back = fctx::jump_fcontext(context_, this);
  FinishSwitch(fake_stack, nullptr, nullptr);
  // back.fctx is where the fiber stopped; meaningless once its body returned.
  context_ = back.fctx;
  current_fiber = previous_;
}

void Fiber::Suspend() {
  Fiber* self = current_fiber;
  void* fake_stack = nullptr;
  StartSwitch(&fake_stack, self->callerStackBottom_, self->callerStackSize_);
  fctx::transfer_t resumed = fctx::jump_fcontext(self->caller_, nullptr);
  // The resumer may be another context than the last one.
  FinishSwitch(fake_stack, &self->callerStackBottom_, &self->callerStackSize_);
  self->caller_ = resumed.fctx;
}

Fiber* Fiber::Current() { return current_fiber; }

void Fiber::Trampoline(fctx::transfer_t transfer) {
  Fiber* self = static_cast<Fiber*>(transfer.data);
  FinishSwitch(nullptr, &self->callerStackBottom_, &self->callerStackSize_);
  self->caller_ = transfer.fctx;
  self->started_ = true;
  self->body_(self->argument_);
  self->finished_ = true;
  // The last switch: this stack is never entered again, so ASan may drop its
  // fake stack (null save slot).
  StartSwitch(nullptr, self->callerStackBottom_, self->callerStackSize_);
  fctx::jump_fcontext(self->caller_, nullptr);
  __builtin_unreachable();
}
