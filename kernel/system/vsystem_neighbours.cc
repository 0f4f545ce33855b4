// The hooks through which the windows and drawing layers answer the system
// object.
#include "kernel/system/vsystem_neighbours.h"

namespace {

VSystemHooks gHooks;

}  // namespace

void SetSystemHooks(const VSystemHooks& hooks) { gHooks = hooks; }

const VSystemHooks& GetSystemHooks() { return gHooks; }

int16_t GetQuickTimeState() {
  return gHooks.get_quicktime_state ? gHooks.get_quicktime_state() : 0;
}
