// The polar chart's proc, its geometry and layout: each chart message to
// its answer, the point of an angle and radius, the square plot, the value
// range of the radius series and the chart's drawn extent.
#include "chart/draw/charts2d/ct_polar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "chart/draw/axes/ct_axis_layout.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kBlockSize = 2;
constexpr int16_t kErrTooFewSeries = 29;
constexpr int16_t kErrDates = 66;
// Value circles at least this far apart, in pixels: the labels along the
// radius need the room, and minor circles stay apart.
constexpr double kMinTickSpacing = 40;
// The attributes a polar chart does not offer.
constexpr uint32_t kPolarMask = 0xFF19FFFF;

int16_t MemoryError(int16_t e) { return e != 0 ? e : int16_t(-108); }

uint8_t* BlockOf(TbxHandle chart) {
  if (CtFlatOf(chart) == nullptr || CtHandleSize(chart) < kCtFlatRecordSize + kBlockSize)
    return nullptr;
  return static_cast<uint8_t*>(CtHandleData(chart)) + kCtFlatRecordSize;
}

int16_t Check(TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c->valueScale == kCtScaleDates) return kErrDates;
  if (CtSeriesCount(c->seriesValues) < 2) return kErrTooFewSeries;
  return 0;
}

bool MeasureValueLabels(void* context, CtArea* area, const CtScaleParams&, TbxRect* rect) {
  const TbxHandle chart{uint32_t(reinterpret_cast<uintptr_t>(context))};
  const CtChartRec* c = CtChartOf(chart);
  const bool close = c->majorUnit.get() * c->pixelsPerUnit.get() < kMinTickSpacing;
  return CtPolarValueLabels(area, false, rect, chart) || close;
}

void Relayout(CtArea* area, TbxHandle chart) {
  const TbxRect p = CtChartOf(chart)->plotRect;
  CtPolarLayout(area, chart, int16_t(p.right - p.left), int16_t(p.bottom - p.top));
}

void Fit(CtArea* area, TbxHandle chart) {
  int16_t w = 0, h = 0;
  if (CtLayoutPart(area, false, &w, &h, chart)) CtPolarLayout(area, chart, w, h);
}

// A legend name of the pair: the radius series' name and the angle
// series' name joined by "-", either alone when the other is empty.
std::string NameOf(TbxHandle entries, int32_t i) {
  const auto* e = static_cast<const uint8_t*>(CtHandleData(entries));
  const int32_t n = CtHandleSize(entries) >= 2 ? CtLoad<int16_t>(e, 0) : 0;
  if (i < 1 || i > n || CtHandleSize(entries) < 2 + 20 * i) return {};
  const TbxHandle text = CtLoad<TbxHandle>(e, 2 + 20 * (i - 1) + 16);
  const auto* chars = static_cast<const char*>(CtHandleData(text));
  return chars != nullptr ? std::string(chars, size_t(std::max<int32_t>(CtHandleSize(text), 0)))
                          : std::string();
}

int16_t PairLegend(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  const TbxHandle entries = c->legend.entries;
  int16_t e = CtRebuildSeriesValues(area, entries, c->seriesNames);
  if (e != 0) return e;
  const int32_t pairs = CtPolarPairs(chart);
  std::string names[2];
  for (int32_t k = 1; k <= pairs && e == 0; ++k) {
    names[0] = NameOf(entries, 2 * k - 1);
    names[1] = NameOf(entries, 2 * k);
    std::string joined = names[0].empty()   ? names[1]
                         : names[1].empty() ? names[0]
                                            : names[0] + "-" + names[1];
    joined.resize(std::min<size_t>(joined.size(), 255));
    const TbxHandle h = CtNewHandle(int32_t(joined.size()));
    if (!h) return MemoryError(TbxMemoryError());
    if (!joined.empty()) std::memcpy(CtHandleData(h), joined.data(), joined.size());
    auto* entry = static_cast<uint8_t*>(CtHandleData(entries)) + 2 + 20 * (k - 1);
    CtDisposeHandle(CtLoad<TbxHandle>(entry, 16));
    CtStore(entry, 16, h);
  }
  // Entries past the pairs take their names with them.
  const int32_t n = CtHandleSize(entries) >= 2 ? CtLoad<int16_t>(CtHandleData(entries), 0) : 0;
  for (int32_t k = pairs + 1; k <= n; ++k) {
    auto* entry = static_cast<uint8_t*>(CtHandleData(entries)) + 2 + 20 * (k - 1);
    CtDisposeHandle(CtLoad<TbxHandle>(entry, 16));
    CtStore(entry, 16, TbxHandle{});
  }
  return CtResizeSeriesTable(entries, pairs);
}

