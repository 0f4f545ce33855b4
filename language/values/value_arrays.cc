#include "language/values/value_arrays.h"

#include <algorithm>

#include "language/interpreter/pointer_record.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/name_tables.h"
#include "language/runtime/runtime_support.h"
#include "language/values/array_storage.h"
#include "language/variables/language_task.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/real_format_compare.h"
#include "resources/runtime/reals.h"
#include "resources/runtime/text_compare.h"

namespace {

// The kind that holds an element type; 0 for none.
uint8_t KindFor(uint8_t elementType, bool fixedWidth, uint8_t cellType) {
  switch (elementType) {
    case 0:
    case 21:
    case 24: return fixedWidth && cellType != kValTextArray ? kValFixedStringArray : kValTextArray;
    case 2:
    case 18: return kValTextArray;
    case 1:
    case 14: return kValRealArray;
    case 3:
    case 10:
    case 19:
    case 30:
    case 31: return kValPictureArray;
    case 4:
    case 17: return kValDateArray;
    case 6:
    case 22: return kValBooleanArray;
    case 8:
    case 15: return kValIntegerArray;
    case 9:
    case 11:
    case 16: return kValLongArray;
    case 20:
    case 23: return kValPointerArray;
    case 25:
    case 26: return kValWideArray;
    case 32: return kValTimeArray;
    default: return 0;
  }
}

TbxHandle HandleIn(const uint8_t* e, int32_t at) {
  TbxHandle h;
  std::memcpy(&h, e + at, 4);
  return h;
}
void PutHandleIn(uint8_t* e, int32_t at, TbxHandle h) { std::memcpy(e + at, &h, 4); }

// Releases what elements first..last own (13, 18, 19, 31) and zeroes them.
void ReleaseRange(const ValueCell& cell, int32_t first, int32_t last) {
  const uint8_t type = cell.type;
  if (type != kValValueArray && type != kValTextArray && type != kValPictureArray &&
      type != kValBlobArray)
    return;
  const TbxHandle storage = CellStorage(cell);
  const int32_t width = ArrayElementWidth(type);
  last = std::min(last, ArrayUsableCount(cell));
  StorageLock lock(storage);
  for (int32_t i = std::max(first, 0); i <= last; ++i) {
    uint8_t* e = ArrayElementAt(storage, type, i, width);
    if (type == kValValueArray) {
      ValueCell element = LoadCompactCell(e);
      ValueClear(&element);
    } else {
      const TbxHandle h = HandleIn(e, type == kValTextArray ? 2 : 0);
      if (h) HandleDispose(h);
    }
    std::memset(e, 0, size_t(width));
  }
}

bool NewArray(ValueCell* cell, uint8_t kind, int32_t count, int16_t width) {
  const int64_t bytes = ArrayStorageBytes(kind, count, width);
  if (count < 0 || bytes > INT32_MAX) {
    LastOSError = kMemFullErr;
    return false;
  }
  const TbxHandle h = HandleNewNoPurge(int32_t(bytes));
  if (!h) return false;
  if (kind == kValFixedStringArray) std::memcpy(TbxHandleDeref(h), &width, 2);
  ValueClear(cell);
  cell->type = kind;
  SetCellCount(*cell, count);
  SetCellStorage(*cell, h);
  SetCellCurrent(*cell, 0);
  return true;
}

bool ResizeArray(ValueCell* cell, int32_t count) {
  const uint8_t kind = cell->type;
  const TbxHandle storage = CellStorage(*cell);
  const int32_t old = std::max(ArrayUsableCount(*cell), -1);
  const int16_t width = kind == kValFixedStringArray ? FixedStringWidth(storage) : 0;
  const int64_t bytes = ArrayStorageBytes(kind, count, width);
  if (count < 0 || bytes > INT32_MAX || !storage) {
    LastOSError = kMemFullErr;
    return false;
  }
  if (count < old) ReleaseRange(*cell, count + 1, old);
  HandleSetSizeNoPurge(storage, int32_t(bytes));
  if (LastOSError != kNoErr) return false;
  if (count > old) {
    // New bytes are zero; bits of a boolean array's last old byte may not be.
    if (kind == kValBooleanArray) {
      StorageLock lock(storage);
      for (int32_t i = old + 1; i <= count; ++i) SetStorageBit(lock.bytes(), i, false);
    }
  }
  SetCellCount(*cell, count);
  if (CellCurrent(*cell) > count) SetCellCurrent(*cell, 0);
  return true;
}

// Text characters of a cell that can be stored in a text or fixed-string
// element (2 and 24), at most max.
bool ValueChars(const ValueCell& v, int32_t max, unsigned char out[256]) {
  if (v.type != kValText && v.type != kValFixedString) return false;
  ValueGetStr255(&v, out);
  out[0] = uint8_t(std::min<int32_t>(out[0], std::max(max, 0)));
  return true;
}

// The element's text as a new handle (an empty text: a new empty handle when
// wanted, else null).
TbxHandle NewTextHandle(const uint8_t* chars, int32_t n, bool emptyHandle) {
  if (n <= 0 && !emptyHandle) return TbxHandle{};
  const TbxHandle h = HandleNew(std::max(n, 0));
  if (h && n > 0) std::memcpy(TbxHandleDeref(h), chars, size_t(n));
  return h;
}

void ReadElement(const ValueCell& a, int32_t index, int32_t second, bool deep, ValueCell* out) {
  const uint8_t kind = a.type;
  const TbxHandle storage = CellStorage(a);
  const int32_t width =
      kind == kValFixedStringArray ? FixedStringWidth(storage) : ArrayElementWidth(kind);
  StorageLock lock(storage);
  const uint8_t* e = ArrayElementAt(storage, kind, index, width);
  ValueCell r;
  switch (kind) {
    case kValRealArray: {
      double v;
      std::memcpy(&v, e, 8);
      r = MakeRealCell(v);
      break;
    }
    case kValIntegerArray: {
      int16_t v;
      std::memcpy(&v, e, 2);
      r = MakeLongCell(v);
      break;
    }
    case kValLongArray:
    case kValTimeArray: {
      int32_t v;
      std::memcpy(&v, e, 4);
      r = MakeLongCell(v);
      if (kind == kValTimeArray) r.type = kValTime;
      break;
    }
    case kValDateArray: {
      DateRec d;
      std::memcpy(&d, e, 6);
      r = MakeDateCell(d);
      break;
    }
    case kValTextArray: {
      int16_t length;
      std::memcpy(&length, e, 2);
      const TbxHandle h = HandleIn(e, 2);
      r.type = kValText;
      if (!deep) {
        SetCellText(r, h ? length : 0, h);
      } else {
        TbxHandle copy;
        if (h) HandleDuplicate(h, &copy);
        else copy = HandleNew(0);
        SetCellText(r, copy ? (h ? length : 0) : 0, copy);
      }
      break;
    }
    case kValPictureArray:
    case kValBlobArray: {
      const TbxHandle h = HandleIn(e, 0);
      r.type = kind == kValPictureArray ? kValPicture : kValBlob;
      TbxHandle use = h;
      if (deep && h) HandleDuplicate(h, &use);
      SetCellData(r, use ? std::max(TbxHandleGetSize(use), 0) : 0, use);
      break;
    }
    case kValPointerArray: {
      r.type = kValPointer;
      TbxHandle h;
      if (deep) {
        h = HandleNew(kPointerRecordBytes);
        if (h) std::memcpy(TbxHandleDeref(h), e, kPointerRecordBytes);
      }
      SetCellHandle(r, h);
      break;
    }
    case kValFixedStringArray: {
      const int32_t n = std::min<int32_t>({e[0], width - 1, 255});
      if (deep) {
        r.type = kValText;
        const TbxHandle h = NewTextHandle(e + 1, n, true);
        SetCellText(r, h ? int16_t(n) : 0, h);
      } else {
        // The caller preset the cell's type; it gets the width as capacity.
        r = *out;
        SetCellCapacity(r, int16_t(std::min<int32_t>(width, 255)));
        CellFixedString(r)[0] = uint8_t(n);
        std::memcpy(CellFixedString(r) + 1, e + 1, size_t(n));
      }
      break;
    }
    case kValBooleanArray: r = MakeBooleanCell(StorageBit(lock.bytes(), index)); break;
    case kValWideArray: {
      uint32_t high, low;
      std::memcpy(&high, e, 4);
      std::memcpy(&low, e + 4, 4);
      r.type = kValWide;
      SetCellWide(r, high, low);
      break;
    }
    case kValValueArray: {
      const ValueCell element = LoadCompactCell(e);
      if (!IsArrayType(element.type)) {
        if (deep) ValueDuplicate(&element, &r);
        else ValueCopy(&element, &r);
      } else if (second == -1) {
        ValueCopy(&element, &r);
      } else {
        r = *out;
        ArrayGetElement(&element, second, -1, deep, &r);
      }
      break;
    }
    default: r.type = kValUndefined; break;
  }
  *out = r;
}

}  // namespace

