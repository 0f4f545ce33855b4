#include "chart/module/data/ct_typed_array.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chart/module/data/ct_calendar.h"
#include "chart/module/host/ct_host_helpers.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kHeader = 8;
constexpr int32_t kSeriesEntry = 10;
constexpr int32_t kLegendEntry = 20;
constexpr int32_t kMaxEntries = 32700;

int16_t MemoryError() {
  const int16_t e = TbxMemoryError();
  return e != 0 ? e : int16_t(-108);
}

uint8_t* Data(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

int16_t Count16(TbxHandle h) { return CtHandleSize(h) >= 2 ? CtLoad<int16_t>(Data(h), 0) : 0; }

// Entries a counted table really holds.
int32_t TableCount(TbxHandle h, int32_t entry) {
  if (CtHandleSize(h) < 2) return 0;
  return std::clamp<int32_t>(Count16(h), 0, (CtHandleSize(h) - 2) / entry);
}

int16_t NewTable(int32_t entry, int32_t count, TbxHandle* out) {
  *out = {};
  if (count < 0 || count > kMaxEntries) return 26;
  const TbxHandle h = CtNewHandleLocked(2 + entry * count);
  if (!h) return MemoryError();
  CtStore<int16_t>(Data(h), 0, int16_t(count));
  *out = h;
  return 0;
}

int16_t SetTableCount(TbxHandle h, int32_t entry, int32_t count) {
  if (count < 0 || count > kMaxEntries) return 26;
  if (CtResizeHandleZeroed(h, 2 + entry * count) != 0 || CtHandleSize(h) != 2 + entry * count)
    return MemoryError();
  CtStore<int16_t>(Data(h), 0, int16_t(count));
  return 0;
}

bool IsTextArray(TbxHandle array) { return CtArrayType(array) == kCtTextType; }

// The bytes of an element that a value buffer holds.
int32_t ValueBytes(int16_t type, int16_t size) {
  switch (type) {
    case kCtAlpha: return size;
    case kCtReal: return 8;
    case kCtTextType:
    case kCtDate: return 6;
    case kCtPictureType:
    case kCtLong:
    case kCtTime: return 4;
    case kCtBoolean: return 1;
    case kCtInteger: return 2;
    default: return 0;
  }
}

// ---- Summing ---------------------------------------------------------------------

// Sums into a new array of type (the source's values converted), or fails
// with overflow set: integers past 16 bits, longs past 32 bits.
int16_t SumInto(CtArea* area, TbxHandle source, int16_t type, TbxHandle map, int32_t distinct,
                TbxHandle* out, bool* overflow) {
  *overflow = false;
  if (const int16_t e = CtNewArray(area, 0, type, distinct, out); e != 0) return e;
  const int16_t srcType = CtArrayType(source);
  const int32_t n = CtArrayCount(source);
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t k = CtMapAt(map, j);
    if (k < 1 || k > distinct) continue;
    uint8_t* to = CtElementAddress(*out, k);
    const uint8_t* from = CtElementAddress(source, j);
    if (type == kCtReal) {
      const double add = srcType == kCtReal ? CtLoad<double>(from, 0)
                                            : CtGetArrayValueAsReal(area, false, j, source);
      CtStore<double>(to, 0, CtLoad<double>(to, 0) + add);
    } else if (type == kCtLong) {
      const int64_t add =
          srcType == kCtInteger ? CtLoad<int16_t>(from, 0) : CtLoad<int32_t>(from, 0);
      const int64_t sum = int64_t(CtLoad<int32_t>(to, 0)) + add;
      if (sum > INT32_MAX || sum < INT32_MIN) {
        *overflow = true;
        return 0;
      }
      CtStore<int32_t>(to, 0, int32_t(sum));
    } else if (type == kCtInteger) {
      const int32_t sum = int32_t(CtLoad<int16_t>(to, 0)) + CtLoad<int16_t>(from, 0);
      if (sum > 32767 || sum < -32768) {
        *overflow = true;
        return 0;
      }
      CtStore<int16_t>(to, 0, int16_t(sum));
    }
  }
  return 0;
}

