// The recorded windows, ports and sound devices keep what callers rely on.
#include "platform/tbx_windows.h"

#include <gtest/gtest.h>

#include "platform/tbx_ports.h"

namespace {

TEST(NativeWindowsTest, ShowStatesKeepTheNormalFrame) {
  tbx::ResetNativeWindows();
  TbxNativeWindowDesc d;
  d.frame = TbxRect{10, 20, 110, 220};
  const TbxNativeWindow w = TbxNativeWindowCreate(d);
  TbxNativeWindowSetMinimizedPosition(w, TbxPoint{700, 0});
  for (TbxShowState s : {TbxShowState::kMaximized, TbxShowState::kMinimized}) {
    TbxNativeWindowSetShowState(w, s);
    TbxRect normal{};
    ASSERT_TRUE(TbxNativeWindowNormalFrame(w, &normal));
    EXPECT_EQ(normal.top, 10);
    EXPECT_EQ(normal.right, 220);
  }
  TbxRect frame{};
  TbxNativeWindowGetFrame(w, &frame);
  EXPECT_EQ(frame.top, 700);
  TbxNativeWindowSetShowState(w, TbxShowState::kNormal);
  TbxNativeWindowGetFrame(w, &frame);
  EXPECT_EQ(frame.left, 20);
  EXPECT_EQ(frame.bottom, 110);
}

TEST(NativeWindowsTest, DestroyTakesDescendantsAndUnknownParentsFail) {
  tbx::ResetNativeWindows();
  const TbxNativeWindow top = TbxNativeWindowCreate(TbxNativeWindowDesc{});
  TbxNativeWindowDesc child;
  child.parent = top;
  const TbxNativeWindow c = TbxNativeWindowCreate(child);
  TbxNativeSetMainFrame(top);
  TbxNativeWindowDestroy(top);
  EXPECT_FALSE(TbxNativeWindowExists(c));
  EXPECT_EQ(TbxNativeMainFrame(), 0u);
  child.parent = 999;
  EXPECT_EQ(TbxNativeWindowCreate(child), 0u);
}

TEST(NativeWindowsTest, PeekTakesTheOldestMatchingMessage) {
  tbx::ResetNativeWindows();
  const TbxNativeWindow w = TbxNativeWindowCreate(TbxNativeWindowDesc{});
  TbxNativePostMessage(w, 7, 0, 1);
  TbxNativePostMessage(w, 8, 0, 2);
  TbxNativePostMessage(w, 7, 0, 3);
  TbxNativeMessage m{};
  ASSERT_TRUE(TbxNativePeekMessage(w, 7, &m));
  EXPECT_EQ(m.lParam, 1);
  ASSERT_TRUE(TbxNativePeekMessage(w, 7, &m));
  EXPECT_EQ(m.lParam, 3);
  EXPECT_FALSE(TbxNativePeekMessage(w, 7, &m));
  EXPECT_EQ(tbx::NativeMessages().size(), 3u);
}

TEST(PortsTest, DrawingWithoutAPortDoesNothing) {
  tbx::ResetPorts();
  TbxInvertRect(TbxRect{0, 0, 5, 5});
  TbxDrawText("abc", 0, 3);
  EXPECT_TRUE(tbx::PortOps().empty());
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 50, 50}, 0);
  TbxPortSet(port);
  TbxPenMoveTo(3, 4);
  TbxDrawText("abcdef", 2, 3);
  ASSERT_EQ(tbx::PortOps().size(), 1u);
  EXPECT_EQ(tbx::PortOps()[0].text, "cde");
  EXPECT_EQ(tbx::PortOps()[0].pen.h, 3);
  TbxPortDispose(port);
  EXPECT_EQ(TbxPortGet(), 0u);
}

}  // namespace
