#include "chart/module/editor/ct_edited_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_text_references.h"
#include "chart/module/editor/ct_attribute_commands.h"
#include "chart/module/editor/ct_window_loop.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/testing/picture_listing.h"
#include "chart/testing/text_object_fixture.h"
#include "platform/tbx_caret.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_time.h"
#include "tests/golden.h"

namespace {

constexpr int32_t kUnit = 1024;

// Port pixels to document units (v grows upward).
CtLongRect Box(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return CtLongRect{-top * kUnit, left * kUnit, -bottom * kUnit, right * kUnit};
}

class EditedTextTest : public TextObjectTest {
 protected:
  void SetUp() override {
    TextObjectTest::SetUp();
    CtResetView(area_);
    port_ = TbxPortNew(TbxRect{0, 0, 120, 320}, 0);
    TbxPortSet(port_);
    area_->hostWindow = port_;
    area_->contentRect = TbxRect{0, 0, 120, 320};
    TbxRectErase(TbxRect{0, 0, 120, 320});
  }
  void TearDown() override {
    TbxPortSet(area_->ownWindow);
    area_->hostWindow = {};
    TextObjectTest::TearDown();
    TbxPortDispose(port_);
  }
  TbxHandle Placed(const std::string& shown, const CtLongRect& bounds, const Spans& spans = {}) {
    TbxHandle text = Text(shown, spans);
    CtSetTextBounds(area_, bounds, text);
    return text;
  }
  void Type(const std::string& keys) {
    for (char c : keys) CtEditedTextKey(area_, uint8_t(c));
  }
  int32_t Height(TbxHandle text) {
    return CtObjectOf(text)->bounds.top - CtObjectOf(text)->bounds.bottom;
  }
  TbxPort port_{};
};

// The frame follows its text: a new line makes it a line taller, and a
// frame of fixed height keeps its height.
TEST_F(EditedTextTest, TheFrameFollowsTheEditedText) {
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed height" : "following");
    TbxHandle text = Placed("one", Box(10, 10, 30, 200));
    if (fixed) CtObjectOf(text)->flags |= kCtFixedHeight;
    const int32_t before = Height(text);
    Edited(text);
    Select(text, 3, 3);
    Type("\rtwo");
    EXPECT_EQ(TextOf(text), "one\rtwo");
    if (fixed) {
      EXPECT_EQ(Height(text), before);
    } else {
      EXPECT_GT(Height(text), before + 8 * kUnit);
    }
    CtEndTextEdit(area_, text);
  }
}

// Detaching while a text is edited takes only the attachments its
// selection meets.
TEST_F(EditedTextTest, DetachingTheEditedTextTakesItsSelectionOnly) {
  TbxHandle text = Edited(Placed("aXbYc", Box(10, 10, 30, 200), {{1, 1}, {3, 1}}));
  Select(text, 3, 4);
  EXPECT_TRUE(CtDetachList(area_, area_->objectList));
  EXPECT_EQ(SpansOf(text), (Spans{{1, 1}}));
  CtEndTextEdit(area_, text);
  EXPECT_TRUE(CtDetachList(area_, area_->objectList));
  EXPECT_FALSE(CtTextAttachmentsOf(text)) << "a text not edited loses all";
}

// The edited text's caret blinks at the area's idle steps on the clock: its
// frame is invalidated (the text is drawn over the chart at the update)
// only when the caret time has passed, whatever the number of steps.
TEST_F(EditedTextTest, TheCaretBlinksAtTheAreasIdleStepsOnTheClock) {
  tbx::FakeClock clock;
  tbx::SetClock(&clock);
  tbx::SetCaretTicks(32);
  TbxHandle text = Edited(Placed("Sum", Box(12, 10, 40, 160)));
  Select(text, 3, 3);
  auto idle = [&](int times) {
    CtBeginCollectingInvalidations(area_);
    for (int i = 0; i < times; ++i) CtAreaIdle(area_);
    return !CtEndCollectingInvalidations(area_).Empty();
  };
  clock.AdvanceTicks(31);
  EXPECT_FALSE(idle(20)) << "within the caret time";
  clock.AdvanceTicks(1);
  EXPECT_TRUE(idle(1)) << "the caret hides";
  EXPECT_FALSE(idle(20));
  clock.AdvanceTicks(32);
  EXPECT_TRUE(idle(1)) << "and shows again";
  CtEndTextEdit(area_, text);
  clock.AdvanceTicks(32);
  EXPECT_FALSE(idle(1)) << "no text is edited";
  tbx::ResetCaretTicks();
  tbx::SetClock(nullptr);
}

