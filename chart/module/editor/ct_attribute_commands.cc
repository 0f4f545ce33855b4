#include "chart/module/editor/ct_attribute_commands.h"

#include <cstring>
#include <functional>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_attribute_sets.h"
#include "chart/module/editor/ct_edited_text.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_text_edit.h"

namespace {

// Object kinds each attribute applies to.
constexpr uint16_t kShapeFill =
    CtKindBit(kCtRectangle) | CtKindBit(kCtPolygon) | CtKindBit(kCtOval);
constexpr uint16_t kFillKinds = kShapeFill | CtKindBit(kCtBitmap);
constexpr uint16_t kLineKinds = kShapeFill | CtKindBit(kCtText) | CtKindBit(kCtLine);

// Line and fill palette flags (the change flags of the Part's table).
enum : uint32_t {
  kFlagFillPattern = 0x800,
  kFlagFillColor = 0x1000,
  kFlagLinePattern = 0x2000,
  kFlagLineColor = 0x4000,
  kFlagLineWidth = 0x8000,
  kFlagArrowEnds = 0x20000,
  kFlagFont = 0x40000,
  kFlagSize = 0x80000,
  kFlagFace = 0x100000,
  kFlagJustification = 0x200000,
  kFlagRadius = 0x800000,
  kFlagFillIntensity = 0x4000000,
  kFlagLineIntensity = 0x8000000,
};

using ObjectChange = std::function<uint32_t(CtArea*, TbxHandle)>;
using ChartChange = std::function<uint32_t(CtArea*, TbxHandle)>;

TbxHandle SelectionMembers(CtArea* area) {
  return area->selectionGroup ? CtObjectHandleField(area->selectionGroup, kCtGroupMembers)
                              : TbxHandle{};
}

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

// Last to first, into groups; a group whose members changed is changed.
uint32_t ApplyToList(CtArea* area, uint16_t mask, const ObjectChange& change, TbxHandle list) {
  uint32_t all = 0;
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    uint32_t result = 0;
    if (kind == kCtGroup) result = ApplyToList(area, mask, change, CtObjectHandleField(o, 30));
    else if (kind != 0 && (mask & CtKindBit(kind))) result = change(area, o);
    if (result == 0) continue;
    CtMarkObjectChanged(area, o);
    CtDropImageCache(o);
    all |= result;
  }
  return all;
}

// The selected chart whose part is selected, when it comes first.
TbxHandle ChartWithSelectedPart(CtArea* area) {
  const TbxHandle members = SelectionMembers(area);
  if (CtListCount(members) == 0) return {};
  const TbxHandle first = CtListAt(members, 0);
  const CtChartRec* c = CtChartOf(CtChartOfObject(first));
  return c != nullptr && c->selKind != 0 ? first : TbxHandle{};
}

// The selection takes the change (with its undo step), or the defaults do.
void ApplyToSelection(CtArea* area, int16_t attrType, uint16_t mask, const ObjectChange& change,
                      const ChartChange& chartChange, const std::function<void()>& setDefault) {
  CtCommitUndo(area);
  const TbxHandle members = SelectionMembers(area);
  if (CtListCount(members) == 0) {
    CtMarkChanged(area);
    setDefault();
    return;
  }
  const TbxRect before = CtObjectFrame(area, area->selectionGroup);
  uint32_t flags = 0;
  if (const TbxHandle chart = ChartWithSelectedPart(area); chart && chartChange) {
    CtBeginUndo(area, kCtUndoChartPart);
    flags = chartChange(area, CtChartOfObject(chart));
    if (flags != 0) {
      CtMarkObjectChanged(area, chart);
      CtRelayoutChartObject(area, chart);
    }
  } else {
    CtSaveAttributes(area, attrType, true, mask, members);
    flags = ApplyToList(area, mask, change, members);
  }
  if (flags == 0) return;
  CtMarkChanged(area);
  area->editor.changeFlags |= flags;
  CtUpdateSelectionBounds(area);
  CtInvalidateRect(area, before);
  CtInvalidateObject(area, area->selectionGroup);
}

int32_t LineOffset(uint8_t kind) { return kind == kCtText ? kCtTextFrame : kCtShapeLine; }

CtLineStyle LineOf(TbxHandle o) {
  return CtLoad<CtLineStyle>(Bytes(o), LineOffset(CtObjectKindOf(o)));
}
void PutLine(TbxHandle o, const CtLineStyle& s) {
  CtStore(Bytes(o), LineOffset(CtObjectKindOf(o)), s);
}

