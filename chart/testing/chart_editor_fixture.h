// The chart editor's tests: an area shown in a window of its own on the
// fake clock, with the platform's scripted input driving the mouse and the
// keyboard, and helpers that place objects by pixels from the document's
// top-left corner (which the window's top-left corner shows).
#pragma once

#include <string>

#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/editor/ct_tool_clicks.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

class ChartEditorTest : public ChartModelTest {
 protected:
  static constexpr uint16_t kInputEvents = 0x3E;  // mouse and key events

  void SetUp() override {
    ChartModelTest::SetUp();
    tbx::SetClock(&clock_);
    clock_.AdvanceTicks(1000);
    window_ =
        TbxWindowNew(TbxRect{100, 100, 500, 700}, nullptr, true, 0, kTbxWindowInFront, true, 0);
    saved_ = TbxPortGet();
    TbxPortSet(TbxWindowGetPort(window_));
    area_->hostWindow = TbxWindowGetPort(window_);
    area_->contentRect = area_->areaRect = TbxRect{0, 0, 400, 600};
    CtSetDocOrigin(area_, area_->editor.docBounds.left, area_->editor.docBounds.top);
  }
  void TearDown() override {
    Drain();
    tbx::ResetScript();
    tbx::ResetInput();
    TbxPortSet(saved_);
    TbxWindowDispose(window_);
    tbx::SetClock(nullptr);
    ChartModelTest::TearDown();
  }

  // Document units of a pixel offset from the document's top-left corner.
  int32_t H(int px) const { return area_->editor.docBounds.left + CtPixelsToUnits(int16_t(px)); }
  int32_t V(int px) const { return area_->editor.docBounds.top - CtPixelsToUnits(int16_t(px)); }
  // A rectangle at pixels (left, top), w x h, in the document.
  TbxHandle Box(int left, int top, int w = 40, int h = 30) {
    return Add(Rect({V(top), H(left), V(top + h), H(left + w)}));
  }
  void Select(std::initializer_list<TbxHandle> objects) {
    CtDeselectAll(area_);
    for (TbxHandle o : objects) CtSetObjectSelected(area_, true, o);
    CtRebuildSelection(area_);
  }
  bool Selected(TbxHandle o) { return (CtObjectOf(o)->flags & kCtSelected) != 0; }
  int32_t Count() { return CtListCount(area_->objectList); }
  TbxHandle Last() { return CtListAt(area_->objectList, Count() - 1); }

  // Screen coordinates of a window point, as the script takes them.
  std::string At(int x, int y) const {
    const TbxRect c = TbxWindowContentRect(window_);
    return std::to_string(c.left + x) + " " + std::to_string(c.top + y);
  }
  // Plays what is left of the last script (its key releases above all),
  // so that no key stays down for the next.
  void Drain() {
    for (int i = 0; i < 10000 && !tbx::InputSourceDone(); ++i) {
      TbxEvent e{};
      TbxEventNext(kInputEvents, &e, 1);  // (the window's update waits on)
    }
    TbxEventsFlush(kInputEvents, 0);
  }
  void Script(const std::string& script) {
    Drain();
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(script, &error)) << error;
  }
  // Takes the script's first mouse-down and clicks the area there, as the
  // chart window's loop does.
  void Click() {
    TbxEvent down{};
    ASSERT_TRUE(TbxEventNext(1 << kTbxMouseDown, &down, 0));
    TbxPortSet(TbxWindowGetPort(window_));
    TbxPoint local = down.where;
    TbxPointGlobalToLocal(&local);
    CtNoteClick(area_, down.when, down.where);
    CtClickInArea(area_, local);
  }

  tbx::FakeClock clock_;
  TbxWindow window_ = 0;
  TbxPort saved_ = 0;
};
