// The line no exception crosses: an operation's entry point runs its body
// through CatchMemoryErrors, so that the standard library's memory failures
// (std::bad_alloc from an allocation, std::length_error from a size no
// container can hold) come back as the memory code kMemFullErr (-108) and
// take the operation's ordinary failure path, which puts back or deletes what
// it made and reports the code.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>

#include "platform/tbx_types.h"

// Returns body()'s code, or kMemFullErr when it threw one of those two.
// body is a callable returning an integer code.
template <typename Body>
int16_t CatchMemoryErrors(Body&& body) noexcept {
  try {
    return int16_t(body());
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  } catch (const std::length_error&) {
    return kMemFullErr;
  }
}
