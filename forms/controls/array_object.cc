#include "forms/controls/array_object.h"

#include <algorithm>
#include <new>
#include <string>

#include "drawing/appearance/vi_obj.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/looks/look_handler.h"
#include "drawing/painters/vpainter.h"
#include "drawing/services/drawing_services.h"
#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/controls/control_clicks.h"
#include "forms/controls/scheduler_hold.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/object_drawing.h"
#include "forms/objects/object_lists.h"
#include "forms/controls/shared_text_edit.h"
#include "language/values/array_elements.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kClickEvent = 4, kDoubleClickEvent = 13;
constexpr uint8_t kGoToPage = 15;
// The toolbox's vertical scroll bar: its procedure and width.
constexpr int16_t kScrollBarProc = 16;
constexpr int16_t kScrollBarWidth = 16;
// A selected row's background is the look's hilite blended at this alpha.
constexpr int32_t kSelectionAlpha = 150;

VFormObject_Array* AreaOf(TbxHandle record) {
  return dynamic_cast<VFormObject_Array*>(FormObjectOfRecord(record));
}

bool IsArea(TbxHandle record) {
  return record && ObjectType(record) == kFormObjVariable &&
         VariableSubKind(record) == kVarKindScrollableArea;
}

// Bounds every walk over a chain: no chain is longer than its page.
int32_t ChainLimit(TbxHandle first) {
  int32_t n = 0;
  for (TbxHandle h = first; h && n < 100000; h = ObjectNext(h)) ++n;
  return n + 1;
}

}  // namespace

VFormObject_Array::VFormObject_Array(VFormContext* context, TbxHandle record, int16_t page)
    : VFormObject_Control(context, record, page) {}

VFormObject_Array::~VFormObject_Array() { DisposeScrollBar(); }

VFormObject* MakeArrayObject(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormObject_Array(context, record, page);
}

// ---- geometry ----

int16_t VFormObject_Array::GetAreaRowHeight() {
  if (rowHeight_ > 0) return rowHeight_;
  const int16_t stored = ObjGet16(record_, kVarRowHeight);
  if (stored > 0) {
    rowHeight_ = stored;
  } else {
    const int16_t size = ObjGet16(record_, kVarFontSize);
    const TbxFontMetrics m =
        TbxFontMetricsOf(ObjGet16(record_, kVarFontNumber), size > 0 ? size : int16_t(12),
                         ObjGet8(record_, kVarStyle));
    rowHeight_ = int16_t(std::max(1, m.ascent + m.descent + m.leading));
  }
  return rowHeight_;
}

int32_t VFormObject_Array::StepRows() {
  TbxRect r;
  GetDisplayRect(&r);
  const int32_t h = GetAreaRowHeight();
  return (r.bottom - r.top + h - 1) / h;
}

int32_t VFormObject_Array::WholeRows() {
  TbxRect r;
  GetDisplayRect(&r);
  return std::max(0, (r.bottom - r.top) / GetAreaRowHeight());
}

int32_t VFormObject_Array::MaximumFirstRow(int32_t count) {
  return std::max(0, count - WholeRows());
}

int16_t VFormObject_Array::first_row() const { return ObjGet16(record_, kVarFirstRow); }

void VFormObject_Array::SetFirstRow(int16_t row) { ObjPut16(record_, kVarFirstRow, row); }

TbxControl VFormObject_Array::scroll_bar() const {
  return TbxControl(ObjGet32(record_, kVarScrollBar));
}

void VFormObject_Array::SetFontId(int16_t font) {
  VFormObject_Control::SetFontId(font);
  rowHeight_ = -1;
}
void VFormObject_Array::SetFontSize(int16_t size) {
  VFormObject_Control::SetFontSize(size);
  rowHeight_ = -1;
}
void VFormObject_Array::SetFontStyle(uint8_t style) {
  VFormObject_Control::SetFontStyle(style);
  rowHeight_ = -1;
}

// ---- the chain of linked areas ----

