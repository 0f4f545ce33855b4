// Without a visual-style library every theme call answers its fallback and
// no class can be selected, so the XP look draws with the platform.
#include "gui/theme/xp_theme.h"

#include <gtest/gtest.h>

namespace {

TEST(XPTheme, EveryCallAnswersItsFallbackAndNoClassOpens) {
  CXPTheme theme;
  for (int16_t index : {int16_t(-1), int16_t(0), int16_t(1), int16_t(13), int16_t(14)}) {
    EXPECT_FALSE(theme.PushThemeClass(0, index)) << index;
  }
  EXPECT_EQ(theme.GetCurrentTheme(), 0u);
  theme.PopThemeClass();  // nothing pushed: nothing changes
  EXPECT_EQ(theme.GetCurrentClass(), 0);
  const TbxRect r{0, 0, 10, 10};
  TbxRect out{};
  uint32_t color = 0;
  int32_t value = 0;
  EXPECT_EQ(theme.DrawThemeBackground(0, 1, 1, r, nullptr), kThemeFail);
  EXPECT_EQ(theme.DrawThemeBackgroundEx(0, 1, 1, r, nullptr), kThemeFail);
  EXPECT_EQ(theme.GetThemeBackgroundContentRect(0, 1, 1, r, &out), kThemeFail);
  EXPECT_EQ(theme.DrawThemeEdge(0, 1, 1, r, 0, 0, &out), kThemeFail);
  EXPECT_EQ(theme.GetThemeColor(1, 1, 3803, &color), kThemeFail);
  EXPECT_EQ(theme.GetThemeInt(1, 1, 2401, &value), kThemeFail);
  EXPECT_EQ(CXPTheme::IsAppThemed(), 0);
  EXPECT_TRUE(CXPTheme::HasDrawThemeBackgroundEx());
  EXPECT_STREQ(ThemeClassName(5), "SCROLLBAR");
  EXPECT_STREQ(ThemeClassName(14), "");
}

}  // namespace
