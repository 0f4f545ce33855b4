// Text-edit records: a styled record typed into, double-clicked and pasted
// against its golden; wrapping, keys, styles and the scrap.
#include "platform/tbx_text_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/tbx_back_end.h"
#include "platform/tbx_caret.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/golden.h"

namespace {

class TextEdit : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    tbx::SetClock(&clock);
    window =
        TbxWindowNew(TbxRect{100, 100, 220, 400}, nullptr, true, 2, kTbxWindowInFront, false, 0);
    TbxPortSet(TbxWindowGetPort(window));
    TbxTextFont(kTbxSystemFont);
    TbxTextSize(12);
  }
  void TearDown() override {
    Reset();
    tbx::SetClock(nullptr);
  }
  static void Reset() {
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetTextEdit();
    tbx::ResetClipboard();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  // Runs script: key-downs go to the record, mouse-downs click into it.
  void Run(const std::string& script, TbxTextEdit edit) {
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(script, &error)) << error;
    for (int i = 0; i < 1000 && !(tbx::InputSourceDone() && !TbxEventAvail(0xFFFF, nullptr)); ++i) {
      TbxEvent e{};
      if (!TbxEventNext(0xFFFF, &e, 1)) continue;
      if (e.what == kTbxKeyDown || e.what == kTbxAutoKey) {
        TbxTextEditKey(uint8_t(e.message & 0xFF), edit);
      } else if (e.what == kTbxMouseDown) {
        TbxPoint local = e.where;
        TbxPointGlobalToLocal(&local);
        TbxTextEditClick(local, (e.modifiers & kTbxShiftKey) != 0, edit);
      }
    }
  }
  // The global point (script x y) inside the character at offset.
  std::string At(TbxTextEdit edit, int32_t offset) {
    TbxPoint p = TbxTextEditGetPoint(offset, edit);
    p.h = int16_t(p.h + 2);
    p.v = int16_t(p.v - 4);
    TbxPointLocalToGlobal(&p);
    return std::to_string(p.h) + " " + std::to_string(p.v);
  }
  tbx::FakeClock clock;
  TbxWindow window = 0;
};

TEST_F(TextEdit, GoldenStyledTypedDoubleClickedAndPasted) {
  const TbxTextEdit edit = TbxTextEditNewStyled(TbxRect{8, 8, 112, 292}, TbxRect{4, 4, 116, 296});
  TbxTextEditActivate(edit);
  Run("text The quick brown fox jumps over\n", edit);
  ASSERT_EQ(TbxTextEditText(edit), "The quick brown fox jumps over");
  TbxTextEditSetSelection(edit, 4, 9);
  TbxTextEditSetStyle(kTbxDoFace, TbxTextStyle{0, kTbxBold, 0, {}}, true, edit);
  // A double click on "brown" selects it; it becomes large and red, is
  // copied, and pasted after a space at the end.
  Run("dclick " + At(edit, 11) + "\n", edit);
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  ASSERT_EQ(start, 10);
  ASSERT_EQ(end, 15);
  TbxTextEditSetStyle(kTbxDoSize | kTbxDoColor, TbxTextStyle{0, 0, 18, {0xFFFF, 0, 0}}, true, edit);
  TbxTextEditCopy(edit);
  TbxTextEditSetSelection(edit, 30, 30);
  Run("key space\nkey return\ntext and\n", edit);
  TbxTextEditPaste(edit);
  EXPECT_EQ(TbxTextEditText(edit), "The quick brown fox jumps over \randbrown");
  EXPECT_EQ(TbxTextEditStyleAt(edit, 36).size, 18);
  EXPECT_EQ(TbxTextEditStyleAt(edit, 34).size, 12);
  EXPECT_EQ(TbxTextEditLineCount(edit), 2);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(TbxWindowGetPort(window)), "text_edit_styled"));
}

