// What the 3-D line and area charts share: their type block (the depth of
// the ribbons or slabs), its parameters, their check and their dialog.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

#pragma pack(push, 2)
struct Ct3DLineData {
  uint8_t spare;
  uint8_t serGapMode;  // 1: serValue is the gap between series, 0 their depth
  int16_t serValue;    // percent 0..100
};
#pragma pack(pop)
static_assert(sizeof(Ct3DLineData) == 4);

// Message 3: 27 for a chart of fewer than 2 categories.
int16_t Ct3DCheckTwoCategories(TbxHandle chart);
// Messages 8 and 9: serGapMode and serValue (each set only when in range).
void Ct3DLineGetParams(const uint8_t* block, int16_t* values);
void Ct3DLineSetParams(uint8_t* block, const int16_t* values);
// The options form of either; true when accepted (the chart laid out again).
bool Ct3DDepthDialog(CtArea* area, TbxHandle chart, const char* form, int16_t titleItem);
