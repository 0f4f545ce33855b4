// The language's array cells as ACVCritArray fills them (layouts in
// selection_arrays.h).
#include <algorithm>
#include <cstring>

#include "engine/select/selection_arrays.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

enum : uint8_t {
  kUndefined = 5,
  kReals = 14,
  kIntegers = 15,
  kLongs = 16,
  kDates = 17,
  kTexts = 18,
  kPictures = 19,
  kFixedStrings = 21,
  kBooleans = 22,
  kWides = 26,
};

int32_t CountOf(const uint8_t* cell) {
  int32_t n = 0;
  std::memcpy(&n, cell + 2, 4);
  return n;
}
TbxHandle StorageOf(const uint8_t* cell) {
  TbxHandle h;
  std::memcpy(&h.id, cell + 6, 4);
  return h;
}
void SetArray(uint8_t* cell, uint8_t kind, int32_t count, TbxHandle storage) {
  cell[0] = kind;
  cell[1] = 0;
  std::memcpy(cell + 2, &count, 4);
  std::memcpy(cell + 6, &storage.id, 4);
}

int32_t ElementBytes(uint8_t kind) {
  switch (kind) {
    case kReals:
    case kWides: return 8;
    case kIntegers: return 2;
    case kLongs:
    case kPictures: return 4;
    case kDates:
    case kTexts: return 6;
    default: return 0;
  }
}

int32_t StorageBytes(uint8_t kind, int32_t count, int16_t width) {
  const int64_t elements = int64_t(count) + 1;
  int64_t bytes = 0;
  if (kind == kFixedStrings) {
    bytes = 2 + int64_t(width) * elements;
  } else if (kind == kBooleans) {
    bytes = (elements + 15) / 16 * 2;
  } else {
    bytes = ElementBytes(kind) * elements;
  }
  return bytes > 0x7fffffff ? -1 : int32_t(bytes);
}

int16_t WidthOf(const uint8_t* cell) {
  const TbxHandle h = StorageOf(cell);
  int16_t w = 0;
  if (cell[0] == kFixedStrings && h.id && TbxHandleGetSize(h) >= 2) {
    std::memcpy(&w, TbxHandleDeref(h), 2);
  }
  return w;
}

bool OwnsHandles(uint8_t kind) { return kind == kTexts || kind == kPictures; }

// Frees the element handles of elements from..N of a text or picture array.
void ReleaseElements(const uint8_t* cell, int32_t from) {
  const uint8_t kind = cell[0];
  const TbxHandle h = StorageOf(cell);
  if (!OwnsHandles(kind) || !h.id) return;
  const int32_t bytes = ElementBytes(kind);
  const int32_t size = TbxHandleGetSize(h);
  for (int32_t k = std::max(from, 0); (k + 1) * bytes <= size; ++k) {
    auto* p = static_cast<uint8_t*>(TbxHandleDeref(h)) + k * bytes + (kind == kTexts ? 2 : 0);
    TbxHandle e;
    std::memcpy(&e.id, p, 4);
    if (e.id) TbxHandleDispose(e);
    std::memset(p, 0, 4);
  }
}

uint8_t* ElementAt(uint8_t* cell, int32_t element, int32_t* bytes) {
  const TbxHandle h = StorageOf(cell);
  if (!h.id || element < 0 || element > CountOf(cell)) return nullptr;
  auto* base = static_cast<uint8_t*>(TbxHandleDeref(h));
  const int32_t size = TbxHandleGetSize(h);
  int64_t at = 0;
  if (cell[0] == kFixedStrings) {
    *bytes = WidthOf(cell);
    at = 2 + int64_t(*bytes) * element;
  } else {
    *bytes = ElementBytes(cell[0]);
    at = int64_t(*bytes) * element;
  }
  if (*bytes <= 0 || at + *bytes > size) return nullptr;
  return base + at;
}

// A platform handle holding bytes; null for none (an empty value).
TbxHandle HandleWith(const void* bytes, int32_t size) {
  if (size <= 0) return TbxHandle{};
  const TbxHandle h = TbxHandleNew(size);
  if (h.id) std::memcpy(TbxHandleDeref(h), bytes, size_t(size));
  return h;
}

