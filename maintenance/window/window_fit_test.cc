// A dialog window and a main frame remembered smaller than it: the frame
// grows to hold the window within the work area, and a window still too big
// moves into the frame, its title bar and top-left corner never out of reach.
#include "maintenance/window/window_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Same(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

std::string Text(const TbxRect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
         "," + std::to_string(r.right);
}

TEST(WindowFit, TheFrameGrowsToHoldTheWindowAndTheWindowMovesOnlyWhenTheScreenIsTooSmall) {
  // The client area lies 40 below the frame's top (caption and menu bar)
  // and 1 inside its other edges; a 1024x738 work area.
  const TbxRect insets{40, 1, 1, 1};
  const TbxRect work{0, 0, 738, 1024};
  struct Case {
    const char* what;
    TbxRect frame, window, frameAfter, windowAfter;
  };
  const Case cases[] = {
      {"a window inside the frame changes nothing",
       {0, 0, 738, 1024},
       {78, 236, 478, 786},
       {0, 0, 738, 1024},
       {78, 236, 478, 786}},
      {"a small frame grows as far as the window reaches, and a margin",
       {0, 0, 450, 640},
       {78, 236, 478, 786},
       {0, 0, 527, 796},
       {78, 236, 478, 786}},
      {"a frame near the right edge moves left to grow",
       {100, 600, 400, 900},
       {10, 20, 210, 570},
       {100, 444, 400, 1024},
       {10, 20, 210, 570}},
      {"a frame never shrinks",
       {0, 0, 700, 1000},
       {10, 10, 50, 50},
       {0, 0, 700, 1000},
       {10, 10, 50, 50}},
      {"past the work area the window moves in, its corner kept on the screen",
       {0, 0, 450, 640},
       {300, 500, 1100, 1700},
       {0, 0, 738, 1024},
       {0, 0, 800, 1200}},
      {"a window placed off the frame's far side comes back",
       {0, 0, 738, 1024},
       {-50, -30, 150, 170},
       {0, 0, 738, 1024},
       {0, 0, 200, 200}},
  };
  for (const Case& c : cases) {
    const FrameFit fit = FitWindowInFrame(c.frame, insets, c.window, work);
    EXPECT_TRUE(Same(fit.frame, c.frameAfter)) << c.what << ": frame " << Text(fit.frame);
    EXPECT_TRUE(Same(fit.window, c.windowAfter)) << c.what << ": window " << Text(fit.window);
  }
}

}  // namespace
