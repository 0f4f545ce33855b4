#include "language/values/value_cell.h"

#include <algorithm>

#include "language/values/array_storage.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

void DisposeIfSet(TbxHandle h) {
  if (h) HandleDispose(h);
}

// The handle at byte offset of a locked block.
TbxHandle HandleAt(const uint8_t* bytes, int32_t offset) {
  TbxHandle h;
  std::memcpy(&h, bytes + offset, 4);
  return h;
}
void PutHandleAt(uint8_t* bytes, int32_t offset, TbxHandle h) {
  std::memcpy(bytes + offset, &h, 4);
}

void ReleaseComposite(TbxHandle block) {
  if (!block) return;
  if (TbxHandleGetSize(block) >= kCompositeBlockBytes) {
    StorageLock lock(block);
    const uint8_t* b = lock.bytes();
    int16_t n;
    std::memcpy(&n, b + 8, 2);
    n = std::clamp<int16_t>(n, 0, kCompositeMaxHandles);
    for (int16_t i = 1; i <= n; ++i) DisposeIfSet(HandleAt(b, 10 + 4 * (i - 1)));
    DisposeIfSet(HandleAt(b, 0));
    DisposeIfSet(HandleAt(b, 4));
  }
  HandleDispose(block);
}

// Releases what the elements 0..N of an array own (13, 18, 19, 31).
void ReleaseElements(const ValueCell& cell) {
  const uint8_t type = cell.type;
  if (type != kValValueArray && type != kValTextArray && type != kValPictureArray &&
      type != kValBlobArray)
    return;
  const int32_t last = ArrayUsableCount(cell);
  const TbxHandle storage = CellStorage(cell);
  const int32_t width = ArrayElementWidth(type);
  StorageLock lock(storage);
  for (int32_t i = 0; i <= last; ++i) {
    uint8_t* e = ArrayElementAt(storage, type, i, width);
    if (type == kValValueArray) {
      ValueCell element = LoadCompactCell(e);
      ValueClear(&element);
      StoreCompactCell(element, e);
    } else {
      const int32_t at = type == kValTextArray ? 2 : 0;
      DisposeIfSet(HandleAt(e, at));
      PutHandleAt(e, at, TbxHandle{});
    }
  }
}

// A duplicate of h (null stays null); false when memory is short.
bool DuplicateHandle(TbxHandle h, TbxHandle* out) {
  *out = TbxHandle{};
  if (!h) return true;
  return HandleDuplicate(h, out) == kNoErr && *out;
}

// Deep copy of the storage of an array whose elements own handles (13, 18,
// 19, 31) into a new storage; null when memory is short (nothing left).
TbxHandle DuplicateOwningStorage(const ValueCell& source) {
  const uint8_t type = source.type;
  const TbxHandle from = CellStorage(source);
  TbxHandle copy;
  if (HandleDuplicate(from, &copy) != kNoErr || !copy) return TbxHandle{};
  const int32_t last = ArrayUsableCount(source);
  const int32_t width = ArrayElementWidth(type);
  StorageLock lockFrom(from);
  StorageLock lockCopy(copy);
  const int32_t handleAt = type == kValTextArray ? 2 : 0;
  // Nothing in the copy is owned until it has been duplicated.
  const int32_t elements = TbxHandleGetSize(copy) / width;
  for (int32_t i = 0; i < elements; ++i) {
    uint8_t* e = ArrayElementAt(copy, type, i, width);
    if (type == kValValueArray) {
      std::memset(e, 0, size_t(width));
      e[0] = kValUndefined;
    } else {
      PutHandleAt(e, handleAt, TbxHandle{});
    }
  }
  bool ok = true;
  for (int32_t i = 0; ok && i <= last; ++i) {
    const uint8_t* src = ArrayElementAt(from, type, i, width);
    uint8_t* dst = ArrayElementAt(copy, type, i, width);
    if (type == kValValueArray) {
      const ValueCell element = LoadCompactCell(src);
      ValueCell dup;
      ValueDuplicate(&element, &dup);
      // An element that came out undefined from a defined one failed.
      if (dup.type == kValUndefined && element.type != kValUndefined) ok = false;
      else StoreCompactCell(dup, dst);
    } else {
      TbxHandle h;
      if (DuplicateHandle(HandleAt(src, handleAt), &h)) PutHandleAt(dst, handleAt, h);
      else ok = false;
    }
  }
  if (ok) return copy;
  ValueCell partial;
  partial.type = type;
  SetCellCount(partial, last);
  SetCellStorage(partial, copy);
  ValueClear(&partial);
  LastOSError = kMemFullErr;
  return TbxHandle{};
}