bool ValueMakeArray(ValueCell* cell, uint8_t elementType, int32_t count, bool quiet,
                    int16_t maximumLength, bool forceNew) {
  if (elementType == kValUndefined) elementType = cell->type;
  uint8_t kind;
  int16_t width = 0;
  const bool keepFixed = cell->type == kValFixedStringArray &&
                         (elementType == 0 || elementType == 2 || elementType == 21);
  if (keepFixed) {
    kind = kValFixedStringArray;
    width = FixedStringWidth(CellStorage(*cell));
  } else {
    kind = KindFor(elementType, maximumLength > 0, cell->type);
    if (kind == 0) return false;
    if (kind == kValFixedStringArray) width = int16_t((maximumLength + 2) / 2 * 2);
  }
  const bool fresh =
      forceNew || cell->type != kind || !CellStorage(*cell) ||
      (kind == kValFixedStringArray && FixedStringWidth(CellStorage(*cell)) != width);
  const bool ok = fresh ? NewArray(cell, kind, count, width) : ResizeArray(cell, count);
  if (!ok) {
    if (!quiet)
      ReportRuntimeError(kRuntimeErrArrayMemory, LastOSError ? LastOSError : OSErr(kMemFullErr));
    return false;
  }
  return true;
}

void ArrayGetElement(const ValueCell* array, int32_t index, int32_t second, bool deep,
                     ValueCell* out) {
  if (array->type == kValBlob) {
    const TbxHandle h = CellDataHandle(*array);
    const int32_t size = h ? std::min(CellDataSize(*array), TbxHandleGetSize(h)) : 0;
    if (index >= 0 && index < size) {
      *out = MakeLongCell(static_cast<const uint8_t*>(TbxHandleDeref(h))[index]);
    } else if (out->type == kValUndefined) {
      ReportRuntimeError(kRuntimeErrIndexRange);
    }
    return;
  }
  if (!IsArrayType(array->type)) {
    out->type = kValUndefined;
    return;
  }
  if (index < 0 || index > CellCount(*array) || index > ArrayUsableCount(*array)) {
    out->type = kValUndefined;
    ReportRuntimeError(kRuntimeErrIndexRange);
    return;
  }
  ReadElement(*array, index, second, deep, out);
}

