// Reals as display text and back.
//
// A number text made by RealToString sits in a buffer of kNumberTextBufferSize
// bytes: the length byte, at most 80 characters, and right after the last
// character the 8 bytes of the double it was made from (native order), so
// that a later format can show the exact value in scientific notation.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int kNumberTextMax = 80;
constexpr int kNumberTextBufferSize = 81 + 8;

// The display text of *value into out (kNumberTextBufferSize bytes), followed
// by the value's 8 bytes.  The separator is '.' when useDot is set, else the
// locale's (CurrentNumberSettings).  A NaN gives the empty text; infinities
// "INF" and "-INF".  Magnitudes from 1e-15 to below 1e16 are written in plain
// fixed notation with up to 19 significant digits, the run of noise digits at
// the end rounded away (0.3 gives "0.3"), trailing zeros and a trailing
// separator dropped; other magnitudes in floating form with 6 significant
// digits ("1.00000e+20").
void RealToString(const double* value, TbxPString out, bool useDot);

// The value of text (at most its first 80 characters) into *out.  The
// separator is '.' when useDot is set, else the locale's; only digits, '-',
// 'E', 'e' and that separator are looked at (so thousands separators and
// currency signs are skipped).  Leading characters are dropped until what is
// left is the start of a valid number; the longest number at its front is the
// value ("abc" and "" give 0; out-of-range exponents give an infinity or 0).
void PStrToReal(TbxConstPString text, double* out, bool useDot);

// The 1-based position of the first occurrence of character in string, 0 when
// absent.  Under a double-byte script only character starts count, and a
// character above 255 is matched as a pair of bytes (first byte high).
int16_t PStrFindChar(uint16_t character, TbxConstPString string);
