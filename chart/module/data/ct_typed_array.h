// Chart data: typed value arrays (CtTypedArray), series lists, the legend
// entry table and the style tables of a chart record.
//
// CtTypedArray, a handle:
//   0 value type (a field type code)   2 element size   4 element count
//   8 elements; element i (1-based) at 8 + (i - 1) x size
// Element layouts: 0 alpha a length-prefixed string (size: maximum + 1),
// 1 real a double (8), 2 text a 16-bit length and the text's handle (6,
// owned by the array), 3 picture (4), 4 date day, month, year (6),
// 6 boolean (1), 8 integer (2), 9 long integer (4), 11 time (4).
//
// Series list: a 16-bit count, then 10-byte entries: 16-bit source number,
// the per-series data block (a handle, or none), the value array.
// Legend entry table: a 16-bit count, then 20-byte entries: key fill (14),
// fixed-name flag, a spare byte, the name text's handle.
// Style tables: a 16-bit count, then fills (14), line styles (16) or text
// styles (10).
//
// Errors are the platform's memory error, CtError 26 (more than 32700
// entries) and 28 (32768 or more categories to merge).  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

enum : int16_t {
  kCtAlpha = 0,
  kCtReal = 1,
  kCtTextType = 2,
  kCtPictureType = 3,
  kCtDate = 4,
  kCtBoolean = 6,
  kCtInteger = 8,
  kCtLong = 9,
  kCtTime = 11,
};

constexpr int16_t kCtErrTooManyCategories = 28;
constexpr int16_t kCtErrTooManySeriesKeys = 30;
constexpr int32_t kCtMaxMergeCount = 32767;

// A value buffer big enough for every element type.
struct CtValueBuffer {
  uint8_t bytes[256];
};

// ---- Arrays ------------------------------------------------------------------
int16_t CtElementSize(int16_t type, int16_t maxLength);
int16_t CtNewArray(CtArea* area, int16_t maxLength, int16_t type, int32_t count, TbxHandle* out);
int16_t CtSetArrayCount(TbxHandle array, int32_t count);
int16_t CtArrayType(TbxHandle array);
int16_t CtArrayElementSize(TbxHandle array);
// The count the block really holds.
int32_t CtArrayCount(TbxHandle array);
// Address of element index (1-based); null outside the array.
uint8_t* CtElementAddress(TbxHandle array, int32_t index);
void CtGetElement(CtArea* area, int32_t index, void* out, TbxHandle array);
void CtSetElement(CtArea* area, int32_t index, const void* value, TbxHandle array);
double CtGetArrayValueAsReal(CtArea* area, bool logarithmic, int32_t index, TbxHandle array);
int16_t CtDuplicateArray(CtArea* area, TbxHandle array, TbxHandle* out);
void CtDisposeArray(CtArea* area, TbxHandle* array);
bool CtValuesEqual(int16_t type, const void* a, const void* b);

// ---- Series lists ------------------------------------------------------------
struct CtSeriesEntry {
  int16_t source;
  TbxHandle data;
  TbxHandle values;
};
int16_t CtNewSeriesList(int32_t count, TbxHandle* out);
int32_t CtSeriesCount(TbxHandle list);
CtSeriesEntry CtSeriesAt(TbxHandle list, int32_t i);  // 0-based
void CtSeriesPut(TbxHandle list, int32_t i, const CtSeriesEntry& e);
int16_t CtSetSeriesCount(TbxHandle list, int32_t count);
int16_t CtAppendSeries(TbxHandle list, const CtSeriesEntry& e);
int16_t CtDuplicateSeriesList(CtArea* area, TbxHandle list, TbxHandle* out);
void CtDisposeArrayList(CtArea* area, TbxHandle* list);

// ---- Legend entry table --------------------------------------------------------
int16_t CtNewLegendTable(int32_t count, TbxHandle* out);
int16_t CtResizeSeriesTable(TbxHandle table, int32_t count);
// Key fills from a table of fill styles (16-bit count, 14-byte entries).
void CtCopySeriesInfo(TbxHandle fills, TbxHandle table);
int16_t CtDuplicateLegendTable(TbxHandle table, TbxHandle* out);
void CtDisposeLegendTable(TbxHandle* table);
int16_t CtRebuildSeriesValues(CtArea* area, TbxHandle table, TbxHandle seriesNames);

// ---- Style tables ----------------------------------------------------------------
// recordSize 14 (fills), 16 (line styles), 10 (text styles).
int16_t CtNewStyleTable(int32_t recordSize, int32_t count, TbxHandle* out);
int32_t CtStyleTableCount(TbxHandle table, int32_t recordSize);
uint8_t* CtStyleTableEntry(TbxHandle table, int32_t recordSize, int32_t index);  // 1-based
// Fills: new entries cycled from the area's default fills when asked and
// there are some, else kind 1, intensity 0, colour 0.
int16_t CtSetTableCountB(CtArea* area, bool useDefaults, TbxHandle table, int32_t count);
// Line styles: new entries kind 1, colour 0, intensity 10000, width 256.
int16_t CtSetTableCountA(TbxHandle table, int32_t count);
// Text styles: new entries font 1, size 9, face 0, colour 0.
int16_t CtSetTableCountC(TbxHandle table, int32_t count);

// ---- Merging and building ------------------------------------------------------------
// Merges equal categories in place; *map (32-bit n, then n 32-bit indexes)
// when some merged, else none.
int16_t CtMergeCategories(CtArea* area, TbxHandle* map, TbxHandle categories);
// Sums every series of the list into the distinct count by the map.
int16_t CtSumSeriesByMap(CtArea* area, TbxHandle map, TbxHandle seriesList);
// One array of values with a series and a category per value: a list of
// seriesCount series of categoryCount values each.
int16_t CtBuildSeriesByCells(CtArea* area, TbxHandle values, TbxHandle seriesMap,
                             TbxHandle categoryMap, int32_t seriesCount, int32_t categoryCount,
                             TbxHandle* out);
// The map's count and entry i (1-based).
int32_t CtMapAt(TbxHandle map, int32_t i);