// One series summed by the map, promoted on overflow: integer to long,
// long to real.
int16_t SumSeries(CtArea* area, TbxHandle values, TbxHandle map, int32_t distinct, TbxHandle* out) {
  int16_t type = CtArrayType(values);
  if (type != kCtReal && type != kCtInteger && type != kCtLong)
    return CtNewArray(area, 0, type, distinct, out);  // not summed: zero elements
  for (;;) {
    bool overflow = false;
    const int16_t e = SumInto(area, values, type, map, distinct, out, &overflow);
    if (e != 0 || !overflow) return e;
    CtDisposeArray(area, out);
    type = type == kCtInteger ? kCtLong : kCtReal;
  }
}

// Converts an array to type in place (elements converted one by one).
int16_t Promote(CtArea* area, TbxHandle* array, int16_t type) {
  TbxHandle promoted{};
  const int32_t n = CtArrayCount(*array);
  if (const int16_t e = CtNewArray(area, 0, type, n, &promoted); e != 0) return e;
  for (int32_t i = 1; i <= n; ++i) {
    uint8_t* to = CtElementAddress(promoted, i);
    if (type == kCtReal) CtStore<double>(to, 0, CtGetArrayValueAsReal(area, false, i, *array));
    else CtStore<int32_t>(to, 0, CtLoad<int16_t>(CtElementAddress(*array, i), 0));
  }
  CtDisposeArray(area, array);
  *array = promoted;
  return 0;
}

// Adds value (of valueType) into cell of the series' array, promoting the
// array on overflow.
int16_t AddIntoCell(CtArea* area, TbxHandle* array, int32_t cell, int16_t valueType,
                    const uint8_t* value) {
  for (;;) {
    const int16_t type = CtArrayType(*array);
    uint8_t* to = CtElementAddress(*array, cell);
    if (to == nullptr) return 0;
    double real = 0;
    int64_t whole = 0;
    if (valueType == kCtReal) real = CtLoad<double>(value, 0);
    if (valueType == kCtInteger) whole = CtLoad<int16_t>(value, 0);
    if (valueType == kCtLong) whole = CtLoad<int32_t>(value, 0);
    if (valueType != kCtReal) real = double(whole);
    switch (type) {
      case kCtReal: CtStore<double>(to, 0, CtLoad<double>(to, 0) + real); return 0;
      case kCtDate: std::memcpy(to, value, 6); return 0;
      case kCtLong: {
        const int64_t sum = int64_t(CtLoad<int32_t>(to, 0)) + whole;
        if (sum >= INT32_MIN && sum <= INT32_MAX) {
          CtStore<int32_t>(to, 0, int32_t(sum));
          return 0;
        }
        if (const int16_t e = Promote(area, array, kCtReal); e != 0) return e;
        continue;
      }
      case kCtInteger: {
        const int64_t sum = int64_t(CtLoad<int16_t>(to, 0)) + whole;
        if (sum >= -32768 && sum <= 32767) {
          CtStore<int16_t>(to, 0, int16_t(sum));
          return 0;
        }
        if (const int16_t e = Promote(area, array, kCtLong); e != 0) return e;
        continue;
      }
      default: return 0;
    }
  }
}

// A key for grouping equal values: the bytes the comparison looks at.
std::string KeyOf(int16_t type, const uint8_t* e) {
  switch (type) {
    case kCtAlpha: return std::string(reinterpret_cast<const char*>(e), size_t(e[0]) + 1);
    case kCtTextType: {
      const TbxHandle h = CtLoad<TbxHandle>(e, 2);
      if (!h) return std::string("\0", 1);
      return std::string("\1", 1) +
             std::string(static_cast<const char*>(CtHandleData(h)), size_t(CtHandleSize(h)));
    }
    case kCtReal: {
      double d = CtLoad<double>(e, 0);
      if (d == 0) d = 0;  // -0 equals 0
      return std::string(reinterpret_cast<const char*>(&d), 8);
    }
    default: return std::string(reinterpret_cast<const char*>(e), size_t(ValueBytes(type, 0)));
  }
}

}  // namespace

// ---- Arrays ----------------------------------------------------------------------

int16_t CtElementSize(int16_t type, int16_t maxLength) {
  switch (type) {
    case kCtAlpha: return int16_t(std::clamp<int32_t>(maxLength, 0, 255) + 1);
    case kCtReal: return 8;
    case kCtTextType:
    case kCtDate: return 6;
    case kCtPictureType:
    case kCtLong:
    case kCtTime: return 4;
    case kCtBoolean: return 1;
    case kCtInteger: return 2;
    default: return 0;
  }
}

