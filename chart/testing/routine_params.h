// What the chart routine tests hand a routine: each parameter a caller's
// variable of its own kind, and the language's arrays of reals.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/tbx_memory.h"

// A routine's parameters: each one a caller's variable of its own kind.
class Params {
 public:
  explicit Params(int32_t area) { Long(area); }
  Params& Long(int32_t v) { return Put(&v, 4); }
  Params& Int(int16_t v) { return Put(&v, 2); }
  Params& Real(double v) { return Put(&v, 8); }
  Params& Text(const std::string& s) {
    uint8_t b[256] = {uint8_t(s.size())};
    std::memcpy(b + 1, s.data(), s.size());
    return Put(b, s.size() + 1);
  }
  Params& Date(int16_t day, int16_t month, int16_t year) {
    const int16_t d[3] = {day, month, year};
    return Put(d, 6);
  }
  Params& Out(int n) {
    for (int i = 0; i < n; ++i) Put(nullptr, 0);
    return *this;
  }
  void** Pointers() {
    pointers_.clear();
    for (auto& c : cells_) pointers_.push_back(c.data());
    pointers_.push_back(nullptr);
    return pointers_.data();
  }
  int16_t IntAt(int i) const { return Read<int16_t>(i); }
  int32_t LongAt(int i) const { return Read<int32_t>(i); }
  double RealAt(int i) const { return Read<double>(i); }
  std::array<int16_t, 3> DateAt(int i) const { return Read<std::array<int16_t, 3>>(i); }
  std::string TextAt(int i) const {
    return std::string(reinterpret_cast<const char*>(cells_[i].data() + 1), cells_[i][0]);
  }

  uint8_t* Cell(int i) { return cells_[i].data(); }
  Params& Put(const void* v, size_t n) {
    cells_.emplace_back();
    cells_.back().fill(0);
    if (v) std::memcpy(cells_.back().data(), v, n);
    return *this;
  }

 private:
  template <typename T>
  T Read(int i) const {
    T v;
    std::memcpy(&v, cells_[i].data(), sizeof v);
    return v;
  }
  std::vector<std::array<uint8_t, 256>> cells_;
  std::vector<void*> pointers_;
};

// A language array of reals or of fixed strings (width 12).
struct Array {
  uint8_t cell[12] = {};
  TbxHandle storage{};
  Array(uint8_t type, int32_t count, const std::vector<uint8_t>& bytes) {
    cell[0] = type;
    std::memcpy(cell + 2, &count, 4);
    storage = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(storage), bytes.data(), bytes.size());
    std::memcpy(cell + 6, &storage.id, 4);
  }
  ~Array() { TbxHandleDispose(storage); }
};

inline Array Reals(const std::vector<double>& v) {
  std::vector<uint8_t> bytes(8 * (v.size() + 1));
  for (size_t i = 0; i < v.size(); ++i) std::memcpy(bytes.data() + 8 * (i + 1), &v[i], 8);
  return Array(14, int32_t(v.size()), bytes);
}

inline Array Longs(const std::vector<int32_t>& v) {
  std::vector<uint8_t> bytes(4 * (v.size() + 1));
  for (size_t i = 0; i < v.size(); ++i) std::memcpy(bytes.data() + 4 * (i + 1), &v[i], 4);
  return Array(16, int32_t(v.size()), bytes);
}
