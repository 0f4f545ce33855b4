#include "chart/module/data/ct_chart_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/draw/axes/ct_grids.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/host/ct_host_helpers.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "kernel/system/host_objects.h"
#include "language/values/value_cell.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kFormatList = 14511;
constexpr int16_t kFormatCount = 29;
constexpr int16_t kErrTooFewCategories = 27;

CtLineStyle* AxisLine(TbxHandle chart, int16_t index) {
  if (CtFlatTail* t = CtFlatOf(chart)) return index <= 1 ? &t->axes[index].line : nullptr;
  if (Ct3DTail* t = Ct3DOf(chart)) return index <= 2 ? &t->axes[index].line : nullptr;
  return nullptr;
}

// The grid of axis index, 0 minor, 1 major.
CtLineStyle* GridLine(TbxHandle chart, int16_t index, int which) {
  if (CtFlatTail* t = CtFlatOf(chart)) {
    if (index == 0) return &t->catGrid[which].line;
    if (index == 1) return &t->valueGrid[which].line;
    return nullptr;
  }
  if (Ct3DTail* t = Ct3DOf(chart)) return index <= 2 ? &t->grids[index][which].line : nullptr;
  return nullptr;
}

CtLabelBlock* LabelBlock(TbxHandle chart, int16_t index) {
  if (CtFlatTail* t = CtFlatOf(chart)) return index <= 1 ? &t->axisLabels[index] : nullptr;
  if (Ct3DTail* t = Ct3DOf(chart)) return index <= 2 ? &t->axisLabels[index] : nullptr;
  return nullptr;
}

CtTitleRec* Title(TbxHandle chart, int16_t index) {
  if (CtFlatTail* t = CtFlatOf(chart)) return index <= 1 ? &t->axisTitles[index] : nullptr;
  if (Ct3DTail* t = Ct3DOf(chart)) return index <= 2 ? &t->axisTitles[index] : nullptr;
  return nullptr;
}

CtLineStyle* FindLine(TbxHandle chart, int16_t kind, int16_t index) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || index < 0) return nullptr;
  switch (kind) {
    case kCtPartPlot: return CtFlatOf(chart) != nullptr ? &CtFlatOf(chart)->plotLine : nullptr;
    case kCtPartLegend: return &c->legend.frame;
    case kCtPartAxis: return AxisLine(chart, index);
    case kCtPartMajorGrid: return GridLine(chart, index, 1);
    case kCtPartMinorGrid: return GridLine(chart, index, 0);
    case kCtPartSeries:
      return reinterpret_cast<CtLineStyle*>(CtStyleTableEntry(c->seriesLines, 16, index));
    default: return nullptr;
  }
}

CtFillStyle* FindFill(TbxHandle chart, int16_t kind, int16_t index) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || index < 0) return nullptr;
  switch (kind) {
    case kCtPartPlot: return CtFlatOf(chart) != nullptr ? &CtFlatOf(chart)->plotFill : nullptr;
    case kCtPartLegend: return &c->legend.background;
    case kCtPartSeries:
      return reinterpret_cast<CtFillStyle*>(CtStyleTableEntry(c->seriesFills, 14, index));
    case kCtPartValueLabels:
      if (CtFlatTail* t = CtFlatOf(chart))
        return reinterpret_cast<CtFillStyle*>(CtStyleTableEntry(t->labelFills, 14, index));
      return nullptr;
    default: return nullptr;
  }
}

CtTextStyle* FindText(TbxHandle chart, int16_t kind, int16_t index) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || index < 0) return nullptr;
  switch (kind) {
    case kCtPartLegend: return &c->legend.text;
    case kCtPartAxisLabels:
      return LabelBlock(chart, index) != nullptr ? &LabelBlock(chart, index)->text : nullptr;
    case kCtPartAxisTitle:
      return Title(chart, index) != nullptr ? &Title(chart, index)->block.text : nullptr;
    case kCtPartValueLabels:
      if (CtFlatTail* t = CtFlatOf(chart))
        return reinterpret_cast<CtTextStyle*>(CtStyleTableEntry(t->labelTexts, 10, index));
      return nullptr;
    default: return nullptr;
  }
}

int16_t Width(const TbxRect& r) { return int16_t(r.right - r.left); }
int16_t Height(const TbxRect& r) { return int16_t(r.bottom - r.top); }
bool Empty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

TbxRect Union(const TbxRect& a, const TbxRect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
          std::max(a.right, b.right)};
}