int16_t CtNewArray(CtArea* /*area*/, int16_t maxLength, int16_t type, int32_t count,
                   TbxHandle* out) {
  *out = {};
  const int16_t size = CtElementSize(type, maxLength);
  if (count < 0 || int64_t(count) * size > INT32_MAX - kHeader) return -50;
  const TbxHandle h = CtNewHandleLocked(kHeader + count * size);
  if (!h) return MemoryError();
  CtStore<int16_t>(Data(h), 0, type);
  CtStore<int16_t>(Data(h), 2, size);
  CtStore<int32_t>(Data(h), 4, count);
  *out = h;
  return 0;
}

int16_t CtArrayType(TbxHandle array) {
  return CtHandleSize(array) >= kHeader ? CtLoad<int16_t>(Data(array), 0) : int16_t(-1);
}

int16_t CtArrayElementSize(TbxHandle array) {
  return CtHandleSize(array) >= kHeader ? CtLoad<int16_t>(Data(array), 2) : int16_t(0);
}

int32_t CtArrayCount(TbxHandle array) {
  const int32_t size = CtHandleSize(array);
  if (size < kHeader) return 0;
  const int32_t stored = CtLoad<int32_t>(Data(array), 4);
  const int16_t element = CtArrayElementSize(array);
  if (element <= 0) return 0;
  return std::clamp<int32_t>(stored, 0, (size - kHeader) / element);
}

int16_t CtSetArrayCount(TbxHandle array, int32_t count) {
  const int16_t element = CtArrayElementSize(array);
  if (CtHandleSize(array) < kHeader || count < 0) return -50;
  if (int64_t(count) * element > INT32_MAX - kHeader) return -50;
  // The texts past the new count go; their slots are cleared at once, so
  // that a resize that fails leaves no disposed handle in the array.
  if (IsTextArray(array))
    for (int32_t i = count + 1; i <= CtArrayCount(array); ++i) {
      uint8_t* e = CtElementAddress(array, i);
      CtDisposeHandle(CtLoad<TbxHandle>(e, 2));
      CtStore<int16_t>(e, 0, 0);
      CtStore<TbxHandle>(e, 2, TbxHandle{});
    }
  if (CtResizeHandleZeroed(array, kHeader + count * element) != 0 ||
      CtHandleSize(array) != kHeader + count * element)
    return MemoryError();
  CtStore<int32_t>(Data(array), 4, count);
  return 0;
}

uint8_t* CtElementAddress(TbxHandle array, int32_t index) {
  if (index < 1 || index > CtArrayCount(array)) return nullptr;
  return Data(array) + kHeader + (index - 1) * CtArrayElementSize(array);
}

void CtGetElement(CtArea* /*area*/, int32_t index, void* out, TbxHandle array) {
  if (const uint8_t* e = CtElementAddress(array, index))
    std::memcpy(out, e, size_t(ValueBytes(CtArrayType(array), CtArrayElementSize(array))));
}

void CtSetElement(CtArea* /*area*/, int32_t index, const void* value, TbxHandle array) {
  if (uint8_t* e = CtElementAddress(array, index)) {
    const int16_t type = CtArrayType(array);
    int32_t bytes = ValueBytes(type, CtArrayElementSize(array));
    // An alpha value never runs past its own length or the element.
    if (type == kCtAlpha)
      bytes = std::min<int32_t>(bytes, static_cast<const uint8_t*>(value)[0] + 1);
    std::memcpy(e, value, size_t(bytes));
    // A longer text is cut to the element, length byte included, so that
    // no reader of the element runs past it.
    if (type == kCtAlpha && bytes > 0 && e[0] > bytes - 1) e[0] = uint8_t(bytes - 1);
  }
}

double CtGetArrayValueAsReal(CtArea* /*area*/, bool logarithmic, int32_t index, TbxHandle array) {
  const uint8_t* e = CtElementAddress(array, index);
  if (e == nullptr) return 0;
  double v = 0;
  switch (CtArrayType(array)) {
    case kCtReal: v = CtLoad<double>(e, 0); break;
    case kCtDate: {
      const int16_t day = CtLoad<int16_t>(e, 0), month = CtLoad<int16_t>(e, 2),
                    year = CtLoad<int16_t>(e, 4);
      v = double(DateToDayNumber(nullptr, day, month, year));
      break;
    }
    case kCtInteger: v = CtLoad<int16_t>(e, 0); break;
    case kCtLong: v = CtLoad<int32_t>(e, 0); break;
    default: return 0;
  }
  if (!logarithmic) return v;
  return v > 0 ? std::log2(v) * 0.30103 : 0;
}

