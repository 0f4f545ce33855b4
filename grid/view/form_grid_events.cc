// The list box's keys, clicks on cells and headers, hover over the header
// row, its periodic pass and the messages of its cell editors and controls.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "grid/model/grid_lists.h"
#include "grid/view/form_grid_view.h"
#include "grid/view/grid_column_trackers.h"
#include "grid/view/grid_cell_controls.h"
#include "grid/view/grid_cell_values.h"
#include "gui/frames/key_switch.h"
#include "kernel/values/vstring_kinds.h"
#include "drawing/painters/vpainter.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"

namespace {

// The list box's character codes.
enum : uint8_t {
  kCharHome = 1,
  kCharEnd = 4,
  kCharTab = 9,
  kCharPageUp = 11,
  kCharPageDown = 12,
  kCharReturn = 13,
  kCharEscape = 27,
  kCharDown = 31,
  kCharUp = 30,
  kCharSpace = 32,
};

// Messages of the cell editors and controls.
constexpr int32_t kNotifyEndCellEdit = -972;
constexpr int32_t kNotifyDropDownChoice = 20000;
constexpr int32_t kNotifyControlValue = 20001;

// The character code of a key: the event's character byte, or for a key
// made by the program the code its framework key stands for.
uint8_t CharacterOf(const VKeySwitch& key) {
  if (key.IsValid()) return key.GetMacChar();
  switch (key.GetKey()) {
    case kKeyLeft: return 28;
    case kKeyRight: return 29;
    case kKeyUp: return kCharUp;
    case kKeyDown: return kCharDown;
    case 142: return kCharPageUp;
    case 143: return kCharPageDown;
    case 144: return kCharHome;
    case 145: return kCharEnd;
    case 147: return 127;
    case kKeyBackspace: return 8;
    case kKeyEscape: return kCharEscape;
    case kKeyEnter:
    case kKeyReturn: return kCharReturn;
    case kKeyTab: return kCharTab;
    default: return key.GetMacChar();
  }
}

std::string TextOf(const VValue& value) {
  VMacText text;
  value.GetString(&text);
  char buffer[256] = {};
  text.ToCString(buffer, sizeof buffer, 0);
  return buffer;
}

// Two values compare as texts when both are strings.
bool SameValue(const VValue& a, const VValue& b) {
  if (a.GetValueKind() == kValueKindString && b.GetValueKind() == kValueKindString) {
    VMacText x, y;
    a.GetString(&x);
    b.GetString(&y);
    return x.CompareTo(&y, true) == 0;
  }
  return a.CompareTo(&b) == 0;
}

}  // namespace

// --- Keys ------------------------------------------------------------------------------------

int16_t VFormGridView::HandleKeyDown(const VKeySwitch& key) {
  // A key typed after the double-click time of a click that asked for an
  // edit belongs to that edit: on a busy machine it can be read before the
  // periodic pass has opened it.
  if ((pending_ & kPendingEdit) != 0 && key.IsValid() &&
      key.GetEvent().when - recorder_.ticks > TbxDoubleClickTicks()) {
    StartPendingEdit();
  }
  uint8_t character = CharacterOf(key);
  int32_t column = 0, row = 0;
  if (GetCurrentCell(&column, &row)) {
    if (IsEditing()) {
      // The column's method sees the keystroke first and may replace it.
      currentKeystroke_ = character;
      RaiseEvent(GridEventTarget::kColumn, 17, column);
      character = currentKeystroke_;
    }
    bool backwards = key.IsShift();
    switch (character) {
      case kCharTab: MoveToNextCell(column, row, backwards); return 0;
      case kCharDown:
      case kCharSpace: {
        // The cell's own control: down opens a drop-down, space toggles a
        // check box, while no text edit is open.
        VGridColumn* c = GetColumn(column);
        VGridControlView* control = c != nullptr ? c->cellControl : nullptr;
        const bool fits = control != nullptr && !IsEditing() &&
                          (character == kCharDown ? control->IsDropDown() : control->IsCheckBox());
        if (!fits) break;
        SetControlCell(column, row);
        c->ActivateCellControl(this, column, row);
        return 0;
      }
      case kCharReturn:
      case kCharEscape: {
        FinishCellEdit(column, character == kCharReturn);
        Invalidate(0);
        bool changed = false;
        SelectRows(row, 1, 0, &changed);
        currentRow_ = row;
        return 0;
      }
      default: break;
    }
    if (IsEditing()) {
      const int16_t answer = GetEditor()->HandleKey(key);
      currentKeystroke_ = character;
      RaiseEvent(GridEventTarget::kColumn, 28, column);
      currentKeystroke_ = character;
      RaiseEvent(GridEventTarget::kColumn, 45, column);
      if (answer != 2 && answer != 3) return answer;
      MoveToNextCell(column, row, answer == 3);
      return 0;
    }
  }
  VSplittedPane* pane = GetCurrentPane();
  switch (character) {
    case kCharHome: ScrollRowIntoView(pane, 1, false, true); break;
    case kCharEnd: ScrollRowIntoView(pane, CountRows(), false, true); break;
    case kCharPageUp:
    case kCharPageDown: {
      VCellScrolledView* cells = pane != nullptr ? VCellView::CellsOf(pane) : nullptr;
      const int32_t height = cells != nullptr ? cells->GetHeight() : 0;
      ScrollBy(0, character == kCharPageUp ? -height : height, false, true, true);
      break;
    }
    case kCharUp:
    case kCharDown: MoveByKey(character == kCharUp, key.IsShift()); break;
    default: break;
  }
  return 0;
}

