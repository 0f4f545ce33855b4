// Chart data from its sources: the records of a host table (one array per
// field or computed series), three parallel arrays cross-tabulated into
// series and categories, and tab-separated text; the grouping of equal
// categories, the chart record made from the result, and linked objects.
//
// Every builder disposes the arrays it made before it answers an error:
// 65 (the table's selection holds no record), 57 (the text is not a
// rectangular table of at least 2 x 2 cells), 56 (a series column holds
// text, or dates mixed with numbers), 28 and 30 (32768 or more category or
// series keys), memory and host errors.  May yield: inside host services.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_record.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

constexpr int16_t kCtErrSeriesText = 56;
constexpr int16_t kCtErrNotATable = 57;
constexpr int16_t kCtErrNoRecords = 65;
constexpr int16_t kCtErrBadCategoryField = 33;
constexpr int16_t kCtErrBadValueField = 34;

// 1 numeric, 2 date, 0 anything else.
int16_t CtValueKindOfType(int16_t type);
bool CtCategoryFieldAllowed(int16_t type);

// Fills each entry of sources (a series list: field number, 0 a formula,
// negative an expression, whose text is the entry's data) with its values
// over the table's selection.  With keep (the chart's current series
// list), formulas and expressions are not evaluated: each keeps the values
// of the same entry of keep.
int16_t CtSeriesFromTableFields(CtArea* area, int16_t table, int16_t categoryField,
                                TbxHandle sources, TbxHandle keep, TbxHandle* categories,
                                TbxHandle* names);
int16_t CtThreeFieldsOfTable(CtArea* area, int16_t table, int16_t f1, int16_t f2, int16_t f3,
                             TbxHandle out[3]);
int16_t CtSeriesNamesFromSources(CtArea* area, int16_t table, TbxHandle sources, TbxHandle* out);
int16_t CtGroupDuplicateCategories(CtArea* area, TbxHandle categories, TbxHandle seriesList);
int16_t CtCrossTabulate(CtArea* area, bool mergeFirst, bool mergeSecond, TbxHandle categoryKeys,
                        TbxHandle seriesKeys, TbxHandle values, TbxHandle* out);
// A chart record of the data at the area's bounds for option; the two
// flag bytes go to srcMergeCategories and srcMergeSeries.
int16_t CtNewChartFromData(CtArea* area, int8_t type, int16_t option, uint8_t flag1, uint8_t flag2,
                           const CtCreateArgs& args, TbxHandle series, TbxHandle categories,
                           TbxHandle names, TbxHandle* chart);

// ---- Text -------------------------------------------------------------------
struct CtParsedCell {
  int16_t type;  // 0 alpha, 1 real, 4 date, 8 integer, 9 long; -1 empty
  uint8_t text[256];
  double real;
  int16_t date[3];  // day, month, year
  int16_t integer;
  int32_t longValue;
};
void CtParseCell(const uint8_t* cell, int32_t length, CtParsedCell* out);
// Columns and rows of tab-separated text (rows end with CR, CR LF counting
// as one); false when the rows disagree.
bool CtTextShape(const uint8_t* text, int32_t length, int32_t* columns, int32_t* rows);
int16_t CtImportTextAsChartData(CtArea* area, TbxHandle text, TbxHandle* series,
                                TbxHandle* categories, TbxHandle* names);
// Columns are 1-based; out[0], out[1] the keys, out[2] the values.
int16_t CtImportThreeTextColumns(CtArea* area, TbxHandle text, int32_t key1, int32_t key2,
                                 int32_t valueColumn, TbxHandle out[3]);

// ---- Linked objects ----------------------------------------------------------------
// Fetches each linked object's data again; true when any object changed.
// A link whose data cannot be fetched is dropped.
bool CtUpdateLinkedObjects(CtArea* area, TbxHandle list);
bool CtListHasPublishedContent(CtArea* area, TbxHandle list);
