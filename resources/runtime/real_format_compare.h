// Comparison of reals with the global tolerance.  The engine compares real
// fields and the language compares reals through these, so that values that
// differ only by rounding noise count as equal.
#pragma once

// The tolerance: 1e-6 from start-up.
extern double RealComparisonTolerance;

// The comparison-level command: level becomes the tolerance when it lies in
// 0 to 0.001 inclusive; any other value (a NaN among them) is ignored.
// Returns whether the tolerance was replaced.
bool SetRealComparisonLevel(double level);

// True when |*b - *a|, computed in extended precision, is at most the
// tolerance (false when either is a NaN).
bool RealEqual(const double* a, const double* b);
// a <= b and a >= b exactly; false when either is a NaN.
bool RealLessOrEqual(double a, double b);
bool RealGreaterOrEqual(double a, double b);
// True when b - a (a - b), computed in extended precision, is greater than the
// tolerance: a is less (greater) than b beyond rounding noise.
bool RealLessBeyondTolerance(double a, double b);
bool RealGreaterBeyondTolerance(double a, double b);
