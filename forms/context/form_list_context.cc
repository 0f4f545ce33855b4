#include "forms/context/form_list_context.h"

#include <algorithm>
#include <cstring>

#include "engine/select/table_context.h"
#include "engine/select/user_set.h"
#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "language/forms/object_records.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kFormEntryVersion = 192;
constexpr int16_t kFormEntryVersion2004 = 2004;
constexpr int32_t kFormEntryHighlight = 208;

int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

TbxRect Shifted(const TbxRect& r, int32_t dh, int32_t dv) {
  return TbxRect{Clamp16(r.top + dv), Clamp16(r.left + dh), Clamp16(r.bottom + dv),
                 Clamp16(r.right + dh)};
}

}  // namespace

VFormListContext::VFormListContext(TbxHandle tableDescriptor, VFormContext* parent)
    : VFormContext(tableDescriptor, parent) {}

VFormListContext::~VFormListContext() {
  delete pendingClick_;
  if (visibleSelection_) TbxHandleDispose(visibleSelection_);
  if (userSet_) userSet_->Release();
}

void VFormListContext::NormalizeBandLimits(int16_t limits[4]) {
  VFormContext::NormalizeBandLimits(limits);
  // Forms of the newer entry version say whether selected rows draw with
  // their own objects; older forms show the selection inverted.
  uint8_t entry[kFormEntryBytes];
  highlightInDrawing_ = 0;
  if (formId_ != 0 && GetFormEntry(entry)) {
    int16_t version = 0;
    std::memcpy(&version, entry + kFormEntryVersion, 2);
    if (version == kFormEntryVersion2004) highlightInDrawing_ = entry[kFormEntryHighlight];
  }
}

void VFormListContext::SetBandLimits(const int16_t limits[4]) {
  std::copy(limits, limits + 4, bandLimits_);
  NormalizeBandLimits(bandLimits_);
}

TbxRect VFormListContext::Visible() {
  // A list inside a subform object has its place set as its origin.
  return TbxRect{originV_, originH_, Clamp16(originV_ + visibleHeight_),
                 Clamp16(originH_ + visibleWidth_)};
}

int32_t VFormListContext::RecordCount() {
  return tableContext_ ? std::max<int32_t>(tableContext_->GetRecordCount(), 0) : 0;
}

// ---- bands ----------------------------------------------------------------

TbxRect VFormListContext::GetHeaderRect() {
  const TbxRect v = Visible();
  return TbxRect{v.top, v.left, Clamp16(std::max<int32_t>(v.top + bandLimits_[1], v.top)), v.right};
}

TbxRect VFormListContext::GetDetailRect() {
  const TbxRect v = Visible();
  const int16_t F = bandLimits_[0], H = bandLimits_[1], D = bandLimits_[2];
  const int16_t bottom = Clamp16(v.bottom - (F - D));
  int16_t top = Clamp16(v.top + H);
  if (bottom < top) top = bottom;
  return TbxRect{top, v.left, bottom, v.right};
}

TbxRect VFormListContext::GetBreakRect() {
  const TbxRect v = Visible();
  const int16_t F = bandLimits_[0], D = bandLimits_[2], B = bandLimits_[3];
  const int32_t bottom = std::max<int32_t>(v.bottom - (F - B), v.top + (B - D));
  return TbxRect{Clamp16(bottom - (B - D)), v.left, Clamp16(bottom), v.right};
}

int16_t VFormListContext::GetHeaderEdge(bool form) {
  return form ? bandLimits_[1] : GetHeaderRect().bottom;
}
int16_t VFormListContext::GetDetailEdge(bool form) {
  return form ? bandLimits_[2] : GetDetailRect().bottom;
}
int16_t VFormListContext::GetBreakEdge(bool form) {
  return form ? bandLimits_[3] : GetBreakRect().bottom;
}
int16_t VFormListContext::GetFooterEdge(bool form) {
  return form ? bandLimits_[0] : Visible().bottom;
}

int16_t VFormListContext::GetDetailHeight(bool form) {
  if (form) return RowHeight();
  const TbxRect d = GetDetailRect();
  return int16_t(d.bottom - d.top);
}

void VFormListContext::GetVisibleRect(TbxRect* out, bool horizontal, bool /*vertical*/) {
  if (!horizontal) {
    *out = GetDetailRect();
    return;
  }
  *out = Visible();
  out->bottom = GetBreakRect().bottom;
}

// ---- rows -------------------------------------------------------------------

TbxRect VFormListContext::GetRowRect(int32_t row) {
  const TbxRect d = GetDetailRect();
  const int32_t top = int32_t(d.top) + row * RowHeight() - scrollV_;
  const int32_t bottom = top + RowHeight();
  if (bottom <= d.top || top >= d.bottom || RowHeight() <= 0) return TbxRect{0, 0, 0, 0};
  return TbxRect{Clamp16(std::max<int32_t>(top, d.top)), d.left,
                 Clamp16(std::min<int32_t>(bottom, d.bottom)), d.right};
}

void VFormListContext::GetVisibleRows(const TbxRect& rect, int32_t count, int32_t* first,
                                      int32_t* withRecords, int32_t* slots) {
  const int32_t R = RowStep();
  const int32_t from = scrollV_ + rect.top - GetDetailRect().top;
  // Rows above the detail area's top (a negative offset) round down.
  *first = from >= 0 ? from / R : -((-from + R - 1) / R);
  const int32_t offset = from - *first * R;
  const int32_t height = rect.bottom - rect.top;
  *slots = (height + R - 1) / R;
  if (offset > *slots * R - height) ++*slots;
  if (*first >= count) *withRecords = 0;
  else if (*first + *slots - 1 >= count) *withRecords = count - *first;
  else *withRecords = *slots;
}

