#include "grid/view/grid_cell_controls.h"

#include <algorithm>

#include "drawing/appearance/element_drawing.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/looks/look_handler.h"
#include "drawing/painters/vpainter.h"
#include "kernel/system/vsystem.h"
#include "kernel/values/varray_value_kinds.h"
#include "kernel/values/vstring_kinds.h"

namespace {

constexpr int16_t kCheckBoxElement = 13;
// The pop-up's line height: 10 points at the screen's 96 pixels per inch,
// and 4.
constexpr int32_t kScreenPixelsPerInch = 96;
constexpr int32_t kPopupLineHeight = 4 + 10 * kScreenPixelsPerInch / 72;
constexpr int32_t kPopupMaxLines = 7;

int16_t CheckBoxSide() {
  const int16_t version = GetToolboxSystemVersion();
  return version == 7 || version == 8 ? 13 : 12;
}

}  // namespace

VArrayString* MakeItemArray(const std::vector<std::string>& items) {
  auto* array = new VArrayString(0);
  for (const std::string& item : items) {
    VMacText text;
    text.FromCString(item.c_str(), kEncodingMacRoman);
    array->AppendString(text, false);
  }
  return array;
}

// --- The control
// ----------------------------------------------------------------------------------

VGridControl::VGridControl(VGridControlView* view, VCommand* ownerCommand)
    : owner(view), command(ownerCommand) {
  VGridView::GetDefaultColumnFont(&font);
}

void VGridControl::GetRect(VRect* out) const {
  const int32_t w = owner->GetWidth() - 4, h = owner->GetHeight() - 4;
  int32_t left = 2, top = 2;
  if (horizontalPlacement == 1) left += (w - width) / 2;
  else if (horizontalPlacement == 2) left += w - width;
  if (verticalPlacement == 1) top += (h - height) / 2;
  else if (verticalPlacement == 2) top += h - height;
  *out = VRect(left, top, width, height);
}

bool VGridControl::HitTest(const VPoint& point) const {
  VRect r;
  GetRect(&r);
  return point.h >= r.GetLeft() && point.h < r.GetLeft() + r.GetWidth() && point.v >= r.GetTop() &&
         point.v < r.GetTop() + r.GetHeight();
}

bool VGridControl::Click(const VPoint& point) {
  if (!HitTest(point)) return false;
  VClic click(point.h, point.v, 0, 0);
  click.SetClickCount(1);
  Activate(click);
  return true;
}

void VGridControl::Draw(VPainter* painter) {
  VRect r;
  GetRect(&r);
  painter->SetPenColorRGB(CurrentLookColor(kLookFrame));
  painter->FrameRect(r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight());
}

// --- The check box ------------------------------------------------------------------------------

VGridCheckBox::VGridCheckBox(VGridControlView* view, bool three)
    : VGridControl(view, view->GetCommand(kGridCheckBoxCommand)), threeState(three) {
  width = height = CheckBoxSide();
}

bool VGridCheckBox::Activate(VClic&) {
  if (command == nullptr || command->GetValue() == nullptr) return false;
  VValueSingle* value = command->GetValue();
  VValueSingle* next;
  if (threeState != 0) next = new VLong((value->GetLong() + 1) % 3);
  else next = new VBoolean(!value->GetBoolean());
  command->SetValueInGroup(nullptr, next, true, 0);
  owner->Notify(owner, kGridCheckBoxCommand, 0);
  return true;
}

int16_t VGridCheckBox::GetAppearanceState() const {
  const VValueSingle* value = command != nullptr ? command->GetValue() : nullptr;
  int32_t state = 0;
  if (value != nullptr) state = threeState != 0 ? value->GetLong() : (value->GetBoolean() ? 1 : 0);
  const bool enabled = command == nullptr || command->IsEnabled();
  switch (state) {
    case 0: return enabled ? 0 : -96;
    case 1: return enabled ? 1 : -95;
    default: return enabled ? 2 : -94;
  }
}

void VGridCheckBox::Draw(VPainter* painter) {
  VRect box;
  GetRect(&box);
  // The shared element draws a box ticked or not; the mixed state (2) is
  // the empty box with a bar across.
  const int16_t state = GetAppearanceState();
  const bool ticked = state == 1 || state == -95;
  const bool mixed = state == 2 || state == -94;
  DrawLookElement(*painter, kCheckBoxElement, ticked ? kElementStateHighlighted : 0, box, nullptr);
  if (mixed && box.GetWidth() >= 9) {
    const bool enabled = command == nullptr || command->IsEnabled();
    painter->SetPenColorRGB(CurrentLookColor(enabled ? kLookText : kLookDimmedText));
    const int32_t y = box.GetTop() + box.GetHeight() / 2;
    painter->DrawLine(box.GetLeft() + 3, y, box.GetLeft() + box.GetWidth() - 4, y);
    painter->DrawLine(box.GetLeft() + 3, y - 1, box.GetLeft() + box.GetWidth() - 4, y - 1);
  }
  if (title.empty()) return;
  // The title beside the box, its line at the bottom of the area and the
  // two aligned on their centres.
  const int32_t left = box.GetLeft() + box.GetWidth() + 3;
  const VRect area(left, 2, std::max(owner->GetWidth() - left - 3, 0),
                   std::max(owner->GetHeight() - 4, 0));
  font.DrawText(painter, title, area, 2, nullptr);
}

