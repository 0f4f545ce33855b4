// The data and parts of a 3-D chart: style tables of k entries per
// series, replacing the data, part codes between the routines and the
// selection, and the part-style readers and writers with their one-step
// undo (the walls, the legend, the grids, labels, titles and the faces of
// the data).
#include <algorithm>
#include <cstring>

#include "chart/draw/charts3d/ct_3d.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_memory.h"

namespace {

constexpr int16_t kErrNoCategory = 27;
constexpr int16_t kErrNoSeries = 29;

// A new table of k entries per series for s series: each face kind of
// series j starts as the template's entry j (fills) or the default line,
// then takes over what the old table held for the same face kind and
// series.
int16_t ResizedTable(CtArea* area, int32_t recordSize, TbxHandle old, int32_t oldSeries, int16_t k,
                     int32_t s, TbxHandle* out) {
  *out = {};
  TbxHandle base{};
  int16_t e = CtNewStyleTable(recordSize, 0, &base);
  if (e == 0)
    e = recordSize == 14 ? CtSetTableCountB(area, true, base, s) : CtSetTableCountA(base, s);
  TbxHandle table{};
  if (e == 0) e = CtNewStyleTable(recordSize, 0, &table);
  if (e == 0)
    e = recordSize == 14 ? CtSetTableCountB(area, false, table, k * s)
                         : CtSetTableCountA(table, k * s);
  if (e != 0) {
    CtDisposeHandle(base);
    CtDisposeHandle(table);
    return e;
  }
  const int32_t oldCount = CtStyleTableCount(old, recordSize);
  const int32_t oldK = oldSeries > 0 ? oldCount / oldSeries : 0;
  for (int32_t f = 0; f < k; ++f) {
    for (int32_t j = 1; j <= s; ++j) {
      const uint8_t* from = f < oldK && j <= oldSeries
                                ? CtStyleTableEntry(old, recordSize, f * oldSeries + j)
                                : CtStyleTableEntry(base, recordSize, j);
      uint8_t* to = CtStyleTableEntry(table, recordSize, f * s + j);
      if (from != nullptr && to != nullptr) std::memmove(to, from, size_t(recordSize));
    }
  }
  CtDisposeHandle(base);
  *out = table;
  return 0;
}

// The style records of a part, null when it has none.
CtLineStyle* FindLine(TbxHandle chart, int16_t kind, int16_t index) {
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return nullptr;
  switch (kind) {
    case kCtPartPlot: return index >= 1 && index <= 3 ? &t->walls[index - 1].line : nullptr;
    case kCtPartLegend: return &c->legend.frame;
    case kCtPartMajorGrid: return index >= 0 && index <= 2 ? &t->grids[index][1].line : nullptr;
    case kCtPartMinorGrid: return index == 1 ? &t->grids[1][0].line : nullptr;
    case kCtPartSeries:
      return reinterpret_cast<CtLineStyle*>(CtStyleTableEntry(c->seriesLines, 16, index));
    default: return nullptr;
  }
}

CtFillStyle* FindFill(TbxHandle chart, int16_t kind, int16_t index) {
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return nullptr;
  switch (kind) {
    case kCtPartPlot: return index >= 1 && index <= 3 ? &t->walls[index - 1].fill : nullptr;
    case kCtPartLegend: return &c->legend.background;
    case kCtPartSeries:
      return reinterpret_cast<CtFillStyle*>(CtStyleTableEntry(c->seriesFills, 14, index));
    default: return nullptr;
  }
}

CtTextStyle* FindText(TbxHandle chart, int16_t kind, int16_t index, bool writing) {
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return nullptr;
  switch (kind) {
    case kCtPartLegend: return &c->legend.text;
    case kCtPartAxisLabels: return index >= 0 && index <= 2 ? &t->axisLabels[index].text : nullptr;
    case kCtPartAxisTitle:
      return writing && index >= 0 && index <= 2 ? &t->axisTitles[index].block.text : nullptr;
    default: return nullptr;
  }
}

}  // namespace

