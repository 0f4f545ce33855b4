// Sorting one or several parallel arrays by one or more key arrays: a stable
// merge sort over a permutation of the element numbers 1..E, then every
// array of the request put in that order.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "language/values/value_cell.h"

struct ArraySortKey {
  int16_t array = 0;      // 0-based index into the request's arrays
  uint8_t ascending = 1;  // non-zero ascending, 0 descending
  uint8_t reserved = 0;
};

constexpr int16_t kMaxArraySortKeys = 32;

// Built by the callers (the array commands, the list box grid).
struct ArraySortRequest {
  int16_t arrayCount = 0;    // A
  TbxHandle arrays;          // A compact cells: copies of the array cells (sharing storage)
  int32_t elementCount = 0;  // set by the sort: the count of the first key's array
  TbxHandle permutation;     // E + 1 32-bit element numbers, made and freed by the sort
  int16_t unused = 0;
  int16_t keyCount = 0;  // K
  ArraySortKey keys[kMaxArraySortKeys];
};

// The sorter: the request and a scratch buffer of E + 1 element numbers,
// both released by its destructor.
class QSortMultiArray : public VObject {
 public:
  explicit QSortMultiArray(ArraySortRequest* request) : request_(request) {}
  ~QSortMultiArray() override;
  // 0, or the memory error (nothing sorted when the permutation could not be
  // made; arrays partly permuted only when permuting itself failed).
  int16_t Sort();

 private:
  // A key array, its storage locked for the sort.
  struct Key {
    uint8_t kind = 0;
    bool ascending = true;
    const uint8_t* bytes = nullptr;  // element 0
    int32_t width = 0;
    int32_t last = -1;  // the highest element the storage holds
    TbxHandle storage;
    uint8_t savedState = 0;
  };
  void SortRange(int32_t first, int32_t last);
  void Merge(int32_t first, int32_t middle, int32_t last);
  // True when element x must come after element y.
  bool After(int32_t x, int32_t y) const;
  int16_t Permute();

  ArraySortRequest* request_;
  TbxHandle scratch_;
  int32_t* perm_ = nullptr;
  int32_t* buffer_ = nullptr;
  Key keys_[kMaxArraySortKeys];
  int16_t keyCount_ = 0;
};

// Sorts elements 1..E of every array of the request by its keys.  May yield
// (after merging more than 1000 positions, when the slice is over).
int16_t SortMultipleArrays(ArraySortRequest* request);
// Sorts one array of kinds 13 to 22 by itself; other kinds are left alone.
void SortOneArray(ValueCell* array, bool ascending);
