#include "grid/view/form_grid.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/objects/form_object_ref.h"
#include "forms/records/form_records.h"
#include "grid/view/grid_format_text.h"
#include "gui/frames/key_switch.h"
#include "gui/scroll/scrolled_view.h"
#include "gui/split/view_splitter.h"
#include "kernel/files/handle_stream.h"
#include "kernel/system/vclic.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/runtime/clipboard_glue_colors.h"
#include "shell/toolbar/tooltips.h"

namespace {

// The record's handle of the stored settings (settings stream, format 1).
constexpr int32_t kGridSettings = 106;
constexpr uint8_t kModeOneSubObject = 1, kModeNoSubObject = 2, kModeAllSubObjects = 0;

std::string RecordName(TbxHandle record, int32_t at) {
  unsigned char n[32] = {};
  if (TbxHandleGetSize(record) >= at + 32)
    std::memcpy(n, static_cast<const uint8_t*>(TbxHandleDeref(record)) + at, 32);
  return std::string(reinterpret_cast<const char*>(n + 1), std::min<uint8_t>(n[0], 31));
}

// A language pointer to a bound variable; none without a name.
VPointer* PointerTo(const unsigned char reference[32], int32_t kind) {
  if (reference[0] == 0) return nullptr;
  unsigned char name[32] = {};
  name[0] = std::min<uint8_t>(reference[0], 31);
  std::memcpy(name + 1, reference + 1, name[0]);
  return new (std::nothrow) VPointer(VariablePointerDesc(name, kind == 2), 0);
}

}  // namespace

bool VGridAsyncOpScrollList::Run(VGridView* view) {
  if (view == nullptr) return false;
  const bool alignTop = Pop() != 0;
  const int32_t row = Pop();
  auto* pane = static_cast<VSplittedPane*>(view->GetCurrentPane());
  view->ScrollRowIntoView(pane, row, alignTop, false);
  return true;
}

// ---- construction ----

VFormGrid::VFormGrid(VFormContext* context, TbxHandle record, int16_t page)
    : VFormFrame(context, record, page) {
  BuildView();
}

VFormGrid::~VFormGrid() {
  if (const TbxHandle settings = ObjGetHandle(record_, kGridSettings)) {
    TbxHandleDispose(settings);
    ObjPutHandle(record_, kGridSettings, TbxHandle{});
  }
  queue_.clear();
}

VFormObject* MakeFormGrid(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormGrid(context, record, page);
}

void VFormGrid::BuildView() {
  if (view() != nullptr) return;
  auto* grid = new (std::nothrow) VFormGridView(nullptr, this);
  if (grid == nullptr) return;
  grid->SetEventRunner(this);
  grid->SetDropOwner(this);
  SetView(grid);
  if (TbxHandle settings = ObjGetHandle(record_, kGridSettings)) {
    // A damaged settings stream leaves the view with its defaults (the
    // reader applies nothing it could not read whole).
    VHandleStream stream(&settings);
    if (stream.OpenReading() == 0) {
      grid->ReadFromStream(&stream, 1);
      stream.CloseReading();
    }
  }
  grid->SetSelectionVariable(RecordName(record_, kGridVariableName),
                             ObjGet8(record_, kGridScope) == 2 ? 2 : 1);
  ResolveVariableNames();
  MakeColumnScripts();
  TbxRect r;
  GetDisplayRect(&r);
  grid->SetPosition(r.left, r.top, 0);
  grid->SetSize(std::max(0, r.right - r.left), std::max(0, r.bottom - r.top), 0);
}

// This program has no host callback: every name is its own reference.
void VFormGrid::ResolveVariableNames() {
  VFormGridView* grid = GetGridView();
  for (int32_t k = 1; k <= grid->CountColumns(); ++k) {
    VGridColumn* c = grid->GetColumn(k);
    if (c == nullptr) continue;
    if (VGridVarData* data = c->GetVarData(); data != nullptr && data->reference[0] == 0)
      data->ResolveReference();
    if (VGridHeader* header = c->GetHeader(); header != nullptr && header->reference[0] == 0)
      header->ResolveReference();
  }
  for (int32_t kind = 0; kind < kGridRowBindings; ++kind) {
    if (VGridVarData* b = grid->GetRowBinding(kind); b != nullptr && b->reference[0] == 0)
      b->ResolveReference();
  }
}

