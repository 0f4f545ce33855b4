// Cursors: built-in records, 'CURS' resources in front of them, the cursor
// set, and animated cursors read defensively.
#include "platform/tbx_cursors.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_screen_cursor.h"
#include "platform/tbx_windows.h"

namespace fs = std::filesystem;

namespace {

class Cursors : public testing::Test {
 protected:
  void SetUp() override {
    dir = (fs::temp_directory_path() / "qz_cursors_XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir + "/cursors.rsrc", &fileSpec);  // not there yet
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    ASSERT_GT(ref, 0);
  }
  void TearDown() override {
    tbx::ResetCursors();
    TbxResourceFileClose(ref);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Add(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, type, id, nullptr);
  }
  std::string dir;
  int16_t ref = 0;
};

TEST_F(Cursors, BuiltInsResourcesAndTheCursorShown) {
  const TbxHandle cross = TbxCursorGet(kTbxCrossCursor);
  ASSERT_TRUE(cross);
  EXPECT_EQ(TbxHandleGetSize(cross), 68);
  EXPECT_EQ(TbxCursorGet(kTbxCrossCursor), cross);  // kept, not made again
  EXPECT_FALSE(TbxCursorGet(77));
  ASSERT_EQ(TbxCursorSetRecord(cross), kNoErr);
  ASSERT_NE(TbxCursorCurrent(), nullptr);
  EXPECT_EQ(TbxCursorCurrent()->hotSpot.v, 7);
  EXPECT_EQ(tbx::CurrentCursor(), TbxCursorCurrent());
  // A 'CURS' of the chain comes before the built-in one; a short one is none.
  std::vector<uint8_t> own(68, 0);
  own[65] = 3;  // hot spot (3, 5)
  own[67] = 5;
  Add(TbxFourCC("CURS"), kTbxIBeamCursor, own);
  Add(TbxFourCC("CURS"), 300, std::vector<uint8_t>(40, 0));
  const TbxHandle ibeam = TbxCursorGet(kTbxIBeamCursor);
  ASSERT_EQ(TbxCursorSetRecord(ibeam), kNoErr);
  EXPECT_EQ(TbxCursorCurrent()->hotSpot.h, 5);
  EXPECT_FALSE(TbxCursorGet(300));
  ASSERT_EQ(TbxCursorSetRecord(TbxHandle{}), kNoErr);
  EXPECT_EQ(TbxCursorCurrent(), nullptr);
}

TEST_F(Cursors, AnimatedCursorsCycleAndDamagedOnesAreRefused) {
  // Two frames: the watch and the plus.
  Add(TbxFourCC("acur"), 0, {0, 2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3});
  Add(TbxFourCC("acur"), 1, {0, 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3});  // says three
  Add(TbxFourCC("acur"), 2, {0, 1, 0, 0, 0, 0, 0, 99});             // no cursor 99
  TbxAnimatedCursor spin;
  ASSERT_TRUE(TbxAnimatedCursorLoad(0, &spin));
  ASSERT_EQ(spin.frames.size(), 2u);
  TbxAnimatedCursorStep(&spin);
  EXPECT_EQ(TbxCursorCurrent()->hotSpot.v, 7);
  TbxAnimatedCursorStep(&spin);
  TbxAnimatedCursorStep(&spin);
  EXPECT_EQ(spin.next, 1u);
  for (int16_t id : {1, 2, 5}) {
    EXPECT_FALSE(TbxAnimatedCursorLoad(id, &spin)) << id;
    EXPECT_TRUE(spin.frames.empty());
  }
}

TEST_F(Cursors, TheCursorIsDrawnOverTheScreenAtTheMouse) {
  // Row 0: ink in the mask (black), ink outside it (inverts), mask alone
  // (white); hot spot (0, 0).
  std::vector<uint8_t> bits(68, 0);
  bits[0] = 0xC0;   // data: pixels 0 and 1
  bits[32] = 0xA0;  // mask: pixels 0 and 2
  Add(TbxFourCC("CURS"), 300, bits);
  ASSERT_EQ(TbxCursorSetRecord(TbxCursorGet(300)), kNoErr);
  TbxRaster screen;
  ASSERT_EQ(TbxRasterAllocate(&screen, 40, 30, 0xFF336699u), kNoErr);
  tbx::SetCursorPos(TbxPoint{5, 10});  // v, h
  TbxScreenDrawCursor(&screen);
  EXPECT_EQ(screen.Row(5)[10], 0xFF000000u);
  EXPECT_EQ(screen.Row(5)[11], 0xFFCC9966u);
  EXPECT_EQ(screen.Row(5)[12], 0xFFFFFFFFu);
  EXPECT_EQ(screen.Row(5)[13], 0xFF336699u);
  EXPECT_EQ(screen.Row(6)[10], 0xFF336699u);
  // The arrow by default, its hot spot (1, 1) at the mouse; cut at the edge.
  TbxCursorSetRecord(TbxHandle{});
  tbx::SetCursorPos(TbxPoint{29, 39});
  TbxScreenDrawCursor(&screen);
  EXPECT_EQ(screen.Row(29)[39], 0xFF000000u);  // the arrow's first ink
  EXPECT_EQ(screen.Row(28)[38], 0xFFFFFFFFu);  // its outline
  tbx::SetCursorPos(TbxPoint{0, 0});
}

}  // namespace
