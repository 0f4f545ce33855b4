#include "commands/host/reference_services.h"

#include <algorithm>
#include <cstring>

#include "commands/host/host_service_table.h"
#include "commands/host/own_variables.h"
#include "engine/context/engine_errors.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/runtime_mode.h"
#include "language/interpreter/field_values.h"
#include "language/runtime/command_call.h"
#include "language/tokens/code_line.h"
#include "language/tokens/tokenizer.h"
#include "language/values/value_cell.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variable_refs.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/text_compare_script.h"

namespace {

constexpr int16_t kBadTable = 4001;
constexpr int16_t kBadField = 4003;
constexpr uint8_t kKindVariable = 1;
constexpr uint8_t kKindField = 0;
constexpr uint8_t kLastVariableKind = 2;
constexpr int32_t kNameAt = 2;
constexpr int32_t kNameBytes = 32;
constexpr int32_t kElementAt = 34;
constexpr int32_t kFieldAt = 2;
constexpr int32_t kTableAt = 4;
constexpr int32_t kStepsAt = 6;
constexpr int32_t kPathAt = 8;
constexpr int32_t kMaxSteps = 5;
constexpr uint8_t kEncodedLength = 5;
constexpr uint8_t kEncodedKind = 3;
constexpr int32_t kResolvedNameMax = 32;
constexpr uint8_t kInterprocessMark = 0xD7;

template <typename T>
T At(const uint8_t* p, int32_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}
template <typename T>
void Put(uint8_t* p, int32_t offset, T v) {
  std::memcpy(p + offset, &v, sizeof v);
}

// The record and cell of 585 and 586; false (result -1 or 4001) when either
// is refused.
bool TargetAndCell(PluginParamBlock* block, PointerTarget* target, ValueCell** cell) {
  const uint32_t id = uint32_t(block->paramA);
  const void* record =
      id != 0 ? HostObjectResolve(id, HostObjectKind::kBuffer, kHostReferenceRecordBytes) : nullptr;
  *cell = static_cast<ValueCell*>(
      HostObjectResolve(block->pointer, HostObjectKind::kValueCell, int32_t(sizeof(ValueCell))));
  const std::optional<PointerTarget> t =
      record
          ? ReadHostReferenceRecord(static_cast<const uint8_t*>(record), kHostReferenceRecordBytes)
          : std::nullopt;
  if (!t || *cell == nullptr) {
    block->result = -1;
    return false;
  }
  if (!t->isVariable && (t->table < 0 || t->table > EngineTableCount())) {
    block->result = kBadTable;
    return false;
  }
  *target = *t;
  return true;
}

VariableRef RefOf(const PointerTarget& t) {
  VariableRef ref;
  VarRefInit(t.name, t.element, t.variableKind, nullptr, &ref);
  return ref;
}

void ReadThroughReference(PluginParamBlock* block) {
  PointerTarget target;
  ValueCell* cell = nullptr;
  if (!TargetAndCell(block, &target, &cell)) return;
  *cell = ValueCell{};
  cell->type = kValUndefined;
  if (target.isVariable) {
    const OwnVariables own;
    VariableRef ref = RefOf(target);
    VarRefGetValue(&ref, cell);
    return;
  }
  LastEngineError = 0;
  FieldRefToValue(target, cell);
  block->result = LastEngineError;
}

void AssignThroughReference(PluginParamBlock* block) {
  PointerTarget target;
  ValueCell* cell = nullptr;
  if (!TargetAndCell(block, &target, &cell)) return;
  if (target.isVariable) {
    const OwnVariables own;
    VariableRef ref = RefOf(target);
    VarAssignToRef(&ref, cell);
    return;
  }
  LastEngineError = 0;
  const int16_t answer = ValueToFieldRef(target, cell, -1);
  block->result = LastEngineError != 0 ? LastEngineError : answer;
}

// The reference the first token of name designates; false for a name that
// is no field or variable.
bool TargetOfName(const unsigned char* name, PointerTarget* out) {
  const TbxHandle line = NewCodeLine();
  if (!line) return false;
  TokenizeBytes(TbxHandle{}, line, name + 1, name[0], true);
  TokenRecord t;
  int32_t at = 0;
  TokenStreamRead(line, &t, &at);
  TbxHandleDispose(line);
  *out = PointerTarget{};
  switch (t.code()) {
    case kTokField: {
      out->field = t.Get16(2);
      out->table = t.Get16(4);
      out->pathLength = std::clamp<int16_t>(t.Get16(6), 0, kMaxSteps);
      for (int i = 0; i < out->pathLength; ++i) out->path[i] = t.Get16(8 + 2 * i);
      return true;
    }
    case kTokProcessVariable:
    case kTokInterprocessVariable:
    case kTokLocalVariable: {
      out->isVariable = true;
      out->variableKind = t.code() == kTokLocalVariable          ? kVarLocal
                          : t.code() == kTokInterprocessVariable ? kVarInterprocess
                                                                 : kVarProcess;
      const uint8_t n = std::min<uint8_t>(t.byte(2), kNameBytes - 1);
      out->name[0] = n;
      std::memcpy(out->name + 1, t.bytes + 3, n);
      return n != 0;
    }
    default: return false;
  }
}

void MakeReference(PluginParamBlock* block) {
  block->pointer = 0;
  PointerTarget target;
  if (block->number != 0) {
    if (block->number < 1 || block->number > EngineTableCount()) {
      block->result = kBadTable;
      return;
    }
    const TbxHandle tree = EngineTableDescriptor(block->number);
    if (block->subNumber < 0 || block->subNumber > DescriptorView(tree).FieldCount()) {
      block->result = kBadField;
      return;
    }
    target.table = block->number;
    target.field = block->subNumber;
  } else {
    unsigned char name[kResolvedNameMax + 1] = {};
    name[0] = uint8_t(std::min<int32_t>(block->text[0], kResolvedNameMax));
    std::memcpy(name + 1, block->text + 1, name[0]);
    // "<>" names an interprocess variable as the lozenge does (as for 514).
    if (name[0] >= 2 && name[1] == '<' && name[2] == '>') {
      std::memmove(name + 2, name + 3, size_t(name[0] - 2));
      name[1] = kInterprocessMark;
      name[0] = uint8_t(name[0] - 1);
    }
    if (!TargetOfName(name, &target)) return;
  }
  const TbxHandle h = TbxHandleNew(kHostReferenceRecordBytes);
  if (!h) return;
  WriteHostReferenceRecord(target, static_cast<uint8_t*>(TbxHandleDeref(h)));
  block->pointer = h.id;
}

void ResolveName(PluginParamBlock* block) {
  block->result = -1;
  if (HostRuntimeHook == nullptr) return;
  unsigned char name[256] = {};
  std::memcpy(name, block->text, size_t(block->text[0]) + 1);
  if (name[0] == 0) return;
  TextConvertForLanguage(name + 1, name[0]);
  HostRequestCode = block->flagA != 0 ? kHostRequestObjectVariable : kHostRequestVariable;
  HostRequestBlock.name = name;
  HostRequestBlock.result = 0;
  HostRuntimeHook(&HostRequestBlock);
  const int32_t reference = HostRequestBlock.result;
  HostRequestBlock.name = nullptr;
  if (reference == 0) return;
  std::memset(block->text, 0, sizeof block->text);
  block->text[0] = kEncodedLength;
  block->text[1] = kEncodedKind;
  std::memcpy(block->text + 2, &reference, 4);
  block->result = 0;
}

constexpr HostServiceRow kRows[] = {
    {513, &MakeReference},
    {532, &ResolveName},
    {585, &ReadThroughReference},
    {586, &AssignThroughReference},
};

}  // namespace

