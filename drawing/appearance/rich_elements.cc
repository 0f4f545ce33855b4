#include "drawing/appearance/rich_elements.h"

#include <algorithm>

#include "commands/lists/hlist_display.h"
#include "drawing/appearance/element_drawing.h"
#include "drawing/looks/look_handler.h"
#include "drawing/painters/vpainter.h"

namespace {

constexpr int32_t kArrowWidth = 16;
constexpr int32_t kTabPadding = 10;

void Fill(VPainter& p, const VRect& r, int32_t colorIndex) {
  p.SetFillColorIndex(colorIndex);
  p.PaintRect(r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight());
}

int32_t Baseline(VPainter& p, const VRect& r) {
  const TbxFontMetrics m = p.TextMetrics();
  return r.GetTop() + (r.GetHeight() - (m.ascent + m.descent)) / 2 + m.ascent;
}

// The strip the tabs take: the rectangle's top, less the arrows when the
// tabs scroll.
VRect Strip(const VRect& rect, const VI_TabInfoBlock& b, bool scrolls) {
  return VRect(rect.GetLeft(), rect.GetTop(), rect.GetWidth() - (scrolls ? 2 * kArrowWidth : 0),
               b.tabHeight);
}

// The size of a tab's icon (0, 0 without one or when it names nothing).
void IconSize(const VI_TabEntry& t, int16_t* width, int16_t* height) {
  *width = *height = 0;
  if (t.icon != 0) PictureFrameSize(t.icon, height, width);
}

bool Overflows(VPainter& p, const VRect& rect, const VI_TabInfoBlock& b) {
  int32_t total = 0;
  for (const VI_TabEntry& t : b.tabs) total += TabWidth(p, t, b.iconsOnly);
  return total > rect.GetWidth() - 2;
}

void DrawArrow(VPainter& p, const VRect& box, bool left) {
  Fill(p, box, kLookFace);
  DrawBevel(p, box, false);
  p.SetPenColorIndex(ElementInkIndex());
  const int32_t cx = box.GetLeft() + box.GetWidth() / 2, cy = box.GetTop() + box.GetHeight() / 2;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t x = left ? cx - 2 + i : cx + 1 - i;
    p.FrameRect(x, cy - i, x, cy + i);
  }
}

}  // namespace

int32_t TabWidth(VPainter& painter, const VI_TabEntry& tab, bool iconsOnly) {
  int16_t w = 0, h = 0;
  IconSize(tab, &w, &h);
  if (iconsOnly && w > 0) return w + kTabPadding;
  return painter.TextWidth(tab.text) + kTabPadding + (w > 0 ? w + 2 : 0);
}

void DrawTabControlElement(VPainter& p, const VRect& rect, VI_TabInfoBlock& b) {
  const bool scrolls = Overflows(p, rect, b);
  b.scrollRequest = scrolls;
  const VRect strip = Strip(rect, b, scrolls);
  // The pane below the tabs.
  const VRect pane(rect.GetLeft(), rect.GetTop() + b.tabHeight - 1, rect.GetWidth(),
                   rect.GetHeight() - b.tabHeight + 1);
  Fill(p, pane, kLookFace);
  DrawBevel(p, pane, false);
  p.PushClip();
  p.ClipToShape(strip);
  int32_t x = strip.GetLeft();
  for (int32_t i = std::max(0, b.firstVisible); i < int32_t(b.tabs.size()); ++i) {
    const VI_TabEntry& t = b.tabs[size_t(i)];
    const int32_t w = TabWidth(p, t, b.iconsOnly);
    const bool selected = i == b.selected;
    const VRect tab(x, strip.GetTop() + (selected ? 0 : 2), w, b.tabHeight - (selected ? 0 : 2));
    Fill(p, tab, kLookFace);
    DrawBevel(p, VRect(tab.GetLeft(), tab.GetTop(), tab.GetWidth(), tab.GetHeight() + 2), false);
    if (selected) {
      // Joined to the pane: the pane's top edge is not drawn under it.
      p.SetPenColorIndex(kLookFace);
      p.FrameRect(tab.GetLeft() + 1, tab.GetBottom() - 1, tab.GetRight() - 2, tab.GetBottom() - 1);
    }
    // The icon first, centred down the tab, then the text unless only the
    // icons show.
    int32_t textLeft = tab.GetLeft() + kTabPadding / 2;
    int16_t iw = 0, ih = 0;
    IconSize(t, &iw, &ih);
    if (iw > 0) {
      const int32_t top = tab.GetTop() + (tab.GetHeight() - ih) / 2;
      DrawPictureResource(
          t.icon,
          TbxRect{int16_t(top), int16_t(textLeft), int16_t(top + ih), int16_t(textLeft + iw)},
          false, false, true);
      textLeft += iw + 2;
    }
    p.SetTextColorRGB(p.GetTableColor(t.enabled ? ElementInkIndex() : kLookDimmedText));
    if (!(b.iconsOnly && iw > 0)) p.DrawText(textLeft, Baseline(p, tab), t.text);
    x += w;
    if (x >= strip.GetRight()) break;
  }
  p.PopClip();
  if (scrolls) {
    DrawArrow(p, VRect(strip.GetRight(), rect.GetTop(), kArrowWidth, b.tabHeight), true);
    DrawArrow(p, VRect(strip.GetRight() + kArrowWidth, rect.GetTop(), kArrowWidth, b.tabHeight),
              false);
  }
}

