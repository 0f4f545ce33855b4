// The framework's start mark: set by the framework start once the framework is
// up, cleared by its stop.  Low-level routines that must not act before the
// framework exists (the memory-shortage routine) test it.
#pragma once

#include <cstdint>

constexpr uint32_t kFrameworkStartMark = 0x44440502;
extern uint32_t gFrameworkStartMark;

inline bool FrameworkIsStarted() { return gFrameworkStartMark == kFrameworkStartMark; }
