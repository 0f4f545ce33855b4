#include "language/interpreter/operate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "language/interpreter/operate_pictures.h"
#include "language/interpreter/pointer_record.h"
#include "language/runtime/runtime_support.h"
#include "language/tokens/name_tables.h"
#include "language/values/array_storage.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates_calendar.h"
#include "resources/runtime/reals.h"

namespace {

bool IsComparison(uint8_t op) {
  return op == kOpLess || op == kOpGreater || op == kOpEqual || op == kOpNotEqual ||
         op == kOpLessEqual || op == kOpGreaterEqual;
}

bool IsBitOperator(uint8_t op) {
  return op == kOpAnd || op == kOpOr || op == kOpXor || op == kOpShiftRight || op == kOpShiftLeft ||
         op == kOpSetBit || op == kOpClearBit || op == kOpTestBit;
}

// Wrapping 32-bit arithmetic: computed unsigned, so overflow is defined.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }

// Truncating division and remainder, 0 for a zero divisor; INT32_MIN \ -1
// wraps to INT32_MIN instead of trapping.
int32_t Quotient(int32_t a, int32_t b) {
  if (b == 0) return 0;
  return b == -1 ? Wrap(0u - uint32_t(a)) : a / b;
}
int32_t Remainder(int32_t a, int32_t b) { return (b == 0 || b == -1) ? 0 : a % b; }

void SetBoolean(ValueCell* r, bool v) {
  r->type = kValBoolean;
  SetCellBoolean(*r, v);
}
void SetReal(ValueCell* r, double v) {
  r->type = kValReal;
  SetCellReal(*r, v);
}
void SetLong(ValueCell* r, uint8_t type, int32_t v) {
  r->type = type;
  SetCellLong(*r, v);
}

// A number operand as a double: reals, long integers and times; a wide value
// (and anything else) is 0.
double NumberOf(const ValueCell* c) {
  if (c->type == kValReal) return CellReal(*c);
  if (c->type == kValLong || c->type == kValTime) return double(CellLong(*c));
  return 0.0;
}
bool IsNumber(uint8_t t) { return t == kValReal || t == kValLong || t == kValWide; }

// Exact comparison of two ordered values by sign (-1, 0, 1).
bool Compared(uint8_t op, int order) {
  switch (op) {
    case kOpLess: return order < 0;
    case kOpGreater: return order > 0;
    case kOpEqual: return order == 0;
    case kOpNotEqual: return order != 0;
    case kOpLessEqual: return order <= 0;
    default: return order >= 0;  // kOpGreaterEqual
  }
}
template <typename T>
int OrderOf(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Comparison of reals within the tolerance.
bool ComparedWithTolerance(uint8_t op, double a, double b) {
  const double t = RealComparisonTolerance;
  const bool equal = std::fabs(a - b) <= t;
  switch (op) {
    case kOpEqual: return equal;
    case kOpNotEqual: return !equal;
    case kOpLess: return b - a > t;
    case kOpGreater: return a - b > t;
    case kOpLessEqual: return equal || b - a > t;
    default: return equal || a - b > t;  // kOpGreaterEqual
  }
}

int16_t LongWithLong(int32_t a, int32_t b, uint8_t op, ValueCell* r) {
  const uint32_t ua = uint32_t(a), ub = uint32_t(b);
  if (IsComparison(op)) {
    SetBoolean(r, Compared(op, OrderOf(a, b)));
    return 0;
  }
  switch (op) {
    case kOpAdd: SetLong(r, kValLong, Wrap(ua + ub)); return 0;
    case kOpSubtract: SetLong(r, kValLong, Wrap(ua - ub)); return 0;
    case kOpMultiply: SetLong(r, kValLong, Wrap(ua * ub)); return 0;
    case kOpDivide: SetReal(r, double(a) / double(b)); return 0;
    case kOpPower: SetReal(r, RealPower(double(a), double(b))); return 0;
    case kOpIntDivide: SetLong(r, kValLong, Quotient(a, b)); return 0;
    case kOpRemainder: SetLong(r, kValLong, Remainder(a, b)); return 0;
    case kOpAnd: SetLong(r, kValLong, Wrap(ua & ub)); return 0;
    case kOpOr: SetLong(r, kValLong, Wrap(ua | ub)); return 0;
    case kOpXor: SetLong(r, kValLong, Wrap(ua ^ ub)); return 0;
    case kOpShiftRight: SetLong(r, kValLong, ub >= 32 ? 0 : Wrap(ua >> ub)); return 0;
    case kOpShiftLeft: SetLong(r, kValLong, ub >= 32 ? 0 : Wrap(ua << ub)); return 0;
    case kOpTestBit: SetBoolean(r, (ua >> (ub % 32)) & 1u); return 0;
    case kOpSetBit: SetLong(r, kValLong, Wrap(ua | (1u << (ub % 32)))); return 0;
    case kOpClearBit: SetLong(r, kValLong, Wrap(ua & ~(1u << (ub % 32)))); return 0;
    default: return kOpErrNumber;
  }
}

int16_t RealWithReal(double a, double b, uint8_t op, ValueCell* r) {
  if (IsComparison(op)) {
    SetBoolean(r, ComparedWithTolerance(op, a, b));
    return 0;
  }
  switch (op) {
    case kOpAdd: SetReal(r, a + b); return 0;
    case kOpSubtract: SetReal(r, a - b); return 0;
    case kOpMultiply: SetReal(r, a * b); return 0;
    case kOpDivide: SetReal(r, a / b); return 0;
    case kOpPower: SetReal(r, RealPower(a, b)); return 0;
    case kOpIntDivide: SetReal(r, std::floor(a / b)); return 0;
    case kOpRemainder: {
      const int32_t la = RealToLong(&a), lb = RealToLong(&b);
      SetReal(r, double(Remainder(la, lb)));
      return 0;
    }
    default: return kOpErrNumber;
  }
}

int16_t TimeWithTime(int32_t a, int32_t b, uint8_t op, ValueCell* r) {
  const uint32_t ua = uint32_t(a), ub = uint32_t(b);
  if (IsComparison(op)) {
    SetBoolean(r, Compared(op, OrderOf(a, b)));
    return 0;
  }
  switch (op) {
    case kOpAdd: SetLong(r, kValTime, Wrap(ua + ub)); return 0;
    case kOpSubtract: SetLong(r, kValTime, Wrap(ua - ub)); return 0;
    case kOpMultiply: SetReal(r, double(Wrap(ua * ub))); return 0;
    case kOpDivide: SetReal(r, double(a) / double(b)); return 0;
    case kOpPower: SetReal(r, RealPower(double(a), double(b))); return 0;
    case kOpIntDivide: SetLong(r, kValTime, Quotient(a, b)); return 0;
    case kOpRemainder: SetLong(r, kValTime, Remainder(a, b)); return 0;
    default: return kOpErrNumber;
  }
}

// A time with a number (either order), both as seconds.
int16_t TimeWithNumber(double a, double b, uint8_t op, ValueCell* r) {
  switch (op) {
    case kOpAdd: SetReal(r, a + b); return 0;
    case kOpSubtract: SetReal(r, a - b); return 0;
    case kOpMultiply: SetReal(r, a * b); return 0;
    case kOpDivide: SetReal(r, a / b); return 0;
    case kOpPower: SetReal(r, RealPower(a, b)); return 0;
    case kOpIntDivide: SetReal(r, std::floor(a / b)); return 0;
    case kOpEqual:
    case kOpNotEqual: SetBoolean(r, ComparedWithTolerance(op, a, b)); return 0;
    case kOpLess:
    case kOpGreater:
    case kOpLessEqual:
    case kOpGreaterEqual: SetBoolean(r, Compared(op, OrderOf(a, b))); return 0;
    default: return kOpErrNumber;
  }
}

bool IsEmptyDate(const DateRec& d) { return d.day == 0 && d.month == 0 && d.year == 0; }

int16_t DateWithDate(const DateRec& a, const DateRec& b, uint8_t op, ValueCell* r) {
  double da = 0, db = 0;
  DateToDays(a, &da);
  DateToDays(b, &db);
  if (IsComparison(op)) {
    SetBoolean(r, Compared(op, OrderOf(da, db)));
    return 0;
  }
  if (op == kOpSubtract) {
    SetReal(r, da - db);
    return 0;
  }
  return kOpErrDate;
}

int16_t DateWithNumber(const DateRec& d, double n, uint8_t op, ValueCell* r) {
  if (op != kOpAdd && op != kOpSubtract) return kOpErrTypes;
  r->type = kValDate;
  if (IsEmptyDate(d)) {
    SetCellDate(*r, d);
    return 0;
  }
  double days = 0;
  DateToDays(d, &days);
  const double shift = double(RealToLong(&n));
  days = op == kOpAdd ? days + shift : days - shift;
  DateRec out;
  DaysToDate(&days, &out);
  SetCellDate(*r, out);
  return 0;
}

int16_t BooleanWithBoolean(bool a, bool b, uint8_t op, ValueCell* r) {
  switch (op) {
    case kOpEqual: SetBoolean(r, a == b); return 0;
    case kOpNotEqual: SetBoolean(r, a != b); return 0;
    case kOpAnd: SetBoolean(r, a && b); return 0;
    case kOpOr: SetBoolean(r, a || b); return 0;
    default: return kOpErrBoolean;
  }
}

// The characters of a text cell, bounded by its handle.
struct TextBytes {
  explicit TextBytes(const ValueCell* c) : h(CellTextHandle(*c)), lock(h) {
    length = h ? std::clamp<int32_t>(CellTextLength(*c), 0, TbxHandleGetSize(h)) : 0;
  }
  const unsigned char* bytes() const { return length ? lock.bytes() : nullptr; }
  TbxHandle h;
  StorageLock lock;
  int32_t length = 0;
};

bool MakeTextOfParts(const unsigned char* a, int32_t na, const unsigned char* b, int32_t nb,
                     ValueCell* r) {
  const int32_t total = na + nb;
  r->type = kValText;
  r->reserved = 0;
  SetCellText(*r, 0, TbxHandle{});
  if (total == 0) return true;
  const TbxHandle h = TbxHandleNew(total);
  if (!h) return false;
  auto* p = static_cast<unsigned char*>(TbxHandleDeref(h));
  if (na) std::memcpy(p, a, size_t(na));
  if (nb) std::memcpy(p + na, b, size_t(nb));
  SetCellText(*r, int16_t(total), h);
  return true;
}

int16_t TextWithText(const ValueCell* a, const ValueCell* b, uint8_t op, ValueCell* r) {
  if (IsComparison(op)) {
    const int16_t c = CompareTextHandles(a, b);  // 0 equal, 1 greater, 2 smaller
    SetBoolean(r, Compared(op, c == 0 ? 0 : (c == 1 ? 1 : -1)));
    return 0;
  }
  if (op != kOpAdd) return kOpErrText;
  const TextBytes ta(a), tb(b);
  const int32_t na = std::min(ta.length, kMaxTextLength);
  const int32_t nb = std::min(tb.length, kMaxTextLength - na);
  MakeTextOfParts(ta.bytes(), na, tb.bytes(), nb, r);
  return 0;
}

int16_t TextTimesNumber(const ValueCell* text, double n, ValueCell* r) {
  const TextBytes t(text);
  int32_t copies = RealToLong(&n);
  if (copies < 0 || t.length == 0) copies = 0;
  if (t.length) copies = std::min(copies, kMaxTextLength / t.length);
  MakeTextOfParts(nullptr, 0, nullptr, 0, r);
  if (copies == 0) return 0;
  const int32_t total = copies * t.length;
  const TbxHandle h = TbxHandleNew(total);
  if (!h) return 0;
  auto* p = static_cast<unsigned char*>(TbxHandleDeref(h));
  for (int32_t i = 0; i < copies; ++i) std::memcpy(p + i * t.length, t.bytes(), size_t(t.length));
  SetCellText(*r, int16_t(total), h);
  return 0;
}

int16_t FixedWithFixed(const ValueCell* a, const ValueCell* b, uint8_t op, ValueCell* r) {
  const unsigned char* sa = CellFixedString(*a);
  const unsigned char* sb = CellFixedString(*b);
  if (IsComparison(op)) {
    const int16_t c = CompareTextsOpt(sa + 1, sb + 1, sa[0], sb[0]);
    SetBoolean(r, Compared(op, c == 0 ? 0 : (c == 1 ? 1 : -1)));
    return 0;
  }
  if (op != kOpAdd) return kOpErrText;
  const int32_t total = sa[0] + sb[0];
  if (total < 256) {
    unsigned char s[256];
    s[0] = uint8_t(total);
    std::memcpy(s + 1, sa + 1, sa[0]);
    std::memcpy(s + 1 + sa[0], sb + 1, sb[0]);
    *r = MakeFixedStringCell(int16_t(std::max<int32_t>(total, CellCapacity(*a))), s);
    return 0;
  }
  MakeTextOfParts(sa + 1, sa[0], sb + 1, sb[0], r);
  return 0;
}

// A fixed string on one side only is worked on as a text copy.
struct TextCopy {
  ValueCell cell;
  bool made = false;
  ~TextCopy() {
    if (made) ValueClear(&cell);
  }
};
const ValueCell* AsText(const ValueCell* c, TextCopy* copy) {
  if (c->type != kValFixedString) return c;
  const unsigned char* s = CellFixedString(*c);
  MakeTextCell(s + 1, s[0], &copy->cell);
  copy->made = true;
  return &copy->cell;
}

int16_t PointerWithPointer(const ValueCell* a, const ValueCell* b, uint8_t op, ValueCell* r) {
  if (op != kOpEqual && op != kOpNotEqual) return kOpErrTypes;
  const bool equal = PointerEqual(a, b);
  SetBoolean(r, op == kOpEqual ? equal : !equal);
  return 0;
}

int16_t WideWithWide(uint8_t op, ValueCell* r) {
  if (IsComparison(op)) {
    SetBoolean(r, Compared(op, 0));
    return 0;
  }
  switch (op) {
    case kOpAdd:
    case kOpSubtract:
    case kOpDivide:
    case kOpMultiply:
    case kOpIntDivide:
    case kOpRemainder:
      r->type = kValWide;
      SetCellWide(*r, 0, 0);
      return 0;
    case kOpPower: SetReal(r, RealPower(0.0, 0.0)); return 0;
    default: return kOpErrNumber;
  }
}

// The table row of the left operand's type, after the conversions.
int16_t OperateRow(ValueCell* a, ValueCell* b, uint8_t op, ValueCell* r) {
  const uint8_t lt = a->type, rt = b->type;
  switch (lt) {
    case kValLong:
      if (rt == kValLong) return LongWithLong(CellLong(*a), CellLong(*b), op, r);
      return kOpErrTypes;
    case kValReal:
      if (rt == kValTime) return TimeWithNumber(CellReal(*a), NumberOf(b), op, r);
      if (rt == kValDate) return DateWithNumber(CellDate(*b), CellReal(*a), op, r);
      if (rt == kValText && op == kOpMultiply) return TextTimesNumber(b, CellReal(*a), r);
      if (rt == kValText) return kOpErrTypes;
      if (rt == kValPicture) return PictureWithNumber(b, CellReal(*a), op, r);
      if (IsNumber(rt)) return RealWithReal(CellReal(*a), NumberOf(b), op, r);
      return kOpErrTypes;
    case kValTime:
      if (rt == kValTime) return TimeWithTime(CellLong(*a), CellLong(*b), op, r);
      if (IsNumber(rt)) return TimeWithNumber(NumberOf(a), NumberOf(b), op, r);
      return kOpErrTypes;
    case kValDate:
      if (rt == kValDate) return DateWithDate(CellDate(*a), CellDate(*b), op, r);
      if (IsNumber(rt)) return DateWithNumber(CellDate(*a), NumberOf(b), op, r);
      return kOpErrTypes;
    case kValBoolean:
      // Booleans take only =, #, & and |, whatever the right operand.
      if (op != kOpEqual && op != kOpNotEqual && op != kOpAnd && op != kOpOr) return kOpErrBoolean;
      if (rt == kValBoolean) return BooleanWithBoolean(CellBoolean(*a), CellBoolean(*b), op, r);
      return kOpErrTypes;
    case kValText:
      if (rt == kValText) return TextWithText(a, b, op, r);
      if (IsNumber(rt) && op == kOpMultiply) return TextTimesNumber(a, NumberOf(b), r);
      return kOpErrTypes;
    case kValFixedString:
      if (rt == kValFixedString) return FixedWithFixed(a, b, op, r);
      return kOpErrTypes;
    case kValPointer:
      if (rt == kValPointer) return PointerWithPointer(a, b, op, r);
      return kOpErrTypes;
    case kValWide:
      if (rt == kValWide) return WideWithWide(op, r);
      if (IsNumber(rt)) return RealWithReal(0.0, NumberOf(b), op, r);
      return kOpErrTypes;
    case kValPicture:
      if (rt == kValPicture) return PictureWithPicture(a, b, op, r);
      if (IsNumber(rt)) return PictureWithNumber(a, NumberOf(b), op, r);
      return kOpErrTypes;
    default: return kOpErrTypes;
  }
}

// OperateRow, a fixed string met with a text first made a text itself (the
// copies only made, and their cells only built, when they are needed).
int16_t OperateMixingStrings(ValueCell* left, ValueCell* right, uint8_t op, ValueCell* result) {
  if ((left->type == kValFixedString) == (right->type == kValFixedString))
    return OperateRow(left, right, op, result);
  TextCopy leftText, rightText;
  return OperateRow(const_cast<ValueCell*>(AsText(left, &leftText)),
                    const_cast<ValueCell*>(AsText(right, &rightText)), op, result);
}

}  // namespace

bool MakeTextCell(const unsigned char* bytes, int32_t length, ValueCell* cell) {
  return MakeTextOfParts(bytes, std::clamp<int32_t>(length, 0, kMaxTextLength), nullptr, 0, cell);
}

bool PointerEqual(const ValueCell* left, const ValueCell* right) {
  PointerTarget a, b;
  if (!PointerCellTarget(left, &a) || !PointerCellTarget(right, &b)) return false;
  if (a.isVariable != b.isVariable) return false;
  if (a.isVariable) {
    return a.variableKind == b.variableKind && a.element == b.element &&
           CompareVariableNames(a.name, b.name) == 0;
  }
  if (a.table != b.table || a.field != b.field || a.pathLength != b.pathLength) return false;
  return std::equal(a.path, a.path + a.pathLength, b.path);
}

int16_t OperateLongs(int32_t a, int32_t b, uint8_t op, ValueCell* result) {
  result->reserved = 0;
  const int16_t answer = LongWithLong(a, b, op, result);
  if (answer != 0) result->type = kValUndefined;
  return answer;
}

int16_t Operate(ValueCell* left, ValueCell* right, uint8_t op, ValueCell* result, bool negate) {
  result->type = kValUndefined;
  result->reserved = 0;
  if (negate) {
    if (right->type == kValReal) SetCellReal(*right, -CellReal(*right));
    if (right->type == kValLong) SetCellLong(*right, Wrap(0u - uint32_t(CellLong(*right))));
  }
  if (left->type == kValUndefined && op == kOpMultiply) {
    ValueDuplicate(right, result);
    return 0;
  }
  if (IsBitOperator(op)) {
    for (ValueCell* c : {left, right}) {
      if (c->type != kValReal) continue;
      const double v = CellReal(*c);
      c->type = kValLong;
      SetCellLong(*c, RealToLong(&v));
    }
  }
  if (left->type == kValLong && right->type != kValLong) {
    const int32_t v = CellLong(*left);
    if (right->type == kValWide) {
      left->type = kValWide;
      SetCellWide(*left, 0, 0);
    } else {
      left->type = kValReal;
      SetCellReal(*left, double(v));
    }
  } else if (left->type == kValWide && right->type != kValWide && right->type != kValLong) {
    left->type = kValReal;
    SetCellReal(*left, 0.0);
  }
  if (left->type == kValWide && right->type == kValLong) {
    right->type = kValWide;
    SetCellWide(*right, 0, 0);
  }
  const int16_t answer = OperateMixingStrings(left, right, op, result);
  if (answer != 0) {
    ValueClear(result);
    result->type = kValUndefined;
  }
  return answer;
}
