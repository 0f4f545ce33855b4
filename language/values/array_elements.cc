#include "language/values/array_elements.h"

#include <algorithm>
#include <cmath>

#include "language/runtime/runtime_support.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/reals.h"

namespace {

bool InitArray(ValueCell* cell, uint8_t type, int32_t bytes, int16_t width = 0) {
  const TbxHandle h = HandleNew(bytes);
  if (!h) {
    cell->type = kValUndefined;
    return false;
  }
  if (type == kValFixedStringArray) std::memcpy(TbxHandleDeref(h), &width, 2);
  cell->type = type;
  SetCellCount(*cell, 0);
  SetCellStorage(*cell, h);
  SetCellCurrent(*cell, 0);
  return true;
}

int32_t WidthOf(const ValueCell& cell) {
  return cell.type == kValFixedStringArray ? FixedStringWidth(CellStorage(cell))
                                           : ArrayElementWidth(cell.type);
}

// The index when 0 <= index <= N for a cell of that type, else -1.
bool InRange(const ValueCell& cell, uint8_t type, int32_t index) {
  return cell.type == type && index >= 0 && index <= ArrayUsableCount(cell);
}

// Grows the storage to hold elements 0..N+1; the new element's address (the
// storage locked by the caller's lock) or null when it cannot grow.
uint8_t* GrowForAppend(ValueCell* cell) {
  const int32_t n = ArrayUsableCount(*cell);
  if (n < 0 || n != CellCount(*cell) || n == INT32_MAX) return nullptr;
  const TbxHandle storage = CellStorage(*cell);
  int64_t bytes;
  if (cell->type == kValBooleanArray) bytes = (int64_t(n) + 17) / 16 * 2;
  else bytes = ArrayStorageBytes(cell->type, n + 1, FixedStringWidth(storage));
  if (bytes > INT32_MAX) return nullptr;
  if (bytes > TbxHandleGetSize(storage)) {
    HandleSetSize(storage, int32_t(bytes));
    if (LastOSError != kNoErr) return nullptr;
  }
  if (cell->type == kValBooleanArray) return static_cast<uint8_t*>(TbxHandleDeref(storage));
  return ArrayElementAt(storage, cell->type, n + 1, WidthOf(*cell));
}

void Appended(ValueCell* cell) { SetCellCount(*cell, CellCount(*cell) + 1); }

TbxHandle HandleIn(const uint8_t* e, int32_t at) {
  TbxHandle h;
  std::memcpy(&h, e + at, 4);
  return h;
}

// The characters of a handle, at most max, as a string.
void HandleChars(TbxHandle h, int32_t max, unsigned char out[256]) {
  out[0] = 0;
  const int32_t size = h ? TbxHandleGetSize(h) : 0;
  const int32_t n = std::clamp(size, 0, std::min(max, 255));
  if (n > 0) std::memcpy(out + 1, TbxHandleDeref(h), size_t(n));
  out[0] = uint8_t(n);
}

void StoreFixed(uint8_t* e, int32_t width, TbxConstPString s) {
  unsigned char cut[256];
  std::memcpy(cut, s, size_t(s[0]) + 1);
  PStrTruncate(cut, width - 1);
  std::memcpy(e, cut, size_t(cut[0]) + 1);
}

// A new text handle of the string's characters (null for an empty one).
TbxHandle TextHandleOf(const unsigned char* chars, int32_t n) {
  if (n <= 0) return TbxHandle{};
  const TbxHandle h = HandleNew(n);
  if (h) std::memcpy(TbxHandleDeref(h), chars, size_t(n));
  return h;
}

void PutText(uint8_t* e, TbxHandle h, int32_t length) {
  const int16_t n = h ? int16_t(std::min<int32_t>(length, INT16_MAX)) : 0;
  std::memcpy(e, &n, 2);
  std::memcpy(e + 2, &h, 4);
}

TbxHandle CopyOf(TbxHandle h) {
  TbxHandle copy;
  if (h) HandleDuplicate(h, &copy);
  return copy;
}

template <typename T>
T ElementValue(const ValueCell& cell, int32_t index) {
  T v;
  StorageLock lock(CellStorage(cell));
  std::memcpy(&v, ArrayElementAt(CellStorage(cell), cell.type, index, WidthOf(cell)), sizeof v);
  return v;
}

}  // namespace

