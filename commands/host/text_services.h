// The text services of the host entry: character-set conversion (424) and
// string comparison (566).
//
// 424, with paramB (the string forms) not 0, converts a string from the
// host buffer whose id is in paramC into the one in paramD, by paramA:
//   0 UTF-16 to Mac Roman: the source is a length byte (its size in bytes,
//     at most 127) and the UTF-16 units in the machine's order; the
//     destination a length-prefixed string
//   1 Mac Roman to UTF-16: the source a length-prefixed string; the
//     destination at most 127 characters in the form of operation 0
//   2 Mac Roman to ANSI (code page 1252), 3 ANSI to Mac Roman, 4 a copy,
//     in the forms of paramB: 1 length-prefixed source and destination, 2
//     length-prefixed source and zero-terminated destination, 3
//     zero-terminated source and length-prefixed destination, 4 both
//     zero-terminated.
// A character Mac Roman lacks becomes '?'.  The source is read only within
// its buffer (a zero-terminated one must end inside it), and the
// destination must hold what is written: else -50 and nothing is written.
// The source is never written (operation 0 reads its units where they lie).
// An id that names no buffer answers -1; another operation does nothing.
//
// 424 with paramB 0 works on the handle at pointer, by paramA:
//   0 its UTF-16 text becomes Mac Roman, 1 its Mac Roman text becomes UTF-16
//     (the handle resized; result 0, or -1 with the text unchanged)
//   2 its Mac Roman text as ANSI into the buffer at paramC (paramC 0: only
//     the length), paramD = the length
//   3 paramD bytes of ANSI at paramC as Mac Roman into a new handle at
//     pointer, at most 32000 of them; paramD = its size (0 when none made)
//   4 paramD = the handle's size, its bytes copied to paramC unless it is 0
//   5 a new handle of paramD bytes at pointer, filled from paramC unless it
//     is 0
// For 2 to 5 result is -1 (their answers are paramD and pointer); a buffer
// too small for what is read or written answers -50 and changes nothing.
// During 0, 1, 2 and 4 the handle is locked; its state is put back.
//
// 566 compares text with name: 1 in paramA when equal, else 0.  This
// program runs no language host hook, so the two are compared byte for
// byte, and strings whose flags (flagA, flagB) differ are unequal.  Each
// is read within its field (text 255 characters, name 81).
#pragma once

#include "kernel/system/plugin_param_block.h"

void ServeConvertText(PluginParamBlock* block);
void ServeCompareStrings(PluginParamBlock* block);
