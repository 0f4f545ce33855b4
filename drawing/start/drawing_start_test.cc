// The drawing layer's start as the program installs it: the framework start
// makes the looks and starts the pictures, the stop undoes them, and the
// runtime glue's appearance calls reach the looks.
#include "drawing/start/drawing_start.h"

#include <gtest/gtest.h>

#include "drawing/looks/appearance_manager.h"
#include "drawing/pictures/picture_module.h"
#include "drawing/pictures/res_bitmap_cache.h"
#include "kernel/files/framework_start.h"
#include "kernel/system/vsystem_neighbours.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_transfer.h"
#include "resources/runtime/shell_glue.h"

namespace {

class DrawingStart : public testing::Test {
 protected:
  void SetUp() override { InstallDrawingServices(); }
  void TearDown() override {
    VFrameworkExit();
    RemoveDrawingServices();
    SetCurrentAppearance(255);
    tbx::ResetPorts();
  }
};

TEST_F(DrawingStart, TheFrameworkStartMakesTheLooksAndTheStopFreesThem) {
  SetCurrentAppearance(2);
  ASSERT_EQ(VI_GetManager(), nullptr);
  VFrameworkInit(nullptr, 0);
  ASSERT_NE(VI_GetManager(), nullptr);
  EXPECT_EQ(VI_GetAppearanceIndex(nullptr), 2);
  EXPECT_TRUE(PictureModuleStarted());
  EXPECT_EQ(GetQuickTimeState(), 0);
  EXPECT_EQ(QuickTimeAvailable, 0);
  EXPECT_EQ(LookScreenResolutionH(), 96);
  ASSERT_NE(CurrentResBitmapCache(), nullptr);
  EXPECT_EQ(CurrentResBitmapCache()->GetColorIcon(128), nullptr);  // no such icon
  VFrameworkExit();
  EXPECT_EQ(VI_GetManager(), nullptr);
  EXPECT_EQ(ResBitmapCache, nullptr);
  EXPECT_FALSE(PictureModuleStarted());
  EXPECT_EQ(LookScreenResolutionV(), 0);
}

TEST_F(DrawingStart, TheGluesAppearanceCallsDrawWithTheLook) {
  VFrameworkInit(nullptr, 0);
  SetCurrentAppearance(1);
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 20, 20}, 0);
  TbxPortSet(port);
  AppearanceSetColors(kLookSelectedText, kLookSelectedBack, nullptr, false);
  EXPECT_EQ(TbxArgbFromColor48(TbxPortBackColor().rgb), 0xFF000080u);
  // Kind 0: a frame in colour index 10 (not the glue's inverted edge).
  DrawAppearanceItem(0, TbxRect{2, 2, 12, 12}, 0);
  EXPECT_EQ(TbxPortRaster(port)->At(2, 2), 0xFF000000u);
  EXPECT_EQ(TbxPortRaster(port)->At(5, 5), 0xFFFFFFFFu);
}

}  // namespace
