#include "commands/builtin/field_statistics.h"

#include <algorithm>

#include "commands/builtin/command_frame.h"
#include "engine/context/engine_process.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/select/selection.h"
#include "engine/select/selection_arrays.h"
#include "engine/walk/aggregate.h"
#include "language/interpreter/field_values.h"
#include "language/tokens/tokenizer.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int16_t kErrNotNumeric = 3;
constexpr double kMaximumStart = -1e50;
constexpr double kMinimumStart = 1e50;
constexpr double kDenseShare = 0.01;
constexpr int16_t kNoIndex = -1;  // index number 0xFFFF

bool IsAggregateType(uint8_t t) {
  return t == kFieldReal || t == kFieldInteger || t == kFieldLongInteger || t == kFieldTime ||
         t == kFieldType25;
}
bool IsSpreadType(uint8_t t) {
  return t == kFieldReal || t == kFieldInteger || t == kFieldLongInteger;
}

double NumberOfField(uint8_t type, const FieldValueCell& v) {
  switch (type) {
    case kFieldReal: return v.real;
    case kFieldInteger: return v.word;
    case kFieldLongInteger:
    case kFieldTime: return v.longValue;
    default: return 0;  // the 8-byte time has no number
  }
}

// Sum, average, maximum or minimum as the values come.
struct Accumulator {
  int16_t kind;
  double value;
  int32_t count = 0;
  explicit Accumulator(int16_t k)
      : kind(k),
        value(k == kAggregateMaximum   ? kMaximumStart
              : k == kAggregateMinimum ? kMinimumStart
                                       : 0) {}
  void Add(double v) {
    ++count;
    if (kind == kAggregateMaximum) value = std::max(value, v);
    else if (kind == kAggregateMinimum) value = std::min(value, v);
    else value += v;
  }
  double Result() const {
    if (kind == kAggregateAverage) return count == 0 ? 0 : value / count;
    return value;
  }
};

// An undefined result becomes a time for a time field, else a real; a real
// takes the real, a time the value made integral; any other is left alone.
void StoreAggregate(CommandFrame* f, double value, bool timeField) {
  ValueCell* r = f->result;
  if (r == nullptr) return;
  const uint8_t t = r->type;
  if (t == kValUndefined) {
    if (timeField) {
      *r = MakeLongCell(RealToLong(&value));
      r->type = kValTime;
    } else {
      *r = MakeRealCell(value);
    }
  } else if (t == kValReal) {
    SetCellReal(*r, value);
  } else if (t == kValTime) {
    SetCellLong(*r, RealToLong(&value));
  }
}

TbxHandle DefaultDescriptor() {
  const int16_t table = RunningDefaultTable();
  return table > 0 ? EngineTableDescriptor(table) : TbxHandle{};
}

// The subtable a field reference with a subfield path designates: its
// descriptor and the parent record's subtable field, and the subfield.
struct SubtableWalk {
  TbxHandle parentDescriptor, parent, subDescriptor;
  int16_t field = 0, subfield = 0;
  uint8_t subfieldType = 0;
};

// False when the reference has no subfield path or designates no subtable
// of a current record: nothing is computed then.
bool ResolveSubtable(const PointerTarget& target, SubtableWalk* w) {
  if (target.isVariable || target.pathLength < 1) return false;
  PointerTarget parent = target;
  parent.pathLength = int16_t(target.pathLength - 1);
  w->subfield = target.path[target.pathLength - 1];
  ResolveFieldRefRecord(parent, DefaultDescriptor(), &w->parentDescriptor, &w->parent, &w->field);
  if (w->field == 0 || !w->parent) return false;
  if (DescriptorView(w->parentDescriptor).FieldType(w->field) != kFieldSubtable) return false;
  w->subDescriptor = SubtableTreeOf(w->parentDescriptor, w->field);
  if (!w->subDescriptor) return false;
  const DescriptorView sub(w->subDescriptor);
  w->subfieldType = (w->subfield >= 1 && w->subfield <= sub.FieldCount())
                        ? sub.FieldType(w->subfield)
                        : uint8_t(0xFF);
  return true;
}

template <typename Visit>
void ForEachSubrecordValue(const SubtableWalk& w, Visit visit) {
  int32_t walked = 0;
  for (TbxHandle s = RecordGetSubtable(w.parentDescriptor, w.parent, w.field);
       s && walked < kSubrecordWalkLimit; s = RecordNextSubrecord(s), ++walked) {
    FieldValueCell v;
    if (RecordGetFieldValue(w.subDescriptor, s, w.subfield, &v) != 0) continue;
    visit(NumberOfField(w.subfieldType, v));
  }
}

