// PNG images as picture, icon and cursor resources.
#include "tools/rescomp/png_resources.h"

#include <cstring>
#include <map>

#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"

namespace rescomp {
namespace {

bool Inside(uint32_t pixel) { return (pixel >> 24) >= 0x80; }

bool Ink(uint32_t pixel) {
  const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return Inside(pixel) && (299 * r + 587 * g + 114 * b) / 1000 < 0x80;
}

void Append16(std::vector<uint8_t>* data, uint32_t v) {
  data->push_back(uint8_t(v >> 8));
  data->push_back(uint8_t(v));
}
void Append32(std::vector<uint8_t>* data, uint32_t v) {
  Append16(data, v >> 16);
  Append16(data, v);
}
void AppendRect(std::vector<uint8_t>* data, int32_t height, int32_t width) {
  Append16(data, 0), Append16(data, 0), Append16(data, uint32_t(height)),
      Append16(data, uint32_t(width));
}

// Even row bytes of a row of width pixels of depth bits.
int32_t RowBytes(int32_t width, int32_t depth) { return (width * depth + 15) / 16 * 2; }

// Rows of one bit a pixel from y0 for height rows, set where test says,
// each rowBytes wide.
template <typename Test>
void AppendBits(std::vector<uint8_t>* data, const TbxRaster& image, int32_t y0, int32_t height,
                int32_t rowBytes, const Test& test) {
  for (int32_t y = y0; y < y0 + height; ++y) {
    std::vector<uint8_t> row(size_t(rowBytes), 0);
    for (int32_t x = 0; x < image.width; ++x) {
      if (test(image.At(x, y))) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    }
    data->insert(data->end(), row.begin(), row.end());
  }
}

bool SizeIs(const TbxRaster& image, int32_t width, int32_t height, const char* what,
            std::string* error) {
  if (image.width == width && image.height == height) return true;
  *error = std::string(what) + " needs an image of " + std::to_string(width) + " by " +
           std::to_string(height) + " pixels, not " + std::to_string(image.width) + " by " +
           std::to_string(image.height);
  return false;
}

bool Picture(const TbxRaster& image, std::vector<uint8_t>* data, std::string* error) {
  const TbxRect frame{0, 0, int16_t(image.height), int16_t(image.width)};
  TbxPixMap pixels;
  if (TbxPixMapNew(&pixels, frame, 32) != kNoErr) {
    *error = "the image is too large for a picture";
    return false;
  }
  TbxRegionBuilder shape;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      TbxPixMapSet(&pixels, x, y, image.At(x, y));
      if (Inside(image.At(x, y))) shape.AddSpan(y, x, x + 1);
    }
  }
  const TbxRegion inside = shape.Build();
  // Drawn into a port that is only there to record it.
  const TbxPort previous = TbxPortGet();
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 1, 1}, 0);
  TbxPortSet(port);
  TbxPortSetClip(TbxRegion::FromRect(frame));
  const TbxHandle picture = TbxPictureOpen(frame);
  const bool opaque = inside == TbxRegion::FromRect(frame);
  TbxPixelsCopy(TbxPixelSourceOfMap(pixels), frame, frame, kTbxSrcCopy, opaque ? nullptr : &inside);
  TbxPictureClose();
  TbxPortSet(previous);
  TbxPortDispose(port);
  const int32_t size = picture ? TbxHandleGetSize(picture) : 0;
  if (size <= 0) {
    *error = "not enough memory for the picture";
    if (picture) TbxHandleDispose(picture);
    return false;
  }
  TbxHandleLock(picture);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(picture));
  data->insert(data->end(), bytes, bytes + size);
  TbxHandleDispose(picture);
  return true;
}

