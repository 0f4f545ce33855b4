// Drawing a text with a grid font and a cell value by its format.
#include <cstring>

#include "drawing/painters/vpainter.h"
#include "grid/model/grid_column.h"
#include "grid/model/grid_lists.h"
#include "grid/model/grid_style.h"
#include "gui/engine/pict_data.h"
#include "gui/text/shared_text_edit.h"
#include "kernel/values/vstring_kinds.h"
#include "language/interpreter/text_references.h"
#include "platform/tbx_fonts.h"

namespace {

// The alignments of the styled-text drawing: 0 left, 1 right, 2 centred.
int32_t StyledAlignment(int32_t fontAlignment) {
  switch (fontAlignment) {
    case 2: return 1;
    case 3: return 2;
    default: return 0;
  }
}

std::string MacBytes(const VString& text) {
  std::string out(size_t(text.GetLength()), '\0');
  if (!out.empty()) out.resize(size_t(text.ToBlock(out.data(), int32_t(out.size()), 0)));
  return out;
}

VMacText MacText(const std::string& bytes) {
  VMacText text;
  if (!bytes.empty()) text.FromBlock(bytes.data(), 0, int32_t(bytes.size()), kEncodingMacRoman);
  return text;
}

// A text beginning with ':' names an item of a string list.
std::string Expanded(const std::string& text) {
  if (text.empty() || text[0] != ':') return text;
  unsigned char p[256];
  p[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
  ExpandStringListReference(p);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// A number's text: through the number format (choice mapping 0) or as the
// item text of a list or the choice array (choice mapping 1).
bool NumberText(const VGridFormat& format, const VGridColumn& column, const VValue& value,
                std::string* out) {
  if (column.cellKind != 1) return false;
  if (column.choiceMapping == 0) {
    VMacText text;
    value.GetString(&text);
    if (!format.numberFormat.empty()) {
      const VMacText mask = MacText(format.numberFormat);
      text.ApplyNumberFormat(&mask);
    }
    *out = MacBytes(text);
    return true;
  }
  if (column.choiceMapping != 1) return false;
  if (column.secondList == -1 && column.choices.empty()) {
    return column.firstList != -1 && FindListItemText(column.firstList, value.GetLong(), out);
  }
  if (column.secondList != -1) return FindListItemText(column.secondList, value.GetLong(), out);
  const double position = value.GetReal();
  if (position <= 0 || position > double(column.choices.size())) return false;
  *out = column.choices[size_t(position) - 1];
  return true;
}

}  // namespace

void VGridFont::DrawText(VPainter* painter, const std::string& text, const VRect& rect,
                         int32_t verticalPlacement, const StyledTextAttributes* options) const {
  if (text.empty()) return;
  painter->SetFontName(TbxFontGetName(family));
  painter->SetFontSize(size);
  painter->SetBold((style & kGridBold) != 0);
  painter->SetItalic((style & kGridItalic) != 0);
  painter->SetUnderline((style & kGridUnderline) != 0);
  painter->SetTextColorRGB(color < 0 ? 0 : uint32_t(color));
  DrawStyledTextInRect(painter, MacText(text), StyledAlignment(alignment), verticalPlacement, rect,
                       false, false, false, options, true);
}

bool VGridFormat::GetValueText(const VGridColumn& column, const VValue* value,
                               std::string* out) const {
  out->clear();
  if (value == nullptr) return false;
  switch (value->GetValueKind()) {
    case kValueKindBoolean:
      if (booleanFormat != 1) return false;
      *out = Expanded(value->GetBoolean() ? trueText : falseText);
      return true;
    case kValueKindWord:
    case kValueKindLong:
    case kValueKindReal: return NumberText(*this, column, *value, out);
    case kValueKindTime: {
      VMacText text;
      text.SetFromTime(*value, timeFormat);
      *out = MacBytes(text);
      return true;
    }
    case kValueKindDate: {
      DateRec date{};
      value->GetDate(&date);
      if (date.day == 0 || date.month == 0 || date.year == 0) return false;
      VMacText text;
      text.SetFromDate(*value, dateFormat);
      *out = MacBytes(text);
      return true;
    }
    case kValueKindString: {
      VMacText text;
      value->GetString(&text);
      if (!alphaFormat.empty()) {
        const VMacText mask = MacText(alphaFormat);
        text.ApplyTextMask(&mask);
      }
      *out = MacBytes(text);
      return true;
    }
    default: return false;
  }
}

// Check box cells (boolean format 2 and control cells) are drawn by their
// cell control, which the column makes; a column without one draws nothing
// for them.
void VGridFormat::DrawValue(const VGridColumn& column, VPainter* painter, const VValue* value,
                            const VRect& rect, const StyledTextAttributes* options) const {
  VGridFont font;
  column.GetEffectiveFont(&font);
  DrawValue(column, painter, value, rect, options, font);
}

void VGridFormat::DrawValue(const VGridColumn& column, VPainter* painter, const VValue* value,
                            const VRect& rect, const StyledTextAttributes* options,
                            const VGridFont& font) const {
  if (value == nullptr) return;
  if (value->GetValueKind() == kValueKindImage) {
    const auto* picture = dynamic_cast<const VPictData*>(value);
    if (picture == nullptr || !picture->GetDataHandle()) return;
    painter->PushClip();
    painter->ClipToShape(rect);
    painter->DrawPicture(picture->GetDataHandle(), rect);
    painter->PopClip();
    return;
  }
  std::string text;
  if (!GetValueText(column, value, &text) || text.empty()) return;
  const VRect inset(rect.GetLeft() + 2, rect.GetTop() + 2, rect.GetWidth() - 4,
                    rect.GetHeight() - 4);
  font.DrawText(painter, text, inset, 2, options);
}