void VFormGrid::MakeColumnScripts() {
  VFormGridView* grid = GetGridView();
  for (int32_t k = 1; k <= grid->CountColumns(); ++k) {
    VGridColumn* c = grid->GetColumn(k);
    if (c == nullptr || c->methodNumber == 0) continue;
    VGridVarData* data = c->GetVarData();
    VGridHeader* header = c->GetHeader();
    unsigned char name[32] = {};
    const std::string n = data != nullptr ? data->variableName : c->name;
    name[0] = uint8_t(std::min<size_t>(n.size(), 31));
    std::memcpy(name + 1, n.data(), name[0]);
    VPointer* column = data != nullptr ? PointerTo(data->reference, data->variableKind) : nullptr;
    VPointer* head =
        header != nullptr ? PointerTo(header->reference, header->variableKind) : nullptr;
    AddSubObject(new (std::nothrow) VGridColumnScriptRef(name, c->methodNumber, c->eventMask[0],
                                                         c->eventMask[1], column, head));
  }
}

int32_t VFormGrid::GetSortColumn() const {
  const VFormGridView* grid = GetGridView();
  return grid != nullptr && grid->GetSortedColumn() > 0 ? grid->GetSortedColumn() : -1;
}

void VFormGrid::GetSelectionName(std::string* out) const {
  *out = RecordName(record_, kGridVariableName);
}

// ---- events ----

int32_t VFormGrid::RunGridEvent(GridEventTarget target, int32_t event, int32_t column) {
  VFormGridView* grid = GetGridView();
  VPointer* pointer = nullptr;
  uint8_t mode = event == 34 ? kModeAllSubObjects : kModeNoSubObject;
  int16_t method = 0;
  if (target != GridEventTarget::kListBox && grid != nullptr) {
    VGridColumn* c = grid->GetColumn(column);
    if (c == nullptr) return 0;
    if (target == GridEventTarget::kColumn) {
      if (VGridVarData* data = c->GetVarData())
        pointer = PointerTo(data->reference, data->variableKind);
    } else if (VGridHeader* header = c->GetHeader()) {
      pointer = PointerTo(header->reference, header->variableKind);
    }
    method = c->methodNumber;
    mode = method != 0 ? kModeOneSubObject : kModeNoSubObject;
  }
  auto* script = new (std::nothrow) VFrameScriptContext(uint8_t(event), pointer, mode, method);
  if (script == nullptr) {
    delete pointer;
    return 0;
  }
  SetPendingScriptContext(script);
  const int32_t result = RunPendingScriptContext();
  MarkForRedraw(false);
  return result;
}

void VFormGrid::Click(const FormClick& click) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  TbxRect r;
  GetDisplayRect(&r);
  VClic c(click.where.h - r.left, click.where.v - r.top, click.when);
  c.SetClickCount(click.clicks);
  c.SetShift((click.modifiers & kTbxShiftKey) != 0);
  c.SetCommand((click.modifiers & kTbxCmdKey) != 0);
  c.SetOption((click.modifiers & kTbxOptionKey) != 0);
  c.SetContextual((click.modifiers & kTbxContextualClick) != 0);
  grid->DispatchClick(c);
  Redraw();
}

int16_t VFormGrid::HandleKey(const ProcessEventRecord& event) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return 0;
  TbxEvent e{event.kind, event.message, event.when, event.where, event.modifiers};
  const int16_t taken = grid->HandleKeyDown(VKeySwitch(e));
  Redraw();
  return taken;
}

bool VFormGrid::GetViewOrigin(VPoint* out) const {
  auto* self = const_cast<VFormGrid*>(this);
  VFormWindow* w = self->context()->Root()->window();
  const TbxWindow window = w != nullptr ? w->GetHWND() : 0;
  if (window == 0) return false;
  const TbxRect content = TbxWindowContentRect(window);
  VFormGridView* grid = GetGridView();
  *out = VPoint{content.left + grid->GetLeft(), content.top + grid->GetTop()};
  return true;
}

void VFormGrid::OnIdle() {
  VFormFrame::OnIdle();
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  const uint32_t before = grid->GetPendingFlags();
  grid->Activated(0);
  if (before != grid->GetPendingFlags()) Redraw();
  // A pointer that rests over a header shows its tip.
  if (grid->IsVisible() && grid->AreColumnHeadersShown() && CurrentToolTip().window == 0 &&
      ToolTipIsDue())
    ShowTip();
}

