#include "language/interpreter/inline_operators.h"

#include "language/interpreter/operate.h"
#include "language/runtime/command_call.h"

namespace {

enum : int16_t {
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

// The internal command for the pair, 0 for none.
int16_t CommandFor(const ValueCell& left, const ValueCell& right, uint8_t op) {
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
  // A text repeated no times is the empty text.
  if (command == kCmdRepeatText) MakeTextCell(nullptr, 0, result);
  void* parameters[2] = {left, right};
  const int16_t savedNumber = CurrentCommandNumber;
  ValueCell* savedResult = CommandResultCell;
  // Negative: the command runs without the yield that ends a command.
  CurrentCommandNumber = int16_t(-command);
  CommandResultCell = result;
  const bool ran = CallCommand(parameters, 2);
  CurrentCommandNumber = savedNumber;
  CommandResultCell = savedResult;
  if (!ran && negate && IsNumber(*right)) Negate(right);
  return ran;
}
