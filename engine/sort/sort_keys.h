// Sort keys: one value per record and criterion, the per-criterion key cache
// and the comparison of two keys.
//
// Key cache (one per criterion, when memory allows): one handle of n slots of
// a fixed size followed by a bitmap of n bits (slot filled; bit i & 7 of
// byte i >> 3).  Slot i holds the key of the record at position i of the
// selection being sorted and moves with it.  Slot sizes and contents:
//   alpha        (declared length + 2) rounded down to even: a
//                length-prefixed string cut to the slot
//   real, 25     8: a double / the value's first 8 bytes
//   date         6: DateRec
//   long, time   4: int32
//   boolean, int 2: int16
//   formula      4: the id of a handle holding a type byte, a zero byte and
//                the value (its size follows the type as above)
// The handle comes from the memory manager, else from the cache zone
// (purpose tag 20); without either the criterion has no cache and its keys
// are fetched at every comparison.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

constexpr uint8_t kSortNoValue = 5;
constexpr int32_t kSortAlphaTypedMax = 82;  // largest alpha slot of the typed sort
constexpr int16_t kCacheTagSortKeys = 20;

// A key: which member counts follows type (a FieldTypeCode, 5 no value).
struct SortKeyValue {
  uint8_t type = kSortNoValue;
  unsigned char alpha[82] = {};  // length-prefixed, at most 81 characters
  double real = 0;
  DateRec date;
  int32_t longValue = 0;   // long integer, time
  int16_t word = 0;        // boolean, integer
  uint8_t bytes8[8] = {};  // type 25
};

// The slot size of a field criterion of type (alphaLength: its declared
// length), 4 for a formula; 0 for a type that cannot be sorted.
int32_t SortSlotSize(uint8_t type, int32_t alphaLength, bool formula);
// True for the types a field criterion may have: alpha, real, date, boolean,
// integer, long integer, time and type 25.
bool SortTypeIsSortable(uint8_t type);

// 0 equal, 1 when a sorts after b, 2 when it sorts before: alpha by
// TextCompare without the search flag, reals numerically, dates by
// DateLess / DateGreater, integers signed, type 25 always equal.  Keys of
// different types are ordered by type code, a key without a value (type 5)
// before every other; two keys without a value are equal.
int16_t CompareSortKeys(const SortKeyValue& a, const SortKeyValue& b);

class SortKeyCache {
 public:
  SortKeyCache() = default;
  ~SortKeyCache() { Release(); }
  SortKeyCache(const SortKeyCache&) = delete;
  SortKeyCache& operator=(const SortKeyCache&) = delete;
  SortKeyCache(SortKeyCache&& other) noexcept;
  SortKeyCache& operator=(SortKeyCache&& other) noexcept;

  // Makes n empty slots for keys of type (slotSize from SortSlotSize).  False
  // when no memory can be had (the criterion then has no cache).
  bool Allocate(int32_t n, uint8_t type, int32_t slotSize, bool formula);
  // Frees the slots (and a formula cache's value handles).
  void Release();
  bool Valid() const { return data_ != nullptr; }
  int32_t SlotSize() const { return slotSize_; }
  uint8_t Type() const { return type_; }
  bool Has(int32_t i) const;
  // The key in slot i (type 5 when empty).
  void Get(int32_t i, SortKeyValue* out) const;
  // Stores a key; false when a formula value's handle cannot be made (the slot
  // stays empty).
  bool Put(int32_t i, const SortKeyValue& key);
  // Exchanges two slots and their bits.
  void Swap(int32_t i, int32_t j);
  bool AllFilled() const;
  // The slot array (n x SlotSize bytes), valid until Release.
  uint8_t* Slots() const { return data_; }
  // Hands the handle (slots then bits) to the caller: the cache is empty
  // afterwards.  *inZone tells whether it is a cache-zone handle.
  TbxHandle TakeHandle(bool* inZone);

 private:
  uint8_t* Bits() const { return data_ + size_t(count_) * size_t(slotSize_); }
  TbxHandle handle_;
  bool inZone_ = false;
  bool formula_ = false;
  uint8_t type_ = kSortNoValue;
  int32_t slotSize_ = 0;
  int32_t count_ = 0;
  uint8_t* data_ = nullptr;
};