namespace {

// A number a numeric element takes: 1 (integer part, or the double), 9, 11
// and 25 (0); false for other types (error 54).
bool ElementNumber(const ValueCell& v, bool allowInteger, int32_t* out) {
  switch (v.type) {
    case kValReal: {
      const double x = CellReal(v);
      *out = RealToLong(&x);
      return true;
    }
    case kValInteger:
      if (!allowInteger) return false;
      *out = CellInteger(v);
      return true;
    case kValLong:
    case kValTime: *out = CellLong(v); return true;
    case kValWide: *out = 0; return true;
    default: return false;
  }
}

// Writes one element; false when the value's type is not taken (error 54).
bool WriteElement(ValueCell* a, int32_t index, int32_t second, const ValueCell& v) {
  const uint8_t kind = a->type;
  const TbxHandle storage = CellStorage(*a);
  const int32_t width =
      kind == kValFixedStringArray ? FixedStringWidth(storage) : ArrayElementWidth(kind);
  StorageLock lock(storage);
  uint8_t* e = ArrayElementAt(storage, kind, index, width);
  switch (kind) {
    case kValRealArray: {
      double x;
      if (v.type == kValReal) x = CellReal(v);
      else if (v.type == kValLong || v.type == kValTime) x = CellLong(v);
      else if (v.type == kValWide) x = 0.0;
      else return false;
      std::memcpy(e, &x, 8);
      return true;
    }
    case kValIntegerArray: {
      int32_t n;
      if (!ElementNumber(v, true, &n) || v.type == kValTime) return false;
      const int16_t w = int16_t(n);
      std::memcpy(e, &w, 2);
      return true;
    }
    case kValLongArray:
    case kValTimeArray: {
      int32_t n;
      if (!ElementNumber(v, false, &n)) return false;
      std::memcpy(e, &n, 4);
      return true;
    }
    case kValDateArray:
      if (v.type != kValDate) return false;
      std::memcpy(e, v.payload, 6);
      return true;
    case kValTextArray: {
      TbxHandle h;
      int16_t length = 0;
      if (v.type == kValText) {
        const TbxHandle from = CellTextHandle(v);
        length = CellTextLength(v);
        if (length > 0 && from) HandleDuplicate(from, &h);
        if (!h) length = 0;
      } else if (v.type == kValFixedString) {
        const unsigned char* s = CellFixedString(v);
        length = s[0];
        h = NewTextHandle(s + 1, length, false);
        if (!h) length = 0;
      } else {
        return false;
      }
      const TbxHandle old = HandleIn(e, 2);
      if (old) HandleDispose(old);
      std::memcpy(e, &length, 2);
      PutHandleIn(e, 2, h);
      return true;
    }
    case kValPictureArray:
    case kValBlobArray: {
      const uint8_t wanted = kind == kValPictureArray ? kValPicture : kValBlob;
      if (v.type != wanted) return false;
      TbxHandle h;
      const TbxHandle from = CellDataHandle(v);
      if (from && TbxHandleGetSize(from) > 0) HandleDuplicate(from, &h);
      const TbxHandle old = HandleIn(e, 0);
      if (old) HandleDispose(old);
      PutHandleIn(e, 0, h);
      return true;
    }
    case kValPointerArray: {
      if (v.type != kValPointer) return false;
      const TbxHandle from = CellHandle(v);
      std::memset(e, 0, kPointerRecordBytes);
      if (from && TbxHandleGetSize(from) >= kPointerRecordBytes)
        std::memcpy(e, TbxHandleDeref(from), kPointerRecordBytes);
      return true;
    }
    case kValFixedStringArray: {
      unsigned char chars[256];
      if (!ValueChars(v, width - 1, chars)) return false;
      std::memcpy(e, chars, size_t(chars[0]) + 1);
      return true;
    }
    case kValBooleanArray:
      if (v.type != kValBoolean) return false;
      SetStorageBit(lock.bytes(), index, CellBoolean(v) != 0);
      return true;
    case kValWideArray: {
      uint32_t high = 0, low = 0;
      if (v.type == kValWide) {
        high = CellWideHigh(v);
        low = CellWideLow(v);
      } else if (v.type != kValReal && v.type != kValLong && v.type != kValTime) {
        return false;
      }
      std::memcpy(e, &high, 4);
      std::memcpy(e + 4, &low, 4);
      return true;
    }
    case kValValueArray: {
      ValueCell element = LoadCompactCell(e);
      if (IsArrayType(v.type)) {
        if (second == -1) {
          // The element takes over the array's storage.
          ValueCell shallow;
          ValueCopy(&v, &shallow);
          StoreCompactCell(shallow, e);
        } else {
          ArraySetElementAt(&element, second, -1, &v);
          StoreCompactCell(element, e);
        }
        return true;
      }
      if (v.type == kValString || v.type == kValFixedString) return false;  // no room in 12 bytes
      if (IsArrayType(element.type)) {
        if (second != -1) {
          ArraySetElementAt(&element, second, -1, &v);
          StoreCompactCell(element, e);
          return true;
        }
        if (!CurrentLanguageTask()->errorsSuppressed) {
          ReportRuntimeError(kRuntimeErrNotArrayElement);
          return true;
        }
      }
      ValueCell copy;
      ValueDuplicate(&v, &copy);
      ValueClear(&element);
      StoreCompactCell(copy, e);
      return true;
    }
    default: return true;
  }
}

}  // namespace

