#include "platform/tbx_port_bits.h"

#include <utility>

#include "platform/tbx_port_state.h"
#include "platform/tbx_transfer.h"

namespace {

int32_t Distance(uint32_t a, uint32_t b) {
  int32_t d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t c = int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF);
    d += c * c;
  }
  return d;
}

// The image's pixels as ARGB32: a one-bit image's ink black, the rest white.
void LoadImage(const TbxPixMap& image, TbxRaster* raster) {
  for (int32_t y = 0; y < raster->height; ++y) {
    uint32_t* row = raster->Row(y);
    for (int32_t x = 0; x < raster->width; ++x) {
      const uint32_t v = TbxPixMapGet(image, x, y);
      row[x] = image.depth == 1 ? (v ? kTbxArgbBlack : kTbxArgbWhite) : v;
    }
  }
}

// The raster back into the image: on one bit every pixel that is not white
// is ink; indexed depths take the nearest colour of their table.
void StoreImage(const TbxRaster& raster, TbxPixMap* image) {
  for (int32_t y = 0; y < raster.height; ++y) {
    const uint32_t* row = raster.Row(y);
    for (int32_t x = 0; x < raster.width; ++x) {
      uint32_t v = row[x];
      if (image->depth == 1) v = (v & 0x00FFFFFFu) != 0x00FFFFFFu ? 1 : 0;
      else if (image->depth <= 8) v = TbxNearestTableIndex(v, image->depth);
      TbxPixMapSet(image, x, y, v);
    }
  }
}

// Gives the image what was drawn and takes the port back to its own raster.
void Release(tbx::PortRecord& port) {
  if (!port.boundImage) return;
  StoreImage(port.raster, port.boundImage);
  port.boundImage = nullptr;
  port.raster = std::move(port.ownRaster);
  port.ownRaster = TbxRaster{};
  port.portRect = port.ownRect;
  port.vis = std::move(port.ownVis);
}

}  // namespace

uint32_t TbxNearestTableIndex(uint32_t argb, int16_t depth) {
  const int32_t count = depth >= 1 && depth <= 8 ? 1 << depth : 256;
  uint32_t best = 0;
  int32_t bestDistance = INT32_MAX;
  for (int32_t i = 0; i < count && bestDistance > 0; ++i) {
    const int32_t d = Distance(argb, TbxArgbFromPaletteEntry(i));
    if (d < bestDistance) {
      bestDistance = d;
      best = uint32_t(i);
    }
  }
  return best;
}

bool TbxPortGetBits(TbxPort port, TbxPortBits* out) {
  const tbx::PortRecord* p = tbx::FindPortRecord(port);
  if (!p || !out) return false;
  if (p->boundImage) *out = TbxPortBits{p->boundImage, p->boundImage->rowBytes, p->portRect};
  else *out = TbxPortBits{nullptr, p->raster.width * 4, p->portRect};
  return true;
}

OSErr TbxPortSetBits(TbxPort port, const TbxPortBits& bits) {
  tbx::PortRecord* p = tbx::FindPortRecord(port);
  if (!p) return kParamErr;
  if (!bits.image) {
    Release(*p);
    return kNoErr;
  }
  if (!TbxPixMapValid(*bits.image)) return kParamErr;
  TbxRaster raster;
  const TbxPixMap& image = *bits.image;
  if (const OSErr err = TbxRasterAllocate(&raster, image.Width(), image.Height(), kTbxArgbWhite))
    return err;
  Release(*p);
  LoadImage(image, &raster);
  p->ownRaster = std::move(p->raster);
  p->ownRect = p->portRect;
  p->ownVis = std::move(p->vis);
  p->raster = std::move(raster);
  p->boundImage = bits.image;
  const TbxRect at = bits.image->bounds;
  p->portRect = at;
  p->vis = TbxRegion::FromRect(at);
  return kNoErr;
}
