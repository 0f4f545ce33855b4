// Conversions between 8-byte doubles and stored 10-byte extended reals.
//
// A stored extended real is the IEEE 754 extended format of the x87 (sign and
// 15-bit exponent with bias 16383, then a 64-bit significand with an explicit
// integer bit) with its bytes in big-endian order:
//   1.0  = 3F FF 80 00 00 00 00 00 00 00
//   +inf = 7F FF 80 00 00 00 00 00 00 00
#pragma once

#include <cstdint>

// Rounds to the nearest double (ties to even); infinities and NaNs stay so,
// values beyond the double range become infinities, tiny ones subnormals or zero.
// source and destination may overlap (the double lands in the first 8 bytes).
void TbxExtended80ToDouble(const void* source10, double* destination);
// Exact.  destination may be the double's own storage widened to 10 bytes.
void TbxDoubleToExtended80(double value, void* destination10);
