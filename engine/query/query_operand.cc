#include "engine/query/query_operand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/real_format_compare.h"
#include "resources/runtime/text_compare.h"

namespace {

constexpr int32_t kContainsValueMax = 79;

bool IsIntegerType(uint8_t t) {
  return t == kFieldBoolean || t == kFieldInteger || t == kFieldLongInteger || t == kFieldTime;
}
bool IsTextType(uint8_t t) { return t == kFieldAlpha || t == kFieldText; }

void RangeOf(uint8_t type, int64_t* low, int64_t* high) {
  if (type == kFieldBoolean) {
    *low = 0;
    *high = 1;
  } else if (type == kFieldInteger) {
    *low = INT16_MIN;
    *high = INT16_MAX;
  } else {
    *low = INT32_MIN;
    *high = INT32_MAX;
  }
}

// The line's value as text (length-prefixed, at most 80 characters).
bool LineText(const CriteriaLine& line, unsigned char out[84]) {
  std::memset(out, 0, 84);
  char buffer[64];
  switch (line.valueType) {
    case kFieldAlpha:
    case kFieldText: {
      const uint8_t n = std::min<uint8_t>(line.value[0], kLineAlphaMax);
      out[0] = n;
      std::memcpy(out + 1, line.value + 1, n);
      return true;
    }
    case kFieldReal: std::snprintf(buffer, sizeof buffer, "%.15g", LineReal(line)); break;
    case kFieldBoolean:
    case kFieldInteger: std::snprintf(buffer, sizeof buffer, "%d", LineWord(line)); break;
    case kFieldLongInteger:
    case kFieldTime: std::snprintf(buffer, sizeof buffer, "%d", LineLong(line)); break;
    default: return false;
  }
  out[0] = uint8_t(std::strlen(buffer));
  std::memcpy(out + 1, buffer, out[0]);
  return true;
}

// The line's value as a number; false when it has none.
bool LineNumber(const CriteriaLine& line, double* out) {
  switch (line.valueType) {
    case kFieldReal: *out = LineReal(line); return !std::isnan(*out);
    case kFieldBoolean:
    case kFieldInteger: *out = LineWord(line); return true;
    case kFieldLongInteger:
    case kFieldTime: *out = LineLong(line); return true;
    case kFieldAlpha:
    case kFieldText: {
      char text[84] = {};
      std::memcpy(text, line.value + 1, std::min<uint8_t>(line.value[0], kLineAlphaMax));
      char* end = nullptr;
      *out = std::strtod(text, &end);
      return end != text && !std::isnan(*out);
    }
    default: return false;
  }
}

// An integer field against a number that is not whole: the comparison is
// moved to the nearest whole bound that selects the same values.
void IntegerOperand(double v, LineOperand* op) {
  if (v == std::floor(v) && std::fabs(v) < 9e18) {
    op->integer = int64_t(v);
    return;
  }
  const double up = std::ceil(v), down = std::floor(v);
  switch (op->comparator) {
    case kCompareEqual: op->valid = false; return;
    case kCompareNotEqual:  // every value: "> down or <= down"
      op->comparator = kCompareGreaterOrEqual;
      op->integer = INT64_MIN / 2;
      return;
    case kCompareGreater:
    case kCompareGreaterOrEqual:
      op->comparator = kCompareGreaterOrEqual;
      op->integer = int64_t(std::clamp(up, -9e18, 9e18));
      return;
    default:
      op->comparator = kCompareLessOrEqual;
      op->integer = int64_t(std::clamp(down, -9e18, 9e18));
      return;
  }
}

void WrapForContains(LineOperand* op) {
  const uint8_t n = std::min<uint8_t>(op->alpha[0], kContainsValueMax);
  unsigned char wrapped[84] = {};
  wrapped[0] = uint8_t(n + 2);
  wrapped[1] = kQueryWildcard;
  std::memcpy(wrapped + 2, op->alpha + 1, n);
  wrapped[n + 2] = kQueryWildcard;
  std::memcpy(op->alpha, wrapped, sizeof wrapped);
}

int16_t CompareText(const unsigned char* text, int32_t length, const LineOperand& op) {
  return TextCompare(text, op.alpha + 1, length, op.alpha[0], true);
}

// The reading of a three-way result (0 equal, 1 greater, 2 less).
bool Reading(uint8_t comparator, int c) {
  switch (comparator) {
    case kCompareEqual:
    case kCompareContains: return c == 0;
    case kCompareNotEqual:
    case kCompareNotContains: return c != 0;
    case kCompareGreater: return c == 1;
    case kCompareGreaterOrEqual: return c != 2;
    case kCompareLess: return c == 2;
    case kCompareLessOrEqual: return c != 1;
    default: return false;
  }
}

bool MatchesReal(uint8_t comparator, double f, double v) {
  switch (comparator) {
    case kCompareEqual: return RealEqual(&f, &v);
    case kCompareNotEqual: return !RealEqual(&f, &v);
    case kCompareGreater: return RealGreaterBeyondTolerance(f, v);
    case kCompareGreaterOrEqual: return !RealLessBeyondTolerance(f, v);
    case kCompareLess: return RealLessBeyondTolerance(f, v);
    case kCompareLessOrEqual: return !RealGreaterBeyondTolerance(f, v);
    default: return false;
  }
}

bool MatchesDate(uint8_t comparator, const DateRec& f, const DateRec& v) {
  switch (comparator) {
    case kCompareEqual: return DateEqual(f, v);
    case kCompareNotEqual: return !DateEqual(f, v);
    case kCompareGreater: return !DateLessOrEqual(f, v);
    case kCompareGreaterOrEqual: return DateGreaterOrEqual(f, v);
    case kCompareLess: return !DateGreaterOrEqual(f, v);
    case kCompareLessOrEqual: return DateLessOrEqual(f, v);
    default: return false;
  }
}

int64_t CellInteger(uint8_t type, const FieldValueCell& cell) {
  if (type == kFieldBoolean) return cell.word != 0 ? 1 : 0;
  if (type == kFieldInteger) return cell.word;
  return cell.longValue;
}

void SetIntegerKey(uint8_t type, int64_t v, IndexKeyValue* key) {
  key->type = type;
  if (type == kFieldBoolean || type == kFieldInteger) {
    const auto w = int16_t(v);
    std::memcpy(key->bytes, &w, 2);
  } else {
    const auto l = int32_t(v);
    std::memcpy(key->bytes, &l, 4);
  }
}

// One side of the bounds of a fixed-type or alpha operand; false for
// "nothing can match".
bool SideBounds(const LineOperand& op, IndexBounds* out) {
  const uint8_t c = op.comparator;
  IndexKeyValue key;
  key.type = op.fieldType;
  switch (op.fieldType) {
    case kFieldAlpha:
      std::memcpy(key.alpha, op.alpha, std::min<size_t>(size_t(op.alpha[0]) + 1, sizeof key.alpha));
      key.alpha[0] = std::min<uint8_t>(op.alpha[0], sizeof key.alpha - 1);
      break;
    case kFieldReal: key.real = op.real; break;
    case kFieldDate: std::memcpy(key.bytes, &op.date, 6); break;
    default: {
      int64_t lo = 0, hi = 0;
      RangeOf(op.fieldType, &lo, &hi);
      const int64_t v = op.integer;
      switch (c) {
        case kCompareEqual:
        case kCompareNotEqual:
          if (v < lo || v > hi) return false;
          break;
        case kCompareGreater:
          if (v >= hi) return false;
          if (v < lo) return true;  // every value
          break;
        case kCompareGreaterOrEqual:
          if (v > hi) return false;
          if (v <= lo) return true;
          break;
        case kCompareLess:
          if (v <= lo) return false;
          if (v > hi) return true;
          break;
        case kCompareLessOrEqual:
          if (v < lo) return false;
          if (v >= hi) return true;
          break;
        default: return false;
      }
      SetIntegerKey(op.fieldType, v, &key);
      break;
    }
  }
  switch (c) {
    case kCompareEqual:
    case kCompareNotEqual:
    case kCompareContains:
    case kCompareNotContains:
      out->low = key;
      out->high = key;
      break;
    case kCompareGreater:
    case kCompareGreaterOrEqual:
      out->low = key;
      out->lowStrict = c == kCompareGreater;
      break;
    case kCompareLess:
    case kCompareLessOrEqual:
      out->high = key;
      out->highStrict = c == kCompareLess;
      break;
    default: return false;
  }
  return true;
}

}  // namespace