int32_t TabAtPoint(VPainter& p, const VRect& rect, const VI_TabInfoBlock& b, VPoint point) {
  if (point.v < rect.GetTop() || point.v >= rect.GetTop() + b.tabHeight) return -3;
  if (point.h < rect.GetLeft() || point.h >= rect.GetRight()) return -3;
  const bool scrolls = Overflows(p, rect, b);
  const VRect strip = Strip(rect, b, scrolls);
  if (scrolls && point.h >= strip.GetRight())
    return point.h < strip.GetRight() + kArrowWidth ? -1 : -2;
  int32_t x = strip.GetLeft();
  for (int32_t i = std::max(0, b.firstVisible); i < int32_t(b.tabs.size()); ++i) {
    const int32_t w = TabWidth(p, b.tabs[size_t(i)], b.iconsOnly);
    if (point.h >= x && point.h < x + w) return b.tabs[size_t(i)].enabled ? i : -3;
    x += w;
  }
  return -3;
}

void DrawBevelButtonElement(VPainter& p, const VRect& rect, const std::string& title, bool down) {
  Fill(p, rect, down ? kLookShadow : kLookFace);
  DrawBevel(p, rect, down);
  VRect text = rect;
  if (down) text.Move(1, 1);
  p.SetTextColorRGB(p.GetTableColor(ElementInkIndex()));
  DrawCentredText(p, text, title.c_str());
}

int32_t GridCellFromPoint(const VRect& rect, int32_t columns, int32_t rows, int32_t otherwise,
                          VPoint point) {
  if (!rect.Contains(point) || columns <= 0 || rows <= 0) return otherwise;
  int32_t n = 1;
  int32_t edge = rect.GetTop();
  for (int32_t left = rows; left > 0; --left) {
    edge += (rect.GetBottom() - edge) / left;
    if (edge > point.v) break;
    n += columns;
  }
  edge = rect.GetLeft();
  for (int32_t left = columns; left > 0; --left) {
    edge += (rect.GetRight() - edge) / left;
    if (edge > point.h) break;
    n += 1;
  }
  return n;
}

bool GridCellRect(const VRect& rect, int32_t columns, int32_t rows, int32_t n, VRect* out) {
  if (columns <= 0 || rows <= 0 || n <= 0 || n > columns * rows) return false;
  const int32_t col = (n - 1) % columns, row = (n - 1) / columns;
  auto edges = [](int32_t from, int32_t to, int32_t parts, int32_t index, int32_t* a, int32_t* b) {
    int32_t edge = from;
    for (int32_t i = 0; i < index; ++i) edge += (to - edge) / (parts - i);
    *a = edge;
    *b = edge + (to - edge) / (parts - index);
  };
  int32_t l, r, t, b;
  edges(rect.GetLeft(), rect.GetRight(), columns, col, &l, &r);
  edges(rect.GetTop(), rect.GetBottom(), rows, row, &t, &b);
  *out = VRect(l, t, r - l, b - t);
  return true;
}

void DrawButtonGridElement(VPainter& p, const VRect& rect, int32_t columns, int32_t rows,
                           int32_t pressed) {
  Fill(p, rect, kLookFace);
  const int32_t cells = std::max(0, columns) * std::max(0, rows);
  for (int32_t n = 1; n <= cells; ++n) {
    VRect cell;
    if (GridCellRect(rect, columns, rows, n, &cell)) DrawBevel(p, cell, n == pressed);
  }
}