TEST_F(TextEdit, KeysWrapAndTheNullStyle) {
  const TbxTextEdit edit = TbxTextEditNewStyled(TbxRect{0, 0, 100, 80}, TbxRect{0, 0, 100, 80});
  TbxTextEditSetText(edit, "one two three four", 18);
  EXPECT_GE(TbxTextEditLineCount(edit), 2);  // wrapped at a space within 80 pixels
  EXPECT_LE(TbxTextEditGetPoint(8, edit).h, 80);
  // Backspace, then arrows.
  TbxTextEditKey(8, edit);
  EXPECT_EQ(TbxTextEditText(edit), "one two three fou");
  TbxTextEditKey(28, edit);
  TbxTextEditKey(28, edit);
  TbxTextEditKey('X', edit);
  EXPECT_EQ(TbxTextEditText(edit), "one two three fXou");
  // The null style: set on an empty selection, taken by the next character.
  TbxTextEditSetStyle(kTbxDoFace, TbxTextStyle{0, kTbxItalic, 0, {}}, false, edit);
  TbxTextEditKey('y', edit);
  EXPECT_EQ(TbxTextEditStyleAt(edit, 16).face, kTbxItalic);
  EXPECT_EQ(TbxTextEditStyleAt(edit, 15).face, 0);
  TbxTextEditSetSelection(edit, 15, 17);
  TbxTextStyle s;
  EXPECT_FALSE(TbxTextEditContinuousStyle(kTbxDoFace, &s, edit));
  EXPECT_TRUE(TbxTextEditContinuousStyle(kTbxDoSize, &s, edit));
}

TEST_F(TextEdit, TheScrapCrossesTheClipboardAndPlainRecordsIgnoreStyles) {
  const TbxTextEdit plain = TbxTextEditNewPlain(TbxRect{0, 0, 50, 200}, TbxRect{0, 0, 50, 200});
  TbxTextEditSetText(plain, "alpha beta", 10);
  TbxTextEditSetSelection(plain, 6, 10);
  TbxTextEditSetStyle(kTbxDoFace, TbxTextStyle{0, kTbxBold, 0, {}}, false, plain);
  EXPECT_EQ(TbxTextEditStyleAt(plain, 7).face, 0);
  TbxTextEditCut(plain);
  EXPECT_EQ(TbxTextEditText(plain), "alpha ");
  EXPECT_EQ(tbx::TextEditScrap(), "beta");
  ASSERT_EQ(TbxTextEditToScrap(), kNoErr);
  const std::string other = "gamma";
  tbx::ClipboardSetByOtherProgram(kTbxCfText, other.data(), 5);
  ASSERT_EQ(TbxTextEditFromScrap(), kNoErr);
  TbxTextEditPaste(plain);
  EXPECT_EQ(TbxTextEditText(plain), "alpha gamma");
  // Records made without a port hold text and never draw.
  const TbxTextEdit bare = TbxTextEditNew("x");
  TbxTextEditKey('y', bare);
  EXPECT_EQ(TbxTextEditText(bare), "xy");
  TbxPortSet(0);
  EXPECT_EQ(TbxTextEditNewPlain(TbxRect{0, 0, 1, 1}, TbxRect{0, 0, 1, 1}), 0u);
}

TEST_F(TextEdit, UndoTakesBackTheLastChangeAndTypingIsOneChange) {
  const TbxTextEdit edit = TbxTextEditNewPlain(TbxRect{0, 0, 100, 280}, TbxRect{0, 0, 100, 280});
  TbxTextEditSetText(edit, "one ", 4);
  EXPECT_FALSE(TbxTextEditCanUndo(edit));  // a text set is not a change to undo
  TbxTextEditSetSelection(edit, 4, 4);
  for (char c : std::string("two")) TbxTextEditKey(uint8_t(c), edit);
  TbxTextEditKey(8, edit);
  ASSERT_EQ(TbxTextEditText(edit), "one tw");
  TbxTextEditUndo(edit);  // the whole run of typing
  EXPECT_EQ(TbxTextEditText(edit), "one ");
  TbxTextEditUndo(edit);  // and back again
  EXPECT_EQ(TbxTextEditText(edit), "one tw");
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  EXPECT_EQ(start, 6);
  // Cut, paste and insert are each a change of their own; a click ends a run.
  struct Case {
    const char* name;
    void (*change)(TbxTextEdit);
    const char* after;
  };
  // clang-format off
  const Case cases[] = {
      {"cut", [](TbxTextEdit e) { TbxTextEditSetSelection(e, 0, 4); TbxTextEditCut(e); }, "tw"},
      {"paste", [](TbxTextEdit e) { TbxTextEditSetSelection(e, 2, 2); TbxTextEditPaste(e); }, "twone "},
      {"insert", [](TbxTextEdit e) { TbxTextEditInsert("!", 1, e); }, "twone !"},
      {"typing after a selection", [](TbxTextEdit e) { TbxTextEditSetSelection(e, 0, 0); TbxTextEditKey('x', e); }, "xtwone !"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string before = TbxTextEditText(edit);
    c.change(edit);
    EXPECT_EQ(TbxTextEditText(edit), c.after) << c.name;
    TbxTextEditUndo(edit);
    EXPECT_EQ(TbxTextEditText(edit), before) << c.name;
    TbxTextEditUndo(edit);
    EXPECT_EQ(TbxTextEditText(edit), c.after) << c.name;
  }
}

TEST_F(TextEdit, AutomaticScrollingKeepsTheSelectionInTheView) {
  // A view of two or three lines over a taller text.
  const TbxRect view{10, 10, 50, 200};
  const TbxTextEdit edit = TbxTextEditNewPlain(view, view);
  TbxTextEditActivate(edit);
  TbxTextEditAutoView(true, edit);
  Run("text one\nkey return\ntext two\nkey return\ntext three\nkey return\ntext four\nkey return\ntext five\n",
      edit);
  ASSERT_EQ(TbxTextEditLineCount(edit), 5);
  auto caretLine = [&] {
    int32_t start = 0, end = 0;
    TbxTextEditGetSelection(edit, &start, &end);
    return TbxTextEditGetPoint(end, edit).v;  // the baseline
  };
  EXPECT_GT(caretLine(), view.top);
  EXPECT_LE(caretLine(), view.bottom);
  // Back to the start: the text scrolls down again.
  TbxTextEditSetSelection(edit, 0, 0);
  EXPECT_GT(caretLine(), view.top);
  EXPECT_LE(caretLine(), view.bottom);
  // A press held at the top that goes below the view: the selection follows
  // and the text scrolls to it.
  Run("press " + At(edit, 1) + " " + std::to_string(110 + 10) + " " + std::to_string(100 + 90) +
          " 8\nwait 20\nup " + std::to_string(110 + 10) + " " + std::to_string(100 + 90) + "\n",
      edit);
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, int32_t(TbxTextEditText(edit).size()));
  EXPECT_LE(caretLine(), view.bottom);
  // Without automatic scrolling the caret may leave the view.
  const TbxTextEdit still = TbxTextEditNewPlain(view, view);
  TbxTextEditSetText(still, "a\rb\rc\rd\re", 9);
  TbxTextEditSetSelection(still, 9, 9);
  EXPECT_GT(TbxTextEditGetPoint(9, still).v, view.bottom);
}

