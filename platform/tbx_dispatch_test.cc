// The dispatch-entry table: a replacement sees the layer's calls, can call
// the saved routine, and null puts the layer's own back.
#include "platform/tbx_dispatch.h"

#include <gtest/gtest.h>

#include "platform/tbx_input.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

TbxDispatchRoutine gSavedShow = nullptr;
TbxDispatchRoutine gSavedNext = nullptr;
int gShows = 0;

void CountingShow(TbxNativeWindow window) {
  ++gShows;
  reinterpret_cast<TbxWindowEntry>(gSavedShow)(window);
}

// Answers a key-down Return made up, as a process's replacement does when a
// dialog must end, without asking the layer.
int16_t ReturnKey(uint16_t, TbxEvent* event, uint32_t, const TbxRegion*) {
  if (event) *event = TbxEvent{kTbxKeyDown, 13, 0, {0, 0}, 0};
  return kTbxTrue16;
}

class Dispatch : public testing::Test {
 protected:
  void TearDown() override {
    tbx::ResetDispatch();
    tbx::ResetToolboxWindows();
    tbx::ResetInput();
  }
};

TEST_F(Dispatch, ReplacementsRunInFrontOfTheLayersOwn) {
  gSavedShow = TbxDispatchEntryGet(kTbxToolboxEntry, kTbxTrapShowWindow);
  ASSERT_NE(gSavedShow, nullptr);
  ASSERT_EQ(TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapShowWindow,
                                reinterpret_cast<TbxDispatchRoutine>(&CountingShow)),
            kNoErr);
  const TbxWindow w =
      TbxWindowNew(TbxRect{50, 50, 100, 100}, nullptr, false, 0, kTbxWindowInFront, false, 0);
  TbxWindowShow(w);
  EXPECT_EQ(gShows, 1);
  EXPECT_TRUE(TbxWindowIsVisible(w));  // the saved routine ran

  gSavedNext = TbxDispatchEntryGet(kTbxToolboxEntry, kTbxTrapWaitNextEvent);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapWaitNextEvent,
                      reinterpret_cast<TbxDispatchRoutine>(&ReturnKey));
  TbxEvent e{};
  ASSERT_TRUE(TbxEventNext(0xFFFF, &e, 0));
  EXPECT_EQ(+e.message, 13u);
  // Null puts the layer's own back.
  ASSERT_EQ(TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapWaitNextEvent, nullptr), kNoErr);
  EXPECT_EQ(TbxDispatchEntryGet(kTbxToolboxEntry, kTbxTrapWaitNextEvent), gSavedNext);
  TbxEventNext(0xFFFF, &e, 0);  // the activate of the new window, from the layer
  EXPECT_EQ(+e.what, kTbxActivateEvt);
  // Unknown entries and kinds are refused.
  EXPECT_EQ(TbxDispatchEntrySet(kTbxToolboxEntry, 0xA000, nullptr), kParamErr);
  EXPECT_EQ(TbxDispatchEntrySet(2, kTbxTrapShowWindow, nullptr), kParamErr);
  EXPECT_EQ(TbxDispatchEntryGet(2, kTbxTrapShowWindow), nullptr);
}

}  // namespace
