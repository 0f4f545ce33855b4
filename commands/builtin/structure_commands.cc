#include "commands/builtin/structure_commands.h"

#include <cstring>
#include <vector>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_frame_arrays.h"
#include "engine/records/table_states.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"
#include "language/interpreter/pointer_record.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/token_format.h"
#include "language/tokens/tokenizer.h"
#include "language/values/value_arrays.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "maintenance/database/table_names.h"

namespace {

constexpr int16_t kErrNoTable = 2;
constexpr int16_t kErrNoDefaultTable = 5;
constexpr int16_t kErrNotSubtable = 6;
constexpr int16_t kErrRelation = 16;
constexpr int16_t kErrBadTablePointer = 17;
constexpr int16_t kErrBadRelationSetting = 48;
constexpr int16_t kErrOutOfRange = 53;
constexpr int16_t kOutputsOf258 = 5;
constexpr unsigned char kEmptyText[1] = {0};

bool TableInRange(int32_t table) { return table >= 1 && table <= EngineTableCount(); }

int16_t FieldCountOf(TbxHandle descriptor) {
  const DescriptorView view(descriptor);
  return view.Valid() ? view.FieldCount() : int16_t(0);
}

// Parameter n as a pointer value: false when it is none.  *usable is false
// for a pointer with no record or one that names a variable: the commands
// then answer as the caller describes.
bool PointerParam(const CommandFrame* f, int16_t n, PointerTarget* out, bool* usable) {
  const ValueCell* c = CmdValueParam(f, n);
  if (c->type != kValPointer) return false;
  *usable = PointerCellTarget(c, out) && !out->isVariable;
  return true;
}

void SetPointerResult(CommandFrame* f, const PointerTarget& target) {
  if (f->result == nullptr) return;
  ValueClear(f->result);
  MakePointerCell(target, f->result);
}

// The field's name, or the subfield's of a subtable field when sub > 0.
void FieldNameOf(int16_t table, int16_t field, int16_t sub, unsigned char out[32]) {
  TbxHandle tree = EngineTableDescriptor(table);
  if (sub > 0) {
    tree = SubtableTreeOf(tree, field);
    field = sub;
  }
  out[0] = 0;
  const DescriptorView view(tree);
  if (view.Valid() && field >= 1 && field <= view.FieldCount()) view.FieldName(field, out);
}

// Parameter n as a field token; false when it is no table or field reference.
bool FieldReference(const CommandFrame* f, int16_t n, TokenRecord* out) {
  const CommandRefParam* p = CmdRefParam(f, n);
  if (p == nullptr || p->kind() != kRefField) return false;
  static_assert(sizeof(out->bytes) == sizeof(p->bytes));
  std::memcpy(out->bytes, p->bytes, sizeof(out->bytes));
  return true;
}

// Assigns one of 258's numbers: a long integer to a long-integer variable,
// else a real; an 8-byte time variable receives 0.
void SetPropertyNumber(const CommandFrame* f, int16_t n, int32_t value) {
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (p == nullptr) return;
  const uint8_t held = CmdFetchedCell()->type;
  ValueCell* store = CmdStoreCell();
  ValueClear(store);
  if (held == kValLong) *store = MakeLongCell(value);
  else *store = MakeRealCell(held == kValWide ? 0.0 : double(value));
  CmdStoreVarParam(p);
}

// Fills parameter `numbers` with the entries' numbers and parameter `names`
// with their names, then sets OK.  Numbers go first: each array uses the
// process's one slot for what its variable held before.
template <typename NameOf>
void StoreNameAndNumberArrays(const CommandFrame* f, int16_t names, int16_t numbers,
                              const int16_t* entries, int32_t count, NameOf nameOf) {
  ValueCell cell;
  if (!CmdPrepareNumericArrayParam(f, numbers, count, &cell)) {
    for (int32_t i = 0; i < count; ++i) {
      const ValueCell number = MakeLongCell(entries[i]);
      ArraySetElementAt(&cell, i + 1, -1, &number);
    }
    CmdStoreArrayCell(f, numbers, &cell);
  }
  if (CmdPrepareTextArrayParam(f, names, count)) {
    for (int32_t i = 0; i < count; ++i) {
      unsigned char name[32];
      nameOf(entries[i], name);
      CmdSetTextArrayElement(i + 1, name);
    }
    CmdStoreArrayParam(f, names);
  }
  CmdSetOK(true);
}

}  // namespace

void CmdRecordsInTable(CommandFrame* f, int16_t) {
  int16_t table = RunningDefaultTable();
  if (const CommandRefParam* p = CmdRefParam(f, 1); p != nullptr && p->kind() == kRefField)
    table = FieldParamTable(p);
  if (table == 0) {
    CmdSetResultLong(f, 0);
    CmdReportError(kErrNoDefaultTable, f);
    return;
  }
  if (!TableInRange(table)) {
    CmdSetResultLong(f, 0);
    return;
  }
  int32_t count = RecordsInTable(table);
  if (count < 0) count = 0;
  // The running transaction's own new records count as the table's.
  if (CurrentEngineProcess()->transactionActive) {
    if (const TableState* s = CurrentTableState(table)) count += s->transactionAddedCount;
  }
  CmdSetResultLong(f, count);
}

