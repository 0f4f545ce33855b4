#include "forms/objects/form_object.h"

#include "forms/context/form_list_context.h"
#include "forms/layout/entry_info.h"
#include "forms/objects/object_drawing.h"
#include "language/interpreter/text_references.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/entry/form_drag.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object_ref.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/intl/intl_root.h"
#include "language/values/value_cell.h"
#include "platform/tbx_cursors.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "resources/runtime/clipboard_glue_windows.h"
#include "shell/debug/debug_log.h"

namespace {

// The live objects by the id their record keeps at byte 4.  Ids count up
// from 1 and are never reused while the program runs.
std::unordered_map<uint32_t, VFormObject*>& LiveObjects() {
  static std::unordered_map<uint32_t, VFormObject*> objects;
  return objects;
}
uint32_t gNextObjectId = 1;

bool RectsEqual(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool RectEmpty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

TbxRect Intersect(const TbxRect& a, const TbxRect& b) {
  TbxRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
  if (RectEmpty(r)) r = TbxRect{0, 0, 0, 0};
  return r;
}

// The record offset of a kind's appearance handler and border style; 0 none.
int32_t HandlerOffset(uint8_t type) {
  switch (type) {
    case kFormObjField: return kFieldHandler;
    case kFormObjRectangle:
    case kFormObjRoundRect:
    case kFormObjOval:
    case kFormObjLine: return kShapeHandler;
    case kFormObjText: return kTextHandler;
    case kFormObjVariable: return kVarHandler;
    case kFormObjSubform: return kSubformHandler;
    case kFormObjGroup: return kGroupHandler;
    case kFormObjMatrix: return kMatrixHandler;
    default: return 0;
  }
}

int32_t BorderOffset(uint8_t type) {
  switch (type) {
    case kFormObjField: return kFieldBorder;
    case kFormObjRectangle:
    case kFormObjRoundRect:
    case kFormObjOval:
    case kFormObjLine: return kShapeBorder;
    case kFormObjText: return kTextBorder;
    case kFormObjVariable: return kVarBorder;
    case kFormObjSubform: return kSubformBorder;
    case kFormObjGroup: return kGroupBorder;
    case kFormObjMatrix: return kMatrixBorder;
    case kFormObjListBox: return kGridBorder;
    default: return 0;
  }
}

// The entry information record of a field or variable: 71 bytes and the
// filter's length (Part of the entry support: choice list, flags, default
// and filter texts).
constexpr int32_t kEntryInfoSize = 71;

int32_t EntryInfoOffset(uint8_t type) {
  return type == kFormObjField ? kFieldEntryInfo : type == kFormObjVariable ? kVarEntryInfo : 0;
}

}  // namespace

void* VFormObject::operator new(size_t size) {
  void* p = TbxPtrNew(int32_t(size));
  if (!p) throw std::bad_alloc();
  return p;
}

void* VFormObject::operator new(size_t size, const std::nothrow_t&) noexcept {
  return TbxPtrNew(int32_t(size));
}

void VFormObject::operator delete(void* p) noexcept { TbxPtrDispose(p); }

VFormObject::VFormObject(VFormContext* context, TbxHandle record, int16_t page)
    : record_(record), context_(context), page_(page) {
  id_ = gNextObjectId++;
  LiveObjects()[id_] = this;
  intl_ = GetIntlMgr(LanguageId());
}

VFormObject::~VFormObject() {
  method_.Dispose();
  if (valueCell_) {
    ValueClear(valueCell_);
    delete valueCell_;
  }
  if (sourceText_ && TbxHandleIsValid(sourceText_)) TbxHandleDispose(sourceText_);
  if (auxiliary_ && TbxHandleIsValid(auxiliary_)) TbxHandleDispose(auxiliary_);
  if (intl_) intl_->Release();
  if (record_ && TbxHandleIsValid(record_) && uint32_t(ObjGet32(record_, kObjLive)) == id_)
    ObjPut32(record_, kObjLive, 0);
  LiveObjects().erase(id_);
}

VFormObject* VFormObject::FromId(uint32_t id) {
  if (id == 0) return nullptr;
  const auto it = LiveObjects().find(id);
  return it == LiveObjects().end() ? nullptr : it->second;
}

VFormObject* VFormObject::FindLive(const void* address) {
  if (!address) return nullptr;
  for (const auto& [id, object] : LiveObjects())
    if (object == address) return object;
  return nullptr;
}

VFormObject* FormObjectOfRecord(TbxHandle record) {
  if (!record || !TbxHandleIsValid(record)) return nullptr;
  VFormObject* object = VFormObject::FromId(uint32_t(ObjGet32(record, kObjLive)));
  return object && object->record() == record ? object : nullptr;
}

int32_t VFormObject::LanguageId() const {
  switch (ObjectType(record_)) {
    case kFormObjField: return ObjGet32(record_, kFieldLanguage);
    case kFormObjVariable: return ObjGet32(record_, kVarLanguage);
    case kFormObjListBox: return ObjGet32(record_, kGridLanguage);
    default: return 0;
  }
}

// ---- geometry ----

TbxRect VFormObject::GetDefinitionRect() const { return ObjectRect(record_); }

void VFormObject::GetDisplayRect(TbxRect* out) { context_->ConvertRect(out, GetDefinitionRect()); }

void VFormObject::GetWindowRect(TbxRect* out) {
  TbxRect r = GetDefinitionRect();
  if (type() == kFormObjLine) {
    const bool rising = ObjGet8(record_, kShapeFilled) != 0;
    const int16_t w = std::max<int16_t>(ObjGet16(record_, kShapePenWidth), 1);
    const int16_t h = std::max<int16_t>(ObjGet16(record_, kShapePenHeight), 1);
    if (r.right - r.left <= 1 && r.bottom - r.top > 1) {
      if (rising) r.left = int16_t(r.right - w);
      else r.right = int16_t(r.left + w);
    } else if (r.bottom - r.top <= 1) {
      if (rising) r.top = int16_t(r.bottom - h);
      else r.bottom = int16_t(r.top + h);
    }
  }
  context_->ConvertRect(out, r);
  InsetByBorder(out);
}

int32_t VFormObject::GetBorderStyle() {
  const int32_t at = BorderOffset(type());
  return at ? ObjGet32(record_, at) : 0;
}

void VFormObject::InsetByBorder(TbxRect* rect) {
  int16_t grow = 0;
  switch (GetBorderStyle()) {
    case 3:
    case 4:
    case 6: grow = 3; break;
    case 5: grow = 4; break;
    case 1:
    case 2:
    case 7: grow = 2; break;
    default: return;
  }
  rect->top = int16_t(rect->top - grow);
  rect->left = int16_t(rect->left - grow);
  rect->bottom = int16_t(rect->bottom + grow);
  rect->right = int16_t(rect->right + grow);
}

int32_t VFormObject::GetAppearanceHandler() {
  const int32_t at = HandlerOffset(type());
  return at ? ObjGet32(record_, at) : 0;
}

uint8_t VFormObject::GetResizingFlags() {
  bool vertical = false;
  if (GetOrientation(&vertical)) return 0;
  return uint8_t(ObjGet8(record_, kObjResizeFlags) & 0x0F);
}

bool VFormObject::MatchesDesignation(const FormObjectRefBase* designation) {
  return designation && MatchesRef(static_cast<const VFormObjectRef*>(designation));
}

bool VFormObject::GetOrientation(bool* vertical) {
  *vertical = false;
  if (type() != kFormObjVariable) return false;
  const uint8_t kind = ObjGet8(record_, kVarSubKind);
  const bool oriented = kind == kVarKindButton || kind == kVarKindClickArea ||
                        kind == kVarKindInvisibleButton || kind == kVarKindBevelButton ||
                        kind == kVarKindPictureButton || kind == kVarKindSplitter ||
                        (kind == kVarKindDefaultButton && ObjGet8(record_, kVarAction) != 16);
  if (!oriented) return false;
  const TbxRect r = GetDefinitionRect();
  *vertical = r.bottom - r.top > r.right - r.left;
  return true;
}

void VFormObject::SetChoiceList(int16_t list) {
  const TbxHandle info = GetEntryInfo(true);
  if (!info || EntryGet16(info, kEntryChoiceList) == list) return;
  EntryPut16(info, kEntryChoiceList, list);
  MarkForRedraw(false);
}

TbxHandle VFormObject::GetEntryInfo(bool create) {
  const int32_t at = EntryInfoOffset(type());
  if (!at) return TbxHandle{};
  TbxHandle info = ObjGetHandle(record_, at);
  if (info && !TbxHandleIsValid(info)) info = TbxHandle{};
  if (!info && create) {
    info = TbxHandleNew(kEntryInfoSize);
    if (info) {
      std::memset(TbxHandleDeref(info), 0, kEntryInfoSize);
      ObjPutHandle(record_, at, info);
    }
  }
  return info;
}

int32_t VFormObject::GetDragDropProperties() {
  switch (type()) {
    case kFormObjField: return ObjGet32(record_, kFieldDragDrop);
    case kFormObjVariable: return ObjGet32(record_, kVarDragDrop);
    case kFormObjListBox: return ObjGet32(record_, kGridDragDrop);
    default: return 0;
  }
}

// ---- list bands ----

bool VFormObject::IsInHeaderBand(bool startsIn) {
  if (!AsFormListContext(context_)) return false;
  const TbxRect r = GetDefinitionRect();
  const int16_t h = context_->band_limits()[1];
  return startsIn ? r.top < h : r.bottom < h;
}

bool VFormObject::IsInDetailBand(bool overlap) {
  if (!AsFormListContext(context_)) return false;
  const TbxRect r = GetDefinitionRect();
  const int16_t h = context_->band_limits()[1], d = context_->band_limits()[2];
  return overlap ? (r.top < d && r.bottom > h) : (r.top >= h && r.bottom <= d);
}

bool VFormObject::IsInBreakBand(bool overlap) {
  if (!AsFormListContext(context_)) return false;
  const TbxRect r = GetDefinitionRect();
  const int16_t d = context_->band_limits()[2], b = context_->band_limits()[3];
  if (overlap) return (r.bottom > d && r.bottom <= b) || (r.top >= d && r.top < b);
  return r.top >= d && r.bottom <= b;
}

bool VFormObject::IsInFooterBand(bool startsIn) {
  if (!AsFormListContext(context_)) return false;
  const TbxRect r = GetDefinitionRect();
  const int16_t b = context_->band_limits()[3];
  return startsIn ? r.bottom > b : r.top > b;
}

int32_t VFormObject::DrawingRow() {
  // The row of a list being drawn or entered; -1 outside lists.
  const auto* list = dynamic_cast<const VFormListContext*>(context_);
  return list ? list->drawing_row() : -1;
}

void VFormObject::GetDrawRect(TbxRect* out) { context_->GetVisibleRect(out, true, true); }

// ---- visibility ----

bool VFormObject::IsVisibleOnPage() {
  if (IsHidden()) return false;
  if (page_ != 0 && page_ != context_->current_page()) return false;
  if (!AsFormListContext(context_)) return true;
  if (!IsInDetailBand(false)) return true;
  // Rows of list forms: the list context decides (its own Part).
  return false;
}

bool VFormObject::IsActiveOnRow(int32_t row) {
  VFormListContext* list = AsFormListContext(context_);
  if (!list || !IsActiveKind()) return false;
  const uint8_t rule = ObjGet8(record_, kObjRowFilter);
  if (rule != 1 && rule != 2) return true;
  const bool selected = row >= 0 && list->IsRowSelected(row);
  return rule == 1 ? selected : !selected;
}

bool VFormObject::IsActiveOnRowBase(int32_t row) {
  if (IsHidden()) return false;
  if (page_ != 0 && page_ != context_->current_page()) return false;
  if (AsFormListContext(context_) && IsInDetailBand(false)) return IsActiveOnRow(row);
  return IsActiveKind();
}

bool VFormObject::AcceptsFocus(int16_t mode, int32_t row) {
  if (!IsActiveOnRowBase(row)) return false;
  if (AsFormListContext(context_) && IsInDetailBand(false)) return AcceptsFocusOnRow(mode, row);
  return AcceptsFocusNow(mode);
}

bool VFormObject::IsActiveKind() {
  const uint8_t t = type();
  return t == kFormObjField || t == kFormObjVariable || t == kFormObjSubform ||
         t >= kFormObjListBox;
}

// The list-band rule of invalidation and marking: a list redraws the
// objects that overlap its detail band itself.
static bool ListRedrawsItself(VFormObject* object) {
  return FormFlags().listBandOption && object->IsInDetailBand(true);
}

void VFormObject::InvalidateIfShown(bool force) {
  if (ListRedrawsItself(this)) return;
  if (IsHidden() && !force) return;
  if (page_ != 0 && page_ != context_->current_page()) return;
  TbxRect r, draw;
  GetWindowRect(&r);
  GetDrawRect(&draw);
  const TbxRect area = Intersect(r, draw);
  if (!RectEmpty(area)) context_->InvalRect(area);
}

void VFormObject::MarkForRedraw(bool force) {
  if (ListRedrawsItself(this)) return;
  if (!force && IsHidden()) return;
  needsRedraw_ = 1;
}

void VFormObject::UpdateIfMarked() {
  if (page_ != 0 && page_ != context_->current_page()) {
    if (!(AsFormListContext(context_) && IsInDetailBand(false))) OffPageUpdate();
    return;
  }
  const bool marked = needsRedraw_ != 0;
  needsRedraw_ = 0;
  if (!(AsFormListContext(context_) && IsInDetailBand(false)) && RefreshValue()) return;
  if (marked) InvalidateIfShown(true);
}

bool VFormObject::RefreshValue() { return false; }

void VFormObject::SetHidden(bool hidden, bool noRedraw, int32_t argument) {
  if (IsHidden() == hidden) return;
  const uint8_t flags = ObjGet8(record_, kObjFlags);
  const uint8_t now = hidden ? uint8_t(flags | kObjFlagHidden) : uint8_t(flags & ~kObjFlagHidden);
  ObjPutBytes(record_, kObjFlags, &now, 1);
  if (noRedraw) return;
  MarkForRedraw(true);
  HiddenChanged(hidden, argument);
}

void VFormObject::UpdateBounds() {
  TbxRect now;
  context_->ConvertRect(&now, GetDefinitionRect());
  if (RectsEqual(now, windowRect_)) return;
  const TbxRect old = windowRect_;
  BoundsChanged(old, now);
  windowRect_ = now;
}

bool VFormObject::MoveTo(const TbxRect& rect, bool redraw) {
  const TbxRect old = GetDefinitionRect();
  if (RectsEqual(rect, old)) return false;
  const bool before = IsInDetailBand(false);
  SetObjectRect(record_, rect);
  const bool after = IsInDetailBand(false);
  SetObjectRect(record_, old);
  if (before == after) {
    if (redraw) InvalidateIfShown(false);
    SetObjectRect(record_, rect);
    UpdateBounds();
  } else {
    Hide();
    if (redraw) InvalidateIfShown(false);
    SetObjectRect(record_, rect);
    Show();
  }
  if (redraw) InvalidateIfShown(false);
  context_->CountLayoutChange();
  return true;
}

bool IsOpaqueKind(TbxHandle record) {
  switch (ObjectType(record)) {
    case kFormObjRectangle:
    case kFormObjRoundRect:
    case kFormObjOval: return ObjGet8(record, kShapeFilled) != 0;
    case kFormObjText: return ObjGet8(record, kTextOpaque) != 0;
    case kFormObjLine:
    case kFormObjPicture:
    case kFormObjSubform:
    case kFormObjGroup:
    case kFormObjMatrix:
    case kFormObjGroupBox:
    case kFormObjLibraryPicture: return false;
    default: return true;
  }
}

bool VFormObject::MatchesFilter(int32_t mask) {
  if (mask == -1) return true;
  bool pass;
  if ((mask & 0x0F) == 0x0F) {
    pass = true;
  } else {
    const bool options = (mask & 0x20) != 0;
    if (mask & 0x02) pass = IsInDetailBand(options);
    else if (mask & 0x01) pass = IsInHeaderBand(options);
    else if (mask & 0x08) pass = IsInFooterBand(options);
    else if (mask & 0x04) pass = IsInBreakBand(options);
    else pass = false;
  }
  if (mask & 0x10) pass = !pass;
  if (pass && (mask & 0x100)) {
    const uint32_t wanted = uint32_t(mask) >> 16;
    pass = (stateBits_ & wanted) == wanted;
  }
  if (pass && (mask & 0x40)) pass = !IsPluginAreaObject(record_);
  if (!pass && (mask & 0x80)) pass = IsOpaqueKind(record_);
  return pass;
}

void VFormObject::AddDisplayRectToRegion(TbxRegion* region) {
  if (!paintsItself_) return;
  TbxRect r;
  GetDisplayRect(&r);
  *region = TbxRegionUnion(*region, TbxRegion::FromRect(r));
}

void VFormObject::ScrollIntoView() { context_->ScrollIntoView(GetDefinitionRect()); }

bool VFormObject::IsCurrent() {
  saisierec* entry = context_->GetEntryContext();
  return entry && entry->current_record() == record_;
}

bool VFormObject::IsEntryObject() {
  saisierec* entry = context_->GetEntryContext();
  return entry && entry->GetCurrentObject() == this;
}

// ---- static-text attributes ----

void VFormObject::SetTextField16(int32_t at, int16_t value) {
  if (ObjGet16(record_, at) == value) return;
  ObjPut16(record_, at, value);
  MarkForRedraw(false);
}

void VFormObject::SetJustification(int16_t justification) {
  if (type() != kFormObjText && type() != kFormObjGroupBox) return;
  SetTextField16(kTextJustification, justification);
}

int16_t VFormObject::GetJustification() {
  return type() == kFormObjText ? ObjGet16(record_, kTextJustification) : 0;
}

void VFormObject::SetFontId(int16_t font) {
  if (type() == kFormObjText || type() == kFormObjGroupBox) SetTextField16(kTextFontNumber, font);
}

void VFormObject::SetFontSize(int16_t size) {
  if (type() == kFormObjText || type() == kFormObjGroupBox) SetTextField16(kTextFontSize, size);
}

void VFormObject::SetFontStyle(uint8_t style) {
  if (type() != kFormObjText && type() != kFormObjGroupBox) return;
  if (ObjGet8(record_, kTextStyle) == style) return;
  ObjPutBytes(record_, kTextStyle, &style, 1);
  MarkForRedraw(false);
}

void VFormObject::SetColors(int32_t foreground, int32_t background) {
  int32_t at = 0;
  switch (type()) {
    case kFormObjRectangle:
    case kFormObjRoundRect:
    case kFormObjOval:
    case kFormObjLine:
    case kFormObjMatrix: at = kShapeForeColor; break;
    case kFormObjText:
    case kFormObjGroupBox: at = kTextForeColor; break;
    default: return;
  }
  if (ObjGet32(record_, at) == foreground && ObjGet32(record_, at + 4) == background) return;
  MarkForRedraw(false);
  ObjPut32(record_, at, foreground);
  ObjPut32(record_, at + 4, background);
}

void VFormObject::GetNavigationKeys(FormKeySet* out) {
  *out = FormKeySet{};
  out->Set(9);
  out->Set(13);
  out->Set(3);
}

void VFormObject::ResetCursor(TbxPoint /*point*/) { SetFormCursor(context_, 0); }

void SetFormCursor(VFormContext* context, int16_t id) {
  VFormWindow* window = FindFormWindow(context);
  const TbxHandle cursor = id != 0 ? TbxCursorGet(id) : TbxHandle{};
  const void* shown = cursor ? TbxHandleDeref(cursor) : nullptr;
  if (!SetCursorUnlessBusy(shown, window ? window->GetHWND() : 0)) return;
  TbxCursorSetRecord(cursor);
}

void VFormObject::Draw(bool /*flag*/) {
  const uint8_t t = type();
  if (t == kFormObjText || t == kFormObjGroupBox) UpdateDynamicText();
  DrawStaticObject(this);
}

void VFormObject::ShowClipped() {
  ObjectClipBracket clip(this, false);
  Show();
}

void VFormObject::HideClipped() {
  ObjectClipBracket clip(this, false);
  Hide();
}

// ---- dynamic texts ----

bool VFormObject::UpdateDynamicText() {
  const uint8_t t = type();
  if (t != kFormObjText && t != kFormObjGroupBox) return false;
  const TbxHandle shown = ObjGetHandle(record_, kTextHandle);
  if (!sourceText_) {
    // The text as designed is the source of every expansion; a text
    // without references never changes and keeps no source.
    if (!shown || !TbxHandleIsValid(shown)) return false;
    const int32_t size = TbxHandleGetSize(shown);
    const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(shown));
    if (size <= 0 || !std::memchr(bytes, '<', size_t(size))) return false;
    sourceText_ = TbxHandleDuplicate(shown);
    if (!sourceText_) return false;
  }
  const TbxHandle copy = TbxHandleDuplicate(sourceText_);
  if (!copy) return false;  // a failed copy changes nothing
  ExpandTextReferences(copy, context_->table_descriptor(), context_->CurrentRecord());
  const int32_t now = TbxHandleGetSize(copy);
  const bool same = shown && TbxHandleIsValid(shown) && TbxHandleGetSize(shown) == now &&
                    std::memcmp(TbxHandleDeref(shown), TbxHandleDeref(copy), size_t(now)) == 0;
  if (same) {
    TbxHandleDispose(copy);
    return false;
  }
  if (shown && TbxHandleIsValid(shown)) TbxHandleDispose(shown);
  ObjPutHandle(record_, kTextHandle, copy);
  return true;
}

