#include "drawing/appearance/element_drawing.h"

#include <algorithm>
#include <string>

#include "drawing/looks/look_handler.h"
#include "drawing/painters/vpainter.h"

namespace {

bool gElementsDimmed = false;

bool Highlighted(int16_t state) {
  return state == kElementStateHighlighted || state == kElementStatePushed;
}

void Fill(VPainter& p, const VShape& r, int32_t colorIndex) {
  p.SetFillColorIndex(colorIndex);
  p.PaintRect(r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight());
}

void Frame(VPainter& p, const VShape& r, int32_t colorIndex) {
  p.SetPenColorIndex(colorIndex);
  p.FrameRectWH(r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight());
}

// Baseline of text centred down in rect.
int32_t CentredBaseline(VPainter& p, const VShape& r) {
  const TbxFontMetrics m = p.TextMetrics();
  return r.GetTop() + (r.GetHeight() - (m.ascent + m.descent)) / 2 + m.ascent;
}

void TextAt(VPainter& p, int32_t x, int32_t y, const char* text, int32_t colorIndex) {
  if (!text || !*text) return;
  p.SetTextColorRGB(p.GetTableColor(colorIndex));
  p.DrawText(x, y, text);
}

void DrawPushButton(VPainter& p, const VShape& r, bool pushed, const char* text) {
  Fill(p, r, kLookFace);
  Frame(p, r, kLookFrame);
  VRect inner(r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight());
  inner.Inset(1, 1);
  DrawBevel(p, inner, pushed);
  VRect textRect = inner;
  if (pushed) textRect.Move(1, 1);
  p.SetTextColorRGB(p.GetTableColor(ElementInkIndex()));
  DrawCentredText(p, textRect, text);
}

void DrawCheckBox(VPainter& p, const VShape& r, bool checked, const char* text) {
  const int32_t side = std::min<int32_t>(13, std::min(r.GetWidth(), r.GetHeight()));
  const VRect box(r.GetLeft(), r.GetTop() + (r.GetHeight() - side) / 2, side, side);
  Fill(p, box, kLookBackground);
  Frame(p, box, kLookShadow);
  if (checked && side >= 9) {
    // A tick of three strokes, each two pixels high.
    p.SetPenColorIndex(ElementInkIndex());
    const int32_t x = box.GetLeft() + 3, y = box.GetTop() + side / 2 - 1;
    for (int32_t i = 0; i < 3; ++i) p.FrameRect(x + i, y + i, x + i, y + i + 2);
    for (int32_t i = 0; i < 4; ++i) p.FrameRect(x + 3 + i, y + 1 - i, x + 3 + i, y + 3 - i);
  }
  TextAt(p, box.GetRight() + 4, CentredBaseline(p, r), text, ElementInkIndex());
}

void DrawRadioButton(VPainter& p, const VShape& r, bool on, const char* text) {
  const int32_t side = std::min<int32_t>(12, std::min(r.GetWidth(), r.GetHeight()));
  const VRect box(r.GetLeft(), r.GetTop() + (r.GetHeight() - side) / 2, side, side);
  // A round box: the pixels of a circle, background inside, shadow on the
  // edge (an inside pixel with a neighbour outside).
  const double radius = side / 2.0;
  auto inside = [side, radius](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= side || y >= side) return false;
    const double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
    return dx * dx + dy * dy <= radius * radius;
  };
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      if (!inside(x, y)) continue;
      const bool edge =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      p.SetPenColorIndex(edge ? kLookShadow : kLookBackground);
      p.FrameRect(box.GetLeft() + x, box.GetTop() + y, box.GetLeft() + x, box.GetTop() + y);
    }
  const int32_t c = side / 2;
  if (on && side >= 8) {
    p.SetFillColorIndex(ElementInkIndex());
    p.PaintRect(box.GetLeft() + c - 2, box.GetTop() + c - 2, 4, 4);
  }
  TextAt(p, box.GetRight() + 4, CentredBaseline(p, r), text, ElementInkIndex());
}

void DrawGroupFrame(VPainter& p, const VShape& r, const char* text) {
  const int32_t lineY = r.GetTop() + std::min<int32_t>(6, r.GetHeight() / 2);
  const VRect etched(r.GetLeft(), lineY, r.GetWidth() - 1, r.GetBottom() - lineY - 1);
  const int32_t gapLeft = r.GetLeft() + 6;
  const int32_t gapRight = text && *text ? gapLeft + p.TextWidth(text) + 4 : gapLeft;
  // The etched line (shadow, then light one pixel down and right), its top
  // edge broken where the text stands.
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t d = pass;
    p.SetPenColorIndex(pass == 0 ? kLookShadow : kLookLight);
    const int32_t l = etched.GetLeft() + d, t = etched.GetTop() + d;
    const int32_t rr = etched.GetRight() - 1 + d, b = etched.GetBottom() - 1 + d;
    p.FrameRect(l, t, l, b);
    p.FrameRect(l, b, rr, b);
    p.FrameRect(rr, t, rr, b);
    if (gapLeft > l) p.FrameRect(l, t, gapLeft - 1, t);
    if (gapRight <= rr) p.FrameRect(gapRight, t, rr, t);
  }
  if (text && *text)
    TextAt(p, gapLeft + 2, lineY + p.TextMetrics().ascent / 2, text, ElementInkIndex());
}

