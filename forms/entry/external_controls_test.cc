// The native controls of plug-in areas kept by page: shown only with their
// page, an invisible one left invisible, and the list sorted by control.
#include "forms/entry/external_controls.h"

#include <gtest/gtest.h>

#include "forms/entry/saisierec.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

class ExternalControls : public testing::Test {
 protected:
  void SetUp() override {
    window_ =
        TbxWindowNew(TbxRect{60, 60, 200, 300}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    ASSERT_NE(window_, TbxWindow{});
  }
  void TearDown() override { TbxWindowDispose(window_); }
  TbxControl Make(bool visible) {
    return TbxControlNew(window_, TbxRect{10, 10, 30, 100}, nullptr, visible, 0, 0, 1, 0, 0);
  }
  TbxWindow window_{};
};

TEST_F(ExternalControls, EachShowsOnlyWithItsPageAndAnInvisibleOneStaysSo) {
  saisierec entry(nullptr);
  const TbxControl one = Make(true), two = Make(true), quiet = Make(false);
  AddExternalControl(&entry, two, 2);
  AddExternalControl(&entry, one, 1);
  AddExternalControl(&entry, quiet, 2);
  ASSERT_NE(entry.external_controls, nullptr);
  const auto& list = entry.external_controls->entries();
  ASSERT_EQ(list.size(), 3u);
  for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].control, list[i].control);
  ShowExternalControlsOfPage(&entry, 1);
  EXPECT_TRUE(TbxControlIsVisible(one));
  EXPECT_FALSE(TbxControlIsVisible(two));
  EXPECT_FALSE(TbxControlIsVisible(quiet));
  DrawExternalControls(&entry, 1);  // draws what page 1 shows, no more
  ShowExternalControlsOfPage(&entry, 2);
  EXPECT_FALSE(TbxControlIsVisible(one));
  EXPECT_TRUE(TbxControlIsVisible(two));
  EXPECT_FALSE(TbxControlIsVisible(quiet));
  ShowExternalControlsOfPage(&entry, 1);
  EXPECT_TRUE(TbxControlIsVisible(one));
  DeleteExternalControls(&entry);
  EXPECT_EQ(entry.external_controls, nullptr);
  // Without a control only the list is made; the context frees it.
  AddExternalControl(&entry, 0, 1);
  ASSERT_NE(entry.external_controls, nullptr);
  EXPECT_TRUE(entry.external_controls->entries().empty());
}

}  // namespace