// Up and down move the current row; with Shift the selection runs from the
// anchor (where the Shift move started) to the current row.
void VFormGridView::MoveByKey(bool up, bool shift) {
  const int32_t rows = CountRows();
  if (rows < 1) return;
  const int32_t from = currentRow_;
  bool changed = false;
  int32_t to;
  if (from < 1 || from > rows) {
    to = up ? rows : 1;
    if (!shift) anchor_ = 0;
    else if (anchor_ == 0) anchor_ = to;
    SelectRows(to, 1, 0, &changed);
  } else {
    if (up ? from == 1 : from == rows) return;
    if (!shift) anchor_ = 0;
    else if (anchor_ == 0) anchor_ = from;
    to = from + (up ? -1 : 1);
    if (anchor_ == 0) SelectRows(to, 1, 0, &changed);
    else if (up ? to < anchor_ : to > anchor_) SelectRows(to, 1, 1, &changed);
    else SelectRows(from, 1, 2, &changed);
  }
  currentRow_ = to;
  ScrollRowIntoView(GetCurrentPane(), to, false, true);
  SetDataCurrentRow(to);
  lastClickColumn_ = 0;
  lastClickRow_ = to;
  if (changed) {
    RaiseEvent(GridEventTarget::kListBox, 31, 0);
    Invalidate(0);
  }
}

// Tab (and a full filtered entry) ends the edit keeping its text and opens
// the next enterable cell, wrapping to the next row and past the last row
// to the first.
void VFormGridView::MoveToNextCell(int32_t column, int32_t row, bool backwards) {
  FinishCellEdit(column, true);
  int32_t nextColumn = 0, nextRow = 0;
  if (!FindNextEditableCell(column, row, &nextColumn, &nextRow, backwards, backwards) ||
      (nextColumn == column && nextRow == row)) {
    Invalidate(0);
    return;
  }
  VSplittedPane* pane = GetCurrentPane();
  ScrollColumnIntoView(pane, nextColumn, true);
  ScrollRowIntoView(pane, nextRow, false, true);
  if (nextRow != row) SetDataCurrentRow(nextRow);
  lastClickColumn_ = nextColumn;
  lastClickRow_ = nextRow;
  EditCell(nextColumn, nextRow);
}

void VFormGridView::SetDataCurrentRow(int32_t row) { SetCurrentRow(row, false); }

bool VFormGridView::SelectAll() {
  if (IsEditing()) return GetEditor()->SelectAll();
  if (GetSelectionMode() != 3) return false;
  bool changed = false;
  SelectRows(1, CountRows(), 0, &changed);
  if (changed) {
    RaiseEvent(GridEventTarget::kListBox, 31, 0);
    Invalidate(0);
  }
  return true;
}

// --- Cell clicks -------------------------------------------------------------------------------