// ---- hit testing and regions ----

bool VFormObject::ContainsPoint(TbxPoint point, bool /*flag*/) {
  TbxRect r;
  GetDisplayRect(&r);
  if (type() == kFormObjLine) GetWindowRect(&r);
  return point.v >= r.top && point.v < r.bottom && point.h >= r.left && point.h < r.right;
}

bool VFormObject::HitTest(TbxPoint point, bool flag) {
  return !IsHidden() && ContainsPoint(point, flag);
}

void VFormObject::GetRegion(const TbxRegion& shape, TbxRegion* target) {
  const bool inDetail = AsFormListContext(context_) && IsInDetailBand(false);
  auto fieldRule = [&](int32_t transparentAt) {
    if (inDetail) {
      if (ObjGet8(record_, transparentAt)) *target = TbxRegionUnion(*target, shape);
    } else {
      *target = TbxRegionDiff(*target, shape);
    }
  };
  switch (type()) {
    case kFormObjField: fieldRule(kFieldTransparent); break;
    case kFormObjRectangle:
    case kFormObjRoundRect:
      if (ObjGet8(record_, kShapeFilled)) *target = TbxRegionUnion(*target, shape);
      break;
    case kFormObjText:
      if (ObjGet8(record_, kTextOpaque)) *target = TbxRegionUnion(*target, shape);
      break;
    case kFormObjVariable: {
      const uint8_t kind = ObjGet8(record_, kVarSubKind);
      if (kind == kVarKindEnterable || kind == kVarKindNonEnterable) fieldRule(kVarTransparent);
      break;
    }
    case kFormObjPicture:
    case kFormObjLibraryPicture: fieldRule(kPictureTransparent); break;
    default: break;
  }
}

