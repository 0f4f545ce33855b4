#include "language/interpreter/inline_operators.h"

#include "language/interpreter/operate.h"
#include "language/runtime/command_call.h"

namespace {

enum : int16_t {
  kCmdCompareTexts = 2051,
  kCmdCompareDates = 2052,
  kCmdCompareTextWithHandle = 2054,
  kCmdCompareHandleWithText = 2055,
  kCmdRepeatText = 2056,
  kCmdDateDifference = 2057,
  kCmdSubtractDays = 2058,
  kCmdAddDays = 2059,
};

bool IsEmptyDate(const DateRec& d) { return d.day == 0 && d.month == 0 && d.year == 0; }
bool IsText(const ValueCell& v) { return v.type == kValText || v.type == kValFixedString; }
bool IsNumber(const ValueCell& v) {
  return v.type == kValReal || v.type == kValLong || v.type == kValTime;
}

bool IsComparison(uint8_t op) {
  return op == kOpLess || op == kOpGreater || op == kOpEqual || op == kOpNotEqual ||
         op == kOpLessEqual || op == kOpGreaterEqual;
}

// The comparison command for the pair, 0 for none: two texts (2051), two
// dates (2052), a fixed string and a text either way round (2054, 2055).
int16_t ComparisonFor(const ValueCell& left, const ValueCell& right) {
  const uint8_t a = left.type, b = right.type;
  if (a == kValText && b == kValText) return kCmdCompareTexts;
  if (a == kValDate && b == kValDate) return kCmdCompareDates;
  if (a == kValFixedString && b == kValText) return kCmdCompareTextWithHandle;
  if (a == kValText && b == kValFixedString) return kCmdCompareHandleWithText;
  return 0;
}

// The internal command for the pair, 0 for none.
int16_t CommandFor(const ValueCell& left, const ValueCell& right, uint8_t op) {
  if (IsComparison(op)) return ComparisonFor(left, right);
  if (op == kOpMultiply && ((IsText(left) && IsNumber(right)) || (IsNumber(left) && IsText(right))))
    return kCmdRepeatText;
  if (left.type == kValDate && right.type == kValDate && op == kOpSubtract)
    return kCmdDateDifference;
  // An empty date stays empty, which Operate sees to.
  if (left.type == kValDate && IsNumber(right) && (op == kOpAdd || op == kOpSubtract) &&
      !IsEmptyDate(CellDate(left)))
    return op == kOpAdd ? kCmdAddDays : kCmdSubtractDays;
  return 0;
}

// The operator's answer for an order of -1, 0 or 1.
bool Holds(uint8_t op, int16_t order) {
  switch (op) {
    case kOpLess: return order < 0;
    case kOpGreater: return order > 0;
    case kOpEqual: return order == 0;
    case kOpNotEqual: return order != 0;
    case kOpLessEqual: return order <= 0;
    default: return order >= 0;  // kOpGreaterEqual
  }
}

// Runs an internal command on two parameters into result; false when no
// command library is installed.
bool RunInternal(int16_t command, void* first, void* second, ValueCell* result) {
  void* parameters[2] = {first, second};
  const int16_t savedNumber = CurrentCommandNumber;
  ValueCell* savedResult = CommandResultCell;
  // Negative: the command runs without the yield that ends a command.
  CurrentCommandNumber = int16_t(-command);
  CommandResultCell = result;
  const bool ran = CallCommand(parameters, 2);
  CurrentCommandNumber = savedNumber;
  CommandResultCell = savedResult;
  return ran;
}

// A comparison command leaves the order as a 16-bit number; the operator
// makes it a boolean.  The mixed commands take the fixed string's
// length-prefixed text itself.
bool RunComparison(int16_t command, ValueCell* left, ValueCell* right, uint8_t op,
                   ValueCell* result) {
  void* first = left;
  void* second = right;
  if (command == kCmdCompareTextWithHandle) first = CellFixedString(*left);
  if (command == kCmdCompareHandleWithText) second = CellFixedString(*right);
  ValueCell order;
  if (!RunInternal(command, first, second, &order)) return false;
  if (order.type != kValInteger) return false;  // the command took nothing
  *result = MakeBooleanCell(Holds(op, CellInteger(order)));
  return true;
}

void Negate(ValueCell* v) {
  if (v->type == kValReal) SetCellReal(*v, -CellReal(*v));
  else if (v->type == kValLong) SetCellLong(*v, int32_t(0u - uint32_t(CellLong(*v))));
}

}  // namespace

bool RunInlineOperator(ValueCell* left, ValueCell* right, uint8_t op, bool negate,
                       ValueCell* result) {
  if (negate && IsNumber(*right)) Negate(right);
  const int16_t command = CommandFor(*left, *right, op);
  if (command == 0) {
    if (negate && IsNumber(*right)) Negate(right);  // Operate negates it itself
    return false;
  }
  ValueClear(result);
  if (IsComparison(op)) return RunComparison(command, left, right, op, result);
  // A text repeated no times is the empty text.
  if (command == kCmdRepeatText) MakeTextCell(nullptr, 0, result);
  const bool ran = RunInternal(command, left, right, result);
  if (!ran && negate && IsNumber(*right)) Negate(right);
  return ran;
}
