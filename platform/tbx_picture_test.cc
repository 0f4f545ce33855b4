// Pictures: recording and playing back, pictures written from the opcode
// tables, damaged pictures, and the drawing procedures pictures play through.
#include "platform/tbx_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_options.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_procs.h"
#include "platform/tbx_test_card.h"
#include "tests/golden.h"

namespace {

constexpr uint32_t kWhite = kTbxArgbWhite, kBlack = kTbxArgbBlack;
constexpr TbxRect kCardFrame{0, 0, 320, 320};

// The test card and below it text in three faces and their styles, one-bit
// and colour copies (scaled, masked), a clipped oval, a moved origin, an
// exclusive-or line and a comment: all a picture records.
void DrawPictureCard() {
  const TbxPort port = TbxPortGet();
  DrawTestCard();
  TbxForeColorIndexed(33);
  const int16_t fonts[] = {3, 20, 4};
  const int16_t styles[] = {0, kTbxBold, kTbxItalic, kTbxUnderline, kTbxOutline, kTbxShadow};
  int16_t v = 212;
  for (size_t i = 0; i < 3; ++i) {
    TbxTextFont(fonts[i]);
    TbxTextSize(int16_t(9 + i * 1.5));
    TbxTextFace(styles[i * 2]);
    TbxPenMoveTo(4, v);
    TbxStringDraw("Quartz 19", 9);
    TbxTextFace(styles[i * 2 + 1]);
    TbxStringDraw(" jumps", 6);
    v = int16_t(v + 14);
  }
  TbxTextFace(0);
  const TbxPixMap icon = TestIcon();
  const TbxRect src{0, 0, 32, 32};
  TbxRGBForeColor(TbxColor48{0xFFFF, 0, 0});
  TbxRGBBackColor(TbxColor48{0xFFFF, 0xFFFF, 0});
  TbxPixelsCopy(TbxPixelSourceOfMap(icon), src, TbxRect{200, 130, 232, 162}, kTbxSrcCopy, nullptr);
  TbxPixelsCopy(TbxPixelSourceOfMap(icon), src, TbxRect{240, 130, 272, 162}, kTbxSrcBic, nullptr);
  TbxPixelsCopy(TbxPixelSourceOfMap(icon), TbxRect{0, 0, 20, 20}, TbxRect{200, 170, 240, 210},
                kTbxSrcCopy, nullptr);
  TbxPixelsCopy(TbxPixelSourceOfMap(icon), src, TbxRect{280, 170, 312, 202}, kTbxSrcCopy, nullptr,
                &icon);
  TbxForeColorIndexed(33);
  TbxBackColorIndexed(30);
  // A colour copy from an offscreen world of colour bands, stretched.
  TbxPort bands = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 12, 24}, 32, &bands), kNoErr);
  TbxPortSet(bands);
  for (int16_t i = 0; i < 6; ++i) {
    TbxPaletteForeColor(int16_t(i * 37 + 5));
    TbxRectPaint(TbxRect{0, int16_t(i * 4), 12, int16_t(i * 4 + 4)});
  }
  TbxPortSet(port);
  TbxPixelsCopy(TbxPixelSourceOfPort(bands), TbxRect{0, 0, 12, 24}, TbxRect{250, 200, 271, 258},
                kTbxSrcCopy, nullptr);
  TbxPortDispose(bands);
  TbxPortClipRect(TbxRect{280, 180, 310, 230});
  TbxPaletteForeColor(40);
  TbxOvalPaint(TbxRect{260, 160, 330, 260});
  TbxPortClipRect(kCardFrame);
  TbxPortSetOrigin(-10, -5);
  TbxForeColorIndexed(205);
  TbxRectFrame(TbxRect{255, 260, 300, 310});
  TbxPortSetOrigin(0, 0);
  TbxPictureComment(182, 0, TbxHandle{});
  TbxForeColorIndexed(33);
  TbxPenSizeSet(3, 2);
  TbxPenMode(kTbxPatXor);
  TbxPenMoveTo(250, 240);
  TbxPenLineTo(310, 318);
  TbxPenReset();
}

