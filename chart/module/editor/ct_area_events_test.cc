// Host area events of a live chart area: the answers of the host codes, the
// keys and edit commands an area that takes no input refuses, the button
// area that opens the chart window, the chart window's loop on the host's
// next-event service, and the texts of error codes.
#include "chart/module/editor/ct_area_events.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chart/module/editor/ct_window_loop.h"
#include "chart/testing/chart_area_fixture.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_input.h"

namespace {

std::vector<std::pair<int16_t, int16_t>>* gMenuCalls = nullptr;

class AreaEvents : public ChartAreaTest {
 protected:
  void SetUp() override {
    ChartAreaTest::SetUp();
    gMenuCalls = &menuCalls_;
    CtEditorServices editor = CtEditor();
    editor.menu_command = [](CtArea*, int16_t menu, int16_t item) -> int16_t {
      gMenuCalls->push_back({menu, item});
      return 0;
    };
    CtInstallEditorServices(editor);
  }
  void TearDown() override {
    gMenuCalls = nullptr;
    tbx::ResetInput();
    ChartAreaTest::TearDown();
  }
  // The mouse pressed at the area's local point, moved to release and let go.
  void PressAndRelease(TbxPoint release) {
    const TbxRect content = TbxWindowContentRect(window_);
    TbxInputRecord move{0, kTbxMsgMouseMove,         kTbxMkLButton,          0,
                        0, content.left + release.h, content.top + release.v};
    TbxInputPost(move);
    TbxInputRecord up{
        0, kTbxMsgLButtonUp, 0, 0, 0, content.left + release.h, content.top + release.v};
    TbxInputPost(up);
  }

  std::vector<std::pair<int16_t, int16_t>> menuCalls_;
};

TEST_F(AreaEvents, CodeTwentyAnswersItsConstantAndNothingElse) {
  // An in-place area and an area of a form without a table (a button area).
  for (int16_t table : {int16_t(3), int16_t(0)}) {
    SCOPED_TRACE(table);
    area_ = {};
    Send(kCtEventAreaCreated, 0, table, {0, 0}, table);
    ASSERT_TRUE(area_);
    Send(0);  // the first event names the document
    const CtEventRecord e = Send(20, 5, 6, {7, 8}, 9);
    EXPECT_EQ(int32_t(e.message), kCtAnswerAreaKind);
    EXPECT_EQ(int32_t(e.when), 6);
    EXPECT_EQ(int16_t(e.where.v), 7);
    EXPECT_EQ(int32_t(e.modifiers), 9);
    EXPECT_EQ(Area()->editRequested, 0);
    EXPECT_EQ(Area()->layout.editWindow, 0u);
  }
}

TEST_F(AreaEvents, KeysAndEditCommandsOfAnAreaThatTakesNoInput) {
  CtArea* area = MakeArea();
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->kind, kCtAreaForm);
  area->settings.acceptsInput = 0;
  EXPECT_EQ(int32_t(Send(3, 'a').message), kCtAnswerKeyNotTaken);
  EXPECT_EQ(int32_t(Send(5, 1).message), kCtAnswerKeyNotTaken);  // Home, not taken either
  // Of the host's edit codes only copy (32) works there.
  struct Case {
    int16_t code, item;
  };
  const Case cases[] = {{30, 1}, {31, 3}, {32, 4}, {33, 5}, {34, 6}, {35, 9}};
  for (bool input : {false, true}) {
    area->settings.acceptsInput = input ? 1 : 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " input " << input);
      menuCalls_.clear();
      Send(c.code);
      const bool runs = input || c.code == 32;
      ASSERT_EQ(menuCalls_.size(), runs ? 1u : 0u);
      if (runs) {
        EXPECT_EQ(menuCalls_[0], std::make_pair(int16_t(3), c.item));
      }
    }
  }
  // An area that takes input uses Home (a scroll key) but not a letter with
  // nothing being edited.
  EXPECT_NE(int32_t(Send(3, 1).message), kCtAnswerKeyNotTaken);
  EXPECT_EQ(int32_t(Send(3, 'a').message), kCtAnswerKeyNotTaken);
}

TEST_F(AreaEvents, SmallAnswersOfTheInPlaceArea) {
  MakeArea();
  const CtEventRecord size = Send(50);
  EXPECT_EQ(int32_t(size.modifiers), kCtAnswerMinimumSize);
  uint16_t halves[2];
  std::memcpy(halves, &size.message, sizeof halves);
  EXPECT_EQ(halves[0], 300);
  EXPECT_EQ(halves[1], 150);
  EXPECT_EQ(int32_t(Send(128).modifiers), 3);
  EXPECT_EQ(int32_t(Send(27, 9).message), 0);
  // Activation and deactivation set the pending codes 3 and 4.
  Send(21);
  EXPECT_EQ(Area()->active, 1);
  EXPECT_EQ(Area()->eventPhase, 3);
  Send(22);
  EXPECT_EQ(Area()->active, 0);
  EXPECT_EQ(Area()->eventPhase, 4);
}

