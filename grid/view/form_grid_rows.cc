// The list box's rows and the language arrays behind them: the row
// selection in its boolean array, the three row attribute arrays (style,
// text colour, background; -255 is "not set"), and the row count, which the
// shortest column array decides.  Every operation reads the variables anew:
// a method may have changed them since the last refresh.
#include <algorithm>
#include <climits>

#include "grid/view/form_grid_view.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"

namespace {

constexpr int32_t kRowAttributeUnset = -255;

// The binding's array when it is of type; false otherwise.
bool ReadArray(const VGridVarData* binding, uint8_t type, ValueCell* cell) {
  return binding != nullptr && binding->IsDefined(cell) && cell->type == type;
}

// Replaces whatever the variable holds by an empty array of type.
void ReplaceByEmptyArray(const VGridVarData* binding, uint8_t type, int32_t count) {
  ValueCell fresh;
  fresh.type = kValUndefined;
  if (!ValueMakeArray(&fresh, type, count, true, 0, true)) return;
  if (!binding->Write(fresh)) ValueClear(&fresh);
}

// Sets elements first .. last of a long-integer array to "not set".
void MarkUnset(VGridVarData* binding, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) binding->SetLongElement(i, kRowAttributeUnset);
}

}  // namespace

bool VFormGridView::IsRowSelected(int32_t row) const {
  const VGridVarData* selection = GetSelectionBinding();
  if (selection == nullptr) {
    return row >= 1 && size_t(row) <= rowSelection_.size() && rowSelection_[size_t(row) - 1] != 0;
  }
  ValueCell cell;
  if (!ReadArray(selection, kValBooleanArray, &cell)) return false;
  if (row < 1 || row > CellCount(cell) || row > ArrayUsableCount(cell)) return false;
  StorageLock lock(CellStorage(cell));
  return StorageBit(lock.bytes(), row);
}

int32_t VFormGridView::GetSelectionArraySize() const {
  ValueCell cell;
  if (!ReadArray(GetSelectionBinding(), kValBooleanArray, &cell)) return 0;
  return std::min(CellCount(cell), ArrayUsableCount(cell));
}

void VFormGridView::SetSelectionVariable(const std::string& name, int32_t kind) {
  if (name.empty()) {
    SetSelectionBinding(nullptr);
    return;
  }
  auto* binding = new VGridVarData(name, kind);
  binding->arrayKind = 7;
  binding->ResolveReference();
  SetSelectionBinding(binding);
}

// An undefined variable is not grown: the next synchronisation makes it.
void VFormGridView::GrowSelection(int32_t size) {
  VGridVarData* selection = GetSelectionBinding();
  ValueCell cell;
  if (!ReadArray(selection, kValBooleanArray, &cell) || CellCount(cell) >= size) return;
  selection->SetElementCount(size);
}

void VFormGridView::SelectRows(int32_t first, int32_t count, int32_t mode, bool* changed,
                               bool grow) {
  bool any = false;
  VGridVarData* selection = GetSelectionBinding();
  if (selection == nullptr) {
    SelectOwnRows(first, count, mode, &any);
    if (changed != nullptr) *changed = any;
    return;
  }
  if (changed != nullptr) *changed = false;
  if (mode < 0 || mode > 2) return;
  if (grow) GrowSelection(first > 0 ? first + count - 1 : count);
  ValueCell cell;
  if (!ReadArray(selection, kValBooleanArray, &cell) || !CellStorage(cell)) return;
  const int32_t size = std::min(CellCount(cell), ArrayUsableCount(cell));
  const bool oneRow = GetSelectionMode() == 1;
  int32_t from = 1, to = size;
  if (first > 0) {
    from = first;
    to = int32_t(std::min<int64_t>(int64_t(first) + count - 1, size));
  } else if (mode == 1 && oneRow) {
    to = std::min(1, size);
  }
  {
    StorageLock lock(CellStorage(cell));
    uint8_t* bits = lock.bytes();
    if (mode == 1 && oneRow) {
      // One row at a time: adding replaces, and what counts as a change is
      // whether anything was selected before.
      for (int32_t i = 1; i <= size; ++i) {
        if (StorageBit(bits, i)) any = true;
        SetStorageBit(bits, i, false);
      }
      for (int32_t i = from; i <= to; ++i) SetStorageBit(bits, i, true);
    } else {
      for (int32_t i = 1; i <= size; ++i) {
        const bool inRange = i >= from && i <= to;
        const bool was = StorageBit(bits, i);
        bool now = was;
        if (mode == 0) now = inRange;
        else if (inRange) now = mode == 1;
        if (now != was) {
          SetStorageBit(bits, i, now);
          any = true;
        }
      }
    }
  }
  selection->Write(cell);
  if (changed != nullptr) *changed = any;
}