void VFormGrid::ShowTip() {
  VFormGridView* grid = GetGridView();
  VFormWindow* w = context()->Root()->window();
  const TbxWindow window = w != nullptr ? w->GetHWND() : 0;
  if (grid == nullptr || window == 0) return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(window));
  TbxPoint mouse{};
  TbxMouseGetLocal(&mouse);
  TbxRect r;
  GetDisplayRect(&r);
  if (mouse.h >= r.left && mouse.h < r.right && mouse.v >= r.top && mouse.v < r.bottom)
    grid->ShowHeaderTip(VPoint{mouse.h - r.left, mouse.v - r.top});
  TbxPortSet(saved);
}

void VFormGrid::MouseMove(TbxPoint point) {
  VFormFrame::MouseMove(point);
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  TbxRect r;
  GetDisplayRect(&r);
  const int32_t before = grid->GetHoveredHeader();
  grid->TrackHeaderHover(VPoint{point.h - r.left, point.v - r.top});
  if (before != grid->GetHoveredHeader()) Redraw();
}

void VFormGrid::MouseLeave(TbxPoint point) {
  VFormFrame::MouseLeave(point);
  if (VFormGridView* grid = GetGridView()) {
    grid->EndHeaderHover();
    Redraw();
  }
}

// The view is drawn by this object, not through the window's frames: a
// change it made is drawn by invalidating the object.
bool VFormGrid::AcceptsFocusNow(int16_t) {
  VFormGridView* grid = GetGridView();
  return grid != nullptr && grid->IsVisible() && !IsHidden();
}

void VFormGrid::Redraw() { InvalidateIfShown(true); }

int32_t VFormGrid::GetMethodResult(int16_t method) const {
  int32_t result = 0;
  return FindByKey(method, &result) ? result : 0;
}

void VFormGrid::RedrawForm() {
  Redraw();
  if (context() != nullptr) context()->RedrawRoot();
}

// ---- the form object's life ----

void VFormGrid::Show() {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  PlaceView(grid);
  grid->SetVisible(true);
  grid->SyncRowCount();
}

void VFormGrid::Hide() {
  if (VFormGridView* grid = GetGridView()) grid->SetVisible(false);
}

bool VFormGrid::RefreshValue() {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return false;
  bool changed = grid->SyncRowCount();
  // The queue runs after the rows took the arrays' new contents.
  for (auto& operation : queue_) changed = operation->Run(grid) || changed;
  queue_.clear();
  hasQueue_ = false;
  if (changed) Redraw();
  return changed;
}

void VFormGrid::SetRecordState(bool) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  grid->EnsureRowVariables();
  for (int32_t k = 1; k <= grid->CountColumns(); ++k) {
    VGridColumn* c = grid->GetColumn(k);
    if (c == nullptr) continue;
    grid->SetColumnVisible(k, c->storedVisibility != 0, false);
    if (VGridHeader* header = c->GetHeader()) header->CreateVariableIfUndefined();
    if (VGridVarData* data = c->GetVarData()) data->CreateVariableIfUndefined();
    c->EnableCellControl(c->cellControlsEnabled != 0);
  }
  grid->Relayout(false);
}

bool VFormGrid::CanLeave(int16_t) {
  if (VFormGridView* grid = GetGridView()) {
    int32_t column = 0, row = 0;
    if (grid->IsEditing() && grid->GetCurrentCell(&column, &row) && grid->CommitCellEdit())
      grid->RaiseEvent(GridEventTarget::kColumn, 20, column);
  }
  return true;
}

void VFormGrid::GetNavigationKeys(FormKeySet* out) {
  *out = FormKeySet{};
  out->Set(9);
  out->Set(13);
  out->Set(3);
  // While a cell is edited Tab and Return move between cells instead.
  if (VFormGridView* grid = GetGridView(); grid != nullptr && grid->IsEditing()) {
    out->bits[9 / 8] &= uint8_t(~(1u << (9 % 8)));
    out->bits[13 / 8] &= uint8_t(~(1u << (13 % 8)));
  }
}

void VFormGrid::GetPointerDesc(VPointerDesc* out) {
  VFormGridView* grid = GetGridView();
  GridVariableDesignation ref;
  if (grid != nullptr && grid->IsEditing() && grid->GetCurrentColumnDataRef(&ref) &&
      ref.reference[0] != 0) {
    unsigned char name[32] = {};
    name[0] = std::min<uint8_t>(ref.reference[0], 31);
    std::memcpy(name + 1, ref.reference + 1, name[0]);
    *out = VariablePointerDesc(name, ref.kind == 2);
    return;
  }
  VFormFrame::GetPointerDesc(out);
}