TbxHandle VFormObject_Array::FindLeadingArea() {
  const TbxHandle first = context_->page_list();
  const int32_t limit = ChainLimit(first);
  TbxHandle area = record_;
  for (int32_t step = 0; step < limit; ++step) {
    if (ObjGet8(area, kVarScrollShown)) return area;
    TbxHandle before{};
    for (TbxHandle h = first; h; h = ObjectNext(h)) {
      if (IsArea(h) && ObjGetHandle(h, kVarLink) == area && h != area) {
        before = h;
        break;
      }
    }
    if (!before) return area;
    area = before;
  }
  return area;
}

std::vector<VFormObject_Array*> VFormObject_Array::LinkedAreas() {
  std::vector<VFormObject_Array*> chain;
  const int32_t limit = ChainLimit(context_->page_list());
  TbxHandle h = FindLeadingArea();
  for (int32_t step = 0; h && step < limit; ++step) {
    VFormObject_Array* area = AreaOf(h);
    if (!area || std::find(chain.begin(), chain.end(), area) != chain.end()) break;
    chain.push_back(area);
    const TbxHandle next = ObjGetHandle(h, kVarLink);
    h = IsArea(next) ? next : TbxHandle{};
  }
  if (std::find(chain.begin(), chain.end(), this) == chain.end()) chain.push_back(this);
  return chain;
}

// ---- values ----

bool VFormObject_Array::ReadArray(ValueCell* out, bool* missing) {
  const bool ok = PeekVariableValue(out, missing);
  return ok && IsIndexedArrayType(out->type);
}

void VFormObject_Array::SetSelectedIndex(int32_t index) {
  ValueCell v;
  if (!ReadArray(&v, nullptr)) return;
  SetCellCurrent(v, int16_t(std::clamp<int32_t>(index, 0, INT16_MAX)));
  unsigned char name[32];
  if (VariableName(name)) SetVariableValue(context_, VariableKind(), name, &v, nullptr, nullptr);
  row_cache().Clear();
}

// ---- the scroll bar ----

void VFormObject_Array::CreateAreaScrollBar() {
  if (!ObjGet8(record_, kVarScrollShown) || scroll_bar() != 0) return;
  if (!context_->window()) return;
  const TbxWindow window = context_->window()->GetPort();
  TbxRect r;
  GetDisplayRect(&r);
  ValueCell v;
  const int32_t count = ReadArray(&v, nullptr) ? ArrayCount(&v) : 0;
  const TbxRect bar{r.top, int16_t(r.right - kScrollBarWidth), r.bottom, r.right};
  const int16_t maximum = int16_t(std::min<int32_t>(MaximumFirstRow(count), INT16_MAX));
  const TbxControl c = TbxControlNew(window, bar, nullptr, true, first_row(), 0, maximum,
                                     kScrollBarProc, int32_t(record_.id));
  if (c == 0) return;
  TbxControlSetAction(c, AreaScrollBarAction);
  ObjPut32(record_, kVarScrollBar, int32_t(c));
}

void VFormObject_Array::DisposeScrollBar() {
  if (const TbxControl c = scroll_bar()) {
    TbxControlDispose(c);
    ObjPut32(record_, kVarScrollBar, 0);
  }
}

void AreaScrollBarAction(TbxControl control, int16_t part) {
  VFormObject_Array* area = AreaOf(TbxHandle{uint32_t(TbxControlGetRefCon(control))});
  if (area) area->AreaScrollAction(part);
}

void VFormObject_Array::AreaScrollAction(int16_t part) {
  const TbxControl c = scroll_bar();
  ValueCell v;
  const int32_t count = ReadArray(&v, nullptr) ? ArrayCount(&v) : 0;
  const int32_t maximum = MaximumFirstRow(count);
  int32_t value = c ? TbxControlGetValue(c) : first_row();
  const int32_t page = StepRows();
  switch (part) {
    case kScrollUpArrow:
      if (value >= 1) --value;
      break;
    case kScrollDownArrow:
      if (value < maximum) ++value;
      break;
    case kScrollPageDown: value = std::min(value + page, maximum); break;
    case kScrollPageUp: value = std::max(value - page, 0); break;
    case kScrollValueSet: break;
    default: return;
  }
  if (c) TbxControlSetValue(c, int16_t(value));
  for (VFormObject_Array* area : LinkedAreas()) {
    area->SetFirstRow(int16_t(value));
    area->MarkForRedraw(true);
  }
  context_->Root()->RedrawRoot();
}

