#include "engine/sort/sort_keys.h"

#include <algorithm>
#include <cstring>

#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/text_compare.h"

namespace {

// Bytes of a formula value after its 2-byte head.
int32_t FormulaValueBytes(uint8_t type) {
  switch (type) {
    case kFieldAlpha: return 82;
    case kFieldReal:
    case kFieldType25: return 8;
    case kFieldDate: return 6;
    case kFieldLongInteger:
    case kFieldTime: return 4;
    case kFieldBoolean:
    case kFieldInteger: return 2;
    default: return 0;
  }
}

// Writes the key's value in its slot form (size bytes at most for alpha).
void EncodeValue(const SortKeyValue& key, uint8_t* at, int32_t size) {
  switch (key.type) {
    case kFieldAlpha: {
      const int32_t n = std::min<int32_t>(key.alpha[0], std::max(size - 1, 0));
      at[0] = uint8_t(n);
      std::memcpy(at + 1, key.alpha + 1, size_t(n));
      break;
    }
    case kFieldReal: std::memcpy(at, &key.real, 8); break;
    case kFieldType25: std::memcpy(at, key.bytes8, 8); break;
    case kFieldDate: std::memcpy(at, &key.date, 6); break;
    case kFieldLongInteger:
    case kFieldTime: std::memcpy(at, &key.longValue, 4); break;
    case kFieldBoolean:
    case kFieldInteger: std::memcpy(at, &key.word, 2); break;
    default: break;
  }
}

void DecodeValue(uint8_t type, const uint8_t* at, int32_t size, SortKeyValue* out) {
  out->type = type;
  switch (type) {
    case kFieldAlpha: {
      const int32_t n = std::min<int32_t>(at[0], std::min(size - 1, 81));
      out->alpha[0] = uint8_t(std::max(n, 0));
      std::memcpy(out->alpha + 1, at + 1, size_t(out->alpha[0]));
      break;
    }
    case kFieldReal: std::memcpy(&out->real, at, 8); break;
    case kFieldType25: std::memcpy(out->bytes8, at, 8); break;
    case kFieldDate: std::memcpy(&out->date, at, 6); break;
    case kFieldLongInteger:
    case kFieldTime: std::memcpy(&out->longValue, at, 4); break;
    case kFieldBoolean:
    case kFieldInteger: std::memcpy(&out->word, at, 2); break;
    default: out->type = kSortNoValue; break;
  }
}

}  // namespace

bool SortTypeIsSortable(uint8_t type) {
  switch (type) {
    case kFieldAlpha:
    case kFieldReal:
    case kFieldDate:
    case kFieldBoolean:
    case kFieldInteger:
    case kFieldLongInteger:
    case kFieldTime:
    case kFieldType25: return true;
    default: return false;
  }
}

int32_t SortSlotSize(uint8_t type, int32_t alphaLength, bool formula) {
  if (formula) return 4;
  if (!SortTypeIsSortable(type)) return 0;
  if (type == kFieldAlpha) return std::max((std::clamp(alphaLength, 0, 255) + 2) & ~1, 2);
  return FormulaValueBytes(type);
}

int16_t CompareSortKeys(const SortKeyValue& a, const SortKeyValue& b) {
  // Keys of different types (a record without a related record, formulas of
  // different types) are ordered by their type, a key without a value
  // first, so that the order stays a total order.
  if (a.type != b.type) {
    const int ka = a.type == kSortNoValue ? -1 : a.type;
    const int kb = b.type == kSortNoValue ? -1 : b.type;
    return ka > kb ? 1 : 2;
  }
  switch (a.type) {
    case kFieldAlpha: return TextCompare(a.alpha + 1, b.alpha + 1, a.alpha[0], b.alpha[0], false);
    case kFieldReal: return a.real > b.real ? 1 : (a.real < b.real ? 2 : 0);
    case kFieldDate: return DateGreater(a.date, b.date) ? 1 : (DateLess(a.date, b.date) ? 2 : 0);
    case kFieldLongInteger:
    case kFieldTime: return a.longValue > b.longValue ? 1 : (a.longValue < b.longValue ? 2 : 0);
    case kFieldBoolean:
    case kFieldInteger: return a.word > b.word ? 1 : (a.word < b.word ? 2 : 0);
    default: return 0;  // type 25 and keys without value
  }
}

SortKeyCache::SortKeyCache(SortKeyCache&& o) noexcept
    : handle_(o.handle_),
      inZone_(o.inZone_),
      formula_(o.formula_),
      type_(o.type_),
      slotSize_(o.slotSize_),
      count_(o.count_),
      data_(o.data_) {
  o.handle_ = TbxHandle{};
  o.data_ = nullptr;
  o.count_ = 0;
}

SortKeyCache& SortKeyCache::operator=(SortKeyCache&& o) noexcept {
  if (this == &o) return *this;
  Release();
  handle_ = o.handle_;
  inZone_ = o.inZone_;
  formula_ = o.formula_;
  type_ = o.type_;
  slotSize_ = o.slotSize_;
  count_ = o.count_;
  data_ = o.data_;
  o.handle_ = TbxHandle{};
  o.data_ = nullptr;
  o.count_ = 0;
  return *this;
}

