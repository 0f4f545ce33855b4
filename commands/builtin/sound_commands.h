// The sound and picture-compression commands.
//   290 plays the 'snd ' resource of a name, looked up from the top of the
//       language's open resource files (the name may also be a sound file's
//       path: kernel/system/win32_utils_sound.h); with one parameter the play
//       is waited for, with a second it is not.
//   355 recompresses a picture with a codec: this system has no picture
//       codec, so it always signals message 97 of 'STR#' 91 with -9955 and
//       leaves the picture as it was.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdPlaySound(CommandFrame* f, int16_t selector);
void CmdCompressPicture(CommandFrame* f, int16_t selector);