void CmdTableCount(CommandFrame* f, int16_t) { CmdSetResultLong(f, EngineTableCount()); }

void CmdTableInfo(CommandFrame* f, int16_t selector) {
  PointerTarget pointer;
  bool usable = false;
  int32_t table = 0;
  const bool byPointer = PointerParam(f, 1, &pointer, &usable);
  if (byPointer) {
    if (!usable) return;
    table = pointer.table;
    if (!TableInRange(table)) {
      CmdReportError(kErrBadTablePointer, f);
      return;
    }
  } else {
    table = CmdGetParamLong(f, 1);
    if (!TableInRange(table)) {
      CmdReportError(kErrOutOfRange, f);
      return;
    }
  }
  const int16_t t = int16_t(table);
  switch (selector) {
    case 0:
      if (byPointer) {
        CmdSetResultLong(f, t);
      } else {
        PointerTarget target;
        target.table = t;
        SetPointerResult(f, target);
      }
      break;
    case 1: CmdSetResultLong(f, FieldCountOf(EngineTableDescriptor(t))); break;
    default: {
      unsigned char name[32];
      StructureTableName(t, name);
      CmdSetResultPString(f, name);
    }
  }
}

void CmdFieldInfo(CommandFrame* f, int16_t selector) {
  const bool wantsName = selector != 0;
  PointerTarget pointer;
  bool usable = false;
  if (PointerParam(f, 1, &pointer, &usable)) {
    if (!usable) {
      CmdSetResultPString(f, kEmptyText);
    } else if (!wantsName) {
      CmdSetResultLong(f, pointer.field);
    } else {
      unsigned char name[32] = {0};
      if (pointer.field > 0 && TableInRange(pointer.table))
        FieldNameOf(pointer.table, pointer.field, 0, name);
      CmdSetResultPString(f, name);
    }
    return;
  }
  const int32_t table = CmdGetParamLong(f, 1);
  if (!TableInRange(table)) {
    CmdReportError(kErrOutOfRange, f);
    return;
  }
  const TbxHandle descriptor = EngineTableDescriptor(int16_t(table));
  const int32_t field = CmdGetParamLong(f, 2);
  if (field < 1 || field > FieldCountOf(descriptor)) {
    CmdReportError(kErrOutOfRange, f);
    return;
  }
  int32_t sub = 0;
  if (CmdGetOptionalParamLong(f, 3, &sub)) {
    // SubtableTreeOf answers null for a field that is no subtable.
    const TbxHandle subtable = SubtableTreeOf(descriptor, int16_t(field));
    if (!subtable || sub < 1 || sub > FieldCountOf(subtable)) {
      CmdReportError(kErrOutOfRange, f);
      return;
    }
  }
  if (wantsName) {
    unsigned char name[32];
    FieldNameOf(int16_t(table), int16_t(field), int16_t(sub), name);
    CmdSetResultPString(f, name);
    return;
  }
  PointerTarget target;
  target.table = int16_t(table);
  target.field = int16_t(field);
  if (sub > 0) {
    target.pathLength = 1;
    target.path[0] = int16_t(sub);
  }
  SetPointerResult(f, target);
}

void CmdFieldProperties(CommandFrame* f, int16_t) {
  PointerTarget pointer;
  bool usable = false;
  int32_t table = 0, field = 0;
  int16_t first = 3;
  if (PointerParam(f, 1, &pointer, &usable)) {
    if (!usable) return;
    table = pointer.table;
    field = pointer.field;
    first = 2;
  } else {
    table = CmdGetParamLong(f, 1);
    field = CmdGetParamLong(f, 2);
  }
  if (RuntimeErrorCode != 0 || !TableInRange(table)) return;
  const DescriptorView view(EngineTableDescriptor(int16_t(table)));
  if (!view.Valid() || field < 1 || field > view.FieldCount()) return;
  const int16_t d = int16_t(field);
  const uint8_t type = view.FieldType(d);
  const uint16_t flags = view.FieldFlags(d);  // 0 for a subtable field
  for (int16_t i = 0; i < kOutputsOf258 && first + i <= f->count; ++i) {
    const int16_t n = int16_t(first + i);
    switch (i) {
      case 0: SetPropertyNumber(f, n, type); break;
      case 1: SetPropertyNumber(f, n, type == kFieldAlpha ? view.AlphaLength(d) : 0); break;
      case 2: CmdSetVarParamBoolean(f, n, (flags & kFieldFlagIndexed) != 0); break;
      case 3: CmdSetVarParamBoolean(f, n, (flags & kFieldFlagUnique) != 0); break;
      default: CmdSetVarParamBoolean(f, n, (flags & kFieldFlagInvisible) != 0); break;
    }
  }
}

