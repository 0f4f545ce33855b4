// ValueConvertTo: the destination's present type decides what it accepts.
//
//   destination   sources
//   0 string      0 (81 characters), 2 (first 80), 24 (81)
//   1 real        1, 8, 9, 11, 25 (0.0), 6 when booleans are allowed
//   2 text        0, 24 (a new text), 2 (a deep copy)
//   6 boolean     6; when booleans are allowed 1, 8, 9, 11, 25 (non-zero)
//   8 integer     1 (16 bits of the integer part), 8, 9, 11 (low 16 bits),
//                 25 (0), 6 when allowed
//   9, 11         1 (the integer part), 8 (sign-extended), 9, 11, 25 (0),
//                 6 when allowed
//   24            0, 2 (first 255), 24; cut to the destination's capacity
//   25            25; 1, 8, 9, 11 and (allowed) 6 give both words 0
//   other         the same type only, by a deep copy
// The integer part of a real is RealToLong's: to nearest in the rounding
// direction the application sets at start-up, so 3.9 gives 4.
#include <algorithm>

#include "language/values/value_cell.h"
#include "resources/runtime/reals.h"

namespace {

// The source as a 32-bit number, when it is one (1, 8, 9, 11, 25 and, when
// allowed, 6).
bool SourceNumber(const ValueCell& s, bool allowBooleans, int32_t* out) {
  switch (s.type) {
    case kValReal: {
      const double x = CellReal(s);
      *out = RealToLong(&x);
      return true;
    }
    case kValInteger: *out = CellInteger(s); return true;
    case kValLong:
    case kValTime: *out = CellLong(s); return true;
    case kValWide: *out = 0; return true;
    case kValBoolean:
      if (!allowBooleans) return false;
      *out = CellBoolean(s) ? 1 : 0;
      return true;
    default: return false;
  }
}

// The characters of a string, text or fixed string, at most max.
bool SourceChars(const ValueCell& s, int32_t max, unsigned char out[256]) {
  if (s.type != kValString && s.type != kValText && s.type != kValFixedString) return false;
  unsigned char all[256];
  ValueGetStr255(&s, all);
  out[0] = uint8_t(std::min<int32_t>(all[0], max));
  std::memcpy(out + 1, all + 1, out[0]);
  return true;
}

bool ToReal(const ValueCell& s, bool allowBooleans, ValueCell* d) {
  double v;
  switch (s.type) {
    case kValReal: v = CellReal(s); break;
    case kValInteger: v = CellInteger(s); break;
    case kValLong:
    case kValTime: v = CellLong(s); break;
    case kValWide: v = 0.0; break;
    case kValBoolean:
      if (!allowBooleans) return false;
      v = CellBoolean(s) ? 1.0 : 0.0;
      break;
    default: return false;
  }
  SetCellReal(*d, v);
  return true;
}

bool ToBoolean(const ValueCell& s, bool allowBooleans, ValueCell* d) {
  if (s.type == kValBoolean) {
    SetCellBoolean(*d, CellBoolean(s) != 0);
    return true;
  }
  if (!allowBooleans) return false;
  bool v;
  switch (s.type) {
    case kValWide: v = CellWideHigh(s) != 0 || CellWideLow(s) != 0; break;
    default: {
      int32_t n;
      if (!SourceNumber(s, false, &n)) return false;
      v = n != 0;
    }
  }
  SetCellBoolean(*d, v);
  return true;
}

}  // namespace

bool ValueConvertTo(const ValueCell* source, ValueCell* destination, bool allowBooleans) {
  const ValueCell& s = *source;
  ValueCell* d = destination;
  if (source == destination) return true;
  switch (d->type) {
    case kValString: {
      const int32_t max = s.type == kValText ? 80 : 81;
      unsigned char chars[256];
      if (!SourceChars(s, max, chars)) return false;
      std::memcpy(CellString(*d), chars, size_t(chars[0]) + 1);
      return true;
    }
    case kValReal: return ToReal(s, allowBooleans, d);
    case kValText:
      if (s.type == kValText) {
        ValueDuplicate(&s, d);
        return d->type == kValText;
      }
      if (s.type == kValString || s.type == kValFixedString) {
        unsigned char chars[256];
        SourceChars(s, 255, chars);
        ValueClear(d);
        ValueSetStr255(chars, d);
        return true;
      }
      return false;
    case kValBoolean: return ToBoolean(s, allowBooleans, d);
    case kValInteger:
    case kValLong:
    case kValTime: {
      int32_t n;
      if (!SourceNumber(s, allowBooleans, &n)) return false;
      if (d->type == kValInteger) SetCellInteger(*d, int16_t(n));
      else SetCellLong(*d, n);
      return true;
    }
    case kValFixedString: {
      unsigned char chars[256];
      if (!SourceChars(s, 255, chars)) return false;
      const int32_t cap = std::clamp<int16_t>(CellCapacity(*d), 0, 255);
      chars[0] = uint8_t(std::min<int32_t>(chars[0], cap));
      std::memcpy(CellFixedString(*d), chars, size_t(chars[0]) + 1);
      return true;
    }
    case kValWide: {
      if (s.type == kValWide) {
        SetCellWide(*d, CellWideHigh(s), CellWideLow(s));
        return true;
      }
      int32_t unused;
      if (!SourceNumber(s, allowBooleans, &unused)) return false;
      SetCellWide(*d, 0, 0);
      return true;
    }
    default:
      if (s.type != d->type) return false;
      ValueDuplicate(&s, d);
      return d->type == s.type;  // undefined after a memory failure
  }
}