class Pictures : public testing::Test {
 protected:
  void SetUp() override { tbx::ResetPorts(); }
  void TearDown() override {
    tbx::ResetPorts();
    tbx::ResetLayerOptions();
  }
  static TbxPort Open(const TbxRect& bounds) {
    const TbxPort port = TbxPortNew(bounds, 0);
    TbxPortSet(port);
    return port;
  }
  static TbxHandle Picture(const std::vector<uint8_t>& bytes) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    TbxHandleLock(h);
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxHandleUnlock(h);
    return h;
  }
  static std::vector<uint8_t> HandleBytes(TbxHandle h) {
    TbxHandleLock(h);
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    std::vector<uint8_t> out(p, p + TbxHandleGetSize(h));
    TbxHandleUnlock(h);
    return out;
  }
  static bool AllWhite(TbxPort port) {
    for (uint32_t pixel : TbxPortRaster(port)->pixels) {
      if (pixel != kWhite) return false;
    }
    return true;
  }
};

// The card drawn directly equals its golden; recorded, the port stays
// white; played into a new port, the card comes back pixel for pixel.
TEST_F(Pictures, GoldenCardRecordedAndPlayedBackPixelForPixel) {
  std::string error;
  ASSERT_TRUE(TbxFontsStart(&error)) << error;
  const TbxPort direct = Open(kCardFrame);
  DrawPictureCard();
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(direct), "picture_card"));

  const TbxPort recording = Open(kCardFrame);
  const TbxHandle picture = TbxPictureOpen(kCardFrame);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(TbxPictureRecording());
  EXPECT_FALSE(TbxPictureOpen(kCardFrame));  // one picture a port
  DrawPictureCard();
  TbxPictureClose();
  EXPECT_FALSE(TbxPictureRecording());
  EXPECT_TRUE(AllWhite(recording));
  const std::vector<uint8_t> bytes = HandleBytes(picture);
  ASSERT_GT(bytes.size(), 42u);
  EXPECT_EQ((bytes[0] << 8) | bytes[1], int(bytes.size() & 0xFFFF));
  EXPECT_EQ(bytes[bytes.size() - 2], 0x00);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xFF);
  TbxRect frame{};
  ASSERT_TRUE(TbxPictureGetFrame(picture, &frame));
  EXPECT_EQ(frame.bottom, 320);

  const TbxPort played = Open(kCardFrame);
  TbxPenSizeSet(5, 5);
  TbxTextSize(30);
  ASSERT_EQ(TbxPictureDraw(picture, kCardFrame), kNoErr);
  const TbxRaster& want = *TbxPortRaster(direct);
  const TbxRaster& got = *TbxPortRaster(played);
  size_t differ = 0;
  for (size_t i = 0; i < want.pixels.size(); ++i) differ += want.pixels[i] != got.pixels[i];
  EXPECT_EQ(differ, 0u);
  // The port's own state is back after the picture.
  EXPECT_EQ(TbxPenPosition().h, 0);
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  EXPECT_EQ(m.ascent, TbxFontMetricsOf(0, 30, 0).ascent);

  // Drawn twice as large into a bigger port it plays too, scaled.
  const TbxPort big = Open(TbxRect{0, 0, 640, 640});
  ASSERT_EQ(TbxPictureDraw(picture, TbxRect{0, 0, 640, 640}), kNoErr);
  EXPECT_EQ(TbxPixelGet(2 * 10, 2 * 10), TbxPixelGet(2 * 10 + 1, 2 * 10 + 1));
  EXPECT_FALSE(AllWhite(big));
  TbxPictureDispose(picture);
}

// Big-endian fields for pictures written by hand.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& W(std::initializer_list<int> words) {
    for (int w : words) b.push_back(uint8_t(w >> 8)), b.push_back(uint8_t(w));
    return *this;
  }
  Bytes& B(std::initializer_list<int> bytes) {
    for (int x : bytes) b.push_back(uint8_t(x));
    return *this;
  }
};

