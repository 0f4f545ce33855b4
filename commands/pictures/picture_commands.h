// The built-in picture commands (356 to 359, 457, 564, 565) on the command
// frame.  No picture codec exists in this program: compressing a picture
// (357 with a codec, 359) is refused with message 97 and code -9955.
#pragma once

#include <cstdint>

#include "commands/builtin/command_frame.h"

void CmdPictureSize(CommandFrame* f, int16_t selector);              // 356
void CmdReadPictureDocument(CommandFrame* f, int16_t selector);      // 357
void CmdWritePictureDocument(CommandFrame* f, int16_t selector);     // 358
void CmdCompressPictureDocument(CommandFrame* f, int16_t selector);  // 359
void CmdPictureProperties(CommandFrame* f, int16_t selector);        // 457
void CmdPictureLibraryList(CommandFrame* f, int16_t selector);       // 564
void CmdGetLibraryPicture(CommandFrame* f, int16_t selector);        // 565
