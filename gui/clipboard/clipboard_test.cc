// The clipboard scrap and the bridge under it: text line ends both ways,
// the pieces of a long text, named flavours with their length, lengths
// that reach past their block, pictures to bitmaps and back, a 1-bit bitmap
// inverted, the embedded-metafile header, clipboard changes before and
// after the start-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/clipboard/clipboard_bridge.h"
#include "gui/clipboard/scrap.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "shell/app/tools_app_main.h"

namespace {

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

std::string Got(OSType type) {
  const TbxHandle h = TbxHandleNew(0);
  const int32_t n = TbxClipboardGet(h, type, nullptr);
  std::string out = n > 0 ? std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(n))
                          : (n < 0 ? "absent " + std::to_string(n) : "");
  TbxHandleDispose(h);
  return out;
}

class Bridge : public testing::Test {
 protected:
  void SetUp() override {
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    ResetClipboardBridge();
    tbx::ResetClipboard();
    InstallClipboardBridge();
  }
  void TearDown() override {
    RemoveClipboardBridge();
    ResetClipboardBridge();
    tbx::ResetClipboard();
    SetProgramStartUpFinished(false);
    if (madeMgr_) DeleteGlobalMemoryMgr();
  }
  bool madeMgr_ = false;
};

TEST_F(Bridge, TextLineEndsGoOutAsCrLfAndComeBackAsCr) {
  ASSERT_EQ(TbxClipboardPut(3, TbxFourCC("TEXT"), "a\rb"), 0);
  std::vector<uint8_t> native;
  ASSERT_TRUE(TbxSystemClipboardGet(kTbxCfText, &native));
  EXPECT_EQ(Bytes(native), std::string("a\r\nb\0", 5));
  tbx::ClipboardSetByOtherProgram(kTbxCfText, "a\r\nb", 4);
  EXPECT_EQ(Got(TbxFourCC("TEXT")), "a\rb");
  // A CR already followed by LF gets no second LF; a Mac Roman letter
  // becomes UTF-8 and comes back.
  ASSERT_EQ(TbxClipboardPut(5, TbxFourCC("TEXT"), "x\r\ny\x8E"), 0);
  ASSERT_TRUE(TbxSystemClipboardGet(kTbxCfText, &native));
  EXPECT_EQ(Bytes(native), std::string("x\r\ny\xC3\xA9\0", 7));
  EXPECT_EQ(Got(TbxFourCC("TEXT")), "x\ry\x8E");
}

// Text another program of the X11 desktop put there has LF line ends: each
// LF is a line end of the program's text, in both kinds of text.
TEST_F(Bridge, LoneLineFeedsComeInAsLineEnds) {
  tbx::ClipboardSetByOtherProgram(kTbxCfText, "one\ntwo\n\nthree", 15);
  EXPECT_EQ(Got(TbxFourCC("TEXT")), "one\rtwo\r\rthree");
  const std::u16string wide = u"one\ntwo\r\nthree";
  std::vector<uint8_t> block(
      reinterpret_cast<const uint8_t*>(wide.c_str()),
      reinterpret_cast<const uint8_t*>(wide.c_str()) + (wide.size() + 1) * 2);
  tbx::ClipboardSetByOtherProgram(kTbxCfUnicodeText, block.data(), int32_t(block.size()));
  EXPECT_EQ(Got(TbxFourCC("TEXT")), "one\rtwo\rthree");
  const std::u16string want = u"one\rtwo\rthree";
  EXPECT_EQ(Got(TbxFourCC("utxt")),
            std::string(reinterpret_cast<const char*>(want.data()), want.size() * 2));
}