int16_t CtDuplicateArray(CtArea* area, TbxHandle array, TbxHandle* out) {
  *out = {};
  if (!IsTextArray(array)) {
    TbxHandle copy = array;
    if (CtHandToHand(&copy) != 0) return MemoryError();
    *out = copy;
    return 0;
  }
  const int32_t n = CtArrayCount(array);
  TbxHandle copy{};
  if (const int16_t e = CtNewArray(area, 0, kCtTextType, n, &copy); e != 0) return e;
  for (int32_t i = 1; i <= n; ++i) {
    const uint8_t* from = CtElementAddress(array, i);
    const int16_t length = CtLoad<int16_t>(from, 0);
    const TbxHandle text = CtLoad<TbxHandle>(from, 2);
    if (!text) continue;  // none
    // An empty text stays an empty text (a handle of 0 bytes), not none.
    const TbxHandle mine = CtNewHandleLocked(std::max<int32_t>(length, 0));
    if (!mine) {
      CtDisposeArray(area, &copy);
      return MemoryError();
    }
    CtBlockMove(CtHandleData(text), CtHandleData(mine),
                std::min<int32_t>(length, CtHandleSize(text)));
    uint8_t* to = CtElementAddress(copy, i);
    CtStore<int16_t>(to, 0, std::max<int16_t>(length, 0));
    CtStore<TbxHandle>(to, 2, mine);
  }
  *out = copy;
  return 0;
}

void CtDisposeArray(CtArea* /*area*/, TbxHandle* array) {
  if (IsTextArray(*array))
    for (int32_t i = 1; i <= CtArrayCount(*array); ++i)
      CtDisposeHandle(CtLoad<TbxHandle>(CtElementAddress(*array, i), 2));
  CtDisposeHandle(*array);
  *array = {};
}

bool CtValuesEqual(int16_t type, const void* av, const void* bv) {
  const auto* a = static_cast<const uint8_t*>(av);
  const auto* b = static_cast<const uint8_t*>(bv);
  switch (type) {
    case kCtAlpha: return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
    case kCtReal: return CtLoad<double>(a, 0) == CtLoad<double>(b, 0);
    case kCtTextType: {
      const TbxHandle ha = CtLoad<TbxHandle>(a, 2), hb = CtLoad<TbxHandle>(b, 2);
      if (!ha || !hb) return !ha && !hb;
      const int32_t n = CtHandleSize(ha);
      return n == CtHandleSize(hb) && CtBytesEqual(CtHandleData(ha), CtHandleData(hb), n);
    }
    case kCtDate: return std::memcmp(a, b, 6) == 0;
    case kCtBoolean: return a[0] == b[0];
    case kCtInteger: return CtLoad<int16_t>(a, 0) == CtLoad<int16_t>(b, 0);
    case kCtLong:
    case kCtTime: return CtLoad<int32_t>(a, 0) == CtLoad<int32_t>(b, 0);
    default: return false;
  }
}

// ---- Series lists -------------------------------------------------------------------

int16_t CtNewSeriesList(int32_t count, TbxHandle* out) {
  return NewTable(kSeriesEntry, count, out);
}
int32_t CtSeriesCount(TbxHandle list) { return TableCount(list, kSeriesEntry); }

CtSeriesEntry CtSeriesAt(TbxHandle list, int32_t i) {
  if (i < 0 || i >= CtSeriesCount(list)) return {};
  const uint8_t* e = Data(list) + 2 + kSeriesEntry * i;
  return {CtLoad<int16_t>(e, 0), CtLoad<TbxHandle>(e, 2), CtLoad<TbxHandle>(e, 6)};
}

void CtSeriesPut(TbxHandle list, int32_t i, const CtSeriesEntry& entry) {
  if (i < 0 || i >= CtSeriesCount(list)) return;
  uint8_t* e = Data(list) + 2 + kSeriesEntry * i;
  CtStore(e, 0, entry.source);
  CtStore(e, 2, entry.data);
  CtStore(e, 6, entry.values);
}

int16_t CtSetSeriesCount(TbxHandle list, int32_t count) {
  return SetTableCount(list, kSeriesEntry, count);
}

