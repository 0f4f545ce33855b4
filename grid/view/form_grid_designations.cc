// The form object operations of a list box that a designation aims at the
// list box itself (every column and header), one of its columns or one of
// its headers: justification, font, colours, entry filter, choice list and
// scroll bars.  Without a designation they act on the list box itself.
#include "grid/view/form_grid.h"
#include "gui/split/pane_splitter.h"
#include "resources/runtime/clipboard_glue_colors.h"

namespace {

// The grid alignment of a justification code: 8 left, 9 right, 11 centred.
int32_t AlignmentOfCode(int16_t code) {
  switch (code) {
    case 8: return 1;
    case 9: return 2;
    case 11: return 3;
    default: return 0;
  }
}

int16_t CodeOfAlignment(int32_t alignment) {
  switch (alignment) {
    case 1: return 8;
    case 2: return 9;
    case 3: return 11;
    default: return 0;
  }
}

// A colour index as the grid keeps it: negative values (the appearance's
// colour, none) pass unchanged, the others become RGB.
int32_t GridColorOf(int32_t index) { return index < 0 ? index : PaletteColor(index); }

}  // namespace

template <class Fn>
void VFormGrid::ForDesignated(const VFormObjectRef* ref, bool headers, Fn fn) {
  if (ref == nullptr) {
    fn(kGridItemListBox, 0);
    return;
  }
  VGridItemIterator items(this, ref);
  items.headersLeft = headers ? 1 : 0;
  int32_t kind = 0, column = 0;
  while (items.Next(&kind, &column)) fn(kind, column);
}

// The font fields of mask in the designated columns and headers: the list
// box means every column and every header.
void VFormGrid::SetFontFieldsByRef(const VGridFont& font, int32_t mask, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  ForDesignated(ref, true, [&](int32_t kind, int32_t column) {
    if (kind != kGridItemHeader) grid->SetColumnFont(column, font, mask);
    if (kind != kGridItemColumn) grid->SetHeaderFont(column, font, mask);
  });
  Redraw();
}

void VFormGrid::SetJustificationByRef(int16_t code, const VFormObjectRef* ref) {
  VGridFont font;
  font.SetAlignment(AlignmentOfCode(code));
  SetFontFieldsByRef(font, kFontMaskAlignment, ref);
}

int16_t VFormGrid::GetJustificationByRef(const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return 0;
  int16_t code = 0;
  bool found = false;
  ForDesignated(ref, true, [&](int32_t kind, int32_t column) {
    if (found) return;
    found = true;
    VGridFont font;
    // The list box answers for its first column.
    if (kind == kGridItemHeader) grid->GetHeaderFont(column, &font);
    else grid->GetColumnFont(kind == kGridItemListBox ? 1 : column, &font);
    code = CodeOfAlignment(font.alignment);
  });
  return code;
}

void VFormGrid::SetFontIdByRef(int16_t family, const VFormObjectRef* ref) {
  VGridFont font;
  font.SetFamily(family);
  SetFontFieldsByRef(font, kFontMaskFamily, ref);
}

void VFormGrid::SetFontSizeByRef(int16_t size, const VFormObjectRef* ref) {
  VGridFont font;
  font.SetSize(size);
  SetFontFieldsByRef(font, kFontMaskSize, ref);
}

void VFormGrid::SetFontStyleByRef(uint8_t bits, const VFormObjectRef* ref) {
  VGridFont font;
  font.SetBold(bits & 1);
  font.SetItalic((bits >> 1) & 1);
  font.SetUnderline((bits >> 2) & 1);
  SetFontFieldsByRef(font, kFontMaskBold | kFontMaskItalic | kFontMaskUnderline, ref);
}

// The background colour is not the list box's: its rows take the even and
// odd colours.
void VFormGrid::SetColorsByRef(int32_t text, int32_t /*background*/, int32_t even, int32_t odd,
                               const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  VGridFont font;
  font.SetColor(GridColorOf(text));
  VGridColor pair;
  pair.first = GridColorOf(even);
  pair.second = GridColorOf(odd);
  ForDesignated(ref, true, [&](int32_t kind, int32_t column) {
    if (kind != kGridItemHeader) {
      grid->SetColumnFont(column, font, kFontMaskColor);
      grid->SetColumnColors(column, pair, 3);
    }
    if (kind != kGridItemColumn) grid->SetHeaderFont(column, font, kFontMaskColor);
  });
  Redraw();
}

void VFormGrid::SetEntryFilterByRef(const std::string& filter, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  ForDesignated(ref, false,
                [&](int32_t, int32_t column) { grid->SetColumnEntryFilter(column, filter); });
}

void VFormGrid::SetChoiceListByRef(int16_t list, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  ForDesignated(ref, false, [&](int32_t kind, int32_t column) {
    if (kind == kGridItemColumn || ref == nullptr) grid->SetColumnList1(column, list);
  });
}

// 1 shows the scroll bar, 0 and 2 hide it; the view is laid out again for
// the vertical one.
void VFormGrid::SetScrollBarsByRef(int32_t horizontal, int32_t vertical,
                                   const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return;
  bool self = ref == nullptr;
  if (!self) {
    ForDesignated(ref, false,
                  [&](int32_t kind, int32_t) { self = self || kind == kGridItemListBox; });
  }
  if (!self) return;
  grid->ShowHScrollBars(horizontal == 1, false);
  grid->ShowVScrollBars(vertical == 1, false);
  grid->Relayout(true);
  Redraw();
}

// ---- the same without a designation: the list box itself ----

void VFormGrid::SetJustification(int16_t code) { SetJustificationByRef(code, nullptr); }
int16_t VFormGrid::GetJustification() { return GetJustificationByRef(nullptr); }
void VFormGrid::SetFontId(int16_t family) { SetFontIdByRef(family, nullptr); }
void VFormGrid::SetFontSize(int16_t size) { SetFontSizeByRef(size, nullptr); }
void VFormGrid::SetFontStyle(uint8_t bits) { SetFontStyleByRef(bits, nullptr); }
void VFormGrid::SetEntryFilter(TbxConstPString filter) {
  if (filter == nullptr) return;
  SetEntryFilterByRef(std::string(reinterpret_cast<const char*>(filter + 1), filter[0]), nullptr);
}
void VFormGrid::SetChoiceList(int16_t list) { SetChoiceListByRef(list, nullptr); }
void VFormGrid::SetScrollBars(bool horizontal, bool vertical) {
  SetScrollBarsByRef(horizontal ? 1 : 0, vertical ? 1 : 0, nullptr);
}
