#include "engine/records/sort_criteria.h"

#include <cstring>

#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"

namespace {

using Locked = CacheLocked;

// Entries the handle really holds (a count beyond it is not trusted).
int16_t HeldCount(const TableState& s) {
  if (!s.sortEntries || s.sortCount <= 0) return 0;
  const int32_t held = CacheHandleSize(s.sortEntries) / kSortEntryBytes;
  return s.sortCount < held ? s.sortCount : int16_t(held);
}

bool Read(const TableState& s, int16_t n, SortCriterion* out) {
  if (n < 0 || n >= HeldCount(s)) return false;
  Locked l(s.sortEntries);
  const uint8_t* e = l.data();
  if (!e) return false;
  e += kSortEntryBytes * n;
  out->direction = e[0];
  out->isField = e[1] != 0;
  if (out->isField) {
    std::memcpy(&out->field, e + 2, 2);
    std::memcpy(&out->subtable, e + 4, 2);
  } else {
    std::memcpy(&out->formula.id, e + 2, 4);
  }
  return true;
}

bool Sortable(uint8_t type) {
  return type != kFieldText && type != kFieldPicture && type != kFieldSubtable &&
         type != kFieldBlob;
}

// The type of the criterion's field, or no type (false) when it does not exist.
bool FieldTypeOf(int16_t table, int16_t field, int16_t subtable, uint8_t* type) {
  const DescriptorView view(EngineTableDescriptor(table));
  if (!view.Valid()) return false;
  if (subtable == 0) {
    if (field > view.FieldCount()) return false;
    *type = view.FieldType(field);
    return true;
  }
  if (subtable < 1 || subtable > view.FieldCount() || view.FieldType(subtable) != kFieldSubtable)
    return false;
  const DescriptorView sub(EngineSubtableDescriptor(view.SubtableId(subtable)));
  if (!sub.Valid() || field > sub.FieldCount()) return false;
  *type = sub.FieldType(field);
  return true;
}

}  // namespace

void TableStateClearSortOrder(TableState* s) {
  SortCriterion c;
  for (int16_t n = 0; Read(*s, n, &c); ++n)
    if (!c.isField && c.formula) CacheHandleDispose(c.formula);
  DisposeHandleAndClear(&s->sortEntries);
  s->sortCount = 0;
  s->sortApplied = 0;
}

void TableClearSortOrder(int16_t table) {
  if (TableState* s = CurrentTableState(table)) TableStateClearSortOrder(s);
}

bool AddSortCriterion(int16_t table, bool isField, uint8_t direction, int16_t field,
                      int16_t subtable, TbxHandle formula) {
  TableState* s = CurrentTableState(table);
  if (!s) return false;
  if (s->sortApplied) TableClearSortOrder(table);
  if (isField) {
    uint8_t type = 0;
    if (field <= 0 || !FieldTypeOf(table, field, subtable, &type) || !Sortable(type)) return false;
  } else if (!formula) {
    return false;
  }
  const int16_t count = HeldCount(*s);
  if (count == INT16_MAX) return false;
  const int32_t size = kSortEntryBytes * (count + 1);
  if (!s->sortEntries) {
    s->sortEntries = CacheHandleNew(size, kCacheTagDefault);
    if (!s->sortEntries) return false;
  } else if (CacheHandleSetSize(s->sortEntries, size) != 0) {
    return false;
  }
  {
    Locked l(s->sortEntries);
    uint8_t* e = l.data();
    if (!e) return false;
    e += kSortEntryBytes * count;
    e[0] = direction;
    e[1] = isField ? 1 : 0;
    if (isField) {
      std::memcpy(e + 2, &field, 2);
      std::memcpy(e + 4, &subtable, 2);
    } else {
      std::memcpy(e + 2, &formula.id, 4);
    }
  }
  s->sortCount = int16_t(count + 1);
  return true;
}

bool GetSortCriterion(int16_t table, int16_t n, SortCriterion* out) {
  const TableState* s = CurrentTableState(table);
  return s && out && Read(*s, n, out);
}