int16_t CtAppendSeries(TbxHandle list, const CtSeriesEntry& e) {
  const int32_t n = CtSeriesCount(list);
  if (const int16_t err = CtSetSeriesCount(list, n + 1); err != 0) return err;
  CtSeriesPut(list, n, e);
  return 0;
}

int16_t CtDuplicateSeriesList(CtArea* area, TbxHandle list, TbxHandle* out) {
  const int32_t n = CtSeriesCount(list);
  if (const int16_t e = CtNewSeriesList(n, out); e != 0) return e;
  for (int32_t i = 0; i < n; ++i) {
    const CtSeriesEntry from = CtSeriesAt(list, i);
    CtSeriesEntry to{from.source, {}, {}};
    int16_t e = CtDuplicateIfHandle(from.data, &to.data);
    if (e == 0 && from.values) e = CtDuplicateArray(area, from.values, &to.values);
    CtSeriesPut(*out, i, to);
    if (e != 0) {
      CtDisposeArrayList(area, out);
      return e;
    }
  }
  return 0;
}

void CtDisposeArrayList(CtArea* area, TbxHandle* list) {
  for (int32_t i = 0; i < CtSeriesCount(*list); ++i) {
    CtSeriesEntry e = CtSeriesAt(*list, i);
    CtDisposeHandle(e.data);
    CtDisposeArray(area, &e.values);
  }
  CtDisposeHandle(*list);
  *list = {};
}

// ---- Legend entry table ---------------------------------------------------------------

int16_t CtNewLegendTable(int32_t count, TbxHandle* out) {
  return NewTable(kLegendEntry, count, out);
}

int16_t CtResizeSeriesTable(TbxHandle table, int32_t count) {
  for (int32_t i = count; i < TableCount(table, kLegendEntry); ++i) {
    CtDisposeHandle(CtLoad<TbxHandle>(Data(table), 2 + kLegendEntry * i + 16));
    CtStore(Data(table), 2 + kLegendEntry * i + 16, TbxHandle{});
  }
  return SetTableCount(table, kLegendEntry, count);
}

void CtCopySeriesInfo(TbxHandle fills, TbxHandle table) {
  const int32_t n = std::min(TableCount(fills, 14), TableCount(table, kLegendEntry));
  for (int32_t i = 0; i < n; ++i)
    std::memcpy(Data(table) + 2 + kLegendEntry * i, Data(fills) + 2 + 14 * i, 14);
}

int16_t CtDuplicateLegendTable(TbxHandle table, TbxHandle* out) {
  *out = {};
  if (!table) return 0;
  TbxHandle copy = table;
  if (CtHandToHand(&copy) != 0) return MemoryError();
  const int32_t n = TableCount(copy, kLegendEntry);
  for (int32_t i = 0; i < n; ++i) CtStore(Data(copy), 2 + kLegendEntry * i + 16, TbxHandle{});
  for (int32_t i = 0; i < n; ++i) {
    TbxHandle name{};
    if (CtDuplicateIfHandle(CtLoad<TbxHandle>(Data(table), 2 + kLegendEntry * i + 16), &name) !=
        0) {
      CtDisposeLegendTable(&copy);
      return MemoryError();
    }
    CtStore(Data(copy), 2 + kLegendEntry * i + 16, name);
  }
  *out = copy;
  return 0;
}

void CtDisposeLegendTable(TbxHandle* table) {
  for (int32_t i = 0; i < TableCount(*table, kLegendEntry); ++i)
    CtDisposeHandle(CtLoad<TbxHandle>(Data(*table), 2 + kLegendEntry * i + 16));
  CtDisposeHandle(*table);
  *table = {};
}

int16_t CtRebuildSeriesValues(CtArea* area, TbxHandle table, TbxHandle seriesNames) {
  const int32_t n = CtArrayCount(seriesNames);
  if (const int16_t e = CtResizeSeriesTable(table, n); e != 0) return e;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* entry = Data(table) + 2 + kLegendEntry * i;
    if (entry[14] != 0) continue;  // a fixed name
    CtDisposeHandle(CtLoad<TbxHandle>(entry, 16));
    CtStore(entry, 16, TbxHandle{});
    CtTypedValue value{};
    value.type = CtArrayType(seriesNames);
    const uint8_t* e = CtElementAddress(seriesNames, i + 1);
    switch (value.type) {
      case kCtAlpha: std::memcpy(value.string, e, size_t(e[0]) + 1); break;
      case kCtReal: value.real = CtLoad<double>(e, 0); break;
      case kCtDate: std::memcpy(value.date, e, 6); break;
      case kCtInteger: value.integer = CtLoad<int16_t>(e, 0); break;
      case kCtLong:
      case kCtTime: value.longValue = CtLoad<int32_t>(e, 0); break;
      case kCtBoolean: value.boolean = e[0]; break;
      default: continue;  // no name
    }
    TbxHandle name{};
    if (CtFormatValue(&value, 0, 0, nullptr, &name) == 0)
      CtStore(Data(table) + 2 + kLegendEntry * i, 16, name);
  }
  (void)area;
  return 0;
}