// A line change through the chart palette flags of the part's style.
void LineCommand(CtArea* area, int16_t attrType, uint32_t flag, const CtLineStyle& value,
                 const std::function<void(CtLineStyle*)>& edit) {
  ApplyToSelection(
      area, attrType, kLineKinds,
      [&](CtArea*, TbxHandle o) {
        CtLineStyle s = LineOf(o);
        edit(&s);
        PutLine(o, s);
        return flag;
      },
      [&](CtArea* a, TbxHandle chart) { return CtApplyLineStyleToChart(a, flag, value, chart); },
      [&] { edit(&area->editor.lineStyle); });
}

void FillCommand(CtArea* area, int16_t attrType, uint16_t mask, uint32_t flag,
                 const CtFillStyle& value, const std::function<void(CtFillStyle*)>& edit) {
  ApplyToSelection(
      area, attrType, mask,
      [&](CtArea*, TbxHandle o) -> uint32_t {
        if (CtObjectKindOf(o) == kCtBitmap) {
          // A bitmap keeps a colour and an intensity (its copy value) of
          // its own, and no pattern.
          if (flag == kFlagFillColor) CtStore(Bytes(o), kCtBitmapColor, value.color);
          else if (flag == kFlagFillIntensity)
            CtStore<int16_t>(Bytes(o), kCtBitmapTransparency, CtStyleIntensity(value));
          else return 0;
          return flag;
        }
        CtFillStyle s = CtLoad<CtFillStyle>(Bytes(o), kCtShapeFill);
        edit(&s);
        CtStore(Bytes(o), kCtShapeFill, s);
        return flag;
      },
      [&](CtArea* a, TbxHandle chart) { return CtApplyFillToChart(a, flag, value, chart); },
      [&] { edit(&area->editor.fillStyle); });
}

const uint8_t* Pattern(CtArea* area, int table, int16_t n) {
  return n >= 1 && n <= kCtPatternCount ? area->editor.patterns[table][n - 1] : nullptr;
}

// Text attributes: text objects over their whole text, a chart's part by
// its text style; the defaults otherwise.
void TextCommand(CtArea* area, int16_t mode, uint32_t flag, const TbxTextStyle& style,
                 const std::function<void()>& setDefault) {
  // The text being edited takes the change in its selection only.
  if (area->editedText) {
    CtStyleEditedText(area, mode, style);
    return;
  }
  ApplyToSelection(
      area, kCtAttrTextStyle, CtKindBit(kCtText),
      [&](CtArea*, TbxHandle o) -> uint32_t {
        const auto edit = CtLoad<TbxTextEdit>(Bytes(o), kCtTextEdit);
        if (edit == 0) return 0;
        int32_t start = 0, end = 0;
        TbxTextEditGetSelection(edit, &start, &end);
        TbxTextEditSetSelection(edit, 0, 32767);
        TbxTextEditSetStyle(mode, style, false, edit);
        TbxTextEditSetSelection(edit, start, end);
        return flag;
      },
      [&](CtArea* a, TbxHandle chart) -> uint32_t {
        CtUnpackedTextStyle s{style.font, uint8_t(style.face), 0, style.size, style.color};
        return CtSendSetTextStyleSel(a, mode, s, chart) != 0 ? flag : 0;
      },
      setDefault);
}

TbxColor48 Color48(uint32_t packed) {
  return TbxColor48{uint16_t(((packed >> 24) & 0xFF) * 257),
                    uint16_t(((packed >> 16) & 0xFF) * 257),
                    uint16_t(((packed >> 8) & 0xFF) * 257)};
}

}  // namespace

void CtCmdTextFont(CtArea* area, int16_t font) {
  TbxTextStyle s;
  s.font = font;
  TextCommand(area, kTbxDoFont, kFlagFont, s, [&] { area->editor.textFont = font; });
}

void CtCmdTextSize(CtArea* area, int16_t size) {
  TbxTextStyle s;
  s.size = size;
  TextCommand(area, kTbxDoSize, kFlagSize, s, [&] { area->editor.textSize = size; });
}

void CtCmdTextStyle(CtArea* area, int16_t face, bool toggle) {
  TbxTextStyle s;
  s.face = face;
  const int16_t mode = int16_t(kTbxDoFace | (toggle ? kTbxDoToggle : 0));
  TextCommand(area, mode, kFlagFace, s, [&] {
    area->editor.textFace = toggle ? int16_t(area->editor.textFace ^ face) : face;
  });
}