// A version-2 picture written from the opcode tables: a clip, pen and
// pattern state, rectangles, a same-rectangle verb, lines, an RGB colour, a
// region, a packed bitmap, packed direct pixels, a comment, a reserved
// opcode, a compressed image and a pixel pattern, all with their own data
// sizes.
Bytes HandWritten() {
  Bytes p;
  p.W({0, 0, 0, 40, 40, 0x0011, 0x02FF, 0x0C00, 0xFFFE, 0, 0x48, 0, 0x48, 0, 0, 0, 40, 40, 0, 0});
  p.W({0x0001, 10, 0, 0, 40, 40});                                    // clip: the frame
  p.W({0x0009}).B({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});  // pen pattern grey
  p.W({0x0031, 2, 2, 10, 12});                                        // paintRect
  p.W({0x0009}).B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  p.W({0x0007, 1, 2});           // pen 2 wide, 1 high
  p.W({0x0038});                 // frameSameRect
  p.W({0x0020, 20, 2, 20, 12});  // line (2,20)-(12,20)
  p.W({0x0023}).B({0, 5});       // short line from: down 5
  p.W({0x001A, 0xFFFF, 0, 0});   // red
  p.W({0x0081, 28, 2, 14, 12, 24, 2, 14, 24, 0x7FFF, 12, 14, 24, 0x7FFF, 0x7FFF});  // paintRgn
  p.W({0x0024, 3}).B({1, 2, 3, 0});               // reserved: a length and its data
  p.W({0x00A1, 100, 4}).B({'a', 'b', 'c', 'd'});  // long comment
  p.W({0x0004}).B({kTbxBold, 0});                 // text face, padded
  // A 16 by 2 bitmap, packed (row bytes 2 < 8 stores rows as they are).
  p.W({0x0090, 2, 0, 0, 2, 16, 0, 0, 2, 16, 30, 20, 32, 36, kTbxSrcCopy})
      .B({0xF0, 0x0F, 0xFF, 0x00});
  // Direct pixels: 4 by 1, packed planes (row bytes 16, three planes).
  p.W({0x009A, 0,    0xFF, 0x8010, 0,  0, 1, 4, 0, 4, 0, 0, 0x48,
       0,      0x48, 0,    16,     32, 3, 8, 0, 0, 0, 0, 0, 0});
  p.W({0, 0, 1, 4, 34, 20, 35, 24, kTbxSrcCopy});
  // Planes R 0 0 0 0, G 0 80 0 0, B 0 0 0 80: four zeros, then eight bytes as they are.
  p.B({11, 0xFD, 0x00, 0x07, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80});
  p.W({0x8200, 0, 6}).B({1, 2, 3, 4, 5, 6});  // compressed image: read away
  p.W({0x0030, 36, 30, 38, 38});              // frameRect after it
  // A colour fill pattern (type 1): its one-bit grey, then an 8 by 8 map of
  // two bits a pixel, a two-entry table and unpacked rows, all read past.
  p.W({0x0014, 1}).B({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
  p.W({0x8002, 0, 0, 8, 8, 0, 0, 0, 0, 0x48, 0, 0x48, 0, 0, 2, 1, 2, 0, 0, 0, 0, 0, 0});
  p.W({0, 0, 0, 1, 0, 0xFFFF, 0xFFFF, 0xFFFF, 1, 0, 0, 0});
  p.W({0x5555, 0, 0x5555, 0, 0x5555, 0, 0x5555, 0});
  p.W({0x0054, 28, 2, 38, 14});  // fillOval
  p.W({0x00FF});
  return p;
}

// The same drawing through the calls.
void DrawHandWritten() {
  TbxPenPat(*TbxQDPattern(TbxQDPatternKind::kGray));
  TbxRectPaint(TbxRect{2, 2, 10, 12});
  TbxPenPat(*TbxQDPattern(TbxQDPatternKind::kBlack));
  TbxPenSizeSet(2, 1);
  TbxRectFrame(TbxRect{2, 2, 10, 12});
  TbxPenMoveTo(2, 20);
  TbxPenLineTo(12, 20);
  TbxPenLineTo(12, 25);
  TbxRGBForeColor(TbxColor48{0xFFFF, 0, 0});
  TbxRegionPaint(TbxRegion::FromRect(TbxRect{2, 14, 12, 24}));
  TbxPixMap bits;
  ASSERT_EQ(TbxPixMapNew(&bits, TbxRect{0, 0, 2, 16}, 1), kNoErr);
  bits.data = {0xF0, 0x0F, 0xFF, 0x00};
  TbxPixelsCopy(TbxPixelSourceOfMap(bits), TbxRect{0, 0, 2, 16}, TbxRect{30, 20, 32, 36},
                kTbxSrcCopy, nullptr);
  TbxPixMap direct;
  ASSERT_EQ(TbxPixMapNew(&direct, TbxRect{0, 0, 1, 4}, 32), kNoErr);
  TbxPixMapSet(&direct, 1, 0, 0xFF008000u);
  TbxPixMapSet(&direct, 3, 0, 0xFF000080u);
  TbxPixelsCopy(TbxPixelSourceOfMap(direct), TbxRect{0, 0, 1, 4}, TbxRect{34, 20, 35, 24},
                kTbxSrcCopy, nullptr);
  TbxRectFrame(TbxRect{36, 30, 38, 38});
  TbxOvalFill(TbxRect{28, 2, 38, 14}, *TbxQDPattern(TbxQDPatternKind::kGray));
}

TEST_F(Pictures, AHandWrittenPictureDrawsWhatItsOpcodesSay) {
  const TbxPort want = Open(TbxRect{0, 0, 40, 40});
  DrawHandWritten();
  const TbxPort got = Open(TbxRect{0, 0, 40, 40});
  const TbxHandle picture = Picture(HandWritten().b);
  ASSERT_EQ(TbxPictureDraw(picture, TbxRect{0, 0, 40, 40}), kNoErr);
  EXPECT_EQ(TbxPortRaster(got)->pixels, TbxPortRaster(want)->pixels);
  EXPECT_EQ(TbxPixelGet(3, 2), kBlack);
  EXPECT_EQ(TbxPixelGet(20, 7), 0xFFFF0000u);  // the region, in red
  EXPECT_EQ(TbxPixelGet(21, 34), 0xFFFF8000u);
  EXPECT_EQ(TbxPixelGet(9, 33), 0xFFFF0000u);  // the pixel pattern's one-bit grey
  EXPECT_EQ(TbxPixelGet(8, 33), kWhite);       // green ink coloured by the red fore colour
  // Version 1: byte opcodes, no padding.
  const TbxPort old = Open(TbxRect{0, 0, 10, 10});
  const TbxHandle v1 =
      Picture(Bytes().W({0, 0, 0, 10, 10}).B({0x11, 0x01, 0x31}).W({1, 1, 4, 4}).B({0xFF}).b);
  ASSERT_EQ(TbxPictureDraw(v1, TbxRect{0, 0, 10, 10}), kNoErr);
  EXPECT_EQ(TbxPixelGet(2, 2), kBlack);
  EXPECT_EQ(TbxPixelGet(4, 4), kWhite);
  // A bitmap of no width (rows of no bytes) plays as nothing.
  const TbxHandle empty = Picture(Bytes()
                                      .W({0, 0, 0, 10, 10, 0x0011, 0x02FF, 0x0090, 0, 0, 0,     2,
                                          0, 0, 0, 2,  0,  0,      0,      2,      0, 0, 0x00FF})
                                      .b);
  EXPECT_EQ(TbxPictureDraw(empty, TbxRect{0, 0, 10, 10}), kNoErr);
  (void)old;
}

// With the transparent-picture option on (and the opaque one off) the
// picture's white leaves what lay under it; its ink paints as ever.
TEST_F(Pictures, TheTransparentOptionLetsThePicturesWhiteShowThrough) {
  Open(TbxRect{0, 0, 20, 20});
  const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 20, 20});
  TbxRectErase(TbxRect{0, 0, 20, 20});
  TbxRectPaint(TbxRect{5, 5, 15, 15});
  TbxPictureClose();
  ASSERT_TRUE(picture);
  struct Case {
    int32_t opaque, transparent;
    bool showsThrough;
  };
  const Case cases[] = {{0, 0, false}, {0, 1, true}, {1, 1, false}, {1, 0, false}};
  constexpr uint32_t kRed = 0xFFFF0000u;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opaque << "/" << c.transparent);
    Open(TbxRect{0, 0, 30, 30});
    TbxRGBForeColor(TbxColor48{0xFFFF, 0, 0});
    TbxRectPaint(TbxRect{0, 0, 30, 30});
    TbxRGBForeColor(TbxColor48{0, 0, 0});
    TbxLayerOptionSet(kLayerOptionOpaquePictures, c.opaque);
    TbxLayerOptionSet(kLayerOptionTransparentPictures, c.transparent);
    ASSERT_EQ(TbxPictureDraw(picture, TbxRect{5, 5, 25, 25}), kNoErr);
    EXPECT_EQ(TbxPixelGet(6, 6), c.showsThrough ? kRed : kWhite);
    EXPECT_EQ(TbxPixelGet(15, 15), kBlack);
    EXPECT_EQ(TbxPixelGet(2, 2), kRed) << "outside the picture";
  }
  // A picture partly outside the port: what lies inside still shows through.
  Open(TbxRect{0, 0, 30, 30});
  TbxRGBForeColor(TbxColor48{0xFFFF, 0, 0});
  TbxRectPaint(TbxRect{0, 0, 30, 30});
  TbxLayerOptionSet(kLayerOptionTransparentPictures, 1);
  TbxLayerOptionSet(kLayerOptionOpaquePictures, 0);
  ASSERT_EQ(TbxPictureDraw(picture, TbxRect{-8, 20, 12, 40}), kNoErr);
  EXPECT_EQ(TbxPixelGet(21, 0), kRed);
  EXPECT_EQ(TbxPixelGet(26, 0), kBlack);
  TbxPictureDispose(picture);
}

