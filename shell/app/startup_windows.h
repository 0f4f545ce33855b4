// What the main routine shows and sets up first: the start-up picture in its
// own window, and the program's settings record 'INT4' 0 with its defaults.
#pragma once

#include <cstdint>

#include "platform/tbx_memory.h"
#include "platform/tbx_types.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

// The splash window's frame: the picture's frame moved to 0,0 and centred on
// the screen (integer halves).  An empty picture frame gives an empty
// rectangle at the screen's centre.
TbxRect SplashRectangle(const TbxRect& screen, const TbxRect& pictureFrame);

// Unless the open resource files hold 'SCSS' 1: opens a visible shadowed-box
// window (kind 3) with an empty title, in front, without a close box,
// centred on the screen and as large as 'PICT' 5002 of the program's
// resource file (an empty rectangle when it is missing), and draws the
// picture into it.  The current port is kept.  The window, 0 when none was
// opened.
TbxWindow ShowSplashWindow();
// Draws 'PICT' 5002 at 0,0 into window, the current port kept: at the
// opening and at each update of the splash window.
void DrawSplashPicture(TbxWindow window);
// The splash window, 0 when none is open.
TbxWindow SplashWindow();
// Disposes the splash window through the window table when one is open and
// forgets it.
void CloseSplashWindow();

// The application's main window: a language window of kind 8 titled with
// 'STR#' 33 item 5, visible and in front but off the screen (its bottom
// right at -10000,-10000), made after a temporary window of kind 0 further
// off, which is disposed once the main window is attached to its process.
// Kind 8 keeps it in front of every other window, so it never takes the
// activation: the windows behind it are activated as if it were not there.
// The main window's port becomes the current port.  The window, 0 when it
// cannot be made.
TbxWindow OpenMainWindow();
// The main window, 0 when none is open.
TbxWindow MainWindow();
// Disposes the main window when one is open and forgets it.
void CloseMainWindow();

// Makes the settings record 34 bytes (new bytes 0) and corrects its first
// ten 16-bit values, in two groups of five: the first is set to 1 when
// negative, the second to 12 when not positive, the third to 9 when not
// positive, the fourth to 4 when negative, the fifth to 9 when not positive.
// False when the handle cannot be resized.
bool CorrectSettingsRecord(TbxHandle record);
// 'INT4' 0 of the program's resource file, corrected (in memory: the
// program's file is not written); null when it has none.
TbxHandle LoadSettingsRecord();
