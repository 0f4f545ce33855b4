#include "commands/host/query_sort_services.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/host/record_frame.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/datafile/table_list.h"
#include "engine/index/index_pending.h"
#include "engine/query/criteria_line.h"
#include "engine/query/query_execute.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_load.h"
#include "engine/records/sort_criteria.h"
#include "engine/records/table_states.h"
#include "engine/select/selection.h"
#include "engine/sort/sort_table.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"

namespace {

constexpr uint8_t kDescendingOrder = 5;
constexpr int16_t kUnknownFile = -4;
constexpr int16_t kBadField = 4003;
constexpr int32_t kCriterionValueBytes = 42;

constexpr HostServiceRow kRows[] = {
    {13, &ServeSortByCriteria},        {14, &ServeQueryByCriteria},
    {349, &ServeAddStructureTable},    {350, &ServeStructureNothing},
    {351, &ServeRelateStructureField}, {413, &ServeReindexField},
};

bool TableInRange(int16_t table) { return table >= 1 && table <= EngineTableCount(); }

// The value of a criterion, by the type of its field, into the line.
void CopyValue(const PluginCriterion& c, uint8_t type, CriteriaLine* line) {
  const uint8_t* v = c.value;
  switch (type) {
    case kFieldAlpha:
    case kFieldText: {
      // The block's value holds at most 41 characters after its length.
      unsigned char text[kCriterionValueBytes];
      text[0] = std::min<uint8_t>(v[0], kCriterionValueBytes - 1);
      std::memcpy(text + 1, v + 1, text[0]);
      LineSetAlpha(line, kFieldAlpha, text);
      return;
    }
    case kFieldReal:
    case kFieldType25: {
      double d;
      std::memcpy(&d, v, 8);
      LineSetReal(line, d);
      line->valueType = type;
      return;
    }
    case kFieldDate: {
      DateRec d;
      std::memcpy(&d, v, 6);
      LineSetDate(line, d);
      return;
    }
    case kFieldBoolean:
    case kFieldInteger: {
      int16_t w;
      std::memcpy(&w, v, 2);
      LineSetWord(line, type, type == kFieldBoolean ? int16_t(w != 0) : w);
      return;
    }
    case kFieldLongInteger:
    case kFieldTime: {
      int32_t l;
      std::memcpy(&l, v, 4);
      LineSetLong(line, type, l);
      return;
    }
    default: line->valueType = type; return;
  }
}

// The pseudo file a structure service works on: an open file other than the
// open database's own structure.
bool OtherStructureFile(int16_t ref) {
  const CPseudoResManager* manager = CPseudoResManager::Get();
  if (manager == nullptr || ref == 0 || PseudoFindFileByRef(ref) == nullptr) return false;
  const CPseudoResFile* own = manager->structureFile();
  return own == nullptr || own->refNum() != ref;
}

}  // namespace

std::span<const HostServiceRow> QuerySortServiceRows() { return kRows; }

void ServeSortByCriteria(PluginParamBlock* block) {
  if (QuietSectionOpen()) return;
  std::span<const PluginCriterion> criteria;
  if (!PluginBlockCriteria(block, &criteria)) return;
  const int16_t table = block->number;
  TableState* state = TableOf(block);
  if (state == nullptr) return;
  TableClearSortOrder(table);
  for (const PluginCriterion& c : criteria) {
    if (c.table != 0 && c.table != table) continue;
    AddSortCriterion(table, true, c.op == kDescendingOrder ? 0 : 1, c.field, 0, TbxHandle{});
  }
  SortTableSelection(table, false, false, false);
  TableState* after = CurrentTableState(table);  // the sort may yield
  if (after == nullptr) return;
  after->selectionPosition = 0;
  if (after->selectionCount > 0)
    RecordLoadWithContext(SelectionGetAt(0, table), table, TbxHandle{}, TbxHandle{}, 0);
}

void ServeQueryByCriteria(PluginParamBlock* block) {
  if (QuietSectionOpen()) return;
  std::span<const PluginCriterion> criteria;
  if (!PluginBlockCriteria(block, &criteria)) return;
  const int16_t table = block->number;
  if (TableOf(block) == nullptr) return;
  std::vector<CriteriaLine> lines;
  for (const PluginCriterion& c : criteria) {
    const int16_t of = c.table == 0 ? table : c.table;
    if (!TableInRange(of)) continue;
    const DescriptorView view(EngineTableDescriptor(of));
    if (!view.Valid() || c.field < 1 || c.field > view.FieldCount()) continue;
    CriteriaLine line;
    line.field = c.field;
    line.table = c.table == table ? int16_t(0) : c.table;
    line.comparator = c.op;
    line.logic = lines.empty() ? uint8_t(kLogicNone) : c.conjunction;
    CopyValue(c, view.FieldType(c.field), &line);
    lines.push_back(line);
  }
  if (lines.empty()) return;
  const int32_t bytes = int32_t(lines.size() * sizeof(CriteriaLine));
  TbxHandle held = CacheHandleNew(bytes, kCacheTagDefault);
  if (!held) {
    block->result = kMemFullErr;
    return;
  }
  {
    const CacheLocked l(held);
    if (l.data()) std::memcpy(l.data(), lines.data(), size_t(bytes));
  }
  int16_t count = int16_t(lines.size());
  const int16_t done = RunQuery(table, held, TbxHandle{}, &count);
  CacheHandleDispose(held);
  // The query's result word is the running method's OK: 1 done, 0 not run.
  CurrentLanguageTask()->okWord = done;
  PublishOKVariable();
}

void ServeAddStructureTable(PluginParamBlock* block) {
  const int16_t ref = block->number;
  block->number = 0;
  if (!OtherStructureFile(ref)) {
    block->result = kUnknownFile;
    return;
  }
  unsigned char name[256];
  const uint8_t length = std::min<uint8_t>(block->text[0], sizeof block->text - 1);
  name[0] = length;
  std::memcpy(name + 1, block->text + 1, length);
  int16_t number = 0;
  const OSErr err = AddStructureTable(ref, name, block->flagA != 0, block->flagB != 0,
                                      int16_t(block->paramA), int16_t(block->paramB), &number);
  block->result = err;
  if (err == 0) block->number = number;
}

void ServeStructureNothing(PluginParamBlock* block) { block->result = 0; }

void ServeRelateStructureField(PluginParamBlock* block) {
  if (!OtherStructureFile(block->number)) {
    block->result = kUnknownFile;
    return;
  }
  block->result =
      AddStructureRelation(block->number, int16_t(block->paramA), int16_t(block->paramB),
                           int16_t(block->paramC), int16_t(block->paramD));
}

void ServeReindexField(PluginParamBlock* block) {
  const int16_t table = block->number;
  const int16_t field = block->subNumber;
  if (TableOf(block) == nullptr) return;
  const DescriptorView view(EngineTableDescriptor(table));
  if (!view.Valid() || field < 1 || field > view.FieldCount()) {
    block->result = kBadField;
    return;
  }
  block->result = ReindexField(table, field);
}