// A compressed image goes to the program's routine, which reads within the
// opcode only; what it leaves is read away and the picture plays on.
struct CompressedCall {
  uint16_t opcode = 0;
  std::vector<uint8_t> read;
  bool pastEnd = true;
  TbxRect frame{}, dst{};
};
CompressedCall gCompressed;

void ReadSomeOfTheImage(const TbxPictureReadProc& read, const TbxRect& frame, const TbxRect& dst,
                        uint16_t opcode) {
  gCompressed.opcode = opcode;
  gCompressed.frame = frame;
  gCompressed.dst = dst;
  gCompressed.read.resize(6);
  if (!read(gCompressed.read.data(), 6)) gCompressed.read.clear();
  uint8_t rest[5];
  gCompressed.pastEnd = read(rest, 5);  // 4 are left
}

TEST_F(Pictures, CompressedImagesGoToTheProgramsRoutine) {
  const TbxPort want = Open(TbxRect{0, 0, 40, 40});
  DrawHandWritten();
  const TbxPort got = Open(TbxRect{0, 0, 40, 40});
  TbxSetCompressedPictureProc(&ReadSomeOfTheImage);
  const TbxHandle picture = Picture(HandWritten().b);
  ASSERT_EQ(TbxPictureDraw(picture, TbxRect{0, 0, 40, 40}), kNoErr);
  TbxSetCompressedPictureProc(nullptr);
  EXPECT_EQ(TbxPortRaster(got)->pixels, TbxPortRaster(want)->pixels);
  EXPECT_EQ(gCompressed.opcode, 0x8200);
  EXPECT_EQ(gCompressed.read, (std::vector<uint8_t>{0, 0, 0, 6, 1, 2}));
  EXPECT_FALSE(gCompressed.pastEnd);
  EXPECT_EQ(gCompressed.dst.bottom, 40);
}