TEST_F(Bridge, UnicodeTextKeepsItsLineRuleAndItsZero) {
  const std::u16string text = u"a\rb\u20ac";
  ASSERT_EQ(TbxClipboardPut(int32_t(text.size() * 2), TbxFourCC("utxt"), text.data()), 0);
  std::vector<uint8_t> block;
  ASSERT_TRUE(TbxSystemClipboardGet(kTbxCfUnicodeText, &block));
  const std::u16string want = u"a\r\nb\u20ac";
  ASSERT_EQ(block.size(), (want.size() + 1) * 2);
  EXPECT_EQ(std::memcmp(block.data(), want.c_str(), block.size()), 0);
  const std::string back = Got(TbxFourCC("utxt"));
  EXPECT_EQ(back, std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  TbxSystemClipboardEmpty();
  TbxSystemClipboardSet(kTbxCfUnicodeText, block.data(), int32_t(block.size()));
  EXPECT_EQ(Got(TbxFourCC("TEXT")), "a\rb\xDB");  // through Mac Roman
}

TEST_F(Bridge, LongTextsConvertInPiecesOf16384) {
  const std::string text(40000, 'q');
  ASSERT_EQ(TbxClipboardPut(int32_t(text.size()), TbxFourCC("TEXT"), text.data()), 0);
  EXPECT_EQ(GetClipboardBridgeState().lastPieces, (std::vector<int32_t>{16384, 16384, 7232}));
  EXPECT_EQ(Got(TbxFourCC("TEXT")).size(), 40000u);
  EXPECT_EQ(GetClipboardBridgeState().lastPieces, (std::vector<int32_t>{16384, 16384, 7232}));
  // A piece never splits a character: a two-byte letter across 16384.
  std::string utf8(16383, 'a');
  utf8 += "\xC3\xA9";
  utf8 += "zz";
  tbx::ClipboardSetByOtherProgram(kTbxCfText, utf8.data(), int32_t(utf8.size()));
  const std::string back = Got(TbxFourCC("TEXT"));
  ASSERT_EQ(back.size(), 16386u);
  EXPECT_EQ(uint8_t(back[16383]), 0x8E);
  EXPECT_EQ(GetClipboardBridgeState().lastPieces, (std::vector<int32_t>{16383, 4}));
}

TEST_F(Bridge, OtherFlavoursTravelUnderTheirNameWithTheirLength) {
  ASSERT_EQ(TbxClipboardPut(4, TbxFourCC("abcd"), "wxyz"), 0);
  const uint32_t format = TbxSystemClipboardRegisterFormat("MAC abcd");
  std::vector<uint8_t> block;
  ASSERT_TRUE(TbxSystemClipboardGet(format, &block));
  EXPECT_EQ(Bytes(block), std::string("\x04\0\0\0wxyz", 8));
  EXPECT_EQ(Got(TbxFourCC("abcd")), "wxyz");
  ASSERT_EQ(TbxClipboardPut(2, TbxFourCC("RTF "), "{}"), 0);
  ASSERT_TRUE(TbxSystemClipboardGet(TbxSystemClipboardRegisterFormat("Rich Text Format"), &block));
  EXPECT_EQ(Bytes(block), "{}");
  EXPECT_EQ(Got(TbxFourCC("RTF ")), "{}");
  EXPECT_EQ(Got(TbxFourCC("none")), "absent -102");
}

// A length in front larger than its block is no data.
TEST_F(Bridge, ALengthPastItsBlockReadsAsAbsent) {
  ASSERT_EQ(TbxClipboardPut(1, TbxFourCC("abcd"), "x"), 0);
  const uint32_t format = TbxSystemClipboardRegisterFormat("MAC abcd");
  const uint8_t lying[] = {0x00, 0x01, 0x00, 0x00, 'x'};
  TbxSystemClipboardSet(format, lying, sizeof lying);
  EXPECT_EQ(Got(TbxFourCC("abcd")), "absent -102");
  const uint8_t shortBlock[] = {1, 0};
  TbxSystemClipboardSet(format, shortBlock, sizeof shortBlock);
  EXPECT_EQ(Got(TbxFourCC("abcd")), "absent -102");
  const uint32_t pict = TbxSystemClipboardRegisterFormat("Mac-PICT");
  TbxSystemClipboardSet(pict, lying, sizeof lying);
  EXPECT_EQ(Got(TbxFourCC("PICT")), "absent -102");
}

TbxHandle RedSquare() {
  TbxPort port = 0;
  const TbxRect bounds{0, 0, 4, 6};
  EXPECT_EQ(TbxOffscreenNew(bounds, 32, &port), 0);
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port);
  const TbxHandle picture = TbxPictureOpen(bounds);
  TbxRGBForeColor(TbxColor48{0xFFFF, 0, 0});
  TbxRectPaint(TbxRect{1, 1, 3, 5});
  TbxPictureClose();
  TbxPortSet(previous);
  TbxPortDispose(port);
  return picture;
}