int16_t Defaults(CtArea* area, TbxHandle chart) {
  if (const int16_t e = Check(chart); e != 0) return e;
  CtChartRec* c = CtChartOf(chart);
  const int32_t pairs = CtPolarPairs(chart);
  int16_t e = CtSetTableCountB(area, true, c->seriesFills, pairs);
  if (e == 0) e = CtSetTableCountA(CtChartOf(chart)->seriesLines, pairs);
  if (e == 0) e = PairLegend(area, chart);
  if (e != 0) return e;
  c = CtChartOf(chart);
  CtCopySeriesInfo(c->seriesFills, c->legend.entries);
  if (CtSeriesCount(c->seriesValues) < 4) c->tips.content = uint8_t(c->tips.content & ~2);
  CtFlatTail* t = CtFlatOf(chart);
  t->valueGrid[0].shown = 1;
  t->valueGrid[1].shown = 1;
  c->styleVersion = 2;
  std::memset(BlockOf(chart), 0, kBlockSize);
  CtPolarValueRange(chart, area);
  return 0;
}

int16_t Create(CtArea* area, intptr_t argument, TbxHandle chart) {
  const int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || BlockOf(chart) == nullptr) return MemoryError(e);
  const TbxHandle stored{uint32_t(argument)};
  if (!stored) return Defaults(area, chart);
  CtChartOf(chart)->styleVersion = 2;
  const int32_t size = std::clamp<int32_t>(CtHandleSize(stored), 0, kBlockSize);
  if (const void* data = CtHandleData(stored); data != nullptr && size > 0)
    std::memcpy(BlockOf(chart), data, size_t(size));
  if (CtStoredBlockForeign()) CtSwapStored16(BlockOf(chart), kBlockSize, 0);
  return 0;
}

template <class Block>
void PartOf(const Block& b, const CtChartRec& c, int16_t* kind, int16_t* index) {
  *kind = c.selKind;
  *index = c.selItem;
  if (!b.useSelection) CtGetPartKind(b.code, b.item, kind, index);
}

void PartStyles(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  int16_t kind = 0, index = 0;
  switch (message) {
    case kCtMsgGetLineStyle: {
      auto* b = reinterpret_cast<CtGetLineBlock*>(argument);
      CtGetPartKind(b->code, b->item, &kind, &index);
      *result = CtGetPartLineStyle(area, kind, index, &b->style, chart) ? 1 : 0;
      return;
    }
    case kCtMsgSetLineStyle: {
      const auto* b = reinterpret_cast<const CtSetLineBlock*>(argument);
      PartOf(*b, *c, &kind, &index);
      *result = CtSetPartLineStyle(area, kind, index, b->flags, b->style, chart);
      CtChartOf(chart)->needsLayout = 1;
      return;
    }
    case kCtMsgGetFill: {
      auto* b = reinterpret_cast<CtGetFillBlock*>(argument);
      CtGetPartKind(b->code, b->item, &kind, &index);
      *result = CtGetPartFill(area, kind, index, &b->style, chart) ? 1 : 0;
      return;
    }
    case kCtMsgSetFill: {
      const auto* b = reinterpret_cast<const CtSetFillBlock*>(argument);
      PartOf(*b, *c, &kind, &index);
      *result = CtSetPartFill(area, kind, index, b->flags, b->style, chart);
      CtChartOf(chart)->needsLayout = 1;
      return;
    }
    case kCtMsgGetTextStyle: {
      auto* b = reinterpret_cast<CtGetTextBlock*>(argument);
      CtGetPartKind(b->code, b->item, &kind, &index);
      CtUnpackedTextStyle style{};
      *result = CtGetPartTextStyle(area, kind, index, &style, chart) ? 1 : 0;
      b->style = style;
      return;
    }
    default: {
      const auto* b = reinterpret_cast<const CtSetTextBlock*>(argument);
      PartOf(*b, *c, &kind, &index);
      *result = CtSetPartTextStyle(area, kind, index, b->flags, b->style, chart);
      if (*result != 0) Relayout(area, chart);
    }
  }
}

