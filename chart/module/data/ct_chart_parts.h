// What the chart procs share: part kinds and codes, part-style readers and
// writers with their one-step undo, the chart type change, data
// replacement, layout measurement, selection handles, hit tests, data-point
// labels, format references, tip settings and an area's default fills.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"

enum CtPartKind : int16_t {
  kCtPartNone = 0,
  kCtPartPlot = 1,
  kCtPartLegend = 2,
  kCtPartAxis = 3,
  kCtPartAxisLabels = 4,
  kCtPartAxisTitle = 5,
  kCtPartMajorGrid = 6,
  kCtPartMinorGrid = 7,
  kCtPartSeries = 8,
  kCtPartValueLabels = 9,
};

enum CtUndoKind : int16_t {
  kCtUndoFill = 2,
  kCtUndoLine = 3,
  kCtUndoText = 4,
  kCtUndoLegend = 5,
};

// External (code, item) to (kind, index) and back.
void CtGetPartKind(int16_t code, int32_t item, int16_t* kind, int16_t* index);
void CtPartKindToCode(int16_t kind, int16_t index, int16_t* code, int32_t* item);
uint32_t CtPartAttrMask2D(int16_t kind);
uint32_t CtPartAttrMask3D(int16_t kind);

// The change flags of messages 18, 20 and 22 applied from `from` to *to;
// the flags applied.
int16_t CtApplyLineStyle(int16_t flags, const CtLineStyle& from, CtLineStyle* to);
int16_t CtApplyFill(int16_t flags, const CtFillStyle& from, CtFillStyle* to);
int16_t CtApplyTextStyle(int16_t flags, const CtUnpackedTextStyle& from, CtTextStyle* to);
void CtUnpackTextStyle(CtArea* area, const CtTextStyle& style, CtUnpackedTextStyle* out);

bool CtGetPartLineStyle(CtArea* area, int16_t kind, int16_t index, CtLineStyle* out,
                        TbxHandle chart);
int16_t CtSetPartLineStyle(CtArea* area, int16_t kind, int16_t index, int16_t flags,
                           const CtLineStyle& style, TbxHandle chart);
bool CtGetPartFill(CtArea* area, int16_t kind, int16_t index, CtFillStyle* out, TbxHandle chart);
int16_t CtSetPartFill(CtArea* area, int16_t kind, int16_t index, int16_t flags,
                      const CtFillStyle& style, TbxHandle chart);
bool CtGetPartTextStyle(CtArea* area, int16_t kind, int16_t index, CtUnpackedTextStyle* out,
                        TbxHandle chart);
int16_t CtSetPartTextStyle(CtArea* area, int16_t kind, int16_t index, int16_t flags,
                           const CtUnpackedTextStyle& style, TbxHandle chart);
// Message 29: swaps the saved change back; true when something was applied.
bool CtUndoPartChange(CtArea* area, TbxHandle chart);
// Keeps the old style of a part (size bytes of old) as the chart's one-step
// undo of kind undoKind, and marks the chart for a new layout.
void CtSavePartUndo(TbxHandle chart, int16_t undoKind, int16_t flags, int16_t kind, int16_t index,
                    const void* old, size_t size);
// The legend key of series index (from 1) takes the fill's changes; nothing
// for an index the legend's entry table does not hold.
void CtApplyFillToLegendKey(TbxHandle chart, int16_t index, int16_t flags,
                            const CtFillStyle& style);

int16_t CtChangeChartType(CtArea* area, int8_t type, TbxHandle chart);
// 27 and nothing changed when the categories are fewer than minimum.
int16_t CtSetChartData(CtArea* area, int32_t minimum, const CtSetDataBlock& data, TbxHandle chart);

bool CtGetFrameSizes(CtArea* area, int16_t* frameW, int16_t* frameH, int16_t* boundsW,
                     int16_t* boundsH, TbxHandle chart);
bool CtLayoutPart(CtArea* area, bool horizontal, int16_t* width, int16_t* height, TbxHandle chart);

void CtDrawHandle(CtArea* area, int16_t h, int16_t v);
void CtDrawRectHandles(CtArea* area, const TbxRect& r);
void CtDrawAxisHandles(CtArea* area, const TbxRect& r);
void CtDrawPartHandles(CtArea* area, bool horizontal, TbxHandle chart);

bool CtHitTestRectPairA(TbxPoint p, TbxHandle chart, int16_t* index);  // label blocks
bool CtHitTestRectPairB(TbxPoint p, TbxHandle chart, int16_t* index);  // titles
bool CtHitTestRectPairC(TbxPoint p, TbxHandle chart, int16_t* index);  // axes
bool CtHitTestLine(TbxPoint p, int16_t firstH, int16_t firstV, int16_t secondH, int16_t secondV);

struct CtDataPoint {
  int16_t category, series;
};
void CtDataPointLabel(CtArea* area, TbxHandle chart, const CtTipSettings& settings,
                      const CtDataPoint& point, TbxPString out);

// Item of 'STR#' 14511 equal to text (1..29), 0 when none.
int16_t CtFindFormatIndex(TbxConstPString text);
// The text of a format reference (a length-prefixed string in its handle).
void CtFormatRefText(const CtFormatRef& format, TbxPString out);
int16_t CtParseFormat(CtArea* area, TbxConstPString text, CtFormatRef* format);
void CtTipSettingsBeforeWrite(CtTipSettings* tips);
void CtTipSettingsAfterRead(CtArea* area, CtTipSettings* tips);
void CtDisposeTipSettings(CtTipSettings* tips);
int16_t CtCopyTipSettingsRecord(const CtTipSettings& from, CtTipSettings* to);

// Messages 30..33 for the procs.
void CtGetTypeOptionsB(TbxHandle chart, CtDepthBlock* out);
void CtSetTypeOptionsB(TbxHandle chart, const CtDepthBlock& in);
void CtGetTypeOptionsA(TbxHandle chart, CtValueLabelBlock* out);
void CtSetTypeOptionsA(CtArea* area, TbxHandle chart, const CtValueLabelBlock& in);

// The area's default series fills: from a colour table (packed colours,
// count entries) or from the area's patterns.
void CtBuildDefaultFills(CtArea* area, int32_t count, const uint8_t (*patterns)[8],
                         const uint32_t* colorTable);

// Calls the area's method with four long values.
void CtCallAreaMethod(CtArea* area, const int32_t values[4]);
