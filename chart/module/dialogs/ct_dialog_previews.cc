#include "chart/module/dialogs/ct_dialog_previews.h"

#include <algorithm>
#include <cstring>

#include "chart/module/dialogs/ct_object_dialogs.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_colors.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"

namespace {

void White(const TbxRect& area) {
  TbxBackColorIndexed(kCtClassicWhite);
  TbxRectErase(area);
}

void FilledBox(const TbxRect& r, int32_t classic) {
  TbxForeColorIndexed(classic);
  TbxRectPaint(r);
  TbxForeColorIndexed(kCtClassicBlack);
  TbxRectFrame(r);
}

TbxRect Offset(TbxRect r, int16_t dh, int16_t dv) {
  r.left = int16_t(r.left + dh);
  r.right = int16_t(r.right + dh);
  r.top = int16_t(r.top + dv);
  r.bottom = int16_t(r.bottom + dv);
  return r;
}

// The cells of pages along one direction: whole pages, then the part of
// a cell a partial page covers (at least 2 pixels).
int32_t CellsLength(int32_t doc, int32_t page, int16_t cell) {
  if (page <= 0) return cell;
  const int32_t whole = doc / page, rest = doc % page;
  int32_t length = whole * cell;
  if (rest > 0) length += std::max<int32_t>(2, int32_t(int64_t(rest) * cell / page));
  return std::max<int32_t>(length, 2);
}

}  // namespace

void CtDrawDepthPreview(const TbxRect& area, int16_t shiftH, int16_t shiftV) {
  White(area);
  const int16_t w = int16_t(area.right - area.left), h = int16_t(area.bottom - area.top);
  const int16_t bw = int16_t(w / 3), bh = int16_t(h / 2);
  const int16_t left = int16_t(area.left + (w - bw) / 2 - shiftH / 2);
  const int16_t top = int16_t(area.top + (h - bh) / 2 + shiftV / 2);
  const TbxRect front{top, left, int16_t(top + bh), int16_t(left + bw)};
  // The depth goes right by the horizontal shift and up by the vertical one.
  FilledBox(Offset(front, shiftH, int16_t(-shiftV)), kCtClassicCyan);
  FilledBox(front, kCtClassicYellow);
}

void CtDrawRoundPreview(const TbxRect& area, int16_t radius) {
  White(area);
  const TbxRect r{int16_t(area.top + 3), int16_t(area.left + 3), int16_t(area.bottom - 3),
                  int16_t(area.right - 3)};
  TbxForeColorIndexed(kCtClassicBlack);
  if (radius <= 0) TbxRectFrame(r);
  else TbxRoundRectFrame(r, int16_t(2 * radius), int16_t(2 * radius));
}

void CtDrawAlignPreview(const TbxRect& area, int16_t horizontal, int16_t vertical) {
  White(area);
  TbxRect a{}, b{};
  CtAlignPreviewRects(area, horizontal, vertical, &a, &b);
  FilledBox(a, kCtClassicBlue);
  FilledBox(b, kCtClassicRed);
}

void CtDrawPagesPreview(const TbxRect& area, int32_t pageW, int32_t pageH, int32_t docW,
                        int32_t docH, int16_t cellW, int16_t cellH) {
  White(area);
  const int32_t w = std::min<int32_t>(CellsLength(docW, pageW, cellW), area.right - area.left);
  const int32_t h = std::min<int32_t>(CellsLength(docH, pageH, cellH), area.bottom - area.top);
  const TbxRect pages{area.top, area.left, int16_t(area.top + h), int16_t(area.left + w)};
  TbxForeColorIndexed(kCtClassicBlack);
  TbxRectFrame(pages);
  for (int32_t x = area.left + cellW; x < pages.right - 1; x += cellW) {
    TbxPenMoveTo(int16_t(x), pages.top);
    TbxPenLineTo(int16_t(x), int16_t(pages.bottom - 1));
  }
  for (int32_t y = area.top + cellH; y < pages.bottom - 1; y += cellH) {
    TbxPenMoveTo(pages.left, int16_t(y));
    TbxPenLineTo(int16_t(pages.right - 1), int16_t(y));
  }
}

void CtShowPreview(int32_t dialog, const char* name, int16_t width, int16_t height,
                   const std::function<void(const TbxRect&)>& draw) {
  const TbxRect frame{0, 0, height, width};
  const TbxHandle picture = TbxPictureOpen(frame);
  if (!picture) return;
  draw(frame);
  TbxForeColorIndexed(kCtClassicBlack);
  TbxBackColorIndexed(kCtClassicWhite);
  TbxPictureClose();
  // 213: the variable takes the picture.
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  std::strncpy(reinterpret_cast<char*>(b.name), name, sizeof b.name - 1);
  b.pointer = picture.id;
  CtCallHost(213, &b);
  TbxPictureDispose(picture);
}
