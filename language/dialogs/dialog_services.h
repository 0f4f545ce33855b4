// What the dialogs install in the running program, whole, before its
// start-up: the engine's dialog step, object bounds and per-process modal
// window stack, and the handler of the dialog windows' type ('DLQz'), all
// through the shell's dialog table (shell/app/engine_window_services.h);
// and the tips' question whether a dialog's form runs (TipsHooks; its
// reference expansion stays absent: the tips keep their text).
#pragma once

#include <cstdint>

struct ModalWindowStack;

void InstallDialogServices();
void RemoveDialogServices();

// The engine's entries themselves.
// One step of the dialog (a DialogContext): non-zero once it closed;
// *item 1 when an object was hit (0 otherwise), *cancel the cancelled flag.
int16_t EngineDialogStep(void* dialog, int32_t* item, uint8_t* cancel, void* eventCallback);
// The running process's modal windows (the program's without a process).
ModalWindowStack* ProcessModalWindowStack();
