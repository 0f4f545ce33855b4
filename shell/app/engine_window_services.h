// The engine's calls into the windowing layer (EngineProcessServices),
// installed whole by shell/app at start-up: a window entry's active flag, the
// checked disposal of a window and the current drawing port, and what the
// language's dialogs give (ShellDialogServices): the dialog step, the object
// bounds and the per-process modal window stack.  Entries the dialogs do not
// give stay absent and the engine falls back as engine_services.h says.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "shell/windows/typed_windows.h"

struct ModalWindowStack;

// The language's dialogs (language/dialogs), installed whole by them before
// the start-up: the engine's three dialog entries and the handler of the
// dialog windows' type ('DLQz').
struct ShellDialogServices {
  int16_t (*dialog_step)(void* dialog, int32_t* item, uint8_t* cancel,
                         void* eventCallback) = nullptr;
  void (*object_bounds)(const void* object, TbxRect* out) = nullptr;
  ModalWindowStack* (*modal_window_stack)() = nullptr;
  WindowTypeHandler dialog_window_handler = nullptr;
};
void SetShellDialogServices(const ShellDialogServices& services);
const ShellDialogServices& GetShellDialogServices();

// Gives the window-type table its 'DLQz' handler (the dialogs'), once the
// window layer made the table.
void InstallDialogWindowType();

// Installs the table (replaced whole when called again).
void InstallEngineWindowServices();
// Takes it out again (the end of the program, tests).
void RemoveEngineWindowServices();
