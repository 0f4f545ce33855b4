#include "chart/draw/axes/ct_value_labels.h"

#include <algorithm>
#include <cmath>

#include "chart/draw/axes/ct_label_text.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kPointGap = 3;
constexpr int16_t kWrapAllowance = 994;

int16_t Half(int32_t v) { return int16_t(v / 2); }

const unsigned char* TextOf(TbxHandle h, int32_t* length) {
  *length = std::min<int32_t>(std::max<int32_t>(CtHandleSize(h), 0), 255);
  return static_cast<const unsigned char*>(CtHandleData(h));
}

}  // namespace

double CtCategorySum(CtArea* area, const CtChartRec& chart, int32_t category, TbxHandle series) {
  double sum = 0;
  const int32_t m = CtSeriesCount(series);
  for (int32_t j = 0; j < m; ++j) {
    const TbxHandle values = CtSeriesAt(series, j).values;
    if (category > CtArrayCount(values)) continue;
    const double v = CtGetArrayValueAsReal(area, chart.valueScale == 1, category, values);
    if (std::isfinite(v)) sum += std::fabs(v);
  }
  return sum;
}

void CtValueLabelText(CtArea* area, TbxHandle* text, int32_t category, int32_t series,
                      TbxHandle chart) {
  *text = {};
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  const uint8_t content = t->valueLabelContent;
  const TbxHandle values = CtSeriesAt(c->seriesValues, series - 1).values;
  CtTypedValue cell{};
  if (content == 0 || content == 3) {
    if (!CtElementValue(values, category, &cell)) return;
    *text = CtFormatStyledValue(t->valueLabelFormat, cell);
  } else if (content == 2 || content == 4) {
    if (!CtElementValue(c->categories, category, &cell)) return;
    *text = CtFormatStyledValue(t->valueLabelFormat, cell);
  } else if (content == 1) {
    *text = CtNewHandle(0);
  }
  if (!*text) return;
  if (content == 1 || content == 3 || content == 4) {
    const double v = CtGetArrayValueAsReal(area, c->valueScale == 1, category, values);
    const double total = CtCategorySum(area, *c, category, c->seriesValues);
    const bool parentheses = content != 1;
    CtAppendPercentLabel(area, t->valueLabelOrient == 0 && content != 1, parentheses, v, total,
                         *text);
  }
}

void CtPlaceValueLabel(CtValueLabelPlace* p) {
  p->out = TbxRect{};
  const CtChartRec* c = CtChartOf(p->chart);
  const CtFlatTail* t = CtFlatOf(p->chart);
  int32_t length = 0;
  const unsigned char* text = TextOf(p->text, &length);
  if (c == nullptr || t == nullptr || text == nullptr || length == 0) return;
  const uint8_t orient = t->valueLabelOrient;
  int16_t w = 0, h = 0;
  const TbxRect& P = p->point;
  if (orient == 1) {
    w = TbxStringWidth("M", 1);
    h = int16_t(std::min<int32_t>(length * p->lineHeight, 0x7FFF));
  } else if (orient == 2 || orient == 3) {
    w = p->lineHeight;
    h = TbxStringWidth(reinterpret_cast<const char*>(text), length);
  } else {
    CtMeasureWrappedText(int16_t(P.right - P.left + kWrapAllowance), &w, p->area, &h, text, length);
  }
  uint8_t pos = t->valueLabelPos;
  int16_t top = 0, left = 0, align = 1;
  if (!p->horizontal) {
    switch (pos) {
      case 1: top = int16_t(P.top - h - kPointGap); break;
      case 2: top = int16_t(P.bottom + kPointGap); break;
      case 3: top = P.top; break;
      case 4:
      case 8:
      case 9: top = int16_t(P.top + Half(P.bottom - P.top - h)); break;
      case 5: top = int16_t(P.bottom - h); break;
      case 6: top = int16_t(t->axes[0].position - Half(h)); break;
      case 10: top = P.bottom; break;
      default: top = p->defaultCoordinate; break;
    }
    if (pos == 8) left = int16_t(P.left - w), align = -1;
    else if (pos == 9) left = P.right, align = 0;
    else left = int16_t(P.left + Half(P.right - P.left - w));
  } else {
    static const uint8_t kExchanged[] = {0, 2, 1, 5, 4, 3};
    if (pos <= 5) pos = kExchanged[pos];
    switch (pos) {
      case 1: left = P.right; break;
      case 2: left = int16_t(P.left - w); break;
      case 3: left = int16_t(P.right - w); break;
      case 4: left = int16_t(P.left + Half(P.right - P.left - w)); break;
      case 5: left = P.left; break;
      case 6: left = int16_t(t->axes[0].position - Half(w)); break;
      default: left = p->defaultCoordinate; break;
    }
    top = int16_t(P.top + Half(P.bottom - P.top - h));
  }
  p->out = TbxRect{top, left, int16_t(top + h), int16_t(left + w)};
  if (!p->draw) return;
  if (p->fill != nullptr && p->fill->kind != kCtStyleNone) {
    const uint32_t colour = CtGetForeColorLong();
    CtFillRect(p->area, p->out, *p->fill);
    CtSetForeColorLong(colour);
  }
  if (orient == 1) {
    CtDrawStackedText(p->area, top, int16_t(left + Half(w)), p->ascent, p->lineHeight, length,
                      text);
  } else if (orient == 2 || orient == 3) {
    CtDrawTurnedText(p->area, orient == 2 ? 0 : 1, (TbxFixed(left) << 16) + (TbxFixed(w) << 15),
                     (TbxFixed(top) << 16) + (TbxFixed(h) << 15), p->ascent, h, p->lineHeight,
                     length, text);
  } else {
    CtDrawTextBox(p->area, text, length, p->out, align);
  }
}

void CtValidateValueLabels(TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  const bool xy = c->chartType == kCtXYChart || c->chartType == kCtXYChartB;
  const bool pie = c->chartType == kCtPieChart;
  if (xy && t->valueLabelContent != 0) t->valueLabelContent = 2;
  const uint8_t pos = t->valueLabelPos;
  bool stays = false;
  if (pos == 0 || pos == 1 || pos == 4 || pos > 10) stays = true;
  else if (pos == 7) stays = pie;
  else if (pos >= 8) stays = xy;
  else stays = !xy && !pie;  // 2, 3, 5, 6
  if (!stays) t->valueLabelPos = 4;
}
