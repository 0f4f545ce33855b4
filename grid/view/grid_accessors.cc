// The setters and getters of single columns, headers and row bindings.
// Setters marked "0 = all" apply to every column for column 0; a number
// outside 1..count designates nothing.  Only SetColumnWidth relayouts; the
// callers redraw.
#include <algorithm>
#include <cstring>

#include "grid/view/grid_view.h"
#include "shell/tips/tips_manager.h"

#include "grid/view/grid_cell_controls.h"
#include "kernel/intl/intl_root.h"
#include "kernel/values/vstring_kinds.h"
#include "language/interpreter/text_references.h"

namespace {

void CopyReference(unsigned char reference[32], const unsigned char* bytes, int32_t length) {
  std::memset(reference, 0, 32);
  if (bytes != nullptr && length > 0) std::memcpy(reference, bytes, size_t(std::min(length, 32)));
}

std::string DisplayName(const std::string& name, int32_t kind) {
  return kind == 2 ? "<>" + name : name;
}

}  // namespace

// --- Columns ---------------------------------------------------------------------------------

void VGridView::SetColumnName(int32_t column, const std::string& text) {
  ForColumns(column, false,
             [&](VGridColumn& c, int32_t) { c.name = text.substr(0, kGridNameMax); });
}

void VGridView::GetColumnName(int32_t column, std::string* out) const {
  VGridColumn* c = GetColumn(column);
  *out = c != nullptr ? c->name : std::string();
}

void VGridView::SetColumnWidth(int32_t column, int32_t width) {
  ForColumns(column, true, [&](VGridColumn&, int32_t k) {
    if (k == stretchedColumn_) stretchedWidth_ = int16_t(width);
    SuspendUpdates();
    VCellView::SetColumnWidth(width, k, false);
    ResumeUpdates();
  });
  Relayout(false);
}

void VGridView::SetColumnMinWidth(int32_t column, int32_t width) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t) { c.minimumWidth = int16_t(width); });
}

void VGridView::SetColumnMaxWidth(int32_t column, int32_t width) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t) { c.maximumWidth = int16_t(width); });
}

int32_t VGridView::GetColumnShownWidth(int32_t column) const {
  VGridColumn* c = GetColumn(column);
  return c != nullptr && c->visible != 0 ? GetColumnWidth(column, false) : 0;
}

void VGridView::SetColumnEnterable(int32_t column, bool flag) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t k) {
    if (c.editing != 0 && !flag) EndCellEdit(k, false);
    c.enterable = flag ? 1 : 0;
    if (c.cellControl != nullptr) c.cellControl->SetEnabled(flag);
  });
  Invalidate(0);
}

void VGridView::SetColumnEntryFilter(int32_t column, const std::string& text) {
  ForColumns(column, true,
             [&](VGridColumn& c, int32_t) { c.entryFilter = text.substr(0, kGridFilterMax); });
}

void VGridView::GetColumnEntryFilter(int32_t column, std::string* out) const {
  VGridColumn* c = GetColumn(column);
  *out = c != nullptr ? c->entryFilter : std::string();
}

void VGridView::SetColumnList1(int32_t column, int16_t number) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t) { c.SetFirstListId(number); });
}

void VGridView::SetColumnList2(int32_t column, int16_t number) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t) { c.SetSecondListId(number); });
}

void VGridView::SetColumnList3(int32_t column, int16_t number) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t) { c.thirdList = number; });
}

int16_t VGridView::GetColumnList1(int32_t column) const {
  VGridColumn* c = GetColumn(column);
  return c != nullptr ? c->firstList : 0;
}

int16_t VGridView::GetColumnList2(int32_t column) const {
  VGridColumn* c = GetColumn(column);
  return c != nullptr ? c->secondList : 0;
}

int16_t VGridView::GetColumnList3(int32_t column) const {
  VGridColumn* c = GetColumn(column);
  return c != nullptr ? c->thirdList : 0;
}

void VGridView::SetColumnMethodNumber(int32_t column, int16_t number) {
  ForColumns(column, false, [&](VGridColumn& c, int32_t) { c.methodNumber = number; });
}

int16_t VGridView::GetColumnMethodNumber(int32_t column) const {
  VGridColumn* c = GetColumn(column);
  return c != nullptr ? c->methodNumber : 0;
}

void VGridView::SetColumnEventMask(int32_t column, uint32_t low, uint32_t high) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t) {
    c.eventMask[0] = low;
    c.eventMask[1] = high;
  });
}

void VGridView::GetColumnEventMask(int32_t column, uint32_t out[2]) const {
  VGridColumn* c = GetColumn(column);
  out[0] = c != nullptr ? c->eventMask[0] : 0;
  out[1] = c != nullptr ? c->eventMask[1] : 0;
}

void VGridView::SetColumnFont(int32_t column, const VGridFont& font, int32_t mask) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t) { c.SetFont(font, mask); });
}

void VGridView::GetColumnFont(int32_t column, VGridFont* out) const {
  if (VGridColumn* c = GetColumn(column)) c->GetEffectiveFont(out);
}