// Every way a picture can be damaged stops it with kParamErr, reading only
// its own bytes (the sanitizers see any read past them).
TEST_F(Pictures, DamagedPicturesStopWithAnError) {
  Open(TbxRect{0, 0, 40, 40});
  const std::vector<uint8_t> good = HandWritten().b;
  for (size_t size = 1; size < good.size(); ++size) {
    const TbxHandle h = Picture(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(size)));
    ASSERT_EQ(TbxPictureDraw(h, TbxRect{0, 0, 40, 40}), kParamErr) << "cut at " << size;
    TbxHandleDispose(h);
  }
  const std::vector<uint8_t> head(good.begin(), good.begin() + 40);  // through the header
  struct Case {
    const char* name;
    std::vector<uint8_t> ops;
  };
  // A pixel map's fields after its row bytes and bounds: version, pack type
  // and size, resolutions, pixel type and size, components, their size,
  // plane bytes, table and reserved.
  auto pixmap = [](Bytes& p, int packType, int pixelSize, int components) {
    p.W({0, packType, 0, 0, 0x48, 0, 0x48, 0, 0, pixelSize, components, 8, 0, 0, 0, 0, 0, 0});
  };
  Bytes indexed, direct;
  indexed.W({0x0090, 0x8002, 0, 0, 1, 2});
  pixmap(indexed, 0, 8, 1);
  indexed.W({0, 0, 0, 0, 0, 0, 0, 0});               // table: one entry, value 0
  indexed.W({0, 0, 1, 2, 0, 0, 1, 2, 0}).B({5, 0});  // rects, mode, a pixel of value 5
  direct.W({0x009A, 0, 0xFF, 0x8004, 0, 0, 1, 1});
  pixmap(direct, 0, 24, 3);
  direct.W({0, 0, 1, 1, 0, 0, 1, 1, 0}).B({0, 0, 0, 0});
  const Case cases[] = {
      {"region size below its head", Bytes().W({0x0001, 8, 0, 0, 4, 4}).b},
      {"region line h values out of order",
       Bytes().W({0x0081, 28, 0, 0, 4, 4, 0, 3, 1, 0x7FFF, 4, 1, 3, 0x7FFF, 0x7FFF}).b},
      {"region line with an odd count",
       Bytes().W({0x0081, 24, 0, 0, 4, 4, 0, 1, 0x7FFF, 4, 1, 0x7FFF, 0x7FFF}).b},
      {"region left open", Bytes().W({0x0081, 20, 0, 0, 4, 4, 0, 1, 3, 0x7FFF, 0x7FFF}).b},
      {"polygon size not of whole points", Bytes().W({0x0071, 12, 0, 0, 4, 4, 1}).b},
      {"long polygon count not its length",
       Bytes().W({0x00D1, 0, 16, 0, 0, 4, 4, 0, 2, 0, 0, 4, 4}).b},
      {"long polygon points past the end", Bytes().W({0x00D1, 0, 20, 0, 0, 4, 4, 0, 2, 0, 0}).b},
      {"bitmap row bytes short of its width",
       Bytes().W({0x0090, 1, 0, 0, 2, 16, 0, 0, 2, 16, 0, 0, 2, 16, 0, 0}).b},
      {"packed row that overflows",
       Bytes().W({0x0098, 8, 0, 0, 1, 64, 0, 0, 1, 64, 0, 0, 1, 64, 0}).B({3, 0xF0, 0xAA, 0}).b},
      {"pixel value without a colour", indexed.b},
      {"direct pixels of an unknown size", direct.b},
      {"a length past the end", Bytes().W({0x00A1, 1, 400}).b},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = head;
    bytes.insert(bytes.end(), c.ops.begin(), c.ops.end());
    bytes.insert(bytes.end(), {0x00, 0xFF});
    const TbxHandle h = Picture(bytes);
    EXPECT_EQ(TbxPictureDraw(h, TbxRect{0, 0, 40, 40}), kParamErr) << c.name;
  }
  // Neither version 1 nor 2.
  std::vector<uint8_t> bad = good;
  bad[13] = 0xFE;
  EXPECT_EQ(TbxPictureDraw(Picture(bad), TbxRect{0, 0, 40, 40}), kParamErr);
  EXPECT_EQ(TbxPictureDraw(TbxHandle{}, TbxRect{0, 0, 40, 40}), kParamErr);
}

