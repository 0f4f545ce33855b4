// The form scroller: bars kept equal to the context's position and range,
// content that shrank, the scrolling keys, the wheel and the bars' parts.
#include "forms/lists/form_scroller.h"

#include <gtest/gtest.h>

#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_test_support.h"
#include "forms/context/form_window.h"
#include "forms/entry/saisierec.h"
#include "gui/frames/key_switch.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_events.h"
#include "tests/form_builder.h"

namespace {

class FormScrollers : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    VI_CreateManager();
    FormBuilder form(1);
    bottom_ = form.Add(1, kFormObjRectangle, {380, 10, 400, 600}, "rBottom");
    window_ =
        TbxWindowNew(TbxRect{60, 60, 160, 260}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    entry_ = std::make_unique<saisierec>(nullptr);
    ASSERT_TRUE(entry_->AdoptFormRecord(form.Take()));
    entry_->SetWindow(new VFormWindow(nullptr, window_));
    entry_->SetVisibleWidth(200);
    entry_->SetVisibleHeight(100);
    entry_->UpdateScrollExtent(true);
  }
  void TearDown() override {
    entry_.reset();
    if (window_) TbxWindowDispose(window_);
    DeleteVIManager();
    FormsTest::TearDown();
  }
  static VKeySwitch Key(uint16_t code) { return VKeySwitch(0, code, false, false, false); }
  // A scroller held by the context (its one reference).
  VFormScroller* Give(bool vertical, bool horizontal) {
    auto* s = new VFormScroller(entry_.get(), vertical, horizontal, true);
    entry_->SetScroller(s);
    s->Release();
    s->UpdateScrollBars();
    return s;
  }
  TbxHandle bottom_;
  TbxWindow window_ = 0;
  std::unique_ptr<saisierec> entry_;
};

TEST_F(FormScrollers, BarsFollowTheContextAndContentThatShrankScrollsBack) {
  VFormScroller* s = Give(true, true);
  ASSERT_TRUE(s->vertical_bar());
  const int32_t maximum = entry_->MaxScrollV();
  ASSERT_GT(maximum, 100);
  EXPECT_EQ(TbxControlGetMaximum(s->vertical_bar()), maximum);
  ASSERT_TRUE(s->ScrollV(10000));
  EXPECT_EQ(entry_->scroll_v(), maximum);
  EXPECT_EQ(TbxControlGetValue(s->vertical_bar()), maximum);
  // The content shrinks: the next update scrolls back to the new maximum.
  SetObjectRect(bottom_, TbxRect{150, 10, 170, 600});
  entry_->CountLayoutChange();
  entry_->UpdateScrollExtent(true);
  const int32_t smaller = entry_->MaxScrollV();
  ASSERT_LT(smaller, maximum);
  s->UpdateValues();
  EXPECT_EQ(entry_->scroll_v(), smaller);
  EXPECT_EQ(TbxControlGetValue(s->vertical_bar()), smaller);
  // The record the scroller's form shows: its context's (none here).
  EXPECT_EQ(FormScrollerRecord(s), entry_->CurrentRecord());
  EXPECT_FALSE(FormScrollerRecord(nullptr));
}

TEST_F(FormScrollers, KeysAndTheWheel) {
  VFormScroller* across = Give(false, true);
  // Without a vertical bar Home, End and the page keys do nothing.
  for (const uint16_t k : {uint16_t(144), uint16_t(145), uint16_t(142), uint16_t(143)}) {
    EXPECT_FALSE(across->HandleKey(Key(k)));
    EXPECT_EQ(entry_->scroll_v(), 0) << k;
  }
  // Shift with the wheel scrolls across by the horizontal step.
  ProcessEventRecord wheel;
  wheel.message = uint32_t(-2);
  wheel.modifiers = 0x0200;
  across->HandleWheel(wheel);
  EXPECT_EQ(entry_->scroll_h(), 2 * entry_->GetScrollStepH());

  VFormScroller* both = Give(true, true);
  both->HandleKey(Key(145));  // End
  EXPECT_EQ(entry_->scroll_v(), entry_->MaxScrollV());
  both->HandleKey(Key(144));  // Home
  EXPECT_EQ(entry_->scroll_v(), 0);
  wheel.modifiers = 0;
  wheel.message = uint32_t(-1);
  both->HandleWheel(wheel);
  EXPECT_EQ(entry_->scroll_v(), entry_->GetScrollStepV());
}

TEST_F(FormScrollers, ArrowAndPageParts) {
  VFormScroller* s = Give(true, false);
  const TbxControl bar = s->vertical_bar();
  // At the minimum the up arrow does nothing.
  s->ActionProc(bar, kTbxInUpButton);
  EXPECT_EQ(entry_->scroll_v(), 0);
  s->ActionProc(bar, kTbxInDownButton);
  EXPECT_EQ(entry_->scroll_v(), entry_->GetScrollStepV());
  s->ActionProc(bar, kTbxInPageDown);
  EXPECT_EQ(entry_->scroll_v(), entry_->GetScrollStepV() + entry_->GetContentHeight());
  // The thumb always scrolls to the bar's value.
  TbxControlSetValue(bar, 40);
  s->ActionProc(bar, kTbxInThumb);
  EXPECT_EQ(entry_->scroll_v(), 40);
  // Bars lie beside the visible rectangle, as wide as the system's bar.
  TbxRect visible;
  entry_->GetVisibleRect(&visible, true, true);
  EXPECT_EQ(TbxControlRect(bar).left, visible.right);
  EXPECT_EQ(entry_->VScrollBarWidth(), TbxControlRect(bar).right - TbxControlRect(bar).left);
  entry_->SetScroller(nullptr);
  EXPECT_EQ(entry_->VScrollBarWidth(), 0);
}

}  // namespace