// A text being edited, drawn as the area draws it: typed characters, a
// bold word, a reference made of the selection, and the selection shown
// inverted; beside it a text not being edited that shows a reference.
TEST_F(EditedTextTest, GoldenOfATextBeingEdited) {
  gCtGlobals->colorDrawing = 1;
  host_.Serve(82, [](PluginParamBlock* b) {
    TbxHandle tokens = TbxHandle{b->pointer};
    b->result = CtHandToHand(&tokens);
    b->paramA = int32_t(tokens.id);
  });
  host_.Serve(116, [](PluginParamBlock* b) {
    b->pointer = TbxTextEditNew("vTotal");
    b->result = 0;
  });
  TbxHandle other = Add(Placed("Shown: v", Box(70, 170, 110, 310), {{7, 1}}));
  area_->settings.showValues = 0;
  CtRefreshTextObject(area_, false, other);
  TbxHandle text = Edited(Placed("Sum: ", Box(12, 10, 40, 160)));
  Select(text, 5, 5);
  Type("vTotal and more");
  Select(text, 5, 11);
  int16_t error = 0;
  ASSERT_TRUE(CtMakeReferenceFromSelection(area_, &error));
  EXPECT_EQ(error, 0);
  const int32_t end = int32_t(TextOf(text).size());
  Select(text, end - 4, end);
  CtCmdTextStyle(area_, 1, false);
  Select(text, end - 8, end - 1);
  TbxRectErase(TbxRect{0, 0, 120, 320});
  CtDrawObject(area_, other);
  CtDrawObject(area_, text);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port_), "charts/text_being_edited"));
}

// The inked pixels' bounds within the port (empty when nothing is inked).
TbxRect InkBounds(const TbxRect& within) {
  TbxRect ink{32767, 32767, -32768, -32768};
  for (int16_t v = within.top; v < within.bottom; ++v)
    for (int16_t h = within.left; h < within.right; ++h) {
      if ((TbxPixelGet(h, v) & 0xFFFFFF) == 0xFFFFFF) continue;
      ink = TbxRect{std::min(ink.top, v), std::min(ink.left, h), std::max(ink.bottom, v),
                    std::max(ink.right, h)};
    }
  return ink;
}

// At twice the zoom a text is the picture of its lines at zoom 1.0 scaled:
// the lines break where they do at 1.0, so the ink is twice as tall.
TEST_F(EditedTextTest, AtTwiceTheZoomTheLinesBreakAsAtOne) {
  TbxHandle text = Add(Placed("words that wrap into lines", Box(2, 2, 20, 80)));
  CtDrawObject(area_, text);
  const TbxRect one = InkBounds(TbxRect{0, 0, 120, 320});
  TbxRectErase(TbxRect{0, 0, 120, 320});
  CtSetZoom(area_, 2 * kCtZoomOne);
  CtSetDocOrigin(area_, 0, 0);
  CtDrawObject(area_, text);
  const TbxRect two = InkBounds(TbxRect{0, 0, 120, 320});
  ASSERT_LT(one.top, one.bottom);
  EXPECT_GT(one.bottom - one.top, 20) << "wrapped into several lines at 1.0";
  // (The played picture sets its text at twice the size: widths of glyphs
  // differ a little from twice theirs.)
  EXPECT_NEAR(two.bottom - two.top, 2 * (one.bottom - one.top), 3);
  EXPECT_NEAR(two.right - two.left, 2 * (one.right - one.left), (one.right - one.left) / 5);
}

