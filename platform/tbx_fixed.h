// Fixed-point and fraction arithmetic of the drawing layer.
//
// TbxFixed is 16.16 (0x10000 is 1.0); a fraction is 2.30 (0x40000000 is 1.0).
// Every result is rounded to nearest with halves away from zero.  Results
// that do not fit saturate to the largest or smallest value; a division by
// zero gives 0x7FFFFFFF or -0x7FFFFFFF by the dividend's sign.
#pragma once

#include <cstdint>

using TbxFixed = int32_t;
using TbxFract = int32_t;

constexpr TbxFixed kTbxFixedOne = 0x10000;
constexpr TbxFract kTbxFractOne = 0x40000000;

// a × b / 2^16.
TbxFixed TbxFixedMultiply(TbxFixed a, TbxFixed b);
// a × 2^16 / b.
TbxFixed TbxFixedDivide(TbxFixed a, TbxFixed b);
// numerator / denominator as a fixed value.
TbxFixed TbxFixedRatio(int16_t numerator, int16_t denominator);
// The nearest whole number (at most 32767).
int16_t TbxFixedRound(TbxFixed value);
double TbxFixedToReal(TbxFixed value);
TbxFixed TbxRealToFixed(double value);
// a × b / 2^30: fraction × fraction is a fraction,
// fixed × fraction a fixed value.
int32_t TbxFractionMultiply(int32_t a, int32_t b);
// Sine and cosine of radians (fixed) as fractions.
TbxFract TbxFractionSin(TbxFixed radians);
TbxFract TbxFractionCos(TbxFixed radians);
