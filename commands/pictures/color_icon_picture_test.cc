// A colour icon made into a picture: its pixels come out where the icon
// shows them, and bytes that are not a whole icon make none.
#include "commands/pictures/color_icon_picture.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"

#include "platform/tbx_draw.h"
#include "platform/tbx_icons_test_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"

namespace {

TEST(ColorIconPictureTest, ThePictureShowsTheIcon) {
  const std::vector<uint8_t> bytes = tbx_test::ColourIconBytes();
  TbxHandle picture{};
  ASSERT_EQ(ColorIconToPicture(bytes.data(), bytes.size(), &picture), 0);
  ASSERT_TRUE(picture);
  TbxRect frame{};
  ASSERT_TRUE(TbxPictureGetFrame(picture, &frame));
  EXPECT_EQ(frame.bottom - frame.top, 2);
  EXPECT_EQ(frame.right - frame.left, 4);

  const TbxPort saved = TbxPortGet();
  TbxPort world = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 2, 4}, 32, &world), kNoErr);
  TbxPortSet(world);
  TbxRectErase(TbxRect{0, 0, 2, 4});
  ASSERT_EQ(TbxPictureDraw(picture, TbxRect{0, 0, 2, 4}), kNoErr);
  // Value 1 is red, value 0 white (the first row: 1 0 0 1).
  EXPECT_EQ(TbxPixelGet(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(TbxPixelGet(1, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(TbxPixelGet(3, 0) & 0xFFFFFF, 0xFF0000u);
  TbxPortSet(saved);
  TbxPortDispose(world);
  TbxPictureDispose(picture);
  EXPECT_EQ(TbxPortGet(), saved);
}

TEST(ColorIconPictureTest, BytesThatAreNoWholeIconMakeNoPicture) {
  const std::vector<uint8_t> bytes = tbx_test::ColourIconBytes();
  const int64_t handles = tbx::LiveHandleCount();
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TbxHandle picture{};
    EXPECT_EQ(ColorIconToPicture(bytes.data(), cut, &picture), kParamErr) << cut;
    EXPECT_FALSE(picture) << cut;
  }
  // A mask taller than the bytes hold.
  std::vector<uint8_t> bad = bytes;
  bad[61] = 0x40;  // the mask record's bottom: 64 rows
  TbxHandle picture{};
  EXPECT_EQ(ColorIconToPicture(bad.data(), bad.size(), &picture), kParamErr);
  EXPECT_EQ(ColorIconToPicture(nullptr, 0, &picture), kParamErr);
  EXPECT_EQ(tbx::LiveHandleCount(), handles);
}

// Command 517 over a resource file holding the icon and a damaged one.
class ColorIconCommandTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    dir_ = (std::filesystem::temp_directory_path() / "qz_cicn_XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/icons.rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ref_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    ASSERT_GT(ref_, 0);
    std::vector<uint8_t> bytes = tbx_test::ColourIconBytes();
    Add(128, bytes);
    bytes[61] = 0x40;  // a mask of 64 rows in a few bytes
    Add(129, bytes);
    SetVar("OK", MakeLongCell(-1));
    SetVar("p", ValueCell{});
  }
  void TearDown() override {
    TbxResourceFileClose(ref_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    CommandTest::TearDown();
  }
  static void Add(int16_t id, const std::vector<uint8_t>& bytes) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, TbxFourCC("cicn"), id, nullptr);
  }
  int32_t Ok() { return CellLong(Var("OK")); }
  std::string dir_;
  int16_t ref_ = 0;
};

TEST_F(ColorIconCommandTest, TheIconBecomesAPictureAndADamagedOneNothing) {
  RunCommand(517, {Value(MakeLongCell(128)), VarParam("p")});
  EXPECT_EQ(Ok(), 1);
  ValueCell p = Var("p");
  ASSERT_EQ(p.type, kValPicture);
  const TbxHandle data = CellDataHandle(p);
  ASSERT_TRUE(data);
  const int32_t size = TbxHandleGetSize(data);
  ASSERT_GT(size, 16);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(data));
  for (int32_t i = size - 6; i < size; ++i) EXPECT_EQ(bytes[i], 0) << i;

  SetVar("OK", MakeLongCell(-1));
  SetVar("q", ValueCell{});
  RunCommand(517, {Value(MakeLongCell(129)), VarParam("q")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Var("q").type, kValUndefined);
  RunCommand(517, {Value(MakeLongCell(130)), VarParam("q")});
  EXPECT_EQ(Ok(), 0);
  // The file named: the icon is there; the current file is restored.
  const int16_t current = TbxResourceFileCurrent();
  RunCommand(517, {Value(MakeLongCell(128)), VarParam("q"), Value(MakeLongCell(ref_))});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(TbxResourceFileCurrent(), current);
}

}  // namespace
