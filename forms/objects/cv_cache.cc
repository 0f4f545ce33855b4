#include "forms/objects/cv_cache.h"

#include <cstdlib>
#include <cstring>

#include "language/values/value_cell.h"

namespace {

constexpr int32_t kGrowStep = 20;

bool NeedsLargeCell(uint8_t type) { return type == kValString || type == kValFixedString; }

// The capacity for index i: i + 1 up to the next multiple of 20 (1 for 0).
int32_t GrownCapacity(int32_t i) {
  if (i == 0) return 1;
  return (i + 1 + kGrowStep - 1) / kGrowStep * kGrowStep;
}

ValueCell ReadCell(const uint8_t* block) {
  if (block[0]) {
    ValueCell c;
    std::memcpy(&c, block + 1, sizeof c);
    return c;
  }
  return LoadCompactCell(block + 1);
}

void WriteCell(uint8_t* block, const ValueCell& c) {
  if (block[0]) std::memcpy(block + 1, &c, sizeof c);
  else StoreCompactCell(c, block + 1);
}

uint8_t* NewCell(bool large) {
  const size_t bytes = 1 + size_t(large ? kFullCellBytes : kCompactCellBytes);
  auto* block = static_cast<uint8_t*>(std::calloc(1, bytes));
  if (!block) return nullptr;
  block[0] = large ? 1 : 0;
  ValueCell undefined;
  WriteCell(block, undefined);
  return block;
}

void FreeCell(uint8_t* block) {
  if (!block) return;
  ValueCell c = ReadCell(block);
  ValueClear(&c);
  std::free(block);
}

}  // namespace

VCVCache::~VCVCache() { Clear(); }

bool VCVCache::GrowCells(int32_t i) {
  if (i + 1 <= cellCapacity_) return true;
  const int32_t capacity = GrownCapacity(i);
  void* grown = std::realloc(cells_, sizeof(uint8_t*) * size_t(capacity));
  if (!grown) return false;
  cells_ = static_cast<uint8_t**>(grown);
  for (int32_t k = cellCapacity_; k < capacity; ++k) cells_[k] = nullptr;
  cellCapacity_ = capacity;
  return true;
}

bool VCVCache::GrowFlags(int32_t i) {
  if (i + 1 <= flagCapacity_) return true;
  const int32_t capacity = GrownCapacity(i);
  void* grown = std::realloc(flags_, size_t(capacity));
  if (!grown) return false;
  flags_ = static_cast<uint8_t*>(grown);
  std::memset(flags_ + flagCapacity_, 0, size_t(capacity - flagCapacity_));
  flagCapacity_ = capacity;
  return true;
}

void VCVCache::Store(int32_t row, const ValueCell* value, const uint8_t* flag) {
  const int32_t i = IndexOf(row);
  if (i < 0) return;
  if (value && GrowCells(i)) {
    const bool large = NeedsLargeCell(value->type);
    uint8_t*& cell = cells_[i];
    if (cell && large && !cell[0]) {
      FreeCell(cell);
      cell = nullptr;
    }
    if (!cell) cell = NewCell(large);
    if (cell) {
      ValueCell old = ReadCell(cell);
      ValueClear(&old);
      ValueCell copy;
      ValueDuplicate(value, &copy);
      WriteCell(cell, copy);
    }
  }
  if (flag && !(*flag == 0 && i >= flagCapacity_) && GrowFlags(i)) flags_[i] = *flag;
}

bool VCVCache::Fetch(int32_t row, ValueCell* out, uint8_t* flag) const {
  const int32_t i = IndexOf(row);
  bool found = true;
  if (out) {
    if (i < 0 || i >= cellCapacity_ || !cells_[i]) {
      *out = ValueCell{};
      found = false;
    } else {
      *out = ReadCell(cells_[i]);
    }
  }
  if (flag) *flag = (i >= 0 && i < flagCapacity_) ? flags_[i] : 0;
  return found;
}

bool VCVCache::IsLargeCell(int32_t row) const {
  const int32_t i = IndexOf(row);
  return i >= 0 && i < cellCapacity_ && cells_[i] && cells_[i][0] != 0;
}

void VCVCache::Clear() {
  for (int32_t k = cellCapacity_ - 1; k >= 0; --k) FreeCell(cells_[k]);
  std::free(cells_);
  cells_ = nullptr;
  cellCapacity_ = 0;
  std::free(flags_);
  flags_ = nullptr;
  flagCapacity_ = 0;
}
