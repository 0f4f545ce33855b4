// Drawing one cell of a grid column, and the best sizes of a column and of a
// header.
#include <algorithm>
#include <cstring>
#include <memory>

#include "drawing/looks/appearance_manager.h"
#include "drawing/looks/look_handler.h"
#include "drawing/painters/vpainter.h"
#include "grid/view/grid_cell_controls.h"
#include "grid/view/grid_view.h"
#include "gui/engine/pict_data.h"
#include "kernel/system/vsystem.h"
#include "kernel/values/vstring_kinds.h"
#include "language/interpreter/text_references.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"

namespace {

// A row attribute element that sets nothing.
constexpr int32_t kRowAttributeUnset = -255;
enum RowAttribute { kRowStyle = 0, kRowTextColor = 1, kRowBackColor = 2 };

// The row's element of a row attribute array, or kRowAttributeUnset.
int32_t RowAttributeOf(const VGridView& view, int32_t kind, int32_t row) {
  VGridVarData* binding = view.GetRowBinding(kind);
  if (binding == nullptr || row < 1 || row > view.CountRows()) return kRowAttributeUnset;
  binding->Refresh();
  if (row > binding->GetCount()) return kRowAttributeUnset;
  std::unique_ptr<VValue> value(binding->GetElement(row));
  if (!value || value->GetValueKind() == kValueKindEmpty) return kRowAttributeUnset;
  return value->GetLong();
}

std::string ExpandedText(const std::string& text) {
  if (text.empty() || text[0] != ':') return text;
  unsigned char p[256];
  p[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
  ExpandStringListReference(p);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The laid-out size of a one-line text in a grid font (width, line height).
void MeasureText(const VGridFont& font, const std::string& text, int32_t* width, int32_t* height) {
  const TbxFontMetrics m = TbxFontMetricsOf(font.family, font.size, font.style);
  *width = text.empty() ? 0
                        : TbxTextWidthOf(font.family, font.size, font.style, text.data(),
                                         int32_t(text.size()));
  *height = m.ascent + m.descent + m.leading;
}

void KeepLarger(int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight) {
  *outWidth = std::max(*outWidth, width);
  *outHeight = std::max(*outHeight, height);
}

// The check box's side: 13 pixels on system version 7 or 8, 12 otherwise.
int32_t CheckBoxSide() {
  const int16_t version = GetToolboxSystemVersion();
  return version == 7 || version == 8 ? 13 : 12;
}

// A check box with its title: the box, then the title's width + 2.
void MeasureCheckBox(const VGridFont& font, const std::string& title, int32_t* width,
                     int32_t* height) {
  const int32_t side = CheckBoxSide();
  int32_t w = 0, h = 0;
  const std::string text = ExpandedText(title);
  if (!text.empty()) MeasureText(font, text, &w, &h);
  *width = side + (text.empty() ? 0 : w + 2);
  *height = std::max(h, side);
}

}  // namespace

void VGridView::ApplyRowAttributes(int32_t row, VGridFont* font) const {
  const int32_t text = RowAttributeOf(*this, kRowTextColor, row);
  if (text != kRowAttributeUnset) font->color = int32_t(CurrentLookColor(text));
  const int32_t style = RowAttributeOf(*this, kRowStyle, row);
  if (style != kRowAttributeUnset) {
    font->SetBold(style & 1);
    font->SetItalic(style & 2);
    font->SetUnderline(style & 4);
  }
}

void VGridColumn::DrawCell(VGridView* view, VPainter* painter, int32_t column, int32_t row,
                           int32_t left, int32_t top, int32_t width, int32_t height,
                           bool highlighted, const StyledTextAttributes* option) {
  const bool lastVisible = column == view->GetLastVisibleColumn();
  VGridFont f;
  GetEffectiveFont(&f);
  VGridFormat format;
  GetEffectiveFormat(&format);
  VGridFont g;
  int32_t mask = 0;

  // Background: the row's colour, else the column's odd and even colours.
  const int32_t rowBack = RowAttributeOf(*view, kRowBackColor, row);
  int32_t back = (row % 2) != 0 ? colors.second : colors.first;
  if (rowBack != kRowAttributeUnset) back = int32_t(CurrentLookColor(rowBack));
  const bool vertical = view->verticalLines != 0, horizontal = view->horizontalLines != 0;
  painter->SetFillColorRGB(view->ResolveBackColor(highlighted, back));
  painter->PaintRect(left, top, width - (vertical && !lastVisible ? 1 : 0),
                     height - (horizontal ? 1 : 0));

  // Text colour and style: the row's attributes win, even over a highlight.
  int32_t text = int32_t(view->ResolveTextColor(highlighted, f.color));
  const int32_t rowText = RowAttributeOf(*view, kRowTextColor, row);
  if (rowText != kRowAttributeUnset) text = int32_t(CurrentLookColor(rowText));
  if (text != f.color) {
    g.color = text;
    mask |= kFontMaskColor;
  }
  const int32_t rowStyle = RowAttributeOf(*view, kRowStyle, row);
  if (rowStyle != kRowAttributeUnset) {
    mask |= kFontMaskBold | kFontMaskItalic | kFontMaskUnderline;
    g.SetBold(rowStyle & 1);
    g.SetItalic(rowStyle & 2);
    g.SetUnderline(rowStyle & 4);
  }

  std::unique_ptr<VValue> value;
  if (data && !view->IsLayoutView()) value.reset(data->GetElement(row));

  if (vertical || horizontal) {
    view->DrawGridLines(painter, left, top, width, height, horizontal, vertical && !lastVisible);
  }

  const VRect inset(left + 2, top + 2, width - 4, height - 4);
  if (view->IsLayoutView()) {
    // The layout editor shows which array element each row stands for.
    std::string name;
    if (VGridVarData* bound = GetVarData()) name = bound->GetQualifiedName();
    const std::string shown =
        name.empty() ? "Array undefined" : name + "{" + std::to_string(row) + "}";
    VGridFont refreshed;
    GetEffectiveFont(&refreshed);
    const int32_t changed = refreshed.RefreshFromStyleSheet();
    g.CopyFrom(refreshed, changed);
    mask |= changed;
    if (refreshed.alignment == 0) {
      const int32_t kind = data ? data->GetValueKind() : 0;
      g.alignment = kind >= 3 && kind <= 5 ? 2 : 1;
      mask |= kFontMaskAlignment;
    }
    VGridFont drawn = f;
    drawn.CopyFrom(g, mask);
    drawn.DrawText(painter, shown, inset, 2, option);
    return;
  }
  if (!value || row < 1 || row > view->CountRows()) return;
  if (cellControl != nullptr) {
    // The control shows the cell's value: active in the current cell while
    // no text edit is open.
    const bool active = view->IsCurrentCell(column, row) && !view->IsEditing();
    if (cellControl->GetControl() != nullptr) cellControl->GetControl()->focusMark = active;
    if (auto* single = dynamic_cast<VValueSingle*>(value->Clone())) {
      if (cellControl->IsDropDown()) {
        std::string text;
        format.GetValueText(*this, value.get(), &text);
        auto* shown = new VMacText;
        shown->FromCString(text.c_str(), kEncodingMacRoman);
        delete single;
        single = shown;
      }
      cellControl->SetValue(single);
    }
    cellControl->DrawInCell(painter, VRect(left, top, width, height));
    if (cellControl->IsCheckBox()) return;
  }
  if (f.alignment == 0) {
    g.alignment = VGridView::DefaultAlignmentForKind(value->GetValueKind(), 0);
    mask |= kFontMaskAlignment;
  }
  VGridFont drawn = f;
  drawn.CopyFrom(g, mask);
  format.DrawValue(*this, painter, value.get(), VRect(left, top, width, height), option, drawn);
}

void VGridView::MeasureHeader(int32_t column, int32_t* width, int32_t* height) const {
  *width = 0;
  *height = GetHeaderHeight(false);
  VGridHeader* header = GetHeader(column);
  if (header == nullptr) return;
  const std::string title = ExpandedText(header->title);
  if (!title.empty()) {
    VGridFont font;
    header->GetEffectiveFont(&font);
    int32_t h = 0;
    MeasureText(font, title, width, &h);
  }
  if (std::unique_ptr<VPictData> picture = header->GetPicture()) {
    if (picture->GetDataHandle()) {
      int16_t w = 0, h = 0;
      GridPictureSize(picture->GetDataHandle(), &w, &h);
      *width += w;
    }
  }
  if (*width > 0) *width += 4;
}

void VGridView::MeasureColumn(int32_t column, int32_t* width, int32_t* height) const {
  *width = *height = 0;
  VGridColumn* c = GetColumn(column);
  if (c == nullptr || !c->data) return;
  VGridFont font;
  c->GetEffectiveFont(&font);
  VGridFormat format;
  c->GetEffectiveFormat(&format);
  bool dropDown = c->firstList != -1 || c->secondList != -1 || !c->choices.empty();
  c->data->Refresh();
  const int32_t rows = c->data->GetCount();
  for (int32_t row = 1; row <= rows; ++row) {
    std::unique_ptr<VValue> value(c->data->GetElement(row));
    const int32_t kind = value ? value->GetValueKind() : kValueKindEmpty;
    int32_t w = 0, h = 0;
    bool stop = false;
    switch (kind) {
      case kValueKindBoolean:
        stop = true;
        if (format.booleanFormat == 1) {
          int32_t w2 = 0, h2 = 0;
          MeasureText(font, ExpandedText(format.trueText), &w, &h);
          MeasureText(font, ExpandedText(format.falseText), &w2, &h2);
          w = std::max(w, w2);
          h = std::max(h, h2);
          dropDown = true;
        } else if (format.booleanFormat == 2) {
          MeasureCheckBox(font, format.checkBoxTitle, &w, &h);
          dropDown = false;
        }
        break;
      case kValueKindWord:
      case kValueKindLong:
      case kValueKindReal:
      case kValueKindTime:
      case kValueKindDate:
      case kValueKindString: {
        if (kind != kValueKindTime && kind != kValueKindDate && kind != kValueKindString &&
            c->cellKind == 2) {
          MeasureCheckBox(font, format.checkBoxTitle, &w, &h);
          stop = true;
          break;
        }
        std::string text;
        format.GetValueText(*c, value.get(), &text);
        MeasureText(font, text, &w, &h);
        stop = kind == kValueKindTime;
        break;
      }
      default: stop = true; break;
    }
    KeepLarger(w, h, width, height);
    if (stop) break;
  }
  if (dropDown) *width += 9;
  if (*width > 0) *width += 4;
  if (*height > 0) *height += 4;
}