void CtCmdTextColor(CtArea* area, uint32_t color) {
  TbxTextStyle s;
  s.color = Color48(color);
  TextCommand(area, kTbxDoColor, kFlagFillColor, s, [&] { area->editor.textColor = color; });
}

void CtCmdJustification(CtArea* area, int16_t justification) {
  if (area->editedText) {
    CtJustifyEditedText(area, justification);
    return;
  }
  ApplyToSelection(
      area, kCtAttrTextStyle, CtKindBit(kCtText),
      [&](CtArea*, TbxHandle o) -> uint32_t {
        const auto edit = CtLoad<TbxTextEdit>(Bytes(o), kCtTextEdit);
        if (edit == 0) return 0;
        TbxTextEditSetAlign(justification, edit);
        return kFlagJustification;
      },
      nullptr, [&] { area->editor.textJustification = justification; });
}

void CtCmdLinePattern(CtArea* area, uint8_t kind, int16_t pattern) {
  const uint8_t* bytes = Pattern(area, 0, pattern);
  CtLineStyle value{};
  value.fill.kind = kind;
  if (bytes != nullptr) std::memcpy(value.fill.pattern, bytes, 8);
  LineCommand(area, kCtAttrLinePattern, kFlagLinePattern, value, [&](CtLineStyle* s) {
    s->fill.kind = kind;
    if (bytes != nullptr) std::memcpy(s->fill.pattern, bytes, 8);
  });
}

void CtCmdLineIntensity(CtArea* area, int16_t intensity) {
  const CtLineStyle value = CtSolidLine(0, intensity, 0);
  LineCommand(area, kCtAttrLinePattern, kFlagLineIntensity, value,
              [&](CtLineStyle* s) { s->fill = CtSolidFill(s->fill.color, intensity); });
}

void CtCmdLineColor(CtArea* area, uint32_t color) {
  CtLineStyle value{};
  value.fill.color = color;
  LineCommand(area, kCtAttrLineColor, kFlagLineColor, value,
              [&](CtLineStyle* s) { s->fill.color = color; });
}

void CtCmdLineWidth(CtArea* area, int16_t width) {
  CtLineStyle value{};
  value.width = width;
  LineCommand(area, kCtAttrLineWidth, kFlagLineWidth, value,
              [&](CtLineStyle* s) { s->width = width; });
}

void CtCmdArrows(CtArea* area, uint8_t ends) {
  ApplyToSelection(
      area, kCtAttrArrows, CtKindBit(kCtLine),
      [&](CtArea*, TbxHandle o) {
        Bytes(o)[kCtLineArrowEnds] = ends;
        return uint32_t(kFlagArrowEnds);
      },
      nullptr, [&] { area->editor.arrowEnds = ends; });
}

void CtCmdFillIntensity(CtArea* area, int16_t intensity) {
  const CtFillStyle value = CtSolidFill(0, intensity);
  FillCommand(area, kCtAttrFillPattern, kFillKinds, kFlagFillIntensity, value,
              [&](CtFillStyle* s) { *s = CtSolidFill(s->color, intensity); });
}

void CtCmdFillPattern(CtArea* area, uint8_t kind, int16_t pattern) {
  const uint8_t* bytes = Pattern(area, 1, pattern);
  CtFillStyle value{};
  value.kind = kind;
  if (bytes != nullptr) std::memcpy(value.pattern, bytes, 8);
  FillCommand(area, kCtAttrFillPattern, kShapeFill, kFlagFillPattern, value, [&](CtFillStyle* s) {
    s->kind = kind;
    if (bytes != nullptr) std::memcpy(s->pattern, bytes, 8);
  });
}

void CtCmdFillColor(CtArea* area, uint32_t color) {
  CtFillStyle value{};
  value.color = color;
  FillCommand(area, kCtAttrFillColor, kFillKinds, kFlagFillColor, value,
              [&](CtFillStyle* s) { s->color = color; });
}

void CtCmdCornerRadius(CtArea* area, int32_t radius) {
  ApplyToSelection(
      area, kCtAttrCornerRadius, CtKindBit(kCtRectangle),
      [&](CtArea*, TbxHandle o) {
        CtStore(Bytes(o), kCtRectRadius, radius);
        return uint32_t(kFlagRadius);
      },
      nullptr, [&] { area->editor.cornerRadius = radius; });
}