void VFormObject_Array::SyncAreaScrollBar(const ValueCell& value, bool keepVisible) {
  const int32_t count = IsIndexedArrayType(value.type) ? ArrayCount(&value) : 0;
  const int32_t visible = WholeRows();
  const int32_t maximum = std::max(0, count - visible);
  int32_t first = std::min<int32_t>(first_row(), maximum);
  const int32_t selected = IsIndexedArrayType(value.type) ? CellCurrent(value) : 0;
  if (keepVisible && selected > 0) {
    if (selected <= first) first = selected - 1;
    else if (selected > first + visible) first = selected - visible;
  }
  first = std::clamp(first, 0, maximum);
  SetFirstRow(int16_t(first));
  if (const TbxControl c = scroll_bar()) {
    const bool shown = TbxControlIsVisible(c);
    TbxControlSetVisibility(c, false, false);
    TbxControlSetMax(c, int16_t(std::min<int32_t>(maximum, INT16_MAX)));
    TbxControlSetValue(c, int16_t(first));
    TbxControlSetVisibility(c, shown, false);
  }
}

void VFormObject_Array::SetRowAndSelection(int16_t firstRow, int32_t selected) {
  SetFirstRow(firstRow);
  ValueCell v;
  if (ReadArray(&v, nullptr) && CellCurrent(v) != selected) SetSelectedIndex(selected);
  ValueCell now;
  ReadArray(&now, nullptr);
  SyncAreaScrollBar(now, false);
  MarkForRedraw(true);
}

void VFormObject_Array::SyncLinkedAreas(const ValueCell& value, bool keepVisible) {
  SyncAreaScrollBar(value, keepVisible);
  const int32_t selected = IsIndexedArrayType(value.type) ? CellCurrent(value) : 0;
  for (VFormObject_Array* area : LinkedAreas()) {
    if (area == this) continue;
    // An area that shows its own bar and whose value changed by itself
    // keeps its own place.
    if (area->scroll_bar() && area->HasValueChanged(false)) continue;
    area->SetRowAndSelection(first_row(), selected);
  }
}

// ---- virtual operations ----

void VFormObject_Array::SetScrollBars(bool /*horizontal*/, bool vertical) {
  if (!scroll_bar()) {
    if (!vertical) return;
    const uint8_t on = 1;
    ObjPutBytes(record_, kVarScrollShown, &on, 1);
    if (IsVisibleOnPage()) CreateAreaScrollBar();
    MarkForRedraw(true);
    return;
  }
  if (vertical) return;
  DisposeScrollBar();
  const uint8_t off = 0;
  ObjPutBytes(record_, kVarScrollShown, &off, 1);
  MarkForRedraw(true);
}

void VFormObject_Array::SetElementState(int32_t element, int32_t onlyIfHidden) {
  ValueCell v;
  if (!ReadArray(&v, nullptr)) return;
  if (element < 0) element = CellCurrent(v);
  if (element < 1 || element > ArrayCount(&v)) return;
  const int32_t first = first_row();
  if (onlyIfHidden && element > first && element <= first + WholeRows()) return;
  if (element - 1 == first) return;
  SetFirstRow(int16_t(element - 1));
  SyncLinkedAreas(v, false);
  MarkForRedraw(true);
}