// ---- events ----

bool EventMaskEnables(const FormEventMask& mask, int16_t code, int16_t* effective) {
  if (effective) *effective = code;
  if (code == 0 || code == 2) return true;
  if (mask.Has(code)) return true;
  if (code == 13 && mask.Has(4)) {
    if (effective) *effective = 4;
    return true;
  }
  return false;
}

bool IsRecordEventEnabled(TbxHandle record, int16_t code, int16_t* effective) {
  if (effective) *effective = code;
  if (ObjectType(record) == kFormObjPageSet)
    return EventMaskEnables(ReadEventMask(record, kFormEventMask), code, effective);
  VFormObject* object = FormObjectOfRecord(record);
  return object && object->IsEventEnabled(code, effective);
}

bool VFormObject::GetEventMask(FormEventMask* out) {
  *out = FormEventMask{};
  switch (type()) {
    case kFormObjField:
      *out = ReadEventMask(record_, kFieldEventMask);
      return ObjGet16(record_, kFieldMethod) != 0;
    case kFormObjVariable:
      *out = ReadEventMask(record_, kVarEventMask);
      return ObjGet16(record_, kVarMethod) != 0;
    default: return false;
  }
}

int16_t VFormObject::GetMethodNumber() {
  switch (type()) {
    case kFormObjField: return ObjGet16(record_, kFieldMethod);
    case kFormObjVariable: return ObjGet16(record_, kVarMethod);
    default: return 0;
  }
}

