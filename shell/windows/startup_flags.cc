#include "shell/windows/startup_flags.h"

namespace {
uint32_t startupFlags = kStartupFlagsInitial | kStartupFlag3dLook;
}  // namespace

uint32_t GetStartupFlags() { return startupFlags; }
void SetStartupFlags(uint32_t flags) { startupFlags = flags; }