// A frame of 1024 units lies on the bounds; one of 4096 is grown by 2048
// units at the top and left and by 1024 at the bottom and right, so that
// its four pixels lie outside the text, its inner edge on the bounds; a
// text being edited shows no frame.
TEST_F(EditedTextTest, TheFrameOfATextObject) {
  struct Case {
    const char* what;
    int16_t width;
    bool edited;
    TbxRect ink;  // where the frame's ink lies (empty: none)
  } cases[] = {
      {"one pixel wide", 1024, false, {20, 20, 40, 100}},
      {"four pixels wide", 4096, false, {17, 17, 43, 103}},
      {"being edited", 1024, true, {32767, 32767, -32768, -32768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbxRectErase(TbxRect{0, 0, 120, 320});
    TbxHandle text = Text("");
    CtObjectOf(text)->bounds = Box(20, 20, 40, 100);
    CtStore(CtHandleData(text), kCtTextFrame, CtSolidLine(0, 10000, c.width));
    if (c.edited) CtObjectOf(text)->flags |= kCtTextEditing;
    CtDrawObject(area_, text);
    const TbxRect ink = InkBounds(TbxRect{0, 0, 120, 320});
    EXPECT_EQ(ink.top, c.ink.top);
    EXPECT_EQ(ink.left, c.ink.left);
    EXPECT_EQ(ink.bottom, c.ink.bottom);
    EXPECT_EQ(ink.right, c.ink.right);
    CtDisposeObject(area_, &text);
  }
}

// Turned texts are drawn through a turned image of their lines, kept until
// the text changes; their frames turn with them.
TEST_F(EditedTextTest, GoldenOfTurnedTexts) {
  gCtGlobals->colorDrawing = 1;
  struct Case {
    int16_t rotation;
    CtLongRect bounds;
  } cases[] = {
      {30, Box(20, 10, 50, 110)},
      {90, Box(30, 130, 60, 200)},
      {-15, Box(70, 210, 100, 310)},
  };
  std::vector<TbxHandle> texts;
  for (const Case& c : cases) {
    TbxHandle text = Add(Placed("Turned text", c.bounds));
    CtStore(CtHandleData(text), kCtTextFrame, CtSolidLine(0, 10000, 1024));
    CtObjectOf(text)->rotation = c.rotation;
    texts.push_back(text);
  }
  TbxRectErase(TbxRect{0, 0, 120, 320});
  for (TbxHandle t : texts) CtDrawObject(area_, t);
  EXPECT_TRUE(CtLoad<TbxHandle>(CtHandleData(texts[0]), kCtObjImageCache)) << "the turn is kept";
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port_), "charts/turned_texts"));
}

// While a picture is recorded a text is framed by the text-begin and end
// comments (its justification and turn for a printer); a turned one also
// marks its first line's start (154).
TEST_F(EditedTextTest, ARecordedTextCarriesItsComments) {
  struct Case {
    const char* what;
    int16_t rotation;
    int16_t justification;
    std::vector<std::string> comments;
  } cases[] = {
      {"upright, left", 0, 0, {"comment 150 0100 0000 0100 0000 0000 0000", "comment 151"}},
      {"upright, centred", 0, 1, {"comment 150 0200 0000 0100 0000 0000 0000", "comment 151"}},
      {"turned by 30",
       30,
       -1,
       {"comment 150 0300 014A 0100 0000 014A 0000", "comment 154", "comment 151"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbxHandle text = Add(Placed("Printed", Box(20, 20, 40, 120)));
    TbxTextEditSetAlign(c.justification, Record(text));
    CtObjectOf(text)->rotation = c.rotation;
    const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 120, 320});
    area_->editor.recordingPicture = 1;
    CtDrawObject(area_, text);
    area_->editor.recordingPicture = 0;
    TbxPictureClose();
    std::vector<std::string> comments;
    for (const std::string& l : PictureListing(picture)) {
      if (l.rfind("comment 15", 0) != 0) continue;
      comments.push_back(l.rfind("comment 154", 0) == 0 ? l.substr(0, 11) : l);
    }
    TbxPictureDispose(picture);
    EXPECT_EQ(comments, c.comments);
  }
}

}  // namespace