// A platform copy of a value handle of either kind.
TbxHandle CopyOf(TbxHandle h, bool* failed) {
  *failed = false;
  if (!h.id) return h;
  const CacheLocked from(h);
  const int32_t size = std::max(CacheHandleSize(h), 0);
  if (size == 0 || !from) return TbxHandle{};
  const TbxHandle copy = HandleWith(from.data(), size);
  *failed = !copy.id;
  return copy;
}

// A text of length bytes into element (text array or fixed string).
bool StoreText(uint8_t* cell, int32_t element, const unsigned char* text, int32_t length) {
  int32_t bytes = 0;
  uint8_t* p = ElementAt(cell, element, &bytes);
  if (!p) return false;
  if (cell[0] == kFixedStrings) {
    const int32_t n = std::clamp(std::min(length, bytes - 1), 0, 255);
    std::memset(p, 0, size_t(bytes));
    p[0] = uint8_t(n);
    if (n > 0) std::memcpy(p + 1, text, size_t(n));
    return true;
  }
  TbxHandle old;
  std::memcpy(&old.id, p + 2, 4);
  if (old.id) TbxHandleDispose(old);
  const TbxHandle h = HandleWith(text, length);
  if (length > 0 && !h.id) {
    std::memset(p, 0, 6);
    LastOSError = kMemFullErr;
    return false;
  }
  const int16_t len = int16_t(std::min(length, 32767));
  p = ElementAt(cell, element, &bytes);  // the allocation may have moved it
  std::memcpy(p, &len, 2);
  std::memcpy(p + 2, &h.id, 4);
  return true;
}

}  // namespace

uint8_t CritArrayKindFor(uint8_t fieldType, int16_t alphaWidth) {
  switch (fieldType) {
    case kFieldAlpha: return alphaWidth > 0 ? kFixedStrings : kTexts;
    case kFieldText: return kTexts;
    case kFieldReal: return kReals;
    case kFieldDate: return kDates;
    case kFieldBoolean: return kBooleans;
    case kFieldInteger: return kIntegers;
    case kFieldLongInteger:
    case kFieldTime: return kLongs;
    case kFieldPicture:
    case kFieldBlob: return kPictures;
    case kFieldType25: return kWides;
    default: return 0;
  }
}

bool CritArrayMake(uint8_t* cell, uint8_t kind, int32_t count, int16_t width) {
  if (kind == 0 || count < 0) return false;
  // A fixed-string array keeps its width for alpha and text values.
  if (cell[0] == kFixedStrings && (kind == kFixedStrings || kind == kTexts)) {
    kind = kFixedStrings;
    width = WidthOf(cell);
  }
  const int32_t bytes = StorageBytes(kind, count, width);
  if (bytes < 0) {
    LastOSError = kMemFullErr;
    return false;
  }
  const TbxHandle old = StorageOf(cell);
  const bool sameKind =
      cell[0] == kind && old.id && (kind != kFixedStrings || WidthOf(cell) == width);
  if (sameKind) {
    const int32_t was = TbxHandleGetSize(old);
    if (count < CountOf(cell)) ReleaseElements(cell, count + 1);
    TbxHandleSetSize(old, bytes);
    if (TbxHandleGetSize(old) != bytes) {
      LastOSError = kMemFullErr;
      return false;
    }
    if (bytes > was)
      std::memset(static_cast<uint8_t*>(TbxHandleDeref(old)) + was, 0, size_t(bytes - was));
    if (kind == kBooleans) {
      // Bits past the old count inside its last word may be stale.
      auto* b = static_cast<uint8_t*>(TbxHandleDeref(old));
      for (int32_t k = CountOf(cell) + 1; k <= count; ++k) b[k >> 3] &= uint8_t(~(1u << (k & 7)));
    }
    SetArray(cell, kind, count, old);
  } else {
    const TbxHandle storage = TbxHandleNew(bytes);
    if (!storage.id) {
      LastOSError = kMemFullErr;
      return false;
    }
    std::memset(TbxHandleDeref(storage), 0, size_t(bytes));
    if (kind == kFixedStrings) std::memcpy(TbxHandleDeref(storage), &width, 2);
    CritArrayRelease(cell);
    SetArray(cell, kind, count, storage);
  }
  int16_t current = 0;
  std::memcpy(&current, cell + 10, 2);
  if (!sameKind || current > count) {
    current = 0;
    std::memcpy(cell + 10, &current, 2);
  }
  return true;
}

