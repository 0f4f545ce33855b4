// Drawing and window helpers over the recorded ports and windows.
#include "resources/runtime/clipboard_glue_drawing.h"
#include "resources/runtime/clipboard_glue_windows.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/tbx_options.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

class DrawingGlueTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetPorts();
    tbx::ResetLayerOptions();
    SetLookColors(LookColors{});
    SetPortGlueHooks(PortGlueHooks{});
    FormViewSlot = 0;
    port_ = TbxPortNew(TbxRect{0, 0, 100, 200}, 0);
    TbxPortSet(port_);
  }
  void TearDown() override {
    SetPortGlueHooks(PortGlueHooks{});
    tbx::SetDrawPictureProbe(nullptr);
  }
  TbxPort port_ = 0;
};

TEST_F(DrawingGlueTest, ColoursByIndex) {
  struct Case {
    int32_t fore, back;
    TbxColorSource foreSource;
    int32_t foreValue;
    TbxColorSource backSource;
    int32_t backValue;
  };
  const Case kCases[] = {
      {0, 0, TbxColorSource::kClassic, 33, TbxColorSource::kClassic, 30},
      {1, 1, TbxColorSource::kClassic, 30, TbxColorSource::kClassic, 33},
      {2, 3, TbxColorSource::kClassic, 205, TbxColorSource::kClassic, 341},
      {4, 5, TbxColorSource::kClassic, 409, TbxColorSource::kClassic, 273},
      {6, 7, TbxColorSource::kClassic, 137, TbxColorSource::kClassic, 69},
      {8, 255, TbxColorSource::kClassic, 8, TbxColorSource::kClassic, 255},
      {256, 511, TbxColorSource::kPalette, 0, TbxColorSource::kPalette, 255},
      {600, 1000, TbxColorSource::kPalette, 255, TbxColorSource::kPalette, 255},
  };
  for (const Case& c : kCases) {
    SetPortColorsByIndex(c.fore, c.back);
    EXPECT_EQ(TbxPortForeColor().source, c.foreSource) << c.fore;
    EXPECT_EQ(TbxPortForeColor().index, c.foreValue) << c.fore;
    EXPECT_EQ(TbxPortBackColor().source, c.backSource) << c.back;
    EXPECT_EQ(TbxPortBackColor().index, c.backValue) << c.back;
  }
}

TEST_F(DrawingGlueTest, LookColoursFor1000And1001) {
  LookColors look;
  look.windowsFore = TbxColor48{0x1111, 0x2222, 0x3333};
  look.otherFore = TbxColor48{0x4444, 0x5555, 0x6666};
  SetLookColors(look);
  SetPortColorsByIndex(1000, 1001);
  EXPECT_EQ(TbxPortForeColor().rgb.red, 0x1111);
  EXPECT_EQ(TbxPortBackColor().rgb.green, 0xC000);
  look.windowsLook = false;
  SetLookColors(look);
  SetPortColorsByIndex(1000, 1001);
  EXPECT_EQ(TbxPortForeColor().rgb.blue, 0x6666);
  EXPECT_EQ(TbxPortBackColor().rgb.green, 0xFFFF);
}

TEST_F(DrawingGlueTest, PicturesDrawWithoutPurgingAndTheStateComesBack) {
  ReserveReleaseAllowed = 1;
  TbxLayerOptionSet(kLayerOptionPictureDrawing, 7);
  int probes = 0;
  tbx::SetDrawPictureProbe([&] {
    ++probes;
    EXPECT_EQ(ReserveReleaseAllowed, 0);
    EXPECT_EQ(TbxLayerOptionGet(kLayerOptionPictureDrawing), 1);
  });
  DrawPictureNoPurge(TbxHandle{5}, TbxRect{1, 2, 3, 4});
  EXPECT_EQ(probes, 1);
  EXPECT_EQ(ReserveReleaseAllowed, 1);
  EXPECT_EQ(TbxLayerOptionGet(kLayerOptionPictureDrawing), 7);
  ASSERT_EQ(tbx::PortOps().size(), 1u);
  EXPECT_EQ(tbx::PortOps()[0].picture.id, 5u);
}