// A polygon of more points than a polygon record counts (a zigzag of
// 20,000 points over the port) is recorded whole under the long polygon
// opcode and plays back to the pixels it draws directly, framed and
// painted.
TEST_F(Pictures, APolygonOfMorePointsThanARecordCountsPlaysBackWhole) {
  constexpr int kPoints = 20000;
  static_assert(kPoints > 16381);
  const TbxRect frame{0, 0, 100, 200};
  auto polygon = [] {
    TbxPolygonOpen();
    TbxPenMoveTo(0, 0);
    for (int i = 1; i < kPoints; ++i) {
      // Across the port and back every 400 points, one pixel further down
      // each time, so the last points lie far below the first ones.
      const int step = i % 400;
      TbxPenLineTo(int16_t(step < 200 ? step : 399 - step), int16_t(i / 200));
    }
    TbxPenLineTo(0, 0);
    return TbxPolygonClose();
  };
  for (const bool paint : {false, true}) {
    const TbxPort direct = Open(frame);
    const TbxPolygon shape = polygon();
    ASSERT_EQ(shape.points.size(), size_t(kPoints) + 1);
    if (paint) TbxPolygonPaint(shape);
    else TbxPolygonFrame(shape);
    const TbxHandle picture = TbxPictureOpen(frame);
    if (paint) TbxPolygonPaint(shape);
    else TbxPolygonFrame(shape);
    TbxPictureClose();
    const std::vector<uint8_t> bytes = HandleBytes(picture);
    const uint8_t op[] = {0x00, uint8_t(paint ? 0xD1 : 0xD0)};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), op, op + 2), bytes.end());
    EXPECT_GT(bytes.size(), size_t(kPoints) * 4);
    const TbxPort played = Open(frame);
    ASSERT_EQ(TbxPictureDraw(picture, frame), kNoErr);
    EXPECT_EQ(TbxPortRaster(played)->pixels, TbxPortRaster(direct)->pixels) << paint;
    EXPECT_FALSE(AllWhite(played));
  }
}

