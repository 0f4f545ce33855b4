#include "commands/host/method_support_services.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "commands/builtin/dispatcher.h"
#include "commands/host/host_service_table.h"
#include "commands/host/own_variables.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/runtime_mode.h"
#include "language/runtime/command_call.h"
#include "language/runtime/command_params.h"
#include "language/values/array_sort.h"
#include "language/values/value_cell.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variable_refs.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/real_format_mask.h"
#include "resources/runtime/real_format_numeric.h"

namespace {

constexpr int32_t kRoutineCount = 6;
constexpr int16_t kFirstStatistic = 1;
constexpr int16_t kLastStatistic = 4;
constexpr int16_t kNotAnArray = 52;
constexpr int16_t kByValue = -1;
constexpr uint8_t kDescending = 5;
constexpr uint8_t kLastVariableKind = 2;
constexpr int32_t kNameBytes = 32;

// The routines' ids, registered once for the life of the program.
const std::array<uint32_t, kRoutineCount>& ConversionRoutineIds() {
  static const std::array<uint32_t, kRoutineCount> ids = [] {
    void* const routines[kRoutineCount] = {
        reinterpret_cast<void*>(&PStrToDate),        reinterpret_cast<void*>(&DateToString),
        reinterpret_cast<void*>(&TimeToString),      reinterpret_cast<void*>(&PStrToTime),
        reinterpret_cast<void*>(&ApplyNumberFormat), reinterpret_cast<void*>(&ApplyTextMask)};
    std::array<uint32_t, kRoutineCount> out{};
    for (int32_t i = 0; i < kRoutineCount; ++i)
      out[size_t(i)] = HostObjectRegister(HostObjectKind::kConversionRoutine, routines[i], 0);
    return out;
  }();
  return ids;
}

void ConversionRoutines(PluginParamBlock* block) {
  void* table = HostObjectResolve(uint32_t(block->paramA), HostObjectKind::kBuffer,
                                  int32_t(sizeof(uint32_t)) * kRoutineCount);
  if (table == nullptr) {
    block->result = -1;
    return;
  }
  const auto& ids = ConversionRoutineIds();
  std::memcpy(table, ids.data(), sizeof(uint32_t) * kRoutineCount);
}

void FieldStatistic(PluginParamBlock* block) {
  block->real = 0;
  if (block->paramA < kFirstStatistic || block->paramA > kLastStatistic) return;
  CommandRefParam field;
  MakeFieldParam(&field, block->number, block->subNumber);
  void* slots[1] = {&field};
  ValueCell result;
  result.type = kValUndefined;
  const int16_t savedNumber = CurrentCommandNumber;
  ValueCell* const savedCell = CommandResultCell;
  CurrentCommandNumber = int16_t(block->paramA);
  CommandResultCell = &result;
  ExecuteCommand(slots, 1);
  CurrentCommandNumber = savedNumber;
  CommandResultCell = savedCell;
  switch (result.type) {
    case kValReal: block->real = CellReal(result); break;
    case kValInteger: block->real = CellInteger(result); break;
    case kValLong: block->real = CellLong(result); break;
    default: break;
  }
  ValueClear(&result);
}

// One array of a sort: its cell (a variable's shares its storage) and how
// to give it up.
struct SortArray {
  ValueCell cell;
  bool fetched = false;
  VariableRef ref;
};

}  // namespace

void SortArraysInCurrentVariables(PluginParamBlock* block) {
  std::span<const PluginCriterion> criteria;
  if (!PluginBlockCriteria(block, &criteria) || criteria.empty()) {
    block->result = kNotAnArray;
    return;
  }
  std::vector<SortArray> arrays(criteria.size());
  int16_t err = 0;
  int16_t keys = 0;
  for (size_t i = 0; i < criteria.size() && err == 0; ++i) {
    const PluginCriterion& c = criteria[i];
    SortArray& a = arrays[i];
    if (c.field == kByValue) {
      uint32_t id;
      std::memcpy(&id, c.value, sizeof id);
      const auto* cell = static_cast<const ValueCell*>(
          HostObjectResolve(id, HostObjectKind::kValueCell, int32_t(sizeof(ValueCell))));
      if (cell == nullptr) err = kNotAnArray;
      else a.cell = *cell;
    } else if (c.field < 0 || c.field > kLastVariableKind) {
      err = kNotAnArray;
    } else {
      unsigned char name[kNameBytes] = {};
      name[0] = std::min<uint8_t>(c.value[0], kNameBytes - 1);
      std::memcpy(name + 1, c.value + 1, name[0]);
      VarRefInit(name, -1, uint8_t(c.field), nullptr, &a.ref);
      VarRefGetValue(&a.ref, &a.cell);
      a.fetched = true;
    }
    if (err == 0 && !IsIndexedArrayType(a.cell.type)) err = kNotAnArray;
    if (c.op != 0) ++keys;
  }
  if (err == 0 && (keys == 0 || keys > kMaxArraySortKeys)) err = kNotAnArray;
  if (err == 0 && criteria.size() > size_t(INT16_MAX / kCompactCellBytes)) err = kNotAnArray;
  if (err == 0) {
    ArraySortRequest request;
    request.arrays = TbxHandleNew(int32_t(arrays.size()) * kCompactCellBytes);
    if (!request.arrays) {
      err = kMemFullErr;
    } else {
      {
        auto* bytes = static_cast<uint8_t*>(TbxHandleDeref(request.arrays));
        for (size_t i = 0; i < arrays.size(); ++i)
          StoreCompactCell(arrays[i].cell, bytes + i * kCompactCellBytes);
      }
      request.arrayCount = int16_t(arrays.size());
      for (size_t i = 0; i < criteria.size(); ++i) {
        if (criteria[i].op == 0) continue;
        request.keys[request.keyCount++] =
            ArraySortKey{int16_t(i), uint8_t(criteria[i].op == kDescending ? 0 : 1), 0};
      }
      err = SortMultipleArrays(&request);
      TbxHandleDispose(request.arrays);
    }
  }
  for (SortArray& a : arrays)
    if (a.fetched) VarRefForgetValue(&a.ref, &a.cell);
  block->result = err;
}

namespace {

void SortArrays(PluginParamBlock* block) {
  const OwnVariables own;
  SortArraysInCurrentVariables(block);
}

constexpr HostServiceRow kRows[] = {
    {401, &ConversionRoutines},
    {510, &FieldStatistic},
    {518, &SortArrays},
};

}  // namespace

std::span<const HostServiceRow> MethodSupportServiceRows() { return kRows; }