bool VFormObject::IsEventEnabled(int16_t code, int16_t* effective) {
  if (effective) *effective = code;
  if (code == 0 || code == 2) return true;
  FormEventMask mask;
  if (!GetEventMask(&mask)) return false;
  return EventMaskEnables(mask, code, effective);
}

void VFormObject::GetPointerDesc(VPointerDesc* out) { std::memset(out, 0, sizeof *out); }

int32_t VFormObject::RunOwnMethod(int16_t code) {
  const int16_t number = GetMethodNumber();
  if (!method_.lines && number != 0) method_.Load(number);
  if (!method_.lines) return 0;
  int16_t effective = code;
  if (!IsRecordEventEnabled(record_, code, &effective)) return 0;
  ++methodNesting_;
  const bool logging = DebugLogEnabled();
  if (logging) DebugLogObject(this, code);
  int32_t result = 0;
  const bool noResult = code == 1 || code == 3 || code == 24;
  RunFormMethodCode(method_, context_, this, effective, noResult ? nullptr : &result);
  if (logging) DebugLogEndObject();
  --methodNesting_;
  if (FormFlags().reloadMethods && context_->GetEntryMember() == nullptr && methodNesting_ == 0)
    method_.Dispose();
  return result;
}

int32_t VFormObject::RunObjectMethod(int16_t code) { return RunOwnMethod(code); }