void VFormGrid::SelectAll() {
  if (VFormGridView* grid = GetGridView(); grid != nullptr && grid->SelectAll()) Redraw();
}

bool VFormGrid::IsSelf(const VFormObjectRef* ref) { return VFormFrame::MatchesRef(ref); }

bool VFormGrid::MatchesRef(const VFormObjectRef* ref) {
  if (VFormFrame::MatchesRef(ref)) return true;
  VGridItemIterator items(this, ref);
  items.testListBox = 0;
  int32_t kind = 0, column = 0;
  return items.Next(&kind, &column);
}

// ---- designated items ----

void VFormGrid::SetHiddenByRef(bool hidden, bool noRedraw, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  if (ref == nullptr) {
    SetHidden(hidden, noRedraw, 0);
    return;
  }
  VGridItemIterator items(this, ref);
  int32_t kind = 0, column = 0;
  bool changed = false;
  while (items.Next(&kind, &column)) {
    if (kind == kGridItemListBox) {
      VFormObject::SetHidden(hidden, noRedraw, 0);
      grid->SetVisible(!hidden);
    } else if (kind == kGridItemColumn) {
      grid->ShowColumn(column, !hidden);
      changed = true;
    } else {
      grid->ShowHeaders(!hidden, true);
      changed = true;
    }
  }
  if (changed && !noRedraw) Redraw();
}

void VFormGrid::SetFormatByRef(TbxConstPString text, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || text == nullptr) return;
  const std::string format(reinterpret_cast<const char*>(text + 1), text[0]);
  VGridItemIterator items(this, ref);
  items.testListBox = 0;
  items.headersLeft = 0;
  int32_t kind = 0, column = 0;
  while (items.Next(&kind, &column)) {
    SetColumnFormatText(grid, column, format);
    Redraw();
  }
}