// What the replaced procedures saw, for the test below.
struct Seen {
  std::vector<TbxRect> rects;
  std::vector<int16_t> verbs;
  std::vector<std::string> comments;
  std::string text;
  int bits = 0;
};
Seen gSeen;

// A record that notes each call and hands rectangles on to the standard
// procedure, as a caller's filter does.
TbxProcs NotingProcs() {
  TbxProcs procs{};
  TbxProcsSetStd(&procs);
  procs.rect = [](int16_t verb, const TbxRect& r) {
    gSeen.rects.push_back(r);
    gSeen.verbs.push_back(verb);
    TbxStdRect(verb, r);
  };
  procs.text = [](int16_t n, const char* t, TbxPoint, TbxPoint) {
    gSeen.text.append(t, size_t(n));
  };
  procs.comment = [](int16_t kind, int16_t size, const uint8_t* data) {
    gSeen.comments.push_back(std::to_string(kind) + ":" +
                             std::string(reinterpret_cast<const char*>(data), size_t(size)));
  };
  procs.bits = [](const TbxPixelSource&, const TbxRect&, const TbxRect&, int16_t,
                  const TbxRegion*) { ++gSeen.bits; };
  return procs;
}

TEST_F(Pictures, PlayingCallsThePortsProceduresWithMappedCoordinates) {
  gSeen = Seen{};
  Open(TbxRect{0, 0, 20, 20});
  const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 20, 20});
  TbxRectPaint(TbxRect{2, 4, 6, 10});
  TbxRectFill(TbxRect{10, 10, 12, 12}, *TbxQDPattern(TbxQDPatternKind::kGray));
  TbxPenMoveTo(1, 15);
  TbxStringDraw("hi", 2);
  const TbxHandle data = TbxHandleNew(3);
  TbxHandleLock(data);
  std::memcpy(TbxHandleDeref(data), "xyz", 3);
  TbxHandleUnlock(data);
  TbxPictureComment(150, 3, data);
  TbxPictureComment(151, 0, TbxHandle{});
  TbxPixMap one;
  ASSERT_EQ(TbxPixMapNew(&one, TbxRect{0, 0, 1, 1}, 1), kNoErr);
  TbxPixelsCopy(TbxPixelSourceOfMap(one), TbxRect{0, 0, 1, 1}, TbxRect{0, 0, 1, 1}, kTbxSrcCopy,
                nullptr);
  TbxPictureClose();

  const TbxPort port = Open(TbxRect{0, 0, 40, 40});
  const TbxProcs procs = NotingProcs();
  TbxPortSetProcs(port, &procs);
  EXPECT_EQ(TbxPortGetProcs(port), &procs);
  ASSERT_EQ(TbxPictureDraw(picture, TbxRect{0, 0, 40, 40}), kNoErr);
  ASSERT_EQ(gSeen.rects.size(), 2u);
  EXPECT_EQ(gSeen.rects[0].top, 4);  // twice the frame
  EXPECT_EQ(gSeen.rects[0].right, 20);
  EXPECT_EQ(gSeen.verbs[1], kTbxFill);
  EXPECT_EQ(gSeen.text, "hi");
  EXPECT_EQ(gSeen.comments, (std::vector<std::string>{"150:xyz", "151:"}));
  EXPECT_EQ(gSeen.bits, 1);
  // The standard procedure drew what the filter passed on: the fill in grey.
  EXPECT_EQ(TbxPixelGet(20, 20), kBlack);
  EXPECT_EQ(TbxPixelGet(21, 20), kWhite);
  // Calls on the port go through its procedures too.
  TbxRectFrame(TbxRect{0, 0, 3, 3});
  EXPECT_EQ(gSeen.rects.size(), 3u);
  TbxPortSetProcs(port, nullptr);
  TbxRectFrame(TbxRect{0, 0, 3, 3});
  EXPECT_EQ(gSeen.rects.size(), 3u);
}

