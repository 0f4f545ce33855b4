#include "chart/module/editor/ct_list_attributes.h"

#include <algorithm>
#include <cstring>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_shape_objects.h"
#include "chart/module/document/ct_style_queries.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/editor/ct_object_changes.h"
#include "chart/module/support/ct_memory.h"

namespace {

constexpr int32_t kLeastSide = 1024, kLargestSide = 7962624;

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

TbxHandle Members(TbxHandle group) { return CtObjectHandleField(group, kCtGroupMembers); }

// An object the walk changed: its changed bit and the area's flags.
uint32_t Changed(CtArea* area, TbxHandle object, uint32_t result) {
  if (result == 0) return 0;
  CtMarkObjectChanged(area, object);
  area->editor.changeFlags |= result;
  return result;
}

// Last object to first, into groups; a group whose members changed is
// changed (with its bounds taken again when asked).
template <typename Change>
uint32_t Walk(CtArea* area, TbxHandle list, bool regroup, const Change& change) {
  uint32_t all = 0;
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    if (kind == kCtGroup) {
      const uint32_t r = Walk(area, Members(o), regroup, change);
      if (r != 0) {
        CtMarkObjectChanged(area, o);
        if (regroup) CtUpdateBounds(area, o);
      }
      all |= r;
    } else if (kind != 0) {
      all |= change(o, kind);
    }
  }
  return all;
}

int32_t LineOffset(uint8_t kind) {
  switch (kind) {
    case kCtText: return kCtTextFrame;
    case kCtRectangle:
    case kCtPolygon:
    case kCtOval:
    case kCtLine: return kCtShapeLine;
    default: return -1;
  }
}

bool HasFill(uint8_t kind) { return kind == kCtRectangle || kind == kCtPolygon || kind == kCtOval; }

TbxTextEdit TextEditOf(TbxHandle object) { return CtLoad<TbxTextEdit>(Bytes(object), kCtTextEdit); }

}  // namespace

uint32_t CtApplyLineFields(CtLineStyle* to, const CtLineStyle& from, uint32_t mask) {
  uint32_t result = 0;
  if (mask & kCtChangeLineWidth) {
    to->width = from.width;
    result |= kCtChangeLineWidth;
  }
  if (mask & kCtChangeLinePattern) {
    to->fill.kind = from.fill.kind;
    std::memcpy(to->fill.pattern, from.fill.pattern, 8);
    result |= kCtChangeLinePattern | kCtChangeLineIntensity;
  }
  if (mask & kCtChangeLineIntensity) {
    to->fill.kind = kCtStyleSolid;
    CtSetStyleIntensity(&to->fill, CtStyleIntensity(from.fill));
    result |= kCtChangeLinePattern | kCtChangeLineIntensity;
  }
  if (mask & kCtChangeLineColor) {
    to->fill.color = from.fill.color;
    result |= kCtChangeLineColor;
  }
  return result;
}

uint32_t CtApplyFillFields(CtFillStyle* to, const CtFillStyle& from, uint32_t mask) {
  uint32_t result = 0;
  if (mask & kCtChangeFillPattern) {
    to->kind = from.kind;
    std::memcpy(to->pattern, from.pattern, 8);
    result |= kCtChangeFillPattern | kCtChangeFillIntensity;
  }
  if (mask & kCtChangeFillIntensity) {
    to->kind = kCtStyleSolid;
    CtSetStyleIntensity(to, CtStyleIntensity(from));
    result |= kCtChangeFillPattern | kCtChangeFillIntensity;
  }
  if (mask & kCtChangeFillColor) {
    to->color = from.color;
    result |= kCtChangeFillColor;
  }
  return result;
}

uint32_t CtApplyLineToObject(CtArea* area, uint32_t mask, const CtLineStyle& style,
                             TbxHandle object) {
  const uint8_t kind = CtObjectKindOf(object);
  uint32_t result = 0;
  if (kind == kCtChart) {
    result = CtApplyLineStyleToChart(area, mask, style, CtChartOfObject(object));
    if (result != 0) CtRelayoutChartObject(area, object);
  } else if (const int32_t at = LineOffset(kind); at >= 0) {
    CtLineStyle s = CtLoad<CtLineStyle>(Bytes(object), at);
    result = CtApplyLineFields(&s, style, mask);
    CtStore(Bytes(object), at, s);
    if (result != 0) CtDropImageCache(object);
  }
  return Changed(area, object, result);
}

