#include "chart/module/routines/ct_settings_block.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "chart/module/entry/ct_main.h"
#include "chart/module/routines/ct_routine_args.h"
#include "platform/tbx_memory.h"

namespace {

// The document's first object: the chart of a chart area.
constexpr int32_t kFirstObject = -1;
constexpr int kSlots = 12;

// The routine's block being built: slot 0 the area, slot 1 the object,
// then the parameters; each slot 256 bytes, zeroed past the ones filled.
class RoutineBlock {
 public:
  RoutineBlock(int32_t area, int32_t object) {
    Put(&area, 4);
    Put(&object, 4);
  }
  template <typename T>
  RoutineBlock& Value(T v) {
    return Put(&v, sizeof v);
  }
  RoutineBlock& Put(const void* v, size_t n) {
    if (used_ < kSlots) std::memcpy(slots_[size_t(used_++)].data(), v, std::min<size_t>(n, 256));
    return *this;
  }
  template <typename T>
  T At(int i) const {
    T v;
    std::memcpy(&v, slots_[size_t(i)].data(), sizeof v);
    return v;
  }
  int32_t Run(int16_t routine, TbxHandle* dataSlot) {
    void* params[kSlots + 1] = {};
    for (int i = 0; i < kSlots; ++i) params[i] = slots_[size_t(i)].data();
    int32_t result = 0;
    CtMain(routine, params, dataSlot, &result);
    return result;
  }

 private:
  std::array<std::array<uint8_t, 256>, kSlots> slots_{};
  int used_ = 0;
};

// A language array of the kind (15 integers, 16 longs) holding n elements
// (element 0 unused); the storage is disposed with it.
struct HostArray {
  uint8_t cell[12] = {};
  TbxHandle storage{};
  HostArray(uint8_t type, int32_t width, int32_t n, const void* elements) {
    cell[0] = type;
    std::memcpy(cell + 2, &n, 4);
    storage = TbxHandleNew(width * (n + 1));
    if (storage && elements != nullptr)
      std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(storage)) + width, elements,
                  size_t(width * n));
    std::memcpy(cell + 6, &storage.id, 4);
  }
  ~HostArray() { TbxHandleDispose(storage); }
  HostArray(const HostArray&) = delete;
  HostArray& operator=(const HostArray&) = delete;
};

template <typename T>
T Read(const void* p) {
  T v{};
  if (p != nullptr) std::memcpy(&v, p, sizeof v);
  return v;
}

// A scale pair with its automatic flag: the limits change, the units stay
// as the chart has them (read first through the get-routine).
int32_t Scale(int16_t getRoutine, int16_t setRoutine, int32_t area, void** values,
              TbxHandle* dataSlot) {
  RoutineBlock now(area, kFirstObject);
  now.Value(0.0).Value(0.0).Value(0.0).Value(0.0).Value(0.0).Value(0.0).Value(0.0).Value(0.0);
  now.Run(getRoutine, dataSlot);
  const double automatic = Read<int16_t>(values[2]) != 0 ? 1.0 : 0.0;
  RoutineBlock set(area, kFirstObject);
  set.Value(automatic).Value(automatic).Value(-1.0).Value(-1.0);
  set.Value(Read<double>(values[0])).Value(Read<double>(values[1]));
  set.Value(now.At<double>(8)).Value(now.At<double>(9));
  return set.Run(setRoutine, dataSlot);
}

}  // namespace

int32_t CtMainSettings(int16_t selector, void* block, TbxHandle* dataSlot, int32_t* result) {
  if (result != nullptr) *result = 0;
  if (block == nullptr) return 0;
  void** old = static_cast<void**>(block);
  const int32_t area = Read<int32_t>(old[0]);
  void** values = old + 1;
  RoutineBlock b(area, kFirstObject);
  int32_t answer = 0;
  switch (selector) {
    case 64:  // the chart: member 1 of the document
      answer = b.Value(int16_t(1)).Run(64, dataSlot);
      break;
    case 93:  // the type word
      answer = b.Value(Read<int16_t>(values[0])).Run(93, dataSlot);
      break;
    case 87: {  // three option words as an array of integers
      int16_t words[3] = {};
      if (values[0] != nullptr) std::memcpy(words, values[0], sizeof words);
      HostArray a(kCtHostIntegers, 2, 3, words);
      answer = b.Put(a.cell, sizeof a.cell).Run(87, dataSlot);
      break;
    }
    case 86: {  // the option list into four long words
      HostArray a(kCtHostLongs, 4, 4, nullptr);
      answer = b.Put(a.cell, sizeof a.cell).Run(86, dataSlot);
      const CtHostArray got = CtReadHostArray(a.cell);
      if (values[0] != nullptr && CtHostArrayFits(got)) {
        const auto* elements = static_cast<const uint8_t*>(TbxHandleDeref(got.storage)) + 4;
        std::memcpy(values[0], elements, size_t(4 * std::min<int32_t>(got.count, 4)));
      }
      break;
    }
    case 41: answer = Scale(40, 41, area, values, dataSlot); break;
    case 113: answer = Scale(112, 113, area, values, dataSlot); break;
    case 32:  // option 0 the category axis's grid lines, 2 the value axis's
      answer = b.Value(Read<int16_t>(values[0]))
                   .Value(int16_t(1))
                   .Value(Read<int16_t>(values[1]))
                   .Run(32, dataSlot);
      break;
    case 95: {  // a legend text: the handle's characters at its position
      const TbxHandle text{Read<uint32_t>(values[0])};
      uint8_t record[6] = {};
      const int16_t length = int16_t(text ? TbxHandleGetSize(text) : 0);
      std::memcpy(record, &length, 2);
      std::memcpy(record + 2, &text.id, 4);
      answer = b.Value(Read<int16_t>(values[1])).Put(record, 6).Run(95, dataSlot);
      break;
    }
    default:  // 92 and any other: the object, then the values as they are
      for (int i = 0; i < 8 && values[i] != nullptr; ++i) b.Put(values[i], 256);
      answer = b.Run(selector, dataSlot);
      break;
  }
  if (result != nullptr) *result = answer;
  return answer;
}