bool Contains(const TbxRect& r, TbxPoint p) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

// 1 pixel, or (p - 1) / 2 + 1 for a drawn line p > 2 pixels wide.
int16_t FrameAllowance(const CtLineStyle& line) {
  const int32_t p = CtUnitsToPixels(line.width);
  return line.fill.kind != 0 && p > 2 ? int16_t((p - 1) / 2 + 1) : int16_t(1);
}

void LegendMargins(const CtLegendRec& legend, int16_t* w, int16_t* h) {
  const int16_t a = FrameAllowance(legend.frame);
  *w = legend.positionKind == 1 || legend.positionKind == 3 ? int16_t(a + Width(legend.rect) + 5)
                                                            : int16_t(0);
  *h = legend.positionDetail == 1 || legend.positionDetail == 5
           ? int16_t(a + Height(legend.rect) + 5)
           : int16_t(0);
}

TbxRect MeasureChart(TbxHandle chart, bool horizontal) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  TbxRect e = c->plotRect;
  if (t == nullptr) return e;
  if (t->depthH != 0 || t->depthV != 0) {
    TbxRect shifted = e;
    shifted.left = int16_t(shifted.left + t->depthH);
    shifted.right = int16_t(shifted.right + t->depthH);
    shifted.top = int16_t(shifted.top + t->depthV);
    shifted.bottom = int16_t(shifted.bottom + t->depthV);
    e = Union(e, shifted);
  }
  const int16_t a = FrameAllowance(t->plotLine);
  e = {int16_t(e.top - a), int16_t(e.left - a), int16_t(e.bottom + a), int16_t(e.right + a)};
  // The labels and titles shown count whole, as the frame counts them: the
  // value labels beside the plot, and the category labels where the first
  // and last stand out past the plot's ends.  Measured by one side only
  // they would leave the plot too big and the frame past the bounds.
  for (const CtLabelBlock* b :
       {&t->axisLabels[1], &t->axisLabels[0], &t->axisTitles[0].block, &t->axisTitles[1].block})
    if (b->position != 0) e = Union(e, b->rect);
  const TbxRect& cat = t->axes[0].rect;
  const TbxRect& val = t->axes[1].rect;
  if (t->axes[0].line.fill.kind != 0) {
    if (!horizontal) {
      e.top = std::min(e.top, cat.top);
      e.bottom = std::max(e.bottom, cat.bottom);
    } else {
      e.left = std::min(e.left, cat.left);
      e.right = std::max(e.right, cat.right);
    }
  }
  if (t->axes[1].line.fill.kind != 0) {
    if (!horizontal) {
      e.left = std::min(e.left, val.left);
      e.right = std::max(e.right, val.right);
    } else {
      e.top = std::min(e.top, val.top);
      e.bottom = std::max(e.bottom, val.bottom);
    }
  }
  return e;
}

// The value at (category, series) of the chart, or 0.
double ValueAt(CtArea* area, TbxHandle chart, int16_t category, int16_t series, bool logarithmic) {
  const CtSeriesEntry e = CtSeriesAt(CtChartOf(chart)->seriesValues, series - 1);
  return CtGetArrayValueAsReal(area, logarithmic, category, e.values);
}

double CategorySum(CtArea* area, TbxHandle chart, int16_t category) {
  double sum = 0;
  const int32_t n = CtSeriesCount(CtChartOf(chart)->seriesValues);
  for (int32_t s = 1; s <= n; ++s)
    sum += std::fabs(ValueAt(area, chart, category, int16_t(s), false));
  return sum;
}

double TotalOfValues(CtArea* area, TbxHandle chart) {
  double sum = 0;
  const int32_t n = CtArrayCount(CtChartOf(chart)->categories);
  for (int32_t k = 1; k <= n; ++k) sum += CategorySum(area, chart, int16_t(k));
  return sum;
}

