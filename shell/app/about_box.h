// The About box: the splash picture when the program's resource files hold
// one, else the About form's dialog.  The program has no host-form dialog
// base yet, so without the splash picture nothing is shown.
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

// Shows picture kSplashPicture centred across the main screen, a third of
// the way down, in a plain dialog-box window, until a mouse-down or a
// Return or Enter key; nothing without the picture.  The current port is
// restored.  May yield: yes.
void ShowSplashPicture();
