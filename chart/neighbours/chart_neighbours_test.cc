// The chart's own views of the services beneath it: print records and the
// invalidation of a port's rectangle.
#include "chart/neighbours/chart_neighbours.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

namespace {

TEST(ChartNeighbours, PrintRecordsAreZeroedAndCopied) {
  TbxHandle record = NewPrintRecord();
  ASSERT_TRUE(record);
  ASSERT_EQ(TbxHandleGetSize(record), 120);
  TbxHandleLock(record);
  auto* bytes = static_cast<uint8_t*>(TbxHandleDeref(record));
  for (int i = 0; i < 120; ++i) ASSERT_EQ(bytes[i], 0) << i;
  bytes[4] = 1;
  TbxHandle copy = PrintRecordCopy(record);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, record);
  TbxHandleLock(copy);
  EXPECT_EQ(std::memcmp(TbxHandleDeref(copy), bytes, 120), 0);
  TbxHandleDispose(copy);
  TbxHandleDispose(record);
  EXPECT_FALSE(PrintRecordCopy(record));  // a dead handle copies to nothing
  EXPECT_FALSE(PrintRecordCopy(TbxHandle{}));
}

TEST(ChartNeighbours, PortInvalRectInvalidatesThePortsWindow) {
  tbx::ResetToolboxWindows();
  TbxMainFrameOpen(TbxRect{0, 0, 728, 1024}, "QzTools");
  const TbxWindow window =
      TbxWindowNew(TbxRect{100, 100, 300, 400}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  ASSERT_NE(window, 0u);
  const TbxPort port = TbxWindowGetPort(window);
  TbxWindowValidRect(window, TbxRect{0, 0, 200, 300});
  TbxPort other = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 10, 10}, 32, &other), kNoErr);
  TbxPortSet(other);
  const TbxRect rect{10, 20, 30, 40};
  EXPECT_EQ(PortInvalRect(0, port, &rect), 0);
  EXPECT_EQ(TbxPortGet(), other);  // the previous port is current again
  EXPECT_FALSE(TbxWindowUpdateRegion(window).Empty());
  EXPECT_EQ(PortInvalRect(0, port, nullptr), 0);
  TbxPortSet(0);
  TbxPortDispose(other);
  tbx::ResetToolboxWindows();
}

TEST(ChartNeighbours, TheEmptyRoutinesDoNothing) {
  EmptyEngineHook();
  EmptyHandler2(nullptr, nullptr);
  AfficheConfigN(intptr_t(&EmptyEngineHook));  // a pointer-sized argument
  SUCCEED();
}

}  // namespace
