// PNG writing and reading through libpng.
#include "platform/tbx_png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/file_beside.h"
#include "platform/tbx_transfer.h"

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool Opaque(const TbxRaster& raster) {
  for (uint32_t pixel : raster.pixels) {
    if ((pixel & kTbxOpaque) != kTbxOpaque) return false;
  }
  return true;
}

// libpng's output: the encoded bytes appended to a buffer in memory, which
// the file layer then writes beside the final name.
void AppendBytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), bytes, bytes + count);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

void FlushNothing(png_structp) {}

bool WriteTo(std::vector<uint8_t>* encoded, const TbxRaster& raster) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  const bool alpha = !Opaque(raster);
  const size_t channels = alpha ? 4 : 3;
  std::vector<png_byte> row(size_t(raster.width) * channels);
  // libpng reports errors by a long jump back here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, encoded, &AppendBytes, &FlushNothing);
  png_set_IHDR(png, info, uint32_t(raster.width), uint32_t(raster.height), 8,
               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < raster.height; ++y) {
    const uint32_t* in = raster.Row(y);
    for (int32_t x = 0; x < raster.width; ++x) {
      png_byte* out = &row[size_t(x) * channels];
      out[0] = png_byte(in[x] >> 16), out[1] = png_byte(in[x] >> 8), out[2] = png_byte(in[x]);
      if (alpha) out[3] = png_byte(in[x] >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

OSErr TbxPngWrite(const TbxRaster& raster, const std::string& path) {
  if (raster.width <= 0 || raster.height <= 0) return kParamErr;
  std::vector<uint8_t> encoded;
  if (!WriteTo(&encoded, raster)) return kIOErr;
  // Through the file layer, so a fault file system sees the write.
  return tbx::WriteWholeFileBeside(path, encoded.data(), encoded.size());
}

namespace {

// Bytes in memory as libpng's input.
struct MemoryInput {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

void ReadMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (count > in->size - in->at) png_error(png, "past the end");
  std::memcpy(out, in->data + in->at, count);
  in->at += count;
}

// Decodes the PNG whose input png reads (set up by the caller) into raster,
// every colour type and depth as 8-bit RGBA; the alpha is kept in the top
// byte or made opaque.
OSErr Decode(png_structp png, png_infop info, bool keepAlpha, TbxRaster* raster) {
  std::vector<png_byte> row;
  OSErr result = kIOErr;
  // libpng reports errors by a long jump back here.
  if (setjmp(png_jmpbuf(png))) return result;
  png_read_info(png, info);
  const uint32_t width = png_get_image_width(png, info);
  const uint32_t height = png_get_image_height(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_packing(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) return kIOErr;
  result = TbxRasterAllocate(raster, int32_t(std::min<uint32_t>(width, INT32_MAX)),
                             int32_t(std::min<uint32_t>(height, INT32_MAX)), 0);
  if (result != kNoErr) return result;
  result = kIOErr;
  row.resize(size_t(width) * 4);
  for (uint32_t y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    uint32_t* out = raster->Row(int32_t(y));
    for (uint32_t x = 0; x < width; ++x) {
      const png_byte* in = &row[size_t(x) * 4];
      const uint32_t alpha = keepAlpha ? uint32_t(in[3]) << 24 : kTbxOpaque;
      out[x] = alpha | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
    }
  }
  return kNoErr;
}

}  // namespace

OSErr TbxPngRead(const std::string& path, TbxRaster* raster) {
  if (!raster) return kParamErr;
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return kFnfErr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return kMemFullErr;
  png_infop info = png_create_info_struct(png);
  OSErr result = kMemFullErr;
  if (info) {
    png_init_io(png, file.get());
    result = Decode(png, info, false, raster);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return result;
}

OSErr TbxPngDecode(const uint8_t* data, size_t size, TbxRaster* raster) {
  if (!raster || (!data && size > 0)) return kParamErr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return kMemFullErr;
  png_infop info = png_create_info_struct(png);
  OSErr result = kMemFullErr;
  MemoryInput input{data, size};
  if (info) {
    png_set_read_fn(png, &input, ReadMemory);
    result = Decode(png, info, true, raster);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return result;
}

OSErr TbxRasterFromPixMap(const TbxPixMap& map, uint32_t fore, uint32_t back, TbxRaster* raster) {
  if (!TbxPixMapValid(map)) return kParamErr;
  if (const OSErr err = TbxRasterAllocate(raster, map.Width(), map.Height(), back)) return err;
  for (int32_t y = 0; y < map.Height(); ++y) {
    for (int32_t x = 0; x < map.Width(); ++x) {
      const uint32_t v = TbxPixMapGet(map, x, y);
      raster->Row(y)[x] = map.depth == 1 ? (v ? fore : back) : v;
    }
  }
  return kNoErr;
}
