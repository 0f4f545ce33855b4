// Text and number services of the platform layer that the length-prefixed
// string and number helpers build on: upper-casing, byte classes, decimal text
// of integers and reals, and the rounding direction of real arithmetic.
//
// The program runs a single-byte script (Mac Roman) only, so every byte is a
// character of its own.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Upper-cases length bytes of Mac Roman text in place (nothing for length <= 0).
// Mode 1: the letters a-z and the accented lower-case letters of Mac Roman that
// have an upper-case form in Mac Roman (a with grave to A with grave, ae to AE,
// y with diaeresis to Y with diaeresis, ...); sharp s, the ligatures fi and fl
// and the dotless i stay.  Any other mode: the letters a-z only.
void TbxStringUpcase(unsigned char* text, int32_t length, int16_t mode);

// The class of the byte at offset of text: 0 a single-byte character, negative
// the first byte of a double-byte character, positive its second byte.  script
// -2 is the current script, -1 the system's.  Single-byte scripts only, so
// always 0.
int16_t TbxCharByteType(const unsigned char* text, int32_t offset, int16_t script);

// The signed decimal text of value into out (a buffer of at least 12 bytes),
// as a length-prefixed string: "-" for negatives, no leading zeros, "0" for 0.
void TbxNumberToString(int32_t value, TbxPString out);

// Rounding directions of real arithmetic.
enum : int16_t {
  kTbxRoundToNearest = 0,  // ties to even; the default
  kTbxRoundUpward = 1,
  kTbxRoundDownward = 2,
  kTbxRoundTowardZero = 3,
};
// Sets the rounding direction of the calling thread's real arithmetic; an
// unknown mode leaves it as it is.
void TbxSetRoundingDirection(int16_t mode);
// The current direction (one of the values above).
int16_t TbxGetRoundingDirection();

// x made integral in the current rounding direction (not a truncation unless
// the direction is toward zero); NaNs and infinities come back as they are.
double TbxRealTruncate(double x);

// How a real is written as decimal text.
//   style 0, floating: digits significant digits (1-19; fewer count as 1, more
//     as 19), as [-]d.ddd...e{+|-}xx, at least two exponent digits.
//   style 1 (any non-zero style), fixed: digits digits after the point (0-80;
//     below 0 counts as 0), as [-]ddd.ddd (no point for 0 digits).  A fixed
//     text longer than 80 characters is written in floating form with 19
//     digits instead.
// Infinities are written "INF", NaNs "NAN", each with "-" in front when the
// sign bit is set.  The point is always '.'; the text never depends on the
// locale.
struct TbxDecimalForm {
  uint8_t style = 0;
  int16_t digits = 0;
};
constexpr int kTbxDecimalTextMax = 80;

// The text of x as form asks, into out as a length-prefixed string of at most
// kTbxDecimalTextMax characters (so a buffer of 81 bytes holds it).  The exact
// decimal value of x is rounded to nearest, ties to even.
void TbxRealToDecimalText(const TbxDecimalForm& form, double x, TbxPString out);
