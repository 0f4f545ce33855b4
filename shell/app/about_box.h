// The About box: the splash picture when the program's resource files hold
// one, else the About form's dialog, which the shell's dialogs run
// (SetAboutDialogRunner; without it nothing is shown).
#pragma once

#include <cstdint>

// Resource numbers of the splash picture: the one whose presence chooses it
// and the one shown.
constexpr int16_t kSplashChoicePicture = 4426;
constexpr int16_t kSplashPicture = 4423;

// Shows the About box once: false, showing nothing, while the running
// process runs a dialog form or while an About box is being shown.
// Otherwise, when the running process is not ending and a structure is
// open, the splash picture (kSplashChoicePicture present in the open
// resource files); true.  May yield: yes (inside a process, while waiting
// for the click or key that closes it).
bool ShowAboutDialogOnce();

// The About form's dialog, run modally; installed by the shell's dialogs at
// start (null: none).
void SetAboutDialogRunner(void (*run)());

// The menu commands and application messages the shell's dialogs take (the
// About box, help, the toolbar's messages); installed at start.  Each
// answers false while none is installed.
struct ShellDialogCommands {
  bool (*menu_command)(int32_t command) = nullptr;
  bool (*message)(uint32_t code, int16_t argument) = nullptr;
};
void SetShellDialogCommands(const ShellDialogCommands& commands);
bool ShellMenuCommand(int32_t command);
bool ShellMessage(uint32_t code, int16_t argument);

// Shows picture kSplashPicture centred across the main screen, a third of
// the way down, in a plain dialog-box window, until a mouse-down or a
// Return or Enter key; nothing without the picture.  The current port is
// restored.  May yield: yes.
void ShowSplashPicture();