uint32_t CtApplyFillToObject(CtArea* area, uint32_t mask, const CtFillStyle& style,
                             TbxHandle object) {
  const uint8_t kind = CtObjectKindOf(object);
  uint32_t result = 0;
  if (kind == kCtChart) {
    result = CtApplyFillToChart(area, mask, style, CtChartOfObject(object));
    if (result != 0) CtRelayoutChartObject(area, object);
  } else if (HasFill(kind)) {
    CtFillStyle s = CtLoad<CtFillStyle>(Bytes(object), kCtShapeFill);
    result = CtApplyFillFields(&s, style, mask);
    CtStore(Bytes(object), kCtShapeFill, s);
  } else if (kind == kCtBitmap) {
    // A bitmap keeps a colour and an intensity (its transparency word) of
    // its own, and no pattern.
    if (mask & kCtChangeFillIntensity) {
      CtStore<int16_t>(Bytes(object), kCtBitmapTransparency, CtStyleIntensity(style));
      result |= kCtChangeFillPattern | kCtChangeFillIntensity;
    }
    if (mask & kCtChangeFillColor) {
      CtStore(Bytes(object), kCtBitmapColor, style.color);
      result |= kCtChangeFillColor;
    }
    if (result != 0) CtDropImageCache(object);
  }
  return Changed(area, object, result);
}

uint32_t CtApplyLineToList(CtArea* area, uint32_t mask, const CtLineStyle& style, TbxHandle list) {
  return Walk(area, list, false,
              [&](TbxHandle o, uint8_t) { return CtApplyLineToObject(area, mask, style, o); });
}

uint32_t CtApplyFillToList(CtArea* area, uint32_t mask, const CtFillStyle& style, TbxHandle list) {
  return Walk(area, list, false,
              [&](TbxHandle o, uint8_t) { return CtApplyFillToObject(area, mask, style, o); });
}

uint32_t CtApplyArrowsToList(CtArea* area, uint32_t mask, const uint8_t values[2], TbxHandle list) {
  return Walk(area, list, false, [&](TbxHandle o, uint8_t kind) -> uint32_t {
    if (kind != kCtLine) return 0;
    return CtSetArrowAttributes(area, mask & (kCtArrowKindBit | kCtArrowEndsBit), values, o);
  });
}

uint32_t CtSetListPenWidth(CtArea* area, int16_t width, TbxHandle list) {
  CtLineStyle s{};
  s.width = width;
  return CtApplyLineToList(area, kCtChangeLineWidth, s, list);
}

uint32_t CtSetListPenIntensity(CtArea* area, int16_t intensity, TbxHandle list) {
  CtLineStyle s{};
  CtSetStyleIntensity(&s.fill, intensity);
  return CtApplyLineToList(area, kCtChangeLineIntensity, s, list);
}

uint32_t CtSetListPenPattern(CtArea* area, uint8_t kind, const uint8_t pattern[8], TbxHandle list) {
  CtLineStyle s{};
  s.fill.kind = kind;
  std::memcpy(s.fill.pattern, pattern, 8);
  return CtApplyLineToList(area, kCtChangeLinePattern, s, list);
}

uint32_t CtSetListPenColor(CtArea* area, uint32_t color, TbxHandle list) {
  CtLineStyle s{};
  s.fill.color = color;
  return CtApplyLineToList(area, kCtChangeLineColor, s, list);
}

uint32_t CtSetListFillIntensity(CtArea* area, int16_t intensity, TbxHandle list) {
  CtFillStyle s{};
  CtSetStyleIntensity(&s, intensity);
  return CtApplyFillToList(area, kCtChangeFillIntensity, s, list);
}

uint32_t CtSetListFillPattern(CtArea* area, uint8_t kind, const uint8_t pattern[8],
                              TbxHandle list) {
  CtFillStyle s{};
  s.kind = kind;
  std::memcpy(s.pattern, pattern, 8);
  return CtApplyFillToList(area, kCtChangeFillPattern, s, list);
}