void VFormGrid::GetFormatByRef(unsigned char out[256], const VFormObjectRef* ref) {
  out[0] = 0;
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  VGridItemIterator items(this, ref);
  items.testListBox = 0;
  items.headersLeft = 0;
  int32_t kind = 0, column = 0;
  if (!items.Next(&kind, &column)) return;
  const std::string text = GetColumnFormatText(grid, column);
  out[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(out + 1, text.data(), out[0]);
}

void VFormGrid::SetHeaderTitleByRef(const std::string& title, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  VGridItemIterator items(this, ref);
  int32_t kind = 0, column = 0;
  while (items.Next(&kind, &column)) {
    if (kind == kGridItemHeader) grid->SetHeaderTitle(column, title);
  }
  Redraw();
}

void VFormGrid::SetEnterableByRef(bool on, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  VGridItemIterator items(this, ref);
  items.headersLeft = 0;
  int32_t kind = 0, column = 0;
  while (items.Next(&kind, &column)) grid->SetColumnEnterable(column, on);
  Redraw();
}

void VFormGrid::SelectItemByRef(int32_t row, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  VGridItemIterator items(this, ref);
  items.testListBox = 0;
  int32_t kind = 0, column = 0;
  if (!items.Next(&kind, &column) || kind != kGridItemColumn) return;
  if (row < 0) {
    VGridVarData* selection = grid->GetSelectionBinding();
    row = selection != nullptr ? selection->GetCurrentElement() : 0;
    if (row <= 0) row = 1;
  }
  if (row == 0) row = 1;
  auto* pane = static_cast<VSplittedPane*>(grid->GetCurrentPane());
  int32_t editColumn = 0, editRow = 0;
  if (grid->IsColumnEditable(column)) {
    if (grid->GetCurrentCell(&editColumn, &editRow) && (editColumn != column || editRow != row))
      grid->FinishCellEdit(editColumn, true);
    grid->ScrollColumnIntoView(pane, column, false);
    grid->ScrollRowIntoView(pane, row, false, false);
    grid->SetCurrentCell(column, row, true);
  } else {
    if (grid->GetCurrentCell(&editColumn, &editRow)) grid->FinishCellEdit(editColumn, true);
    grid->ScrollRowIntoView(pane, row, false, false);
    bool changed = false;
    grid->SelectRows(row, 1, 0, &changed);
    grid->SetCurrentRow(row);
    column = 0;
  }
  grid->SetLastClickedCell(column, row);
  grid->SetCurrentRow(row, true);
  Redraw();
}

void VFormGrid::QueueAsyncOperation(VGridAsyncOperation* operation) {
  hasQueue_ = true;
  if (operation != nullptr) queue_.emplace_back(operation);
}

void VFormGrid::SetElementStateByRef(int32_t row, int32_t alignTop, const VFormObjectRef* ref) {
  VGridItemIterator items(this, ref);
  int32_t kind = 0, column = 0;
  if (!items.Next(&kind, &column) || kind == kGridItemHeader) return;
  QueueAsyncOperation(new (std::nothrow) VGridAsyncOpScrollList(row, alignTop));
}

// ---- the list box actions ----

void VFormGrid::GetLastMoveByRef(int32_t kind, int32_t* from, int32_t* to,
                                 const VFormObjectRef* ref) {
  *from = *to = 0;
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return;
  if (kind == 1) grid->GetLastColumnMove(from, to);
  else if (kind == 2) grid->GetLastRowMove(from, to);
}

void VFormGrid::SortByColumnsByRef(const std::vector<int32_t>& columns,
                                   const std::vector<int32_t>& directions,
                                   const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return;
  grid->SortByColumns(columns, directions);
  Redraw();
}

void VFormGrid::DeleteRowByRef(int32_t row, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return;
  grid->DeleteRowFromArrays(row);
  Redraw();
}

void VFormGrid::InsertRowByRef(int32_t row, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return;
  grid->InsertRow(row);
  Redraw();
}

void VFormGrid::InsertColumnByRef(int32_t position, const std::string& columnName,
                                  const std::string& headerName, const std::string& columnVariable,
                                  int32_t columnKind, const std::string& headerVariable,
                                  int32_t headerKind, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return;
  position = std::clamp(position, 1, grid->CountColumns() + 1);
  grid->InsertColumns(position, 1, true);
  grid->SetColumnName(position, columnName);
  grid->SetHeaderName(position, headerName);
  grid->ApplyColumnDefaults(position);
  grid->ApplyGridFontToHeader(position);
  grid->SetHeaderVariable(position, headerVariable, headerKind);
  grid->SetColumnVariable(position, columnVariable, columnKind);
  if (VGridColumn* c = grid->GetColumn(position)) {
    if (VGridVarData* data = c->GetVarData()) data->ResolveReference();
    if (VGridHeader* header = c->GetHeader()) header->ResolveReference();
    c->EnableCellControl(c->cellControlsEnabled != 0);
  }
  grid->SyncRowCount();
  Redraw();
}

void VFormGrid::InsertColumnByDesignation(const ListBoxColumnRequest& request,
                                          const FormObjectRefBase* designation) {
  auto text = [](const unsigned char* p, size_t limit) {
    return std::string(reinterpret_cast<const char*>(p) + 1, std::min<size_t>(p[0], limit));
  };
  InsertColumnByRef(request.position, text(request.columnName, 63), text(request.headerName, 63),
                    text(request.columnVariable, 31), request.columnKind,
                    text(request.headerVariable, 31), request.headerKind,
                    static_cast<const VFormObjectRef*>(designation));
}

void VFormGrid::DeleteColumnsByRef(int32_t first, int32_t count, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return;
  grid->DeleteColumns(first, count, true, true);
  grid->SyncRowCount();
  Redraw();
}

int32_t VFormGrid::CountColumnsByRef(const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  return grid != nullptr && IsSelf(ref) ? grid->CountColumns() : 0;
}

void VFormGrid::SetRowHeightByRef(int32_t height, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return;
  grid->SetRowHeight(height, 0, true);
  Redraw();
}

int32_t VFormGrid::GetRowHeightByRef(const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  return grid != nullptr && IsSelf(ref) ? grid->GetRowHeight(0, false) : 0;
}

int32_t VFormGrid::GetSelectionSizeByRef(const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  return grid != nullptr && IsSelf(ref) ? grid->GetSelectionArraySize() : 0;
}

void VFormGrid::SelectRowByRef(int32_t row, int32_t mode, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref) || row < 0) return;
  bool changed = false;
  grid->SelectRows(row, 1, mode, &changed, row > 0);
  grid->SetCurrentRow(row, false);
  grid->SetLastClickedCell(0, row);
  if (mode == 0 || mode == 1) grid->SetCurrentRowIfValid(row);
  Redraw();
}