bool StringsEqual(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Copies at most max characters of a string.
void CopyCut(const unsigned char* from, unsigned char* to, int32_t max) {
  const uint8_t n = uint8_t(std::clamp<int32_t>(from[0], 0, std::max<int32_t>(max, 0)));
  to[0] = n;
  std::memmove(to + 1, from + 1, n);
}

// The first up to max characters of a text cell.
void TextChars(const ValueCell& cell, unsigned char* out, int32_t max) {
  out[0] = 0;
  const TbxHandle h = CellTextHandle(cell);
  if (!h) return;
  const int32_t size = TbxHandleGetSize(h);
  const int32_t n = std::min({int32_t(std::max<int16_t>(CellTextLength(cell), 0)), size, max});
  if (n <= 0) return;
  StorageLock lock(h);
  std::memcpy(out + 1, lock.bytes(), size_t(n));
  out[0] = uint8_t(n);
}

int16_t FixedCapacity(const ValueCell& cell) {
  return std::clamp<int16_t>(CellCapacity(cell), 0, 255);
}

}  // namespace

bool IsArrayType(uint8_t type) {
  return (type >= 13 && type <= 22) || type == kValWideArray || type == kValBlobArray ||
         type == kValTimeArray;
}

ValueCell LoadCompactCell(const uint8_t* bytes) {
  ValueCell c;
  std::memcpy(reinterpret_cast<uint8_t*>(&c), bytes, kCompactCellBytes);
  return c;
}

void StoreCompactCell(const ValueCell& cell, uint8_t* bytes) {
  std::memcpy(bytes, &cell, kCompactCellBytes);
}

void ValueClearOwned(ValueCell* cell) {
  switch (cell->type) {
    case kValText:
      DisposeIfSet(CellTextHandle(*cell));
      SetCellText(*cell, 0, TbxHandle{});
      break;
    case kValPicture:
    case kValBlob:
      DisposeIfSet(CellDataHandle(*cell));
      SetCellData(*cell, 0, TbxHandle{});
      break;
    case kValComposite:
      ReleaseComposite(CellHandle(*cell));
      SetCellHandle(*cell, TbxHandle{});
      break;
    case kValPointer:
      DisposeIfSet(CellHandle(*cell));
      SetCellHandle(*cell, TbxHandle{});
      break;
    default:
      if (IsArrayType(cell->type)) {
        ReleaseElements(*cell);
        DisposeIfSet(CellStorage(*cell));
        SetCellCount(*cell, 0);
        SetCellStorage(*cell, TbxHandle{});
      }
      break;
  }
  cell->type = kValUndefined;
}

void ValueCopy(const ValueCell* source, ValueCell* destination) {
  if (source == destination) return;
  const uint8_t type = source->type;
  destination->type = type;
  switch (type) {
    case kValString: std::memcpy(destination->payload, source->payload, 256); break;
    case kValFixedString: {
      const int16_t cap = FixedCapacity(*source);
      SetCellCapacity(*destination, cap);
      CopyCut(CellFixedString(*source), CellFixedString(*destination), cap);
      break;
    }
    case kValUndefined: break;
    default: std::memcpy(destination->payload, source->payload, kCompactCellBytes - 2); break;
  }
}

void ValueDuplicate(const ValueCell* source, ValueCell* destination) {
  if (source == destination) return;
  ValueClear(destination);
  const uint8_t type = source->type;
  // A value that owns no storage is its bytes: no working copy is needed.
  if (type == kValLong || type == kValReal || type == kValTime || type == kValDate ||
      type == kValBoolean || type == kValInteger || type == kValUndefined) {
    ValueCopy(source, destination);
    return;
  }
  ValueCell out;
  ValueCopy(source, &out);  // every byte that is not an owned handle
  bool ok = true;
  switch (type) {
    case kValText: {
      TbxHandle h;
      ok = DuplicateHandle(CellTextHandle(*source), &h);
      SetCellText(out, CellTextLength(*source), h);
      break;
    }
    case kValPicture:
    case kValBlob: {
      TbxHandle h;
      ok = DuplicateHandle(CellDataHandle(*source), &h);
      SetCellData(out, CellDataSize(*source), h);
      break;
    }
    case kValPointer: {
      TbxHandle h;
      ok = DuplicateHandle(CellHandle(*source), &h);
      SetCellHandle(out, h);
      break;
    }
    case kValValueArray:
    case kValTextArray:
    case kValPictureArray:
    case kValBlobArray: {
      TbxHandle h;
      if (CellStorage(*source)) {
        h = DuplicateOwningStorage(*source);
        ok = bool(h);
      }
      SetCellStorage(out, h);
      break;
    }
    default:
      if (IsArrayType(type)) {
        TbxHandle h;
        ok = DuplicateHandle(CellStorage(*source), &h);
        SetCellStorage(out, h);
      }
      break;
  }
  if (!ok) {
    LastOSError = kMemFullErr;
    destination->type = kValUndefined;
    return;
  }
  ValueCopy(&out, destination);
}

bool HandleCopyInto(TbxHandle* variable, TbxHandle source) {
  if (*variable == source) return true;
  const int32_t size = source ? TbxHandleGetSize(source) : 0;
  if (size <= 0) {
    DisposeIfSet(*variable);
    *variable = TbxHandle{};
    return true;
  }
  if (*variable) {
    HandleSetSize(*variable, size);
    if (LastOSError != kNoErr) return false;
  } else {
    const TbxHandle h = HandleNew(size);
    if (!h) return false;
    *variable = h;
  }
  StorageLock from(source);
  StorageLock to(*variable);
  std::memcpy(to.bytes(), from.bytes(), size_t(size));
  return true;
}