// The element as a host value, formatted; empty when it cannot be.
void FormatElement(TbxHandle array, int32_t index, const CtFormatRef& format, TbxPString out) {
  out[0] = 0;
  const uint8_t* e = CtElementAddress(array, index);
  if (e == nullptr) return;
  CtTypedValue v{};
  v.type = CtArrayType(array);
  switch (v.type) {
    case kCtAlpha: std::memcpy(v.string, e, size_t(e[0]) + 1); break;
    case kCtReal: v.real = CtLoad<double>(e, 0); break;
    case kCtDate: std::memcpy(v.date, e, 6); break;
    case kCtInteger: v.integer = CtLoad<int16_t>(e, 0); break;
    case kCtLong:
    case kCtTime: v.longValue = CtLoad<int32_t>(e, 0); break;
    default: return;
  }
  uint8_t text[256] = {0};
  CtFormatRefText(format, text);
  TbxHandle formatted{};
  if (CtFormatValue(&v, format.dateFormat, format.timeFormat, text[0] != 0 ? text : nullptr,
                    &formatted) == 0) {
    CtHandleToPString(formatted, out);
    CtDisposeHandle(formatted);
  }
}

void AppendPercent(double value, double total, bool parentheses, TbxPString out) {
  uint8_t number[256];
  CtRealToText(total != 0 ? value / total * 100.0 : 0.0, 1, number);
  CtTrimZeros(number);
  if (parentheses) CtAppendCString(out, " (");
  CtAppendPString(out, number);
  CtAppendChar(out, '%');
  if (parentheses) CtAppendChar(out, ')');
}

}  // namespace

void CtSavePartUndo(TbxHandle chart, int16_t undoKind, int16_t flags, int16_t kind, int16_t index,
                    const void* old, size_t size) {
  CtChartRec* c = CtChartOf(chart);
  c->undoKind = undoKind;
  c->undoFlags = flags;
  c->undoPart = kind;
  c->undoItem = index;
  std::memset(c->undoValue, 0, sizeof c->undoValue);
  std::memcpy(c->undoValue, old, size);
  c->needsLayout = 1;
}

void CtApplyFillToLegendKey(TbxHandle chart, int16_t index, int16_t flags,
                            const CtFillStyle& style) {
  const TbxHandle table = CtChartOf(chart)->legend.entries;
  auto* entry = static_cast<uint8_t*>(CtHandleData(table));
  const int32_t n = CtHandleSize(table) >= 2 ? CtLoad<int16_t>(entry, 0) : 0;
  if (index < 1 || index > n || CtHandleSize(table) < 2 + 20 * index) return;
  CtFillStyle key = CtLoad<CtFillStyle>(entry, 2 + 20 * (index - 1));
  CtApplyFill(flags, style, &key);
  CtStore(entry, 2 + 20 * (index - 1), key);
}

// ---- Part kinds --------------------------------------------------------------

void CtGetPartKind(int16_t code, int32_t item, int16_t* kind, int16_t* index) {
  *kind = code;
  *index = 0;
  if (code >= kCtPartAxis && code <= kCtPartMinorGrid) {
    if (item == 0) *index = 0;
    else if (item == 2) *index = 1;
    else *kind = kCtPartNone;
  } else if (code == kCtPartSeries || code == kCtPartValueLabels) {
    const int32_t q = item / 100;
    if (q < 0 || q > 32767) *kind = kCtPartNone;
    else *index = int16_t(q);
  }
}

void CtPartKindToCode(int16_t kind, int16_t index, int16_t* code, int32_t* item) {
  *code = kind;
  if (kind >= kCtPartAxis && kind <= kCtPartMinorGrid) *item = index != 0 ? 2 : 0;
  else if (kind == kCtPartSeries) *item = int32_t(index) * 100;
  else *item = index;
}

uint32_t CtPartAttrMask2D(int16_t kind) {
  switch (kind) {
    case 1:
    case 8: return 0x02F6DBE0;
    case 2: return 0x02F6DBEF;
    case 3:
    case 6:
    case 7: return 0x02F6DB80;
    case 4:
    case 5: return 0x02F6D80F;
    case 9: return 0x02F6D86F;
    default: return 0x02F6D800;
  }
}

uint32_t CtPartAttrMask3D(int16_t kind) {
  switch (kind) {
    case 1:
    case 8: return 0x02BFFBE0;
    case 2: return 0x02BFFBEF;
    case 3:
    case 6:
    case 7: return 0x02BFFB80;
    case 4:
    case 5: return 0x02BFF80F;
    default: return 0x02BFF800;
  }
}

// ---- Applying styles ------------------------------------------------------------

int16_t CtApplyFill(int16_t flags, const CtFillStyle& from, CtFillStyle* to) {
  int16_t applied = 0;
  if (flags & 1) {
    to->kind = from.kind;
    std::memcpy(to->pattern, from.pattern, 8);
    applied |= 1;
  } else if (flags & 2) {
    to->kind = kCtStyleSolid;
    CtSetStyleIntensity(to, CtStyleIntensity(from));
    applied |= 2;
  }
  if (flags & 4) {
    to->color = from.color;
    applied |= 4;
  }
  return applied;
}