void VFormGrid::SetViewOptionsByRef(bool horizontal, bool vertical, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return;
  grid->horizontalLines = horizontal ? 1 : 0;
  grid->verticalLines = vertical ? 1 : 0;
  Redraw();
}

void VFormGrid::SetViewColorsByRef(int32_t color, bool horizontal, bool vertical,
                                   const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return;
  const int32_t rgb = color < 0 ? color : PaletteColor(color);
  if (horizontal) grid->horizontalLineColor = rgb;
  if (vertical) grid->verticalLineColor = rgb;
  Redraw();
}

void VFormGrid::GetCurrentCellByRef(int32_t* column, int32_t* row,
                                    GridVariableDesignation* variable, const VFormObjectRef* ref) {
  *column = *row = 0;
  *variable = GridVariableDesignation{};
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return;
  *column = grid->GetLastClickedColumn();
  *row = grid->GetLastClickedRow();
  if (*column > 0) grid->GetColumnVariableRef(*column, variable);
}

void VFormGrid::TrackDropPosition(TbxPoint point, bool cellOnly, TbxHandle dragSource, int32_t* row,
                                  VRect* shape) {
  *row = -1;
  shape->SetBounds(0, 0, 0, 0);
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  const bool ownRows = dragSource == record() && grid->rowDragAllowed != 0;
  TbxRect r;
  GetDisplayRect(&r);
  int32_t column = -1;
  grid->TrackDropPosition(VPoint{point.h - r.left, point.v - r.top}, cellOnly, ownRows ? 2 : 1, row,
                          &column, shape);
  dropColumn_ = column;
  Redraw();
}

void VFormGrid::ClearDropPosition() {
  if (VFormGridView* grid = GetGridView()) {
    const bool shown = grid->GetDropFeedback() != 0;
    grid->ClearDropPosition();
    if (shown) Redraw();
  }
}

int32_t VFormGrid::GetPropertyByRef(int32_t code, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return 0;
  const bool headers = grid->AreColumnHeadersShown();
  VPoint scroll{0, 0};
  if (auto* pane = dynamic_cast<VViewSplitter*>(grid->GetCurrentPane())) {
    if (VScrolledView* cells = pane->GetScrolledView(false)) scroll = cells->GetScrollOffset();
  }
  switch (code) {
    case 0: return headers ? 1 : 0;
    case 1: return headers ? grid->GetHeaderHeight(false) : 0;
    case 2: return grid->IsHScrollBarShown() ? 1 : 0;
    case 3: return grid->IsHScrollBarShown() ? grid->GetBarThickness() : 0;
    case 4: return grid->IsVScrollBarShown() ? 1 : 0;
    case 5: return grid->IsVScrollBarShown() ? grid->GetBarThickness() : 0;
    case 6: return scroll.h;
    case 7: return scroll.v;
    default: return 0;
  }
}

void VFormGrid::SetColumnWidthByRef(int32_t width, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  VGridItemIterator items(this, ref);
  int32_t kind = 0, column = 0;
  while (items.Next(&kind, &column))
    grid->SetColumnWidth(kind == kGridItemListBox ? 0 : column, width);
  Redraw();
}

int32_t VFormGrid::GetColumnWidthByRef(const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return 0;
  VGridItemIterator items(this, ref);
  int32_t kind = 0, column = 0;
  if (!items.Next(&kind, &column) || kind == kGridItemListBox) return 0;
  return grid->GetColumnShownWidth(column);
}

void VFormGrid::GetBestSizeByRef(int32_t* width, int32_t* height, const VFormObjectRef* ref) {
  *width = *height = 0;
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  VGridItemIterator items(this, ref);
  int32_t kind = 0, column = 0;
  if (!items.Next(&kind, &column)) return;
  if (kind == kGridItemColumn) {
    grid->MeasureColumn(column, width, height);
  } else if (kind == kGridItemHeader) {
    grid->MeasureHeader(column, width, height);
  } else {
    const bool headers = grid->AreColumnHeadersShown();
    for (int32_t k = 1; k <= grid->CountColumns(); ++k) {
      if (!grid->IsColumnVisible(k)) continue;
      int32_t w = 0, h = 0, hw = 0, hh = 0;
      grid->MeasureColumn(k, &w, &h);
      if (headers) grid->MeasureHeader(k, &hw, &hh);
      *width += std::max(w, hw);
      *height = std::max({*height, h, hh});
    }
    if (grid->IsVScrollBarShown()) *width += grid->GetBarThickness();
  }
}
