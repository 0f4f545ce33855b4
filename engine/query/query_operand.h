// The value of a criteria line brought to the type of the field it is
// compared with, its comparison with a field value, and the index bounds that
// select the same records.
//
// Both ways of answering a line (the index search and the record scan) start
// from the same operand, so they select the same records:
// - integers compare as 64-bit values: a bound outside the field's range
//   selects everything or nothing instead of wrapping ("> 32767" on an
//   integer field selects nothing), and an open side of a range has no bound
//   at all (the smallest values -32768 and INT32_MIN are included);
// - reals are equal within the comparison tolerance (RealEqual); strict
//   bounds exclude the values within it, as the comparison does;
// - alpha values compare with the search flag (the wildcard '@');
//   "contains" wraps the value (cut to 79 characters) in wildcards.
// A line whose value cannot be brought to the field's type is false for
// every record, "is not equal" and "does not contain" included.
#pragma once

#include <cstdint>

#include "engine/index/index_page.h"
#include "engine/query/criteria_line.h"
#include "engine/records/record_buffer.h"

struct LineOperand {
  uint8_t fieldType = kLineNoValue;
  uint8_t comparator = 0;
  bool valid = false;            // false: the line matches nothing
  unsigned char alpha[84] = {};  // alpha and text: the pattern
  double real = 0;
  DateRec date;
  int64_t integer = 0;
  uint8_t bytes8[8] = {};
};

// The operand of line against a field of fieldType.
LineOperand MakeLineOperand(const CriteriaLine& line, uint8_t fieldType);

// True when the field value (of the operand's field type; text values in
// cell.handle) satisfies the line.
bool OperandMatches(const LineOperand& op, const FieldValueCell& cell);

struct IndexBounds {
  IndexKeyValue low;  // type 5: no bound
  IndexKeyValue high;
  bool lowStrict = false;
  bool highStrict = false;
  bool nothing = false;  // no record can match (no search at all)
  bool invert = false;   // the records found are the ones not matching
};

// The index search of the operand (comparators 1 to 8); with closing (a
// following range line on the same field, AND-linked) the range is closed
// by it.  False when the operand cannot be answered by an index.
bool OperandIndexBounds(const LineOperand& op, const LineOperand* closing, IndexBounds* out);

// True for a comparator of the lower side (3, 4) that closing (5, 6)
// completes, or the other way round.
bool RangeClosesWith(uint8_t first, uint8_t second);
