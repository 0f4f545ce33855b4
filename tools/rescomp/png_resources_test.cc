// The png field: images drawn for the project compiled into picture, icon
// and cursor resources, each read back by the platform's decoders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/tbx_draw.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_png.h"
#include "platform/tbx_ports.h"
#include "tools/rescomp/resource_source.h"

namespace {

constexpr uint32_t kClear = 0x00FFFFFFu, kInk = 0xFF000000u, kPaper = 0xFFFFFFFFu;

// An image of width by height pixels, each from pixel(x, y).
template <typename Pixel>
TbxRaster Image(int32_t width, int32_t height, const Pixel& pixel) {
  TbxRaster image;
  EXPECT_EQ(TbxRasterAllocate(&image, width, height, 0), kNoErr);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.Row(y)[x] = pixel(x, y);
  }
  return image;
}

// The bytes of image as a PNG file.
std::vector<uint8_t> PngBytes(const TbxRaster& image) {
  const std::string path = testing::TempDir() + "png_field_" + std::to_string(getpid()) + ".png";
  EXPECT_EQ(TbxPngWrite(image, path), kNoErr);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(rescomp::ReadWholeFile(path, &bytes));
  std::remove(path.c_str());
  return bytes;
}

struct Compiled {
  bool ok = false;
  std::vector<uint8_t> data;
  std::string error;
};

// Compiles one resource of type whose fields are fields, the PNG of image
// served as "dir/art.png".
Compiled Compile(const std::string& type, const TbxRaster& image, const std::string& more = "") {
  const std::vector<uint8_t> png = PngBytes(image);
  auto read = [&](const std::string& path, std::vector<uint8_t>* bytes) {
    if (path != "dir/art.png") return false;
    *bytes = png;
    return true;
  };
  rescomp::CompiledSource out;
  Compiled c;
  const std::string text = "resource '" + type + "' 128 { png \"art.png\" " + more + " }";
  c.ok = rescomp::CompileSource(text, "dir/test.r", read, &out, &c.error);
  if (c.ok) {
    c.data = out.items.at(0).data;
    EXPECT_EQ(out.includes, std::vector<std::string>{"dir/art.png"});
  }
  return c;
}

// Inked diagonal band, transparent corners, white elsewhere.
uint32_t Shape(int32_t x, int32_t y, int32_t side) {
  if (x + y < side / 4) return kClear;
  return std::abs(x - y) < 3 ? kInk : kPaper;
}

TEST(PngResources, IconListSmallIconsAndCursorsReadBackAsDrawn) {
  const TbxRaster icon = Image(32, 32, [](int32_t x, int32_t y) { return Shape(x, y, 32); });
  const Compiled list = Compile("ICN#", icon);
  ASSERT_TRUE(list.ok) << list.error;
  TbxPixMap bits, mask;
  ASSERT_EQ(TbxIconListDecode(list.data.data(), list.data.size(), &bits, &mask), kNoErr);
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      ASSERT_EQ(TbxPixMapGet(bits, x, y), icon.At(x, y) == kInk ? 1u : 0u) << x << "," << y;
      ASSERT_EQ(TbxPixMapGet(mask, x, y), icon.At(x, y) == kClear ? 0u : 1u) << x << "," << y;
    }
  }
  // Two small icons stacked: the second is all ink.
  const TbxRaster pair =
      Image(16, 32, [](int32_t x, int32_t y) { return y >= 16 ? kInk : Shape(x, y, 16); });
  const Compiled small = Compile("SICN", pair);
  ASSERT_TRUE(small.ok) << small.error;
  TbxPixMap second;
  ASSERT_EQ(TbxSmallIconDecode(small.data.data(), small.data.size(), 2, &second), kNoErr);
  EXPECT_EQ(TbxPixMapGet(second, 15, 15), 1u);
  EXPECT_EQ(TbxSmallIconDecode(small.data.data(), small.data.size(), 3, &second), kParamErr);
  // A cursor: data, mask, then the hot spot the source gives.
  const TbxRaster arrow = Image(16, 16, [](int32_t x, int32_t y) { return Shape(x, y, 16); });
  const Compiled cursor = Compile("CURS", arrow, "int16 3 int16 5");
  ASSERT_TRUE(cursor.ok) << cursor.error;
  TbxCursor decoded;
  ASSERT_EQ(TbxCursorDecode(cursor.data.data(), cursor.data.size(), &decoded), kNoErr);
  EXPECT_EQ(decoded.hotSpot.v, 3);
  EXPECT_EQ(decoded.hotSpot.h, 5);
  EXPECT_EQ(TbxPixMapGet(decoded.data, 8, 8), 1u);
  EXPECT_EQ(TbxPixMapGet(decoded.mask, 0, 0), 0u);
  EXPECT_EQ(TbxPixMapGet(decoded.mask, 15, 15), 1u);
}

