// Keys held in arrays for the sort engine's tests, and the reference order
// they are checked against.
#pragma once

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/sort/sort_engine.h"
#include "engine/records/field_descriptors.h"

namespace sort_test {

// Keys held in arrays, by record number; Preload fills every cache.
class ArraySource : public SortKeySource {
 public:
  explicit ArraySource(std::vector<std::vector<SortKeyValue>> keys, bool preload = true)
      : keys_(std::move(keys)), preload_(preload) {}
  bool FetchKey(int32_t record, int32_t k, SortKeyValue* out) override {
    ++fetches;
    *out = keys_[size_t(k)][size_t(record)];
    return true;
  }
  void Preload(const int32_t* records, int32_t n, std::vector<SortKeyCache>* caches) override {
    if (!preload_) return;
    for (size_t k = 0; k < caches->size(); ++k) {
      if (!(*caches)[k].Valid()) continue;
      for (int32_t i = 0; i < n; ++i) (*caches)[k].Put(i, keys_[k][size_t(records[i])]);
    }
  }
  std::vector<std::vector<SortKeyValue>> keys_;
  bool preload_;
  int64_t fetches = 0;
};

inline SortKeyValue Long(int32_t v) {
  SortKeyValue k;
  k.type = kFieldLongInteger;
  k.longValue = v;
  return k;
}
inline SortKeyValue Word(uint8_t type, int16_t v) {
  SortKeyValue k;
  k.type = type;
  k.word = v;
  return k;
}
inline SortKeyValue Real(double v) {
  SortKeyValue k;
  k.type = kFieldReal;
  k.real = v;
  return k;
}
inline SortKeyValue Date(int16_t d, int16_t m, int16_t y) {
  SortKeyValue k;
  k.type = kFieldDate;
  k.date = DateRec{d, m, y};
  return k;
}
inline SortKeyValue Alpha(const std::string& s) {
  SortKeyValue k;
  k.type = kFieldAlpha;
  k.alpha[0] = uint8_t(s.size());
  std::memcpy(k.alpha + 1, s.data(), s.size());
  return k;
}

// Random keys of a type drawn from few distinct values (many ties).
inline SortKeyValue RandomKey(uint8_t type, std::mt19937& rng) {
  const int v = int(rng() % 23) - 11;
  switch (type) {
    case kFieldLongInteger:
    case kFieldTime: {
      SortKeyValue k = Long(v * 100003);
      k.type = type;
      return k;
    }
    case kFieldInteger:
    case kFieldBoolean: return Word(type, int16_t(type == kFieldBoolean ? (v & 1) : v * 1000));
    case kFieldReal: return Real(v * 0.25);
    case kFieldDate:
      return Date(int16_t(1 + rng() % 3), int16_t(1 + rng() % 12), int16_t(1990 + rng() % 3));
    default: {
      static const char* stems[] = {"abc", "Abc", "ab", "abd", "b", "zz", "a b", ""};
      return Alpha(std::string(stems[rng() % 8]) + std::to_string(rng() % 3));
    }
  }
}

inline SortCriterionSpec Criterion(uint8_t type, bool ascending, int16_t alphaLength = 20) {
  SortCriterionSpec c;
  c.type = type;
  c.ascending = ascending;
  c.field = 1;
  c.alphaLength = type == kFieldAlpha ? alphaLength : int16_t(0);
  return c;
}

inline std::vector<int32_t> Shuffled(int32_t n, std::mt19937& rng) {
  std::vector<int32_t> r(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) r[size_t(i)] = i;
  std::shuffle(r.begin(), r.end(), rng);
  return r;
}

// The reference: criteria in order, each in its direction; ties by record
// number (descending with descendingTies).
inline std::vector<int32_t> Reference(std::vector<int32_t> records, const ArraySource& source,
                                      const std::vector<SortCriterionSpec>& criteria,
                                      bool descendingTies) {
  std::stable_sort(records.begin(), records.end(), [&](int32_t a, int32_t b) {
    for (size_t k = 0; k < criteria.size(); ++k) {
      const int16_t c = CompareSortKeys(source.keys_[k][size_t(a)], source.keys_[k][size_t(b)]);
      if (c != 0) return (c == 2) == criteria[k].ascending;
    }
    return descendingTies ? a > b : a < b;
  });
  return records;
}

}  // namespace sort_test