// Message 35: the pair and point under the mouse, the point's text.
void DataPoint(CtArea* area, intptr_t argument, TbxHandle chart) {
  auto* q = reinterpret_cast<CtDataPointQuery*>(argument);
  int32_t pair = 0, index = 0;
  CtPolarPoints(area, 2, q->point, &pair, &index, chart);
  q->category = int16_t(index);
  q->series = int16_t(pair);
  if (pair == 0 || index == 0) return;
  uint8_t text[256] = {0};
  CtDataPointLabel(area, chart, CtChartOf(chart)->tips,
                   CtDataPoint{int16_t(index), int16_t(2 * pair - 1)}, text);
  CtSetHandlePString(text, &q->text);
}

int16_t Dispatch(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                 TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || BlockOf(chart) == nullptr) return kCtNotAnswered;
  switch (message) {
    case kCtMsgDispose:
    case kCtMsgIsHorizontal: return 0;
    case kCtMsgCheckType:
      if (const int16_t e = Check(chart); e != 0) return e;
      CtValidateValueLabels(chart);
      CtValidateTipSettings(chart);
      return 0;
    case kCtMsgCopy:
      if (const uint8_t* from = BlockOf(TbxHandle{uint32_t(argument)}))
        std::memmove(BlockOf(chart), from, kBlockSize);
      return 0;
    case kCtMsgDraw: CtPolarDraw(area, chart); return 0;
    case kCtMsgDrawSelection: CtPolarSelection(area, chart); return 0;
    case kCtMsgGetTypeParams: {
      const TbxHandle h = CtNewHandleLocked(4);
      if (!h) return MemoryError(TbxMemoryError());
      const int16_t values[2] = {1, CtLoad<int16_t>(BlockOf(chart), 0)};
      std::memcpy(CtHandleData(h), values, sizeof values);
      *result = int32_t(h.id);
      return 0;
    }
    case kCtMsgSetTypeParams: {
      const TbxHandle h{uint32_t(argument)};
      if (CtHandleData(h) == nullptr || CtHandleSize(h) < 4) return 0;
      CtStore<int16_t>(BlockOf(chart), 0, CtLoad<int16_t>(CtHandleData(h), 2));
      Relayout(area, chart);
      return 0;
    }
    case kCtMsgFitBounds: Fit(area, chart); return 0;
    case kCtMsgLayout: Relayout(area, chart); return 0;
    case kCtMsgSetData: {
      const auto* b = reinterpret_cast<const CtSetDataBlock*>(argument);
      if (b == nullptr) return -50;
      if (const int16_t e = CtSetChartData(area, 1, *b, chart); e != 0) return e;
      CtPolarValueRange(chart, area);
      return 0;
    }
    case kCtMsgLegendChanged: CtPolarBounds(area, chart); return 0;
    case kCtMsgHitTest: *result = CtPolarHitTest(area, CtUnpackPoint(argument), chart); return 0;
    case kCtMsgGetLineStyle:
    case kCtMsgSetLineStyle:
    case kCtMsgGetFill:
    case kCtMsgSetFill:
    case kCtMsgGetTextStyle:
    case kCtMsgSetTextStyle: PartStyles(area, message, argument, result, chart); return 0;
    case kCtMsgTrack:
      *result = 0;
      if (c->selKind == kCtPartLegend && CtTrackLegendDrag(area, CtUnpackPoint(argument), chart)) {
        *result = 1;
        Relayout(area, chart);
      }
      return 0;
    case kCtMsgGetSelection: {
      auto* b = reinterpret_cast<CtSelectionBlock*>(argument);
      int16_t code = 0;
      int32_t item = 0;
      CtPartKindToCode(c->selKind, c->selItem, &code, &item);
      b->code = code;
      b->item = item;
      return 0;
    }
    case kCtMsgSaveData: {
      const TbxHandle block = CtNewHandleLocked(kBlockSize);
      if (!block) return MemoryError(TbxMemoryError());
      std::memcpy(CtHandleData(block), BlockOf(chart), kBlockSize);
      *result = int32_t(block.id);
      return 0;
    }
    case kCtMsgAttrMask: *result = int32_t(CtPartAttrMask2D(c->selKind) & kPolarMask); return 0;
    case kCtMsgUndo:
      *result = CtUndoPartChange(area, chart) ? 1 : 0;
      c = CtChartOf(chart);
      if (*result != 0) c->needsLayout = 1;
      if (*result != 0 && (c->undoKind == kCtUndoText || c->undoKind == kCtUndoLegend))
        Relayout(area, chart);
      return 0;
    case kCtMsgDataPoint: DataPoint(area, argument, chart); return 0;
    case kCtMsgTipsOut:
      return CtCopyTipSettings(area, reinterpret_cast<CtTipBlock*>(argument), chart);
    case kCtMsgTipsIn:
      return CtCopyTipSettingsBack(area, *reinterpret_cast<const CtTipBlock*>(argument), chart);
    default: return kCtNotAnswered;
  }
}

}  // namespace

