#include "grid/layout/layout_grid.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/layout/layout_chunk_helpers.h"
#include "forms/layout/layout_io.h"
#include "forms/layout/layout_methods.h"
#include "forms/layout/layout_records.h"
#include "forms/records/form_records.h"
#include "kernel/files/handle_stream.h"
#include "language/forms/object_records.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/iff.h"

namespace {

constexpr uint32_t kGridChunk = TbxFourCC("GDTL");
constexpr int32_t kGridSettingsChunk = int32_t(TbxFourCC("GRID"));
constexpr int32_t kListBoxRecordSize = 124;
// Record fields of a list box beyond those of the forms' table.
constexpr int32_t kGridSettings = 106;
constexpr int32_t kGridAfterSettings = 110;
constexpr int32_t kMaskLength = 8;
constexpr int32_t kNewHeaderHeight = 20;

void PutPString(const std::string& text, unsigned char out[32]) {
  std::memset(out, 0, 32);
  out[0] = uint8_t(std::min<size_t>(text.size(), 31));
  std::memcpy(out + 1, text.data(), out[0]);
}

}  // namespace

// ---- sub-objects ----

VGridSubObject::VGridSubObject(VLayoutGrid* grid, int32_t n) : number(n), grid_(grid) {
  owner = grid != nullptr ? grid->owner : nullptr;
  parentGroup = grid;
}

VLayoutGridView* VGridSubObject::view() const { return grid_ != nullptr ? grid_->view() : nullptr; }

int16_t VGridSubObject::ReadChunk(LayoutReadState&, ChunkIn& in) {
  int32_t n = 0;
  if (!in.I32(&n)) return kLayoutDamaged;
  number = n;
  return 0;
}

int16_t VGridSubObject::WriteChunk(LayoutWriter& writer) {
  ChunkOut out(writer.swap());
  out.I32(number);
  return writer.Chunk(ChunkId(), out);
}

void VGridSubObject::GetName(unsigned char out[32]) const {
  std::string text;
  if (VLayoutGridView* v = view()) {
    if (GetSubObjectKind() == 1) v->GetColumnName(number, &text);
    else if (VGridHeader* h = v->GetHeader(number)) text = h->title;
  }
  PutPString(text, out);
}

void VGridSubObjectColumn::GetColors3(int32_t* text, int32_t* first, int32_t* second) const {
  *text = *first = *second = 0;
  VLayoutGridView* v = view();
  VGridColumn* c = v != nullptr ? v->GetColumn(number) : nullptr;
  if (c == nullptr) return;
  VGridFont font;
  c->GetEffectiveFont(&font);
  *text = font.color;
  *first = c->colors.first;
  *second = c->colors.second;
}

void VGridSubObjectColumn::GetSourceName(unsigned char out[256]) const {
  std::string name;
  if (VLayoutGridView* v = view()) v->GetColumnVariableName(number, &name);
  out[0] = uint8_t(std::min<size_t>(name.size(), 31));
  std::memcpy(out + 1, name.data(), out[0]);
}

void VGridSubObjectHeader::GetColors3(int32_t* text, int32_t* first, int32_t* second) const {
  *text = *first = *second = 0;
  VLayoutGridView* v = view();
  VGridHeader* h = v != nullptr ? v->GetHeader(number) : nullptr;
  if (h == nullptr) return;
  VGridFont font;
  h->GetEffectiveFont(&font);
  *text = font.color;
}

void VGridSubObjectHeader::GetSourceName(unsigned char out[256]) const {
  std::string name;
  if (VLayoutGridView* v = view()) v->GetHeaderVariableName(number, &name);
  out[0] = uint8_t(std::min<size_t>(name.size(), 31));
  std::memcpy(out + 1, name.data(), out[0]);
}

// ---- the grid ----

VLayoutGrid::VLayoutGrid(LayoutEditor* editor)
    : VLayoutFrame(editor), view_(new VLayoutGridView(nullptr, nullptr)) {
  SetLayoutGridSharedDefaults(editor);
  // A new list box shows its column headers.
  view_->ShowHeaders(true, false);
  view_->SetHeaderHeight(kNewHeaderHeight);
}

