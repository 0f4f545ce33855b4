// The typed quicksorts: one criterion whose keys are all in its cache, sorted
// on the flat key array with the record numbers alongside.
#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/sort/sort_engine_int.h"
#include "engine/records/field_descriptors.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/text_compare.h"

namespace {

// Ranges this small are finished by insertion: the order is total (ties
// broken by record number), so the result is the same as the quicksort's.
constexpr int32_t kInsertionRange = 12;

// Keys of a fixed size, compared through less (keys only); equal keys by
// ascending record number.
template <class Key, class KeyLess>
void SortFixed(Key* keys, int32_t* records, int32_t lo, int32_t hi, KeyLess keyLess,
               SortProgress* p) {
  auto less = [&](const Key& a, int32_t ra, const Key& b, int32_t rb) {
    if (keyLess(a, b)) return true;
    if (keyLess(b, a)) return false;
    return ra < rb;
  };
  while (lo < hi) {
    if (!p->Enter()) return;
    if (hi - lo < kInsertionRange) {
      for (int32_t i = lo + 1; i <= hi; ++i) {
        const Key k = keys[i];
        const int32_t r = records[i];
        int32_t j = i - 1;
        for (; j >= lo && less(k, r, keys[j], records[j]); --j) {
          keys[j + 1] = keys[j];
          records[j + 1] = records[j];
        }
        keys[j + 1] = k;
        records[j + 1] = r;
      }
      p->count += int64_t(hi - lo) * 2;
      return;
    }
    const int32_t mid = lo + (hi - lo) / 2;
    const Key pivot = keys[mid];
    const int32_t pivotRecord = records[mid];
    int32_t i = lo, j = hi;
    while (i <= j) {
      while (less(keys[i], records[i], pivot, pivotRecord)) ++i;
      while (less(pivot, pivotRecord, keys[j], records[j])) --j;
      if (i <= j) {
        std::swap(keys[i], keys[j]);
        std::swap(records[i], records[j]);
        ++i;
        --j;
      }
    }
    p->Partitioned(lo, hi, i, j);
    if (j - lo < hi - i) {
      SortFixed(keys, records, lo, j, keyLess, p);
      lo = i;
    } else {
      SortFixed(keys, records, i, hi, keyLess, p);
      hi = j;
    }
    if (p->stopped) return;
  }
}

// Alpha keys: length-prefixed strings in slots of slotSize bytes.
class AlphaSorter {
 public:
  AlphaSorter(uint8_t* slots, int32_t slotSize, int32_t* records, SortProgress* p)
      : slots_(slots), size_(slotSize), records_(records), p_(p) {}

  void Sort(int32_t lo, int32_t hi) {
    while (lo < hi) {
      if (!p_->Enter()) return;
      const int32_t mid = lo + (hi - lo) / 2;
      unsigned char pivot[82];
      const uint8_t* m = Slot(mid);
      pivot[0] = uint8_t(std::min<int32_t>(m[0], std::min(size_ - 1, 81)));
      std::memcpy(pivot + 1, m + 1, pivot[0]);
      const int32_t pivotRecord = records_[mid];
      int32_t i = lo, j = hi;
      while (i <= j) {
        while (Less(Slot(i), records_[i], pivot, pivotRecord)) ++i;
        while (Less(pivot, pivotRecord, Slot(j), records_[j])) --j;
        if (i <= j) {
          Exchange(i, j);
          ++i;
          --j;
        }
      }
      p_->Partitioned(lo, hi, i, j);
      if (j - lo < hi - i) {
        Sort(lo, j);
        lo = i;
      } else {
        Sort(i, hi);
        hi = j;
      }
      if (p_->stopped) return;
    }
  }

 private:
  uint8_t* Slot(int32_t i) const { return slots_ + size_t(i) * size_t(size_); }
  int32_t Length(const uint8_t* s) const { return std::min<int32_t>(s[0], size_ - 1); }
  bool Less(const uint8_t* a, int32_t ra, const uint8_t* b, int32_t rb) const {
    const int16_t c = TextCompare(a + 1, b + 1, Length(a), Length(b), false);
    return c == 2 || (c == 0 && ra < rb);
  }
  // Swaps the larger of the two lengths + 1 bytes (the rest of a slot is
  // never read).
  void Exchange(int32_t i, int32_t j) {
    if (i == j) return;
    uint8_t* a = Slot(i);
    uint8_t* b = Slot(j);
    const int32_t bytes = std::max(Length(a), Length(b)) + 1;
    std::swap_ranges(a, a + bytes, b);
    std::swap(records_[i], records_[j]);
  }

  uint8_t* slots_;
  int32_t size_;
  int32_t* records_;
  SortProgress* p_;
};

struct Date6 {
  DateRec d;
};

}  // namespace

bool TypedQuicksort(uint8_t type, uint8_t* slots, int32_t slotSize, int32_t* records, int32_t n,
                    SortProgress* progress) {
  if (n < 2 || !slots) return true;
  const int32_t hi = n - 1;
  switch (type) {
    case kFieldLongInteger:
    case kFieldTime: {
      auto* k = reinterpret_cast<int32_t*>(slots);
      SortFixed(k, records, 0, hi, [](int32_t a, int32_t b) { return a < b; }, progress);
      break;
    }
    case kFieldBoolean:
    case kFieldInteger: {
      auto* k = reinterpret_cast<int16_t*>(slots);
      SortFixed(k, records, 0, hi, [](int16_t a, int16_t b) { return a < b; }, progress);
      break;
    }
    case kFieldReal: {
      auto* k = reinterpret_cast<double*>(slots);
      SortFixed(k, records, 0, hi, [](double a, double b) { return a < b; }, progress);
      break;
    }
    case kFieldDate: {
      static_assert(sizeof(Date6) == 6);
      auto* k = reinterpret_cast<Date6*>(slots);
      SortFixed(
          k, records, 0, hi, [](const Date6& a, const Date6& b) { return DateLess(a.d, b.d); },
          progress);
      break;
    }
    case kFieldAlpha: AlphaSorter(slots, slotSize, records, progress).Sort(0, hi); break;
    default: {
      // Type 25 keys are all equal: ascending record numbers.
      struct Eight {
        uint8_t b[8];
      };
      auto* k = reinterpret_cast<Eight*>(slots);
      SortFixed(k, records, 0, hi, [](const Eight&, const Eight&) { return false; }, progress);
      break;
    }
  }
  return !progress->stopped;
}
