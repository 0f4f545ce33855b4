// Controls: their look, parts, values within bounds and tracking from a
// scripted press, with a scroll bar's action called while it is held.
#include "platform/tbx_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "tests/golden.h"

namespace {

std::vector<int16_t> gParts;
void Record(TbxControl control, int16_t part) {
  gParts.push_back(part);
  // What a scroller does: move the value by a line or a page.
  const int16_t step = part == kTbxInUpButton     ? -1
                       : part == kTbxInDownButton ? 1
                       : part == kTbxInPageUp     ? -10
                                                  : 10;
  TbxControlSetValue(control, int16_t(TbxControlGetValue(control) + step));
}

const unsigned char kOk[] = "\002OK";
const unsigned char kCheck[] = "\005Check";
const unsigned char kRadio[] = "\005Radio";
const unsigned char kOff[] = "\003Off";

class Controls : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    tbx::SetClock(&clock);
    // The window's content at (100, 100) global: local = global - 100.
    window =
        TbxWindowNew(TbxRect{100, 100, 300, 340}, nullptr, true, 2, kTbxWindowInFront, false, 0);
    button =
        TbxControlNew(window, TbxRect{10, 10, 30, 80}, kOk, true, 0, 0, 1, kTbxPushButtonProc, 0);
    check =
        TbxControlNew(window, TbxRect{40, 10, 56, 120}, kCheck, true, 1, 0, 1, kTbxCheckBoxProc, 0);
    radio = TbxControlNew(window, TbxRect{60, 10, 76, 120}, kRadio, true, 1, 0, 1,
                          kTbxRadioButtonProc, 0);
    off = TbxControlNew(window, TbxRect{80, 10, 96, 120}, kOff, true, 0, 0, 1, kTbxRadioButtonProc,
                        0);
    TbxControlHilite(off, kTbxInactiveHilite);
    bar = TbxControlNew(window, TbxRect{0, 224, 185, 240}, nullptr, true, 30, 0, 100,
                        kTbxScrollBarProc, 0);
    across = TbxControlNew(window, TbxRect{184, 0, 200, 225}, nullptr, true, 0, 0, 0,
                           kTbxScrollBarProc, 0);
    gParts.clear();
  }
  void TearDown() override {
    Reset();
    tbx::SetClock(nullptr);
  }
  static void Reset() {
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetControls();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  // Runs script, takes its press and tracks it in the control found there.
  int16_t Track(const std::string& script, TbxControl* found = nullptr) {
    std::string error;
    EXPECT_TRUE(tbx::ScriptLoad(script, &error)) << error;
    TbxEvent e{};
    EXPECT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
    TbxPoint local{int16_t(e.where.v - 100), int16_t(e.where.h - 100)};
    TbxControl control = 0;
    TbxControlFind(local, window, &control);
    if (found) *found = control;
    return control ? TbxControlTrack(control, local, nullptr) : int16_t(-1);
  }
  tbx::FakeClock clock;
  TbxWindow window = 0;
  TbxControl button = 0, check = 0, radio = 0, off = 0, bar = 0, across = 0;
};

TEST_F(Controls, GoldenPushCheckRadioAndScrollBars) {
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(TbxWindowGetPort(window)), "controls"));
}

TEST_F(Controls, PartsAtPointsAndInactiveControlsAreNeverHit) {
  struct Case {
    const char* what;
    TbxPoint local;
    int16_t part;
    TbxControl* control;
  };
  const Case cases[] = {
      {"push button", {20, 40}, kTbxInButton, &button},
      {"check box title", {48, 90}, kTbxInCheckBox, &check},
      {"inactive radio", {88, 20}, 0, nullptr},
      {"up arrow", {5, 232}, kTbxInUpButton, &bar},
      {"down arrow", {180, 232}, kTbxInDownButton, &bar},
      {"page up", {20, 232}, kTbxInPageUp, &bar},
      {"page down", {150, 232}, kTbxInPageDown, &bar},
      // Value 30 of 100 along 185 - 32 - 16 pixels: the thumb at 16 + 41.
      {"thumb", {60, 232}, kTbxInThumb, &bar},
      {"a bar with nothing to scroll", {192, 100}, 0, nullptr},
      {"its arrows still", {192, 5}, kTbxInUpButton, &across},
      {"nothing", {150, 100}, 0, nullptr},
  };
  for (const Case& c : cases) {
    TbxControl found = 99;
    EXPECT_EQ(TbxControlFind(c.local, window, &found), c.part) << c.what;
    EXPECT_EQ(found, c.control ? *c.control : 0u) << c.what;
  }
}

TEST_F(Controls, ValuesStayWithinTheirBounds) {
  TbxControlSetValue(bar, 500);
  EXPECT_EQ(TbxControlGetValue(bar), 100);
  TbxControlSetMax(bar, 40);
  EXPECT_EQ(TbxControlGetValue(bar), 40);
  TbxControlSetMin(bar, 60);
  EXPECT_EQ(TbxControlGetMaximum(bar), 60);
  EXPECT_EQ(TbxControlGetValue(bar), 60);
  TbxControlSetValue(bar, -5);
  EXPECT_EQ(TbxControlGetValue(bar), 60);
  EXPECT_EQ(TbxControlNew(0, TbxRect{0, 0, 5, 5}, nullptr, true, 0, 0, 0, 0, 0), 0u);
}

TEST_F(Controls, ScrollBarActionsRunWhileHeldAndLoopsEndWithTheScript) {
  TbxControlSetAction(bar, &Record);
  // Held on the down arrow for 5 ticks.
  EXPECT_EQ(Track("down 332 280\nwait 5\nup 332 280\n"), kTbxInDownButton);
  ASSERT_GE(gParts.size(), 5u);
  for (int16_t p : gParts) EXPECT_EQ(p, kTbxInDownButton);
  EXPECT_EQ(TbxControlGetValue(bar), 30 + int16_t(gParts.size()));
  EXPECT_EQ(TbxControlGetHilite(bar), 0);
  // Held on the up arrow, the script ends with the button down: the loop
  // ends, inside the part.
  gParts.clear();
  EXPECT_EQ(Track("down 332 105\nwait 3\n"), kTbxInUpButton);
  EXPECT_FALSE(gParts.empty());
  for (int16_t p : gParts) EXPECT_EQ(p, kTbxInUpButton);
  // Pages on either side of the thumb.
  for (const auto& [y, part] :
       {std::pair{110 + 16, kTbxInPageUp}, std::pair{260, kTbxInPageDown}}) {
    gParts.clear();
    const std::string at = "332 " + std::to_string(y);
    EXPECT_EQ(Track("down " + at + "\nup " + at + "\n"), part);
    ASSERT_FALSE(gParts.empty());
    EXPECT_EQ(gParts[0], part);
  }
}

TEST_F(Controls, ButtonsAnswerTheirPartOnlyWhenReleasedInside) {
  EXPECT_EQ(Track("click 140 120\n"), kTbxInButton);
  EXPECT_EQ(Track("drag 140 120 300 280\n"), 0);
  EXPECT_EQ(TbxControlGetHilite(button), 0);
  TbxControl found = 0;
  EXPECT_EQ(Track("click 150 148\n", &found), kTbxInCheckBox);
  EXPECT_EQ(found, check);
  // The thumb dragged to the end of the track takes the maximum.
  EXPECT_EQ(Track("drag 332 165 332 400\n"), kTbxInThumb);
  EXPECT_EQ(TbxControlGetValue(bar), 100);
}

}  // namespace