VLayoutGrid::VLayoutGrid(const VLayoutGrid& source)
    : VLayoutFrame(source.owner), view_(new VLayoutGridView(nullptr, nullptr)) {
  source.CopyEditableTo(this);
  viewName = source.viewName;
  viewKind = source.viewKind;
  highlightCondition = source.highlightCondition;
  if (source.view_) CopyView(*source.view_);
}

VLayoutGrid::~VLayoutGrid() {
  LayoutObject* o = GetFirstSubObject();
  while (o != nullptr) {
    LayoutObject* next = o->next;
    delete o;
    o = next;
  }
  SetFirstSubObject(nullptr);
  SetLastSubObject(nullptr);
}

VGridSubObject* VLayoutGrid::FindSubObject(int32_t number, int16_t kind) const {
  for (LayoutObject* o = GetFirstSubObject(); o != nullptr; o = o->next) {
    auto* sub = static_cast<VGridSubObject*>(o);
    if (sub->number == number && sub->GetSubObjectKind() == kind) return sub;
  }
  return nullptr;
}

void VLayoutGrid::AppendPair(int32_t number) {
  // The list keeps no parent for a non-group owner: the sub-object's is
  // set after.
  AppendSubObject(new VGridSubObjectColumn(this, number))->parentGroup = this;
  AppendSubObject(new VGridSubObjectHeader(this, number))->parentGroup = this;
}

VGridSubObject* VLayoutGrid::FindSubObjectForChunk(ChunkIn& in, uint32_t id) const {
  int32_t number = 0;
  if (!in.I32(&number)) return nullptr;
  const int16_t kind = id == TbxFourCC("GCOL") ? 1 : id == TbxFourCC("GHDR") ? 2 : -1;
  return kind < 0 ? nullptr : FindSubObject(number, kind);
}

void VLayoutGrid::SetColumnMethodNumber(int32_t number, int16_t method) {
  if (VGridSubObject* sub = FindSubObject(number, 1)) sub->methodNumber = method;
}

int16_t VLayoutGrid::GetColumnMethodNumber(int32_t number) const {
  const VGridSubObject* sub = FindSubObject(number, 1);
  return sub != nullptr ? sub->methodNumber : 0;
}

int16_t VLayoutGrid::ReadChunk(LayoutReadState& state, ChunkIn& in) {
  if (int16_t err = ReadFramePart(in)) return err;
  if (!in.U8(&draggable) || !in.U8(&droppable)) return kLayoutDamaged;
  // The rest is optional: older writers stopped earlier.
  if (in.Remaining() > 0) in.U8(&highlightCondition);
  if (in.Remaining() > 0) {
    int32_t length = 0;
    if (!in.I32(&length) || length < 0 || !in.Has(length)) return kLayoutDamaged;
    int32_t words[2] = {0, 0};
    for (int32_t i = 0; i < 2 && (i + 1) * 4 <= length; ++i) in.I32(&words[i]);
    in.Skip(length - std::min(length, kMaskLength));
    eventMask[0] = uint32_t(words[0]);
    eventMask[1] = uint32_t(words[1]);
    in.I16(&methodNumber);
  }
  if (in.Remaining() > 0) in.U8(&hidden);
  if (in.Remaining() > 0) in.I32(&languageId);
  // The view's settings follow as sibling chunks of the grid's own.
  if (state.level == nullptr) return 0;
  if (IFFNextChunk(state.level) != kGridSettingsChunk) return kLayoutDamaged;
  if (view_->ReadGridChunks(state.level) != 0) return kLayoutDamaged;
  for (int32_t k = 1; k <= view_->CountColumns(); ++k) {
    AppendPair(k);
    SetColumnMethodNumber(k, view_->GetColumnMethodNumber(k));
  }
  subObjectColumns = view_->CountColumns();
  return 0;
}

