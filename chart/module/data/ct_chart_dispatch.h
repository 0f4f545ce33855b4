// The dispatch of chart messages (CtProcMessage) to the chart proc of a
// chart's type (CtChartType), and the wrappers that send each message.
//
// The module never lays out, draws or hit-tests a chart itself: it sends a
// numbered message through CtCallChartProc and the type's proc answers 0,
// an error code (CtError or a memory error) or 55 for a message it does
// not answer.  A type without a proc answers 0 to every message.
//
// Arguments are pointer-sized: a handle id, a point packed as (v << 16) |
// (h & 0xFFFF), or the address of a message block.  May yield: as the proc
// does (its dialogs run in the host).
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

enum CtProcMessage : int16_t {
  kCtMsgCreate = 1,
  kCtMsgDispose = 2,
  kCtMsgCheckType = 3,
  kCtMsgCopy = 4,
  kCtMsgDraw = 5,
  kCtMsgMoved = 6,
  kCtMsgDrawSelection = 7,
  kCtMsgGetTypeParams = 8,
  kCtMsgSetTypeParams = 9,
  kCtMsgOptionsDialog = 10,
  kCtMsgFitBounds = 11,
  kCtMsgLayout = 12,
  kCtMsgSetData = 13,
  kCtMsgLegendChanged = 14,
  kCtMsgIsHorizontal = 15,
  kCtMsgHitTest = 16,
  kCtMsgGetLineStyle = 17,
  kCtMsgSetLineStyle = 18,
  kCtMsgGetFill = 19,
  kCtMsgSetFill = 20,
  kCtMsgGetTextStyle = 21,
  kCtMsgSetTextStyle = 22,
  kCtMsgGetPicture = 23,
  kCtMsgSetPicture = 24,
  kCtMsgTrack = 25,
  kCtMsgGetSelection = 26,
  kCtMsgSaveData = 27,
  kCtMsgAttrMask = 28,
  kCtMsgUndo = 29,
  kCtMsgGetDepth = 30,
  kCtMsgSetDepth = 31,
  kCtMsgGetValueLabels = 32,
  kCtMsgSetValueLabels = 33,
  kCtMsgDataPoint = 35,
  kCtMsgTipsOut = 36,
  kCtMsgTipsIn = 37,
};

constexpr int16_t kCtNotAnswered = 55;

// The chart types.
enum CtChartType : int8_t {
  kCtAreaChart = 1,
  kCtColumnChart = 2,
  kCtPictureChart = 3,
  kCtLineChart = 4,
  kCtLineMarkersChart = 5,
  kCtPieChart = 6,
  kCtPolarChart = 7,
  kCtXYChart = 8,
  kCtXYChartB = 80,
  kCt3DColumnChart = 100,
  kCt3DLineChart = 101,
  kCt3DAreaChart = 102,
  kCt3DSurfaceChart = 103,
  kCt3DTriangleChart = 104,
  kCt3DSpikeChart = 105,
};

using CtChartProc = int16_t (*)(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                                TbxHandle chart);

// The procs, one slot per proc of the type table.
enum CtProcSlot : uint8_t {
  kCtNoProcSlot,
  kCtAreaProcSlot,
  kCtColumnProcSlot,
  kCtPictureProcSlot,
  kCtLineProcSlot,
  kCtPieProcSlot,
  kCtPolarProcSlot,
  kCtXYProcSlot,
  kCt3DColumnProcSlot,
  kCt3DLineProcSlot,
  kCt3DAreaProcSlot,
  kCt3DSurfaceProcSlot,
  kCt3DTriangleProcSlot,
  kCt3DSpikeProcSlot,
  kCtProcSlotCount,
};

// The slot of a type code; kCtNoProcSlot for a code without a proc.
CtProcSlot CtProcSlotOfType(int8_t type);
// True for types 1..8 and 80.
bool CtIsFlatType(int8_t type);