TEST_F(DrawingGlueTest, TextRegionsPatternsAndMetrics) {
  DrawTextAt("Total", 5, 12, 40);
  InvertRect(TbxRect{0, 0, 8, 8});
  ASSERT_EQ(tbx::PortOps().size(), 2u);
  EXPECT_EQ(tbx::PortOps()[0].text, "Total");
  EXPECT_EQ(tbx::PortOps()[0].pen.v, 40);
  EXPECT_EQ(tbx::PortOps()[0].pen.h, 12);
  EXPECT_EQ(tbx::PortOps()[1].kind, tbx::PortOp::kInvert);

  tbx::SetPortVisRgnBounds(port_, TbxRect{5, 6, 50, 60});
  TbxRect r{-1, -1, -1, -1};
  PortVisRgnBounds(port_, &r);
  EXPECT_EQ(r.left, 6);
  GetPortClipRgnBounds(port_, &r);
  EXPECT_EQ(r.right, 200);
  TbxRect untouched{-1, -1, -1, -1};
  GetPortVisRgnBounds(0, &untouched);
  EXPECT_EQ(untouched.top, -1);
  GetPortVisRgnBounds(port_, nullptr);

  EXPECT_EQ(GetQDBlackPattern()->rows[0], 0xFF);
  EXPECT_EQ(GetQDWhitePattern()->rows[7], 0x00);
  EXPECT_EQ(GetQDGrayPattern()->rows[0], 0xAA);
  EXPECT_EQ(GetQDGrayPattern(), GetQDGrayPattern());

  tbx::SetPortFontMetrics(port_, TbxFontMetrics{9, 2, 11, 0});
  TbxFontMetrics m{};
  GetFontMetrics(&m);
  EXPECT_EQ(m.ascent, 9);
  EXPECT_EQ(m.widMax, 11);
}

bool gFormViewDrawing = false;
bool FormViewDrawing() { return gFormViewDrawing; }
TbxPort gOffscreen = 0;
TbxPort Offscreen(TbxPort port) { return gOffscreen ? gOffscreen : port; }

TEST_F(DrawingGlueTest, PortTestsAgainstTheEmptyFormViewSlot) {
  // As the system runs: no flag, an empty slot.
  EXPECT_FALSE(IsCurrentPortGlobalWindow());
  EXPECT_FALSE(IsCurrentPortScrolledView());
  TbxPortSet(0);
  EXPECT_TRUE(IsCurrentPortScrolledView());
  EXPECT_FALSE(IsCurrentPortGlobalWindow());

  // With a flag and a view in the slot, the offscreen replacement counts.
  SetPortGlueHooks(PortGlueHooks{FormViewDrawing, Offscreen});
  const TbxPort offscreen = TbxPortNew(TbxRect{0, 0, 10, 10}, 0);
  FormViewSlot = offscreen;
  TbxPortSet(port_);
  gFormViewDrawing = true;
  EXPECT_FALSE(IsCurrentPortGlobalWindow());
  gOffscreen = offscreen;
  EXPECT_TRUE(IsCurrentPortGlobalWindow());
  EXPECT_FALSE(IsCurrentPortScrolledView());
  gFormViewDrawing = false;
  EXPECT_FALSE(IsCurrentPortGlobalWindow());
  gOffscreen = 0;
}

// --- windows -------------------------------------------------------------------

struct Entry {
  bool present;
  int16_t kind;
  bool recordFlag, entryFlag;
};
Entry gEntry{};
bool WindowEntry(TbxNativeWindow, int16_t* kind, bool* recordFlag, bool* entryFlag) {
  *kind = gEntry.kind;
  *recordFlag = gEntry.recordFlag;
  *entryFlag = gEntry.entryFlag;
  return gEntry.present;
}
TbxNativeWindow gBusy = 0;
bool WindowBusy(TbxNativeWindow window) { return window == gBusy; }
TbxNativeWindow gSelected = 0;
void WindowSelect(TbxNativeWindow window) { gSelected = window; }

class WindowGlueTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetNativeWindows();
    tbx::ResetPorts();
    SetWindowGlueHooks(WindowGlueHooks{WindowSelect, WindowEntry, WindowBusy});
    gBusy = 0;
    gSelected = 0;
  }
  void TearDown() override { SetWindowGlueHooks(WindowGlueHooks{}); }
  static TbxNativeWindow Window(TbxRect frame, const std::string& title = "") {
    TbxNativeWindowDesc d;
    d.frame = frame;
    d.insets = TbxRect{20, 0, 0, 0};
    d.toolboxKind = 0;
    d.title = title;
    return TbxNativeWindowCreate(d);
  }
};

