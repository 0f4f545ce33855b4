// The forms' side of the window commands (commands/builtin/window_neighbours.h):
// the current data-entry context's window, its resizing, and a context
// fitted to its window when a command moves or sizes it.
#pragma once

void InstallWindowCommandServices();
void RemoveWindowCommandServices();