LineOperand MakeLineOperand(const CriteriaLine& line, uint8_t fieldType) {
  LineOperand op;
  op.fieldType = fieldType;
  op.comparator = line.comparator;
  if (line.comparator < kCompareEqual || line.comparator > kCompareNotContains) return op;
  const bool contains =
      line.comparator == kCompareContains || line.comparator == kCompareNotContains;
  if (contains && !IsTextType(fieldType)) return op;
  double number = 0;
  if (IsTextType(fieldType)) {
    op.valid = LineText(line, op.alpha);
    if (op.valid && contains) WrapForContains(&op);
  } else if (fieldType == kFieldReal) {
    op.valid = LineNumber(line, &op.real);
  } else if (IsIntegerType(fieldType)) {
    op.valid = LineNumber(line, &number);
    if (op.valid && fieldType == kFieldBoolean && line.valueType == kFieldBoolean) {
      number = number != 0 ? 1 : 0;
    }
    if (op.valid) IntegerOperand(number, &op);
  } else if (fieldType == kFieldDate) {
    op.valid = line.valueType == kFieldDate;
    op.date = LineDate(line);
  } else if (fieldType == kFieldType25) {
    op.valid = line.valueType == kFieldType25;
    std::memcpy(op.bytes8, line.value, 8);
  }
  return op;
}