TEST_F(WindowGlueTest, EntryFlagByKind) {
  struct Case {
    Entry entry;
    bool want;
  };
  const Case kCases[] = {
      {{false, 0, true, true}, false},  {{true, 2, true, true}, false},
      {{true, 3, true, false}, false},  {{true, 8, false, true}, false},
      {{true, 0, false, false}, false}, {{true, 0, true, false}, true},
      {{true, 5, false, true}, true},
  };
  const TbxNativeWindow w = Window(TbxRect{0, 0, 10, 10});
  for (const Case& c : kCases) {
    gEntry = c.entry;
    EXPECT_EQ(WindowEntryFlagged(w), c.want) << c.entry.kind;
  }
  SetWindowGlueHooks(WindowGlueHooks{});
  EXPECT_FALSE(WindowEntryFlagged(w));
  SelectWindowForProcess(w);  // no window table: nothing
  SetWindowGlueHooks(WindowGlueHooks{WindowSelect, WindowEntry, WindowBusy});
  SelectWindowForProcess(w);
  EXPECT_EQ(gSelected, w);
}

TEST_F(WindowGlueTest, TitleIsSetOnlyWhenItChanges) {
  const TbxNativeWindow w = Window(TbxRect{0, 0, 10, 10}, "Caf\xC3\xA9");
  const unsigned char same[] = "\004Caf\216";  // Mac Roman e-acute
  WindowSetTitleIfChanged(w, same);
  EXPECT_EQ(tbx::TitleSetCount(), 0);
  const unsigned char other[] = "\003Bar";
  WindowSetTitleIfChanged(w, other);
  EXPECT_EQ(tbx::TitleSetCount(), 1);
  EXPECT_EQ(TbxNativeWindowTitle(w), "Bar");
}

TEST_F(WindowGlueTest, CursorIsLeftOverAnotherBusyWindow) {
  const TbxNativeWindow back = Window(TbxRect{0, 0, 300, 300});
  const TbxNativeWindow front = Window(TbxRect{100, 100, 200, 200});
  tbx::SetCursorPos(TbxPoint{150, 150});
  static const int kWatch = 4;
  gBusy = front;
  EXPECT_FALSE(SetCursorUnlessBusy(&kWatch, back));
  EXPECT_EQ(tbx::CursorSetCount(), 0);
  EXPECT_TRUE(SetCursorUnlessBusy(&kWatch, front));  // its own window
  EXPECT_TRUE(SetCursorUnlessBusy(nullptr, 0));      // no owner: always
  EXPECT_EQ(tbx::CurrentCursor(), nullptr);
  tbx::SetCursorPos(TbxPoint{50, 50});  // over the back window, not busy
  EXPECT_TRUE(SetCursorUnlessBusy(&kWatch, front));
  EXPECT_EQ(tbx::CurrentCursor(), &kWatch);
}

TEST_F(WindowGlueTest, MouseDownInPortCoordinates) {
  const TbxNativeWindow w = Window(TbxRect{100, 50, 300, 250});
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 180, 200}, w);
  tbx::SetCursorPos(TbxPoint{130, 60});
  TbxPoint at{};
  EXPECT_FALSE(MouseButtonDownAt(port, &at));
  EXPECT_EQ(TbxPortGet(), port);
  EXPECT_EQ(at.v, 10);
  EXPECT_EQ(at.h, 10);
  tbx::SetPhysicalButtons(2);
  EXPECT_TRUE(MouseButtonDownAt(0, nullptr));
}

TEST_F(WindowGlueTest, ContextualClicksAndZoomTracks) {
  EXPECT_TRUE(IsContextualClick(TbxEvent{1, 0, 0, {}, 0x1000}));
  EXPECT_FALSE(IsContextualClick(TbxEvent{1, 0, 0, {}, 0x0010}));
  EXPECT_FALSE(IsContextualClick(TbxEvent{2, 0, 0, {}, 0x1000}));
  const TbxNativeWindow w = Window(TbxRect{0, 0, 10, 10});
  tbx::SetTrackZoomAnswer(false);
  EXPECT_FALSE(TrackZoomBox(w, TbxPoint{3, 4}, 8));
  ASSERT_EQ(tbx::ZoomTracks().size(), 1u);
  EXPECT_EQ(tbx::ZoomTracks()[0].part, 8);
}

}  // namespace