int32_t VFormObject::RaiseEvent(int16_t code, int16_t syncMode) {
  saisierec* entry = context_->GetEntryContext();
  if (!entry) return 0;
  VFormContext* subform = context_->parent() ? context_ : nullptr;
  if (entry->table_context()) {
    if (syncMode == 1 || syncMode == 2) entry->ClearFieldFlags(context_->CurrentRecord());
  }
  if (code == 14) entry->leaving_entry = 1;
  const int32_t result = entry->DispatchFormEvent(code, 0, this, subform, true);
  if (code == 14) entry->leaving_entry = 0;
  return result;
}

bool VFormObject::AppearanceReactsToHover() {
  const int32_t index = GetAppearanceHandler();
  VI_Manager* manager = VI_GetManager();
  const VI_Handler* handler =
      index >= kFirstAppearanceIndex && index <= kLastAppearanceIndex && manager
          ? manager->GetHandler(int16_t(index))
          : VI_CurrentHandler();
  return handler && handler->ReactsToHover(type());
}

void VFormObject::MouseEnter(TbxPoint /*point*/) {
  // The detail band of a list form is drawn row by row: a hover redraw
  // there would draw the object over every row, so it waits for a row in
  // entry.
  saisierec* entry = context_->GetEntryContext();
  const bool rowsOnly = IsInDetailBand(true) && !(entry && entry->list_row_entry);
  if (AppearanceReactsToHover() && !rowsOnly) {
    hovered_ = 1;
    InvalidateIfShown(false);
  }
  if (entry) entry->DispatchFormEvent(35, 0, this, context_->parent() ? context_ : nullptr, true);
}