uint32_t CtSetListFillColor(CtArea* area, uint32_t color, TbxHandle list) {
  CtFillStyle s{};
  s.color = color;
  return CtApplyFillToList(area, kCtChangeFillColor, s, list);
}

uint32_t CtSetListArrowEnds(CtArea* area, uint8_t ends, TbxHandle list) {
  const uint8_t values[2] = {ends, ends};
  return CtApplyArrowsToList(area, kCtChangeArrowEnds, values, list);
}

uint32_t CtSetListCornerRadius(CtArea* area, int32_t radius, TbxHandle list) {
  return Walk(area, list, false, [&](TbxHandle o, uint8_t kind) -> uint32_t {
    if (kind != kCtRectangle) return 0;
    CtStore<int32_t>(Bytes(o), kCtRectRadius, radius);
    return Changed(area, o, kCtChangeRadius);
  });
}

uint32_t CtTextModeFlags(int16_t mode) {
  uint32_t flags = 0;
  if (mode & kTbxDoFont) flags |= kCtChangeFont;
  if (mode & kTbxDoSize) flags |= kCtChangeSize;
  if (mode & kTbxDoFace) flags |= kCtChangeFace;
  if (mode & kTbxDoColor) flags |= kCtChangeFillColor;
  return flags;
}

uint32_t CtApplyTextStyleToObject(CtArea* area, bool wholeText, bool draw, int16_t mode,
                                  const TbxTextStyle& style, TbxHandle object) {
  const TbxTextEdit edit = TextEditOf(object);
  if (mode == 0 || edit == 0) return 0;
  const uint32_t flags = CtTextModeFlags(mode);
  Changed(area, object, flags);
  CtDropImageCache(object);
  if (wholeText) {
    int32_t start = 0, end = 0;
    TbxTextEditGetSelection(edit, &start, &end);
    TbxTextEditSetSelection(edit, 0, int32_t(TbxTextEditText(edit).size()));
    TbxTextEditSetStyle(mode, style, draw, edit);
    TbxTextEditSetSelection(edit, start, end);
  } else {
    TbxTextEditSetStyle(mode, style, draw, edit);
  }
  CtFitTextFrame(area, object);
  return flags;
}

uint32_t CtApplyTextStyleToList(CtArea* area, int16_t mode, const TbxTextStyle& style,
                                TbxHandle list) {
  return Walk(area, list, true, [&](TbxHandle o, uint8_t kind) -> uint32_t {
    if (kind == kCtText) return CtApplyTextStyleToObject(area, true, false, mode, style, o);
    if (kind != kCtChart) return 0;
    const CtUnpackedTextStyle s{style.font, uint8_t(style.face), 0, style.size, style.color};
    const uint32_t flags =
        CtTextModeFlags(int16_t(CtSendSetTextStyleSel(area, mode, s, CtChartOfObject(o))));
    if (flags == 0) return 0;
    CtBoundsFromChartFrame(area, o);
    return Changed(area, o, flags);
  });
}

uint32_t CtSetObjectJustification(CtArea* area, bool draw, int16_t justification,
                                  TbxHandle object) {
  const TbxTextEdit edit = TextEditOf(object);
  Changed(area, object, kCtChangeJustification);
  CtDropImageCache(object);
  if (edit != 0) {
    if (!draw) {
      TbxTextEditDrawOff quiet;
      TbxTextEditSetAlign(justification, edit);
    } else {
      TbxTextEditSetAlign(justification, edit);
    }
  }
  CtFitTextFrame(area, object);
  return kCtChangeJustification;
}

uint32_t CtSetListJustification(CtArea* area, int16_t justification, TbxHandle list) {
  return Walk(area, list, true, [&](TbxHandle o, uint8_t kind) -> uint32_t {
    return kind == kCtText ? CtSetObjectJustification(area, false, justification, o) : 0;
  });
}

