#include "resources/runtime/real_format_compare.h"

#include <cmath>

double RealComparisonTolerance = 1e-6;

bool SetRealComparisonLevel(double level) {
  if (!(level >= 0.0 && level <= 0.001)) return false;
  RealComparisonTolerance = level;
  return true;
}

// Differences go through long double (the 80-bit extended format on this
// target), so that equal, less and greater beyond the tolerance never overlap.
bool RealEqual(const double* a, const double* b) {
  long double d = static_cast<long double>(*b) - static_cast<long double>(*a);
  return std::fabs(d) <= static_cast<long double>(RealComparisonTolerance);
}

bool RealLessOrEqual(double a, double b) { return a <= b; }

bool RealGreaterOrEqual(double a, double b) { return a >= b; }

bool RealLessBeyondTolerance(double a, double b) {
  return static_cast<long double>(b) - static_cast<long double>(a) >
         static_cast<long double>(RealComparisonTolerance);
}

bool RealGreaterBeyondTolerance(double a, double b) {
  return static_cast<long double>(a) - static_cast<long double>(b) >
         static_cast<long double>(RealComparisonTolerance);
}