void VFormObject::MouseLeave(TbxPoint /*point*/) {
  if (hovered_) {
    hovered_ = 0;
    InvalidateIfShown(false);
  }
  saisierec* entry = context_->GetEntryContext();
  if (entry) entry->DispatchFormEvent(36, 0, this, context_->parent() ? context_ : nullptr, true);
}

void VFormObject::MouseMove(TbxPoint /*point*/) {
  saisierec* entry = context_->GetEntryContext();
  if (entry) entry->DispatchFormEvent(37, 0, this, context_->parent() ? context_ : nullptr, true);
}

void VFormObject::BeginEntry(bool /*flag*/) {
  saisierec* entry = context_->GetEntryContext();
  if (!entry) return;
  entry->DispatchFormEvent(15, 0, this, context_->parent() ? context_ : nullptr, true);
  entry->FinishEntry();
}

bool VFormObject::EndEntry(bool flag) {
  saisierec* entry = context_->GetEntryContext();
  if (!entry) return true;
  if (flag) {
    entry->ClearFieldFlags(context_->CurrentRecord());
    entry->leaving_entry = 1;
    entry->DispatchFormEvent(14, 0, this, context_->parent() ? context_ : nullptr, true);
    entry->leaving_entry = 0;
  }
  entry->FinishEntry();
  return true;
}

