// Word breaks of text editing, and the lookup of command names by code.
//
// Word characters come from the 'wbrk' resource whose id is the system's
// script setting 18, else from the built-in set: 'A'-'Z', 'a'-'z', '0'-'9',
// the bytes 128-159 and the bytes 36 '$', 215, 203, 204, 205, 167, 190, 174,
// 95 '_', 93 ']', 91 '[', 39 '''.
//
// 'wbrk' layout: 32 bytes, a 256-bit set; byte c >> 3 holds character c at
// bit c & 7 (a set bit: a word character).  A shorter resource counts as
// missing.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr TbxResType kWordBreakType = TbxFourCC("wbrk");

// False (the word continues) when the byte at offset (from 0) of text, length
// bytes long, is a word character or either character of "<>" written
// together; true otherwise, and true for an offset outside the text.  On
// double-byte systems true for either byte of a double-byte character.  The
// set is loaded on the first call.
bool IsWordBreakChar(const unsigned char* text, int32_t length, int32_t offset);
// Forgets the loaded set (the next call loads it again).
void WordBreakSetReset();

// The command-name index: item numbers of 'STR#' 104 sorted by the code of
// each item's first character (built at start-up on double-byte systems).
// Sets the index (copied; null or a count of 0 empties it, and so does a
// copy that cannot be allocated).
void CommandNameIndexSet(const int16_t* items, int32_t count);
// The item number of list 104 whose first character has this code, found by
// binary search; 0 when none has it.
int16_t CommandCodeFind(int16_t code);
