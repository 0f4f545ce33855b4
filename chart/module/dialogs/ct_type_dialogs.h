// The two dialogs that choose what kind of chart to draw: the chart type
// dialog ("ct_ChartType": another type of the chart's family, by picture)
// and the graph creation assistant ("ct_GraphCreation": a type and style
// by picture, then the data, fields of a table or text on the clipboard,
// assigned to the chart's axes).  May yield: inside the dialog services.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// The chart type of radio button n (1..7) of the chart type dialog for the
// family; 0 for none.  And the button of a type (0 for none, as for 80).
int8_t CtTypeOfTypeButton(bool flat, int16_t button);
int16_t CtTypeButtonOfType(int8_t type);
// True when accepted with another type (or the same) in *chosen.
bool CtChartTypeDialog(int8_t current, bool flat, int8_t* chosen);

// What the graph creation dialog describes.  Field numbers are the
// table's own (translated back from the visible structure); the value
// field list holds the value fields of page 3, or the X and Y fields
// interleaved of page 5.  An expression typed in place of a value field is
// field 0 there, its text in the same element of formulas.  With
// fromClipboard the data is the clipboard text's (text a copy).  The
// result owns its handles (CtDisposeGraphResult).
constexpr int32_t kCtMaxGraphFields = 64;
struct CtGraphResult {
  int8_t type;
  int16_t style;
  int16_t page;
  int16_t table;
  int16_t categoryField, seriesField, valueField;
  int16_t valueFields[kCtMaxGraphFields];
  int16_t valueFieldCount;
  bool groupCategories, groupSeries;
  bool fromClipboard;
  TbxHandle text;
  TbxHandle formulas[kCtMaxGraphFields];
};
void CtDisposeGraphResult(CtGraphResult* result);
// The picture table of the assistant: picture n (1..12) gives a chart type,
// its number of styles and its data page; false outside.
struct CtGraphPicture {
  int8_t type;
  int16_t styles;
  int16_t page;
};
bool CtGraphPictureOf(int16_t picture, CtGraphPicture* out);
// The assistant with table preselected (0: the first visible table); 20
// when cancelled, else 0 with the description in *out (its text, when
// there is one, the caller's to dispose).
int16_t CtGraphCreationDialog(CtArea* area, int16_t table, CtGraphResult* out);
