#include "chart/module/support/ct_icons.h"

#include <algorithm>

#include "chart/module/support/ct_image_rotation.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

void CtPlotIcon(const TbxRect& rect, int16_t id) {
  const bool colour = id < 0;
  const TbxHandle h =
      TbxResourceGet(TbxFourCC(colour ? "cicn" : "ICON"), int16_t(colour ? -id : id));
  if (!h) return;
  HandleStateSaver saver(h);
  const int32_t size = TbxHandleGetSize(h);
  if (colour) {
    TbxColorIcon icon;
    if (TbxColorIconDecode(saver.as<const uint8_t>(), size_t(size), &icon) != kNoErr) return;
    TbxPixelsCopy(TbxPixelSourceOfMap(icon.pixels), icon.pixels.bounds, rect, 0, nullptr,
                  &icon.mask);
    return;
  }
  constexpr int16_t kSide = 32;
  if (size < kSide * 4) return;
  TbxPixMap map;
  if (TbxPixMapNew(&map, TbxRect{0, 0, kSide, kSide}, 1) != kNoErr) return;
  const uint8_t* bits = saver.as<const uint8_t>();
  for (int16_t row = 0; row < kSide; ++row)
    for (int16_t b = 0; b < 4; ++b) map.data[size_t(row * map.rowBytes + b)] = bits[row * 4 + b];
  TbxPixelsCopy(TbxPixelSourceOfMap(map), map.bounds, rect, 0, nullptr);
}

void CtPlotSmallIcon(const TbxRect& rect, int16_t id, int16_t mode) {
  constexpr int16_t kSide = 16;
  const int16_t w = int16_t(std::clamp<int32_t>(rect.right - rect.left, 0, kSide));
  const int16_t h = int16_t(std::clamp<int32_t>(rect.bottom - rect.top, 0, kSide));
  if (w == 0 || h == 0) return;
  const TbxRect dst{rect.top, rect.left, int16_t(rect.top + h), int16_t(rect.left + w)};
  const TbxRect src{0, 0, h, w};
  const bool colour = id < 0;
  const TbxHandle res =
      TbxResourceGet(TbxFourCC(colour ? "cicn" : "SICN"), int16_t(colour ? -id : id));
  if (!res) return;
  HandleStateSaver saver(res);
  const size_t size = size_t(TbxHandleGetSize(res));
  if (colour) {
    TbxColorIcon icon;
    if (TbxColorIconDecode(saver.as<const uint8_t>(), size, &icon) != kNoErr) return;
    if (icon.pixels.Width() < w || icon.pixels.Height() < h) return;
    // The mask cut to the part that is drawn.
    TbxPixMap part;
    if (!CtScaleImage(icon.mask, src, w, h, &part)) return;
    TbxPixelsCopy(TbxPixelSourceOfMap(icon.pixels), src, dst, mode, nullptr, &part);
    return;
  }
  TbxPixMap icon;
  if (TbxSmallIconDecode(saver.as<const uint8_t>(), size, 1, &icon) != kNoErr) return;
  TbxPixelsCopy(TbxPixelSourceOfMap(icon), src, dst, mode, nullptr);
}