// The field of every record of the selection, read from the records (the
// running process's current record with its present value).  Needs the
// table's read access: refused, nothing is added (the engine's error set).
void AccumulateBySelection(int16_t table, int16_t field, uint8_t type, bool hasCurrent,
                           int32_t current, double currentValue, Accumulator* acc) {
  uint8_t values[kValueCellBytes] = {};
  uint8_t numbers[kValueCellBytes] = {};
  values[0] = numbers[0] = kValUndefined;
  {
    ACVCritArray walk(table);
    if (!walk.FillFromTable(values, table, field) || !walk.FillFromTable(numbers, table, 0)) return;
    walk.FillFromSelectionRange(0, SelectionCount(table) - 1, true);
    walk.EntryValue(0, values);
    walk.EntryValue(1, numbers);
  }
  static_assert(kValueCellBytes == kCompactCellBytes);
  ValueCell array = LoadCompactCell(values), records = LoadCompactCell(numbers);
  if (IsIndexedArrayType(array.type) && IsIndexedArrayType(records.type)) {
    const int32_t n = std::min(CellCount(array), CellCount(records));
    for (int32_t i = 1; i <= n; ++i) {
      ValueCell e, r;
      ArrayGetElement(&records, i, -1, false, &r);
      if (hasCurrent && CellLong(r) == current) {
        acc->Add(currentValue);
        continue;
      }
      ArrayGetElement(&array, i, -1, false, &e);
      if (type == kFieldType25) acc->Add(0);
      else if (e.type == kValReal) acc->Add(CellReal(e));
      else if (e.type == kValInteger) acc->Add(CellInteger(e));
      else acc->Add(CellLong(e));
    }
  }
  CritArrayRelease(values);
  CritArrayRelease(numbers);
}

void AggregateOverSelection(CommandFrame* f, const PointerTarget& target) {
  const int16_t table = target.table != 0 ? target.table : RunningDefaultTable();
  const TbxHandle descriptor = table > 0 ? EngineTableDescriptor(table) : TbxHandle{};
  const DescriptorView view(descriptor);
  const int16_t field = target.field;
  if (!view.Valid() || field < 1 || field > view.FieldCount()) return;
  const uint8_t type = view.FieldType(field);
  if (!IsAggregateType(type)) return;
  const int32_t records = RecordsInTable(table);
  const bool dense = records > 0 && double(SelectionCount(table)) / double(records) > kDenseShare;
  const TableState* s = CurrentTableState(table);
  const bool hasCurrent = s != nullptr && s->currentRecord != -1 && s->record;
  double currentValue = 0;
  if (hasCurrent) {
    FieldValueCell v;
    if (RecordGetFieldValue(descriptor, s->record, field, &v) == 0)
      currentValue = NumberOfField(type, v);
  }
  const uint16_t flags = view.FieldFlags(field);
  const int16_t index = view.IndexNumber(field);
  double value;
  if ((flags & kFieldFlagIndexed) && !(flags & kFieldFlagIndexPending) && dense &&
      index != kNoIndex) {
    const int32_t current = hasCurrent && s->currentRecord >= 0 ? s->currentRecord : -1;
    value = SelectionAggregate(index, f->command, type, table, current, currentValue);
  } else {
    Accumulator acc(f->command);
    AccumulateBySelection(table, field, type, hasCurrent, s ? s->currentRecord : -1, currentValue,
                          &acc);
    value = acc.count == 0 ? 0 : acc.Result();
  }
  StoreAggregate(f, value, type == kFieldTime);
}

PointerTarget FieldTargetOf(const CommandFrame* f) {
  const CommandRefParam* p = CmdRefParam(f, 1);
  if (p == nullptr || p->kind() != kRefField) {
    PointerTarget none;
    none.isVariable = true;
    return none;
  }
  return FieldTargetOfToken(p->bytes);
}

}  // namespace

void CmdFieldAggregate(CommandFrame* f, int16_t) {
  const PointerTarget target = FieldTargetOf(f);
  if (target.isVariable) return;
  if (target.pathLength == 0) {
    AggregateOverSelection(f, target);
    return;
  }
  SubtableWalk w;
  if (!ResolveSubtable(target, &w)) return;
  if (!IsAggregateType(w.subfieldType)) {
    CmdReportError(kErrNotNumeric, f);
    return;
  }
  Accumulator acc(f->command);
  ForEachSubrecordValue(w, [&](double v) { acc.Add(v); });
  StoreAggregate(f, acc.Result(), w.subfieldType == kFieldTime);
}

void CmdSubfieldSpread(CommandFrame* f, int16_t) {
  const PointerTarget target = FieldTargetOf(f);
  SubtableWalk w;
  if (!ResolveSubtable(target, &w)) return;
  if (!IsSpreadType(w.subfieldType)) {
    CmdReportError(kErrNotNumeric, f);
    return;
  }
  double n = 0, sum = 0, squares = 0;
  ForEachSubrecordValue(w, [&](double v) {
    n += 1;
    sum += v;
    squares += v * v;
  });
  double value = squares;
  if (f->command != 28) {
    // Fewer than two values have no spread; rounding never makes it negative.
    double variance = n < 2 ? 0 : (n * squares - sum * sum) / (n * (n - 1));
    if (variance < 0) variance = 0;
    value = f->command == 26 ? RealPower(variance, 0.5) : variance;
  }
  if (f->result == nullptr) return;
  ValueClear(f->result);
  *f->result = MakeRealCell(value);
}
