#include "language/variables/variable_access.h"

#include <algorithm>
#include <cstring>

#include "language/runtime/runtime_support.h"
#include "language/values/array_storage.h"
#include "language/variables/language_task.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

const unsigned char kOKName[] = "\x02OK";
const unsigned char kErrorName[] = "\005ERROR";
const unsigned char kFieldDelimiterName[] = "\012FLDdelimit";
const unsigned char kRecordDelimiterName[] = "\012RECdelimit";
constexpr int16_t kDelimiterCapacity = 80;

void PublishNumber(TbxConstPString name, int32_t value) {
  VQzVariables* table = SelectVariableTable(nullptr, kVarProcess);
  if (table == nullptr) return;
  ValueCell cell;
  table->Get(name, &cell, nullptr, nullptr, nullptr);
  // The variable's old storage (a text, say) is given up before the number
  // takes its place: the table does not release a value it is handed.
  if (cell.type != kValLong && cell.type != kValWide && cell.type != kValReal) ValueClear(&cell);
  LongToValue(value, &cell);
  table->SetByName(name, &cell, nullptr, nullptr);
}

void WriteDelimiter(VQzVariables* table, TbxConstPString name, uint8_t code) {
  ValueCell cell;
  table->Get(name, &cell, nullptr, nullptr, nullptr);
  const unsigned char one[2] = {1, code};
  switch (cell.type) {
    case kValUndefined: cell = MakeLongCell(code); break;
    case kValReal: SetCellReal(cell, code); break;
    case kValLong: SetCellLong(cell, code); break;
    case kValText: {
      TbxHandle h = CellTextHandle(cell);
      if (h) {
        HandleSetSize(h, 1);
      } else {
        h = HandleNew(1);
      }
      if (h && TbxHandleGetSize(h) == 1) {
        *static_cast<uint8_t*>(TbxHandleDeref(h)) = code;
        SetCellText(cell, 1, h);
      } else {
        SetCellText(cell, 0, h);
      }
      break;
    }
    case kValFixedString: ValueSetStr255(one, &cell); break;
    case kValWide: SetCellWide(cell, 0, 0); break;
    default:
      ValueClear(&cell);
      cell = MakeFixedStringCell(kDelimiterCapacity, one);
      break;
  }
  table->SetByName(name, &cell, nullptr, nullptr);
}

}  // namespace

void NameFromCString(const char* name, unsigned char out[256]) {
  const size_t n = name ? std::min<size_t>(std::strlen(name), 255) : 0;
  out[0] = uint8_t(n);
  if (n) std::memcpy(out + 1, name, n);
}

VQzVariables* SelectVariableTable(IVariableOwner* owner, int16_t kind) {
  if (owner != nullptr) return owner->GetVariableScope(kind);
  LanguageTaskState* task = CurrentLanguageTask();
  switch (kind) {
    case kVarLocal: return task->localVariables;
    case kVarProcess: return task->currentVariables;
    case kVarInterprocess: return InterprocessVariables();
    default: return nullptr;
  }
}

bool GetVariableValue(IVariableOwner* owner, int16_t kind, TbxConstPString name, ValueCell* out,
                      bool* declared, bool* disabled, int32_t* changeCount) {
  if (out) {
    out->type = kValUndefined;
    out->payload[0] = kValUndefined;
  }
  if (declared) *declared = false;
  if (disabled) *disabled = false;
  if (changeCount) *changeCount = 0;
  if (name == nullptr || name[0] == 0) return false;
  VQzVariables* table = SelectVariableTable(owner, kind);
  return table != nullptr && table->Get(name, out, declared, disabled, changeCount);
}

bool SetVariableValue(IVariableOwner* owner, int16_t kind, TbxConstPString name,
                      const ValueCell* value, const bool* disabled, const int32_t* changeCount) {
  if (name == nullptr || name[0] == 0) return false;
  VQzVariables* table = SelectVariableTable(owner, kind);
  return table != nullptr && table->SetByName(name, value, disabled, changeCount);
}

bool AssignVariableValue(IVariableOwner* owner, int16_t kind, TbxConstPString name,
                         const ValueCell* value, bool allowBooleans, bool forceCount,
                         const bool* disabled, const int32_t* changeCount) {
  if (name == nullptr || name[0] == 0) return false;
  VQzVariables* table = SelectVariableTable(owner, kind);
  return table != nullptr &&
         table->AssignByName(name, value, allowBooleans, forceCount, disabled, changeCount);
}

bool GetVariableValueForProcess(int16_t kind, TbxConstPString name, ValueCell* out) {
  bool declared = false;
  const bool found = GetVariableValue(nullptr, kind, name, out, &declared, nullptr, nullptr);
  CurrentLanguageTask()->declared = declared ? 1 : 0;
  return found;
}

bool SetVariableValueForProcess(int16_t kind, TbxConstPString name, const ValueCell* value) {
  if (name == nullptr || name[0] == 0) {
    CurrentLanguageTask()->declared = 0;
    return false;
  }
  return SetVariableValue(nullptr, kind, name, value, nullptr, nullptr);
}

void PublishOKVariable() { PublishNumber(kOKName, CurrentLanguageTask()->okWord); }

void PublishErrorVariable(int16_t value) { PublishNumber(kErrorName, value); }

void ResolveVariableReference(TbxConstPString name, unsigned char out[32], bool /*flag*/) {
  CutVariableName(name, out);
}

void* MakeRelativeReference(const void* /*reference*/) { return nullptr; }

void WriteImportExportDelimiters(uint8_t fieldDelimiter, uint8_t recordDelimiter) {
  VQzVariables* table = SelectVariableTable(nullptr, kVarProcess);
  if (table == nullptr) return;
  WriteDelimiter(table, kFieldDelimiterName, fieldDelimiter);
  WriteDelimiter(table, kRecordDelimiterName, recordDelimiter);
}
