#include "commands/host/window_services.h"

#include "shell/windows/window_table.h"

namespace {

// The shell's window kind of each selector the framework sends.
constexpr int32_t kKindOfSelector[] = {0, 1, 2, 4, 4, 4, 5, 3, 7, 8, 6, 9};
constexpr int16_t kSelectorCount = int16_t(sizeof kKindOfSelector / sizeof kKindOfSelector[0]);

}  // namespace

void ServeNextWindowKind(PluginParamBlock* block) {
  const int16_t selector = int16_t(block->paramA & 0xFFFF);
  if (selector < 0 || selector >= kSelectorCount) {
    block->result = -1;
    return;
  }
  SetNextWindowKind(kKindOfSelector[selector]);
}
