// Looks and the appearance manager: colour lookups per look, metrics, the
// choice of the current appearance and the colour setters on the port.
#include <gtest/gtest.h>

#include "drawing/looks/appearance_manager.h"
#include "drawing/looks/look_handler.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_transfer.h"
#include "resources/runtime/shell_glue.h"

namespace {

class Looks : public testing::Test {
 protected:
  void SetUp() override {
    SetCurrentAppearance(255);
    VI_CreateManager();
  }
  void TearDown() override {
    DeleteVIManager();
    SetCurrentAppearance(255);
    tbx::ResetPorts();
  }
};

TEST_F(Looks, ColourLookupsAnswerPerLook) {
  struct Case {
    int16_t index;
    uint32_t selectedText, selectedBack, inactiveBack;
  };
  const Case cases[] = {
      {1, 0xFFFFFF, 0x000080, 0x808080}, {2, 0xFFFFFF, 0x000000, 0xBBBBBB},
      {3, 0xFFFFFF, 0x6666CC, 0xCCCCCC}, {4, 0xFFFFFF, 0x0A246A, 0xD4D0C8},
      {5, 0xFFFFFF, 0x316AC5, 0xD4D0C8}, {6, 0xFFFFFF, 0x0A246A, 0xD4D0C8},
      {7, 0xFFFFFF, 0x000000, 0xC0C0C0},
  };
  for (const Case& c : cases) {
    VI_Handler* h = VI_GetManager()->GetHandler(c.index);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetAppearanceIndex(), c.index);
    VLookHandler* look = GetColorTable(c.index);
    ASSERT_EQ(look, h->GetLook());
    EXPECT_EQ(look->GetTableColor(kLookSelectedText), c.selectedText) << c.index;
    EXPECT_EQ(look->GetTableColor(kLookSelectedBack), c.selectedBack) << c.index;
    EXPECT_EQ(look->GetTableColor(kLookInactiveSelectedBack), c.inactiveBack) << c.index;
    // The special indexes are the same colours by another name.
    EXPECT_EQ(h->ResolveColorIndex(-2), 0xFFFFFFu) << c.index;
    EXPECT_EQ(h->ResolveColorIndex(-7), c.selectedBack) << c.index;
    EXPECT_EQ(h->ResolveColorIndex(-11), c.inactiveBack) << c.index;
    EXPECT_EQ(h->ResolveColorIndex(-12), c.selectedText) << c.index;
    EXPECT_EQ(look->GetMetric(kMetricVScrollWidth), 16) << c.index;
    EXPECT_EQ(look->GetMetric(kMetricSortMarkWidth), 8) << c.index;
    EXPECT_EQ(look->GetMetric(kMetricHeaderHeight), 20) << c.index;
    EXPECT_EQ(look->GetMetric(99), 0) << c.index;
  }
  // Indexes outside 1-7 are the default look.
  EXPECT_EQ(GetColorTable(0), GetColorTable(6));
  EXPECT_EQ(GetColorTable(255), GetColorTable(6));
  // Other colour indexes are the platform's fixed table.
  EXPECT_EQ(GetColorTable(4)->GetTableColor(255), 0x000000u);
}

// A highlight drawn before any look is current (a dialog shown first thing)
// takes the default look's colours, not black on black.
TEST(LookColours, CurrentColoursWithoutAManagerAreTheDefaultLooks) {
  ASSERT_EQ(GetCurrentColorTable(), nullptr);
  EXPECT_EQ(CurrentLookColor(kLookSelectedBack), 0x0A246Au);
  EXPECT_EQ(CurrentLookColor(kLookSelectedText), 0xFFFFFFu);
  EXPECT_EQ(CurrentLookColor(kLookInactiveSelectedBack), 0xD4D0C8u);
}

TEST_F(Looks, CurrentColoursFollowTheCurrentLook) {
  VI_SetCurrentAppearance(2);
  EXPECT_EQ(CurrentLookColor(kLookSelectedBack), 0x000000u);
  EXPECT_EQ(CurrentLookColor(kLookInactiveSelectedBack), 0xBBBBBBu);
}

TEST_F(Looks, TheCurrentAppearanceFollowsTheDatabaseUntilChosen) {
  EXPECT_EQ(VI_GetAppearanceIndex(nullptr), 6);  // 255: never set
  SetCurrentAppearance(3);                       // a database opens with 'Look' 3
  EXPECT_EQ(VI_GetAppearanceIndex(nullptr), 3);
  EXPECT_EQ(GetCurrentColorTable(), GetColorTable(3));
  EXPECT_FALSE(IsWindowsAppearanceSetting());
  EXPECT_EQ(VI_SetCurrentAppearance(5), 5);
  EXPECT_EQ(VI_GetAppearanceIndex(nullptr), 5);
  EXPECT_TRUE(IsWindowsAppearanceSetting());
  EXPECT_EQ(VI_SetCurrentAppearance(9), 6);  // other values keep the default
  SetCurrentAppearance(1);                   // another database
  EXPECT_EQ(VI_GetAppearanceIndex(nullptr), 1);
  EXPECT_EQ(VI_SetCurrentAppearance(), 1);
  EXPECT_EQ(VI_GetAppearanceIndex(VI_GetManager()->GetHandler(7)), 7);
}

TEST_F(Looks, ColourSettersReachThePort) {
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 10, 10}, 0);
  TbxPortSet(port);
  VI_SetCurrentAppearance(5);
  VI_SetForeColorByIndex(kLookSelectedText, nullptr);
  VI_SetBackColorByIndex(kLookSelectedBack, nullptr);
  EXPECT_EQ(TbxArgbFromColor48(TbxPortForeColor().rgb), 0xFFFFFFFFu);
  EXPECT_EQ(TbxArgbFromColor48(TbxPortBackColor().rgb), 0xFF316AC5u);
  VI_SetBackColorByIndex(kLookSelectedBack, VI_GetManager()->GetHandler(1));
  EXPECT_EQ(TbxArgbFromColor48(TbxPortBackColor().rgb), 0xFF000080u);
  VI_SetColors(-1, -2, nullptr, false);
  EXPECT_EQ(TbxArgbFromColor48(TbxPortForeColor().rgb), 0xFF000000u);
  EXPECT_EQ(TbxArgbFromColor48(TbxPortBackColor().rgb), 0xFFFFFFFFu);
}

TEST(LookColours, BlendAndHilite) {
  struct Case {
    uint32_t a, b;
    int32_t alpha;
    uint32_t want;
  };
  const Case cases[] = {
      {0xFF0000, 0x0000FF, 255, 0xFF0000}, {0xFF0000, 0x0000FF, 0, 0x0000FF},
      {0xFFFFFF, 0x000000, 128, 0x808080}, {0x204060, 0x604020, 128, 0x3F3F3F},
      {0x123456, 0x654321, 400, 0x123456},  // alpha past 255 counts as 255
  };
  for (const Case& c : cases) EXPECT_EQ(BlendColors(c.a, c.b, c.alpha), c.want) << c.alpha;
  EXPECT_EQ(GetHiliteColor(0, false), 0x0A246Au);
  EXPECT_EQ(GetHiliteColor(0, true), 0xD4D0C8u);
  EXPECT_EQ(GetHiliteColor(1, false), 0xFFFFFFu);
}

}  // namespace