TEST_F(AreaEvents, AButtonAreaOpensTheChartWindowOnlyWhenReleasedInside) {
  int waits = 0;
  uint8_t kindDuringLoop = 0;
  host_.Serve(361, [&](PluginParamBlock* b) {
    ++waits;
    kindDuringLoop = Area()->kind;
    Area()->editRequested = 0;  // the person closes the window
    b->paramD = 0;
  });
  Send(kCtEventAreaCreated, 0, 3, {0, 0}, 0);  // a form without a table: kind 3
  ASSERT_EQ(Area()->kind, kCtAreaNoTable);
  const TbxPoint inside{100, 100}, outside{5, 5};
  PressAndRelease(outside);
  Send(1, 0, 0, inside);
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(Area()->kind, kCtAreaNoTable);
  PressAndRelease(inside);
  Send(1, 0, 0, inside);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(kindDuringLoop, kCtAreaWindow);
  EXPECT_EQ(Area()->kind, kCtAreaNoTable);
  EXPECT_EQ(Area()->layout.editWindow, 0u);
  EXPECT_EQ(Area()->hostWindow, port_);
}

TEST_F(AreaEvents, TheLoopRefusesOtherProcessesWhileItWaits) {
  int32_t refused = 0, areaAnswer = -1;
  int16_t errorBefore = -1, errorAfter = -2;
  TbxHandle currentBefore{}, currentAfter{};
  host_.Serve(361, [&](PluginParamBlock* b) {
    // Another host process runs while the loop waits and calls the module.
    host_.process = 2;
    errorBefore = G().lastError;
    currentBefore = G().currentArea;
    std::vector<int32_t> p{int32_t(area_.id), 1};
    refused = Routine(23, &p);
    CtEventRecord event{20, 0, 0, {0, 0}, 0};
    TbxRect rect = rect_;
    uint8_t name[] = {5, 'S', 'a', 'l', 'e', 's'};
    CtAreaEventBlock block{&event, &rect, name, &area_};
    areaAnswer = CtMain(1, &block, &slot_, nullptr);
    errorAfter = G().lastError;
    currentAfter = G().currentArea;
    host_.process = 1;
    Area()->editRequested = 0;
    b->paramD = 0;
  });
  MakeArea();
  Area()->editRequested = 1;
  Send(0);
  EXPECT_EQ(refused, kCtErrLoopBusy);
  EXPECT_EQ(areaAnswer, kCtErrLoopBusy);
  EXPECT_EQ(errorAfter, errorBefore);
  EXPECT_EQ(currentAfter, currentBefore);
  std::string text;
  uint8_t message[256];
  CtErrorMessage(kCtErrLoopBusy, message);
  EXPECT_NE(std::string(reinterpret_cast<char*>(message + 1), message[0]).find("waiting"),
            std::string::npos);
  // The loop's own process is served as before.
  std::vector<int32_t> p{int32_t(area_.id), 1};
  EXPECT_EQ(Routine(23, &p), 1);
}

TEST_F(AreaEvents, TheLoopWaitsOneTickWithARulerShownAndForeverWithout) {
  std::vector<int32_t> waits;
  host_.Serve(361, [&](PluginParamBlock* b) {
    waits.push_back(b->paramB);
    EXPECT_EQ(b->paramA, 0xFFFF);
    Area()->editRequested = 0;
    b->paramD = 0;
  });
  MakeArea();
  Area()->editRequested = 1;
  Send(0);
  Area()->layout.hRulerShown = Area()->layout.vRulerShown = 1;
  Area()->editRequested = 1;
  Send(0);
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0], kCtWaitForever);
  EXPECT_EQ(waits[1], 1);
  // A text being edited: half the insertion point's blink.
  Area()->layout.hRulerShown = Area()->layout.vRulerShown = 0;
  Area()->editedText = TbxHandle{1};
  EXPECT_EQ(CtEventWaitTicks(Area()), 16);
  Area()->layout.noCursorHandling = 1;
  EXPECT_EQ(CtEventWaitTicks(Area()), kCtWaitForever);
  Area()->editedText = {};
}

TEST_F(AreaEvents, AHostWithoutEventsEndsTheSession) {
  MakeArea();
  Area()->editRequested = 1;
  Send(0);  // 361 is not served: the session ends instead of spinning
  EXPECT_EQ(Area()->editRequested, 0);
  EXPECT_EQ(Area()->kind, kCtAreaForm);
}

TEST_F(AreaEvents, ErrorTexts) {
  struct Case {
    int16_t code;
    const char* text;
  };
  const Case cases[] = {
      {-1, "A system error occurred: -1"},
      {-43, "The file was not found."},
      {-108, "There is not enough memory for this operation."},
      {15, "Nothing is selected."},
      {-5000, "A system error occurred: -5000"},
  };
  for (const Case& c : cases) {
    uint8_t text[256];
    CtErrorMessage(c.code, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), c.text) << c.code;
  }
  // The message goes to the host's note alert.
  std::string shown;
  host_.Serve(249, [&](PluginParamBlock* b) {
    const auto* t = static_cast<const uint8_t*>(
        HostObjectResolve(uint32_t(b->paramA), HostObjectKind::kBuffer, 256));
    if (t != nullptr) shown.assign(reinterpret_cast<const char*>(t + 1), t[0]);
  });
  CtReportError(MakeArea(), -1);
  EXPECT_EQ(shown, "A system error occurred: -1");
}

}  // namespace