void VFormObject_Array::Click(const FormClick& click) {
  saisierec* entry = context_->GetEntryContext();
  bool twice = click.clicks > 1;
  if (entry) entry->double_click = twice ? 1 : 0;
  if (const TbxControl c = scroll_bar()) {
    const int16_t part = TbxControlTestPart(c, click.where);
    if (part != 0) {
      const SchedulerHold hold;
      TbxControlTrack(c, click.where, AreaScrollBarAction);
      if (part == kScrollValueSet) AreaScrollAction(kScrollValueSet);
      return;
    }
  }
  if (LacksValue()) return;
  TbxRect r;
  GetDisplayRect(&r);
  const int32_t row = (click.where.v - r.top) / GetAreaRowHeight() + first_row() + 1;
  bool changed = false;
  for (VFormObject_Array* area : LinkedAreas()) {
    ValueCell v;
    if (!area->ReadArray(&v, nullptr)) continue;
    const int32_t element = row >= 1 && row <= ArrayCount(&v) ? row : 0;
    if (CellCurrent(v) == element) continue;
    area->SetSelectedIndex(element);
    area->MarkForRedraw(true);
    changed = true;
  }
  // A selection changed by a double click is a click too.
  if (changed) {
    twice = false;
    if (entry) entry->double_click = 0;
  }
  // A press still held on the selected row drags the area.
  DragWhileHeld(click);
  RunObjectAction(twice ? kDoubleClickEvent : kClickEvent);
}

void VFormObject_Array::MouseWheel(const ProcessEventRecord& event) {
  const TbxHandle leading = FindLeadingArea();
  if (leading != record_) {
    if (VFormObject_Array* area = AreaOf(leading)) area->MouseWheel(event);
    return;
  }
  const TbxControl c = scroll_bar();
  if (!c) return;
  const int32_t delta = int16_t(event.message & 0xFFFF);
  const int32_t before = TbxControlGetValue(c);
  const int32_t value =
      std::clamp<int32_t>(before - delta, 0, std::max<int32_t>(0, TbxControlGetMaximum(c)));
  if (value == before) return;
  TbxControlSetValue(c, int16_t(value));
  AreaScrollAction(kScrollValueSet);
}

void VFormObject_Array::SetRecordState(bool withDefaults) {
  if (withDefaults) ApplyDefaultValue();
  ValueCell v;
  if (ReadArray(&v, nullptr) && CellCurrent(v) != 0) SetSelectedIndex(0);
  SetFirstRow(0);
}

void VFormObject_Array::Show() {
  if (IsInDetailBand(false) && DrawingRow() < 0 && context_->UsesValueCache()) return;
  ValueCell v;
  if (StandardAction() == kGoToPage && ReadArray(&v, nullptr)) {
    const int32_t page = std::min<int32_t>(context_->current_page(), ArrayCount(&v));
    if (CellCurrent(v) != page) SetSelectedIndex(page);
  }
  CreateAreaScrollBar();
}

void VFormObject_Array::Hide() { DisposeScrollBar(); }

void VFormObject_Array::BoundsChanged(const TbxRect& /*old*/, const TbxRect& now) {
  rowHeight_ = -1;
  const TbxControl c = scroll_bar();
  if (!c) return;
  const bool shown = TbxControlIsVisible(c);
  TbxControlSetVisibility(c, false, false);
  TbxRect r;
  GetDisplayRect(&r);
  (void)now;
  TbxControlMove(c, int16_t(r.right - kScrollBarWidth), r.top);
  TbxControlSize(c, kScrollBarWidth, int16_t(r.bottom - r.top));
  TbxControlSetVisibility(c, shown, false);
  ValueCell v;
  ReadArray(&v, nullptr);
  if (IsVisibleOnPage()) SyncAreaScrollBar(v, false);
}

bool VFormObject_Array::RefreshValue() {
  if (!HasValueChanged(true)) return false;
  row_cache().Clear();
  ValueCell v;
  const bool isArray = ReadArray(&v, nullptr);
  if (isArray && StandardAction() == kGoToPage) {
    const int32_t page = std::min<int32_t>(context_->current_page(), ArrayCount(&v));
    if (CellCurrent(v) != page) SetSelectedIndex(page);
    ReadArray(&v, nullptr);
  }
  InvalidateIfShown(true);
  SyncLinkedAreas(v, true);
  return true;
}

// ---- drawing ----