int16_t CtApplyLineStyle(int16_t flags, const CtLineStyle& from, CtLineStyle* to) {
  int16_t applied = CtApplyFill(int16_t(flags & 7), from.fill, &to->fill);
  if (flags & 8) {
    to->width = from.width;
    applied |= 8;
  }
  return applied;
}

int16_t CtApplyTextStyle(int16_t flags, const CtUnpackedTextStyle& from, CtTextStyle* to) {
  int16_t applied = 0;
  if (flags & 1) to->font = from.font, applied |= 1;
  if (flags & 4) to->size = from.size, applied |= 4;
  if (flags & 2) {
    to->face = (flags & 0x20) ? uint8_t(to->face ^ from.face) : from.face;
    applied |= int16_t(flags & 0x22);
  }
  if (flags & 8) to->color = CtPackColor(from.color), applied |= 8;
  return applied;
}

void CtUnpackTextStyle(CtArea* /*area*/, const CtTextStyle& style, CtUnpackedTextStyle* out) {
  *out = CtUnpackedTextStyle{};
  out->font = style.font;
  out->face = style.face;
  out->size = style.size;
  CtUnpackColor(style.color, &out->color);
}

// ---- Part styles ----------------------------------------------------------------

bool CtGetPartLineStyle(CtArea* /*area*/, int16_t kind, int16_t index, CtLineStyle* out,
                        TbxHandle chart) {
  const CtLineStyle* s = FindLine(chart, kind, index);
  if (s == nullptr) return false;
  *out = *s;
  return true;
}

int16_t CtSetPartLineStyle(CtArea* /*area*/, int16_t kind, int16_t index, int16_t flags,
                           const CtLineStyle& style, TbxHandle chart) {
  CtLineStyle* s = FindLine(chart, kind, index);
  if (s == nullptr) return 0;
  const CtLineStyle old = *s;
  CtSavePartUndo(chart, kCtUndoLine, flags, kind, index, &old, sizeof old);
  CtApplyLineStyle(flags, style, FindLine(chart, kind, index));
  return flags;
}

bool CtGetPartFill(CtArea* /*area*/, int16_t kind, int16_t index, CtFillStyle* out,
                   TbxHandle chart) {
  const CtFillStyle* s = FindFill(chart, kind, index);
  if (s == nullptr) return false;
  *out = *s;
  return true;
}

int16_t CtSetPartFill(CtArea* /*area*/, int16_t kind, int16_t index, int16_t flags,
                      const CtFillStyle& style, TbxHandle chart) {
  CtFillStyle* s = FindFill(chart, kind, index);
  if (s == nullptr) return 0;
  const CtFillStyle old = *s;
  CtSavePartUndo(chart, kCtUndoFill, flags, kind, index, &old, sizeof old);
  CtApplyFill(flags, style, FindFill(chart, kind, index));
  if (kind == kCtPartSeries) CtApplyFillToLegendKey(chart, index, flags, style);
  return flags;
}

bool CtGetPartTextStyle(CtArea* area, int16_t kind, int16_t index, CtUnpackedTextStyle* out,
                        TbxHandle chart) {
  const CtTextStyle* s = FindText(chart, kind, index);
  if (s == nullptr) return false;
  CtUnpackTextStyle(area, *s, out);
  return true;
}

int16_t CtSetPartTextStyle(CtArea* /*area*/, int16_t kind, int16_t index, int16_t flags,
                           const CtUnpackedTextStyle& style, TbxHandle chart) {
  CtTextStyle* s = FindText(chart, kind, index);
  if (s == nullptr) return 0;
  const CtTextStyle old = *s;
  CtSavePartUndo(chart, kCtUndoText, flags, kind, index, &old, sizeof old);
  CtApplyTextStyle(flags, style, FindText(chart, kind, index));
  return flags;
}