TEST_F(Bridge, APictureAlsoGoesAsABitmapAndComesBackWhole) {
  const TbxHandle picture = RedSquare();
  ASSERT_TRUE(picture);
  const int32_t size = TbxHandleGetSize(picture);
  const std::string bytes(static_cast<const char*>(TbxHandleDeref(picture)), size_t(size));
  ASSERT_EQ(TbxClipboardPut(size, TbxFourCC("PICT"), bytes.data()), 0);
  std::vector<uint8_t> bitmap;
  ASSERT_TRUE(TbxSystemClipboardGet(kTbxCfBitmap, &bitmap));
  ASSERT_EQ(bitmap.size(), 8u + 6 * 4 * 4);
  uint32_t corner, inside;
  std::memcpy(&corner, bitmap.data() + 8, 4);
  std::memcpy(&inside, bitmap.data() + 8 + (1 * 6 + 1) * 4, 4);
  EXPECT_EQ(corner & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(inside & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Got(TbxFourCC("PICT")), bytes);
  // Another program's bitmap alone becomes a picture of its pixels.
  const std::vector<uint8_t> only = bitmap;
  tbx::ClipboardSetByOtherProgram(kTbxCfBitmap, only.data(), int32_t(only.size()));
  const std::string made = Got(TbxFourCC("PICT"));
  ASSERT_GT(made.size(), 10u);
  const TbxHandle copy = TbxHandleNew(int32_t(made.size()));
  std::memcpy(TbxHandleDeref(copy), made.data(), made.size());
  TbxRect frame{};
  ASSERT_TRUE(TbxPictureGetFrame(copy, &frame));
  EXPECT_EQ(frame.right - frame.left, 6);
  EXPECT_EQ(frame.bottom - frame.top, 4);
  TbxPort port = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 4, 6}, 32, &port), 0);
  TbxPortSet(port);
  TbxPictureDraw(copy, TbxRect{0, 0, 4, 6});
  EXPECT_EQ(TbxPortRaster(port)->At(2, 2) & 0xFFFFFF, 0xFF0000u);
  TbxPortSet(0);
  TbxPortDispose(port);
  TbxHandleDispose(copy);
  TbxHandleDispose(picture);
}

// The picture the bridge made from another program's bitmap stays a picture
// when the program adds a flavour beside it, and another program's own
// picture put later is read with its length again.
TEST_F(Bridge, APictureMadeFromABitmapSurvivesAFlavourAddedBesideIt) {
  std::vector<uint8_t> bitmap(8 + 200 * 50 * 4, 0x80);
  const uint32_t w = 200, h = 50;
  std::memcpy(bitmap.data(), &w, 4);
  std::memcpy(bitmap.data() + 4, &h, 4);
  tbx::ClipboardSetByOtherProgram(kTbxCfBitmap, bitmap.data(), int32_t(bitmap.size()));
  const std::string made = Got(TbxFourCC("PICT"));
  ASSERT_GT(made.size(), 10u);
  ASSERT_EQ(TbxClipboardPut(3, TbxFourCC("abcd"), "xyz"), 0);
  EXPECT_EQ(Got(TbxFourCC("abcd")), "xyz");
  EXPECT_EQ(Got(TbxFourCC("PICT")), made);
  const std::string theirs("\x04\0\0\0PICT", 8);
  tbx::ClipboardSetByOtherProgram(TbxSystemClipboardRegisterFormat("Mac-PICT"), theirs.data(),
                                  int32_t(theirs.size()));
  EXPECT_EQ(Got(TbxFourCC("PICT")), "PICT");
}

