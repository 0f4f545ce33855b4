// Reals: stored extended reals, arrays of reals in handles, and the numeric
// primitives of the runtime.
//
// Real array in a handle: consecutive 8-byte doubles (native order) in memory;
// consecutive 10-byte stored extended reals when stored.  The element count is
// the handle's size divided by 8 or by 10 (a partial element at the end is
// ignored).
//
// Real-array table: a handle of 12-byte rows (native order), each:
//   0  1  kind (14 = a row of reals)
//   1  1  a further byte
//   2  4  last index (element count - 1)
//   6  4  TbxHandle id of the row's doubles
//  10  2  row attribute
// A table whose data begins with kind byte 14 holds rows of reals.
#pragma once

#include <cstdint>

#include "platform/tbx_text.h"
#include "platform/tbx_types.h"

constexpr int kRealArrayRowSize = 12;
constexpr uint8_t kRealArrayKind = 14;

// The 10 stored bytes at source10, rounded to the nearest double (ties to
// even), into the 8 bytes at destination.  destination may be source10 (the
// double then fills the first 8 bytes of the slot); neither needs alignment.
void Extended80ToDouble(const void* source10, void* destination);
// The exact stored form of value into the 10 bytes at destination10 (which may
// be the slot the value was read from).
void DoubleToExtended80(double value, void* destination10);

// A new handle of doubles converted from the stored reals of *variable (count
// = size / 10) is put in *variable; the old handle stays the caller's.  Returns
// 0 or the memory code, and then leaves *variable alone.
OSErr ExtendedArrayToDoubles(TbxHandle* variable);
// Converts the stored reals of stored into doubles (resizing doubles to count
// * 8 when it differs), both handles locked meanwhile.  Returns 0 or the
// memory code (doubles unchanged then).
OSErr ExtendedArrayToDoublesInto(TbxHandle stored, TbxHandle doubles);
// A new handle of stored reals converted from the doubles of *variable (count
// = size / 8) is put in *variable; the old handle stays the caller's.  Returns
// 0 or the memory code, and then leaves *variable alone.
OSErr RealArrayToExtended80(TbxHandle* variable);
// For a real-array table (first byte 14): a copy of the table whose row
// handles are converted by RealArrayToExtended80 replaces *table (the old
// table and its rows stay the caller's).  Any other table is left as it is.
// On the first failure every new row handle and the copy are freed, *table is
// left alone, and the memory code is returned.
OSErr RealArrayRowsToExtended(TbxHandle* table);
// Reads a stored real-array table back into the table memory: nothing when
// both are the same.  memory gets stored's row count (rows dropped at the end
// have their handles freed; new rows get an empty handle and the stored row's
// kind and attribute); every row's doubles are converted from the stored row
// by ExtendedArrayToDoublesInto and its last index set to count - 1.  Then
// every stored row handle and the stored table are freed (they are consumed).
// On failure returns the memory code with stored not freed (still the
// caller's); memory may then hold some converted rows, each with a valid
// handle.
OSErr RealArrayRowsFromExtended(TbxHandle stored, TbxHandle memory);

// *x made integral in the current rounding direction (to nearest unless
// SetRoundingMode changed it), as a 32-bit integer; a NaN or a value outside
// the 32-bit range gives -2147483648 (the processor's "integer indefinite").
int32_t RealToLong(const double* x);
// ln x, e to the x, cos x, sin x, tan x and arctan x (radians), computed in
// extended precision and rounded to a double.
double NaturalLog(const double* x);
double RealExp(const double* x);
double RealCos(const double* x);
double RealSin(const double* x);
double RealTan(const double* x);
double RealArcTan(const double* x);
// x to the power y.
double RealPower(double x, double y);
// True for a NaN (exponent all ones, fraction not zero).
bool RealIsNaN(const double* x);
// *x as decimal text in the platform's form (see TbxDecimalForm: style 0
// floating with digits significant digits, 1 fixed with digits decimals) into
// out, at most 80 characters.
void RealToDecimalString(const TbxDecimalForm& form, const double* x, TbxPString out);
// Sets the rounding direction of real arithmetic: 0 to nearest (the default),
// 1 upward, 2 downward, 3 toward zero; other modes change nothing.
void SetRoundingMode(int16_t mode);