bool CtUndoPartChange(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return false;
  const int16_t flags = c->undoFlags, kind = c->undoPart, index = c->undoItem;
  switch (c->undoKind) {
    case kCtUndoFill: {
      const auto saved = CtLoad<CtFillStyle>(c->undoValue, 0);
      // The whole saved style comes back; the flags say which parts.
      return CtSetPartFill(area, kind, index, int16_t(flags & 1 ? flags : flags | 1), saved,
                           chart) != 0;
    }
    case kCtUndoLine: {
      const auto saved = CtLoad<CtLineStyle>(c->undoValue, 0);
      return CtSetPartLineStyle(area, kind, index, int16_t(flags & 1 ? flags : flags | 1), saved,
                                chart) != 0;
    }
    case kCtUndoText: {
      CtUnpackedTextStyle saved{};
      CtUnpackTextStyle(area, CtLoad<CtTextStyle>(c->undoValue, 0), &saved);
      // The saved style is the whole old one: its face replaces the current
      // face (toggling by the old face would leave a toggled face as it is).
      return CtSetPartTextStyle(area, kind, index, int16_t(flags & ~0x20), saved, chart) != 0;
    }
    case kCtUndoLegend: {
      uint8_t saved[10];
      std::memcpy(saved, c->undoValue, sizeof saved);
      uint8_t now[10];
      now[0] = c->legend.positionKind;
      now[1] = c->legend.positionDetail;
      std::memcpy(now + 2, &c->legend.rect, 8);
      c->legend.positionKind = saved[0];
      c->legend.positionDetail = saved[1];
      std::memcpy(&c->legend.rect, saved + 2, 8);
      std::memcpy(c->undoValue, now, sizeof now);
      c->needsLayout = 1;
      return true;
    }
    default: return false;
  }
}

// ---- Type change and data ----------------------------------------------------------

int16_t CtChangeChartType(CtArea* area, int8_t type, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return -50;
  const int8_t old = c->chartType;
  if (type == old) return 0;
  c->chartType = type;
  const int16_t e = CtCallChartProc(area, kCtMsgCheckType, 0, nullptr, chart);
  CtChartOf(chart)->chartType = old;
  if (e != 0) return e;
  CtCallChartProc(area, kCtMsgDispose, 0, nullptr, chart);
  c = CtChartOf(chart);
  c->chartType = type;
  c->selItem = 0;
  c->selKind = 0;
  CtCallChartProc(area, kCtMsgCreate, 0, nullptr, chart);
  return 0;
}

int16_t CtSetChartData(CtArea* area, int32_t minimum, const CtSetDataBlock& data, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return -50;
  if (CtArrayCount(data.categories) < minimum) return kErrTooFewCategories;
  TbxHandle series = c->seriesValues, categories = c->categories, names = c->seriesNames;
  CtDisposeArrayList(area, &series);
  CtDisposeArray(area, &categories);
  CtDisposeArray(area, &names);
  c = CtChartOf(chart);
  c->seriesValues = data.series;
  c->categories = data.categories;
  c->seriesNames = data.names;
  return 0;
}

// ---- Layout measurement -------------------------------------------------------------

bool CtGetFrameSizes(CtArea* /*area*/, int16_t* frameW, int16_t* frameH, int16_t* boundsW,
                     int16_t* boundsH, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || Empty(c->bounds)) return false;
  *frameW = Width(c->frame);
  *frameH = Height(c->frame);
  *boundsW = Width(c->bounds);
  *boundsH = Height(c->bounds);
  return *frameW != *boundsW || *frameH != *boundsH;
}

bool CtLayoutPart(CtArea* area, bool horizontal, int16_t* width, int16_t* height, TbxHandle chart) {
  int16_t fw = 0, fh = 0, bw = 0, bh = 0;
  CtGetFrameSizes(area, &fw, &fh, &bw, &bh, chart);
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || Empty(c->bounds)) return false;
  const TbxRect extent = MeasureChart(chart, horizontal);
  int16_t mw = int16_t(Width(extent) - Width(c->plotRect));
  int16_t mh = int16_t(Height(extent) - Height(c->plotRect));
  if (c->legend.shown) {
    int16_t lw = 0, lh = 0;
    LegendMargins(c->legend, &lw, &lh);
    mw = int16_t(mw + lw);
    mh = int16_t(mh + lh);
  }
  const int16_t plotW = Width(c->plotRect), plotH = Height(c->plotRect);
  *width = fw == bw ? plotW : std::max<int16_t>(int16_t(bw - mw), 10);
  *height = fh == bh ? plotH : std::max<int16_t>(int16_t(bh - mh), 10);
  return *width != plotW || *height != plotH;
}

// ---- Selection handles --------------------------------------------------------------

void CtDrawHandle(CtArea* /*area*/, int16_t h, int16_t v) {
  TbxRectPaint(TbxRect{int16_t(v - 3), int16_t(h - 3), int16_t(v + 4), int16_t(h + 4)});
}

