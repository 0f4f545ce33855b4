// The hand-off of web and mail addresses to the desktop, and the encoding of
// texts for web addresses.
//
// Every hand-off goes through an argument vector (platform/shell_open.h):
// the address is one argument of the opening program and never passes
// through a shell.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tbx_types.h"

// The program named by an "open" command text: for a text that begins with a
// double quote, the text from the second character up to the last double
// quote (the whole text when the first character is its only double quote);
// otherwise the text before the first blank that follows the last backslash
// (the whole text when no backslash stands after the first character or no
// blank follows it).  Written zero-terminated into out (size bytes, cut to
// size - 1).
void ParseBrowserCommand(const char* command, char* out, size_t size);
// The program that opens web addresses ("xdg-open", the desktop's opener),
// computed once and kept.  Zero-terminated, at most 255 characters.
const char* GetBrowserCommand();

// Hands text (zero-terminated, native) to the desktop: a "mailto:" address
// (letters in any case) to the desktop's opener with a hidden window, any
// other text as the one argument of the browser program, shown normally.
// kParamErr for an empty text or one that begins with '-' (the opener would
// read it as an option); else the hand-off's code.
OSErr OpenDocumentOrURL(const char* text);

// A new handle (the caller owns it) holding text's bytes (toolbox text)
// converted to ISO 8859-1 and URL-encoded: the bytes 32, 34, 37, 38, 60, 61,
// 62, 127 and 128-255 (and ':' with colon set) as '%' and two upper-case
// hexadecimal digits, every other byte as it is.  Null for a null text handle
// or when memory fails.
TbxHandle EncodeURLHandle(TbxHandle text, bool colon);

// The byte as two upper-case hexadecimal digits, length-prefixed (out holds
// 3 bytes).
void ByteToHexPString(uint8_t byte, TbxPString out);
