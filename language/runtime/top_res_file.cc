#include "language/runtime/top_res_file.h"

namespace {
UseTopResFileRoutine routine = nullptr;
}  // namespace

void SetUseTopResFileRoutine(UseTopResFileRoutine r) { routine = r; }

void UseTopResFile() {
  if (routine) routine();
}
