#include "grid/view/grid_text_editor.h"

#include <algorithm>
#include <cstring>

#include "drawing/painters/vpainter.h"
#include "forms/entry/entry_filter.h"
#include "gui/frames/key_switch.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_sound.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"

namespace {

// The text-edit options of a cell's text box.
constexpr uint32_t kTextBoxOptions = 0x64051;

std::string Bytes(const VString& text) {
  std::string out(size_t(text.GetLength()), '\0');
  if (!out.empty()) out.resize(size_t(text.ToBlock(out.data(), int32_t(out.size()), 0)));
  return out;
}

}  // namespace

// Dates and times through the program's own date and time texts.
std::string EditText(const VValue& value, const VGridFormat& format) {
  unsigned char buffer[256] = {};
  switch (value.GetValueKind()) {
    case kValueKindDate: {
      DateRec date{};
      value.GetDate(&date);
      if (date.day == 0 && date.month == 0 && date.year == 0) return std::string();
      DateToString(date, buffer, int16_t(format.dateFormat));
      return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
    }
    case kValueKindTime:
      TimeToString(value.GetHour(), buffer, int16_t(format.timeFormat));
      return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
    default: {
      VMacText text;
      value.GetString(&text);
      return Bytes(text);
    }
  }
}

// --- The text edit -------------------------------------------------------------------------------

VGridTextEditor::VGridTextEditor(VView* parent, uint32_t options, int32_t kind)
    : VFilteredTextEdit(parent, options, nullptr, nullptr, nullptr), valueKind(kind) {}

void VGridTextEditor::ApplyFont(const VGridFont& font) {
  SetFontByNumber(font.family, 0);
  SetFontSize(font.size, 0);
  SetBold((font.style & kGridBold) != 0, 0);
  SetItalic((font.style & kGridItalic) != 0, 0);
  SetUnderline((font.style & kGridUnderline) != 0, 0);
  SetTextColor(font.color < 0 ? 0 : uint32_t(font.color), 0);
  // Grid alignments 1 left, 2 right, 3 centred; the edit's 0, 1, 2.
  const int32_t alignment = font.alignment == 0 ? 2 : font.alignment;
  SetAlignment(alignment == 2 ? 1 : alignment == 3 ? 2 : 0, false);
}

// --- The text box
// ----------------------------------------------------------------------------------

VGridInputTextBox::VGridInputTextBox(VGridView* grid, VGridColumn* column, int32_t valueKind)
    : VView(grid), grid_(grid), column_(column) {
  edit_ = new VGridTextEditor(this, kTextBoxOptions, valueKind);
  edit_->SetBackgroundColor(0xFFFFFF);
}

// A box that its frame tree deletes first (the window closing) leaves the
// grid without an editor.
VGridInputTextBox::~VGridInputTextBox() { grid_->ForgetEditor(this); }

void VGridInputTextBox::SetListIds(int16_t first, int16_t second, int16_t third) {
  edit_->lists[0] = first;
  edit_->lists[1] = second;
  edit_->lists[2] = third;
}

void VGridInputTextBox::SetEntryFormat(const std::string& filter) {
  unsigned char text[256];
  text[0] = uint8_t(std::min<size_t>(filter.size(), 255));
  std::memcpy(text + 1, filter.data(), text[0]);
  edit_->SetFormat(text);
}

void VGridInputTextBox::SetValue(VValue* value, const VGridFormat& format, bool selectAll) {
  start_.reset(value);
  const std::string text = value != nullptr ? EditText(*value, format) : std::string();
  const std::string old = edit_->GetAllText();
  int32_t start = 0, end = 0;
  edit_->GetSelection(&start, &end);
  edit_->SetModified(false);
  if (FilterHasMask(edit_->Filter())) {
    // The value goes into the mask's positions; the caret stays where the
    // laying left it.
    edit_->SetValueBytes(text);
    edit_->SetModified(false);
    return;
  }
  edit_->SetAllText(text);
  if (text.empty()) return;
  const int32_t length = int32_t(text.size());
  if (selectAll) {
    edit_->SetSelection(0, length);
  } else if (!old.empty()) {
    if (start == 0 && end >= int32_t(old.size())) edit_->SetSelection(0, length);
    else edit_->SetSelection(std::min(start, length), std::min(end, length));
  } else {
    edit_->SetSelection(length, length);
  }
}

bool VGridInputTextBox::HasChanged() const { return edit_->IsModified(); }

// A text longer than a cell stores is cut: the box beeps and shows what
// was kept, so that nothing is lost without the user seeing it.
VValue* VGridInputTextBox::GetValue() const {
  // Through a mask only what was typed into its positions is the value.
  std::string text;
  if (FilterHasMask(edit_->Filter())) {
    edit_->GetValueText(&text);
    return TextToCellValue(text, *column_);
  }
  text = edit_->GetAllText();
  if (int32_t(text.size()) > kGridCellTextMax) {
    text.resize(size_t(kGridCellTextMax));
    TbxBeep(1);
    edit_->SetAllText(text);
  }
  return TextToCellValue(text, *column_);
}

void VGridInputTextBox::ValueSaved() { edit_->SetModified(false); }

void VGridInputTextBox::EndEditing() {
  grid_->RemoveObject(this);
  SetVisible(false);
}

int16_t VGridInputTextBox::HandleKey(const VKeySwitch& key) { return edit_->HandleKeyDown(key); }

bool VGridInputTextBox::SelectAll() {
  edit_->SelectAll();
  return true;
}

void VGridInputTextBox::SetSize(int32_t width, int32_t height, int16_t redraw) {
  const bool changed = width != GetWidth() || height != GetHeight();
  VView::SetSize(width, height, redraw);
  if (changed) PlaceTextEdit(0);
}