void CritArrayRelease(uint8_t* cell) {
  if (cell[0] >= 13 && cell[0] <= 32 && cell[0] != 23 && cell[0] != 24 && cell[0] != 25 &&
      cell[0] != 30) {
    ReleaseElements(cell, 0);
    const TbxHandle h = StorageOf(cell);
    if (h.id) TbxHandleDispose(h);
  }
  std::memset(cell, 0, kValueCellBytes);
  cell[0] = kUndefined;
}

void CritArrayEmpty(uint8_t* cell) {
  const uint8_t kind = cell[0];
  const int16_t width = WidthOf(cell);
  CritArrayRelease(cell);
  if (kind != kUndefined) CritArrayMake(cell, kind, 0, width);
}

bool CritArrayStore(uint8_t* cell, int32_t element, uint8_t fieldType,
                    const FieldValueCell& value) {
  int32_t bytes = 0;
  switch (fieldType) {
    case kFieldAlpha: return StoreText(cell, element, value.alpha + 1, value.alpha[0]);
    case kFieldText: {
      const CacheLocked t(value.handle);
      const int32_t length =
          t ? std::min<int32_t>(value.length < 0 ? 0 : value.length, CacheHandleSize(value.handle))
            : 0;
      // A fixed-length element takes at most 255 characters of a text.
      const int32_t cut = cell[0] == kFixedStrings ? std::min(length, 255) : length;
      return StoreText(cell, element, t ? t.data() : nullptr, cut);
    }
    case kFieldPicture:
    case kFieldBlob: {
      uint8_t* p = ElementAt(cell, element, &bytes);
      if (!p) return false;
      bool failed = false;
      const TbxHandle copy = CopyOf(value.handle, &failed);
      if (failed) {
        LastOSError = kMemFullErr;
        return false;
      }
      p = ElementAt(cell, element, &bytes);
      TbxHandle old;
      std::memcpy(&old.id, p, 4);
      if (old.id) TbxHandleDispose(old);
      std::memcpy(p, &copy.id, 4);
      return true;
    }
    case kFieldBoolean: {
      const TbxHandle h = StorageOf(cell);
      if (!h.id || element < 0 || element > CountOf(cell) ||
          (element >> 3) >= TbxHandleGetSize(h)) {
        return false;
      }
      auto* b = static_cast<uint8_t*>(TbxHandleDeref(h));
      if (value.word) {
        b[element >> 3] |= uint8_t(1u << (element & 7));
      } else {
        b[element >> 3] &= uint8_t(~(1u << (element & 7)));
      }
      return true;
    }
    default: break;
  }
  uint8_t* p = ElementAt(cell, element, &bytes);
  if (!p) return false;
  switch (fieldType) {
    case kFieldReal: std::memcpy(p, &value.real, 8); break;
    case kFieldDate: std::memcpy(p, &value.date, 6); break;
    case kFieldInteger: std::memcpy(p, &value.word, 2); break;
    case kFieldLongInteger:
    case kFieldTime: std::memcpy(p, &value.longValue, 4); break;
    case kFieldType25: std::memcpy(p, value.type25, 8); break;
    default: return false;
  }
  return true;
}

bool CritArrayStoreLong(uint8_t* cell, int32_t element, int32_t value) {
  int32_t bytes = 0;
  uint8_t* p = cell[0] == kLongs ? ElementAt(cell, element, &bytes) : nullptr;
  if (!p) return false;
  std::memcpy(p, &value, 4);
  return true;
}

void CritArraySetCurrent(uint8_t* cell, int32_t element) {
  const int16_t current = int16_t(std::clamp(element, 0, 32767));
  std::memcpy(cell + 10, &current, 2);
}
