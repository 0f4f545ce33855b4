// The view's side of the two stored forms: its settings taken out for the
// writers, and a read's settings applied once the read has succeeded.
#include "grid/storage/grid_chunks.h"
#include "grid/storage/grid_stream.h"
#include "grid/view/grid_view.h"
#include "kernel/files/vstream.h"

namespace {

GridWriteSource SourceOf(const VGridView& view, const GridSettings* settings) {
  GridWriteSource source;
  source.settings = settings;
  for (int32_t k = 1; k <= view.CountColumns(); ++k) {
    const VGridColumn* c = view.GetColumn(k);
    if (c == nullptr) continue;
    source.columns.push_back(c);
    // The stretched column is stored with its own width from before the stretch.
    const bool stretched = k == view.GetStretchedColumn() && view.GetStretchedWidth() != -1;
    source.widths.push_back(stretched ? view.GetStretchedWidth() : c->width);
  }
  return source;
}

}  // namespace

GridSettings VGridView::GetSettings() const {
  GridSettings s;
  s.defaultRowHeight = int16_t(GetRowHeight(0, false));
  s.headerHeight = int16_t(GetHeaderHeight(false));
  s.headersShown = AreColumnHeadersShown() ? 1 : 0;
  s.horizontalBars = IsHScrollBarShown() ? 1 : 0;
  s.verticalBars = IsVScrollBarShown() ? 1 : 0;
  s.sortOnHeaderClick = sortOnHeaderClick;
  s.selectionMode = GetSelectionMode();
  s.rowDragAllowed = rowDragAllowed;
  s.font = gridFont;
  s.colors = gridColors;
  for (int i = 0; i < kGridRowBindings; ++i) {
    if (rowBindings_[i]) s.rowBindings[i] = rowBindings_[i]->GetQualifiedName();
  }
  s.fixedColumns = fixedColumns;
  s.horizontalLines = horizontalLines;
  s.verticalLines = verticalLines;
  s.horizontalLineColor = horizontalLineColor;
  s.verticalLineColor = verticalLineColor;
  return s;
}

void VGridView::ApplySettings(GridSettings* s) {
  if (editColumn_ != 0) EndCellEdit(editColumn_, true);
  RestoreStretchedColumn();
  if (CountColumns() > 0) VCellView::DeleteColumns(1, CountColumns(), true, true);
  for (auto& column : s->columns) AddColumn(column.release(), CountColumns() + 1);
  s->columns.clear();
  SetRowHeight(s->defaultRowHeight, 0, true);
  // The header height is not restored: the view keeps its own.
  ShowHeaders(s->headersShown != 0, false);
  ShowHScrollBars(s->horizontalBars != 0, true);
  ShowVScrollBars(s->verticalBars != 0, true);
  sortOnHeaderClick = s->sortOnHeaderClick;
  SetSelectionMode(s->selectionMode);
  rowDragAllowed = s->rowDragAllowed;
  gridFont = s->font;
  gridColors = s->colors;
  for (int i = 0; i < kGridRowBindings; ++i) {
    rowBindings_[i].reset();
    // Kind 10: the scope comes from the name's prefix.
    if (!s->rowBindings[i].empty()) {
      rowBindings_[i] = std::make_unique<VGridVarData>(s->rowBindings[i], kGridVarNone);
    }
  }
  fixedColumns = s->fixedColumns;
  horizontalLines = s->horizontalLines;
  verticalLines = s->verticalLines;
  horizontalLineColor = s->horizontalLineColor;
  verticalLineColor = s->verticalLineColor;
  for (auto* flags : {columnSelection, headerSelection}) {
    if (flags != nullptr) flags->assign(size_t(CountColumns()) + 1, 0);
  }
  Relayout(true);
  UpdateVerticalExtent(1);
}

int32_t VGridView::WriteToStream(VStream* stream, uint32_t) {
  const GridSettings settings = GetSettings();
  return WriteGridStream(stream, SourceOf(*this, &settings));
}

int32_t VGridView::ReadFromStream(VStream* stream, uint32_t) {
  GridSettings settings = GetSettings();
  const int32_t err = ReadGridStream(stream, &settings);
  if (err == 0) ApplySettings(&settings);
  return err;
}

int32_t VGridView::WriteGridChunks(IFFContext* context, bool reversed) {
  const GridSettings settings = GetSettings();
  return ::WriteGridChunks(context, SourceOf(*this, &settings), reversed);
}

int32_t VGridView::ReadGridChunks(IFFContext* context) {
  GridSettings settings = GetSettings();
  const int32_t err = ::ReadGridChunks(context, &settings);
  if (err == 0) ApplySettings(&settings);
  return err;
}