// ---- Style tables ------------------------------------------------------------------------

int16_t CtNewStyleTable(int32_t recordSize, int32_t count, TbxHandle* out) {
  return NewTable(recordSize, count, out);
}

int32_t CtStyleTableCount(TbxHandle table, int32_t recordSize) {
  return TableCount(table, recordSize);
}

uint8_t* CtStyleTableEntry(TbxHandle table, int32_t recordSize, int32_t index) {
  if (index < 1 || index > TableCount(table, recordSize)) return nullptr;
  return Data(table) + 2 + recordSize * (index - 1);
}

int16_t CtSetTableCountB(CtArea* area, bool useDefaults, TbxHandle table, int32_t count) {
  const int32_t old = TableCount(table, 14);
  if (count == old) return 0;
  if (const int16_t e = SetTableCount(table, 14, count); e != 0) return e;
  const TbxHandle defaults = area != nullptr ? area->editor.defaultFills : TbxHandle{};
  const int32_t nd = TableCount(defaults, 14);
  for (int32_t i = old; i < count; ++i) {
    CtFillStyle s = CtSolidFill(0, 0);
    if (useDefaults && nd > 0) s = CtLoad<CtFillStyle>(Data(defaults), 2 + 14 * (i % nd));
    CtStore(Data(table), 2 + 14 * i, s);
  }
  return 0;
}

int16_t CtSetTableCountA(TbxHandle table, int32_t count) {
  const int32_t old = TableCount(table, 16);
  if (count == old) return 0;
  if (const int16_t e = SetTableCount(table, 16, count); e != 0) return e;
  for (int32_t i = old; i < count; ++i)
    CtStore(Data(table), 2 + 16 * i, CtSolidLine(0, 10000, 256));
  return 0;
}

int16_t CtSetTableCountC(TbxHandle table, int32_t count) {
  const int32_t old = TableCount(table, 10);
  if (count == old) return 0;
  if (const int16_t e = SetTableCount(table, 10, count); e != 0) return e;
  for (int32_t i = old; i < count; ++i) CtStore(Data(table), 2 + 10 * i, CtDefaultTextStyle());
  return 0;
}

// ---- Merging and building -------------------------------------------------------------------

int32_t CtMapAt(TbxHandle map, int32_t i) {
  const int32_t size = CtHandleSize(map);
  if (size < 4 || i < 1) return 0;
  const int32_t n = std::min<int32_t>(CtLoad<int32_t>(Data(map), 0), (size - 4) / 4);
  return i <= n ? CtLoad<int32_t>(Data(map), 4 * i) : 0;
}