TEST(PngResources, ColourIconsKeepEveryColour) {
  // Five colours and transparent corners: a three-bit table, stored at depth 4.
  const uint32_t colours[] = {0xFFCC0000u, 0xFF00AA00u, 0xFF0000DDu, kInk, kPaper};
  const TbxRaster image = Image(
      20, 12, [&](int32_t x, int32_t y) { return x + y < 3 ? kClear : colours[(x / 4) % 5]; });
  const Compiled c = Compile("cicn", image);
  ASSERT_TRUE(c.ok) << c.error;
  TbxColorIcon icon;
  ASSERT_EQ(TbxColorIconDecode(c.data.data(), c.data.size(), &icon), kNoErr);
  ASSERT_EQ(icon.pixels.Width(), 20);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      const bool inside = image.At(x, y) != kClear;
      ASSERT_EQ(TbxPixMapGet(icon.mask, x, y), inside ? 1u : 0u) << x << "," << y;
      if (inside) {
        ASSERT_EQ(TbxPixMapGet(icon.pixels, x, y), image.At(x, y)) << x << "," << y;
      }
      // The one-bit icon: every dark colour (all but white here).
      ASSERT_EQ(TbxPixMapGet(icon.bitmap, x, y), inside && image.At(x, y) != kPaper ? 1u : 0u);
    }
  }
}

TEST(PngResources, PicturesDrawTheImageAndLeaveTransparentPixels) {
  const TbxRaster image = Image(24, 10, [](int32_t x, int32_t y) {
    return x < 4 ? kClear : 0xFF000000u | uint32_t(x * 10) << 16 | uint32_t(y * 20);
  });
  const Compiled c = Compile("PICT", image);
  ASSERT_TRUE(c.ok) << c.error;
  tbx::ResetPorts();
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 10, 24}, 0);
  TbxPortSet(port);
  TbxRectFill(TbxRect{0, 0, 10, 24}, *TbxQDPattern(TbxQDPatternKind::kBlack));
  const TbxHandle picture = TbxHandleNew(int32_t(c.data.size()));
  TbxHandleLock(picture);
  std::copy(c.data.begin(), c.data.end(), static_cast<uint8_t*>(TbxHandleDeref(picture)));
  TbxHandleUnlock(picture);
  TbxRect frame{};
  ASSERT_TRUE(TbxPictureGetFrame(picture, &frame));
  EXPECT_EQ(frame.right, 24);
  ASSERT_EQ(TbxPictureDraw(picture, frame), kNoErr);
  for (int16_t y = 0; y < 10; ++y) {
    for (int16_t x = 0; x < 24; ++x) {
      ASSERT_EQ(TbxPixelGet(x, y), x < 4 ? kInk : image.At(x, y)) << x << "," << y;
    }
  }
  TbxHandleDispose(picture);
  tbx::ResetPorts();
}

TEST(PngResources, ImagesThatDoNotFitAreRefusedByName) {
  const TbxRaster square = Image(16, 16, [](int32_t, int32_t) { return kInk; });
  struct Case {
    const char* type;
    TbxRaster image;
    const char* message;
  };
  const Case cases[] = {
      {"ICN#", square, "ICN# needs an image of 32 by 32 pixels, not 16 by 16"},
      {"SICN", Image(16, 20, [](int32_t, int32_t) { return kInk; }), "a multiple of 16 high"},
      {"CURS", Image(32, 32, [](int32_t, int32_t) { return kInk; }),
       "CURS needs an image of 16 by 16"},
      {"cicn",
       Image(20, 20, [](int32_t x, int32_t y) { return 0xFF000000u | uint32_t(y * 20 + x); }),
       "at most 256 colours; the image has 400"},
      {"TEXT", square, "png makes only 'PICT', 'cicn', 'ICN#', 'SICN' and 'CURS' resources"},
  };
  for (const Case& c : cases) {
    const Compiled out = Compile(c.type, c.image);
    EXPECT_FALSE(out.ok) << c.type;
    EXPECT_NE(out.error.find("dir/test.r:1: dir/art.png"), std::string::npos) << out.error;
    EXPECT_NE(out.error.find(c.message), std::string::npos) << out.error;
  }
  rescomp::CompiledSource out;
  std::string error;
  auto notPng = [](const std::string&, std::vector<uint8_t>* bytes) {
    *bytes = {'n', 'o', 't'};
    return true;
  };
  EXPECT_FALSE(rescomp::CompileSource("resource 'PICT' 1 { png \"x.png\" }", "dir/test.r", notPng,
                                      &out, &error));
  EXPECT_EQ(error, "dir/test.r:1: dir/x.png is not a readable PNG image");
}

}  // namespace