std::optional<PointerTarget> ReadHostReferenceRecord(const uint8_t* record, int32_t size) {
  if (record == nullptr || size < kHostReferenceRecordBytes) return std::nullopt;
  PointerTarget t;
  if (record[0] == kKindVariable) {
    t.isVariable = true;
    t.variableKind = record[1];
    if (t.variableKind > kLastVariableKind) return std::nullopt;
    const uint8_t n = std::min<uint8_t>(record[kNameAt], kNameBytes - 1);
    t.name[0] = n;
    std::memcpy(t.name + 1, record + kNameAt + 1, n);
    t.element = At<int32_t>(record, kElementAt);
    return t;
  }
  if (record[0] != kKindField) return std::nullopt;
  t.field = At<int16_t>(record, kFieldAt);
  t.table = At<int16_t>(record, kTableAt);
  t.pathLength = At<int16_t>(record, kStepsAt);
  if (t.pathLength < 0 || t.pathLength > kMaxSteps) return std::nullopt;
  for (int i = 0; i < t.pathLength; ++i) t.path[i] = At<int16_t>(record, kPathAt + 2 * i);
  return t;
}

void WriteHostReferenceRecord(const PointerTarget& t, uint8_t out[kHostReferenceRecordBytes]) {
  std::memset(out, 0, kHostReferenceRecordBytes);
  if (t.isVariable) {
    out[0] = kKindVariable;
    out[1] = t.variableKind;
    const uint8_t n = std::min<uint8_t>(t.name[0], kNameBytes - 1);
    out[kNameAt] = n;
    std::memcpy(out + kNameAt + 1, t.name + 1, n);
    Put<int32_t>(out, kElementAt, t.element);
    return;
  }
  out[0] = kKindField;
  Put<int16_t>(out, kFieldAt, t.field);
  Put<int16_t>(out, kTableAt, t.table);
  const int16_t steps = std::clamp<int16_t>(t.pathLength, 0, kMaxSteps);
  Put<int16_t>(out, kStepsAt, steps);
  for (int i = 0; i < steps; ++i) Put<int16_t>(out, kPathAt + 2 * i, t.path[i]);
}

std::span<const HostServiceRow> ReferenceServiceRows() { return kRows; }
