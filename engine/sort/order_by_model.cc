#include "engine/sort/order_by_model.h"

#include <cstring>

#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"

namespace {

constexpr uint8_t kTypeHandleValue = 10;

}  // namespace

bool OrderByTypeAllowed(uint8_t type) {
  return type != kFieldText && type != kFieldPicture && type != kFieldSubtable &&
         type != kTypeHandleValue && type != kFieldBlob;
}

OrderByModel::OrderByModel(int16_t table) : table_(table) {
  SortCriterion c;
  for (int16_t n = 0; GetSortCriterion(table, n, &c); ++n) criteria_.push_back(c);
  // The list now lives here; the formula handles move with it.
  if (TableState* s = CurrentTableState(table)) {
    DisposeHandleAndClear(&s->sortEntries);
    s->sortCount = 0;
  }
}

OrderByModel::~OrderByModel() {
  TableState* s = CurrentTableState(table_);
  if (!s) {
    for (auto& c : criteria_) Free(&c);
    return;
  }
  DisposeHandleAndClear(&s->sortEntries);
  s->sortCount = 0;
  if (criteria_.empty()) return;
  const auto bytes = int32_t(criteria_.size()) * kSortEntryBytes;
  s->sortEntries = CacheHandleNew(bytes, kCacheTagDefault);
  if (!s->sortEntries) {
    for (auto& c : criteria_) Free(&c);
    return;
  }
  const CacheLocked l(s->sortEntries);
  for (size_t i = 0; i < criteria_.size(); ++i) {
    uint8_t* e = l.data() + i * kSortEntryBytes;
    const SortCriterion& c = criteria_[i];
    e[0] = c.direction;
    e[1] = c.isField ? 1 : 0;
    if (c.isField) {
      std::memcpy(e + 2, &c.field, 2);
      std::memcpy(e + 4, &c.subtable, 2);
    } else {
      std::memcpy(e + 2, &c.formula.id, 4);
    }
  }
  s->sortCount = int16_t(criteria_.size());
}

void OrderByModel::Free(SortCriterion* c) {
  if (!c->isField && c->formula) CacheHandleDispose(c->formula);
  c->formula = TbxHandle{};
}

int32_t OrderByModel::FindCriterion(int16_t field, int16_t table) const {
  for (size_t i = 0; i < criteria_.size(); ++i) {
    const SortCriterion& c = criteria_[i];
    if (c.isField && c.field == field && c.subtable == table) return int32_t(i);
  }
  return -1;
}

bool OrderByModel::InsertCriterion(const SortCriterion& criterion, int32_t position) {
  if (Count() >= kMaxOrderByCriteria) return false;
  if (criterion.isField) {
    if (FindCriterion(criterion.field, criterion.subtable) >= 0) return false;
    const int16_t table = criterion.subtable == 0 ? table_ : criterion.subtable;
    const DescriptorView view(EngineTableDescriptor(table));
    if (!view.Valid() || criterion.field < 1 || criterion.field > view.FieldCount()) return false;
    if (!OrderByTypeAllowed(view.FieldType(criterion.field))) return false;
  } else if (!criterion.formula) {
    return false;
  }
  if (position < 0 || position > Count()) position = Count();
  criteria_.insert(criteria_.begin() + position, criterion);
  return true;
}

void OrderByModel::MoveCriterion(int32_t from, int32_t to) {
  if (from < 0 || from >= Count()) return;
  if (to == kOrderByDelete) {
    Free(&criteria_[size_t(from)]);
    criteria_.erase(criteria_.begin() + from);
    return;
  }
  const SortCriterion c = criteria_[size_t(from)];
  criteria_.erase(criteria_.begin() + from);
  if (to < 0 || to > Count()) to = Count();
  criteria_.insert(criteria_.begin() + to, c);
}

void OrderByModel::ToggleDirection(int32_t row) {
  if (row < 0 || row >= Count()) return;
  criteria_[size_t(row)].direction = criteria_[size_t(row)].direction ? 0 : 1;
}

void OrderByModel::RemoveAll() {
  for (auto& c : criteria_) Free(&c);
  criteria_.clear();
}

int32_t OrderByModel::AddField(int16_t field, int16_t table, int32_t fieldRow, int32_t fieldCount) {
  SortCriterion c;
  c.direction = 1;
  c.isField = true;
  c.field = field;
  c.subtable = table == table_ ? int16_t(0) : table;
  if (Count() >= kMaxOrderByCriteria) return fieldRow;  // nothing happens at 30
  InsertCriterion(c, -1);
  return fieldRow + 1 < fieldCount ? fieldRow + 1 : -1;
}

bool OrderByModel::HandleKey(uint8_t character, int32_t selectedRow) {
  if (character != 127 && character != 8) return false;
  MoveCriterion(selectedRow, kOrderByDelete);
  return true;
}

OrderByButtons OrderByModel::Buttons(int32_t selectedRow) const {
  OrderByButtons b;
  const bool selected = selectedRow >= 0 && selectedRow < Count();
  b.edit = selected;
  b.removeOne = selected;
  b.removeAll = Count() > 0;
  b.ok = Count() > 0;
  return b;
}

OrderByButtons OrderByModel::OpeningButtons() const {
  OrderByButtons b = Buttons(-1);
  b.edit = false;
  b.removeAll = false;
  return b;
}
