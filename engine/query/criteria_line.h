// The lines of a query: CriteriaLine (96 bytes, one per line) and its path
// entry (12 bytes), as the query editor, the query file and the host service
// hand them to the executor.
//
// CriteriaLine, host order in memory:
//   0  int16  field; negative when the field lies in a subtable: its
//             absolute value is the first subtable field and the path entry
//             continues the chain
//   2  int16  table; 0 = the query's table
//   4  uint8  comparator (below)
//   5  uint8  related-many flag (set by the executor)
//   6  uint8  value type (FieldTypeCode; 5 = no value yet)
//   7  uint8  reserved
//   8  84     value: alpha and text a length-prefixed string of at most 80
//             characters; real 8 bytes (double); date 6 (DateRec); boolean
//             and integer int16; long integer and time int32; type 25 8 bytes
//   92 uint8  logic linking the line to the result so far: 0 none (first
//             line), 1 AND, 2 OR, 3 EXCEPT
//   93 2      zero
//   95 uint8  reserved
// QueryPathEntry: int16 count, then up to five int16 subtable field
// numbers: from the table's descriptor, each selects a subtable field whose
// subtable becomes current; the last one is the field compared.
#pragma once

#include <cstdint>
#include <cstring>

#include "kernel/values/vvalue.h"

enum QueryComparator : uint8_t {
  kCompareNone = 0,
  kCompareEqual = 1,
  kCompareNotEqual = 2,
  kCompareGreater = 3,
  kCompareGreaterOrEqual = 4,
  kCompareLess = 5,
  kCompareLessOrEqual = 6,
  kCompareContains = 7,
  kCompareNotContains = 8,
};

enum QueryLogic : uint8_t {
  kLogicNone = 0,
  kLogicAnd = 1,
  kLogicOr = 2,
  kLogicExcept = 3,
};

constexpr uint8_t kLineNoValue = 5;
constexpr int32_t kLineAlphaMax = 80;
constexpr unsigned char kQueryWildcard = '@';

#pragma pack(push, 1)
struct CriteriaLine {
  int16_t field = 0;
  int16_t table = 0;
  uint8_t comparator = 0;
  uint8_t relatedMany = 0;
  uint8_t valueType = kLineNoValue;
  uint8_t reserved7 = 0;
  uint8_t value[84] = {};
  uint8_t logic = 0;
  uint8_t zero93[2] = {};
  uint8_t reserved95 = 0;
};
struct QueryPathEntry {
  int16_t count = 0;
  int16_t fields[5] = {};
};
#pragma pack(pop)
static_assert(sizeof(CriteriaLine) == 96);
static_assert(sizeof(QueryPathEntry) == 12);

// ---- the value of a line ----
inline void LineSetAlpha(CriteriaLine* line, uint8_t type, const unsigned char* pstring) {
  const uint8_t n = pstring[0] < kLineAlphaMax ? pstring[0] : uint8_t(kLineAlphaMax);
  std::memset(line->value, 0, sizeof line->value);
  line->value[0] = n;
  std::memcpy(line->value + 1, pstring + 1, n);
  line->valueType = type;
}
inline void LineSetReal(CriteriaLine* line, double v) {
  std::memcpy(line->value, &v, 8);
  line->valueType = 1;
}
inline void LineSetDate(CriteriaLine* line, const DateRec& d) {
  std::memcpy(line->value, &d, 6);
  line->valueType = 4;
}
inline void LineSetWord(CriteriaLine* line, uint8_t type, int16_t v) {
  std::memcpy(line->value, &v, 2);
  line->valueType = type;
}
inline void LineSetLong(CriteriaLine* line, uint8_t type, int32_t v) {
  std::memcpy(line->value, &v, 4);
  line->valueType = type;
}
inline double LineReal(const CriteriaLine& line) {
  double v;
  std::memcpy(&v, line.value, 8);
  return v;
}
inline DateRec LineDate(const CriteriaLine& line) {
  DateRec d;
  std::memcpy(&d, line.value, 6);
  return d;
}
inline int16_t LineWord(const CriteriaLine& line) {
  int16_t v;
  std::memcpy(&v, line.value, 2);
  return v;
}
inline int32_t LineLong(const CriteriaLine& line) {
  int32_t v;
  std::memcpy(&v, line.value, 4);
  return v;
}
