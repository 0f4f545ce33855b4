// The transfer modes on ARGB32 pixels and the colour tables.
#include "platform/tbx_transfer.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kFore = 0xFFFF0000u;  // red
constexpr uint32_t kBack = 0xFFFFFF00u;  // yellow
constexpr uint32_t kDest = 0xFF123456u;
constexpr uint32_t kInverted = 0xFFEDCBA9u;

TEST(TransferModes, OneBitSourceTable) {
  struct Case {
    int16_t mode;
    uint32_t ink, paper;  // the result over kDest for a set and a clear bit
  } cases[] = {
      {kTbxSrcCopy, kFore, kBack},       {kTbxSrcOr, kFore, kDest},
      {kTbxSrcXor, kInverted, kDest},    {kTbxSrcBic, kBack, kDest},
      {kTbxNotSrcCopy, kBack, kFore},    {kTbxNotSrcOr, kDest, kFore},
      {kTbxNotSrcXor, kDest, kInverted}, {kTbxNotSrcBic, kDest, kBack},
  };
  for (const Case& c : cases) {
    for (const int16_t mode : {c.mode, int16_t(c.mode + 8)}) {  // pattern modes alike
      SCOPED_TRACE(mode);
      EXPECT_EQ(TbxTransferBit(mode, true, kDest, kFore, kBack), c.ink);
      EXPECT_EQ(TbxTransferBit(mode, false, kDest, kFore, kBack), c.paper);
    }
  }
}

TEST(TransferModes, ColourSourceTable) {
  constexpr uint32_t kBlack = kTbxArgbBlack, kWhite = kTbxArgbWhite;
  constexpr uint32_t kGrey = 0xFF808080u;
  struct Case {
    int16_t mode;
    uint32_t src, fore, back, expected;
  } cases[] = {
      {kTbxSrcCopy, 0xFF336699u, kBlack, kWhite, 0xFF336699u},  // plain copy
      {kTbxSrcCopy, kBlack, kFore, kBack, kFore},               // ink takes the fore colour
      {kTbxSrcCopy, kWhite, kFore, kBack, kBack},
      {kTbxSrcOr, kGrey, kBlack, kWhite, kDest & kGrey},  // the darker bits
      {kTbxSrcOr, kWhite, kBlack, kWhite, kDest},
      {kTbxSrcXor, kBlack, kBlack, kWhite, kInverted},
      {kTbxSrcXor, kWhite, kBlack, kWhite, kDest},
      {kTbxSrcBic, kBlack, kBlack, kWhite, kWhite},
      {kTbxSrcBic, kWhite, kBlack, kWhite, kDest},
      {kTbxNotSrcCopy, 0xFF336699u, kBlack, kWhite, 0xFFCC9966u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(TbxTransferColor(c.mode, c.src, kDest, c.fore, c.back), c.expected);
  }
}

// Drawing the same thing twice in an exclusive-or mode leaves no trace.
TEST(TransferModes, XorModesTwiceRestore) {
  const uint32_t sources[] = {kTbxArgbBlack, kTbxArgbWhite, 0xFF808080u, 0xFF13579Bu};
  const uint32_t dests[] = {kTbxArgbBlack, kTbxArgbWhite, kDest, 0xFF00FF7Fu};
  for (const int16_t mode : {kTbxSrcXor, kTbxNotSrcXor, kTbxPatXor, kTbxNotPatXor}) {
    for (const uint32_t d : dests) {
      for (const bool ink : {false, true}) {
        const uint32_t once = TbxTransferBit(mode, ink, d, kFore, kBack);
        EXPECT_EQ(TbxTransferBit(mode, ink, once, kFore, kBack), d);
      }
      for (const uint32_t s : sources) {
        const uint32_t once = TbxTransferColor(mode, s, d, kFore, kBack);
        EXPECT_EQ(TbxTransferColor(mode, s, once, kFore, kBack), d) << mode << " " << s;
      }
    }
  }
}

TEST(TransferColours, ClassicConstantsAndFixedTable) {
  EXPECT_EQ(TbxArgbFromClassic(33), kTbxArgbBlack);
  EXPECT_EQ(TbxArgbFromClassic(30), kTbxArgbWhite);
  EXPECT_EQ(TbxArgbFromClassic(205), 0xFFFF0000u);
  EXPECT_EQ(TbxArgbFromClassic(69), 0xFFFFFF00u);
  EXPECT_EQ(TbxArgbFromPaletteEntry(0), kTbxArgbWhite);
  EXPECT_EQ(TbxArgbFromPaletteEntry(35), 0xFFFF0000u);  // FF, 00, 00 in the cube
  EXPECT_EQ(TbxArgbFromPaletteEntry(215), 0xFFEE0000u);
  EXPECT_EQ(TbxArgbFromPaletteEntry(254), 0xFF111111u);
  EXPECT_EQ(TbxArgbFromPaletteEntry(255), kTbxArgbBlack);
  EXPECT_EQ(TbxArgbFromPaletteEntry(256), kTbxArgbBlack);
  EXPECT_EQ(TbxArgbFromColor48(TbxColor48{0xFFFF, 0x8080, 0}), 0xFFFF8000u);
}

}  // namespace
