// Chart objects: the glue between a document object of kind 3 and its
// chart record.  Creating, copying and disposing the record with the
// object, taking the object's bounds from the chart's laid-out frame,
// setting and scaling the bounds, the selection, palette changes sent to
// the chart's selected part, refits, the type change, reloading the data
// from the host table it came from, and the numbering of chart types in
// menus and routines.  May yield: as the chart procs and host services do.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_types.h"

// The chart record of a chart object; none for another kind.
TbxHandle CtChartOfObject(TbxHandle object);

int16_t CtNewChartObject(CtArea* area, const CtLongRect& bounds, TbxHandle chart, TbxHandle* out);
// Gives a fresh block copy its own record; on failure the field is left
// naming the source's record and the caller frees only the block.
int16_t CtDuplicateObjectChart(CtArea* area, TbxHandle object);
void CtDisposeObjectChart(CtArea* area, TbxHandle object);
void CtBoundsFromChartFrame(CtArea* area, TbxHandle object);
void CtRelayoutChartObject(CtArea* area, TbxHandle object);
bool CtSetChartObjectBounds(CtArea* area, bool refit, const CtLongRect& bounds, TbxHandle object);
void CtScaleChartObject(CtArea* area, int32_t originH, int32_t originV, TbxFixed h, TbxFixed v,
                        TbxHandle object);
void CtDrawChartObject(CtArea* area, TbxHandle object);
void CtDrawChartObjectSelection(CtArea* area, TbxHandle object);
// Palette flags in, palette flags of what the chart applied out.
uint32_t CtApplyLineStyleToChart(CtArea* area, uint32_t flags, const CtLineStyle& style,
                                 TbxHandle chart);
uint32_t CtApplyFillToChart(CtArea* area, uint32_t flags, const CtFillStyle& style,
                            TbxHandle chart);
bool CtRefitChartsInList(CtArea* area, uint8_t mode, const CtLongRect& bounds, TbxHandle list);

// A chart object at the chart's frame, in document units.
int16_t CtNewChartObjectFromRecord(CtArea* area, TbxHandle chart, TbxHandle* out);
// Adds a chart object to the document at the chart's origin relative to
// the document bounds; the area is marked changed.
int16_t CtPlaceChartObject(CtArea* area, int16_t option, TbxHandle object);
// The chart's options dialog (message 10); true when accepted.
bool CtChartObjectOptions(CtArea* area, TbxHandle object);
// Prepares the area's default fills, changes the type, marks and lays out.
int16_t CtChangeObjectChartType(CtArea* area, int8_t type, TbxHandle object);
// The area's default series fills for the current screen.
void CtPrepareDefaultFills(CtArea* area);
// Position (1..) of a chart-type submenu; 0 asks the chart type dialog.
// A flat chart's change is confirmed first when the area asks so.
int16_t CtChangeTypeCommand(CtArea* area, TbxHandle object, int16_t position);

// Reloading the data from the chart's source; 20 when the user declined.
int16_t CtUpdateChartData(CtArea* area, bool ask, TbxHandle object);
int16_t CtReloadFieldData(CtArea* area, TbxHandle object);
int16_t CtReloadThreeFieldData(CtArea* area, TbxHandle object);
int16_t CtCopySeriesSources(TbxHandle newList, TbxHandle oldList);

int8_t CtFlatTypeOfItem(CtArea* area, int16_t position);
int8_t Ct3DTypeOfItem(CtArea* area, int16_t position);
int16_t CtTypeListItemOfChartType(CtArea* area, int16_t type);
int16_t CtChartTypeOfTypeListItem(CtArea* area, int16_t item);
// -1 when the item names no axis.
int16_t CtAxisOfMenuItem(int16_t item, TbxHandle object);
// Routine axis code (0 category, 1 series, 2 value) to the record's axis
// index; 47 and the code unchanged when the chart has no such axis.
int16_t CtAxisIndexOfCode(TbxHandle chart, int16_t* code, CtArea* area);

// Palette flags to the change flags of messages 18 and 20, and back.
int16_t CtPaletteToLineFlags(uint32_t palette);
int16_t CtPaletteToFillFlags(uint32_t palette);
uint32_t CtLineFlagsToPalette(int32_t flags);
uint32_t CtFillFlagsToPalette(int32_t flags);