bool InitRealArrayValue(ValueCell* c) { return InitArray(c, kValRealArray, 8); }
bool InitIntegerArrayValue(ValueCell* c) { return InitArray(c, kValIntegerArray, 4); }
bool InitLongArrayValue(ValueCell* c) { return InitArray(c, kValLongArray, 4); }
bool InitDateArrayValue(ValueCell* c) { return InitArray(c, kValDateArray, 6); }
bool InitTextArrayValue(ValueCell* c) { return InitArray(c, kValTextArray, 6); }
bool InitPictureArrayValue(ValueCell* c) { return InitArray(c, kValPictureArray, 4); }
bool InitPointerArrayValue(ValueCell* c) {
  return InitArray(c, kValPointerArray, kPointerRecordBytes);
}
bool InitFixedStringArrayValue(ValueCell* c, int16_t width) {
  width = std::max<int16_t>(width, 1);
  return InitArray(c, kValFixedStringArray, width + 2, width);
}
bool InitBooleanArrayValue(ValueCell* c) { return InitArray(c, kValBooleanArray, 2); }

void MakeEmptyArrayOfType(ValueCell* cell, uint8_t type, int16_t width) {
  cell->type = kValUndefined;
  switch (type) {
    case kValRealArray: InitRealArrayValue(cell); break;
    case kValIntegerArray: InitIntegerArrayValue(cell); break;
    case kValLongArray: InitLongArrayValue(cell); break;
    case kValDateArray: InitDateArrayValue(cell); break;
    case kValTextArray: InitTextArrayValue(cell); break;
    case kValPictureArray: InitPictureArrayValue(cell); break;
    case kValPointerArray: InitPointerArrayValue(cell); break;
    case kValFixedStringArray: InitFixedStringArrayValue(cell, width); break;
    case kValBooleanArray: InitBooleanArrayValue(cell); break;
    default: break;
  }
}

bool AppendArrayElement(ValueCell* cell, TbxConstPString string) {
  if (cell->type == kValTextArray) {
    ValueCell text;
    text.type = kValText;
    ValueSetStr255(string, &text);
    uint8_t* e = GrowForAppend(cell);
    if (!e) {
      ValueClear(&text);
      return false;
    }
    PutText(e, CellTextHandle(text), CellTextLength(text));
    Appended(cell);
    return true;
  }
  if (cell->type != kValFixedStringArray) return false;
  const int32_t width = WidthOf(*cell);
  uint8_t* e = GrowForAppend(cell);
  if (!e) return false;
  StoreFixed(e, width, string);
  Appended(cell);
  return true;
}

bool AppendTextElementFromHandle(ValueCell* cell, TbxHandle text) {
  if (cell->type == kValTextArray) {
    const TbxHandle copy = CopyOf(text);
    uint8_t* e = GrowForAppend(cell);
    if (!e) {
      if (copy) HandleDispose(copy);
      return false;
    }
    PutText(e, copy, copy ? TbxHandleGetSize(copy) : 0);
    Appended(cell);
    return true;
  }
  if (cell->type != kValFixedStringArray) return false;
  const int32_t width = WidthOf(*cell);
  unsigned char chars[256];
  HandleChars(text, 255, chars);
  uint8_t* e = GrowForAppend(cell);
  if (!e) return false;
  StoreFixed(e, width, chars);
  Appended(cell);
  return true;
}

bool AppendDateElement(ValueCell* cell, const DateRec& date) {
  if (cell->type != kValDateArray) return false;
  uint8_t* e = GrowForAppend(cell);
  if (!e) return false;
  std::memcpy(e, &date, 6);
  Appended(cell);
  return true;
}

bool AppendPictureElement(ValueCell* cell, TbxHandle picture) {
  if (cell->type != kValPictureArray) return false;
  const TbxHandle copy = CopyOf(picture);
  uint8_t* e = GrowForAppend(cell);
  if (!e) {
    if (copy) HandleDispose(copy);
    return false;
  }
  std::memcpy(e, &copy, 4);
  Appended(cell);
  return true;
}