bool ValueAssignSameType(const ValueCell* source, ValueCell* destination) {
  const uint8_t type = source->type;
  if (type != destination->type || type > 32) return false;
  switch (type) {
    case kValUndefined: return true;
    case kValString: CopyCut(CellString(*source), CellString(*destination), 81); return true;
    case kValReal:
    case kValWide:
    case kValDate:
    case kValBoolean:
    case kValLong:
    case kValTime: std::memcpy(destination->payload, source->payload, 8); return true;
    case kValText: {
      TbxHandle h = CellTextHandle(*destination);
      if (HandleCopyInto(&h, CellTextHandle(*source)))
        SetCellText(*destination, CellTextLength(*source), h);
      return true;
    }
    case kValPicture:
    case kValBlob: {
      TbxHandle h = CellDataHandle(*destination);
      if (HandleCopyInto(&h, CellDataHandle(*source)))
        SetCellData(*destination, CellDataSize(*source), h);
      return true;
    }
    case kValPointer: {
      TbxHandle h = CellHandle(*destination);
      if (HandleCopyInto(&h, CellHandle(*source))) SetCellHandle(*destination, h);
      return true;
    }
    case kValFixedString:
      if (CellCapacity(*source) != CellCapacity(*destination)) return false;
      CopyCut(CellFixedString(*source), CellFixedString(*destination), FixedCapacity(*destination));
      return true;
    default:
      if (IsIndexedArrayType(type) || type == kValTimeArray) {
        if (CellStorage(*source) != CellStorage(*destination)) return false;
        SetCellCount(*destination, CellCount(*source));
        SetCellCurrent(*destination, CellCurrent(*source));
        return true;
      }
      return false;
  }
}

void ValueSetStr255(TbxConstPString string, ValueCell* cell) {
  if (cell->type == kValFixedString) {
    CopyCut(string, CellFixedString(*cell), FixedCapacity(*cell));
    return;
  }
  cell->type = kValText;
  const TbxHandle h = HandleNew(string[0]);
  if (!h) {
    SetCellText(*cell, 0, TbxHandle{});
    return;
  }
  if (string[0] > 0) {
    StorageLock lock(h);
    std::memcpy(lock.bytes(), string + 1, string[0]);
  }
  SetCellText(*cell, string[0], h);
}

namespace {

bool CellChars(const ValueCell* cell, TbxPString out, int32_t max) {
  out[0] = 0;
  switch (cell->type) {
    case kValText: TextChars(*cell, out, max); return true;
    case kValFixedString:
      CopyCut(CellFixedString(*cell), out, std::min<int32_t>(max, FixedCapacity(*cell)));
      return true;
    case kValString: CopyCut(CellString(*cell), out, max); return true;
    default: return false;
  }
}

}  // namespace

void ValueGetStr80(const ValueCell* cell, TbxPString out) { CellChars(cell, out, 80); }

bool ValueGetStr255(const ValueCell* cell, TbxPString out) { return CellChars(cell, out, 255); }

bool ValuesDiffer(const ValueCell* a, const ValueCell* b) {
  if (a->type != b->type) return true;
  switch (a->type) {
    case kValString: return !StringsEqual(CellString(*a), CellString(*b));
    case kValFixedString: return !StringsEqual(CellFixedString(*a), CellFixedString(*b));
    case kValReal: return CellReal(*a) != CellReal(*b);
    case kValDate: return !(CellDate(*a) == CellDate(*b));
    case kValBoolean: return CellBoolean(*a) != CellBoolean(*b);
    case kValLong:
    case kValTime: return CellLong(*a) != CellLong(*b);
    case kValWide:
      return CellWideHigh(*a) != CellWideHigh(*b) || CellWideLow(*a) != CellWideLow(*b);
    default: return true;
  }
}

ValueCell MakeLongCell(int32_t v) {
  ValueCell c;
  c.type = kValLong;
  SetCellLong(c, v);
  return c;
}
ValueCell MakeRealCell(double v) {
  ValueCell c;
  c.type = kValReal;
  SetCellReal(c, v);
  return c;
}
ValueCell MakeIntegerCell(int16_t v) {
  ValueCell c;
  c.type = kValInteger;
  SetCellInteger(c, v);
  return c;
}
ValueCell MakeBooleanCell(bool v) {
  ValueCell c;
  c.type = kValBoolean;
  SetCellBoolean(c, v);
  return c;
}
ValueCell MakeDateCell(const DateRec& d) {
  ValueCell c;
  c.type = kValDate;
  SetCellDate(c, d);
  return c;
}
ValueCell MakeStringCell(TbxConstPString s) {
  ValueCell c;
  c.type = kValString;
  CopyCut(s, CellString(c), 255);
  return c;
}
ValueCell MakeFixedStringCell(int16_t capacity, TbxConstPString s) {
  ValueCell c;
  c.type = kValFixedString;
  SetCellCapacity(c, std::clamp<int16_t>(capacity, 0, 255));
  CopyCut(s, CellFixedString(c), FixedCapacity(c));
  return c;
}