void VFormGridView::ClickCell(VCellScrolledView* pane, int32_t column, int32_t row, VClic& click) {
  controlColumn_ = column;
  controlRow_ = row;
  int32_t editColumn = 0, editRow = 0;
  const bool wasEditing = GetCurrentCell(&editColumn, &editRow);
  if (wasEditing) {
    FinishCellEdit(editColumn, true);
    Invalidate(0);
  }
  const bool isColumn = column >= 1 && column <= CountColumns();
  const bool isRow = row >= 1 && row <= CountRows();
  lastClickColumn_ = isColumn ? column : 0;
  lastClickRow_ = isRow ? row : 0;
  if (!isColumn) return;
  recorder_.column = column;
  recorder_.row = row;
  recorder_.pane = pane;
  recorder_.ticks = click.GetTime();
  pending_ = 0;
  SetDataCurrentRow(isRow ? row : 0);
  if (isRow) {
    const VPoint inCell{click.h - GetColumnLeft(column, false), click.v - GetRowTop(row, false)};
    if (GetColumn(column)->ClickCellControl(this, column, row, inCell)) return;
  }

  bool changed = false;
  if (click.IsContextual()) {
    if (isRow && !IsRowSelected(row)) {
      SelectRows(row, 1, 0, &changed);
      Invalidate(0);
    }
    RaiseEvent(GridEventTarget::kColumn, 4, column);
  } else if (click.GetClickCount() > 1) {
    if (isRow) {
      SelectRows(row, 1, 1, &changed);
    } else {
      DeselectAll(&changed);
      currentRow_ = 0;
    }
    Invalidate(0);
    RaiseEvent(GridEventTarget::kColumn, 13, column);
  } else if (isRow && (click.IsCommand() || click.IsOption() || click.IsShift())) {
    RaiseEvent(GridEventTarget::kColumn, 4, column);
    ClickWithModifiers(row, click, &changed);
    Invalidate(0);
  } else if (isRow) {
    const bool wasSelected = IsRowSelected(row);
    SelectRows(row, 1, 0, &changed);
    currentRow_ = row;
    if (changed) {
      Invalidate(0);
      if (runner_ != nullptr) runner_->RedrawForm();
    }
    int32_t target = rowDragAllowed != 0 ? TrackRowDrag(pane, row, click) : 0;
    if (target > 0 && target != row && target != row + 1) {
      if (row < target) --target;
      MoveRow(row, target);
      bool moved = false;
      SelectRows(target, 1, 0, &moved);
      changed = changed || moved;
      currentRow_ = lastClickRow_ = lastRowMove_[1] = target;
      lastRowMove_[0] = row;
      lastClickColumn_ = 0;
      ForgetSort();
      Invalidate(0);
      RaiseEvent(GridEventTarget::kListBox, 34, 0);
    } else {
      VGridColumn* c = GetColumn(column);
      if (c->enterable != 0 && c->IsTextEntryColumn() && wasSelected &&
          (!wasEditing || editRow == row)) {
        // The edit starts once the double-click time after the click has
        // passed without a second click (the periodic pass starts it).
        recorder_.ticks = click.GetTime();
        pending_ |= kPendingEdit;
      }
      RaiseEvent(GridEventTarget::kColumn, 4, column);
    }
  } else {
    DeselectAll(&changed);
    currentRow_ = 0;
    Invalidate(0);
    RaiseEvent(GridEventTarget::kColumn, 4, column);
  }
  if (changed) RaiseEvent(GridEventTarget::kListBox, 31, 0);
}

void VFormGridView::ClickWithModifiers(int32_t row, const VClic& click, bool* changed) {
  if (GetSelectionMode() != 3) {
    if (click.IsCommand() && IsRowSelected(row)) SelectRows(row, 1, 2, changed);
    else SelectRows(row, 1, 0, changed);
    return;
  }
  if (click.IsShift()) {
    const int32_t from = currentRow_ >= 1 ? currentRow_ : row;
    const int32_t first = std::min(from, row), last = std::max(from, row);
    SelectRows(first, last - first + 1, 0, changed);
  } else if (click.IsCommand()) {
    if (IsRowSelected(row)) {
      SelectRows(row, 1, 2, changed);
    } else {
      SelectRows(row, 1, 1, changed);
      currentRow_ = row;
    }
  } else {
    SelectRows(row, 1, 0, changed);
    currentRow_ = row;
  }
}

// --- Header clicks and hover -------------------------------------------------------------------

void VFormGridView::ClickColumnHeader(VCellScrolledView* pane, int32_t column, int32_t,
                                      VClic& click) {
  ClickHeader(pane, column, click);
}

void VFormGridView::ClearColumnFlags() { std::fill(columnFlags_.begin(), columnFlags_.end(), 0); }