// The program's procs by slot (ct_chart_procs.cc: a null row is a chart
// type whose drawing is not part of the program).  A test may put a table
// of its own in their place for its duration; null puts the program's back.
const CtChartProc* CtProgramChartProcs();
void CtUseChartProcs(const CtChartProc* table);

// Sends message to the chart's proc.  *result (when given) starts at 0.
int16_t CtCallChartProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                        TbxHandle chart);

intptr_t CtPackPoint(TbxPoint p);
TbxPoint CtUnpackPoint(intptr_t argument);

// True while a document of the other byte order hands its stored type
// blocks to message 1: the proc then swaps the block's 16-bit fields.
bool CtStoredBlockForeign();
void CtSetStoredBlockForeign(bool foreign);
// Reverses the 16-bit value at offset of a block of size bytes (nothing
// past its end).
void CtSwapStored16(void* block, int32_t size, int32_t offset);

// ---- Wrappers ----------------------------------------------------------------
// Message 1 with the stored block (or none); on success message 12.
int16_t CtSendCreate(CtArea* area, TbxHandle storedBlock, TbxHandle chart);
// Moves the chart by (dh, dv), message 5 with the picture-recording byte
// set to flag for the call, moves it back.
int16_t CtDrawChart(CtArea* area, uint8_t flag, int16_t dh, int16_t dv, TbxHandle chart);
int16_t CtSendDrawSelection(CtArea* area, int16_t dh, int16_t dv, TbxHandle chart);
bool CtSendTrack(CtArea* area, int16_t dh, int16_t dv, TbxPoint point, TbxHandle chart);
void CtOffsetChart(CtArea* area, int16_t dh, int16_t dv, TbxHandle chart);
int16_t CtSetChartBounds(CtArea* area, const TbxRect& rect, TbxHandle chart);
int16_t CtShowLegend(CtArea* area, bool shown, TbxHandle chart);
int16_t CtSendLegendChanged(CtArea* area, TbxHandle chart);
int16_t CtSendHitTest(CtArea* area, int32_t* result, TbxPoint point, TbxHandle chart);
int16_t CtSendGetSelection(CtArea* area, int16_t* code, int32_t* item, TbxHandle chart);
bool CtIsHorizontal(CtArea* area, TbxHandle chart);
int16_t CtSendLayout(CtArea* area, TbxHandle chart);
int16_t CtSendSetData(CtArea* area, TbxHandle series, TbxHandle categories, TbxHandle names,
                      TbxHandle chart);
int16_t CtSendGetTypeParams(CtArea* area, TbxHandle* out, TbxHandle chart);
int16_t CtSendSetTypeParams(CtArea* area, TbxHandle params, TbxHandle chart);
// The accepted flag of the type's options dialog.
bool CtSendOptionsDialog(CtArea* area, intptr_t argument, TbxHandle chart);
int16_t CtSendSaveData(CtArea* area, TbxHandle* out, TbxHandle chart);
// The mask, -1 preset.
int32_t CtSendAttrMask(CtArea* area, TbxHandle chart);
bool CtSendUndo(CtArea* area, TbxHandle chart);
int16_t CtSendGetDepth(CtArea* area, int16_t* h, int16_t* v, TbxHandle chart);
int16_t CtSendSetDepth(CtArea* area, int16_t h, int16_t v, TbxHandle chart);
int16_t CtSendGetValueLabels(CtArea* area, int16_t* pos, int16_t* content, int16_t* orient,
                             TbxPString text, TbxHandle chart);
int16_t CtSendSetValueLabels(CtArea* area, int16_t pos, int16_t content, int16_t orient,
                             TbxConstPString text, TbxHandle chart);
// Style requests for a part (code, external item) or for the selected
// part; the setters answer the change flags the proc applied.
int16_t CtSendGetLineStyle(CtArea* area, int16_t code, int32_t item, CtLineStyle* out,
                           TbxHandle chart);
