// Length-prefixed strings and the chart's number texts and roundings.
//
// Strings are TbxPString buffers of 256 bytes unless a maximum is given; the
// appending calls never write past 255 characters (they cut).
#pragma once

#include <cstdint>

#include "platform/tbx_fixed.h"
#include "platform/tbx_types.h"

// Copies at most max characters (and at most 255).
void CtCopyPString(TbxConstPString source, TbxPString destination, int16_t max);
void CtAppendPString(TbxPString destination, TbxConstPString source);
void CtAppendChar(TbxPString destination, uint8_t ch);
// Appends the characters of a C string (Mac Roman).
void CtAppendCString(TbxPString destination, const char* source);
// 1-based position of pattern in text; 0 when absent (an empty pattern too).
int16_t CtFindPString(TbxConstPString text, TbxConstPString pattern);
// Replaces the first occurrence of pattern in text by replacement; the
// result is cut at 255 characters.  Nothing when the pattern is absent.
void CtReplacePString(TbxConstPString pattern, TbxConstPString replacement, TbxPString text);
// 0-based index of ch among the first count characters; -1 when absent.
int16_t CtFindChar(uint8_t ch, int16_t count, const uint8_t* chars);
// *h holds text (resized or made); an empty text disposes *h and clears it.
void CtSetHandlePString(TbxConstPString text, TbxHandle* h);
// At most 255 bytes of the handle; empty for a null handle.
void CtHandleToPString(TbxHandle h, TbxPString out);

// Decimal text of n.
void CtNumberToString(int32_t n, TbxPString out);
// Whether two names (Mac Roman, count bytes each) are the same without
// regard to letter case or diacritics: "Ventes" equals "VENTES" and
// "ventés".
bool CtSameName(const uint8_t* a, int32_t countA, const uint8_t* b, int32_t countB);
inline bool CtSameName(TbxConstPString a, TbxConstPString b) {
  return CtSameName(a + 1, a[0], b + 1, b[0]);
}
// x with digits decimals (0 to 15), the decimal point as the module's.
void CtRealToText(double x, int16_t digits, TbxPString out);
// When text holds the module's decimal point: drops trailing '0's, then a
// trailing decimal point.
void CtTrimZeros(TbxPString text);
// Reads a number at the start of text (the module's decimal point); false
// when none starts it.
bool CtTextToReal(TbxConstPString text, double* out);

// The multiple of step nearest to the magnitude of v (an exact half goes
// down), with v's sign.  A step of 0 or less answers v.
int32_t CtRoundToMultiple(int32_t v, int32_t step);
// A 16.16 value to the nearest integer, halves away from zero.
int32_t CtFixedToInt(TbxFixed f);

// Bit position 0..7 of the lowest set bit (-1 for 0); leading zero bits (8
// for 0).
int8_t CtLowestSetBit(uint8_t byte);
int8_t CtLeadingZeros(uint8_t byte);
