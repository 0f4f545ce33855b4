// Appearance elements and interface objects: every element in both states,
// thermometers, a pressed and a dimmed button against goldens; tracking a
// button under a scripted press.
#include <gtest/gtest.h>

#include <string>

#include "drawing/appearance/element_drawing.h"
#include "drawing/appearance/vi_obj.h"
#include "drawing/looks/look_handler.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/painters/vpainter.h"
#include "platform/tbx_input.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_transfer.h"
#include "resources/runtime/shell_glue.h"
#include "tests/golden.h"

namespace {

class Appearance : public testing::Test {
 protected:
  void SetUp() override {
    SetCurrentAppearance(255);
    VI_CreateManager();
    tbx::SetClock(&clock);
  }
  void TearDown() override {
    DeleteVIManager();
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetPorts();
    tbx::SetClock(nullptr);
  }
  TbxPort NewPort(int16_t width, int16_t height) {
    const TbxPort port = TbxPortNew(TbxRect{0, 0, height, width}, 0);
    EXPECT_NE(port, 0u);
    return port;
  }
  void Load(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(script, &error)) << error;
  }
  tbx::FakeClock clock;
};

constexpr int16_t kElements[] = {0, 4, 13, 16, 24, 25, 39, 44};

// One row per element: state 0 at the left, state 156 at the right; below
// them an element the look does not draw, thermometers at 0, 50 and 100 %,
// a pressed and a dimmed button, a check box object and a focused frame.
void DrawSheet(TbxPort port, int16_t appearanceIndex) {
  VPainter p(port);
  p.SetColorTable(appearanceIndex);
  p.SetFontSize(11);
  int32_t y = 8;
  for (int16_t element : kElements) {
    const std::string text = "Element " + std::to_string(element);
    p.DrawPlaceholder(element, 0, 8, y, 110, 24, text.c_str());
    p.DrawPlaceholder(element, kElementStateHighlighted, 130, y, 110, 24, text.c_str());
    y += 32;
  }
  p.DrawPlaceholder(7, 0, 8, y, 232, 24, "Not drawn");
  y += 32;
  TbxPortSet(port);
  VI_SetCurrentAppearance(appearanceIndex);
  for (int32_t percent : {0, 50, 100}) {
    VIObj thermometer;
    InitThermometerIObj(VRect(8, y, 232, 14), &thermometer);
    DrawIndicatorObject(&thermometer, 0, 100, 1, percent, 0, 0);
    y += 20;
  }
  VIObj pressed(kVIPushButton, VRect(8, y, 110, 24), "Pressed");
  pressed.state = kVIPressed;
  pressed.Draw(&p);
  VIObj dimmed(kVIPushButton, VRect(130, y, 110, 24), "Dimmed");
  dimmed.state = kVIDimmed;
  dimmed.Draw(&p);
  y += 32;
  VIObj check(kVICheckBox, VRect(8, y, 110, 20), "Checked");
  check.value = 1;
  check.Draw(&p);
  VIObj focused(kVIColumnHeader, VRect(131, y + 1, 108, 20), "Focused");
  focused.state = kVIFocused;
  focused.Draw(&p);
}

TEST_F(Appearance, GoldenElementsAndObjectsInTheDefaultLook) {
  const TbxPort port = NewPort(248, 432);
  DrawSheet(port, 6);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "appearance_elements"));
}

TEST_F(Appearance, GoldenTheSameDrawingWithAnotherLooksColours) {
  const TbxPort port = NewPort(248, 432);
  DrawSheet(port, 5);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "appearance_elements_look5"));
}

TEST_F(Appearance, AnElementTheLookDoesNotDrawIsItsOutlineInColourTen) {
  const TbxPort port = NewPort(60, 30);
  VPainter p(port);
  p.DrawPlaceholder(99, 0, 0, 0, 60, 30, nullptr);
  const TbxRaster& r = *TbxPortRaster(port);
  EXPECT_EQ(r.At(0, 0) & 0xFFFFFF, p.GetTableColor(10));
  EXPECT_EQ(r.At(59, 29) & 0xFFFFFF, p.GetTableColor(10));
  EXPECT_EQ(r.At(30, 15) & 0xFFFFFF, 0xFFFFFFu);
  for (int16_t element : kElements) {
    VPainter q(port);
    EXPECT_TRUE(DrawLookElement(q, element, 0, VRect(0, 0, 60, 30), "x")) << element;
  }
}