bool AppendPointerElement(ValueCell* cell, const uint8_t* pointerRecord) {
  if (cell->type != kValPointerArray) return false;
  uint8_t* e = GrowForAppend(cell);
  if (!e) return false;
  if (pointerRecord) std::memcpy(e, pointerRecord, kPointerRecordBytes);
  else std::memset(e, 0, kPointerRecordBytes);
  Appended(cell);
  return true;
}

bool AppendIntegerElement(ValueCell* cell, int16_t value) {
  if (cell->type != kValIntegerArray) return ArrayAppendNumber(cell, value);
  uint8_t* e = GrowForAppend(cell);
  if (!e) return false;
  std::memcpy(e, &value, 2);
  Appended(cell);
  return true;
}

bool AppendRealElement(ValueCell* cell, double value) {
  if (cell->type != kValRealArray) return ArrayAppendNumber(cell, RealToLong(&value));
  uint8_t* e = GrowForAppend(cell);
  if (!e) return false;
  std::memcpy(e, &value, 8);
  Appended(cell);
  return true;
}

bool ArrayAppendNumber(ValueCell* cell, int32_t value) {
  switch (cell->type) {
    case kValRealArray: return AppendRealElement(cell, double(value));
    case kValIntegerArray: return AppendIntegerElement(cell, int16_t(value));
    case kValLongArray: {
      uint8_t* e = GrowForAppend(cell);
      if (!e) return false;
      std::memcpy(e, &value, 4);
      Appended(cell);
      return true;
    }
    case kValBooleanArray: return AppendBooleanElement(cell, value != 0);
    default: return false;
  }
}

bool AppendBooleanElement(ValueCell* cell, bool value) {
  if (cell->type != kValBooleanArray) return ArrayAppendNumber(cell, value ? 1 : 0);
  uint8_t* bits = GrowForAppend(cell);
  if (!bits) return false;
  SetStorageBit(bits, CellCount(*cell) + 1, value);
  Appended(cell);
  return true;
}

bool ArrayAppendValue(ValueCell* array, const ValueCell* value) {
  switch (value->type) {
    case kValString: return AppendArrayElement(array, CellString(*value));
    case kValFixedString: return AppendArrayElement(array, CellFixedString(*value));
    case kValReal: return AppendRealElement(array, CellReal(*value));
    case kValText: return AppendTextElementFromHandle(array, CellTextHandle(*value));
    case kValDate: return AppendDateElement(array, CellDate(*value));
    case kValBoolean: return AppendBooleanElement(array, CellBoolean(*value) != 0);
    case kValInteger: return AppendIntegerElement(array, CellInteger(*value));
    case kValLong:
    case kValTime: return ArrayAppendNumber(array, CellLong(*value));
    case kValPicture:
    case kValBlob: return AppendPictureElement(array, CellDataHandle(*value));
    case kValPointer: {
      const TbxHandle h = CellHandle(*value);
      if (!h || TbxHandleGetSize(h) < kPointerRecordBytes)
        return AppendPointerElement(array, nullptr);
      uint8_t record[kPointerRecordBytes];
      std::memcpy(record, TbxHandleDeref(h), kPointerRecordBytes);
      return AppendPointerElement(array, record);
    }
    default: return false;
  }
}

void SetTextArrayElement(ValueCell* cell, int32_t index, TbxConstPString string) {
  if (InRange(*cell, kValTextArray, index)) {
    const TbxHandle h = TextHandleOf(string + 1, string[0]);
    StorageLock lock(CellStorage(*cell));
    uint8_t* e = ArrayElementAt(CellStorage(*cell), kValTextArray, index, 6);
    if (const TbxHandle old = HandleIn(e, 2)) HandleDispose(old);
    PutText(e, h, string[0]);
  } else if (InRange(*cell, kValFixedStringArray, index)) {
    const int32_t width = WidthOf(*cell);
    StorageLock lock(CellStorage(*cell));
    uint8_t* e = ArrayElementAt(CellStorage(*cell), kValFixedStringArray, index, width);
    const uint8_t n = uint8_t(std::min<int32_t>(string[0], width - 1));
    e[0] = n;
    std::memcpy(e + 1, string + 1, n);
  }
}

