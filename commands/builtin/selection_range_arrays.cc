#include "commands/builtin/selection_range_arrays.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "commands/builtin/command_frame.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/select/selection_arrays.h"
#include "language/interpreter/field_values.h"
#include "language/tokens/tokenizer.h"

namespace {

constexpr int16_t kErrSubtableField = 2;
constexpr int16_t kErrNotVariable = 30;
constexpr int32_t kWholeSelection = 2000000000;

// The command's range rule: from and to as 0-based positions, an inverted
// range cut to an empty one.  Worked in 64 bits so that the extreme positions
// do not overflow, then kept within 32 bits (the loading cuts the range to
// the selection).
void RangeOf(int32_t first, int32_t last, int32_t* from, int32_t* to) {
  const int64_t start = int64_t(first) - 1;
  int64_t end = int64_t(last) - 1;
  if (end < start - 1) end = start - 2;
  *from = int32_t(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX));
  *to = int32_t(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
}

}  // namespace

void SelectionRangeToArrays(bool withRange, CommandFrame* f) {
  const int16_t defaultTable = RunningDefaultTable();
  ACVCritArray arrays(defaultTable);
  int32_t from = 0, to = kWholeSelection;
  int16_t first = 1;
  if (withRange) {
    RangeOf(CmdGetParamLong(f, 1), CmdGetParamLong(f, 2), &from, &to);
    first = 3;
  }
  for (int16_t n = first; n + 1 <= f->count; n += 2) {
    const CommandRefParam* field = CmdRefParam(f, n);
    const CommandRefParam* variable = CmdRefParam(f, int16_t(n + 1));
    if (field == nullptr || field->kind() != kRefField) return;
    const PointerTarget target = FieldTargetOfToken(field->bytes);
    const int16_t table = target.table != 0 ? target.table : defaultTable;
    if (target.pathLength > 0 ||
        DescriptorView(EngineTableDescriptor(table)).FieldType(target.field) == kFieldSubtable) {
      CmdReportError(kErrSubtableField, f);
      return;
    }
    if (variable == nullptr || variable->kind() != kRefVariable) {
      CmdReportError(kErrNotVariable, f);
      return;
    }
    unsigned char name[32];
    VariableParamName(variable, name);
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    if (!arrays.FillFromVariable(text.c_str(), table, target.field)) return;
  }
  arrays.FillFromSelectionRange(from, to, false);
}

bool SelectionRangeToNamedArrays(int32_t first, int32_t last, const NamedArrayField* fields,
                                 int32_t count) {
  const int16_t defaultTable = RunningDefaultTable();
  ACVCritArray arrays(defaultTable);
  for (int32_t i = 0; i < count; ++i) {
    const NamedArrayField& entry = fields[i];
    const int16_t table = entry.table != 0 ? entry.table : defaultTable;
    if (table < 1 || table > EngineTableCount()) return false;
    const DescriptorView descriptor(EngineTableDescriptor(table));
    if (!descriptor.Valid() || entry.field < 1 || entry.field > descriptor.FieldCount() ||
        descriptor.FieldType(entry.field) == kFieldSubtable)
      return false;
    const size_t length = std::min<size_t>(entry.name[0], sizeof entry.name - 1);
    const std::string text(reinterpret_cast<const char*>(entry.name + 1), length);
    if (!arrays.FillFromVariable(text.c_str(), table, entry.field)) return false;
  }
  int32_t from = 0, to = 0;
  RangeOf(first, last, &from, &to);
  arrays.FillFromSelectionRange(from, to, false);
  return true;
}