// --- The drop-down
// --------------------------------------------------------------------------------

VGridDropDownList::VGridDropDownList(VView* parent) : VDropDown(parent, kGridChoiceCommand) {
  SetLineHeight(kPopupLineHeight);
}

int32_t VGridDropDownList::GetListHeight() const {
  VCommand* command = GetChoiceCommand();
  const int32_t n = command != nullptr && command->GetParameterArray()
                        ? command->GetParameterArray()->GetCount()
                        : 0;
  const int32_t line = GetLineHeight();
  if (maxListHeight != -1 && maxListHeight - 3 < n * line) return maxListHeight - 3;
  return std::min(n, kPopupMaxLines) * line;
}

VValue* VGridDropDownList::GetChosenValue() const {
  VCommand* command = GetChoiceCommand();
  return command != nullptr && command->GetValue() ? command->GetValue()->Clone() : nullptr;
}

VGridDropDown::VGridDropDown(VGridControlView* view)
    : VGridControl(view, view->GetCommand(kGridChoiceCommand)), list_(new VGridDropDownList(view)) {
  width = height = 7;
  horizontalPlacement = 2;
  list_->SetVisible(false);
}

bool VGridDropDown::Activate(VClic& click) {
  if (owner == nullptr) return false;
  list_->SetPosition(0, 0, 0);
  list_->SetSize(std::max(owner->GetWidth() - 5, 0), owner->GetHeight(), 0);
  list_->DoClick(click);
  return true;
}

// A small arrow pointing down at the control's left top.
void VGridDropDown::Draw(VPainter* painter) {
  VRect r;
  GetRect(&r);
  const int32_t left = r.GetLeft() + 1, top = r.GetTop() + 1;
  const bool enabled = command == nullptr || command->IsEnabled();
  painter->SetPenColorRGB(CurrentLookColor(enabled ? kLookFrame : kLookDimmedText));
  painter->SetPenPattern(6);
  painter->DrawLine(left, top, left + 4, top);
  painter->DrawLine(left + 1, top + 1, left + 3, top + 1);
  painter->DrawLine(left + 2, top + 2, left + 2, top + 2);
}

// --- The control views ------------------------------------------------------------------------

VGridControlView::VGridControlView(VView* parent) : VView(parent) {}

VGridControlView::~VGridControlView() = default;

bool VGridControlView::Click(const VPoint& point) {
  return control_ && command_ && command_->IsEnabled() && control_->Click(point);
}

bool VGridControlView::Activate(VClic& click) {
  return control_ && command_ && command_->IsEnabled() && control_->Activate(click);
}

void VGridControlView::SetValue(VValueSingle* value) {
  if (command_) command_->SetValueInGroup(nullptr, value, true, 0);
  else delete value;
}

void VGridControlView::GetTextArea(VRect* area) const {
  if (!control_) return;
  VRect r;
  control_->GetRect(&r);
  if (control_->horizontalPlacement == 0) {
    const int32_t left = area->GetLeft() + r.GetLeft() + r.GetWidth();
    *area =
        VRect(left, area->GetTop(), area->GetLeft() + area->GetWidth() - left, area->GetHeight());
  } else if (control_->horizontalPlacement == 2) {
    *area = VRect(area->GetLeft(), area->GetTop(), r.GetLeft(), area->GetHeight());
  }
}

void VGridControlView::DrawInCell(VPainter* painter, const VRect& cell) {
  SetSize(cell.GetWidth(), cell.GetHeight(), 0);
  painter->MoveOrigin(cell.GetLeft(), cell.GetTop());
  DrawContent(painter);
  painter->RestoreOrigin();
}

bool VGridControlView::ContainsPoint(const VPoint& point) const {
  return control_ && control_->HitTest(point);
}

void VGridControlView::DrawContent(VPainter* painter) {
  if (control_) control_->Draw(painter);
}

void VGridControlView::SetTitle(const std::string& text) {
  if (control_) control_->title = text;
}

VValue* VGridControlView::GetChosenValue() const {
  return GetValue() != nullptr ? GetValue()->Clone() : nullptr;
}

VGridCheckBoxView::VGridCheckBoxView(VView* parent, bool threeState) : VGridControlView(parent) {
  command_ = std::make_unique<VCommand>(kGridCheckBoxCommand);
  if (threeState) command_->SetValueInGroup(nullptr, new VLong(0), true, 0);
  else command_->SetValueInGroup(nullptr, new VBoolean(false), true, 0);
  control_ = std::make_unique<VGridCheckBox>(this, threeState);
}

VCommand* VGridCheckBoxView::GetCommand(int32_t number) {
  return number == kGridCheckBoxCommand ? command_.get() : nullptr;
}

VGridDropDownView::VGridDropDownView(VView* parent, const std::vector<std::string>& items)
    : VGridControlView(parent) {
  command_ = std::make_unique<VCommand>(kGridChoiceCommand);
  command_->SetParameterArray(MakeItemArray(items), false);
  control_ = std::make_unique<VGridDropDown>(this);
}

VCommand* VGridDropDownView::GetCommand(int32_t number) {
  return number == kGridChoiceCommand ? command_.get() : nullptr;
}

VGridDropDownList* VGridDropDownView::GetList() const {
  return static_cast<VGridDropDown*>(control_.get())->GetList();
}
