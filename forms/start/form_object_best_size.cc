#include "forms/start/form_object_best_size.h"

#include <algorithm>
#include <string>

#include "drawing/looks/appearance_manager.h"
#include "forms/controls/form_control.h"
#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "language/forms/object_records.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"

namespace {

// Margins by class, one (width, height) pair per appearance index 1 to 7.
struct MarginRow {
  uint8_t marginClass;
  ObjectBestSize byAppearance[7];
};
constexpr MarginRow kMargins[] = {
    {4, {{0, 0}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {0, 0}, {23, 15}}},
    {5, {{0, 0}, {23, 15}, {23, 15}, {23, 15}, {20, 15}, {0, 0}, {23, 15}}},
    {6, {{0, 0}, {23, 15}, {23, 15}, {23, 15}, {20, 15}, {0, 0}, {0, 0}}},
    {14, {{21, 4}, {21, 4}, {25, 4}, {31, 4}, {21, 4}, {0, 0}, {0, 0}}},
};

// The margin class of a control's sub-kind; 0 for none.
uint8_t MarginClassOf(uint8_t subKind) {
  switch (subKind) {
    case 2:
    case 28: return 4;
    case 3: return 5;
    case 4: return 6;
    case 21:
    case 24:
    case 25:
    case 26: return 14;
    default: return 0;
  }
}

// Sub-kinds measured as nothing: plain variables, areas, splitters, and the
// kinds from 32 on.
bool MeasuresNothing(uint8_t subKind) {
  return subKind == 0 || subKind == 5 || subKind == 15 || subKind == 29 || subKind >= 32;
}

struct TextStyle {
  int16_t font = 0, size = 0, style = 0;
};

TextStyle StyleOf(VFormObject* object) {
  const TbxHandle r = object->record();
  switch (object->type()) {
    case kFormObjField:
      return {ObjGet16(r, kFieldFontNumber), ObjGet16(r, kFieldFontSize), ObjGet8(r, kFieldStyle)};
    case kFormObjText:
      return {ObjGet16(r, kTextFontNumber), ObjGet16(r, kTextFontSize), ObjGet8(r, kTextStyle)};
    default: return {ObjGet16(r, kVarFontNumber), ObjGet16(r, kVarFontSize), ObjGet8(r, kVarStyle)};
  }
}

int32_t Width(const TextStyle& s, const std::string& text, size_t from, size_t to) {
  return TbxTextWidthOf(s.font, s.size, s.style, text.data() + from, int32_t(to - from));
}

// The width of one line (no carriage return in it) wrapped at maxWidth, and
// its number of lines; false when a word alone is wider.
bool WrapLine(const TextStyle& s, const std::string& text, size_t from, size_t to, int32_t maxWidth,
              int32_t* widest, int32_t* lines) {
  while (true) {
    ++*lines;
    const int32_t whole = Width(s, text, from, to);
    if (maxWidth <= 0 || whole <= maxWidth) {
      *widest = std::max(*widest, whole);
      return true;
    }
    // Cut after the last word that fits.
    size_t cut = from, next = from;
    for (size_t i = from; i <= to; ++i) {
      if (i != to && text[i] != ' ') continue;
      if (Width(s, text, from, i) > maxWidth) break;
      cut = i;
      next = i + 1;
    }
    if (cut == from) return false;
    *widest = std::max(*widest, Width(s, text, from, cut));
    from = std::min(next, to);
    while (from < to && text[from] == ' ') ++from;
    if (from >= to) return true;
  }
}

ObjectBestSize MeasureText(const TextStyle& s, const std::string& text, int32_t maxWidth) {
  return MeasureWrappedText(s.font, s.size, s.style, text.data(), int32_t(text.size()), maxWidth);
}

std::string StaticText(VFormObject* object) {
  const TbxHandle text = ObjGetHandle(object->record(), kTextHandle);
  const int32_t length = text ? TbxHandleGetSize(text) : 0;
  if (length <= 0) return {};
  return std::string(static_cast<const char*>(TbxHandleDeref(text)), size_t(length));
}

std::string ValueText(VFormObject* object) {
  std::string text;
  int16_t alignment = 0;
  if (auto* control = dynamic_cast<VFormObject_Control*>(object))
    control->GetValueAsDisplayText(&text, &alignment, false);
  return text;
}

std::string Title(VFormObject* object) {
  unsigned char title[256];
  object->GetFormat(title);
  return std::string(reinterpret_cast<const char*>(title + 1), title[0]);
}

ObjectBestSize RectSize(VFormObject* object) {
  const TbxRect r = object->GetDefinitionRect();
  return {r.right - r.left, r.bottom - r.top};
}

ObjectBestSize ControlBestSize(VFormObject* object, int32_t maxWidth) {
  const uint8_t subKind = VariableSubKind(object->record());
  if (MeasuresNothing(subKind)) return {};
  const uint8_t marginClass = MarginClassOf(subKind);
  if (marginClass == 0) return RectSize(object);
  const ObjectBestSize margin = ControlMargin(subKind, VI_GetAppearanceIndex(nullptr));
  const int32_t within = maxWidth > 0 ? std::max<int32_t>(maxWidth - margin.width, 1) : 0;
  ObjectBestSize size = MeasureText(StyleOf(object), Title(object), within);
  // A drop-down or pop-up measures at least 15 pixels of text height.
  if (marginClass == 14) size.height = std::max<int32_t>(size.height, 15);
  return {size.width + margin.width, size.height + margin.height};
}

}  // namespace

ObjectBestSize MeasureWrappedText(int16_t font, int16_t size, int16_t style, const char* text,
                                  int32_t length, int32_t maxWidth) {
  const TextStyle s{font, size, style};
  const std::string all(text, size_t(std::max<int32_t>(length, 0)));
  int32_t widest = 0, lines = 0;
  size_t from = 0;
  while (true) {
    const size_t end = std::min(all.find('\r', from), all.size());
    if (!WrapLine(s, all, from, end, maxWidth, &widest, &lines)) return {};
    if (end >= all.size()) break;
    from = end + 1;
  }
  const TbxFontMetrics m = TbxFontMetricsOf(font, size, style);
  return {widest, lines * (m.ascent + m.descent + m.leading + 1)};
}

ObjectBestSize ControlMargin(uint8_t subKind, int16_t appearanceIndex) {
  const uint8_t marginClass = MarginClassOf(subKind);
  if (appearanceIndex < 1 || appearanceIndex > 7) return {};
  for (const MarginRow& row : kMargins)
    if (row.marginClass == marginClass) return row.byAppearance[appearanceIndex - 1];
  return {};
}

ObjectBestSize BestSizeOf(VFormObject* object, int32_t maxWidth) {
  const uint8_t kind = object->type();
  switch (kind) {
    case kFormObjField: return MeasureText(StyleOf(object), ValueText(object), maxWidth);
    case kFormObjText: return MeasureText(StyleOf(object), StaticText(object), maxWidth);
    case kFormObjVariable: return ControlBestSize(object, maxWidth);
    case kFormObjListBox: return RectSize(object);
    default:
      if ((kind >= 11 && kind <= 18) || kind == 21 || kind >= 23) return {};
      return RectSize(object);
  }
}