void ArraySetElementAt(ValueCell* array, int32_t index, int32_t second, const ValueCell* value) {
  if (array->type == kValBlob) {
    const TbxHandle h = CellDataHandle(*array);
    const int32_t size = h ? std::min(CellDataSize(*array), TbxHandleGetSize(h)) : 0;
    if (index < 0 || index >= size) {
      ReportRuntimeError(kRuntimeErrIndexRange);
      return;
    }
    static_cast<uint8_t*>(TbxHandleDeref(h))[index] = uint8_t(ValueToLong(value));
    return;
  }
  if (!IsArrayType(array->type)) return;
  if (index < 0 || index > CellCount(*array) || index > ArrayUsableCount(*array)) {
    ReportRuntimeError(kRuntimeErrIndexRange);
    return;
  }
  if (!WriteElement(array, index, second, *value)) ReportRuntimeError(kRuntimeErrElementType);
}

void ArraySetElement(ValueCell* array, const ValueCell* value) {
  const CurrentVariableRef& ref = CurrentLanguageTask()->currentRef;
  ArraySetElementAt(array, ref.element, ref.second, value);
}

namespace {

// Pointer equality: the same field (table, field and subtable path) or the
// same variable (kind, element and name as variable names compare), whatever
// the bytes a record holds past what it uses.
bool StoredPointerEquals(const uint8_t* element, const ValueCell& wanted) {
  PointerTarget b;
  if (!PointerCellTarget(&wanted, &b)) return false;
  const PointerTarget a = ReadPointerRecord(element, kPointerRecordBytes);
  if (a.isVariable != b.isVariable) return false;
  if (a.isVariable) {
    return a.variableKind == b.variableKind && a.element == b.element &&
           CompareVariableNames(a.name, b.name) == 0;
  }
  return a.table == b.table && a.field == b.field && a.pathLength == b.pathLength &&
         std::equal(a.path, a.path + a.pathLength, b.path);
}

bool ElementEquals(const ValueCell& a, int32_t i, const ValueCell& wanted) {
  const uint8_t kind = a.type;
  const TbxHandle storage = CellStorage(a);
  const int32_t width =
      kind == kValFixedStringArray ? FixedStringWidth(storage) : ArrayElementWidth(kind);
  const uint8_t* e = ArrayElementAt(storage, kind, i, width);
  switch (kind) {
    case kValRealArray: {
      double x;
      std::memcpy(&x, e, 8);
      const double w = CellReal(wanted);
      return RealEqual(&x, &w);
    }
    case kValIntegerArray: {
      int16_t x;
      std::memcpy(&x, e, 2);
      return x == int16_t(CellLong(wanted));
    }
    case kValLongArray: {
      int32_t x;
      std::memcpy(&x, e, 4);
      return x == CellLong(wanted);
    }
    case kValDateArray: {
      DateRec d;
      std::memcpy(&d, e, 6);
      return DateEqual(d, CellDate(wanted));
    }
    case kValTextArray:
    case kValFixedStringArray: {
      const unsigned char* chars;
      int32_t n;
      if (kind == kValTextArray) {
        int16_t length;
        std::memcpy(&length, e, 2);
        const TbxHandle h = HandleIn(e, 2);
        n = h ? std::clamp<int32_t>(length, 0, TbxHandleGetSize(h)) : 0;
        chars = n > 0 ? static_cast<const unsigned char*>(TbxHandleDeref(h)) : e;
      } else {
        n = std::min<int32_t>(e[0], width - 1);
        chars = e + 1;
      }
      unsigned char w[256];
      ValueGetStr255(&wanted, w);
      if (n == 0 || w[0] == 0) return n == 0 && w[0] == 0;
      return TextCompare(chars, w + 1, n, w[0], true) == 0;
    }
    case kValPointerArray: return StoredPointerEquals(e, wanted);
    case kValBooleanArray:
      return StorageBit(static_cast<const uint8_t*>(TbxHandleDeref(storage)), i) ==
             (CellBoolean(wanted) != 0);
    default: return false;
  }
}

// The scratch cell a value is converted into for a search; 0 for kinds not searched.
uint8_t SearchType(uint8_t kind) {
  switch (kind) {
    case kValRealArray: return kValReal;
    case kValIntegerArray:
    case kValLongArray: return kValLong;
    case kValDateArray: return kValDate;
    case kValTextArray: return kValText;
    case kValPointerArray: return kValPointer;
    case kValFixedStringArray: return kValFixedString;
    case kValBooleanArray: return kValBoolean;
    default: return 0;
  }
}

}  // namespace

int32_t ArrayFindValue(const ValueCell* array, const ValueCell* value, int32_t start,
                       int32_t* count) {
  if (count) *count = 0;
  const uint8_t type = SearchType(array->type);
  if (type == 0) return -1;
  ValueCell wanted;
  wanted.type = type;
  if (type == kValFixedString) SetCellCapacity(wanted, 255);
  if (!ValueConvertTo(value, &wanted, false)) {
    ValueClear(&wanted);
    return -1;
  }
  int32_t found = -1;
  const int32_t last = ArrayUsableCount(*array);
  {
    StorageLock lock(CellStorage(*array));
    for (int32_t i = std::max(start, 0); i <= last; ++i) {
      if (!ElementEquals(*array, i, wanted)) continue;
      found = i;
      if (!count) break;
      ++*count;
    }
  }
  ValueClear(&wanted);
  return found;
}