void DrawArrowButton(VPainter& p, const VShape& r, bool pushed) {
  Fill(p, r, kLookFace);
  DrawBevel(p, r, pushed);
  // A downward triangle, 7 pixels wide, in the middle.
  p.SetPenColorIndex(ElementInkIndex());
  const int32_t cx = r.GetLeft() + r.GetWidth() / 2 + (pushed ? 1 : 0);
  const int32_t cy = r.GetTop() + r.GetHeight() / 2 - 2 + (pushed ? 1 : 0);
  for (int32_t i = 0; i < 4; ++i) p.FrameRect(cx - 3 + i, cy + i, cx + 3 - i, cy + i);
}

void DrawColumnHeader(VPainter& p, const VShape& r, bool pushed, const char* text) {
  Fill(p, r, kLookFace);
  if (pushed) {
    Frame(p, r, kLookShadow);
  } else {
    DrawBevel(p, r, false);
  }
  TextAt(p, r.GetLeft() + 4 + (pushed ? 1 : 0), CentredBaseline(p, r) + (pushed ? 1 : 0), text,
         ElementInkIndex());
}

void DrawHeaderCell(VPainter& p, const VShape& r, bool selected, const char* text) {
  Fill(p, r, selected ? kLookSelectedBack : kLookFace);
  p.SetPenColorIndex(kLookShadow);
  p.FrameRect(r.GetRight() - 1, r.GetTop(), r.GetRight() - 1, r.GetBottom() - 1);
  p.FrameRect(r.GetLeft(), r.GetBottom() - 1, r.GetRight() - 1, r.GetBottom() - 1);
  p.SetTextColorRGB(p.GetTableColor(selected ? kLookSelectedText : ElementInkIndex()));
  DrawCentredText(p, r, text);
}

}  // namespace

DimmedElementScope::DimmedElementScope(bool dimmed) : previous_(gElementsDimmed) {
  gElementsDimmed = dimmed;
}

DimmedElementScope::~DimmedElementScope() { gElementsDimmed = previous_; }

int32_t ElementInkIndex() { return gElementsDimmed ? kLookDimmedText : kLookText; }

void DrawBevel(VPainter& p, const VShape& r, bool sunken) {
  if (r.GetWidth() < 2 || r.GetHeight() < 2) return;
  const int32_t l = r.GetLeft(), t = r.GetTop(), rr = r.GetRight() - 1, b = r.GetBottom() - 1;
  p.SetPenColorIndex(sunken ? kLookShadow : kLookLight);
  p.FrameRect(l, t, rr - 1, t);
  p.FrameRect(l, t, l, b - 1);
  p.SetPenColorIndex(sunken ? kLookLight : kLookDarkShadow);
  p.FrameRect(l, b, rr, b);
  p.FrameRect(rr, t, rr, b);
  if (!sunken && r.GetWidth() > 3 && r.GetHeight() > 3) {
    p.SetPenColorIndex(kLookShadow);
    p.FrameRect(l + 1, b - 1, rr - 1, b - 1);
    p.FrameRect(rr - 1, t + 1, rr - 1, b - 1);
  }
}

void DrawCentredText(VPainter& p, const VShape& r, const char* text) {
  if (!text || !*text) return;
  const int32_t width = p.TextWidth(text);
  p.DrawText(r.GetLeft() + (r.GetWidth() - width) / 2, CentredBaseline(p, r), text);
}

bool DrawLookElement(VPainter& p, int16_t element, int16_t state, const VShape& r,
                     const char* text) {
  const bool on = Highlighted(state);
  switch (element) {
    case 0: Fill(p, r, on ? kLookSelectedBack : kLookFace); return true;
    case 4: DrawPushButton(p, r, on, text); return true;
    case 13: DrawCheckBox(p, r, on, text); return true;
    case 14: DrawRadioButton(p, r, on, text); return true;
    case 16: DrawBevel(p, r, on); return true;
    case 24: DrawGroupFrame(p, r, text); return true;
    case 25: DrawArrowButton(p, r, on); return true;
    case 39: DrawColumnHeader(p, r, on, text); return true;
    case 44: DrawHeaderCell(p, r, on, text); return true;
    default: return false;
  }
}

void DrawElementOutline(VPainter& p, const VShape& r, const char* text) {
  Frame(p, r, kLookFrame);
  p.SetTextColorRGB(p.GetTableColor(kLookFrame));
  DrawCentredText(p, r, text);
}

void DrawObjectFrame(VPainter& p, int16_t kind, const VShape& r, int16_t state) {
  if (kind == 0) {
    Frame(p, r, kLookFrame);
  } else {
    DrawBevel(p, r, true);
  }
  if (state != 0)
    Frame(p, VRect(r.GetLeft() - 1, r.GetTop() - 1, r.GetWidth() + 2, r.GetHeight() + 2),
          kLookFrame);
}
