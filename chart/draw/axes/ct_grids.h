// Grid lines of the flat chart types' axes: drawn, given selection
// handles, or hit-tested (modes), with the grid hit test over all four
// grids and the exclusive-or handles of a selected grid.  Grid index 0 is
// the minor grid, 1 the major.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

enum : int16_t { kCtGridDraw = 0, kCtGridHandles = 1, kCtGridHitTest = 2 };

void CtValueGrid(CtArea* area, int16_t mode, TbxPoint point, bool* hit, int16_t grid,
                 TbxHandle chart);
void CtValueGridH(CtArea* area, int16_t mode, TbxPoint point, bool* hit, int16_t grid,
                  TbxHandle chart);
void CtLogGrid(CtArea* area, TbxHandle chart, int16_t mode, TbxPoint point, bool* hit, int16_t grid,
               bool horizontal);
void CtCategoryGrid(CtArea* area, TbxHandle chart, int16_t mode, TbxPoint point, bool* hit,
                    int16_t grid);
void CtCategoryGridH(CtArea* area, TbxHandle chart, int16_t mode, TbxPoint point, bool* hit,
                     int16_t grid);
// Value major, category major, value minor, category minor: the first hit
// gives kind 6 (major) or 7 (minor) and item 1 (value) or 0 (category).
bool CtHitTestGrid(CtArea* area, int16_t* kind, int16_t* item, TbxPoint point, TbxHandle chart);
bool CtHitTestGridH(CtArea* area, int16_t* kind, int16_t* item, TbxPoint point, TbxHandle chart);
// Handles of a grid in exclusive-or: drawing them twice erases them.
void CtDrawGridHandles(CtArea* area, int16_t axis, int16_t grid, TbxHandle chart);
void CtDrawGridHandlesH(CtArea* area, int16_t axis, int16_t grid, TbxHandle chart);
