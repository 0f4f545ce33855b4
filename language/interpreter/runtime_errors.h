// The runtime errors of running methods: the one place that sets the pending
// error code of the running method and shows the runtime error window (the
// window's form comes with the dialogs; until then the error is reported to
// the language's reporter, which keeps it).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Shows the runtime error window for code, with the line and the position of
// the token that failed; the method stops unless the window's continue
// choice clears the code.  Nothing is shown while an error is pending.
void ShowRuntimeErrorDialog(int16_t code, int16_t kind, TbxHandle line, int32_t tokenPosition);
// An error met outside a line (memory, access): code with its detail.
void SignalLanguageError(int16_t code, int16_t detail);

// What the last runtime error window showed (for the error method and the
// tests): its code, its line and its token position.
struct RuntimeErrorShown {
  int16_t code = 0;
  TbxHandle line;
  int32_t token_position = 0;
  int16_t detail = 0;
};
RuntimeErrorShown LastRuntimeErrorShown();