int16_t Ct3DSetStyleCount(CtArea* area, int16_t k, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr || k < 1) return -50;
  const int32_t s = Ct3DSeriesCount(chart);
  const int32_t oldSeries = t->styleSeries;
  TbxHandle fills = c->seriesFills, lines = c->seriesLines;
  TbxHandle newFills{}, newLines{};
  int16_t e = 0;
  if (CtStyleTableCount(fills, 14) != k * s)
    e = ResizedTable(area, 14, fills, oldSeries, k, s, &newFills);
  if (e == 0 && CtStyleTableCount(lines, 16) != k * s)
    e = ResizedTable(area, 16, lines, oldSeries, k, s, &newLines);
  if (e != 0) {
    CtDisposeHandle(newFills);
    return e;
  }
  c = CtChartOf(chart);
  if (newFills) {
    CtDisposeHandle(fills);
    c->seriesFills = newFills;
  }
  if (newLines) {
    CtDisposeHandle(lines);
    c->seriesLines = newLines;
  }
  Ct3DOf(chart)->styleSeries = int16_t(std::min<int32_t>(s, 0x7FFF));
  e = CtRebuildSeriesValues(area, c->legend.entries, c->seriesNames);
  if (e != 0) return e;
  c = CtChartOf(chart);
  CtCopySeriesInfo(c->seriesFills, c->legend.entries);
  return 0;
}

int16_t Ct3DSetData(CtArea* area, int16_t k, const CtSetDataBlock& data, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || Ct3DOf(chart) == nullptr) return -50;
  if (CtArrayCount(data.categories) < 1) return kErrNoCategory;
  if (CtArrayCount(data.names) < 1 || CtSeriesCount(data.series) < 1) return kErrNoSeries;
  TbxHandle series = c->seriesValues, categories = c->categories, names = c->seriesNames;
  c->seriesValues = data.series;
  c->categories = data.categories;
  c->seriesNames = data.names;
  const int16_t e = Ct3DSetStyleCount(area, k, chart);
  c = CtChartOf(chart);
  if (e != 0) {
    // The caller keeps the new data; the chart keeps its own.
    c->seriesValues = series;
    c->categories = categories;
    c->seriesNames = names;
    return e;
  }
  CtDisposeArrayList(area, &series);
  CtDisposeArray(area, &categories);
  CtDisposeArray(area, &names);
  Ct3DValueRange(area, chart);
  return 0;
}

void Ct3DGetPartKind(int16_t code, int32_t item, int16_t* kind, int16_t* index, int16_t* sub) {
  *kind = 0, *index = 0, *sub = 0;
  switch (code) {
    case kCtPartPlot:
      if (item >= 1 && item <= 3) *kind = code, *index = int16_t(item);
      return;
    case kCtPartAxis:
    case kCtPartAxisLabels:
    case kCtPartAxisTitle:
    case kCtPartMajorGrid:
    case kCtPartMinorGrid:
      // The routines name the series axis 1 and the value axis 2.
      if (item == 0) *kind = code, *index = 0;
      if (item == 1) *kind = code, *index = 2;
      if (item == 2) *kind = code, *index = 1;
      return;
    case kCtPartSeries:
    case kCtPartValueLabels: {
      const int32_t series = item / 100;
      if (item < 0 || series < 1 || series > 32767) return;
      *kind = code, *index = int16_t(series), *sub = int16_t(item % 100);
      return;
    }
    default: *kind = code; return;
  }
}

void Ct3DDescribeSelection(TbxHandle chart, const int16_t subCodes[3], int16_t* code,
                           int32_t* item) {
  const CtChartRec* c = CtChartOf(chart);
  *code = 0, *item = 0;
  if (c == nullptr) return;
  const int16_t kind = c->selKind, index = c->selItem;
  *code = kind;
  *item = index;
  if (kind >= kCtPartAxis && kind <= kCtPartMinorGrid) *item = index == 1 ? 2 : index == 2 ? 1 : 0;
  if (kind == kCtPartSeries) {
    const int32_t m = std::max<int32_t>(Ct3DSeriesCount(chart), 1);
    const int32_t face = std::clamp<int32_t>((index - 1) / m, 0, 2);
    const int32_t series = (index - 1) % m + 1;
    *item = series * 100 + subCodes[face];
  }
}

