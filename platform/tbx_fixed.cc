// Fixed-point arithmetic in 64 bits, saturated back to 32.
#include "platform/tbx_fixed.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t Saturate(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

// value / 2^shift rounded to nearest, halves away from zero, so that a
// value and its negation round to opposite results.
int64_t ShiftRound(int64_t value, int shift) {
  const int64_t half = int64_t(1) << (shift - 1);
  return value < 0 ? -((-value + half) >> shift) : (value + half) >> shift;
}

// A division by zero gives the largest magnitude with the dividend's sign
// (0x7FFFFFFF or -0x7FFFFFFF), never a trap.
int32_t Divide(int64_t numerator, int64_t denominator) {
  if (denominator == 0) {
    return numerator < 0 ? -std::numeric_limits<int32_t>::max()
                         : std::numeric_limits<int32_t>::max();
  }
  // Rounded to nearest, halves away from zero.
  const bool negative = (numerator < 0) != (denominator < 0);
  const int64_t n = numerator < 0 ? -numerator : numerator;
  const int64_t d = denominator < 0 ? -denominator : denominator;
  const int64_t q = (n + d / 2) / d;
  return Saturate(negative ? -q : q);
}

int32_t ToFract(double value) { return Saturate(std::llround(value * kTbxFractOne)); }

}  // namespace

TbxFixed TbxFixedMultiply(TbxFixed a, TbxFixed b) {
  return Saturate(ShiftRound(int64_t(a) * b, 16));
}

TbxFixed TbxFixedDivide(TbxFixed a, TbxFixed b) { return Divide(int64_t(a) * kTbxFixedOne, b); }

TbxFixed TbxFixedRatio(int16_t numerator, int16_t denominator) {
  return Divide(int64_t(numerator) * kTbxFixedOne, denominator);
}

int16_t TbxFixedRound(TbxFixed value) {
  // 32767.5 and above round past 16 bits: they stay at the largest value.
  const int64_t rounded = ShiftRound(value, 16);
  return int16_t(std::clamp<int64_t>(rounded, -32768, 32767));
}

double TbxFixedToReal(TbxFixed value) { return value / double(kTbxFixedOne); }

TbxFixed TbxRealToFixed(double value) {
  if (std::isnan(value)) return 0;
  const double scaled = std::round(value * kTbxFixedOne);
  if (scaled >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (scaled <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return TbxFixed(scaled);
}

int32_t TbxFractionMultiply(int32_t a, int32_t b) {
  return Saturate(ShiftRound(int64_t(a) * b, 30));
}

TbxFract TbxFractionSin(TbxFixed radians) { return ToFract(std::sin(TbxFixedToReal(radians))); }
TbxFract TbxFractionCos(TbxFixed radians) { return ToFract(std::cos(TbxFixedToReal(radians))); }