uint32_t CtRotateList(CtArea* area, bool absolute, int16_t angle, TbxHandle list) {
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i) {
    const TbxHandle o = CtListAt(list, i);
    CtLongPoint c{};
    CtObjectCentre(area, &c, o);
    CtRotateObject(area, o, angle, absolute, false, c.h, c.v);
    CtMarkObjectChanged(area, o);
  }
  area->editor.changeFlags |= kCtChangeRotation;
  return kCtChangeRotation;
}

void CtSizeHorizontally(int16_t anchor, int32_t width, CtLongRect* r) {
  width = std::clamp(width, kLeastSide, kLargestSide);
  switch (anchor) {
    case 1: r->right = r->left + width; break;
    case 2:
      r->left = int32_t((int64_t(r->left) + r->right) / 2 - width / 2);
      r->right = r->left + width;
      break;
    case 3: r->left = r->right - width; break;
    default: break;
  }
}

void CtSizeVertically(int16_t anchor, int32_t height, CtLongRect* r) {
  height = std::clamp(height, kLeastSide, kLargestSide);
  switch (anchor) {
    case 1: r->bottom = r->top - height; break;
    case 2:
      r->top = int32_t((int64_t(r->top) + r->bottom) / 2 + height / 2);
      r->bottom = r->top - height;
      break;
    case 3: r->top = r->bottom + height; break;
    default: break;
  }
}

namespace {

// A group keeps its proportions when its members do not all turn as it
// does: a scaled copy of its turned members would no longer fit.
bool KeepsProportions(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr || o->kind != kCtGroup) return false;
  int16_t rotation = 0;
  return CtQueryRotation(area, Members(object), &rotation) != kCtStyleCommon ||
         rotation != o->rotation;
}

int32_t NewSide(bool on, bool absolute, int32_t old, int32_t given) {
  if (!on || old <= 0) return old;
  if (absolute) return given;
  return int32_t(std::max<int64_t>(int64_t(old) + given, 0));
}

}  // namespace

uint32_t CtResizeObject(CtArea* area, bool absolute, int16_t hAnchor, int16_t vAnchor,
                        int32_t width, int32_t height, TbxHandle object) {
  const CtLongRect old = CtObjectBoundsOf(area, object);
  const int32_t w = old.right - old.left, h = old.top - old.bottom;
  if (absolute && width < 0) hAnchor = 0;
  if (absolute && height < 0) vAnchor = 0;
  const int32_t newW = NewSide(hAnchor != 0, absolute, w, width);
  const int32_t newH = NewSide(vAnchor != 0, absolute, h, height);
  if (newW != w || newH != h) {
    CtLongRect r = old;
    if (KeepsProportions(area, object)) {
      if (hAnchor != 0) {
        CtSizeHorizontally(hAnchor, newW, &r);
        const int32_t applied = r.right - r.left;
        const TbxFixed scale = TbxFixedDivide(applied, std::max(w, 1));
        CtSizeVertically(vAnchor, TbxFixedMultiply(h, scale), &r);
      } else {
        CtSizeVertically(vAnchor, newH, &r);
      }
    } else {
      CtSizeHorizontally(hAnchor, newW, &r);
      CtSizeVertically(vAnchor, newH, &r);
    }
    CtSetObjectFrame(area, r, object);
  }
  CtMarkObjectChanged(area, object);
  area->editor.changeFlags |= kCtChangeFrame;
  return kCtChangeFrame;
}

uint32_t CtResizeList(CtArea* area, bool absolute, int16_t hAnchor, int16_t vAnchor, int32_t width,
                      int32_t height, TbxHandle list) {
  uint32_t all = 0;
  for (int32_t i = 0; i < CtListCount(list); ++i)
    all |= CtResizeObject(area, absolute, hAnchor, vAnchor, width, height, CtListAt(list, i));
  return all;
}

void CtScaleObjectSize(CtArea* area, int16_t hAnchor, int16_t vAnchor, TbxFixed h, TbxFixed v,
                       TbxHandle object) {
  const CtLongRect r = CtObjectBoundsOf(area, object);
  const int32_t w = r.right - r.left, ht = r.top - r.bottom;
  const int32_t newW = TbxFixedMultiply(w, h), newH = TbxFixedMultiply(ht, v);
  if (newW != w || newH != ht) CtResizeObject(area, true, hAnchor, vAnchor, newW, newH, object);
}