// A record drawn into any port, over what lies beneath it, and changed
// without drawing until its caller draws it.
TEST_F(TextEdit, AnyPortAndTheEraseAndDrawSwitches) {
  const TbxTextEdit edit = TbxTextEditNew("Sales by region");
  EXPECT_EQ(TbxTextEditGetPort(edit), 0u);
  const TbxPort other = TbxPortNew(TbxRect{0, 0, 60, 120}, 0);
  TbxTextEditSetPort(edit, other);
  TbxTextEditSetRects(TbxRect{0, 0, 60, 50}, TbxRect{0, 0, 60, 120}, edit);
  EXPECT_EQ(TbxTextEditGetPort(edit), other);
  EXPECT_GT(TbxTextEditLineCount(edit), 1) << "wraps at the new width";
  const TbxRaster* r = TbxPortRaster(other);
  auto inked = [r](int32_t x0, int32_t x1) {
    int32_t n = 0;
    for (int32_t y = 0; y < r->height; ++y)
      for (int32_t x = x0; x < x1; ++x) n += (r->At(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  // A black band at the right of the view: erased by a plain draw, kept
  // with the erase switch off.
  const TbxPort windowPort = TbxPortGet();
  for (bool eraseOff : {false, true}) {
    TbxPortSet(other);
    TbxRectPaint(TbxRect{0, 100, 60, 120});
    TbxPortSet(windowPort);
    {
      std::optional<TbxTextEditEraseOff> off;
      if (eraseOff) off.emplace();
      TbxTextEditUpdate(TbxRect{0, 0, 60, 120}, edit);
    }
    EXPECT_GT(inked(0, 50), 20) << "the text";
    EXPECT_EQ(inked(100, 120), eraseOff ? 60 * 20 : 0) << eraseOff;
    EXPECT_EQ(TbxPortGet(), windowPort);
  }
  // Typing with drawing off changes the text, not the pixels.
  TbxTextEditSetSelection(edit, 0, 0);
  const std::vector<uint32_t> before = r->pixels;
  {
    TbxTextEditDrawOff off;
    TbxTextEditKey('X', edit);
  }
  EXPECT_EQ(TbxTextEditText(edit), "XSales by region");
  EXPECT_EQ(r->pixels, before);
  TbxTextEditUpdate(TbxRect{0, 0, 60, 120}, edit);
  EXPECT_NE(r->pixels, before);
  TbxTextEditDispose(edit);
  TbxPortDispose(other);
}

// The lines of the record's own layout: where each starts, a carriage
// return ending one and a long text breaking after its last space that
// fits; their heights add up to the record's.
TEST_F(TextEdit, LineStartsFollowTheLayout) {
  const TbxTextEdit edit = TbxTextEditNewPlain(TbxRect{0, 0, 200, 60}, TbxRect{0, 0, 200, 60});
  {
    TbxTextEditDrawOff quiet;
    TbxTextEditSetText(edit, "one two three\rfour", 18);
  }
  const std::vector<int32_t> starts = TbxTextEditLineStarts(edit);
  ASSERT_EQ(int32_t(starts.size()), TbxTextEditLineCount(edit) + 1);
  EXPECT_EQ(starts.front(), 0);
  EXPECT_EQ(starts.back(), 18);
  // "one two " fits 60 pixels, "three" goes on, the return ends it.
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 8, 14, 18}));
  for (size_t k = 1; k + 1 < starts.size(); ++k) {
    EXPECT_EQ(TbxTextEditGetPoint(starts[k], edit).h, 0) << "line " << k << " starts at the left";
  }
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  EXPECT_EQ(TbxTextEditGetHeight(3, 1, edit), 3 * (m.ascent + m.descent + m.leading));
  EXPECT_TRUE(TbxTextEditLineStarts(0).empty());
  TbxTextEditDispose(edit);
}