// The method of the column answered its header click with a value other
// than 0 (its last result, kept by the list box): no sort then.
bool VFormGridView::HeaderMethodRefusedSort(int32_t column) const {
  const int16_t method = GetColumnMethodNumber(column);
  return method != 0 && runner_ != nullptr && runner_->GetMethodResult(method) != 0;
}

void VFormGridView::ClickHeader(VCellScrolledView* pane, int32_t column, VClic& click) {
  if (column < 1 || column > CountColumns()) return;
  if (click.IsContextual()) {
    RaiseEvent(GridEventTarget::kHeader, 42, column);
    return;
  }
  if (TrackColumnResize(pane, column, click)) {
    RaiseEvent(GridEventTarget::kColumn, 33, resizedColumn_ > 0 ? resizedColumn_ : column);
    return;
  }
  if (click.IsCommand() || click.IsOption() || click.IsShift()) return;
  columnFlags_.resize(size_t(CountColumns()) + 1, 0);
  ClearColumnFlags();
  columnFlags_[size_t(column)] = 1;
  Invalidate(0);
  const int32_t target = TrackColumnDrag(pane, column, click);
  if (target > 0 && target != column) {
    MoveColumn(column, target);
    lastColumnMove_[0] = column;
    lastColumnMove_[1] = target;
    RaiseEvent(GridEventTarget::kColumn, 32, target);
  } else if (RaiseEvent(GridEventTarget::kHeader, 42, column) == 0 && sortOnHeaderClick != 0 &&
             !HeaderMethodRefusedSort(column)) {
    if (IsMouseButtonDown()) {
      // Sorted when the button is released over the header.
      recorder_.column = column;
      recorder_.row = 0;
      pending_ |= kPendingHeaderPress;
    } else {
      SortByColumn(column, -1);
      RaiseEvent(GridEventTarget::kHeader, 30, column);
    }
  }
  if ((pending_ & kPendingHeaderPress) == 0) ClearColumnFlags();
  Invalidate(0);
}

void VFormGridView::SetHeaderState(int32_t column, uint8_t state) {
  if (VGridHeader* header = GetHeader(column)) {
    if (header->state == state) return;
    header->state = state;
    Invalidate(0);
  }
}

void VFormGridView::TrackHeaderHover(const VPoint& point) {
  if (!AreColumnHeadersShown() || (pending_ & kPendingHeaderPress) != 0) return;
  int32_t column = 0;
  if (point.v >= 0 && point.v < GetHeaderHeight(false)) {
    VSplittedPane* pane = GetCurrentPane();
    VCellScrolledView* cells = pane != nullptr ? VCellView::CellsOf(pane) : nullptr;
    const int32_t scroll = cells != nullptr ? cells->GetScrollOffset().h : 0;
    column = GetColumnAtPosition(point.h + scroll, false);
  }
  if (column < 1 || column > CountColumns()) {
    if (hoveredHeader_ > 0) SetHeaderState(hoveredHeader_, 0);
    hoveredHeader_ = -1;
    return;
  }
  if (column == hoveredHeader_) return;
  if (hoveredHeader_ > 0) SetHeaderState(hoveredHeader_, 0);
  SetHeaderState(column, 2);
  hoveredHeader_ = column;
}

void VFormGridView::EndHeaderHover() {
  if (hoveredHeader_ > 0 && (pending_ & kPendingHeaderPress) == 0) {
    SetHeaderState(hoveredHeader_, 0);
  }
  hoveredHeader_ = -1;
}

// --- The periodic pass -------------------------------------------------------------------------

void VFormGridView::OnIdle(bool flag) {
  VGridView::OnIdle(flag);
  Activated(flag ? 1 : 0);
}

void VFormGridView::Activated(int32_t) {
  if ((pending_ & kPendingEdit) != 0) {
    if (IsMouseButtonDown()) {
      recorder_.ticks = TbxTickCount();
    } else if (TbxTickCount() - recorder_.ticks > TbxDoubleClickTicks()) {
      StartPendingEdit();
    }
  }
  if ((pending_ & kPendingHeaderPress) != 0 && !IsMouseButtonDown()) {
    const int32_t column = recorder_.column;
    if (PointerInHeader(column)) {
      SortByColumn(column, -1);
      RaiseEvent(GridEventTarget::kHeader, 30, column);
    }
    pending_ &= ~uint32_t(kPendingHeaderPress);
    if (column >= 1 && size_t(column) < columnFlags_.size()) columnFlags_[size_t(column)] = 0;
    Invalidate(0);
  }
  if ((pending_ & kPendingRedraw) != 0) {
    Invalidate(0);
    pending_ = 0;
  }
}