bool OperandMatches(const LineOperand& op, const FieldValueCell& cell) {
  if (!op.valid) return false;
  switch (op.fieldType) {
    case kFieldAlpha: return Reading(op.comparator, CompareText(cell.alpha + 1, cell.alpha[0], op));
    case kFieldText: {
      int32_t size = 0;
      const auto* text = static_cast<const unsigned char*>(CacheHandlePeek(cell.handle, &size));
      if (!text) size = 0;
      return Reading(op.comparator, CompareText(text, size, op));
    }
    case kFieldReal: return MatchesReal(op.comparator, cell.real, op.real);
    case kFieldDate: return MatchesDate(op.comparator, cell.date, op.date);
    case kFieldType25: {
      const int m = std::memcmp(cell.type25, op.bytes8, 8);
      return Reading(op.comparator, m == 0 ? 0 : (m > 0 ? 1 : 2));
    }
    default: {
      if (!IsIntegerType(op.fieldType)) return false;
      const int64_t f = CellInteger(op.fieldType, cell);
      return Reading(op.comparator, f == op.integer ? 0 : (f > op.integer ? 1 : 2));
    }
  }
}

bool RangeClosesWith(uint8_t first, uint8_t second) {
  const bool lowFirst = first == kCompareGreater || first == kCompareGreaterOrEqual;
  const bool highFirst = first == kCompareLess || first == kCompareLessOrEqual;
  const bool lowSecond = second == kCompareGreater || second == kCompareGreaterOrEqual;
  const bool highSecond = second == kCompareLess || second == kCompareLessOrEqual;
  return (lowFirst && highSecond) || (highFirst && lowSecond);
}

bool OperandIndexBounds(const LineOperand& op, const LineOperand* closing, IndexBounds* out) {
  *out = IndexBounds{};
  const uint8_t t = op.fieldType;
  if (t != kFieldAlpha && t != kFieldReal && t != kFieldDate && !IsIntegerType(t)) return false;
  out->invert = op.comparator == kCompareNotEqual || op.comparator == kCompareNotContains;
  if (!op.valid) {
    out->nothing = true;
    out->invert = false;  // an unusable value matches nothing, negated or not
    return true;
  }
  if (!SideBounds(op, out)) {
    out->nothing = true;
    return true;
  }
  if (closing) {
    if (!closing->valid) {
      out->nothing = true;
      return true;
    }
    IndexBounds other;
    if (!SideBounds(*closing, &other)) {
      out->nothing = true;
      return true;
    }
    if (other.low.type != kLineNoValue) {
      out->low = other.low;
      out->lowStrict = other.lowStrict;
    }
    if (other.high.type != kLineNoValue) {
      out->high = other.high;
      out->highStrict = other.highStrict;
    }
  }
  return true;
}