int32_t CtSendSetLineStyle(CtArea* area, int16_t flags, const CtLineStyle& style, int16_t code,
                           int32_t item, TbxHandle chart);
int32_t CtSendSetLineStyleSel(CtArea* area, int16_t flags, const CtLineStyle& style,
                              TbxHandle chart);
int16_t CtSendGetFill(CtArea* area, int16_t code, int32_t item, CtFillStyle* out, TbxHandle chart);
int32_t CtSendSetFill(CtArea* area, int16_t flags, const CtFillStyle& style, int16_t code,
                      int32_t item, TbxHandle chart);
int32_t CtSendSetFillSel(CtArea* area, int16_t flags, const CtFillStyle& style, TbxHandle chart);

// ---- Message blocks (2-byte packing, as the procs read them) -------------------
#pragma pack(push, 2)
struct CtGetLineBlock {  // 17
  CtLineStyle style;
  int16_t code;
  int32_t item;
};
struct CtSetLineBlock {  // 18
  int16_t flags;
  CtLineStyle style;
  uint8_t useSelection, spare;
  int16_t code;
  int32_t item;
};
struct CtGetFillBlock {  // 19
  CtFillStyle style;
  int16_t code;
  int32_t item;
};
struct CtSetFillBlock {  // 20
  int16_t flags;
  CtFillStyle style;
  uint8_t useSelection, spare;
  int16_t code;
  int32_t item;
};
// The unpacked text style of messages 21 and 22.
struct CtUnpackedTextStyle {
  int16_t font;
  uint8_t face, spare;
  int16_t size;
  TbxColor48 color;
};
struct CtGetTextBlock {  // 21
  CtUnpackedTextStyle style;
  int16_t code;
  int32_t item;
};
struct CtSetTextBlock {  // 22
  int16_t flags;
  CtUnpackedTextStyle style;
  uint8_t useSelection, spare;
  int16_t code;
  int32_t item;
};
struct CtPictureBlock {  // 23, 24
  uint32_t picture;
  uint8_t flag, spare;
  int16_t series;
  int32_t extra;
};
struct CtSelectionBlock {  // 26
  int16_t code;
  int32_t item;
};
struct CtSetDataBlock {  // 13
  TbxHandle series, categories, names;
};
struct CtDepthBlock {  // 30, 31
  int16_t h, v;
};
struct CtValueLabelBlock {  // 32, 33
  int16_t position, content, orientation;
  uint8_t text[256];
};
#pragma pack(pop)
static_assert(sizeof(CtSetLineBlock) == 26 && sizeof(CtSetFillBlock) == 24);
static_assert(sizeof(CtUnpackedTextStyle) == 12 && sizeof(CtSetTextBlock) == 22);
static_assert(sizeof(CtPictureBlock) == 12);

// ---- Text styles and pictures ---------------------------------------------------
int16_t CtSendGetTextStyle(CtArea* area, int16_t code, int32_t item, CtUnpackedTextStyle* out,
                           TbxHandle chart);
int32_t CtSendSetTextStyle(CtArea* area, int16_t flags, const CtUnpackedTextStyle& style,
                           int16_t code, int32_t item, TbxHandle chart);
int32_t CtSendSetTextStyleSel(CtArea* area, int16_t flags, const CtUnpackedTextStyle& style,
                              TbxHandle chart);
// Picture charts: a series' picture (a 32-bit picture reference).
int16_t CtSendGetPicture(CtArea* area, int16_t series, uint32_t* picture, TbxHandle chart);
int16_t CtSendSetPicture(CtArea* area, int16_t series, uint32_t picture, uint8_t flag,
                         int32_t extra, TbxHandle chart);
// The offset of a pie slice; 55 for charts of other types (and until the
// pie chart is part of the program).
int16_t CtSendSliceOffset(int16_t slice, int16_t percent, CtArea* area, TbxHandle chart);