int16_t VLayoutGrid::WriteChunk(LayoutWriter& writer) {
  for (int32_t k = 1; k <= subObjectColumns; ++k)
    view_->SetColumnMethodNumber(k, GetColumnMethodNumber(k));
  ChunkOut out(writer.swap());
  WriteFramePart(out);
  out.U8(draggable);
  out.U8(droppable);
  out.U8(highlightCondition);
  out.I32(kMaskLength);
  out.I32(int32_t(eventMask[0]));
  out.I32(int32_t(eventMask[1]));
  out.I16(methodNumber);
  out.U8(hidden);
  out.I32(languageId);
  if (int16_t err = writer.Chunk(kGridChunk, out)) return err;
  // The settings chunks in the writer's byte order, as the grid's own chunk.
  return int16_t(view_->WriteGridChunks(writer.context(), writer.swap()));
}

int16_t VLayoutGrid::WriteColumnMethods(LayoutWriter& writer) {
  for (LayoutObject* o = GetFirstSubObject(); o != nullptr; o = o->next) {
    auto* sub = static_cast<VGridSubObject*>(o);
    if (sub->GetSubObjectKind() != 1 || sub->methodNumber == 0) continue;
    if (int16_t err = sub->WriteChunk(writer)) return err;
    if (int16_t err = WriteLayoutMethod(writer, *sub)) return err;
  }
  return 0;
}

TbxHandle VLayoutGrid::MakeObjectRecord() {
  const TbxHandle r = NewObjectRecord(kFormObjListBox, kListBoxRecordSize);
  if (!r) return r;
  ObjPutBytes(r, kObjOption, &objectOption, 1);
  unsigned char n[32] = {0};
  LayoutObject::GetName(n);
  ObjPutBytes(r, kObjName, n, 32);
  ObjPut16(r, kObjRect, rect.top);
  ObjPut16(r, kObjRect + 2, rect.left);
  ObjPut16(r, kObjRect + 4, rect.bottom);
  ObjPut16(r, kObjRect + 6, rect.right);
  std::string variable;
  for (uint16_t u : viewName) variable += char(u < 256 ? u : '?');
  unsigned char v[32];
  PutPString(variable, v);
  ObjPutBytes(r, kGridVariableName, v, 32);
  ObjPutBytes(r, kGridScope, &viewKind, 1);
  ObjPut16(r, kGridMethod, methodNumber);
  ObjPut32(r, kGridEventMask, int32_t(eventMask[0]));
  ObjPut32(r, kGridEventMask + 4, int32_t(eventMask[1]));
  ObjPut32(r, kGridBorder, borderStyle);
  ObjPutBytes(r, kObjRowFilter, &highlightCondition, 1);
  ObjPut32(r, kGridAfterSettings, 0);
  if (hidden != 0) {
    const uint8_t flags = uint8_t(ObjGet8(r, kObjFlags) | kObjFlagHidden);
    ObjPutBytes(r, kObjFlags, &flags, 1);
  }
  ObjPut32(r, kGridLanguage, languageId);
  PutObjectDragDrop(r, kGridDragDrop, *this);
  TbxHandle settings{};
  {
    VHandleStream stream(&settings);
    if (stream.OpenWriting() == 0) {
      const bool ok = view_->WriteToStream(&stream, 1) == 0;
      stream.CloseWriting(true);
      if (!ok && settings) {
        TbxHandleDispose(settings);
        settings = TbxHandle{};
      }
    }
  }
  ObjPutHandle(r, kGridSettings, settings);
  return r;
}

void VLayoutGrid::InsertColumns(int32_t first, int32_t count) {
  if (!view_ || first <= 0 || count <= 0) return;
  view_->InsertColumns(first, count, true);
  first = std::min(first, subObjectColumns + 1);
  for (LayoutObject* o = GetFirstSubObject(); o != nullptr; o = o->next) {
    auto* sub = static_cast<VGridSubObject*>(o);
    if (sub->number >= first) sub->number += count;
  }
  for (int32_t p = first; p < first + count; ++p) AppendPair(p);
  subObjectColumns += count;
}