void VFormGridView::SelectColumns(int32_t first, int32_t count, int32_t mode, bool* changed) {
  if (changed != nullptr) *changed = false;
  if (mode < 0 || mode > 2) return;
  const int32_t size = int32_t(columnFlags_.size()) - 1;
  if (first <= 0) first = 1;
  const int32_t last = int32_t(std::min<int64_t>(int64_t(first) + count - 1, size));
  for (int32_t i = 1; i <= size; ++i) {
    const bool inRange = i >= first && i <= last;
    const uint8_t was = columnFlags_[size_t(i)];
    uint8_t now = was;
    if (mode == 0) now = inRange ? 1 : 0;
    else if (inRange) now = mode == 1 ? 1 : 0;
    if (now != was && changed != nullptr) *changed = true;
    columnFlags_[size_t(i)] = now;
  }
}

void VFormGridView::SetCurrentRow(int32_t row, bool refresh) {
  for (int32_t k = 1; k <= CountColumns(); ++k) {
    VGridColumn* c = GetColumn(k);
    if (c != nullptr && c->data) c->data->SetCurrentElement(row, refresh);
  }
  if (VGridVarData* selection = GetSelectionBinding()) {
    selection->Refresh();
    selection->SetCurrentElement(row, refresh);
  }
  for (int32_t kind = 0; kind < kGridRowBindings; ++kind) {
    if (VGridVarData* binding = GetRowBinding(kind)) {
      binding->Refresh();
      binding->SetCurrentElement(row, refresh);
    }
  }
}

void VFormGridView::SetCurrentRowIfValid(int32_t row) {
  if (row > 0 && row <= GetSelectionArraySize()) currentRow_ = row;
}

void VFormGridView::EnsureRowVariables() {
  ValueCell cell;
  VGridVarData* selection = GetSelectionBinding();
  if (selection != nullptr && selection->reference[0] != 0 &&
      !ReadArray(selection, kValBooleanArray, &cell)) {
    ReplaceByEmptyArray(selection, kValBooleanArray, 0);
  }
  for (int32_t kind = 0; kind < kGridRowBindings; ++kind) {
    VGridVarData* binding = GetRowBinding(kind);
    if (binding != nullptr && binding->reference[0] != 0 &&
        !ReadArray(binding, kValLongArray, &cell)) {
      ReplaceByEmptyArray(binding, kValLongArray, 0);
    }
  }
}

void VFormGridView::SyncSelectionArray(int32_t rows, bool* changed) {
  VGridVarData* selection = GetSelectionBinding();
  if (selection == nullptr || selection->reference[0] == 0) return;
  ValueCell cell;
  if (!ReadArray(selection, kValBooleanArray, &cell)) {
    // A variable of another type becomes a boolean array with no row
    // selected.
    ReplaceByEmptyArray(selection, kValBooleanArray, rows);
    *changed = true;
  } else if (CellCount(cell) != rows) {
    const int32_t before = CellCount(cell);
    selection->SetElementCount(rows);
    // Rows that come back past the old end start deselected (a resize
    // zeroes new elements; this states it for a shrink that kept bits).
    for (int32_t i = before + 1; i <= rows; ++i) {
      VBoolean no(false);
      selection->SetElement(i, &no);
    }
    *changed = true;
  }
  selection->Refresh();
}

