// The picture chart (chart type 3): a column chart whose bars are painted
// with a picture per series, once, stretched or repeated inside each bar,
// and whose legend keys show the pictures.  CtPictureProc answers what
// differs from the column chart and hands every other message to
// CtColumnProc, whose layout, bars, hit tests and selection it shares.
// Its type block (CtPictureData) starts with the column chart's.
// May yield: the options dialog runs in the host.
#pragma once

#include <cstdint>

#include "chart/draw/charts2d/ct_column.h"

#pragma pack(push, 2)
struct CtPictureData {
  CtColumnData column;
  uint8_t alignH;      // 0 left, 1 centred, 2 right ("vLiAlign")
  uint8_t alignV;      // 0 top, 1 centred, 2 bottom
  uint8_t fitH;        // 0 own width once, 1 stretched, 2 repeated ("vLiHoriz")
  uint8_t fitV;        // the same for heights ("vLiVert")
  TbxHandle pictures;  // CtPictureList: a 16-bit count, then a picture per series
};
#pragma pack(pop)
static_assert(sizeof(CtPictureData) == 18);

int16_t CtPictureProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                      TbxHandle chart);

CtPictureData* CtPictureOf(TbxHandle chart);
// The picture list's count (bounded by its size) and picture j (1-based;
// none outside the list).
int32_t CtPictureCount(TbxHandle list);
TbxHandle CtPictureAt(TbxHandle list, int32_t j);

// The default pictures of count series: 'PICT' 14700 upward, wrapping after
// 14749 and starting again at 14700 where one is missing; without 14700
// the series get none.  Another resource error is returned.
int16_t CtDefaultPictures(int32_t count, TbxHandle* out);
// The same over another source of pictures by id (a resource error into
// *error when there is none).
using CtPictureSource = TbxHandle (*)(int16_t id, OSErr* error);
int16_t CtDefaultPicturesFrom(int32_t count, CtPictureSource source, TbxHandle* out);

// Paints picture into bar, clipped to it, by the chart's alignment and fit.
void CtPictureFillBar(CtArea* area, TbxHandle picture, const TbxRect& bar,
                      const CtPictureData& settings);
void CtPictureDraw(CtArea* area, TbxHandle chart);
// The legend with the series' pictures in its keys.
void CtPictureLegend(CtArea* area, bool draw, TbxHandle chart);

// Message 10 on the host form "ct_PictureChartOptions"; true when accepted.
bool CtPictureOptionsDialog(TbxHandle chart, CtArea* area);