void VGridView::SetColumnFormat(int32_t column, const VGridFormat& format, int32_t mask) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t) { c.SetFormat(format, mask); });
}

void VGridView::GetColumnFormat(int32_t column, VGridFormat* out) const {
  if (VGridColumn* c = GetColumn(column)) c->GetEffectiveFormat(out);
}

void VGridView::SetColumnColors(int32_t column, const VGridColor& pair, int32_t which) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t) {
    if (which & 1) c.colors.first = pair.first;
    if (which & 2) c.colors.second = pair.second;
  });
}

void VGridView::GetColumnColors(int32_t column, VGridColor* out) const {
  VGridColumn* c = GetColumn(column);
  out->first = c != nullptr ? c->colors.first : kGridWhite;
  out->second = c != nullptr ? c->colors.second : kGridWhite;
}

void VGridView::SetColumnVariable(int32_t column, const std::string& name, int32_t kind) {
  ForColumns(column, false, [&](VGridColumn& c, int32_t) {
    VGridVarData* data = c.GetVarData();
    if (data == nullptr) {
      data = new VGridVarData;
      c.data.reset(data);
    }
    data->SetVariableName(name, kind);
  });
}

void VGridView::SetColumnDataKind(int32_t column, uint8_t kind) {
  ForColumns(column, false, [&](VGridColumn& c, int32_t) {
    VGridVarData* data = c.GetVarData();
    if (data == nullptr) {
      data = new VGridVarData;
      c.data.reset(data);
    }
    data->arrayKind = kind;
  });
}

void VGridView::SetColumnReference(int32_t column, const unsigned char* bytes, int32_t length) {
  ForColumns(column, false, [&](VGridColumn& c, int32_t) {
    if (VGridVarData* data = c.GetVarData()) CopyReference(data->reference, bytes, length);
  });
}

void VGridView::GetColumnVariableName(int32_t column, std::string* out) const {
  VGridColumn* c = GetColumn(column);
  VGridVarData* data = c != nullptr ? c->GetVarData() : nullptr;
  *out = data != nullptr ? data->variableName : std::string();
}

void VGridView::GetColumnVariableDisplayName(int32_t column, std::string* out) const {
  VGridColumn* c = GetColumn(column);
  VGridVarData* data = c != nullptr ? c->GetVarData() : nullptr;
  *out = data != nullptr ? DisplayName(data->variableName, data->variableKind) : std::string();
}

int32_t VGridView::GetColumnVariableKind(int32_t column) const {
  VGridColumn* c = GetColumn(column);
  VGridVarData* data = c != nullptr ? c->GetVarData() : nullptr;
  return data != nullptr ? data->variableKind : kGridVarNone;
}

bool VGridView::GetColumnVariableRef(int32_t column, GridVariableDesignation* out) const {
  VGridColumn* c = GetColumn(column);
  VGridVarData* data = c != nullptr ? c->GetVarData() : nullptr;
  return data != nullptr && data->GetVariableRef(out);
}

int32_t VGridView::GetColumnValueKind(int32_t column) const {
  VGridColumn* c = GetColumn(column);
  return c != nullptr && c->data ? c->data->GetValueKind() : 0;
}

bool VGridView::IsColumnEditable(int32_t column) const {
  VGridColumn* c = GetColumn(column);
  return c != nullptr && c->IsEditable();
}

void VGridView::ApplyColumnDefaults(int32_t column) {
  ForColumns(column, false, [&](VGridColumn& c, int32_t k) {
    SuspendUpdates();
    VCellView::SetColumnWidth(120, k, false);
    ResumeUpdates();
    c.minimumWidth = 10;
    c.maximumWidth = 32000;
    VGridVarData* data = c.GetVarData();
    if (data == nullptr) {
      data = new VGridVarData;
      c.data.reset(data);
    }
    data->arrayKind = 1;
    c.SetFormat(SharedDefaultFormat(), kFormatMaskAll);
    c.SetFont(gridFont, kFontMaskAll);
    c.colors = gridColors;
  });
}

// --- Headers ---------------------------------------------------------------------------------

void VGridView::SetHeaderName(int32_t column, const std::string& text) {
  if (VGridHeader* h = GetHeader(column)) h->name = text.substr(0, kGridNameMax);
}

void VGridView::GetHeaderName(int32_t column, std::string* out) const {
  VGridHeader* h = GetHeader(column);
  *out = h != nullptr ? h->name : std::string();
}

void VGridView::SetHeaderTitle(int32_t column, const std::string& text) {
  if (VGridHeader* h = GetHeader(column)) h->title = text.substr(0, kGridNameMax);
}

void VGridView::SetHeaderVariable(int32_t column, const std::string& name, int32_t kind) {
  if (VGridHeader* h = GetHeader(column)) h->SetVariableName(name, kind);
}

void VGridView::GetHeaderVariableName(int32_t column, std::string* out) const {
  VGridHeader* h = GetHeader(column);
  *out = h != nullptr ? h->variableName : std::string();
}

void VGridView::GetHeaderVariableDisplayName(int32_t column, std::string* out) const {
  VGridHeader* h = GetHeader(column);
  *out = h != nullptr ? DisplayName(h->variableName, h->variableKind) : std::string();
}