bool ColorIcon(const TbxRaster& image, std::vector<uint8_t>* data, std::string* error) {
  const int32_t w = image.width, h = image.height;
  if (w < 1 || h < 1 || w > 256 || h > 256) {
    *error = "cicn needs an image of 1 to 256 pixels a side";
    return false;
  }
  // The colours in order of first use; transparent pixels as white.
  auto colourOf = [](uint32_t p) { return Inside(p) ? p & 0xFFFFFFu : 0xFFFFFFu; };
  std::map<uint32_t, uint32_t> index;
  std::vector<uint32_t> colours;
  for (uint32_t p : image.pixels) {
    if (index.emplace(colourOf(p), uint32_t(colours.size())).second) colours.push_back(colourOf(p));
  }
  if (colours.size() > 256) {
    *error = "cicn holds at most 256 colours; the image has " + std::to_string(colours.size());
    return false;
  }
  int32_t depth = 1;
  while ((size_t(1) << depth) < colours.size()) depth *= 2;
  const int32_t pixRow = RowBytes(w, depth), bitRow = RowBytes(w, 1);
  // Pixel map record: base address, row bytes, bounds, version, pack type and
  // size, resolutions, pixel type and size, components, plane bytes, table, reserved.
  Append32(data, 0), Append16(data, uint32_t(pixRow) | 0x8000), AppendRect(data, h, w);
  Append16(data, 0), Append16(data, 0), Append32(data, 0);
  Append32(data, 72u << 16), Append32(data, 72u << 16);
  Append16(data, 0), Append16(data, uint32_t(depth)), Append16(data, 1),
      Append16(data, uint32_t(depth));
  Append32(data, 0), Append32(data, 0), Append32(data, 0);
  for (int i = 0; i < 2; ++i)
    Append32(data, 0), Append16(data, uint32_t(bitRow)), AppendRect(data, h, w);
  Append32(data, 0);  // the icon data field
  AppendBits(data, image, 0, h, bitRow, Inside);
  AppendBits(data, image, 0, h, bitRow, Ink);
  // Colour table: seed, flags, entries less one, (value, red, green, blue).
  Append32(data, 0), Append16(data, 0), Append16(data, uint32_t(colours.size() - 1));
  for (size_t i = 0; i < colours.size(); ++i) {
    Append16(data, uint32_t(i));
    for (int shift : {16, 8, 0}) Append16(data, ((colours[i] >> shift) & 0xFF) * 257);
  }
  for (int32_t y = 0; y < h; ++y) {
    std::vector<uint8_t> row(size_t(pixRow), 0);
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t value = index[colourOf(image.At(x, y))];
      const int32_t bit = x * depth;
      row[size_t(bit / 8)] |= uint8_t(value << (8 - depth - bit % 8));
    }
    data->insert(data->end(), row.begin(), row.end());
  }
  return true;
}

}  // namespace

bool PngResource(TbxResType type, const TbxRaster& image, std::vector<uint8_t>* data,
                 std::string* error) {
  if (type == TbxFourCC("PICT")) return Picture(image, data, error);
  if (type == TbxFourCC("cicn")) return ColorIcon(image, data, error);
  if (type == TbxFourCC("ICN#")) {
    if (!SizeIs(image, 32, 32, "ICN#", error)) return false;
    AppendBits(data, image, 0, 32, 4, Ink);
    AppendBits(data, image, 0, 32, 4, Inside);
    return true;
  }
  if (type == TbxFourCC("SICN")) {
    if (image.width != 16 || image.height < 16 || image.height % 16 != 0) {
      *error = "SICN needs an image 16 pixels wide and a multiple of 16 high";
      return false;
    }
    AppendBits(data, image, 0, image.height, 2, Ink);
    return true;
  }
  if (type == TbxFourCC("CURS")) {
    if (!SizeIs(image, 16, 16, "CURS", error)) return false;
    AppendBits(data, image, 0, 16, 2, Ink);
    AppendBits(data, image, 0, 16, 2, Inside);
    return true;
  }
  *error = "png makes only 'PICT', 'cicn', 'ICN#', 'SICN' and 'CURS' resources";
  return false;
}

}  // namespace rescomp