// The smallest picture, byte for byte as doc/formats/picture.md shows it.
TEST_F(Pictures, TheWriterMakesTheDocumentedBytes) {
  Open(TbxRect{0, 0, 10, 10});
  const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 10, 10});
  TbxRectPaint(TbxRect{1, 1, 4, 4});
  TbxPictureClose();
  const std::vector<uint8_t> want =
      Bytes()
          .W({0x0040, 0, 0, 10, 10, 0x0011, 0x02FF})
          .W({0x0C00, 0xFFFE, 0, 0x48, 0, 0x48, 0, 0, 0, 10, 10, 0, 0})
          .W({0x0001, 10, 0, 0, 10, 10, 0x0031, 1, 1, 4, 4, 0x00FF})
          .b;
  EXPECT_EQ(HandleBytes(picture), want);
}

// A bits procedure that replaces the caller's mask hands the standard one an
// empty region for "no mask": the copy is drawn whole.  A copy whose mask
// lets nothing through draws nothing.
TEST_F(Pictures, TheStandardBitsProcedureTakesAnEmptyMaskAsNone) {
  Open(TbxRect{0, 0, 8, 8});
  TbxPixMap ink;
  ASSERT_EQ(TbxPixMapNew(&ink, TbxRect{0, 0, 4, 4}, 1), kNoErr);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) TbxPixMapSet(&ink, x, y, 1);
  }
  const TbxRegion none = TbxRegion::FromRect(TbxRect{1, 1, 1, 1});
  ASSERT_EQ(TbxPixelsCopy(TbxPixelSourceOfMap(ink), TbxRect{0, 0, 4, 4}, TbxRect{0, 0, 4, 4},
                          kTbxSrcCopy, &none),
            kNoErr);
  EXPECT_EQ(TbxPixelGet(1, 1), kWhite);
  TbxStdBits(TbxPixelSourceOfMap(ink), TbxRect{0, 0, 4, 4}, TbxRect{0, 0, 4, 4}, kTbxSrcCopy,
             &none);
  EXPECT_EQ(TbxPixelGet(1, 1), kBlack);
  EXPECT_EQ(TbxPixelGet(3, 3), kBlack);
}

TEST_F(Pictures, RecordingNeedsAPortAndAFailedCloseLeavesAnEmptyHandle) {
  EXPECT_FALSE(TbxPictureOpen(TbxRect{0, 0, 5, 5}));
  TbxPictureClose();  // nothing to close
  Open(TbxRect{0, 0, 20, 20});
  const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 20, 20});
  TbxOvalPaint(TbxRect{0, 0, 20, 20});
  tbx::FailAllocation(1);
  TbxPictureClose();
  EXPECT_EQ(TbxMemoryError(), kMemFullErr);
  EXPECT_EQ(TbxHandleGetSize(picture), 0);
  EXPECT_FALSE(TbxPictureRecording());
  EXPECT_EQ(TbxPictureDraw(picture, TbxRect{0, 0, 20, 20}), kParamErr);
}

}  // namespace
