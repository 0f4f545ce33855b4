// Sorting value arrays, and the chain of linked arrays.
//
// The sort is an iterative quicksort over 0-based element indexes on a stack
// of index pairs:
//   - a range of more than 5 elements first exchanges its middle element,
//     (lo + hi) div 2, with its last one;
//   - a partition takes the last element of the range as the pivot: i climbs
//     from lo while its element is not above the pivot, j falls from hi - 1
//     while its element is not below it; elements out of place are exchanged
//     and the scan goes on from the same i and j; when the two meet, element
//     i and the pivot are exchanged, and the pivot rests at p = i;
//   - the larger side is pushed and the smaller one partitioned at once, with
//     its own last element as the pivot, so the stack holds at most about
//     log2(count) pairs; when the smaller side is done, a pair is popped and
//     the procedure starts again with the middle exchange.
// Elements equal to the pivot may end on either side: the sort is not
// stable.  Every exchange also exchanges the entries of the order table and
// moves the current element with the element it designates; the linked
// arrays are then permuted by the order table.
#include <cstring>
#include <utility>

#include "kernel/containers/memory_mgr.h"
#include "kernel/containers/vstack.h"
#include "kernel/values/varray_value.h"

namespace {
// The largest element an exchange goes through (every class here is at most
// 8 bytes).
constexpr size_t kExchangeBufferBytes = 256;
}  // namespace

void VArrayValue::SwapAt(uint8_t* data, int32_t a, int32_t b) const {
  const size_t size = size_t(elementSize_);
  uint8_t buffer[kExchangeBufferBytes];
  uint8_t* pa = data + size_t(a) * size;
  uint8_t* pb = data + size_t(b) * size;
  std::memcpy(buffer, pa, size);
  std::memcpy(pa, pb, size);
  std::memcpy(pb, buffer, size);
}

void VArrayValue::RunQuickSort(uint8_t* data, int32_t direction, int32_t* order) {
  const auto compare = [&](int32_t a, int32_t b) { return CompareAt(data, a, b) * direction; };
  const auto exchange = [&](int32_t a, int32_t b) {
    if (a == b) return;
    SwapAt(data, a, b);
    if (order) std::swap(order[a], order[b]);
    if (current_ == a + 1) {
      current_ = b + 1;
    } else if (current_ == b + 1) {
      current_ = a + 1;
    }
  };
  VLongStack stack;
  int32_t lo = 0;
  int32_t hi = count_ - 1;
  for (;;) {
    if (hi - lo > 4) exchange((lo + hi) / 2, hi);
    while (lo < hi) {
      int32_t i = lo;
      int32_t j = hi - 1;
      for (;;) {
        while (i <= j && compare(i, hi) <= 0) ++i;
        while (j >= i && compare(j, hi) >= 0) --j;
        if (i >= j) break;
        exchange(i, j);
      }
      exchange(i, hi);
      const int32_t p = i;
      // Without room for the pair the remaining ranges stay unsorted; the
      // elements are still a permutation, which the linked arrays follow.
      if (p - lo > hi - p) {
        if (!stack.Push(lo) || !stack.Push(p - 1)) return;
        lo = p + 1;
      } else {
        if (!stack.Push(p + 1) || !stack.Push(hi)) return;
        hi = p - 1;
      }
    }
    if (stack.IsEmpty()) return;
    hi = stack.Pop();
    lo = stack.Pop();
  }
}

void VArrayValue::Sort(bool descending) {
  if (count_ < 2 || elementSize_ == 0 || !IsComparable()) return;
  VMemoryMgr* mgr = GetMemoryMgr();
  int32_t* order = nullptr;
  if (linked_) {
    for (auto* node = linked_->FirstNode(); node; node = node->next) {
      const auto* other = static_cast<const VArrayValue*>(node->item);
      if (other != this && other->GetCount() != count_) return;
    }
    if (count_ > 0x7FFFFFFF / 4) return;
    order = static_cast<int32_t*>(mgr->NewPtr(count_ * 4));
    if (!order) return;
    for (int32_t i = 0; i < count_; ++i) order[i] = i;
  }
  if (uint8_t* data = Lock()) RunQuickSort(data, descending ? -1 : 1, order);
  Unlock();
  if (order) {
    for (auto* node = linked_->FirstNode(); node; node = node->next) {
      auto* other = static_cast<VArrayValue*>(node->item);
      if (other != this) other->Permute(order);
    }
    mgr->DisposePtr(order);
  }
}

void VArrayValue::LinkTo(VArrayValue* other) {
  if (VLinkedArrays* chain = linked_) {
    chain->RemoveItem(this, true);
    linked_ = nullptr;
    if (chain->GetCount() <= 1) {
      if (chain->GetCount() == 1) static_cast<VArrayValue*>(chain->GetFirst())->linked_ = nullptr;
      chain->RemoveAll(true);
      delete chain;
    }
  }
  if (!other || other == this) return;
  if (!other->linked_) {
    auto* chain = new VLinkedArrays;
    if (chain->AddLast(other) < 1) {
      delete chain;
      return;
    }
    other->linked_ = chain;
  }
  if (other->linked_->AddLast(this) >= 1) {
    linked_ = other->linked_;
  } else if (other->linked_->GetCount() == 1) {
    // No room to join: a chain of other alone is no chain.
    delete other->linked_;
    other->linked_ = nullptr;
  }
}