void CtDrawRectHandles(CtArea* area, const TbxRect& r) {
  const int16_t mh = int16_t((r.left + r.right) >> 1), mv = int16_t((r.top + r.bottom) >> 1);
  for (int16_t v : {r.top, mv, r.bottom})
    for (int16_t h : {r.left, mh, r.right})
      if (v != mv || h != mh) CtDrawHandle(area, h, v);
}

void CtDrawAxisHandles(CtArea* area, const TbxRect& r) {
  const int16_t mh = int16_t((r.left + r.right) >> 1), mv = int16_t((r.top + r.bottom) >> 1);
  if (Width(r) >= Height(r)) {
    CtDrawHandle(area, r.left, mv);
    CtDrawHandle(area, r.right, mv);
  } else {
    CtDrawHandle(area, mh, r.top);
    CtDrawHandle(area, mh, r.bottom);
  }
}

void CtDrawPartHandles(CtArea* area, bool horizontal, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  const int16_t i = c->selItem;
  switch (c->selKind) {
    case kCtPartPlot: CtDrawRectHandles(area, c->plotRect); break;
    case kCtPartLegend: {
      TbxRect r = c->legend.rect;  // relative to the plot's top-left
      r = {int16_t(r.top + c->plotRect.top), int16_t(r.left + c->plotRect.left),
           int16_t(r.bottom + c->plotRect.top), int16_t(r.right + c->plotRect.left)};
      CtDrawRectHandles(area, r);
      break;
    }
    case kCtPartAxis:
      if (CtFlatTail* t = CtFlatOf(chart); t != nullptr && i <= 1)
        CtDrawAxisHandles(area, t->axes[i].rect);
      if (Ct3DTail* t = Ct3DOf(chart); t != nullptr && i <= 2)
        CtDrawAxisHandles(area, t->axes[i].rect);
      break;
    case kCtPartAxisLabels:
      if (const CtLabelBlock* b = LabelBlock(chart, i)) CtDrawRectHandles(area, b->rect);
      break;
    case kCtPartAxisTitle:
      if (const CtTitleRec* t = Title(chart, i)) CtDrawRectHandles(area, t->block.rect);
      break;
    case kCtPartMajorGrid:
    case kCtPartMinorGrid:
      // Grid line handles sit on the lines the proc laid out.
      if (CtFlatOf(chart) != nullptr) {
        const int16_t grid = c->selKind == kCtPartMajorGrid ? 1 : 0;
        if (horizontal) CtDrawGridHandlesH(area, i, grid, chart);
        else CtDrawGridHandles(area, i, grid, chart);
      }
      break;
    default: break;
  }
}

// ---- Hit tests ------------------------------------------------------------------------

bool CtHitTestRectPairA(TbxPoint p, TbxHandle chart, int16_t* index) {
  for (int16_t i = 0; i < 2; ++i)
    if (const CtLabelBlock* b = LabelBlock(chart, i); b != nullptr && Contains(b->rect, p))
      return *index = i, true;
  return false;
}

bool CtHitTestRectPairB(TbxPoint p, TbxHandle chart, int16_t* index) {
  for (int16_t i = 0; i < 2; ++i)
    if (const CtTitleRec* t = Title(chart, i); t != nullptr && Contains(t->block.rect, p))
      return *index = i, true;
  return false;
}

bool CtHitTestRectPairC(TbxPoint p, TbxHandle chart, int16_t* index) {
  const CtFlatTail* t = CtFlatOf(chart);
  for (int16_t i = 0; t != nullptr && i < 2; ++i)
    if (Contains(t->axes[i].rect, p)) return *index = i, true;
  return false;
}

bool CtHitTestLine(TbxPoint p, int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  if ((p.h < h1 && p.h < h2) || (p.h > h1 && p.h > h2)) return false;
  if ((p.v < v1 && p.v < v2) || (p.v > v1 && p.v > v2)) return false;
  if ((h1 == h2 && p.h == h1) || (v1 == v2 && p.v == v1)) return true;
  if (h1 == h2) return false;
  const double y = double(v2 - v1) / double(h2 - h1) * double(p.h - h1) + v1;
  return p.v >= int32_t(std::trunc(y - 3)) && p.v < int32_t(std::trunc(y + 3)) && p.h >= p.h - 3;
}

// ---- Data-point labels -------------------------------------------------------------------

