// The built-in clipboard commands (400, 401, 403, 463, 464, 521 to 524) on
// the command frame.
#pragma once

#include <cstdint>

#include "commands/builtin/command_frame.h"

// 400 size of the clipboard data of a type; 401 the data into a BLOB; 403 a
// BLOB onto the clipboard.
void CmdClipboardDataSize(CommandFrame* f, int16_t selector);
void CmdClipboardGetBlob(CommandFrame* f, int16_t selector);
void CmdClipboardPutBlob(CommandFrame* f, int16_t selector);
// 463 Mac to Windows text, 464 Windows to Mac text.
void CmdTextToWindows(CommandFrame* f, int16_t selector);
void CmdTextFromWindows(CommandFrame* f, int16_t selector);
// 521 and 522 pictures, 523 and 524 texts, onto and off the clipboard.
void CmdClipboardPutPicture(CommandFrame* f, int16_t selector);
void CmdClipboardGetPicture(CommandFrame* f, int16_t selector);
void CmdClipboardPutText(CommandFrame* f, int16_t selector);
void CmdClipboardGetText(CommandFrame* f, int16_t selector);
