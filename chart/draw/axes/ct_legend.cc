#include "chart/draw/axes/ct_legend.h"

#include <algorithm>

#include "chart/draw/axes/ct_axis_layout.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kEntrySize = 20;
constexpr int16_t kKeyGap = 8;
constexpr int16_t kRowGap = 14;
constexpr int16_t kColumnGap = 6;
constexpr int16_t kKeyFrameWidth = 256;
constexpr int16_t kMaxKeyFrameWidth = 4096;

struct Entry {
  CtFillStyle key;
  uint8_t name[256];
};

int32_t EntryCount(TbxHandle table) {
  const auto* t = static_cast<const uint8_t*>(CtHandleData(table));
  if (t == nullptr || CtHandleSize(table) < 2) return 0;
  const int32_t stored = std::max<int16_t>(CtLoad<int16_t>(t, 0), 0);
  return std::min<int32_t>(stored, (CtHandleSize(table) - 2) / kEntrySize);
}

Entry EntryAt(TbxHandle table, int32_t i) {  // 1-based
  Entry e{};
  const auto* t = static_cast<const uint8_t*>(CtHandleData(table));
  e.key = CtLoad<CtFillStyle>(t, 2 + (i - 1) * kEntrySize);
  CtHandleToPString(CtLoad<TbxHandle>(t, 2 + (i - 1) * kEntrySize + 16), e.name);
  return e;
}

TbxRect Absolute(const CtChartRec& c) {
  return CtOffsetRect(c.legend.rect, c.plotRect.left, c.plotRect.top);
}

}  // namespace

TbxRect CtLegendRect(const CtChartRec& chart) { return Absolute(chart); }

void CtPlaceLegend(const TbxRect& e, CtChartRec* chart) {
  CtLegendRec& l = chart->legend;
  if (l.positionKind == 0) return;
  const int32_t w = l.rect.right - l.rect.left, h = l.rect.bottom - l.rect.top;
  int32_t left = l.rect.left + chart->plotRect.left, top = l.rect.top + chart->plotRect.top;
  switch (l.positionKind) {
    case 1: left = e.left - w - 5; break;
    case 2: left = e.left + ((e.right - e.left - w) >> 1); break;
    case 3: left = e.right + 5; break;
    default: break;
  }
  switch (l.positionDetail) {
    case 1: top = e.top - h - 5; break;
    case 2: top = e.top; break;
    case 3: top = e.top + (e.bottom - e.top - h) / 2; break;
    case 4: top = e.bottom - h; break;
    case 5: top = e.bottom + 5; break;
    default: break;
  }
  l.rect =
      TbxRect{int16_t(top - chart->plotRect.top), int16_t(left - chart->plotRect.left),
              int16_t(top - chart->plotRect.top + h), int16_t(left - chart->plotRect.left + w)};
}

void CtLegendMargins(CtArea* /*area*/, int16_t* width, int16_t* height, const CtLegendRec& l) {
  const int16_t a = CtLabelFrame(l.frame);
  const int16_t w = int16_t(l.rect.right - l.rect.left), h = int16_t(l.rect.bottom - l.rect.top);
  *width = l.positionKind == 1 || l.positionKind == 3 ? int16_t(a + w + 5) : int16_t(0);
  *height = l.positionDetail == 1 || l.positionDetail == 5 ? int16_t(a + h + 5) : int16_t(0);
}

void CtDrawLegend(CtArea* area, bool draw, TbxHandle chart) {
  CtDrawLegendWithKeys(area, draw, chart, nullptr);
}

void CtDrawLegendWithKeys(CtArea* area, bool draw, TbxHandle chart, CtLegendKeyPainter painter) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  CtLegendRec& l = c->legend;
  CtTextState text;
  CtSaveTextState(&text);
  CtPenAndColour pen;
  CtSavePenAndColour(area, &pen);
  TbxRect r = Absolute(*c);
  if (draw) {
    CtFillRect(area, r, l.background);
    CtFrameRect(area, r, l.frame);
  } else {
    r.right = r.left;
    r.bottom = r.top;
  }
  CtSetTextStyle(area, l.text);
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  const int16_t k = m.ascent;
  const bool row = l.positionKind == 2;
  const CtLineStyle keyFrame = CtSolidLine(0, 1, kKeyFrameWidth);
  int32_t x = r.left + l.keyMetrics[0], y = r.top + l.keyMetrics[1];
  int32_t total = 0, widest = 0;
  const int32_t n = EntryCount(l.entries);
  for (int32_t step = 1; step <= n; ++step) {
    const int32_t i = l.order ? n - step + 1 : step;
    const Entry e = EntryAt(l.entries, i);
    const int32_t t =
        e.name[0] > 0 ? TbxStringWidth(reinterpret_cast<const char*>(e.name + 1), e.name[0]) : 0;
    const int32_t width = t + k + kKeyGap;
    if (draw) {
      int32_t keyLeft = x;
      if (l.keyShown) keyLeft = row ? x + t + kKeyGap : r.right - l.keyMetrics[0] - k;
      const TbxRect key{int16_t(y), int16_t(keyLeft), int16_t(y + k), int16_t(keyLeft + k)};
      if (painter == nullptr || !painter(area, key, i, chart)) CtFillRect(area, key, e.key);
      CtLineStyle frame = keyFrame;
      frame.width = std::min<int16_t>(frame.width, kMaxKeyFrameWidth);
      CtFrameRect(area, key, frame);
      CtSetTextStyle(area, l.text);
      const int32_t textLeft = l.keyShown ? keyLeft - kKeyGap - t : keyLeft + k + kKeyGap;
      TbxPenMoveTo(int16_t(textLeft), int16_t(y + k));
      if (e.name[0] > 0) TbxStringDraw(reinterpret_cast<const char*>(e.name + 1), e.name[0]);
    }
    const bool last = step == n;
    if (row) {
      x += width + (last ? 0 : kRowGap);
      total += width + (last ? 0 : kRowGap);
    } else {
      y += k + (last ? 0 : kColumnGap);
      total += k + (last ? 0 : kColumnGap);
      widest = std::max(widest, width);
    }
  }
  if (!draw) {
    const int32_t w = row ? total : widest;
    const int32_t h = row ? (n > 0 ? k : 0) : total;
    r.right = int16_t(r.left + 2 * l.keyMetrics[0] + w);
    r.bottom = int16_t(r.top + 2 * l.keyMetrics[1] + h);
    l.rect = CtOffsetRect(r, -c->plotRect.left, -c->plotRect.top);
  }
  CtRestorePenAndColour(area, pen);
  CtRestoreTextState(text);
}

void CtDrawLegendHandles(CtArea* area, TbxHandle chart) {
  if (const CtChartRec* c = CtChartOf(chart)) CtDrawRectHandles(area, Absolute(*c));
}

bool CtHitTestLegend(TbxPoint point, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  return c != nullptr && CtRectContains(Absolute(*c), point);
}
