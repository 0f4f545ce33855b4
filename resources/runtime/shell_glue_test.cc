#include "resources/runtime/shell_glue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

TEST(ShellGlue, OptionRecordDefaultsAndTheKeptOriginal) {
  CommandOptionRecord record;
  std::memset(&record, 0xEE, sizeof record);
  OptionRecordDefaults(&record);
  const uint8_t want[5] = {1, 1, 0, 1, 1};
  EXPECT_EQ(std::memcmp(record.flags, want, 5), 0);
  EXPECT_EQ(record.sixthFlag, 1);
  EXPECT_EQ(record.reserved, 0);
  EXPECT_EQ(record.values[0] | record.values[1], 0);

  TbxHandle h = TbxHandleNew(3);
  std::memcpy(TbxHandleDeref(h), "abc", 3);
  TbxHandleSetState(h, kTbxHandlePurgeable);
  TbxHandle copy = HandleCopyKeepOriginal(h);
  ASSERT_TRUE(copy);
  EXPECT_EQ(std::memcmp(TbxHandleDeref(copy), "abc", 3), 0);
  EXPECT_FALSE(TbxHandleGetState(h) & kTbxHandlePurgeable);
  TbxHandleDispose(copy);
  tbx::FailAllocation(1);
  EXPECT_FALSE(HandleCopyKeepOriginal(h));
  EXPECT_EQ(LastOSError, kMemFullErr);
  TbxHandleDispose(h);
}

std::vector<TbxHandle> gBarsSet;

TEST(ShellGlue, MenuBarSlotsAndTheBitmapCache) {
  EXPECT_FALSE(MenuBarSlotActivate(1)) << "no table installed";
  ShellGlueServices services;
  services.menu_bar_in_slot = [](int16_t slot) { return slot == 2 ? TbxHandle{77} : TbxHandle{}; };
  services.set_process_menu_bar = [](TbxHandle bar) { gBarsSet.push_back(bar); };
  SetShellGlueServices(services);
  EXPECT_FALSE(MenuBarSlotActivate(1));
  EXPECT_TRUE(MenuBarSlotActivate(2));
  ASSERT_EQ(gBarsSet.size(), 1u);
  EXPECT_EQ(gBarsSet[0].id, 77u);
  SetShellGlueServices({});

  ResBitmapCacheRelease();  // none: nothing
  ResBitmapCache = new VObject;
  ResBitmapCacheRelease();  // ASan sees a leak or a double delete otherwise
  EXPECT_EQ(ResBitmapCache, nullptr);
}

// Without the drawing layer's handlers the frame is inverted edge by edge,
// no pixel twice.
TEST(ShellGlue, AnItemFrameWithoutHandlersIsInvertedOnce) {
  tbx::ResetPorts();
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 100, 100}, 0);
  TbxPortSet(port);
  DrawAppearanceItem(1, TbxRect{10, 20, 30, 50}, 0);
  std::vector<std::vector<int>> hits(100, std::vector<int>(100, 0));
  for (const tbx::PortOp& op : tbx::PortOps()) {
    if (op.kind != tbx::PortOp::kInvert) continue;
    for (int v = op.rect.top; v < op.rect.bottom; ++v)
      for (int h = op.rect.left; h < op.rect.right; ++h) ++hits[size_t(v)][size_t(h)];
  }
  int framed = 0;
  for (int v = 0; v < 100; ++v) {
    for (int h = 0; h < 100; ++h) {
      const bool edge =
          (v == 10 || v == 29 || h == 20 || h == 49) && v >= 10 && v < 30 && h >= 20 && h < 50;
      EXPECT_EQ(hits[size_t(v)][size_t(h)], edge ? 1 : 0) << v << "," << h;
      framed += hits[size_t(v)][size_t(h)];
    }
  }
  EXPECT_EQ(framed, 2 * 30 + 2 * 18);
  TbxPortDispose(port);
  tbx::ResetPorts();
}

}  // namespace
