// Names and paths as length-prefixed strings of toolbox text (Mac Roman), for
// the language's built-in commands and the start-up.
//
// Native text on this system is UTF-8 (POSIX paths).  Native text converts to
// toolbox text character by character; a character toolbox text lacks becomes
// '?'; results are cut to 255 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

// out (256 bytes) = the native text converted, cut to 255 characters.
void CStringToNativePString(const char* text, TbxPString out);
// A length-prefixed toolbox text as native (UTF-8) text.
std::string PStringToNative(TbxConstPString text);

// The computer's host name.
void GetComputerNameP(TbxPString out);
// The user's login name ($USER, else the account database's name; "" when
// neither is known).
void GetUserNameP(TbxPString out);
// The system folder ("/" here: the root of the system's files).
void GetWindowsFolderP(TbxPString out);
// The temporary folder: $TMPDIR when it names a folder, else /tmp.
void GetTempFolderP(TbxPString out);
// The full path of the program file; its name after the last separator.
void GetModulePathP(TbxPString out);
void GetModuleNameP(TbxPString out);
// Item index of string list list as zero-terminated native text in out
// (size bytes, cut to whole characters); "" when there is no such item.
void GetIndStringC(char* out, size_t size, int16_t list, int16_t index);
