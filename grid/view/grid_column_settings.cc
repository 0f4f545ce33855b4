// The column settings that keep a column's cell control in step with its
// format and lists, its cell editor, and the copy of one column's settings
// into another.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "grid/model/grid_lists.h"
#include "grid/view/grid_cell_controls.h"
#include "grid/view/grid_text_editor.h"
#include "grid/view/grid_view.h"
#include "kernel/values/vstring_kinds.h"
#include "language/interpreter/text_references.h"

namespace {

// A text beginning with ':' names an item of a string list.
std::string Expanded(const std::string& text) {
  if (text.empty() || text[0] != ':') return text;
  unsigned char p[256];
  p[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
  ExpandStringListReference(p);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

bool IsNumberKind(int32_t kind) {
  return kind == kValueKindWord || kind == kValueKindLong || kind == 4 || kind == kValueKindReal;
}

}  // namespace

void DeleteCellControl(VGridControlView* control) { delete control; }

void VGridColumn::ReplaceCellControl(VGridControlView* control) {
  delete cellControl;
  cellControl = control;
  if (control == nullptr) return;
  control->SetEnabled(enterable != 0);
  control->SetColumn(this);
}

// The drop-down's items: the choice array, else the second list, else the
// first; none when all three are unset.
bool VGridColumn::ListItems(std::vector<std::string>* items) const {
  items->clear();
  if (!choices.empty()) *items = choices;
  else if (secondList != -1) AppendListItemTexts(secondList, items);
  else if (firstList != -1) AppendListItemTexts(firstList, items);
  else return false;
  return true;
}

VGridControlView* VGridColumn::MakeBooleanControl() const {
  VGridFormat f;
  GetEffectiveFormat(&f);
  if (f.booleanFormat == 2) {
    auto* box = new VGridCheckBoxView(nullptr, false);
    box->SetTitle(f.checkBoxTitle);
    VGridFont font;
    GetEffectiveFont(&font);
    box->GetControl()->SetFont(font);
    return box;
  }
  if (f.booleanFormat == 1) {
    return new VGridDropDownView(nullptr, {Expanded(f.trueText), Expanded(f.falseText)});
  }
  return nullptr;
}

void VGridColumn::RebuildDropDown() {
  if (cellControlsEnabled == 0) return;
  std::vector<std::string> items;
  ReplaceCellControl(ListItems(&items) ? new VGridDropDownView(nullptr, items) : nullptr);
}

void VGridColumn::EnableCellControl(bool on) {
  if ((cellControlsEnabled != 0) == on) return;
  cellControlsEnabled = on;
  ReplaceCellControl(nullptr);
  VGridVarData* bound = GetVarData();
  if (!on || bound == nullptr) return;
  const int32_t kind = bound->GetValueKind();
  VGridControlView* control = nullptr;
  std::vector<std::string> items;
  if (kind == kValueKindBoolean) {
    control = MakeBooleanControl();
  } else if (IsNumberKind(kind) && cellKind == 2) {
    VGridFormat f;
    GetEffectiveFormat(&f);
    auto* box = new VGridCheckBoxView(nullptr, true);
    box->SetTitle(f.checkBoxTitle);
    VGridFont font;
    GetEffectiveFont(&font);
    box->GetControl()->SetFont(font);
    control = box;
  } else if ((IsNumberKind(kind) || kind == kValueKindTime || kind == kValueKindDate ||
              kind == kValueKindString || kind == kValueKindImage) &&
             ListItems(&items)) {
    control = new VGridDropDownView(nullptr, items);
  }
  ReplaceCellControl(control);
}

void VGridColumn::SetFirstListId(int16_t id) {
  if (id == firstList) return;
  firstList = id;
  if (secondList == -1 && choices.empty()) RebuildDropDown();
}

void VGridColumn::SetSecondListId(int16_t id) {
  if ((secondList != -1 && !choices.empty()) || id == secondList) return;
  if (id != -1) choices.clear();
  secondList = id;
  if (choices.empty()) RebuildDropDown();
}

void VGridColumn::SetChoiceArray(const std::vector<std::string>* array) {
  if (secondList != -1 && !choices.empty()) return;
  choices.clear();
  if (array != nullptr && !array->empty()) {
    secondList = -1;
    choices = *array;
  }
  if (secondList == -1) RebuildDropDown();
}

// The font and format setters keep the control in step.
void VGridColumn::FollowFont() {
  if (cellControl != nullptr && cellControl->GetControl() != nullptr) {
    VGridFont font;
    GetEffectiveFont(&font);
    cellControl->GetControl()->SetFont(font);
  }
}

void VGridColumn::FollowFormat(int32_t mask) {
  if (cellControlsEnabled == 0) return;
  if ((mask & (kFormatMaskBoolean | kFormatMaskTrueText | kFormatMaskFalseText |
               kFormatMaskCheckBoxTitle)) == 0)
    return;
  VGridVarData* bound = GetVarData();
  if (bound == nullptr || bound->GetValueKind() != kValueKindBoolean) return;
  ReplaceCellControl(MakeBooleanControl());
}

bool VGridColumn::PlaceCellControl(VGridView* view, int32_t column, int32_t row) {
  if (cellControl == nullptr || !data || row < 1 || row > view->CountRows()) return false;
  std::unique_ptr<VValue> value(data->GetElement(row));
  if (!value) return false;
  if (cellControl->IsDropDown()) {
    VGridFormat format;
    GetEffectiveFormat(&format);
    std::string text;
    format.GetValueText(*this, value.get(), &text);
    auto* shown = new VMacText;
    shown->FromCString(text.c_str(), kEncodingMacRoman);
    cellControl->SetValue(shown);
  } else if (auto* single = dynamic_cast<VValueSingle*>(value->Clone())) {
    cellControl->SetValue(single);
  }
  view->AttachObject(column, row, cellControl, true, false);
  return true;
}

// The control is the column's again, out of the cell and its view.
void VGridColumn::TakeBackCellControl(VGridView* view) {
  view->RemoveObject(cellControl);
  cellControl->SetParent(nullptr);
}

bool VGridColumn::ClickCellControl(VGridView* view, int32_t column, int32_t row,
                                   const VPoint& point) {
  if (!PlaceCellControl(view, column, row)) return false;
  const bool acted = cellControl->Click(point);
  TakeBackCellControl(view);
  return acted;
}

bool VGridColumn::ActivateCellControl(VGridView* view, int32_t column, int32_t row) {
  if (!PlaceCellControl(view, column, row)) return false;
  VClic click(0, 0, 0, 0);
  click.SetClickCount(1);
  const bool acted = cellControl->Activate(click);
  TakeBackCellControl(view);
  return acted;
}

bool VGridColumn::IsEnterableTextColumn() const { return enterable != 0 && IsTextEntryColumn(); }

void VGridColumn::CopySettings(const VGridColumn& from) {
  font.reset();
  data.reset();
  ReplaceCellControl(nullptr);
  width = from.width;
  minimumWidth = from.minimumWidth;
  maximumWidth = from.maximumWidth;
  visible = from.visible;
  if (const VGridVarData* source = from.GetVarData()) {
    data = std::make_unique<VGridVarData>(*source);
  }
  VGridFont f;
  from.GetEffectiveFont(&f);
  SetFont(f, kFontMaskAll);
  VGridFormat m;
  from.GetEffectiveFormat(&m);
  SetFormat(m, kFormatMaskAll);
  resizable = from.resizable;
  enterable = from.enterable;
  if (from.GetHeader() != nullptr) {
    if (GetHeader() == nullptr) SetHeader(new VGridHeader(this, nullptr));
    GetHeader()->CopyFrom(*from.GetHeader());
  }
  colors = from.colors;
  entryFilter = from.entryFilter;
  firstList = from.firstList;
  secondList = from.secondList;
  thirdList = from.thirdList;
  storedVisibility = from.storedVisibility;
  cellControlsEnabled = 0;
  eventMask[0] = from.eventMask[0];
  eventMask[1] = from.eventMask[1];
  choiceMapping = from.choiceMapping;
  choices = from.choices;
  cellKind = from.cellKind;
  EnableCellControl(from.cellControlsEnabled != 0);
  methodNumber = 0;
}

// A text box for the row's value, in the column's font with the row's
// colour and style, or none for a column that does not take text.
VGridCellEditor* VGridColumn::MakeCellEditor(VGridView* view, int32_t row) {
  VGridVarData* bound = GetVarData();
  if (bound == nullptr || !IsTextEntryColumn()) return nullptr;
  bound->Refresh();
  if (row < 1 || row > bound->GetCount()) return nullptr;
  VGridFont f;
  GetEffectiveFont(&f);
  view->ApplyRowAttributes(row, &f);
  if (f.color < 0) f.color = int32_t(view->ResolveTextColor(false, f.color));
  if (f.alignment == 0) f.alignment = VGridView::DefaultAlignmentForKind(bound->GetValueKind(), 0);
  VGridInputTextBox* box;
  if (firstList != -1) {
    std::vector<std::string> items;
    AppendListItemTexts(firstList, &items);
    VGridFormat format;
    GetEffectiveFormat(&format);
    box = new VGridInputTextBoxWithDropDown(view, this, bound->GetValueKind(), items, format);
  } else {
    box = new VGridInputTextBox(view, this, bound->GetValueKind());
  }
  box->GetTextEdit()->ApplyFont(f);
  if (!entryFilter.empty()) box->SetEntryFormat(entryFilter);
  box->SetListIds(firstList, secondList, thirdList);
  if (view->GetColumnsCharFilter() >= 0) {
    box->GetTextEdit()->SetCharFilter(view->GetColumnsCharFilter());
  }
  return box;
}