int16_t VFormListContext::HitTestRow(TbxPoint point, int32_t* row) {
  *row = -1;
  const TbxRect d = GetDetailRect();
  if (point.v < d.top || point.v >= d.bottom || point.h < d.left || point.h >= d.right)
    return kRowHitOutside;
  const int32_t offset = scrollV_ + point.v - d.top;
  const int32_t contentHeight = RecordCount() * RowHeight();
  if (offset < 0 || offset >= contentHeight) return kRowHitBelow;
  *row = offset / RowStep();
  return kRowHitRecord;
}

TbxRect VFormListContext::ConvertRectInRow(const TbxRect& q, int32_t row) {
  const TbxRect v = Visible();
  const int16_t F = bandLimits_[0], H = bandLimits_[1], D = bandLimits_[2], B = bandLimits_[3];
  const int32_t dh = v.left - scrollH_;
  if (q.top < H) {
    TbxRect r = Shifted(q, dh, v.top);
    // A header object reaching the detail limit spans the list: its bottom
    // follows the break band's.
    if (q.bottom >= D) r.bottom = Clamp16(q.bottom - B + GetBreakRect().bottom);
    return r;
  }
  if (q.top < D) {
    if (row < 0) row = drawingRow_;
    if (row >= 0) return Shifted(q, dh, v.top + row * RowHeight() - scrollV_);
    TbxRect r = Shifted(q, dh, 0);
    r.top = GetHeaderRect().bottom;
    r.bottom = GetDetailRect().bottom;
    return r;
  }
  if (q.top < B) return Shifted(q, dh, GetBreakRect().bottom - B);
  // Footer objects keep their place while the list scrolls sideways.
  return Shifted(q, v.left, v.bottom - F);
}

void VFormListContext::ConvertRect(TbxRect* out, const TbxRect& formRect) {
  *out = ConvertRectInRow(formRect, -1);
}

void VFormListContext::GetScrollExtent(int32_t* width, int32_t* height) {
  VFormContext::GetScrollExtent(width, height);
  *height = RecordCount() * RowHeight();
}

// ---- row drawing --------------------------------------------------------------

namespace {

constexpr uint32_t kRowBits = 0x0F;

// The variable kinds that act when clicked (buttons, pop-ups and the like):
// in a list they take clicks only while rows are entered in place.
bool IsActiveControl(TbxHandle record) {
  if (ObjectType(record) != kFormObjVariable) return false;
  switch (ObjGet8(record, kVarSubKind)) {
    case 2:
    case 7:
    case 8:
    case 16:
    case 21:
    case 25:
    case 26:
    case 28:
    case 30:
    case 31: return true;
    default: return false;
  }
}

// Whether two objects' rectangles meet; lines count one pixel wider.
bool Meet(TbxHandle a, TbxHandle b) {
  auto widened = [](TbxHandle h) {
    TbxRect r = ObjectRect(h);
    if (ObjectType(h) == kFormObjLine) {
      r.bottom = int16_t(r.bottom + 1);
      r.right = int16_t(r.right + 1);
    }
    return r;
  };
  const TbxRect p = widened(a), q = widened(b);
  return p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
}

}  // namespace

void VFormListContext::ClassifyObjects() {
  for (TbxHandle h = pageList_; h; h = ObjectNext(h))
    if (VFormObject* o = FormObjectOfRecord(h)) o->set_state_bits(o->state_bits() & ~kRowBits);
  // A control of a row that is not entered in place takes no part.
  auto idleControl = [this](VFormObject* o) {
    return IsActiveControl(o->record()) && o->IsInDetailBand(false) && !enterInList_;
  };
  for (TbxHandle h = pageList_; h; h = ObjectNext(h)) {
    VFormObject* o = FormObjectOfRecord(h);
    if (!o) continue;
    const uint8_t rule = ObjGet8(h, kObjRowFilter);
    uint32_t b = 0;
    if (o->IsInDetailBand(false)) {
      if (rule != 1) {
        if (!IsActiveControl(h)) b = kDrawnInRows | kDrawnInEmptyRows;
        else if (enterInList_) b = kDrawnInRows;
      }
    } else {
      b = kDrawnOnce;
      if (!(o->IsInDetailBand(true) && IsOpaqueKind(h))) {
        o->set_state_bits(o->state_bits() | b);
        continue;
      }
    }
    if (rule != 2 && !idleControl(o)) b |= kDrawnInSelected;
    // What is drawn over an opaque object is drawn wherever it is.
    for (TbxHandle p = ObjectNext(h); p; p = ObjectNext(p)) {
      VFormObject* over = FormObjectOfRecord(p);
      if (!over || !Meet(h, p) || idleControl(over)) continue;
      const uint8_t overRule = ObjGet8(p, kObjRowFilter);
      uint32_t gain = 0;
      if ((b & kDrawnInSelected) && overRule != 2) gain |= kDrawnInSelected;
      if ((b & kDrawnInRows) && overRule != 1) gain |= kDrawnInRows;
      if ((b & kDrawnInEmptyRows) && overRule != 1) gain |= kDrawnInEmptyRows;
      over->set_state_bits(over->state_bits() | gain);
    }
    o->set_state_bits(o->state_bits() | b);
  }
}
