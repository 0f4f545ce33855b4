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

// Keys of a fixed size, compared through keyLess (keys only); equal keys by
// ascending record number.
template <class Key, class KeyLess>
class FixedSorter {
 public:
  FixedSorter(Key* keys, int32_t* records, KeyLess keyLess, SortProgress* p)
      : keys_(keys), records_(records), keyLess_(keyLess), p_(p) {}

  struct Pivot {
    Key key;
    int32_t record;
  };

  bool Finish(int32_t lo, int32_t hi) {
    if (hi - lo >= kInsertionRange) return false;
    Key* const keys = keys_;
    int32_t* const records = records_;
    for (int32_t i = lo + 1; i <= hi; ++i) {
      const Key k = keys[i];
      const int32_t r = records[i];
      int32_t j = i - 1;
      for (; j >= lo && Less(k, r, keys[j], records[j]); --j) {
        keys[j + 1] = keys[j];
        records[j + 1] = records[j];
      }
      keys[j + 1] = k;
      records[j + 1] = r;
    }
    p_->count += int64_t(hi - lo) * 2;
    return true;
  }
  Pivot TakePivot(int32_t mid) const { return Pivot{keys_[mid], records_[mid]}; }
  bool Before(int32_t i, const Pivot& p) const {
    return Less(keys_[i], records_[i], p.key, p.record);
  }
  bool After(int32_t j, const Pivot& p) const {
    return Less(p.key, p.record, keys_[j], records_[j]);
  }
  void Exchange(int32_t i, int32_t j) {
    std::swap(keys_[i], keys_[j]);
    std::swap(records_[i], records_[j]);
  }

 private:
  bool Less(const Key& a, int32_t ra, const Key& b, int32_t rb) const {
    if (keyLess_(a, b)) return true;
    if (keyLess_(b, a)) return false;
    return ra < rb;
  }

  Key* keys_;
  int32_t* records_;
  KeyLess keyLess_;
  SortProgress* p_;
};

template <class Key, class KeyLess>
void SortFixed(Key* keys, int32_t* records, int32_t lo, int32_t hi, KeyLess keyLess,
               SortProgress* p) {
  FixedSorter<Key, KeyLess> sorter(keys, records, keyLess, p);
  QuicksortLoop(sorter, lo, hi, p);
}

// Alpha keys: length-prefixed strings in slots of slotSize bytes.
class AlphaSorter {
 public:
  AlphaSorter(uint8_t* slots, int32_t slotSize, int32_t* records, SortProgress* p)
      : slots_(slots), size_(slotSize), records_(records), p_(p) {}

  void Sort(int32_t lo, int32_t hi) { QuicksortLoop(*this, lo, hi, p_); }

  bool Finish(int32_t, int32_t) const { return false; }
  struct Pivot {
    unsigned char text[82];
    int32_t record;
  };
  Pivot TakePivot(int32_t mid) const {
    Pivot p;
    const uint8_t* m = Slot(mid);
    p.text[0] = uint8_t(std::min<int32_t>(m[0], std::min(size_ - 1, 81)));
    std::memcpy(p.text + 1, m + 1, p.text[0]);
    p.record = records_[mid];
    return p;
  }
  bool Before(int32_t i, const Pivot& p) const {
    return Less(Slot(i), records_[i], p.text, p.record);
  }
  bool After(int32_t j, const Pivot& p) const {
    return Less(p.text, p.record, Slot(j), records_[j]);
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

 private:
  uint8_t* Slot(int32_t i) const { return slots_ + size_t(i) * size_t(size_); }
  int32_t Length(const uint8_t* s) const { return std::min<int32_t>(s[0], size_ - 1); }
  bool Less(const uint8_t* a, int32_t ra, const uint8_t* b, int32_t rb) const {
    const int16_t c = TextCompare(a + 1, b + 1, Length(a), Length(b), false);
    return c == 2 || (c == 0 && ra < rb);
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
