// The shared edit of the styled-text drawing: made through the framework's
// start, nothing without it, the wrapping threshold, the alignment mapping,
// vertical placement, and the ellipsis search.
#include "gui/text/shared_text_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "drawing/painters/vpainter.h"
#include "gui/start/gui_start.h"
#include "gui/text/vframe_text_edit.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/system/framework_neighbours.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_ports.h"

namespace {

// Plain ASCII as a text (no international layer in these tests).
VText T(const char* s) {
  VText t;
  for (; *s; ++s) t.AppendUniChar(UniChar(uint8_t(*s)));
  return t;
}

std::string S(const VString& v) {
  std::string out;
  for (int32_t i = 1; i <= v.GetLength(); ++i) out.push_back(char(v.GetUniChar(i)));
  return out;
}

int32_t Width(const char* text) {
  VFrameTextEdit* edit = SharedTextEdit();
  edit->SetText(T(text), false);
  int32_t w = 0, h = 0;
  edit->MeasureText(&w, &h, false);
  return w;
}

// Texts live in handles of the memory manager.
class SharedEdit : public testing::Test {
 protected:
  void SetUp() override { madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr(); }
  void TearDown() override {
    if (madeMgr_) DeleteGlobalMemoryMgr();
  }
  bool madeMgr_ = false;
};

TEST_F(SharedEdit, NothingHappensWithoutIt) {
  FreeSharedTextEdit();
  VComputingPainter painter;
  EXPECT_EQ(DrawStyledTextInRect(&painter, T("x"), 0, 0, VRect(0, 0, 50, 20), false, false, false,
                                 nullptr, false),
            0);
  int32_t w = 5, h = 5;
  MeasureStyledText(&painter, T("x"), 0, VRect(0, 0, 50, 20), false, &w, &h, false, false, false);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  VText text = T("abc");
  TruncateWithEllipsis(&text, 1);
  EXPECT_EQ(S(text), "abc");
  int16_t tw = 0, th = 0;
  EXPECT_FALSE(MeasureToolTipText("tip", &tw, &th));
}

TEST_F(SharedEdit, TooltipsMeasureThroughIt) {
  MakeSharedTextEdit();
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 50, 50}, 0);
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port);
  int16_t shortW = 0, h = 0, longW = 0;
  ASSERT_TRUE(MeasureToolTipText("tip", &shortW, &h));
  EXPECT_GT(h, 0);
  ASSERT_TRUE(MeasureToolTipText("a much longer tooltip", &longW, &h));
  EXPECT_GT(longW, shortW);
  TbxPortSet(previous);
  TbxPortDispose(port);
  FreeSharedTextEdit();
}

TEST_F(SharedEdit, TheFrameworkStartMakesItThroughTheInstalledMaker) {
  InstallGuiServices();
  CreateSharedTextEdit();
  ASSERT_NE(SharedTextEdit(), nullptr);
  EXPECT_TRUE(SharedTextEdit()->GetOption(0x4) && SharedTextEdit()->GetOption(0x40));
  EXPECT_FALSE(SharedTextEdit()->GetOption(0x40000));  // the native window hidden
  DeleteSharedTextEdit();
  EXPECT_EQ(SharedTextEdit(), nullptr);
  RemoveGuiServices();
}

class Shared : public SharedEdit {
 protected:
  void SetUp() override {
    SharedEdit::SetUp();
    MakeSharedTextEdit();
  }
  void TearDown() override {
    FreeSharedTextEdit();
    SharedEdit::TearDown();
  }
};

// The rectangle must be higher than (line + 1) x 3 / 2 for the text to wrap;
// one centred line never wraps.
TEST_F(Shared, WrappingNeedsARectangleHigherThanALineAndAHalf) {
  VComputingPainter painter;
  // A size whose line is 12 pixels, as the rule's example has it.
  int16_t size = 0;
  for (int16_t s = 6; s < 30 && size == 0; ++s) {
    painter.SetFontSize(s);
    const TbxFontMetrics m = painter.TextMetrics();
    if (m.ascent + m.descent + m.leading == 12) size = s;
  }
  ASSERT_NE(size, 0);
  painter.SetFontSize(size);
  int32_t w, h;
  MeasureStyledText(&painter, T("words"), 0, VRect(0, 0, 80, 15), false, &w, &h, false, false,
                    false);
  EXPECT_FALSE(SharedTextEdit()->GetOption(0x1));
  EXPECT_FALSE(SharedTextEdit()->GetOption(0x80000));
  MeasureStyledText(&painter, T("words"), 0, VRect(0, 0, 80, 20), false, &w, &h, false, false,
                    false);
  EXPECT_TRUE(SharedTextEdit()->GetOption(0x1));
  EXPECT_TRUE(SharedTextEdit()->GetOption(0x80000));
  MeasureStyledText(&painter, T("words"), 0, VRect(0, 0, 80, 20), false, &w, &h, true, false,
                    false);
  EXPECT_FALSE(SharedTextEdit()->GetOption(0x1));
}