void SetTextElementFromHandle(ValueCell* cell, int32_t index, TbxHandle text) {
  if (InRange(*cell, kValTextArray, index)) {
    const TbxHandle copy = CopyOf(text);
    StorageLock lock(CellStorage(*cell));
    uint8_t* e = ArrayElementAt(CellStorage(*cell), kValTextArray, index, 6);
    if (const TbxHandle old = HandleIn(e, 2)) HandleDispose(old);
    PutText(e, copy, copy ? TbxHandleGetSize(copy) : 0);
  } else if (InRange(*cell, kValFixedStringArray, index)) {
    const int32_t width = WidthOf(*cell);
    unsigned char chars[256];
    HandleChars(text, width - 1, chars);
    StorageLock lock(CellStorage(*cell));
    std::memcpy(ArrayElementAt(CellStorage(*cell), kValFixedStringArray, index, width), chars,
                size_t(chars[0]) + 1);
  }
}

void SetPictureArrayElement(ValueCell* cell, int32_t index, TbxHandle picture) {
  if (!InRange(*cell, kValPictureArray, index)) return;
  const TbxHandle copy = CopyOf(picture);
  StorageLock lock(CellStorage(*cell));
  uint8_t* e = ArrayElementAt(CellStorage(*cell), kValPictureArray, index, 4);
  if (const TbxHandle old = HandleIn(e, 0)) {
    TbxHandleUnlock(old);
    TbxPictureDispose(old);
  }
  std::memcpy(e, &copy, 4);
}

void SetNumericArrayElement(ValueCell* cell, int32_t index, int32_t value) {
  const uint8_t type = cell->type;
  if (index < 0 || index > ArrayUsableCount(*cell)) return;
  StorageLock lock(CellStorage(*cell));
  uint8_t* e = ArrayElementAt(CellStorage(*cell), type, index, WidthOf(*cell));
  if (type == kValRealArray) {
    const double x = value;
    std::memcpy(e, &x, 8);
  } else if (type == kValIntegerArray) {
    const int16_t w = int16_t(value);
    std::memcpy(e, &w, 2);
  } else if (type == kValLongArray) {
    std::memcpy(e, &value, 4);
  }
}

void GetTextArrayElement(const ValueCell* cell, int32_t index, TbxPString out, int32_t capacity) {
  out[0] = 0;
  if (cell->type == kValFixedStringArray) {
    GetFixedStringElement(cell, index, out, capacity);
    return;
  }
  if (!InRange(*cell, kValTextArray, index)) return;
  StorageLock lock(CellStorage(*cell));
  const uint8_t* e = ArrayElementAt(CellStorage(*cell), kValTextArray, index, 6);
  int16_t length;
  std::memcpy(&length, e, 2);
  const TbxHandle h = HandleIn(e, 2);
  if (!h || length <= 0) return;
  const int32_t n = std::min<int32_t>({length, TbxHandleGetSize(h), 255});
  std::memcpy(out + 1, TbxHandleDeref(h), size_t(std::max(n, 0)));
  out[0] = uint8_t(std::max(n, 0));
  PStrTruncate(out, std::clamp(capacity, 0, 255));
}

void GetFixedStringElement(const ValueCell* cell, int32_t index, TbxPString out, int32_t capacity) {
  out[0] = 0;
  if (!InRange(*cell, kValFixedStringArray, index)) return;
  const int32_t width = WidthOf(*cell);
  StorageLock lock(CellStorage(*cell));
  const uint8_t* e = ArrayElementAt(CellStorage(*cell), kValFixedStringArray, index, width);
  const uint8_t n = uint8_t(std::min<int32_t>({e[0], width - 1, std::clamp(capacity, 0, 255)}));
  out[0] = n;
  std::memcpy(out + 1, e + 1, n);
}