bool SortKeyCache::Allocate(int32_t n, uint8_t type, int32_t slotSize, bool formula) {
  Release();
  if (n < 0 || slotSize <= 0) return false;
  const int64_t bytes = int64_t(n) * slotSize + (int64_t(n) + 7) / 8;
  if (bytes > INT32_MAX) return false;
  // The typed sorts read the slots as arrays of their type: a block that is
  // not aligned for a double is not used.
  for (const bool zone : {false, true}) {
    handle_ = zone ? CacheHandleNewWithFlags(int32_t(bytes), false, kCacheTagSortKeys)
                   : TbxHandleNew(int32_t(bytes));
    if (!handle_) continue;
    data_ = static_cast<uint8_t*>(CacheHandleLock(handle_));
    if (data_ && reinterpret_cast<uintptr_t>(data_) % alignof(double) == 0) {
      inZone_ = zone;
      break;
    }
    if (data_) CacheHandleUnlock(handle_);
    CacheHandleDispose(handle_);
    handle_ = TbxHandle{};
    data_ = nullptr;
  }
  if (!data_) return false;
  std::memset(data_, 0, size_t(bytes));
  type_ = type;
  slotSize_ = slotSize;
  count_ = n;
  formula_ = formula;
  return true;
}

void SortKeyCache::Release() {
  if (!handle_) return;
  if (formula_ && data_) {
    for (int32_t i = 0; i < count_; ++i) {
      if (!Has(i)) continue;
      TbxHandle value;
      std::memcpy(&value.id, data_ + size_t(i) * 4, 4);
      if (value) TbxHandleDispose(value);
    }
  }
  CacheHandleUnlock(handle_);
  CacheHandleDispose(handle_);
  handle_ = TbxHandle{};
  data_ = nullptr;
  count_ = 0;
}

bool SortKeyCache::Has(int32_t i) const {
  if (!data_ || i < 0 || i >= count_) return false;
  return (Bits()[i >> 3] >> (i & 7)) & 1;
}

void SortKeyCache::Get(int32_t i, SortKeyValue* out) const {
  out->type = kSortNoValue;
  if (!Has(i)) return;
  const uint8_t* slot = data_ + size_t(i) * size_t(slotSize_);
  if (!formula_) {
    DecodeValue(type_, slot, slotSize_, out);
    return;
  }
  TbxHandle value;
  std::memcpy(&value.id, slot, 4);
  if (!value) return;  // a value of no known type
  const auto* v = static_cast<const uint8_t*>(TbxHandleDeref(value));
  const int32_t size = TbxHandleGetSize(value);
  if (v && size >= 2) DecodeValue(v[0], v + 2, size - 2, out);
}

bool SortKeyCache::Put(int32_t i, const SortKeyValue& key) {
  if (!data_ || i < 0 || i >= count_) return false;
  uint8_t* slot = data_ + size_t(i) * size_t(slotSize_);
  if (formula_) {
    TbxHandle old;
    std::memcpy(&old.id, slot, 4);
    if (Has(i) && old) TbxHandleDispose(old);
    TbxHandle value;
    const int32_t bytes = FormulaValueBytes(key.type);
    if (bytes > 0) {
      value = TbxHandleNew(bytes + 2);
      if (!value) {
        Bits()[i >> 3] &= uint8_t(~(1 << (i & 7)));
        std::memset(slot, 0, 4);
        return false;
      }
      auto* v = static_cast<uint8_t*>(TbxHandleDeref(value));
      v[0] = key.type;
      v[1] = 0;
      EncodeValue(key, v + 2, bytes);
    }
    std::memcpy(slot, &value.id, 4);  // an unknown type keeps no handle
  } else {
    if (key.type != type_) return false;
    EncodeValue(key, slot, slotSize_);
  }
  Bits()[i >> 3] |= uint8_t(1 << (i & 7));
  return true;
}

void SortKeyCache::Swap(int32_t i, int32_t j) {
  if (!data_ || i == j || i < 0 || j < 0 || i >= count_ || j >= count_) return;
  uint8_t* a = data_ + size_t(i) * size_t(slotSize_);
  uint8_t* b = data_ + size_t(j) * size_t(slotSize_);
  std::swap_ranges(a, a + slotSize_, b);
  const bool hi = Has(i), hj = Has(j);
  uint8_t* bits = Bits();
  auto put = [&](int32_t k, bool on) {
    if (on) {
      bits[k >> 3] |= uint8_t(1 << (k & 7));
    } else {
      bits[k >> 3] &= uint8_t(~(1 << (k & 7)));
    }
  };
  put(i, hj);
  put(j, hi);
}

bool SortKeyCache::AllFilled() const {
  if (!data_) return false;
  for (int32_t i = 0; i < count_; ++i) {
    if (!Has(i)) return false;
  }
  return true;
}

TbxHandle SortKeyCache::TakeHandle(bool* inZone) {
  const TbxHandle h = handle_;
  if (inZone) *inZone = inZone_;
  if (h) CacheHandleUnlock(h);
  handle_ = TbxHandle{};
  data_ = nullptr;
  count_ = 0;
  return h;
}