bool VFormObject::DispatchClick(const FormClick& click) {
  if (StartDragFromClick(click)) return true;
  saisierec* entry = context_->GetEntryContext();
  if (entry && !entry->MakeCurrentObject(this, true)) return false;
  ObjectClipBracket clip(this, false);
  Click(click);
  return true;
}

// A press still held, with the option key or on a drag source, drags the
// object when its properties let it (or it is a drag source pressed
// without the option key); a drag that ran consumes the click.
bool VFormObject::StartDragFromClick(const FormClick& click) {
  // The press counts as held while its release is still to come.
  TbxPoint up{};
  const bool held = TbxMouseButtonHeld() || tbx::WaitingMouseUp(&up);
  if (!held || IsPluginAreaObject(record_)) return false;
  const bool option = (click.modifiers & kTbxOptionKey) != 0;
  const bool source = IsDragSource();
  if (!option && !source) return false;
  VFormWindow* w = context_->Root()->window();
  const TbxWindow window = w ? w->GetHWND() : 0;
  if (!window) return false;
  const TbxPoint start = click.where;
  if (!IsDraggableObject(record_, window, start, source && !option)) return false;
  TbxRect rect;
  GetDisplayRect(&rect);
  FormDropInfo drop;
  return DragFormObject(record_, window, rect, kFormDragAction, start, &drop);
}

