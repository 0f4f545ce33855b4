// Case conversion through the manager's case tables.
//
// Case table ('lwrn', 'lwra', 'uprn', 'upra'; 16-bit words in the machine's
// order):
//   offset size  meaning
//   0      2     range count
//   2      ...   the ranges in ascending order, each: first unit (2), last
//                unit (2), then one replacement unit (2) per unit of the range
// A range that does not lie whole inside the table ends the table there.
#include <unicode/uchar.h>

#include <cstring>

#include "kernel/intl/intl_mgr.h"
#include "platform/handle_state_saver.h"

namespace {

uint16_t Word(const uint8_t* data, int32_t at) {
  uint16_t w;
  std::memcpy(&w, data + at, 2);
  return w;
}

// The replacement of unit in the table, or unit itself.  Walks the ranges
// while the unit is not below a range's first unit.
UniChar Replace(const uint8_t* data, int32_t size, UniChar unit) {
  if (size < 2) return unit;
  const int32_t count = int16_t(Word(data, 0));
  int32_t at = 2;
  for (int32_t r = 0; r < count && at + 4 <= size; ++r) {
    const UniChar first = Word(data, at);
    const UniChar last = Word(data, at + 2);
    if (unit < first || last < first) break;
    const int32_t units = int32_t(last) - first + 1;
    if (at + 4 + 2 * units > size) break;
    if (unit <= last) return Word(data, at + 4 + 2 * (unit - first));
    at += 4 + 2 * units;
  }
  return unit;
}

}  // namespace

void VIntlMgr::ApplyCaseTable(int32_t slot, UniChar* units, int32_t count, bool upper) const {
  const TbxHandle h = tables_[slot].handle;
  if (!h) {
    // No table for the language: the Unicode simple case mapping stands in.
    for (int32_t i = 0; i < count; ++i) {
      const UChar32 c = upper ? u_toupper(units[i]) : u_tolower(units[i]);
      if (c <= 0xFFFF) units[i] = UniChar(c);
    }
    return;
  }
  HandleStateSaver lock(h);  // locked for the call when it is not locked
  const auto* data = lock.as<const uint8_t>();
  const int32_t size = TbxHandleGetSize(h);
  if (!data) return;
  for (int32_t i = 0; i < count; ++i) units[i] = Replace(data, size, units[i]);
}

void VIntlMgr::ConvertCase(UniChar* units, int32_t count, int32_t variant) const {
  ApplyCaseTable(variant == 1 ? kTableLowerA : kTableLowerN, units, count, false);
}

void VIntlMgr::ToUpper(UniChar* units, int32_t count, int32_t variant) const {
  ApplyCaseTable(variant == 1 ? kTableUpperA : kTableUpperN, units, count, true);
}