void CtDataPointLabel(CtArea* area, TbxHandle chart, const CtTipSettings& settings,
                      const CtDataPoint& point, TbxPString out) {
  out[0] = 0;
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  uint8_t part[256];
  if ((settings.content & 1) && point.category != 0) {
    FormatElement(c->categories, point.category, CtFormatRef{}, part);
    CtAppendPString(out, part);
  }
  if ((settings.content & 2) && point.series > 0) {
    const TbxHandle entries = c->legend.entries;
    const auto* table = static_cast<const uint8_t*>(CtHandleData(entries));
    if (table != nullptr && CtHandleSize(entries) >= 2 + 20 * point.series &&
        CtLoad<int16_t>(table, 0) >= point.series) {
      if (settings.content & 1) CtAppendCString(out, " / ");
      CtHandleToPString(CtLoad<TbxHandle>(table, 2 + 20 * (point.series - 1) + 16), part);
      CtAppendPString(out, part);
    }
  }
  if (settings.content & 4) {
    if (settings.content & 3) CtAppendCString(out, " : ");
    const CtSeriesEntry s = CtSeriesAt(c->seriesValues, point.series - 1);
    if (settings.display == 0 || settings.display == 2) {
      FormatElement(s.values, point.category, settings.slots[0].format, part);
      CtAppendPString(out, part);
    }
    if (settings.display == 1 || settings.display == 2) {
      const bool pie = c->chartType == kCtPieChart;
      const double value =
          pie ? CategorySum(area, chart, point.category)
              : ValueAt(area, chart, point.category, point.series, c->valueScale == 1);
      const double total =
          pie ? TotalOfValues(area, chart) : CategorySum(area, chart, point.category);
      AppendPercent(value, total, settings.display == 2, out);
    }
  }
}

// ---- Format references and tip settings ----------------------------------------------------

int16_t CtFindFormatIndex(TbxConstPString text) {
  uint8_t item[256];
  for (int16_t i = 1; i <= kFormatCount; ++i) {
    item[0] = 0;
    TbxStringListGetItem(item, kFormatList, i);
    if (item[0] == text[0] && std::memcmp(item, text, size_t(text[0]) + 1) == 0) return i;
  }
  return 0;
}

void CtFormatRefText(const CtFormatRef& format, TbxPString out) {
  out[0] = 0;
  const TbxHandle h = format.text;
  const auto* bytes = static_cast<const uint8_t*>(CtHandleData(h));
  const int32_t size = CtHandleSize(h);
  if (bytes == nullptr || size < 1) return;
  // A length past the block is cut to what the block holds.
  const uint8_t n = uint8_t(std::min<int32_t>(bytes[0], size - 1));
  out[0] = n;
  std::memcpy(out + 1, bytes + 1, n);
}

int16_t CtParseFormat(CtArea* /*area*/, TbxConstPString text, CtFormatRef* format) {
  format->dateFormat = 0;
  format->timeFormat = 0;
  if (text != nullptr && text[0] != 0) {
    const int16_t i = CtFindFormatIndex(text);
    if (i >= 19 && i <= 24) format->dateFormat = uint8_t(i - 18);
    if (i >= 25 && i <= 29) format->timeFormat = uint8_t(i - 24);
  }
  static const uint8_t kEmpty[1] = {0};
  // The handle sits unaligned in the packed record: set it through a copy.
  TbxHandle h = format->text;
  CtSetHandlePString(text != nullptr ? text : kEmpty, &h);
  format->text = h;
  return (text != nullptr && text[0] != 0 && !h) ? TbxMemoryError() : int16_t(0);
}

void CtTipSettingsBeforeWrite(CtTipSettings* tips) {
  for (CtTipFormatSlot& slot : tips->slots) {
    uint8_t text[256];
    CtFormatRefText(slot.format, text);
    CtCopyPString(text, slot.text, 31);
  }
}

void CtTipSettingsAfterRead(CtArea* area, CtTipSettings* tips) {
  for (CtTipFormatSlot& slot : tips->slots) {
    slot.format.text = {};  // a stored handle id means nothing in memory
    if (slot.text[0] > 31) slot.text[0] = 31;
    if (slot.text[0] != 0) CtParseFormat(area, slot.text, &slot.format);
  }
  tips->name[0] = std::min<uint8_t>(tips->name[0], 15);
}