int32_t VGridView::GetHeaderVariableKind(int32_t column) const {
  VGridHeader* h = GetHeader(column);
  return h != nullptr ? h->variableKind : kGridVarNone;
}

bool VGridView::GetHeaderVariableRef(int32_t column, GridVariableDesignation* out) const {
  VGridHeader* h = GetHeader(column);
  return h != nullptr && h->GetVariableRef(out);
}

void VGridView::SetHeaderReference(int32_t column, const unsigned char* bytes, int32_t length) {
  if (VGridHeader* h = GetHeader(column)) CopyReference(h->reference, bytes, length);
}

void VGridView::SetHeaderIconReference(int32_t column, const unsigned char* bytes, int32_t length) {
  if (VGridHeader* h = GetHeader(column)) CopyReference(h->iconReference, bytes, length);
}

uint8_t VGridView::GetHeaderIconSource(int32_t column) const {
  VGridHeader* h = GetHeader(column);
  return h != nullptr ? h->iconSource : 0;
}

int32_t VGridView::GetHeaderIconVariable(int32_t column, std::string* out) const {
  out->clear();
  VGridHeader* h = GetHeader(column);
  if (h == nullptr || h->iconSource != 1) return kGridVarNone;
  *out = h->icon;
  return h->iconVariableKind;
}

void VGridView::SetHeaderFont(int32_t column, const VGridFont& font, int32_t mask) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t) {
    if (VGridHeader* h = c.GetHeader()) h->SetFont(font, mask);
  });
}

void VGridView::GetHeaderFont(int32_t column, VGridFont* out) const {
  VGridHeader* h = GetHeader(column);
  if (h != nullptr) {
    h->GetEffectiveFont(out);
  } else {
    out->CopyFrom(SharedDefaultHeaderFont(), kFontMaskAll);
  }
}

void VGridView::ApplyGridFontToHeader(int32_t column) {
  SetHeaderFont(column, gridFont, kFontMaskAll);
}

// The help tips' derived values are looked up only when the tips are loaded;
// this program loads none, so they become 0.
void VGridView::SetHeaderTipRef(int32_t column, int16_t reference) {
  if (VGridHeader* h = GetHeader(column)) {
    h->tipReference = reference;
    h->derived[0] = h->derived[1] = 0;
    // A tip whose text is a ":list,item" reference keeps the two numbers.
    if (reference != 0 && GetDesignTipsManager() != nullptr)
      FindTipReference(GetDesignTipsManager(), reference, &h->derived[0], &h->derived[1]);
  }
}

int16_t VGridView::GetHeaderTipRef(int32_t column) const {
  VGridHeader* h = GetHeader(column);
  return h != nullptr ? h->tipReference : 0;
}

// --- Row bindings ----------------------------------------------------------------------------

VGridVarData* VGridView::GetRowBinding(int32_t kind) const {
  return kind >= 0 && kind < kGridRowBindings ? rowBindings_[kind].get() : nullptr;
}

void VGridView::GetRowBindingName(int32_t kind, std::string* out) const {
  VGridVarData* b = GetRowBinding(kind);
  *out = b != nullptr ? b->variableName : std::string();
}

int32_t VGridView::GetRowBindingKind(int32_t kind) const {
  VGridVarData* b = GetRowBinding(kind);
  return b != nullptr ? b->variableKind : kGridVarNone;
}

void VGridView::SetRowBindingReference(int32_t kind, const unsigned char* bytes, int32_t length) {
  if (VGridVarData* b = GetRowBinding(kind)) CopyReference(b->reference, bytes, length);
}

void VGridView::SetSelectionReference(const unsigned char* bytes, int32_t length) {
  if (selection_) CopyReference(selection_->reference, bytes, length);
}

void VGridView::GetDefaultColumnFont(VGridFont* out) {
  out->CopyFrom(SharedDefaultColumnFont(), kFontMaskAll);
}

void VGridView::GetDefaultHeaderFont(VGridFont* out) {
  out->CopyFrom(SharedDefaultHeaderFont(), kFontMaskAll);
}

void VGridView::GetDefaultColumnFormat(VGridFormat* out) {
  out->CopyFrom(SharedDefaultFormat(), kFormatMaskAll);
}

void VGridView::ExpandTextReference(VValue* value) {
  if (value == nullptr || value->GetValueKind() != kValueKindString) return;
  VMacText text;
  value->GetString(&text);
  unsigned char p[256] = {};
  text.ToPString(p, 255, kEncodingMacRoman);
  if (p[0] == 0 || p[1] != ':' || !ExpandStringListReference(p)) return;
  VMacText expanded;
  expanded.FromPString(p, kEncodingMacRoman);
  value->FromString(&expanded);
}

// This program lays its windows out left to right: the system's text
// direction setting is never 2 (windows laid out right to left).
int32_t VGridView::DefaultAlignmentForKind(int32_t valueKind, int32_t language) {
  if (valueKind >= kValueKindWord && valueKind <= kValueKindDate) return 2;
  if (valueKind == kValueKindString && QueryIntlMgrFlag(language)) return 2;
  return 1;
}