TEST(BitmapToPicture, OneBitRowsAreInvertedAndBigBitmapsRefused) {
  ClipboardBitmap bitmap;
  bitmap.width = 8;
  bitmap.height = 2;
  bitmap.bitsPerPixel = 1;
  bitmap.topDown = false;  // the last row first
  bitmap.rows = {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
  int16_t error = 1;
  const TbxHandle picture = BitmapToPicture(bitmap, &error);
  ASSERT_TRUE(picture);
  EXPECT_EQ(error, 0);
  TbxPort port = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 2, 8}, 32, &port), 0);
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port);
  TbxPictureDraw(picture, TbxRect{0, 0, 2, 8});
  const TbxRaster* r = TbxPortRaster(port);
  // Row 0 is the stored second row, 0x0F: its set bits (white) on the
  // right, black on the left.
  EXPECT_EQ(r->At(0, 0) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(r->At(7, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(r->At(0, 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(r->At(7, 1) & 0xFFFFFF, 0x000000u);
  TbxPortSet(previous);
  TbxPortDispose(port);
  TbxHandleDispose(picture);

  ClipboardBitmap big;
  big.width = 15001;
  big.height = 1;
  EXPECT_FALSE(BitmapToPicture(big, &error));
  big.width = 3751;  // 32-bit rows over 15000 bytes
  big.rows.assign(size_t(3751) * 4, 0);
  EXPECT_FALSE(BitmapToPicture(big, &error));
  ClipboardBitmap missing;
  missing.width = 4;
  missing.height = 4;
  missing.rows.assign(8, 0);  // fewer rows than it says
  EXPECT_FALSE(BitmapToPicture(missing, &error));
  EXPECT_EQ(error, -108);
}

TEST(EmbeddedMetafile, TheHeaderIsReadOnlyWhereThePictureHoldsIt) {
  std::vector<uint8_t> picture(78, 0);
  std::memcpy(picture.data() + 58, "Qz05St", 6);
  picture[77] = 4;
  EXPECT_EQ(GetEmbeddedMetafileKind(picture.data(), 78), 4);
  picture[77] = 3;
  EXPECT_EQ(GetEmbeddedMetafileKind(picture.data(), 78), 3);
  picture[77] = 5;
  EXPECT_EQ(GetEmbeddedMetafileKind(picture.data(), 78), 0);
  picture[77] = 4;
  EXPECT_EQ(GetEmbeddedMetafileKind(picture.data(), 77), 0);  // too short for byte 77
  picture[60] = 'X';
  EXPECT_EQ(GetEmbeddedMetafileKind(picture.data(), 78), 0);
  EXPECT_EQ(GetEmbeddedMetafileKind(nullptr, 100), 0);
}

TEST_F(Bridge, ChangesCountOnlyAfterTheStartUp) {
  tbx::ClipboardSetByOtherProgram(kTbxCfText, "t", 1);
  TbxClipboardChanged();
  EXPECT_TRUE(GetClipboardBridgeState().conversionPending);
  EXPECT_EQ(GetClipboardBridgeState().changeCount, 0);
  Got(TbxFourCC("TEXT"));  // a get does the pending conversion
  EXPECT_FALSE(GetClipboardBridgeState().conversionPending);
  SetProgramStartUpFinished(true);
  TbxClipboardChanged();
  EXPECT_EQ(GetClipboardBridgeState().changeCount, 1);
  EXPECT_TRUE(GetClipboardBridgeState().textPresent);
  int32_t length = 0;
  EXPECT_EQ(
      ClipboardBridgeCallback(2, kTbxCfUnicodeText, nullptr, TbxHandle{}, 0, nullptr, &length), 0);
  EXPECT_EQ(ClipboardBridgeCallback(2, kTbxCfBitmap, nullptr, TbxHandle{}, 0, nullptr, &length), 1);
  EXPECT_EQ(ClipboardBridgeCallback(4, 0, nullptr, TbxHandle{}, 0, nullptr, &length), 1);
  EXPECT_EQ(GetClipboardBridgeState().option6, 64);
  TbxClipboardPut(1, TbxFourCC("TEXT"), "z");
  EXPECT_EQ(GetClipboardBridgeState().changeCount, 2);
  EXPECT_EQ(GetClipboardBridgeState().lastSize, 1);
}

// --- The clipboard scrap -------------------------------------------------------

class ClipScrap : public Bridge {};

TEST_F(ClipScrap, KnowsTextAndPicturesAndCountsUses) {
  VClipScrap scrap;
  ASSERT_EQ(scrap.GetFlavors().size(), 2u);
  scrap.AddFlavor(TbxFourCC("TEXT"));
  ASSERT_EQ(scrap.GetFlavors().size(), 2u);
  EXPECT_EQ(scrap.GetFlavors()[0].useCount, 2);
  scrap.AddFlavor(TbxFourCC("utxt"));
  EXPECT_EQ(scrap.GetFlavors().size(), 3u);
  ASSERT_EQ(TbxClipboardPut(2, TbxFourCC("TEXT"), "hi"), 0);
  EXPECT_EQ(scrap.UpdateAvailable(), 1);
  EXPECT_EQ(scrap.GetFlavors()[0].available, 1);
  EXPECT_EQ(scrap.GetFlavors()[1].available, 0);
  EXPECT_EQ(scrap.GetFlavorSize(TbxFourCC("TEXT")), 2);
  EXPECT_LT(scrap.GetFlavorSize(TbxFourCC("PICT")), 0);
  const TbxHandle data = scrap.GetFlavorData(TbxFourCC("TEXT"));
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(static_cast<const char*>(TbxHandleDeref(data)), 2), "hi");
  TbxHandleDispose(data);
  EXPECT_FALSE(scrap.GetFlavorData(TbxFourCC("PICT")));
}

TEST_F(ClipScrap, PutTextPutsUnicodeThenMacRoman) {
  VClipScrap scrap;
  VText text;
  text.FromUniCString(reinterpret_cast<const UniChar*>(u"d\u00e9j\u00e0"));
  ASSERT_TRUE(scrap.PutText(text));
  EXPECT_EQ(Got(TbxFourCC("TEXT")), "d\x8Ej\x88");
  EXPECT_EQ(scrap.GetFlavorSize(TbxFourCC("utxt")), 8);
  VText empty;
  TbxClipboardClear();
  ASSERT_TRUE(scrap.PutText(empty));
  EXPECT_EQ(scrap.GetFlavorSize(TbxFourCC("utxt")), 0);
  EXPECT_EQ(scrap.GetFlavorSize(TbxFourCC("TEXT")), 0);
  EXPECT_FALSE(scrap.HasFlavor(TbxFourCC("TEXT")));  // present, but empty
}

}  // namespace
