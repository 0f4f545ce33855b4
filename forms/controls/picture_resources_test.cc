// The picture of a picture menu or button named by resource: ":id" takes the
// 'PICT' and 'MASK' of that id from the program's resource chain, "?id" from
// the open structure file; a missing one leaves no picture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/context/form_test_support.h"
#include "forms/controls/picture_buttons.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace fs = std::filesystem;

namespace {

// The bytes of a picture of that size.
std::vector<uint8_t> PictureBytes(int16_t width, int16_t height) {
  TbxPort scratch = 0;
  EXPECT_EQ(TbxOffscreenNew(TbxRect{0, 0, height, width}, 32, &scratch), 0);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(scratch);
  const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, height, width});
  TbxRectPaint(TbxRect{0, 0, height, width});
  TbxPictureClose();
  TbxPortSet(saved);
  TbxPortDispose(scratch);
  std::vector<uint8_t> bytes(size_t(TbxHandleGetSize(picture)));
  std::memcpy(bytes.data(), TbxHandleDeref(picture), bytes.size());
  TbxHandleDispose(picture);
  return bytes;
}

int16_t WidthOf(TbxHandle picture) {
  TbxRect f{};
  return picture && TbxPictureGetFrame(picture, &f) ? int16_t(f.right - f.left) : int16_t(0);
}

class PictureResources : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    dir_ = (fs::temp_directory_path() / "qz_picture_res_XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
    // The program's side: a resource file of its chain with 'PICT' and
    // 'MASK' 128, the picture 30 pixels wide.
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/program.rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ref_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    ASSERT_GT(ref_, 0);
    Add(PictureBytes(30, 20), TbxFourCC("PICT"));
    Add(std::vector<uint8_t>(8, 0xFF), TbxFourCC("MASK"));
    // The structure's: 'PICT' 128 60 pixels wide and its mask.
    AddPseudo(TbxFourCC("PICT"), 128, PictureBytes(60, 40));
    AddPseudo(TbxFourCC("MASK"), 128, std::vector<uint8_t>(8, 0x0F));
  }
  void TearDown() override {
    if (ref_ > 0) TbxResourceFileClose(ref_);
    fs::remove_all(dir_);
    FormsTest::TearDown();
  }
  void Add(const std::vector<uint8_t>& bytes, TbxResType type) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceFileUse(ref_);
    TbxResourceAdd(h, type, 128, nullptr);
  }
  std::string dir_;
  int16_t ref_ = 0;
};

TEST_F(PictureResources, AColonTakesTheProgramsResourcesAndAQuestionMarkTheStructures) {
  VPictureButtonInfoBlock block;
  block.Parse("3;2;:128", true);
  EXPECT_EQ(block.columns, 3);
  EXPECT_EQ(block.rows, 2);
  EXPECT_EQ(WidthOf(block.picture), 30);
  EXPECT_TRUE(block.mask);
  EXPECT_TRUE(block.variable.empty());
  block.Parse("3;2;?128", false);
  EXPECT_EQ(WidthOf(block.picture), 60);
  ASSERT_TRUE(block.mask);
  EXPECT_EQ(static_cast<const uint8_t*>(TbxHandleDeref(block.mask))[0], 0x0F);
  // No such resource: no picture, and a picture button without one draws
  // only its grey frame.
  block.Parse("3;2;?129", false);
  EXPECT_FALSE(block.picture);
  EXPECT_FALSE(block.mask);
  block.Parse("3;2;:99999", true);  // an id beyond 16 bits names nothing
  EXPECT_FALSE(block.picture);
}

}  // namespace