void CmdTableList(CommandFrame* f, int16_t) {
  // The structure keeps no table order of its own: both orders are the
  // tables by number.
  std::vector<int16_t> tables;
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    const DescriptorView view(EngineTableDescriptor(t));
    if (view.Valid() && (view.TableFlags() & kTableFlagInvisible) == 0) tables.push_back(t);
  }
  StoreNameAndNumberArrays(f, 1, 2, tables.data(), int32_t(tables.size()),
                           [](int16_t t, unsigned char out[32]) { StructureTableName(t, out); });
}

void CmdFieldList(CommandFrame* f, int16_t) {
  TokenRecord token;
  int16_t field = 0;
  TbxHandle tree =
      FieldReference(f, 1, &token) ? GetFieldPointerTarget(token, &field) : TbxHandle{};
  if (tree && field > 0) {
    const TbxHandle subtable = SubtableTreeOf(tree, field);
    if (!subtable) {
      CmdReportError(kErrNotSubtable, f);
      CmdSetOK(false);
      return;
    }
    tree = subtable;
  }
  const DescriptorView view(tree);
  if (!view.Valid()) {
    CmdSetOK(false);
    return;
  }
  // No field order is stored for a table: the fields go by number.
  std::vector<int16_t> fields;
  for (int16_t d = 1; d <= view.FieldCount(); ++d) {
    if ((view.FieldFlags(d) & kFieldFlagInvisible) == 0) fields.push_back(d);
  }
  StoreNameAndNumberArrays(f, 2, 3, fields.data(), int32_t(fields.size()),
                           [&view](int16_t d, unsigned char out[32]) { view.FieldName(d, out); });
}

void CmdSetRelations(CommandFrame* f, int16_t) {
  CurrentLanguageTask()->okWord = 0;
  const int32_t one = CmdGetParamLong(f, 2);
  const int32_t many = CmdGetParamLong(f, 3);
  bool ok = false;
  if (one < 0 || one > 3 || many < 0 || many > 3) {
    CmdReportError(kErrBadRelationSetting, f);
  } else if (one != 0 || many != 0) {
    TokenRecord token;
    int16_t field = 0;
    const TbxHandle tree =
        FieldReference(f, 1, &token) ? GetFieldPointerTarget(token, &field) : TbxHandle{};
    const TbxHandle states = tree ? TableRelationStates(tree) : TbxHandle{};
    if (!tree) {
      CmdReportError(kErrNoTable, f);
    } else if (field > 0) {
      ok = states && SetFieldRelation(states, field, int16_t(one), int16_t(many));
      if (!ok) CmdReportError(kErrRelation, f);
    } else if (states) {
      SetAutomaticRelations(states, int16_t(one), int16_t(many));
      ok = true;
    }
  }
  CmdSetOK(ok);
}

void CmdRelationModes(CommandFrame* f, int16_t) {
  CmdSetOK(false);
  TokenRecord token;
  int16_t field = 0;
  const TbxHandle tree =
      FieldReference(f, 1, &token) ? GetFieldPointerTarget(token, &field) : TbxHandle{};
  const DescriptorView view(tree);
  if (!view.Valid() || field < 1 || field > view.FieldCount()) {
    CmdReportError(kErrNoTable, f);
    return;
  }
  const uint8_t type = view.FieldType(field);
  if (type == kFieldPicture || type == kFieldSubtable || view.RelatedTable(field) < 1 ||
      view.RelatedField(field) < 1) {
    CmdReportError(kErrRelation, f);
    return;
  }
  int32_t one = 0, many = 0;
  if (CmdIsNameMarker(f, 4)) {
    // As the structure sets them: 3 automatic, 2 manual.
    one = RelationIsAutoOne(tree, field) ? 3 : 2;
    many = RelationIsAutoMany(tree, field) ? 3 : 2;
  } else {
    // As this process sets them: 1 following the structure, 2 manual, 3
    // automatic (the numbers command 919 takes).
    const TbxHandle states = TableRelationStates(tree);
    one = RelationOneOverride(states, field) + 1;
    many = RelationManyOverride(states, field) + 1;
  }
  CmdSetVarParamLong(f, 2, one);
  CmdSetVarParamLong(f, 3, many);
  CmdSetOK(true);
}

void CmdAnswerFalse(CommandFrame* f, int16_t) { CmdSetResultBoolean(f, false); }

void CmdSegmentFailed(CommandFrame* f, int16_t) {
  bool failed = false;
  for (const SegmentRecord& s : gDataFile.segments) failed = failed || s.missing != 0;
  CmdSetResultBoolean(f, failed);
}