void GetArrayElementAsHandle(const ValueCell* cell, int32_t index, TbxHandle* text) {
  if (!*text) *text = HandleNew(0);
  if (!*text) return;
  HandleSetSize(*text, 0);
  const uint8_t* chars = nullptr;
  int32_t n = 0;
  StorageLock lock(CellStorage(*cell));
  if (InRange(*cell, kValTextArray, index)) {
    const uint8_t* e = ArrayElementAt(CellStorage(*cell), kValTextArray, index, 6);
    int16_t length;
    std::memcpy(&length, e, 2);
    const TbxHandle h = HandleIn(e, 2);
    if (h) {
      n = std::clamp<int32_t>(length, 0, TbxHandleGetSize(h));
      chars = static_cast<const uint8_t*>(TbxHandleDeref(h));
    }
  } else if (InRange(*cell, kValFixedStringArray, index)) {
    const int32_t width = WidthOf(*cell);
    const uint8_t* e = ArrayElementAt(CellStorage(*cell), kValFixedStringArray, index, width);
    n = std::min<int32_t>(e[0], width - 1);
    chars = e + 1;
  }
  if (n <= 0) return;
  HandleSetSize(*text, n);
  if (LastOSError == kNoErr) std::memcpy(TbxHandleDeref(*text), chars, size_t(n));
}

int16_t GetIntegerArrayElement(const ValueCell* cell, int32_t index) {
  return InRange(*cell, kValIntegerArray, index) ? ElementValue<int16_t>(*cell, index) : 0;
}

int32_t ArrayGetNumber(const ValueCell* cell, int32_t index) {
  if (index < 0 || index > ArrayUsableCount(*cell)) return 0;
  switch (cell->type) {
    case kValLongArray: return ElementValue<int32_t>(*cell, index);
    case kValIntegerArray: return ElementValue<int16_t>(*cell, index);
    case kValRealArray: {
      const double x = std::trunc(ElementValue<double>(*cell, index));
      if (!(x >= INT32_MIN && x <= INT32_MAX)) return x > 0 ? INT32_MAX : INT32_MIN;
      return int32_t(x);
    }
    default: return 0;
  }
}

double ArrayGetReal(const ValueCell* cell, int32_t index) {
  if (cell->type == kValRealArray)
    return InRange(*cell, kValRealArray, index) ? ElementValue<double>(*cell, index) : 0.0;
  return ArrayGetNumber(cell, index);
}

bool GetBooleanArrayElement(const ValueCell* cell, int32_t index) {
  if (!InRange(*cell, kValBooleanArray, index)) return false;
  StorageLock lock(CellStorage(*cell));
  return StorageBit(lock.bytes(), index);
}

int32_t ArrayCount(const ValueCell* cell) {
  const uint8_t t = cell->type;
  if ((t >= 13 && t <= 22) || t == kValWideArray || t == 29 || t == kValBlobArray)
    return CellCount(*cell);
  return -1;
}

void ClearTextArrayValue(ValueCell* cell) {
  if (cell->type == kValTextArray || cell->type == kValFixedStringArray) {
    ValueMakeArray(cell, kValUndefined, 0, true, 0, false);
    return;
  }
  ValueClear(cell);
  InitTextArrayValue(cell);
}

void ClearNumericArrayValue(ValueCell* cell) {
  if (cell->type == kValRealArray || cell->type == kValIntegerArray ||
      cell->type == kValLongArray) {
    ValueMakeArray(cell, kValUndefined, 0, true, 0, false);
    return;
  }
  ValueClear(cell);
  InitLongArrayValue(cell);
}

namespace {

// The element numbers to search: from max(start, 1) to the last readable one.
template <typename Match>
int32_t FindFrom(const ValueCell& cell, int32_t start, Match match) {
  const int32_t last = ArrayUsableCount(cell);
  StorageLock lock(CellStorage(cell));
  for (int32_t i = std::max(start, 1); i <= last; ++i)
    if (match(ArrayElementAt(CellStorage(cell), cell.type, i, WidthOf(cell)))) return i;
  return -1;
}

}  // namespace

int32_t FindRealInArray(const ValueCell* cell, double value, int32_t start) {
  if (cell->type == kValIntegerArray || cell->type == kValLongArray) {
    const double t = std::trunc(value);
    if (!(t >= INT32_MIN && t <= INT32_MAX)) return -1;
    return cell->type == kValIntegerArray ? FindIntegerInArray(cell, int16_t(int32_t(t)), start)
                                          : FindLongInArray(cell, int32_t(t), start);
  }
  if (cell->type != kValRealArray) return -1;
  return FindFrom(*cell, start, [&](const uint8_t* e) {
    double x;
    std::memcpy(&x, e, 8);
    return x == value;
  });
}