void VFormGridView::StartPendingEdit() {
  pending_ = 0;
  VGridColumn* c = GetColumn(recorder_.column);
  if (c == nullptr || !c->IsTextEntryColumn()) return;
  RaiseEvent(GridEventTarget::kColumn, 41, recorder_.column);
  VSplittedPane* pane = GetCurrentPane();
  ScrollColumnIntoView(pane, recorder_.column, true);
  ScrollRowIntoView(pane, recorder_.row, false, true);
  EditCell(recorder_.column, recorder_.row);
}

bool VFormGridView::PointerInHeader(int32_t column) const {
  if (column < 1 || column > CountColumns()) return false;
  const VPoint p = GetMouseInView();
  VSplittedPane* pane = GetCurrentPane();
  VCellScrolledView* cells = pane != nullptr ? VCellView::CellsOf(pane) : nullptr;
  const int32_t scroll = cells != nullptr ? cells->GetScrollOffset().h : 0;
  return p.v >= 0 && p.v < GetHeaderHeight(false) &&
         GetColumnAtPosition(p.h + scroll, false) == column;
}

// --- The mouse ---------------------------------------------------------------------------------

bool VFormGridView::IsMouseButtonDown() const { return TbxMouseButtonHeld(); }

VPoint VFormGridView::GetGlobalOrigin() {
  VPoint origin;
  if (runner_ != nullptr && runner_->GetViewOrigin(&origin)) return origin;
  return VGridView::GetGlobalOrigin();
}

VPoint VFormGridView::GetMouseInView() const {
  TbxPoint global{};
  TbxMouseGetGlobal(&global);
  const VPoint origin = const_cast<VFormGridView*>(this)->GetGlobalPosition();
  return VPoint{global.h - origin.h, global.v - origin.v};
}

// The row boundary nearest the pointer: row k's top half drops before k,
// its bottom half after it.
int32_t VFormGridView::TrackRowDrag(VCellScrolledView* pane, int32_t row, const VClic& click) {
  if (pane == nullptr) return 0;
  // A list box on a form drags its rows as form objects are dragged, so
  // that they can land on another object too; only a drop back onto this
  // list box moves them.
  if (runner_ != nullptr) {
    int32_t target = -1;
    bool here = false;
    if (!runner_->DragRows(click, &target, &here) || !here) return 0;
    return target > 0 && target != row ? target : 0;
  }
  VPoint last{click.h, click.v};
  bool moved = false;
  while (IsMouseButtonDown()) {
    const VPoint p = GetMouseInView();
    if (p.h != last.h || p.v != last.v) moved = true;
    last = p;
  }
  if (!moved) return 0;
  const int32_t y = last.v - GetHeaderHeight(false) + pane->GetScrollOffset().v;
  int32_t target = GetRowAtPosition(y, false);
  if (target < 1) return y < 0 ? 1 : CountRows() + 1;
  if (y - GetRowTop(target, false) > GetRowHeight(target, false) / 2) ++target;
  return target == row ? 0 : target;
}

// The header's image follows the pointer over the header row, with a marker
// where the column would land; the answer is its new place, 0 for none.
int32_t VFormGridView::TrackColumnDrag(VCellScrolledView* pane, int32_t column,
                                       const VClic& click) {
  if (pane == nullptr || column <= fixedColumns) return 0;
  const int32_t scroll = pane->GetScrollOffset().h;
  int32_t x = click.h - scroll;
  VGridColumnDragger dragger(this, column, fixedColumns, x);
  const int32_t last = GetLastVisibleColumn();
  dragger.Start(scroll, pane->GetWidth(), last > 0 ? GetColumnRight(last, false) : 0);
  while (IsMouseButtonDown()) {
    const int32_t now = GetMouseInView().h;
    if (now == x) continue;
    dragger.Track(now - x);
    x = now;
    if (TbxPortGet() != 0) {
      VScreenPainter painter(TbxPortGet());
      dragger.DrawFeedback(painter, GetLeft(), GetTop());
    }
  }
  Invalidate(0);
  return dragger.GetNewPosition();
}