bool Ct3DGetLineStyle(CtArea* /*area*/, int16_t kind, int16_t index, CtLineStyle* out,
                      TbxHandle chart) {
  const CtLineStyle* s = FindLine(chart, kind, index);
  if (s == nullptr) return false;
  *out = *s;
  return true;
}

int16_t Ct3DSetLineStyle(CtArea* /*area*/, int16_t kind, int16_t index, int16_t flags,
                         const CtLineStyle& style, TbxHandle chart) {
  CtLineStyle* s = FindLine(chart, kind, index);
  if (s == nullptr) return 0;
  const CtLineStyle old = *s;
  CtSavePartUndo(chart, kCtUndoLine, flags, kind, index, &old, sizeof old);
  return CtApplyLineStyle(flags, style, FindLine(chart, kind, index));
}

bool Ct3DGetFill(CtArea* /*area*/, int16_t kind, int16_t index, CtFillStyle* out, TbxHandle chart) {
  const CtFillStyle* s = FindFill(chart, kind, index);
  if (s == nullptr) return false;
  *out = *s;
  return true;
}

int16_t Ct3DSetFill(CtArea* /*area*/, int16_t kind, int16_t index, int16_t flags,
                    const CtFillStyle& style, TbxHandle chart) {
  CtFillStyle* s = FindFill(chart, kind, index);
  if (s == nullptr) return 0;
  const CtFillStyle old = *s;
  CtSavePartUndo(chart, kCtUndoFill, flags, kind, index, &old, sizeof old);
  const int16_t applied = CtApplyFill(flags, style, FindFill(chart, kind, index));
  if (kind == kCtPartSeries) CtApplyFillToLegendKey(chart, index, flags, style);
  return applied;
}

bool Ct3DGetTextStyle(CtArea* area, int16_t kind, int16_t index, CtUnpackedTextStyle* out,
                      TbxHandle chart) {
  const CtTextStyle* s = FindText(chart, kind, index, false);
  if (s == nullptr) return false;
  CtUnpackTextStyle(area, *s, out);
  return true;
}

int16_t Ct3DSetTextStyle(CtArea* /*area*/, int16_t kind, int16_t index, int16_t flags,
                         const CtUnpackedTextStyle& style, TbxHandle chart) {
  CtTextStyle* s = FindText(chart, kind, index, true);
  if (s == nullptr) return 0;
  const CtTextStyle old = *s;
  CtSavePartUndo(chart, kCtUndoText, flags, kind, index, &old, sizeof old);
  return CtApplyTextStyle(flags, style, FindText(chart, kind, index, true));
}

bool Ct3DUndoStyle(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return false;
  const int16_t flags = c->undoFlags, kind = c->undoPart, index = c->undoItem;
  switch (c->undoKind) {
    case kCtUndoFill: {
      const auto saved = CtLoad<CtFillStyle>(c->undoValue, 0);
      return Ct3DSetFill(area, kind, index, int16_t(flags & 1 ? flags : flags | 1), saved, chart) !=
             0;
    }
    case kCtUndoLine: {
      const auto saved = CtLoad<CtLineStyle>(c->undoValue, 0);
      return Ct3DSetLineStyle(area, kind, index, int16_t(flags & 1 ? flags : flags | 1), saved,
                              chart) != 0;
    }
    case kCtUndoText: {
      CtUnpackedTextStyle saved{};
      CtUnpackTextStyle(area, CtLoad<CtTextStyle>(c->undoValue, 0), &saved);
      return Ct3DSetTextStyle(area, kind, index, int16_t(flags & ~0x20), saved, chart) != 0;
    }
    case kCtUndoLegend: return CtUndoPartChange(area, chart);
    default: return false;
  }
}