int32_t FindLongInArray(const ValueCell* cell, int32_t value, int32_t start) {
  switch (cell->type) {
    case kValLongArray:
      return FindFrom(*cell, start, [&](const uint8_t* e) {
        int32_t x;
        std::memcpy(&x, e, 4);
        return x == value;
      });
    case kValRealArray: return FindRealInArray(cell, double(value), start);
    case kValIntegerArray: return FindIntegerInArray(cell, int16_t(value), start);
    default: return -1;
  }
}

int32_t FindIntegerInArray(const ValueCell* cell, int16_t value, int32_t start) {
  switch (cell->type) {
    case kValIntegerArray:
      return FindFrom(*cell, start, [&](const uint8_t* e) {
        int16_t x;
        std::memcpy(&x, e, 2);
        return x == value;
      });
    case kValRealArray: return FindRealInArray(cell, double(value), start);
    case kValLongArray: return FindLongInArray(cell, int32_t(value), start);
    default: return -1;
  }
}

int32_t FindTextInArray(const ValueCell* cell, TbxConstPString text, int32_t start) {
  if (cell->type == kValTextArray) {
    return FindFrom(*cell, start, [&](const uint8_t* e) {
      int16_t length;
      std::memcpy(&length, e, 2);
      const TbxHandle h = HandleIn(e, 2);
      const int32_t n = h ? std::clamp<int32_t>(length, 0, TbxHandleGetSize(h)) : 0;
      if (n == 0 || text[0] == 0) return n == 0 && text[0] == 0;
      return CompareTextsOpt(static_cast<const unsigned char*>(TbxHandleDeref(h)), text + 1, n,
                             text[0]) == 0;
    });
  }
  if (cell->type != kValFixedStringArray) return -1;
  const int32_t width = WidthOf(*cell);
  return FindFrom(*cell, start, [&](const uint8_t* e) {
    const int32_t n = std::min<int32_t>(e[0], width - 1);
    if (n == 0 || text[0] == 0) return n == 0 && text[0] == 0;
    return CompareTextsOpt(e + 1, text + 1, n, text[0]) == 0;
  });
}

void DeleteArrayElements(ValueCell* cell, int32_t first, int32_t count) {
  const uint8_t type = cell->type;
  if (!IsIndexedArrayType(type)) return;
  const int32_t n = ArrayUsableCount(*cell);
  if (n < 0 || first > n || count <= 0) return;
  first = std::max(first, 1);
  count = int32_t(std::min<int64_t>(count, int64_t(n) - first + 1));
  const TbxHandle storage = CellStorage(*cell);
  const int32_t remaining = n - count;
  if (type == kValBooleanArray) {
    {
      StorageLock lock(storage);
      for (int32_t i = first; i <= remaining; ++i)
        SetStorageBit(lock.bytes(), i, StorageBit(lock.bytes(), i + count));
    }
    SetCellCount(*cell, remaining);
    // Whole 16-bit words, as every boolean array is sized.
    HandleSetSizeNoPurge(storage, int32_t(ArrayStorageBytes(type, remaining, 0)));
    return;
  }
  const int32_t width = WidthOf(*cell);
  {
    StorageLock lock(storage);
    for (int32_t i = first; i < first + count; ++i) {
      uint8_t* e = ArrayElementAt(storage, type, i, width);
      if (type == kValValueArray) {
        ValueCell element = LoadCompactCell(e);
        ValueClear(&element);
      } else if (type == kValTextArray || type == kValPictureArray) {
        if (const TbxHandle h = HandleIn(e, type == kValTextArray ? 2 : 0)) HandleDispose(h);
      }
    }
    uint8_t* to = ArrayElementAt(storage, type, first, width);
    const uint8_t* from = ArrayElementAt(storage, type, first + count, width);
    std::memmove(to, from, size_t(n - (first + count) + 1) * size_t(width));
  }
  SetCellCount(*cell, remaining);
  HandleSetSizeNoPurge(storage, int32_t(ArrayStorageBytes(type, remaining, int16_t(width))));
  if (CellCurrent(*cell) > remaining) SetCellCurrent(*cell, 0);
}
