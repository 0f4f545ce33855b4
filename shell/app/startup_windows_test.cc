// The start-up picture's window and the program's settings record.
#include "shell/app/startup_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(SplashRectangleTest, ThePictureIsCentredOnTheScreen) {
  struct Case {
    TbxRect screen, picture, expected;
  };
  const Case cases[] = {
      {{0, 0, 768, 1024}, {10, 20, 310, 420}, {234, 312, 534, 712}},  // moved to 0,0 first
      {{0, 0, 768, 1024}, {0, 0, 0, 0}, {384, 512, 384, 512}},        // no picture: empty, centred
      {{0, 0, 601, 801}, {0, 0, 100, 101}, {250, 350, 350, 451}},     // integer halves
  };
  for (const Case& c : cases) {
    const TbxRect r = SplashRectangle(c.screen, c.picture);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_EQ(r.right, c.expected.right);
  }
}

TEST(SettingsRecordTest, AShortRecordIsExtendedWithZerosAndGetsTheDefaults) {
  const int16_t words[] = {-1, 0, -5, -2, 0, 3, 7, 8, 2, 6};
  TbxHandle h = TbxHandleNew(20);
  std::memcpy(TbxHandleDeref(h), words, 20);
  ASSERT_TRUE(CorrectSettingsRecord(h));
  ASSERT_EQ(TbxHandleGetSize(h), 34);
  int16_t out[17];
  std::memcpy(out, TbxHandleDeref(h), 34);
  const int16_t expected[10] = {1, 12, 9, 4, 9, 3, 7, 8, 2, 6};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  for (int i = 10; i < 17; ++i) EXPECT_EQ(out[i], 0) << i;
  TbxHandleDispose(h);

  // Empty: both groups get every default but the first and fourth (0 stays).
  h = TbxHandleNew(0);
  ASSERT_TRUE(CorrectSettingsRecord(h));
  std::memcpy(out, TbxHandleDeref(h), 34);
  const int16_t fresh[10] = {0, 12, 9, 0, 9, 0, 12, 9, 0, 9};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], fresh[i]) << i;
  TbxHandleDispose(h);
}

}  // namespace