// A click on a column's border (or just right of it, the border on the
// column's left) resizes that column while the button is down.
bool VFormGridView::TrackColumnResize(VCellScrolledView* pane, int32_t, const VClic& click) {
  resizedColumn_ = 0;
  if (pane == nullptr) return false;
  int32_t editColumn = 0, editRow = 0;
  if (GetCurrentCell(&editColumn, &editRow)) FinishCellEdit(editColumn, true);
  if (!AreColumnsResizable()) return false;
  const int32_t d = FindResizedColumn(*this, click.h, true);
  if (d == 0) return false;
  const int32_t scroll = pane->GetScrollOffset().h;
  int32_t x = click.h - scroll;
  VGridColumnSizer sizer(this, d, x);
  const int32_t last = GetLastVisibleColumn();
  sizer.Start(scroll, pane->GetWidth(), last > 0 ? GetColumnRight(last, false) : 0);
  while (IsMouseButtonDown()) {
    const int32_t now = GetMouseInView().h;
    if (now != x) sizer.Track(now - x);
    x = now;
  }
  resizedColumn_ = d;
  Relayout(true);
  return true;
}

// --- Messages ------------------------------------------------------------------------------------

bool VFormGridView::Notify(VFrame* sender, int32_t code, intptr_t data) {
  if (code == kNotifyEndCellEdit) {
    int32_t column = 0, row = 0;
    if (GetCurrentCell(&column, &row)) {
      FinishCellEdit(column, true);
      Invalidate(0);
    }
    return VGridView::Notify(sender, code, data);
  }
  if (code != kNotifyDropDownChoice && code != kNotifyControlValue) {
    return VGridView::Notify(sender, code, data);
  }
  auto* source = dynamic_cast<VGridChoiceSource*>(sender);
  if (source == nullptr) return true;
  std::unique_ptr<VValue> chosen(source->GetChosenValue());
  if (chosen) ApplyChoice(code, *chosen);
  return true;
}

void VFormGridView::ApplyChoice(int32_t message, const VValue& chosen) {
  const int32_t column = controlColumn_, row = controlRow_;
  VGridColumn* c = GetColumn(column);
  if (c == nullptr || !c->data || row < 1 || row > CountRows()) return;
  const int32_t kind = c->data->GetValueKind();
  std::unique_ptr<VValue> value;
  if (message == kNotifyDropDownChoice && kind == kValueKindBoolean) {
    VGridFormat format;
    c->GetEffectiveFormat(&format);
    auto* trueText = new VMacText;
    trueText->FromCString(format.trueText.c_str(), kEncodingMacRoman);
    std::unique_ptr<VValue> expected(trueText);
    ExpandTextReference(expected.get());
    value = std::make_unique<VBoolean>(SameValue(chosen, *expected));
  } else if (message == kNotifyDropDownChoice) {
    value.reset(TextToCellValue(TextOf(chosen), *c));
    if (!value) return;
  } else {
    value.reset(chosen.Clone());
  }
  std::unique_ptr<VValue> current(c->data->GetElement(row));
  if (message == kNotifyDropDownChoice && c->choiceMapping == 1 &&
      (kind == kValueKindWord || kind == kValueKindLong || kind == kValueKindReal)) {
    const std::string text = TextOf(chosen);
    int32_t key = 0;
    bool found = false;
    if (c->HasSecondList() && c->secondList == -1) {
      for (size_t i = 0; i < c->choices.size() && !found; ++i) {
        if (c->choices[i] == text) key = int32_t(i + 1), found = true;
      }
    } else if (c->HasSecondList()) {
      found = FindListItemKey(c->secondList, text, &key);
    } else if (c->firstList != -1) {
      found = FindListItemKey(c->firstList, text, &key);
    }
    if (!found || key == current->GetLong()) return;
    value = std::make_unique<VLong>(key);
  } else if (c->choiceMapping != 0 || SameValue(*value, *current)) {
    return;
  }
  c->data->SetElement(0, current.get());
  c->data->SetElement(row, value.get());
  c->data->SetCurrentElement(row, false);
  RaiseEvent(GridEventTarget::kColumn, 20, column);
}

void VFormGridView::EndEditing(VFrame* frame) {
  if (frame != nullptr &&
      (frame->GetKind() == kGridTextEditorKind || frame->GetKind() == kGridDropDownKind)) {
    return;
  }
  int32_t column = 0, row = 0;
  if (!GetCurrentCell(&column, &row)) return;
  FinishCellEdit(column, false);
  bool changed = false;
  SelectRows(row, 1, 0, &changed);
  currentRow_ = row;
}