void CtDisposeTipSettings(CtTipSettings* tips) {
  for (CtTipFormatSlot& slot : tips->slots) {
    CtDisposeHandle(slot.format.text);
    slot.format.text = {};
  }
}

int16_t CtCopyTipSettingsRecord(const CtTipSettings& from, CtTipSettings* to) {
  *to = from;
  int16_t e = 0;
  for (int i = 0; i < 2; ++i) {
    to->slots[i].format.text = {};
    TbxHandle copy{};
    const int16_t r = CtDuplicateIfHandle(from.slots[i].format.text, &copy);
    if (r != 0 && e == 0) e = r;
    to->slots[i].format.text = copy;
  }
  return e;
}

// ---- Type options ------------------------------------------------------------------------

void CtGetTypeOptionsB(TbxHandle chart, CtDepthBlock* out) {
  if (const CtFlatTail* t = CtFlatOf(chart)) *out = {t->depthH, t->depthV};
}

void CtSetTypeOptionsB(TbxHandle chart, const CtDepthBlock& in) {
  CtFlatTail* t = CtFlatOf(chart);
  if (t == nullptr) return;
  if (in.h >= -100 && in.h <= 100) t->depthH = in.h;
  if (in.v >= -100 && in.v <= 100) t->depthV = in.v;
}

void CtGetTypeOptionsA(TbxHandle chart, CtValueLabelBlock* out) {
  const CtFlatTail* t = CtFlatOf(chart);
  if (t == nullptr) return;
  out->position = t->valueLabelPos;
  out->content = int16_t(t->valueLabelContent + 1);
  out->orientation = t->valueLabelOrient;
  CtFormatRefText(t->valueLabelFormat, out->text);
}

void CtSetTypeOptionsA(CtArea* area, TbxHandle chart, const CtValueLabelBlock& in) {
  CtFlatTail* t = CtFlatOf(chart);
  if (t == nullptr) return;
  if (in.position >= 0 && in.position <= 10) t->valueLabelPos = uint8_t(in.position);
  if (in.content - 1 >= 0 && in.content - 1 <= 4) t->valueLabelContent = uint8_t(in.content - 1);
  if (in.orientation >= 0 && in.orientation <= 3) t->valueLabelOrient = uint8_t(in.orientation);
  if (in.text[0] != 0) {
    CtFormatRef format = t->valueLabelFormat;
    CtParseFormat(area, in.text, &format);
    CtFlatOf(chart)->valueLabelFormat = format;
  }
}

// ---- Default fills and the area method ----------------------------------------------------------

void CtBuildDefaultFills(CtArea* area, int32_t count, const uint8_t (*patterns)[8],
                         const uint32_t* colorTable) {
  const int32_t n = colorTable != nullptr ? count - 1 : count;
  TbxHandle& table = area->editor.defaultFills;
  if (n < 0 || (!table && !(table = CtNewHandleLocked(2))) ||
      CtResizeHandleZeroed(table, 2 + 14 * n) != 0 || CtHandleSize(table) != 2 + 14 * n) {
    std::fputs("*** bad default fills\n", stderr);  // a developer's message
    return;
  }
  auto* data = static_cast<uint8_t*>(CtHandleData(table));
  CtStore<int16_t>(data, 0, int16_t(n));
  for (int32_t i = 0; i < n; ++i) {
    CtFillStyle s{};
    if (colorTable != nullptr) {
      // Entries 2 and 1 first (the strongest colours), then the rest.
      const int32_t from = i == 0 ? 2 : i == 1 ? 1 : i + 1;
      s = CtSolidFill(from < count ? colorTable[from] : 0, 10000);
    } else {
      s.kind = kCtStylePattern;
      std::memcpy(s.pattern, patterns[i], 8);
    }
    CtStore(data, 2 + 14 * i, s);
  }
}

void CtCallAreaMethod(CtArea* area, const int32_t values[4]) {
  if (area->areaMethod[0] == 0) return;
  int32_t method = 0;
  if (CtHostMethodNumber(area->areaMethod, &method) != 0 || method <= 0) return;
  // Cell 0 takes the method's result; cells 1 to 4 are its long parameters.
  ValueCell cells[5];
  for (int i = 0; i < 4; ++i) {
    SetCellLong(cells[i + 1], values[i]);
    cells[i + 1].type = kValLong;
  }
  ScopedHostObject list(HostObjectKind::kValueCell, cells, int32_t(sizeof cells));
  if (list.id() != 0) CtHostCallMethod(method, list.id(), 4);
}
