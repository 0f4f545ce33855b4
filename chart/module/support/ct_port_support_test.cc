// Port and screen helpers of the module: the clipboard, free menu ids,
// handle list ranges, device colours and temporary windows.
#include "chart/module/support/ct_port_support.h"

#include <gtest/gtest.h>

#include <cstring>

#include "chart/module/document/ct_area.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_surfaces.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_scrap.h"

namespace {

TEST(ChartPortSupport, ClipboardRoundTrip) {
  TbxScrapClear();
  TbxHandle h;
  EXPECT_EQ(CtGetClipboard(TbxFourCC("TEXT"), &h), 0);
  EXPECT_FALSE(h);  // no data: no handle
  TbxHandle text = CtNewHandle(5);
  std::memcpy(CtHandleData(text), "chart", 5);
  EXPECT_EQ(CtPutClipboard(TbxFourCC("TEXT"), text), 0);
  EXPECT_EQ(CtPutClipboard(TbxFourCC("TEXT"), TbxHandle{}), 0);
  ASSERT_EQ(CtGetClipboard(TbxFourCC("TEXT"), &h), 0);
  ASSERT_EQ(CtHandleSize(h), 5);
  TbxHandleLock(h);
  EXPECT_EQ(std::memcmp(TbxHandleDeref(h), "chart", 5), 0);
  TbxHandleDispose(h);
  CtDisposeHandle(text);
  TbxScrapClear();
}

TEST(ChartPortSupport, FirstFreeMenuId) {
  const int16_t free = CtFirstFreeMenuId();
  EXPECT_GE(free, 80);
  const uint8_t title[] = {1, 'x'};
  TbxMenu menu = TbxMenuNew(free, title);
  ASSERT_NE(menu, 0u);
  EXPECT_EQ(CtFirstFreeMenuId(), free);  // made, but not in the menu list
  TbxMenuInsert(menu, kTbxMenuHierarchical);
  EXPECT_GT(CtFirstFreeMenuId(), free);
  TbxMenuDelete(free);
  TbxMenuDispose(menu);
  EXPECT_EQ(CtFirstFreeMenuId(), free);
}

TEST(ChartPortSupport, HandleListRangesCopyAndShift) {
  TbxHandle list = CtNewHandle(2);
  ASSERT_EQ(CtSetListCount(3, list), 0);
  for (int16_t i = 0; i < 3; ++i) {
    TbxHandle member = CtNewHandle(4);
    const int16_t offset = int16_t(10 * (i + 1));
    std::memcpy(CtHandleData(member), &offset, 2);
    std::memcpy(static_cast<uint8_t*>(CtHandleData(list)) + 2 + 4 * i, &member, 4);
  }
  TbxHandle range;
  ASSERT_EQ(CtCopyHandleListRange(2, 9, 5, list, &range), 0);  // cut at the count
  int16_t count = 0;
  std::memcpy(&count, CtHandleData(range), 2);
  ASSERT_EQ(count, 2);
  for (int16_t i = 0; i < 2; ++i) {
    TbxHandle member;
    std::memcpy(&member, static_cast<uint8_t*>(CtHandleData(range)) + 2 + 4 * i, 4);
    int16_t offset = 0;
    std::memcpy(&offset, CtHandleData(member), 2);
    EXPECT_EQ(offset, 10 * (i + 2) - 5);
  }
  EXPECT_EQ(CtCopyHandleListRange(0, 2, 0, list, &range), 0);
  EXPECT_FALSE(range);
  CtDisposeHandleList(&list);
}

TEST(ChartPortSupport, DevicesAndTemporaryWindows) {
  int16_t depth = 0;
  EXPECT_NE(CtDeepestDevice(&depth), 0u);
  EXPECT_GE(depth, 1);
  EXPECT_EQ(CtDeviceColors(0), 2);
  EXPECT_GE(CtDeviceColors(TbxDeviceGetMain()), 2);
  EXPECT_EQ(CtDeviceForRect(TbxRect{-9000, -9000, -8000, -8000}), TbxDeviceGetMain());
  CtArea area{};
  area.kind = kCtAreaForm;
  ASSERT_EQ(CtNewOffscreenWindow(&area.ownWindow), 0);
  area.ownWindowTemporary = 1;
  const TbxPort window = area.ownWindow;
  CtDropTempWindow(&area);
  EXPECT_FALSE(TbxPortExists(window));
  EXPECT_EQ(area.ownWindow, 0u);
  // A routine area keeps its surface.
  area.kind = kCtAreaRoutine;
  ASSERT_EQ(CtNewOffscreenWindow(&area.ownWindow), 0);
  area.ownWindowTemporary = 1;
  CtDropTempWindow(&area);
  EXPECT_TRUE(TbxPortExists(area.ownWindow));
  EXPECT_EQ(area.ownWindowTemporary, 0);
  CtDisposeOffscreenWindow(area.ownWindow);
}

TEST(ChartPortSupport, NumberTextsOfFifteenAndCase) {
  uint8_t text[256];
  CtRealToText15(123456789.123456, 6, text);
  EXPECT_EQ(text[0], 15);
  CtFixedToText15(0x18000, 2, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "1.50");
  EXPECT_EQ(CtUppercaseChar('a'), 'A');
  EXPECT_EQ(CtUppercaseChar('1'), '1');
  EXPECT_TRUE(CtTestBit(0x10, 4));
  EXPECT_EQ(CtSetBit(0, 31), 0x80000000u);
  EXPECT_EQ(CtClearBit(0xFF, 0), 0xFEu);
  EXPECT_EQ(CtSetBit(1, 40), 1u);
}

}  // namespace
