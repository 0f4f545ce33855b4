// Pictures and cached bitmaps: a masked colour icon over a pattern, a picture
// turned into pixels, a damaged picture drawn as the placeholder, and the
// picture header and trailer readers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "drawing/painters/vpainter.h"
#include "drawing/pictures/cached_bitmap.h"
#include "drawing/pictures/picture_module.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"

namespace {

// A 4 by 2 colour icon at depth 2, all red; its mask has holes at (1, 1)
// and (2, 1).
std::vector<uint8_t> MaskedRedIcon() {
  std::vector<uint8_t> b;
  auto u16 = [&](int v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); };
  auto rect = [&] { u16(0), u16(0), u16(2), u16(4); };
  u16(0), u16(0);
  u16(0x8002);
  rect();
  for (int i = 0; i < 9; ++i) u16(0);
  u16(2);
  for (int i = 0; i < 8; ++i) u16(0);
  for (int k = 0; k < 2; ++k) {
    u16(0), u16(0), u16(2);
    rect();
  }
  u16(0), u16(0);
  u16(0xF000), u16(0x9000);  // mask rows: 1111, 1001
  u16(0xF000), u16(0xF000);  // bitmap rows
  u16(0), u16(0), u16(0), u16(1);
  u16(0), u16(0xFFFF), u16(0xFFFF), u16(0xFFFF);
  u16(1), u16(0xFFFF), u16(0), u16(0);
  u16(0x5500), u16(0x5500);  // every pixel value 1: red
  return b;
}

TbxHandle HandleOf(const std::vector<uint8_t>& bytes) {
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  HandleStateSaver lock(h);
  std::memcpy(lock.data(), bytes.data(), bytes.size());
  return h;
}

class Pictures : public testing::Test {
 protected:
  void SetUp() override {
    VI_CreateManager();
    port = TbxPortNew(TbxRect{0, 0, 40, 60}, 0);
    TbxPortSet(port);
  }
  void TearDown() override {
    DeleteVIManager();
    tbx::ResetPorts();
  }
  uint32_t Pixel(int16_t h, int16_t v) const { return TbxPortRaster(port)->At(h, v) & 0xFFFFFF; }
  // A picture of a black rectangle inside a 20 by 10 frame.
  TbxHandle RecordPicture() {
    const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 10, 20});
    TbxRectPaint(TbxRect{2, 5, 8, 15});
    TbxPictureClose();
    return picture;
  }
  TbxPort port = 0;
};

TEST_F(Pictures, AMaskedIconKeepsThePatternInTheMasksHoles) {
  TbxRectFill(TbxRect{0, 0, 40, 60}, *TbxQDPattern(TbxQDPatternKind::kGray));
  const TbxRaster before = *TbxPortRaster(port);
  const std::vector<uint8_t> bytes = MaskedRedIcon();
  TbxColorIcon icon;
  ASSERT_EQ(TbxColorIconDecode(bytes.data(), bytes.size(), &icon), kNoErr);
  VCachedBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadColorIcon(icon));
  bitmap.Draw(VRect(0, 0, 40, 20), kNoTransparentColor, 0);  // each icon pixel 10 by 10
  for (int16_t v = 0; v < 20; ++v) {
    for (int16_t h = 0; h < 40; ++h) {
      const bool hole = v >= 10 && h >= 10 && h < 30;
      if (hole) {
        ASSERT_EQ(Pixel(h, v), before.At(h, v) & 0xFFFFFF) << h << "," << v;
      } else {
        ASSERT_EQ(Pixel(h, v), 0xFF0000u) << h << "," << v;
      }
    }
  }
  EXPECT_EQ(Pixel(45, 5), before.At(45, 5) & 0xFFFFFF) << "nothing outside the rectangle";
}

TEST_F(Pictures, ATransparentColourIsNotDrawn) {
  TbxRectFill(TbxRect{0, 0, 40, 60}, *TbxQDPattern(TbxQDPatternKind::kBlack));
  VCachedBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadPicture(RecordPicture()));
  EXPECT_EQ(bitmap.GetWidth(), 20);
  bitmap.Draw(VRect(0, 0, 20, 10), 0x000000, 0);  // the picture's black is transparent
  EXPECT_EQ(Pixel(0, 0), 0xFFFFFFu);              // its white background is drawn
  EXPECT_EQ(Pixel(6, 3), 0x000000u);              // the black shows through
  VCachedBitmap plain;
  ASSERT_TRUE(plain.LoadPicture(RecordPicture()));
  plain.Draw(VRect(20, 0, 20, 10), kNoTransparentColor, 0);
  EXPECT_EQ(Pixel(26, 3), 0x000000u);
  EXPECT_EQ(Pixel(21, 0), 0xFFFFFFu);
}

TEST_F(Pictures, ADamagedPictureDrawsThePlaceholderOutline) {
  const TbxHandle good = RecordPicture();
  const int32_t size = TbxHandleGetSize(good);
  TbxHandle cut = TbxHandleDuplicate(good);
  TbxHandleSetSize(cut, size - 3);  // the end opcode and more gone
  ASSERT_TRUE(PictureReadable(good));
  EXPECT_FALSE(PictureReadable(cut));
  VCachedBitmap bitmap;
  EXPECT_FALSE(bitmap.LoadPicture(cut));
  EXPECT_TRUE(bitmap.IsEmpty());

  VPainter painter(port);
  painter.DrawPicture(cut, VRect(10, 10, 30, 20));
  EXPECT_EQ(Pixel(10, 10), painter.GetTableColor(10));
  EXPECT_EQ(Pixel(39, 29), painter.GetTableColor(10));
  EXPECT_EQ(Pixel(25, 17), 0xFFFFFFu) << "nothing of the picture inside";
  painter.DrawPicture(good, VRect(0, 0, 20, 10));
  EXPECT_EQ(Pixel(6, 3), 0x000000u);
  TbxHandleDispose(good);
  TbxHandleDispose(cut);
}

TEST(PictureReaders, HeaderAndTrailer) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool read;
    int16_t mode;
    int16_t v, h;
    int16_t info;
  };
  const std::vector<uint8_t> head = {0, 16, 0, 0, 0, 0, 0, 10, 0, 20};
  auto with = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> b = head;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const Case cases[] = {
      {"big-endian trailer", with({0x00, 0x05, 0x00, 0x07, 0x00, 0x04}), true, 4, 5, 7, 1},
      {"trailer in the other order", with({0x05, 0x00, 0x07, 0x00, 0x04, 0x00}), true, 4, 5, 7, 1},
      {"too short for a trailer", head, false, 0, 0, 0, 1},
      {"inverted frame", {0, 16, 0, 10, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0}, true, 0, 0, 0, 0},
      {"no header", {0, 1, 2}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TbxHandle h = HandleOf(c.bytes);
    int16_t mode = -1;
    TbxPoint offset{-1, -1};
    EXPECT_EQ(ReadPictureTrailer(h, &mode, &offset), c.read) << c.what;
    if (c.read) {
      EXPECT_EQ(mode, c.mode) << c.what;
      EXPECT_EQ(offset.v, c.v) << c.what;
      EXPECT_EQ(offset.h, c.h) << c.what;
    } else {
      EXPECT_EQ(mode, -1) << c.what << ": outputs untouched";
    }
    EXPECT_EQ(PictHandleGetInfo(h), c.info) << c.what;
    PictureDispose(h);
  }
  EXPECT_FALSE(FindPictResource(0, 12));  // by list: none kept here
  PictureDispose(TbxHandle{});
}

}  // namespace
