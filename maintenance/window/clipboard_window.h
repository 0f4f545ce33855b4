// The clipboard window: what the clipboard holds, its picture when it holds
// one, else its text.  There is one for the program; "Show Clipboard" of the
// edit menu opens it and the maintenance loop draws it on its updates.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "processes/process_events.h"
#include "platform/tbx_windows.h"

// The edit menu's "Show Clipboard" (menu 262, item 10).
constexpr int32_t kCommandShowClipboard = 0x0106000A;
// The most of a clipboard text the window shows.
constexpr int32_t kClipboardShownChars = 32700;

// Opens the window (or brings it to the front when it is open).
void ShowClipboardWindow();
void CloseClipboardWindow();
// The window (0 when none is open).
TbxNativeWindow ClipboardWindow();
// A mouse-down in the window: its close box closes it, its title bar moves
// it, its content brings it to the front.  False when the click is not the
// window's (it goes on to the dialogs).
bool ClipboardWindowClick(const ProcessEventRecord& event);
// The whole window is to be drawn again.
void ClipboardWindowUpdate(TbxNativeWindow window);
// Draws it again when the clipboard changed since it was last drawn.
void RefreshClipboardWindow();
// Erases the window and draws the clipboard's picture at its top left
// corner, or its text (the first kClipboardShownChars characters).
void DrawClipboardWindow();
// A picture's frame moved so that its top left corner lies at 0, 0.
TbxRect ClipboardPictureRect(const TbxRect& frame);
// The characters of the clipboard's text the last drawing showed (0 when it
// drew a picture or nothing).
int32_t ClipboardShownLength();