// Groups equal values by a hash of what the comparison looks at, keeping
// each value's first place: the same result as comparing every category
// with every later one, in linear time.  Kept values are never moved
// again (each goes to the next place below the one being read), so the
// keys may view their bytes in place.
int16_t CtMergeCategories(CtArea* /*area*/, TbxHandle* map, TbxHandle categories) {
  *map = {};
  const int32_t n = CtArrayCount(categories);
  if (n > kCtMaxMergeCount) return kCtErrTooManyCategories;
  const TbxHandle m = CtNewHandleLocked(4 + 4 * n);
  if (!m) return MemoryError();
  CtStore<int32_t>(Data(m), 0, n);
  const int16_t type = CtArrayType(categories);
  const int16_t size = CtArrayElementSize(categories);
  const bool byBytes = type == kCtAlpha || type == kCtDate || type == kCtBoolean ||
                       type == kCtInteger || type == kCtLong || type == kCtTime;
  auto view = [&](const uint8_t* e) {
    const size_t length = type == kCtAlpha ? size_t(e[0]) + 1 : size_t(ValueBytes(type, size));
    return std::string_view(reinterpret_cast<const char*>(e), length);
  };
  std::unordered_map<std::string_view, int32_t> byteKeys;
  std::unordered_map<double, int32_t> realKeys;  // -0 equals 0; NaN equals nothing
  std::unordered_map<std::string, int32_t> textKeys;
  byteKeys.reserve(byBytes ? size_t(n) : 0);
  int32_t distinct = 0;
  for (int32_t j = 1; j <= n; ++j) {
    uint8_t* e = CtElementAddress(categories, j);
    int32_t found = 0;
    std::string textKey;
    if (byBytes) {
      if (auto it = byteKeys.find(view(e)); it != byteKeys.end()) found = it->second;
    } else if (type == kCtReal) {
      if (auto it = realKeys.find(CtLoad<double>(e, 0)); it != realKeys.end()) found = it->second;
    } else if (type == kCtTextType) {
      textKey = KeyOf(type, e);
      if (auto it = textKeys.find(textKey); it != textKeys.end()) found = it->second;
    }
    if (found != 0) {
      if (type == kCtTextType) CtDisposeHandle(CtLoad<TbxHandle>(e, 2));
      CtStore<int32_t>(Data(m), 4 * j, found);
      continue;
    }
    const int32_t k = ++distinct;  // values of other types are never equal
    uint8_t* kept = CtElementAddress(categories, k);
    if (k != j) std::memmove(kept, e, size_t(size));
    CtStore<int32_t>(Data(m), 4 * j, k);
    if (byBytes) byteKeys.emplace(view(kept), k);
    else if (type == kCtReal) realKeys.emplace(CtLoad<double>(kept, 0), k);
    else if (type == kCtTextType) textKeys.emplace(std::move(textKey), k);
  }
  if (distinct == n) {
    CtDisposeHandle(m);
    return 0;
  }
  // The duplicates' text handles were disposed; the tail no longer owns any.
  if (type == kCtTextType)
    for (int32_t i = distinct + 1; i <= n; ++i) CtZeroBytes(CtElementAddress(categories, i), size);
  CtSetArrayCount(categories, distinct);
  *map = m;
  return 0;
}

int16_t CtSumSeriesByMap(CtArea* area, TbxHandle map, TbxHandle seriesList) {
  int32_t distinct = 0;
  const int32_t n = CtHandleSize(map) >= 4 ? CtLoad<int32_t>(Data(map), 0) : 0;
  for (int32_t j = 1; j <= n; ++j) distinct = std::max(distinct, CtMapAt(map, j));
  for (int32_t i = CtSeriesCount(seriesList) - 1; i >= 0; --i) {
    CtSeriesEntry entry = CtSeriesAt(seriesList, i);
    TbxHandle summed{};
    if (const int16_t e = SumSeries(area, entry.values, map, distinct, &summed); e != 0) return e;
    CtDisposeArray(area, &entry.values);
    entry.values = summed;
    CtSeriesPut(seriesList, i, entry);
  }
  return 0;
}

int16_t CtBuildSeriesByCells(CtArea* area, TbxHandle values, TbxHandle seriesMap,
                             TbxHandle categoryMap, int32_t seriesCount, int32_t categoryCount,
                             TbxHandle* out) {
  const int16_t type = CtArrayType(values);
  if (const int16_t e = CtNewSeriesList(seriesCount, out); e != 0) return e;
  for (int32_t s = 0; s < seriesCount; ++s) {
    CtSeriesEntry entry{};
    if (const int16_t e = CtNewArray(area, 0, type, categoryCount, &entry.values); e != 0) {
      CtDisposeArrayList(area, out);
      return e;
    }
    CtSeriesPut(*out, s, entry);
  }
  const int32_t n = CtArrayCount(values);
  for (int32_t b = 1; b <= n; ++b) {
    // Value b (1-based): without maps, series b - 1 and category b.
    const int32_t series = seriesMap ? CtMapAt(seriesMap, b) - 1 : b - 1;
    const int32_t category = categoryMap ? CtMapAt(categoryMap, b) : b;
    if (series < 0 || series >= seriesCount || category < 1 || category > categoryCount) continue;
    CtSeriesEntry entry = CtSeriesAt(*out, series);
    const int16_t e = AddIntoCell(area, &entry.values, category, type, CtElementAddress(values, b));
    CtSeriesPut(*out, series, entry);
    if (e != 0) {
      CtDisposeArrayList(area, out);
      return e;
    }
  }
  return 0;
}