void VFormGridView::SyncRowArrays(int32_t rows, bool* changed) {
  for (int32_t kind = 0; kind < kGridRowBindings; ++kind) {
    VGridVarData* binding = GetRowBinding(kind);
    ValueCell cell;
    if (binding == nullptr || !ReadArray(binding, kValLongArray, &cell)) continue;
    const int32_t before = CellCount(cell);
    if (before == rows) continue;
    binding->SetElementCount(rows);
    MarkUnset(binding, before + 1, rows);
    binding->Refresh();
    *changed = true;
  }
}

bool VFormGridView::SyncRowCount() {
  bool changed = false;
  int32_t rows = INT32_MAX;
  int32_t editColumn = 0, editRow = 0;
  const bool editing = IsEditing() && GetCurrentCell(&editColumn, &editRow);
  for (int32_t k = 1; k <= CountColumns(); ++k) {
    VGridColumn* c = GetColumn(k);
    if (c == nullptr) continue;
    if (VGridHeader* header = c->GetHeader()) {
      header->CreateVariableIfUndefined();
      if (header->RefreshSortIndicator()) {
        changed = true;
        if (header->sortIndicator == 1 || header->sortIndicator == 2) SetSortedColumn(k);
      }
    }
    if (!c->data) continue;
    if (c->data->Refresh()) {
      changed = true;
      if (editing && editColumn == k && GetEditor() != nullptr) {
        VGridFormat format;
        c->GetEffectiveFormat(&format);
        GetEditor()->SetValue(c->data->GetElement(editRow), format);
      }
    }
    rows = std::min(rows, c->data->GetCount());
  }
  if (rows == INT32_MAX) rows = 0;
  SyncSelectionArray(rows, &changed);
  SyncRowArrays(rows, &changed);
  if (rows != CountRows()) {
    // An edit of a row that went away ends keeping its text, quietly.
    if (editing && editRow > rows) EndCellEdit(editColumn, true);
    SetRowCountByInsertDelete(rows, true);
    changed = true;
  }
  return changed;
}

void VFormGridView::InsertRow(int32_t position) {
  const int32_t size = GetSelectionBinding() != nullptr ? GetSelectionArraySize() : CountRows();
  if (position <= 0) position = 1;
  if (position > size + 1) position = size + 1;
  for (int32_t k = 1; k <= CountColumns(); ++k) {
    VGridColumn* c = GetColumn(k);
    if (c != nullptr && c->data) c->data->InsertElements(position, 1);
  }
  if (VGridVarData* selection = GetSelectionBinding()) selection->InsertElements(position, 1);
  for (int32_t kind = 0; kind < kGridRowBindings; ++kind) {
    if (VGridVarData* binding = GetRowBinding(kind)) {
      if (binding->InsertElements(position, 1)) MarkUnset(binding, position, position);
    }
  }
  SyncRowCount();
}

void VFormGridView::DeleteRowFromArrays(int32_t row) {
  if (row < 1 || row > GetSelectionArraySize()) return;
  for (int32_t k = 1; k <= CountColumns(); ++k) {
    VGridColumn* c = GetColumn(k);
    if (c != nullptr && c->data) c->data->DeleteElements(row, 1);
  }
  GetSelectionBinding()->DeleteElements(row, 1);
  for (int32_t kind = 0; kind < kGridRowBindings; ++kind) {
    if (VGridVarData* binding = GetRowBinding(kind)) binding->DeleteElements(row, 1);
  }
  SyncRowCount();
}

int32_t VFormGridView::RaiseEvent(GridEventTarget target, int32_t event, int32_t column) {
  return runner_ != nullptr ? runner_->RunGridEvent(target, event, column) : 0;
}
