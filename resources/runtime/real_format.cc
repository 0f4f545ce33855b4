#include "resources/runtime/real_format.h"

#include "kernel/values/number_text_hooks.h"

void InstallNumberTextHooks() {
  NumberTextHooks hooks;
  hooks.real_to_string = &RealToString;
  hooks.apply_number_format = &ApplyNumberFormat;
  hooks.apply_text_mask = &ApplyTextMask;
  SetNumberTextHooks(hooks);
}