void VFormObject_Array::Draw(bool /*force*/) {
  if (IsHidden()) return;
  TbxRect r;
  GetDisplayRect(&r);
  TbxRect rows = r;
  if (const TbxControl c = scroll_bar()) {
    rows.right = int16_t(rows.right - kScrollBarWidth);
    TbxControlDrawInCurrentPort(c);
  }
  TbxPenState pen;
  TbxPenStateGet(&pen);
  {
    ClipSaver clip;
    clip.ClipToRect(rows);
    ColorSaver colors;
    TbxPenReset();
    SetObjectPortColors(ObjGet32(record_, kVarForeColor), ObjGet32(record_, kVarBackColor));
    if (!ObjGet8(record_, kVarTransparent)) TbxRectErase(rows);
    ValueCell v;
    bool missing = false;
    if (ReadArray(&v, &missing)) DrawRows(v, rows);
    // Missing or disabled: the rows (if any) shown embossed.
    if (LacksValue()) DrawAreaEmbossed(rows);
  }
  if (GetBorderStyle() != 0 || IsCurrent()) {
    VScreenPainter painter(TbxPortGet());
    VIObj frame(kVIFrameOnly, VRect(r.left, r.top, r.right - r.left, r.bottom - r.top), "");
    frame.DrawFrame(&painter, IsCurrent() && FormContextIsActive(context_));
  }
  TbxPenStateSet(pen);
}

void VFormObject_Array::DrawRows(const ValueCell& value, const TbxRect& r) {
  FontSaver font;
  const int16_t size = ObjGet16(record_, kVarFontSize);
  TbxTextFont(ObjGet16(record_, kVarFontNumber));
  TbxTextSize(size > 0 ? size : 12);
  TbxTextFace(ObjGet8(record_, kVarStyle));
  TbxTextMode(kTbxSrcOr);
  const int16_t h = GetAreaRowHeight();
  const int32_t count = ArrayCount(&value);
  const int32_t first = first_row();
  // Only the visible rows are read: the cost follows the area, not the array.
  const int32_t rows = std::min(StepRows(), std::max(0, count - first));
  const int32_t selected = CellCurrent(value);
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t top = r.top + i * h;
    if (top > INT16_MAX - h) break;
    const TbxRect row{int16_t(top), r.left, int16_t(top + h), r.right};
    const int32_t element = first + i + 1;
    DrawArrayRow(value, element, row, element == selected);
  }
  // The next control text draw applies every setting again.
  MarkSharedEditSettingsChanged();
}

void VFormObject_Array::DrawArrayRow(const ValueCell& value, int32_t element, const TbxRect& row,
                                     bool selected) {
  ClipSaver clip;
  clip.ClipToRect(row);
  ColorSaver colors;
  if (ObjGet8(record_, kVarTransparent)) TbxRGBBackColor(Color48Of(0xFFFFFF));
  if (selected) {
    const bool active = FormContextIsActive(context_);
    const VLookHandler look(VI_GetAppearanceIndex(nullptr));
    const TbxPortColor back = TbxPortBackColor();
    const uint32_t base = back.source == TbxColorSource::kRGB ? RgbOf(back.rgb) : 0xFFFFFF;
    const uint32_t hilite = look.GetTableColor(active ? kLookActiveHilite : kLookInactiveHilite);
    TbxRGBBackColor(Color48Of(BlendColors(hilite, base, kSelectionAlpha)));
    TbxRGBForeColor(Color48Of(look.GetTableColor(active ? kLookHiliteText : -14)));
    TbxRectErase(row);
  }
  unsigned char format[256];
  GetFormat(format);
  if (value.type == kValPictureArray) {
    ValueCell picture;
    ArrayGetElement(&value, element, 0, false, &picture);
    // A shallow element: the array keeps the picture.
    if (picture.type == kValPicture) DrawPictureInFormat(CellDataHandle(picture), row, 0, false);
    return;
  }
  std::string text;
  if (!GetObjectDisplayText(format, element, value, &text) || text.empty()) return;
  TbxRect inner = row;
  inner.left = int16_t(inner.left + 2);
  inner.right = int16_t(inner.right - 2);
  const uint8_t j = ObjGet8(record_, kVarJustification);
  DrawTextInRect(text, inner, j ? RecordJustificationToAlign(j) : int16_t(-2));
}