// A plain record draws in the port's colour, and whoever draws around it
// finds the port's pen, colour and text settings as they were.
TEST_F(TextEdit, DrawingKeepsThePortsPenColourAndText) {
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 40, 120}, 0);
  TbxPortSet(port);
  TbxTextFont(kTbxSystemFont);
  TbxTextSize(12);
  const TbxColor48 red{0xFFFF, 0, 0};
  TbxRGBForeColor(red);
  TbxPenSizeSet(3, 2);
  TbxPenMode(kTbxPatXor);
  TbxTextMode(kTbxSrcCopy);
  TbxPenState before{};
  TbxPenStateGet(&before);
  const TbxTextEdit edit = TbxTextEditNewPlain(TbxRect{0, 0, 40, 120}, TbxRect{0, 0, 40, 120});
  {
    TbxTextEditDrawOff quiet;
    TbxTextEditSetText(edit, "Sales", 5);
  }
  {
    TbxTextEditEraseOff over;
    TbxTextEditUpdate(TbxRect{0, 0, 40, 120}, edit);
  }
  const TbxRaster* r = TbxPortRaster(port);
  int32_t redInk = 0, otherInk = 0;
  for (int32_t y = 0; y < r->height; ++y)
    for (int32_t x = 0; x < r->width; ++x) {
      const uint32_t c = r->At(x, y) & 0xFFFFFF;
      if (c == 0xFF0000) ++redInk;
      else if (c != 0xFFFFFF) ++otherInk;
    }
  EXPECT_GT(redInk, 10);
  EXPECT_EQ(otherInk, 0);
  TbxPenState after{};
  TbxPenStateGet(&after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  const TbxPortColor fore = TbxPortForeColor();
  EXPECT_EQ(fore.rgb.red, red.red);
  EXPECT_EQ(fore.rgb.green, 0);
  int16_t font = 0, size = 0, face = -1;
  TbxPortTextSettings(&font, &size, &face);
  EXPECT_EQ(font, kTbxSystemFont);
  EXPECT_EQ(size, 12);
  TbxTextEditDispose(edit);
  TbxPortSet(0);
  TbxPortDispose(port);
}

