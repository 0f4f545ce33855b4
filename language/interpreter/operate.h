// The operators of the language: Operate combines two value cells with one of
// the 25 operator numbers of the operator token and writes a third cell.  The
// evaluator calls it for every operand after the first (left to right, no
// precedence); the command library calls it for the commands that compare or
// combine values.
//
// Answers: 0 success; 11 an operator booleans do not take, 12 numbers, 13
// texts, 14 dates, 70 pictures; 15 operand types that cannot be combined.  The
// result is undefined (5) after every refused combination.  Integer
// arithmetic wraps (32-bit two's complement); division by zero and shifts of
// 32 or more give 0.
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"
#include "resources/runtime/real_format_compare.h"  // RealComparisonTolerance

enum OperatorNumber : uint8_t {
  kOpAdd = 0,
  kOpSubtract = 1,
  kOpDivide = 2,
  kOpMultiply = 3,
  kOpLess = 4,
  kOpGreater = 5,
  kOpEqual = 6,
  kOpNotEqual = 7,
  kOpAnd = 8,
  kOpOr = 9,
  kOpPower = 10,
  kOpLessEqual = 11,
  kOpGreaterEqual = 12,
  kOpPlusMinus = 13,
  kOpScaleH = 14,
  kOpScaleV = 15,
  kOpIntDivide = 16,
  kOpRemainder = 17,
  kOpXor = 18,
  kOpTilde = 19,
  kOpShiftRight = 20,
  kOpShiftLeft = 21,
  kOpSetBit = 22,
  kOpClearBit = 23,
  kOpTestBit = 24,
  kOperatorCount = 25,
};

enum : int16_t {
  kOpErrBoolean = 11,
  kOpErrNumber = 12,
  kOpErrText = 13,
  kOpErrDate = 14,
  kOpErrTypes = 15,
  kOpErrPicture = 70,
};

// The longest text an operator makes.
constexpr int32_t kMaxTextLength = 32000;

// result becomes type 5 first.  left and right may be changed by the
// conversions (negation of the right operand, reals to long integers for the
// bit operators, long integers to reals); neither is released.
int16_t Operate(ValueCell* left, ValueCell* right, uint8_t op, ValueCell* result, bool negate);
// Operate for two long integers a and b (b already negated when asked),
// which need none of its conversions: result (which may be either operand's
// cell, read first) gets the type and payload Operate gives, or becomes
// undefined with the error.
int16_t OperateLongs(int32_t a, int32_t b, uint8_t op, ValueCell* result);
// Two pointer values designate the same field or the same variable element.
bool PointerEqual(const ValueCell* left, const ValueCell* right);

// A text cell holding a copy of length bytes (an empty text has no handle);
// false when memory is short (the cell is then an empty text).
bool MakeTextCell(const unsigned char* bytes, int32_t length, ValueCell* cell);