void VLayoutGrid::DeleteColumns(int32_t first, int32_t count) {
  if (!view_ || first < 1 || first > subObjectColumns || count <= 0) return;
  count = std::min(count, subObjectColumns - first + 1);
  const int32_t last = first + count - 1;
  std::vector<LayoutObject*> gone;
  for (LayoutObject* o = GetFirstSubObject(); o != nullptr; o = o->next) {
    const auto* sub = static_cast<VGridSubObject*>(o);
    if (sub->number >= first && sub->number <= last) gone.push_back(o);
  }
  for (LayoutObject* o : gone) RemoveSubObject(o);  // which deletes it
  for (LayoutObject* o = GetFirstSubObject(); o != nullptr; o = o->next) {
    auto* sub = static_cast<VGridSubObject*>(o);
    if (sub->number > last) sub->number -= count;
  }
  subObjectColumns -= count;
  view_->DeleteColumns(first, count, true, true);
}

void VLayoutGrid::GetColumnSources(std::vector<LayoutGridColumnSource>* out) const {
  out->clear();
  for (int32_t k = 1; k <= CountColumns(); ++k) {
    LayoutGridColumnSource c;
    view_->GetColumnName(k, &c.name);
    view_->GetColumnVariableDisplayName(k, &c.array);
    view_->GetHeaderVariableDisplayName(k, &c.headerVariable);
    if (const VGridHeader* h = view_->GetHeader(k)) c.title = h->title;
    const VGridColumn* column = view_->GetColumn(k);
    c.width = k == view_->GetStretchedColumn() ? view_->GetStretchedWidth() : column->width;
    c.enterable = column->enterable;
    out->push_back(c);
  }
}

void VLayoutGrid::AddColumnSource(const LayoutGridColumnSource& column) {
  const int32_t k = CountColumns() + 1;
  InsertColumns(k, 1);
  view_->SetColumnName(k, column.name);
  // Kind 10: the name's own prefix tells its scope ("<>" interprocess).
  view_->SetColumnVariable(k, column.array, kGridVarNone);
  view_->SetHeaderTitle(k, column.title);
  if (!column.headerVariable.empty())
    view_->SetHeaderVariable(k, column.headerVariable, kGridVarNone);
  view_->SetColumnWidth(k, column.width);
  view_->SetColumnEnterable(k, column.enterable != 0);
}

void VLayoutGrid::ToggleHiddenColumns() {
  view_->Notify(nullptr, 104, 0);
  CountChange();
}

// A copy never carries the methods of its columns: a method belongs to one
// object of the structure.
void VLayoutGrid::CopyView(const VLayoutGridView& source) {
  GridSettings settings = source.GetSettings();
  view_->ApplySettings(&settings);
  view_->horizontalLines = source.horizontalLines;
  view_->verticalLines = source.verticalLines;
  view_->horizontalLineColor = source.horizontalLineColor;
  view_->verticalLineColor = source.verticalLineColor;
  view_->sortOnHeaderClick = source.sortOnHeaderClick;
  view_->rowDragAllowed = source.rowDragAllowed;
  view_->fixedColumns = source.fixedColumns;
  view_->DeleteColumns(1, view_->CountColumns(), true, true);
  InsertColumns(1, source.CountColumns());
  for (int32_t k = 1; k <= source.CountColumns(); ++k) {
    VGridColumn* to = view_->GetColumn(k);
    const VGridColumn* from = source.GetColumn(k);
    if (to != nullptr && from != nullptr) {
      to->CopySettings(*from);
      to->name = from->name;
    }
    SetColumnMethodNumber(k, 0);
  }
  view_->Relayout(false);
}

void SetLayoutGridSharedDefaults(LayoutEditor*) {
  VGridFont font;
  font.styleSheetId = -1;
  font.family = 1;
  font.size = 9;
  font.style = 0;
  font.alignment = 0;
  font.color = 0;
  SharedDefaultColumnFont() = font;
  SharedDefaultHeaderFont() = font;
  VGridFormat& format = SharedDefaultFormat();
  format.alphaFormat.clear();
  format.numberFormat.clear();
  format.checkBoxTitle.clear();
  format.dateFormat = 1;
  format.timeFormat = 1;
  format.pictureFormat = 1;
  format.booleanFormat = 2;
}