// The caret blinks on the clock: it shows for the caret time, hides for as
// long and shows again, whatever the number of idle steps; a change shows
// it at once.  A caret time of 0 keeps it shown.
TEST_F(TextEdit, TheCaretBlinksOnTheClockNotOnIdleSteps) {
  const TbxPort other = TbxPortNew(TbxRect{0, 0, 40, 120}, 0);
  // Spaces at the end, so that the caret's columns hold no ink of their own.
  const TbxTextEdit edit = TbxTextEditNew("Sales    ");
  TbxTextEditSetPort(edit, other);
  TbxTextEditSetRects(TbxRect{0, 0, 40, 120}, TbxRect{0, 0, 40, 120}, edit);
  TbxTextEditSetSelection(edit, 8, 8);
  const TbxRaster* r = TbxPortRaster(other);
  auto caretShown = [&] {
    int32_t start = 0, end = 0;
    TbxTextEditGetSelection(edit, &start, &end);
    const TbxPoint p = TbxTextEditGetPoint(start, edit);
    return (r->At(p.h, p.v - 2) & 0xFFFFFF) != 0xFFFFFF;
  };
  auto idle = [&](int times) {
    for (int i = 0; i < times; ++i) TbxTextEditIdle(edit);
  };
  tbx::SetCaretTicks(32);
  TbxTextEditActivate(edit);
  ASSERT_TRUE(caretShown());
  clock.AdvanceTicks(31);
  idle(50);
  EXPECT_TRUE(caretShown()) << "within the caret time";
  clock.AdvanceTicks(1);
  idle(1);
  EXPECT_FALSE(caretShown()) << "hidden after the caret time";
  idle(50);
  EXPECT_FALSE(caretShown()) << "idle steps alone do not flip it";
  clock.AdvanceTicks(32);
  idle(1);
  EXPECT_TRUE(caretShown()) << "shown again";
  clock.AdvanceTicks(40);
  idle(1);
  EXPECT_FALSE(caretShown());
  TbxTextEditKey(28, edit);  // left arrow
  EXPECT_TRUE(caretShown()) << "a moved caret shows at once";
  clock.AdvanceTicks(31);
  EXPECT_FALSE(TbxTextEditCaretStep(edit)) << "and blinks from then on";
  clock.AdvanceTicks(1);
  EXPECT_TRUE(TbxTextEditCaretStep(edit));
  // With a selection, or inactive, nothing blinks.
  TbxTextEditSetSelection(edit, 0, 3);
  clock.AdvanceTicks(32);
  EXPECT_FALSE(TbxTextEditCaretStep(edit));
  TbxTextEditSetSelection(edit, 7, 7);
  TbxTextEditDeactivate(edit);
  clock.AdvanceTicks(32);
  EXPECT_FALSE(TbxTextEditCaretStep(edit));
  // A steady caret.
  TbxTextEditActivate(edit);
  tbx::SetCaretTicks(0);
  for (int i = 0; i < 4; ++i) {
    clock.AdvanceTicks(32);
    EXPECT_FALSE(TbxTextEditCaretStep(edit));
  }
  EXPECT_TRUE(caretShown());
  tbx::ResetCaretTicks();
  TbxTextEditDispose(edit);
  TbxPortDispose(other);
}

// The caret time a run gets: a display's on the real clock, a steady caret
// on the headless raster and on a fixed clock.
TEST(CaretTime, SteadyWherePicturesAreCompared) {
  tbx::ResetCaretTicks();
  ASSERT_EQ(TbxBackEndCurrent(), TbxBackEnd::kHeadless);
  EXPECT_EQ(TbxCaretTicks(), 0u) << "headless";
  tbx::SetCaretTicks(20);
  EXPECT_EQ(TbxCaretTicks(), 20u);
  tbx::ResetCaretTicks();
  EXPECT_EQ(TbxCaretTicks(), 0u);
}

}  // namespace

namespace {

// A style scrap gives the selection's runs; inserting with runs and
// setting a range's runs give exactly those styles, a plain record one.
TEST_F(TextEdit, StyleScrapsGiveAndTakeRuns) {
  const TbxTextEdit edit = TbxTextEditNewStyled(TbxRect{0, 0, 100, 280}, TbxRect{0, 0, 100, 280});
  TbxTextStyle plain, bold, big;
  bold.face = 1;
  big.size = 18;
  const std::vector<TbxStyleRun> runs = {{0, plain}, {2, bold}, {4, big}};
  TbxTextEditStyleInsert("aabbcc", 6, runs, edit);
  EXPECT_EQ(TbxTextEditText(edit), "aabbcc");
  TbxTextEditSetSelection(edit, 1, 5);
  const std::vector<TbxStyleRun> got = TbxTextEditGetStyleScrap(edit);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].start, 0);
  EXPECT_EQ(got[1].start, 1);
  EXPECT_EQ(got[1].style.face, 1);
  EXPECT_EQ(got[2].start, 3);
  EXPECT_EQ(got[2].style.size, 18);
  TbxTextEditSetStyleScrap(0, 6, {{0, big}, {3, bold}}, false, edit);
  EXPECT_EQ(TbxTextEditStyleAt(edit, 2).size, 18);
  EXPECT_EQ(TbxTextEditStyleAt(edit, 3).face, 1);
  EXPECT_EQ(TbxTextEditStyleAt(edit, 3).size, 12);
  // Out-of-range runs and ranges are clamped to the text.
  TbxTextEditSetStyleScrap(4, 99, {{-5, plain}, {50, big}}, false, edit);
  EXPECT_EQ(TbxTextEditStyleAt(edit, 5).face, 0);
  TbxTextEditDispose(edit);
}

}  // namespace
