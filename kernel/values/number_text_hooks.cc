#include "kernel/values/number_text_hooks.h"

namespace {
NumberTextHooks gHooks;
}  // namespace

void SetNumberTextHooks(const NumberTextHooks& hooks) { gHooks = hooks; }

const NumberTextHooks& GetNumberTextHooks() { return gHooks; }