TEST_F(Shared, AlignmentsMapToTheEditsValues) {
  VComputingPainter painter;
  const struct {
    int32_t given, edit;
  } cases[] = {{0, 1}, {1, 3}, {2, 2}, {7, 0}};
  int32_t w, h;
  for (const auto& c : cases) {
    MeasureStyledText(&painter, T("a"), c.given, VRect(0, 0, 80, 20), false, &w, &h, false, false,
                      false);
    EXPECT_EQ(SharedTextEdit()->GetCachedAlignment(), c.edit) << c.given;
    EXPECT_EQ(SharedTextEdit()->GetNativeEdit()->GetAlignment(0), c.edit) << c.given;
  }
}

TEST_F(Shared, SizesArePointsOrPixelsTimesFourThirds) {
  VComputingPainter painter;
  painter.SetFontSize(12);
  int32_t w, h;
  MeasureStyledText(&painter, T("a"), 0, VRect(0, 0, 80, 20), false, &w, &h, false, true, false);
  EXPECT_EQ(SharedTextEdit()->GetNativeEdit()->GetCharFormat(false).points, 12);
  MeasureStyledText(&painter, T("a"), 0, VRect(0, 0, 80, 20), false, &w, &h, false, false, false);
  EXPECT_EQ(SharedTextEdit()->GetNativeEdit()->GetCharFormat(false).points, 16);
  painter.SetFontName("Serif");
  painter.SetBold(true);
  MeasureStyledText(&painter, T("a"), 0, VRect(0, 0, 80, 20), false, &w, &h, false, true, false);
  EXPECT_TRUE(SharedTextEdit()->GetNativeEdit()->GetCharFormat(false).bold);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
}

TEST_F(Shared, TruncationKeepsWhatFitsBesideTheEllipsis) {
  VText six = T("abcdef");
  TruncateWithEllipsis(&six, Width("ab") + Width("..."));
  EXPECT_EQ(S(six), "ab...");
  VText last;
  SharedTextEdit()->GetText(&last, 0, -1);
  EXPECT_EQ(S(last), "ab");  // the last probe's text stays in the edit
  VText empty;
  TruncateWithEllipsis(&empty, 100);
  EXPECT_EQ(S(empty), "...");
  VText narrow = T("abcdef");
  TruncateWithEllipsis(&narrow, 1);
  EXPECT_EQ(S(narrow), "a...");
}

// Drawing places the text by the vertical placement; truncation cuts a
// text wider than the rectangle.
TEST_F(Shared, DrawingPlacesAndTruncates) {
  const TbxRect bounds{0, 0, 60, 200};
  const TbxPort port = TbxPortNew(bounds, 0);
  ASSERT_NE(port, 0u);
  VPainter painter(port);
  painter.SetFontSize(10);
  auto inkTop = [&] {
    const TbxRaster* r = TbxPortRaster(port);
    for (int16_t y = 0; y < 60; ++y)
      for (int16_t x = 0; x < 200; ++x)
        if ((r->At(x, y) & 0xFFFFFF) != 0xFFFFFF) return int32_t(y);
    return -1;
  };
  auto clear = [&] {
    painter.SetFillColorRGB(0xFFFFFF);
    painter.PaintRect(0, 0, 200, 60);
  };
  const VRect rect(0, 0, 200, 60);
  EXPECT_EQ(
      DrawStyledTextInRect(&painter, T("Top"), 0, 0, rect, false, false, false, nullptr, true), 1);
  const int32_t top = inkTop();
  clear();
  DrawStyledTextInRect(&painter, T("Top"), 0, 2, rect, false, false, false, nullptr, true);
  const int32_t bottom = inkTop();
  clear();
  DrawStyledTextInRect(&painter, T("Top"), 0, 1, rect, false, false, false, nullptr, true);
  const int32_t middle = inkTop();
  EXPECT_GE(top, 0);
  EXPECT_GT(middle, top);
  EXPECT_GT(bottom, middle);
  int32_t w, h;
  MeasureStyledText(&painter, T("a rather long line of text to cut"), 0, VRect(0, 0, 60, 12), true,
                    &w, &h, true, true, false);
  EXPECT_LE(w, 60);
  VText shown;
  SharedTextEdit()->GetText(&shown, 0, -1);
  EXPECT_EQ(S(shown).substr(S(shown).size() - 3), "...");
  TbxPortDispose(port);
}

}  // namespace
