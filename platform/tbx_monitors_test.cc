// Monitors of the layer's screen: the layout QZ_SCREEN asks for, lookups by
// point and rectangle with their fallbacks, the information record and the
// graphics devices over them.
#include "platform/tbx_monitors.h"

#include <gtest/gtest.h>

#include "platform/tbx_back_end.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_windows.h"

namespace {

class Monitors : public testing::Test {
 protected:
  void TearDown() override {
    tbx::SetMonitorSizes({});
    tbx::SetScreen(TbxRect{0, 0, 768, 1024}, TbxRect{0, 0, 738, 1024});
  }
  // Two monitors, 1280 by 1024 then 1024 by 768, as QZ_SCREEN gives them.
  static void Two() {
    std::vector<TbxPoint> sizes;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(tbx::ParseMonitorSizes("1280x1024,1024x768", &sizes, &width, &height));
    ASSERT_EQ(width, 2304);
    ASSERT_EQ(height, 1024);
    tbx::SetScreen(TbxRect{0, 0, 1024, 2304}, TbxRect{0, 0, 994, 2304});
    tbx::SetMonitorSizes(sizes);
  }
};

TEST_F(Monitors, ScreenSizesParse) {
  std::vector<TbxPoint> sizes;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(tbx::ParseMonitorSizes("800x600", &sizes, &width, &height));
  EXPECT_EQ(sizes.size(), 1u);
  EXPECT_EQ(width, 800);
  for (const char* bad :
       {"", "800x600,", ",800x600", "800x600,10x10", "8000x600,800x600", "800x600;640x480"}) {
    EXPECT_FALSE(tbx::ParseMonitorSizes(bad, &sizes, &width, &height)) << bad;
  }
}

TEST_F(Monitors, LookupsAndTheirFallbacks) {
  Two();
  ASSERT_EQ(TbxMonitorRects().size(), 2u);
  EXPECT_EQ(TbxMonitorRects()[1].left, 1280);
  EXPECT_EQ(TbxMonitorRects()[1].bottom, 768);
  struct Case {
    int32_t x, y;
    uint32_t flags;
    TbxMonitor want;
  };
  const Case points[] = {
      {10, 10, 0, 1},    {1280, 10, 0, 2},  {2000, 900, 0, 0},  // under the second, off it
      {2000, 900, 1, 1}, {2000, 900, 2, 2}, {-50, 500, 2, 1},
  };
  for (const Case& c : points) {
    EXPECT_EQ(TbxMonitorFromPoint(c.x, c.y, c.flags), c.want)
        << c.x << "," << c.y << " " << c.flags;
  }
  // A rectangle goes with the monitor it overlaps most.
  EXPECT_EQ(TbxMonitorFromRect(TbxRect{100, 1200, 300, 1500}, 0), 2u);
  EXPECT_EQ(TbxMonitorFromRect(TbxRect{100, 1100, 300, 1400}, 0), 1u);
  EXPECT_EQ(TbxMonitorFromRect(TbxRect{900, 2000, 1000, 2100}, 0), 0u);

  TbxMonitorInfo info;
  ASSERT_TRUE(TbxMonitorGetInfo(1, &info));
  EXPECT_EQ(info.monitor[2], 1280);
  EXPECT_EQ(info.work[3], 994);  // the primary's work area leaves the task bar
  EXPECT_EQ(info.flags, kTbxMonitorPrimaryFlag);
  ASSERT_TRUE(TbxMonitorGetInfo(2, &info));
  EXPECT_EQ(info.work[0], 1280);
  EXPECT_EQ(info.work[3], 768);
  EXPECT_EQ(info.flags, 0u);
  EXPECT_FALSE(TbxMonitorGetInfo(3, &info));
  info.size = 39;
  EXPECT_FALSE(TbxMonitorGetInfo(1, &info));
}

TEST_F(Monitors, DevicesAreTheMonitors) {
  // One monitor: the device follows the screen's size.
  tbx::SetScreen(TbxRect{0, 0, 600, 800}, TbxRect{0, 0, 570, 800});
  TbxRect bounds{};
  ASSERT_TRUE(TbxDeviceGetInfo(TbxDeviceGetMain(), &bounds, nullptr));
  EXPECT_EQ(bounds.right, 800);
  EXPECT_EQ(TbxDeviceListNext(TbxDeviceListFirst()), 0u);
  Two();
  int screens = 0, mains = 0;
  for (TbxDevice d = TbxDeviceListFirst(); d != 0; d = TbxDeviceListNext(d)) {
    screens += TbxDeviceTestAttribute(d, 13) && TbxDeviceTestAttribute(d, 15);
    mains += TbxDeviceTestAttribute(d, 11);
  }
  EXPECT_EQ(screens, 2);
  EXPECT_EQ(mains, 1);
  ASSERT_TRUE(TbxDeviceGetInfo(2, &bounds, nullptr));
  EXPECT_EQ(bounds.left, 1280);
  EXPECT_FALSE(TbxDeviceTestAttribute(3, 13));
}

}  // namespace
