#include "grid/model/grid_column.h"

#include <cmath>
#include <cstring>

#include "gui/engine/pict_data.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"

namespace {

bool ReadVariable(int32_t kind, const unsigned char reference[32], ValueCell* cell,
                  int32_t* stamp) {
  cell->type = kValUndefined;
  if (reference[0] == 0) return false;
  int32_t count = 0;
  const bool found =
      GetVariableValue(nullptr, int16_t(kind), reference, cell, nullptr, nullptr, &count);
  if (stamp != nullptr) *stamp = count;
  return found && cell->type != kValUndefined;
}

void CreateLongZero(int32_t kind, const unsigned char reference[32]) {
  ValueCell zero;
  zero.type = kValLong;
  SetCellLong(zero, 0);
  SetVariableValue(nullptr, int16_t(kind), reference, &zero, nullptr, nullptr);
}

void NameToReference(const std::string& name, unsigned char reference[32]) {
  std::memset(reference, 0, 32);
  reference[0] = uint8_t(std::min<size_t>(name.size(), 31));
  std::memcpy(reference + 1, name.data(), reference[0]);
}

}  // namespace

// --- The header ------------------------------------------------------------------------------

VGridHeader::VGridHeader(VGridColumn* owner, const std::string* text) : column(owner) {
  if (text != nullptr) title = text->substr(0, kGridNameMax);
}

VGridHeader::~VGridHeader() = default;

void VGridHeader::SetFont(const VGridFont& source, int32_t mask) {
  if (!font) font = std::make_unique<VGridFont>();
  font->CopyFrom(source, mask);
}

void VGridHeader::GetEffectiveFont(VGridFont* out) const {
  out->CopyFrom(font ? *font : SharedDefaultHeaderFont(), kFontMaskAll);
}

void VGridHeader::SetVariableName(const std::string& text, int32_t kind) {
  SplitGridVariableName(text, kind, &variableName, &variableKind);
  if (variableName.size() > kGridNameMax) variableName.resize(kGridNameMax);
}

void VGridHeader::ResolveReference() { NameToReference(variableName, reference); }

void VGridHeader::SetVariableRef(const unsigned char ref[32], int32_t kind) {
  std::memcpy(reference, ref, sizeof reference);
  variableKind = kind;
  CreateVariableIfUndefined();
}

// No host variable hook exists in this program: an undefined header variable
// becomes a long integer 0 and an undefined icon variable an empty picture.
void VGridHeader::CreateVariableIfUndefined() {
  ValueCell cell;
  if (reference[0] != 0 && !ReadVariable(variableKind, reference, &cell, nullptr)) {
    CreateLongZero(variableKind, reference);
  }
  if (iconSource == 1 && !icon.empty() && iconVariableKind != kGridVarNone &&
      iconReference[0] != 0 && !ReadVariable(iconVariableKind, iconReference, &cell, nullptr)) {
    ValueCell empty;
    empty.type = kValPicture;
    SetCellData(empty, 0, TbxHandle{});
    SetVariableValue(nullptr, int16_t(iconVariableKind), iconReference, &empty, nullptr, nullptr);
  }
}

bool VGridHeader::GetVariableRef(GridVariableDesignation* out) const {
  out->flag = 1;
  out->kind = uint8_t(variableKind);
  std::memcpy(out->reference, reference, sizeof reference);
  out->element = -1;
  return true;
}

bool VGridHeader::RefreshSortIndicator() {
  if (reference[0] == 0) return false;
  ValueCell cell;
  int32_t now = 0;
  if (!ReadVariable(variableKind, reference, &cell, &now)) {
    CreateLongZero(variableKind, reference);
    return false;
  }
  if (now == stamp) return false;
  switch (cell.type) {
    case kValReal: sortIndicator = int32_t(std::lround(CellReal(cell))); break;
    case kValInteger: sortIndicator = CellInteger(cell); break;
    case kValLong: sortIndicator = CellLong(cell); break;
    default: break;
  }
  stamp = now;
  return true;
}

void VGridHeader::SetSortIndicator(int32_t value, bool restamp) {
  if (value == sortIndicator) return;
  sortIndicator = value;
  ValueCell cell;
  if (!ReadVariable(variableKind, reference, &cell, nullptr)) return;
  switch (cell.type) {
    case kValReal: SetCellReal(cell, double(value)); break;
    case kValInteger: SetCellInteger(cell, int16_t(value)); break;
    case kValLong: SetCellLong(cell, value); break;
    default: break;
  }
  SetVariableValue(nullptr, int16_t(variableKind), reference, &cell, nullptr, nullptr);
  if (restamp) ReadVariable(variableKind, reference, &cell, &stamp);
}

void VGridHeader::ReleaseFontAndPicture() {
  font.reset();
  picture_.reset();
}

void VGridHeader::CopyFrom(const VGridHeader& h) {
  name = h.name;
  variableName = h.variableName;
  variableKind = h.variableKind;
  title = h.title;
  VGridFont effective;
  h.GetEffectiveFont(&effective);
  SetFont(effective, kFontMaskAll);
  iconSource = h.iconSource;
  icon = h.icon;
  iconVariableKind = h.iconVariableKind;
  iconPlacement = h.iconPlacement;
  state = h.state;
  tipReference = h.tipReference;
  derived[0] = h.derived[0];
  derived[1] = h.derived[1];
  std::memcpy(reference, h.reference, sizeof reference);
  std::memcpy(iconReference, h.iconReference, sizeof iconReference);
}

// --- The column ------------------------------------------------------------------------------

VGridColumn::VGridColumn(int16_t initialWidth) {
  width = initialWidth;
  colors.first = colors.second = kGridWhite;
}

VGridColumn::~VGridColumn() { ReleaseParts(); }

void VGridColumn::ReleaseParts() {
  delete headerCell;
  headerCell = nullptr;
  font.reset();
  format.reset();
  data.reset();
  choices.clear();
  DeleteCellControl(cellControl);
  cellControl = nullptr;
}

void VGridColumn::SetHeader(VGridHeader* header) {
  SetHeaderCell(header);
  if (header != nullptr) header->column = this;
}

bool VGridColumn::IsEditable() const {
  VGridVarData* bound = GetVarData();
  return visible != 0 && enterable != 0 && bound != nullptr &&
         bound->GetValueKind() != kValueKindImage;
}

bool VGridColumn::IsTextEntryColumn() const {
  VGridVarData* bound = GetVarData();
  if (bound == nullptr) return false;
  const int32_t kind = bound->GetValueKind();
  return kind != kValueKindBoolean && kind != kValueKindImage && !HasSecondList() && cellKind != 2;
}

void VGridColumn::GetEffectiveFont(VGridFont* out) const {
  out->CopyFrom(font ? *font : SharedDefaultColumnFont(), kFontMaskAll);
}

void VGridColumn::GetEffectiveFormat(VGridFormat* out) const {
  out->CopyFrom(format ? *format : SharedDefaultFormat(), kFormatMaskAll);
}

void VGridColumn::SetFont(const VGridFont& source, int32_t mask) {
  if (!font) font = std::make_unique<VGridFont>();
  font->CopyFrom(source, mask);
  FollowFont();
}

void VGridColumn::SetFormat(const VGridFormat& source, int32_t mask) {
  if (!format) format = std::make_unique<VGridFormat>();
  format->CopyFrom(source, mask);
  FollowFormat(mask);
}