// A dimmed control keeps every pixel of its title, drawn in the dimmed text
// colour: a person must still read "Quit" on a button that cannot be used.
TEST_F(Appearance, ADimmedTitleKeepsEveryLetterInTheDimmedColour) {
  const int16_t kinds[] = {kVIPushButton, kVICheckBox, kVIRadioButton, kVIBevelButton};
  for (int16_t kind : kinds) {
    TbxRaster drawn[2];
    uint32_t ink[2] = {0, 0};
    for (int dimmed = 0; dimmed < 2; ++dimmed) {
      const TbxPort port = NewPort(120, 30);
      TbxPortSet(port);
      VIObj o(kind, VRect(0, 0, 120, 30), "Quit");
      o.state = dimmed ? kVIDimmed : 0;
      VPainter p(port);
      o.Handler()->DrawObject(p, o);
      p.SetColorTable(o.Handler()->GetAppearanceIndex());
      ink[dimmed] = p.GetTableColor(dimmed ? kLookDimmedText : kLookText);
      drawn[dimmed] = *TbxPortRaster(port);
    }
    ASSERT_NE(ink[0], ink[1]) << kind;
    // The frame and edges lie in the outer three pixels; the title inside.
    int32_t letters = 0, kept = 0;
    for (int32_t y = 3; y < 27; ++y) {
      for (int32_t x = 3; x < 117; ++x) {
        if ((drawn[0].At(x, y) & 0xFFFFFF) != ink[0]) continue;
        ++letters;
        kept += (drawn[1].At(x, y) & 0xFFFFFF) == ink[1];
      }
    }
    EXPECT_GT(letters, 20) << kind;
    EXPECT_EQ(kept, letters) << kind;
  }
}

TEST_F(Appearance, TrackingAStopButtonEndsInsideOrOutside) {
  struct Case {
    const char* what;
    const char* script;
    bool inside;
  };
  const Case cases[] = {
      {"released inside", "down 30 20\nwait 3\nup 35 22\n", true},
      {"dragged out and released", "down 30 20\nwait 2\nmove 200 150\nwait 2\nup 200 150\n", false},
      {"out and back in", "down 30 20\nmove 200 150\nwait 2\nmove 40 25\nwait 2\nup 40 25\n", true},
  };
  for (const Case& c : cases) {
    const TbxPort port = NewPort(240, 180);
    TbxPortSet(port);
    Load(c.script);
    tbx::PollInput();
    VIObj stop(kVIPushButton, VRect(10, 10, 80, 24), "Stop");
    EXPECT_EQ(stop.Track(), c.inside) << c.what;
    EXPECT_EQ(stop.state, 0) << c.what << ": drawn released again";
    tbx::ResetScript();
    tbx::ResetInput();
  }
}

TEST_F(Appearance, ObjectColoursFollowTheHandlerAndTheFormsState) {
  const TbxPort port = NewPort(10, 10);
  TbxPortSet(port);
  VIObj button(kVIPushButton, VRect(0, 0, 10, 10), "OK");
  button.handler = VI_GetManager()->GetHandler(5);
  button.handler->ApplyObjectColors(button, 1);
  EXPECT_EQ(TbxArgbFromColor48(TbxPortForeColor().rgb), 0xFF000000u);
  EXPECT_EQ(TbxArgbFromColor48(TbxPortBackColor().rgb), 0xFFECE9D8u);
  button.handler->ApplyObjectColors(button, 2);  // the form is not active
  EXPECT_EQ(TbxArgbFromColor48(TbxPortForeColor().rgb), 0xFFACA899u);
  uint32_t fore = 0, back = 0;
  button.GetColors(&fore, &back);
  EXPECT_EQ(fore, 0x000000u);
  EXPECT_EQ(back, 0xECE9D8u);
  button.handler = nullptr;  // the current handler: the default look
  button.GetColors(&fore, &back);
  EXPECT_EQ(back, 0xD4D0C8u);
  EXPECT_EQ(button.GetContentRect().GetWidth(), 6);
}

TEST_F(Appearance, ADimmedButtonIsNotTracked) {
  const TbxPort port = NewPort(240, 180);
  TbxPortSet(port);
  Load("down 30 20\nwait 2\nup 30 20\n");
  VIObj stop(kVIPushButton, VRect(10, 10, 80, 24), "Stop");
  stop.state = kVIDimmed;
  EXPECT_FALSE(stop.Track());
}

}  // namespace