TbxPoint CtPolarPoint(int32_t angle, TbxFixed radius) {
  const int32_t a = (((450 - angle) % 360) + 360) % 360;
  const TbxFixed r = CtDegreesToRadians(TbxFixed(a) << 16);
  const int32_t dh = CtFixedRound(TbxFractionMultiply(radius, TbxFractionCos(r)));
  const int32_t dv = -CtFixedRound(TbxFractionMultiply(radius, TbxFractionSin(r)));
  return TbxPoint{int16_t(std::clamp<int32_t>(dv, -32000, 32000)),
                  int16_t(std::clamp<int32_t>(dh, -32000, 32000))};
}

CtPolarCircle CtPolarCentre(const TbxRect& p) {
  return CtPolarCircle{int16_t((p.left + p.right - 1) >> 1), int16_t((p.top + p.bottom - 1) >> 1),
                       int16_t(std::max((p.right - 1 - p.left) >> 1, 0))};
}

int32_t CtPolarPairs(TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  return c != nullptr ? std::max<int32_t>(CtSeriesCount(c->seriesValues), 0) / 2 : 0;
}

void CtPolarValueRange(TbxHandle chart, CtArea* area) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  double lo = 0, hi = 0;
  bool any = false;
  const int32_t m = CtSeriesCount(c->seriesValues);
  for (int32_t s = 0; s + 1 < m; s += 2) {
    const TbxHandle radii = CtSeriesAt(c->seriesValues, s).values;
    for (int32_t i = 1; i <= CtArrayCount(radii); ++i) {
      const double v = CtGetArrayValueAsReal(area, false, i, radii);
      if (!std::isfinite(v)) continue;
      lo = any ? std::min(lo, v) : v;
      hi = any ? std::max(hi, v) : v;
      any = true;
    }
  }
  if (lo == hi) hi = lo + 1;
  c->dataMin.set(lo);
  c->dataMax.set(hi);
}

void CtPolarLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height) {
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  const int16_t d = std::max<int16_t>(std::min(width, height), 10);
  c->plotRect = TbxRect{0, 0, d, d};
  for (int i = 0; i < 2; ++i) {
    t->axisLabels[i].rect = TbxRect{};
    t->axisTitles[i].block.rect = TbxRect{};
  }
  CtScaleParams params{};
  CtGetScaleParams(c, t, &params);
  const CtLabelMeasure measure{MeasureValueLabels, reinterpret_cast<void*>(uintptr_t(chart.id))};
  TbxRect measured{};
  CtComputeScale(area, &measure, &measured, double(d >> 1), kMinTickSpacing, &params);
  TbxRect r{};
  CtPolarValueLabels(area, false, &r, chart);
  CtFlatOf(chart)->axisLabels[1].rect = r;
  CtPolarAngleLabels(area, 3, TbxPoint{}, &r, chart);
  CtFlatOf(chart)->axisLabels[0].rect = r;
  CtPolarBounds(area, chart);
  CtChartOf(chart)->needsLayout = 1;
}

void CtPolarBounds(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  TbxRect e = c->plotRect;
  CtUniteRect(t->axisLabels[0].rect, &e);
  CtUniteRect(t->axisLabels[1].rect, &e);
  if (c->legend.shown) {
    CtDrawLegend(area, false, chart);
    c = CtChartOf(chart);
    CtPlaceLegend(e, c);
    const TbxRect legend = CtLegendRect(*c);
    const int16_t grow = CtLabelFrame(c->legend.frame);
    CtUniteRect(TbxRect{int16_t(legend.top - grow), int16_t(legend.left - grow),
                        int16_t(legend.bottom + grow), int16_t(legend.right + grow)},
                &e);
  }
  CtChartOf(chart)->frame = e;
}

int16_t CtPolarProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                    TbxHandle chart) {
  if (message == kCtMsgCreate) return Create(area, argument, chart);
  int32_t ignored = 0;
  if (result == nullptr) result = &ignored;
  CtHLock(chart);
  const int16_t e = Dispatch(area, message, argument, result, chart);
  CtHUnlock(chart);
  return e;
}