void VGridInputTextBox::SetPosition(int32_t left, int32_t top, int16_t redraw) {
  const bool changed = left != GetLeft() || top != GetTop();
  VView::SetPosition(left, top, redraw);
  if (changed) PlaceTextEdit(0);
}

// The text line sits at the bottom of the box inset by 2 (or at the top or
// centre, by the vertical placement).
void VGridInputTextBox::PlaceTextEdit(int16_t redraw) {
  const VRect text = GetTextRect();
  const int32_t width = std::max(text.GetWidth() - 4, 0), area = std::max(text.GetHeight() - 4, 0);
  VGridFont font;
  column_->GetEffectiveFont(&font);
  const TbxFontMetrics m = TbxFontMetricsOf(font.family, font.size, font.style);
  const int32_t line = std::min<int32_t>(m.ascent + m.descent + m.leading + 2, area);
  int32_t top = 2;
  if (verticalPlacement == 1) top += (area - line) / 2;
  else if (verticalPlacement == 2) top += area - line;
  edit_->SetPosition(2, top, 0);
  edit_->SetSize(width, line, redraw);
}

void VGridInputTextBox::DrawContent(VPainter* painter) {
  painter->SetFillColorRGB(0xFFFFFF);
  painter->PaintRect(0, 0, GetWidth(), GetHeight());
  if (drawHorizontalLine != 0 || drawVerticalLine != 0) {
    grid_->DrawGridLines(painter, 0, 0, GetWidth(), GetHeight(), drawHorizontalLine != 0,
                         drawVerticalLine != 0);
  }
  VView::DrawContent(painter);
}

// --- The text box with a drop-down ------------------------------------------------------------

VGridInputTextBoxWithDropDown::VGridInputTextBoxWithDropDown(VGridView* grid, VGridColumn* column,
                                                             int32_t valueKind,
                                                             const std::vector<std::string>& items,
                                                             const VGridFormat& format)
    : VGridInputTextBox(grid, column, valueKind),
      items_(items),
      choice_(std::make_unique<VCommand>(kGridChoiceCommand)),
      list_(new VGridDropDownList(this)) {
  format_.CopyFrom(format, kFormatMaskAll);
  choice_->SetParameterArray(MakeItemArray(items_), false);
  list_->SetVisible(false);
}

namespace {
constexpr int32_t kDropButtonWidth = 12;
}

VRect VGridInputTextBoxWithDropDown::GetTextRect() const {
  return VRect(0, 0, std::max(GetWidth() - kDropButtonWidth, 0), GetHeight());
}

VCommand* VGridInputTextBoxWithDropDown::GetCommand(int32_t number) {
  return number == kGridChoiceCommand ? choice_.get() : VGridInputTextBox::GetCommand(number);
}

// A click on the button opens the pop-up over the box's present text.
bool VGridInputTextBoxWithDropDown::DispatchClick(VClic& click) {
  if (click.h < GetWidth() - kDropButtonWidth) return VGridInputTextBox::DispatchClick(click);
  auto* text = new VMacText;
  const std::string shown = GetTextEdit()->GetAllText();
  text->FromCString(shown.c_str(), kEncodingMacRoman);
  choice_->SetValueInGroup(nullptr, text, true, 0);
  GetTextEdit()->SelectAll();
  list_->SetPosition(0, 0, 0);
  list_->SetSize(GetWidth(), GetHeight(), 0);
  list_->DoClick(click);
  return true;
}

bool VGridInputTextBoxWithDropDown::Notify(VFrame* sender, int32_t code, intptr_t data) {
  if (code == -1000) return false;
  if (code != kGridChoiceCommand) return VGridInputTextBox::Notify(sender, code, data);
  std::string chosen;
  if (choice_->GetValue() != nullptr) {
    VMacText text;
    choice_->GetValue()->GetString(&text);
    chosen = Bytes(text);
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == chosen) ShowItem(int32_t(i + 1));
  }
  return true;
}

void VGridInputTextBoxWithDropDown::DrawContent(VPainter* painter) {
  VGridInputTextBox::DrawContent(painter);
  // The button's arrow, pointing down.
  const int32_t left = GetWidth() - kDropButtonWidth + 3, top = GetHeight() / 2 - 1;
  painter->SetPenColorRGB(0);
  painter->DrawLine(left, top, left + 4, top);
  painter->DrawLine(left + 1, top + 1, left + 3, top + 1);
  painter->DrawLine(left + 2, top + 2, left + 2, top + 2);
}

void VGridInputTextBoxWithDropDown::SetValue(VValue* value, const VGridFormat& format) {
  current_ = 0;
  if (value != nullptr) {
    const std::string text = EditText(*value, format);
    for (size_t i = 0; i < items_.size() && current_ == 0; ++i) {
      if (items_[i] == text) current_ = int32_t(i + 1);
    }
  }
  VGridInputTextBox::SetValue(value, format, false);
}

void VGridInputTextBoxWithDropDown::ShowItem(int32_t item) {
  current_ = item;
  GetTextEdit()->SetAllText(items_[size_t(item) - 1]);
  GetTextEdit()->SelectAll();
  GetTextEdit()->SetModified(true);
}

int16_t VGridInputTextBoxWithDropDown::HandleKey(const VKeySwitch& key) {
  const int32_t n = CountItems();
  if (key.GetKey() == kKeyUp || key.GetKey() == kKeyDown) {
    if (n == 0) return 1;
    int32_t item = current_;
    if (key.GetKey() == kKeyUp) item = item == 0 ? n : std::max(item - 1, 1);
    else item = item == 0 ? 1 : std::min(item + 1, n);
    ShowItem(item);
    return 0;
  }
  return VGridInputTextBox::HandleKey(key);
}
