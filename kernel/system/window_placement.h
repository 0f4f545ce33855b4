// Placing a window's rectangle on the main screen, and a window's rectangle
// as it is when not zoomed: what dialogs use to open where they were left.
#pragma once

#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_types.h"

// Places rect: at the saved position's top left when saved is given, not
// empty and on the main screen; else centred on the main screen.  The size
// stays.
void CenterRectOnScreen(const TbxRect* saved, TbxRect* rect);

// The window's content rectangle in global coordinates as it is when not
// zoomed; false (out untouched) for a window that is not one.
bool GetWindowNormalGlobalRect(TbxWindow window, TbxRect* out);