bool VFormObject::DragWhileHeld(const FormClick& click) {
  TbxPoint up{};
  const bool held = TbxMouseButtonHeld() || tbx::WaitingMouseUp(&up);
  if (!held || (click.modifiers & kTbxContextualClick) || IsPluginAreaObject(record_)) return false;
  VFormWindow* w = context_->Root()->window();
  const TbxWindow window = w ? w->GetHWND() : 0;
  if (!window || !IsDraggableObject(record_, window, click.where, IsDragSource())) return false;
  TbxRect rect;
  GetDisplayRect(&rect);
  FormDropInfo drop;
  return DragFormObject(record_, window, rect, kFormDragAction, click.where, &drop);
}

int16_t VFormObject::HandleKeyClipped(const ProcessEventRecord& event) {
  ObjectClipBracket clip(this, false);
  return HandleKey(event);
}
void VFormObject::MouseWheelClipped(const ProcessEventRecord& event) {
  ObjectClipBracket clip(this, false);
  MouseWheel(event);
}
void VFormObject::ActivateClipped(bool on) {
  ObjectClipBracket clip(this, false);
  Activate(on);
}
void VFormObject::SetActiveClipped(bool active, bool focus) {
  ObjectClipBracket clip(this, false);
  SetActive(active, focus);
  // The entered object types in its own language (the switch is recorded).
  if (active && focus && IsEntryObject()) SwitchKeyboardLanguage(LanguageId());
}
void VFormObject::MouseEnterClipped(TbxPoint point) {
  ObjectClipBracket clip(this, false);
  MouseEnter(point);
  ResetCursor(point);
}
void VFormObject::MouseLeaveClipped(TbxPoint point) {
  ObjectClipBracket clip(this, false);
  MouseLeave(point);
}
void VFormObject::MouseMoveClipped(TbxPoint point) {
  ObjectClipBracket clip(this, false);
  MouseMove(point);
}
bool VFormObject::CanLeaveClipped(int16_t mode) {
  ObjectClipBracket clip(this, false);
  return CanLeave(mode);
}

void VFormObject::EnterObject(bool flag) {
  saisierec* entry = context_->GetEntryContext();
  if (!entry) return;
  ObjectClipBracket clip(this, false);
  entry->SetCurrentObject(this);
  BeginEntry(flag);
  entry->redraw[0] = entry->redraw[1] = 1;
}

bool VFormObject::LeaveObject(bool ask, bool /*resetLanguage*/) {
  if (ask && !CanLeave(1)) return false;
  saisierec* entry = context_->GetEntryContext();
  if (!entry || entry->GetCurrentObject() != this) return true;
  if (!EndEntry(ask)) return false;
  entry->SetCurrentObject(nullptr);
  entry->pending_position = 0;
  entry->redraw[0] = entry->redraw[1] = 1;
  return true;
}

void VFormObject::IdleIfVisible() {
  if (idle_ && IsVisibleOnPage()) OnIdle();
}

bool VFormObject::MatchesRef(const VFormObjectRef* ref) {
  return MatchesRefByNameOrPointer(this, ref);
}

// ---- the clip bracket ----

ObjectClipBracket::ObjectClipBracket(VFormObject* object, bool useIntersection) {
  VFormWindow* window = FindFormWindow(object->context());
  if (!window) return;
  const TbxPort port = TbxWindowPort(window->GetPort());
  if (!port) return;
  savedPort_ = TbxPortGet();
  if (savedPort_ != port) {
    TbxPortSet(port);
    portChanged_ = true;
  }
  savedClip_ = TbxPortGetClip();
  TbxRect draw;
  object->GetDrawRect(&draw);
  const TbxRegion rect = TbxRegion::FromRect(draw);
  TbxPortSetClip(useIntersection ? TbxRegionIntersect(savedClip_, rect) : rect);
  clipped_ = true;
}

ObjectClipBracket::~ObjectClipBracket() {
  if (clipped_) TbxPortSetClip(savedClip_);
  if (portChanged_ && TbxPortExists(savedPort_)) TbxPortSet(savedPort_);
}
