// Drawing of the forms: the fixture dialog against its goldens, active and
// inactive, and the rules of the static kinds and of pictures, read back
// from the raster.
#include "forms/objects/object_drawing.h"

#include <gtest/gtest.h>

#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_test_support.h"
#include "commands/host/plugin_commands.h"
#include "forms/context/form_window.h"
#include "forms/controls/form_control.h"
#include "forms/controls/shared_text_edit.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/objects/plugin_area_call.h"
#include "forms/context/offscreen_drawing.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_drawing_test_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "shell/windows/pending_updates.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_png.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/golden.h"

namespace {

using formdrawtest::SolidBorder;

class FormDrawing : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    tbx::SetClock(&clock_);
    VI_CreateManager();
  }
  void TearDown() override {
    entry_.reset();
    if (window_) TbxWindowDispose(window_);
    DeleteVIManager();
    tbx::SetClock(nullptr);
    FormsTest::TearDown();
  }
  // The form in a window of its size, loaded and drawn.
  saisierec* Show(FormBuilder& form, int16_t width, int16_t height) {
    window_ = TbxWindowNew(TbxRect{60, 60, int16_t(60 + height), int16_t(60 + width)}, nullptr,
                           true, 0, kTbxWindowInFront, false, 0);
    entry_ = std::make_unique<saisierec>(nullptr);
    EXPECT_TRUE(entry_->AdoptFormRecord(form.Take()));
    entry_->SetWindow(new VFormWindow(nullptr, window_));
    // The window is not one of the window table's: the form is active by
    // its flag.
    entry_->SetActiveWhenHidden(1);
    ProcessEventRecord load;
    load.kind = kFormEventLoad;
    entry_->HandleEvent(&load);
    Redraw();
    return entry_.get();
  }
  // The whole window drawn again.
  void Redraw() {
    TbxWindowInvalRect(window_, TbxRect{0, 0, 1000, 1000});
    entry_->RedrawRoot();
  }
  const TbxRaster& Raster() const { return *TbxPortRaster(TbxWindowGetPort(window_)); }
  uint32_t Pixel(int16_t h, int16_t v) const { return Raster().At(h, v) & 0xFFFFFF; }

  tbx::FakeClock clock_;
  TbxWindow window_ = 0;
  std::unique_ptr<saisierec> entry_;
};

TEST_F(FormDrawing, GoldenFixtureDialogActiveAndInactive) {
  FormBuilder form(1);
  formdrawtest::BuildFixtureDialog(form);
  Show(form, 360, 250);
  EXPECT_TRUE(MatchesGolden(Raster(), "forms/fixture_dialog"));
  FormFlags().suspend = true;  // the form is not active: its controls are dimmed
  Redraw();
  FormFlags().suspend = false;
  EXPECT_TRUE(MatchesGolden(Raster(), "forms/fixture_dialog_inactive"));
}

// The variables the program disabled show their objects dimmed: the
// accepting button, a check box and a radio button.
TEST_F(FormDrawing, GoldenFixtureDialogWithDisabledControls) {
  FormBuilder form(1);
  formdrawtest::BuildFixtureDialog(form);
  VQzVariables* table = SelectVariableTable(nullptr, kVarProcess);
  const bool disabled = true;
  for (const char* name : {"bOK", "cVerify", "rThorough"})
    table->UpdateRecord(table->FindByName(tokentest::P(name)), nullptr, false, &disabled, nullptr);
  Show(form, 360, 250);
  EXPECT_TRUE(MatchesGolden(Raster(), "forms/fixture_dialog_disabled"));
}

TEST_F(FormDrawing, OneOffscreenCopyAPass) {
  FormBuilder form(1);
  formdrawtest::BuildFixtureDialog(form);
  saisierec* entry = Show(form, 360, 250);
  const int32_t before = OffscreenCopies();
  Redraw();
  EXPECT_EQ(OffscreenCopies(), before + 1);
  entry->RedrawRoot();  // nothing left to update: nothing drawn
  EXPECT_EQ(OffscreenCopies(), before + 1);
  EXPECT_EQ(GetOffscreenWorld(), 0u);
}

TEST_F(FormDrawing, StaticKindsByTheirRules) {
  FormBuilder form(1);
  // A rounded rectangle filled red and framed black.
  const TbxHandle round = form.Add(1, kFormObjRoundRect, {10, 10, 50, 70}, "round");
  FormBuilder::SetByte(round, kShapeFilled, 1);
  SolidBorder(round);
  formdrawtest::Colors(round, kShapeForeColor, 0x000000, 0xFF0000);
  // A matrix of 3 columns and 1 row.
  const TbxHandle matrix = form.Add(1, kFormObjMatrix, {60, 10, 80, 100}, "matrix");
  SolidBorder(matrix);
  ObjPut16(matrix, formdrawtest::kMatrixColumnCount, 3);
  ObjPut16(matrix, formdrawtest::kMatrixRowCount, 1);
  // A two-tone line and a picture object without a picture.
  const TbxHandle line = form.Add(1, kFormObjLine, {90, 10, 91, 100}, "line");
  ObjPut16(line, kShapePenWidth, -1);
  form.Add(1, kFormObjPicture, {100, 10, 130, 60}, "none");
  Show(form, 200, 150);

  // The frame's corners (10 by 10) are tighter than the fill's (15 by 15):
  // the same drawing made by the platform calls matches pixel for pixel.
  TbxPort scratch = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 150, 200}, 32, &scratch), 0);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(scratch);
  TbxRGBBackColor(Color48Of(Pixel(0, 0)));  // the form's background
  TbxRectErase(TbxRect{0, 0, 150, 200});
  const TbxPattern solid{{0, 0, 0, 0, 0, 0, 0, 0}};
  TbxRGBBackColor(Color48Of(0xFF0000));
  TbxRoundRectFill(TbxRect{10, 10, 50, 70}, 15, 15, solid);
  TbxRGBBackColor(Color48Of(0xFFFFFF));
  TbxRoundRectFrame(TbxRect{10, 10, 50, 70}, 10, 10);
  int32_t differing = 0;
  for (int16_t v = 10; v < 50; ++v)
    for (int16_t h = 10; h < 70; ++h)
      differing += (TbxPortRaster(scratch)->At(h, v) & 0xFFFFFF) != Pixel(h, v);
  TbxPortSet(saved);
  TbxPortDispose(scratch);
  EXPECT_EQ(differing, 0);

  // 3 columns: the two edges and 2 inner lines across the middle row.
  int lines = 0;
  for (int16_t h = 10; h < 100; ++h) lines += Pixel(h, 70) == 0x000000;
  EXPECT_EQ(lines, 4);
  // Pen width -1: a black line with a white one below it.
  EXPECT_EQ(Pixel(50, 90), 0x000000u);
  EXPECT_EQ(Pixel(50, 91), 0xFFFFFFu);
  // The missing picture: a grey cross at the top-left, the frame.
  EXPECT_EQ(Pixel(12, 102), 0x808080u);
  EXPECT_EQ(Pixel(30, 100), 0x808080u);
  EXPECT_EQ(Pixel(30, 110), 0xFFFFFFu);
}

TEST_F(FormDrawing, PictureFormatFiveKeepsASmallPictureAtItsSize) {
  // A 10 by 10 red picture, recorded in a port of its own.
  TbxPort scratch = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 10, 10}, 32, &scratch), 0);
  TbxPortSet(scratch);
  const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 10, 10});
  TbxRGBForeColor(Color48Of(0xFF0000));
  TbxRectPaint(TbxRect{0, 0, 10, 10});
  TbxPictureClose();
  TbxPortSet(0);
  TbxPortDispose(scratch);
  ASSERT_TRUE(picture);
  FormBuilder form(1);
  form.AddVariable(1, kVarKindNonEnterable, {10, 10, 60, 80}, "p", "vPicture");
  formdrawtest::PutPString(ObjGetHandle(form.form(), kFormPages + 8), kVarFormat,
                           std::string(1, '\x05'));
  ValueCell v;
  v.type = kValPicture;
  SetCellData(v, TbxHandleGetSize(picture), picture);
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vPicture"), &v, nullptr, nullptr);
  Show(form, 120, 80);
  TbxPngWrite(Raster(), "/tmp/fm3-pic.png");
  EXPECT_EQ(Pixel(12, 12), 0xFF0000u);
  EXPECT_EQ(Pixel(19, 19), 0xFF0000u);
  EXPECT_EQ(Pixel(25, 25), 0xFFFFFFu);  // not stretched over the area
}

// Areas outside a list's rows show their values through display edits of
// their own: they leave the shared hidden edit alone, and each draws the
// text it shows now.
TEST_F(FormDrawing, AreasDrawThroughTheirOwnEditsNotTheSharedOne) {
  FormBuilder form(1);
  const TbxHandle a = form.AddVariable(1, kVarKindNonEnterable, {10, 10, 30, 100}, "a", "vA");
  const TbxHandle b = form.AddVariable(1, kVarKindNonEnterable, {40, 10, 60, 100}, "b", "vB");
  formdrawtest::SetString("vA", "first");
  formdrawtest::SetString("vB", "second");
  saisierec* entry = Show(form, 120, 80);
  auto* first = dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(a));
  auto* second = dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(b));
  ASSERT_TRUE(first && second);
  ASSERT_NE(first->current_edit(), nullptr);
  ASSERT_NE(second->current_edit(), nullptr);
  EXPECT_NE(first->current_edit(), second->current_edit());
  EXPECT_EQ(first->entry_edit(), nullptr) << "not entered";
  const SharedEditApplications start = SharedEditApplicationCounts();
  first->Draw(false);
  second->Draw(false);
  EXPECT_EQ(SharedEditApplicationCounts().texts, start.texts);
  EXPECT_EQ(SharedEditApplicationCounts().settings, start.settings);
  EXPECT_EQ(first->current_edit()->AllText(), "first");
  formdrawtest::SetString("vA", "changed");
  first->Draw(false);
  EXPECT_EQ(first->current_edit()->AllText(), "changed");
  (void)entry;
}

// The shared hidden edit (what a row's area draws through when it has no
// edit of its own) applies every setting at its first draw and then only
// the text, its position and its size; a setting that differs goes in at
// each change.
TEST_F(FormDrawing, TheSharedEditAppliesOnlyWhatChanged) {
  FormBuilder form(1);
  form.AddVariable(1, kVarKindNonEnterable, {10, 10, 30, 100}, "a", "vA");
  formdrawtest::SetString("vA", "shown");
  ASSERT_NE(Show(form, 120, 100), nullptr);  // a window's port to draw into
  SharedEditSettings plain;
  plain.options = 16;
  SharedEditSettings large = plain;
  large.size = 18;
  MarkSharedEditSettingsChanged();
  const SharedEditApplications start = SharedEditApplicationCounts();
  ASSERT_TRUE(RenderThroughSharedEdit(plain, "one", TbxRect{10, 10, 26, 60}, nullptr));
  const SharedEditApplications first = SharedEditApplicationCounts();
  EXPECT_EQ(first.settings - start.settings, 7) << "every setting once";
  EXPECT_EQ(first.texts - start.texts, 1);
  RenderThroughSharedEdit(plain, "two", TbxRect{30, 10, 46, 60}, nullptr);
  EXPECT_EQ(SharedEditApplicationCounts().settings, first.settings);
  EXPECT_EQ(SharedEditApplicationCounts().texts - first.texts, 1);
  RenderThroughSharedEdit(large, "three", TbxRect{50, 10, 66, 60}, nullptr);
  RenderThroughSharedEdit(plain, "four", TbxRect{70, 10, 86, 60}, nullptr);
  EXPECT_EQ(SharedEditApplicationCounts().settings - first.settings, 2);
}

// A one-line area only as high as its font's line (and the edit's margins)
// shows its text whole: what it draws is what a tall area of the same text
// draws in its first rows, descenders included.
TEST_F(FormDrawing, AOneLineAreaShowsItsTextWhole) {
  for (const int16_t size : {9, 12, 16}) {
    SCOPED_TRACE(size);
    const TbxFontMetrics m = TbxFontMetricsOf(0, size, 0);
    const int16_t line = int16_t(m.ascent + m.descent + m.leading);
    const int16_t low = int16_t(line + 2);
    FormBuilder form(1);
    const TbxHandle shortOne =
        form.AddVariable(1, kVarKindNonEnterable, {10, 10, int16_t(10 + low), 110}, "s", "vS");
    const TbxHandle tallOne =
        form.AddVariable(1, kVarKindNonEnterable, {60, 10, 120, 110}, "t", "vT");
    for (const TbxHandle h : {shortOne, tallOne}) {
      ObjPut16(h, kVarFontSize, size);
      formdrawtest::Colors(h, kVarForeColor, 0x000000, 0xFFFFFF);
    }
    formdrawtest::SetString("vS", "Qypg");
    formdrawtest::SetString("vT", "Qypg");
    Show(form, 130, 130);
    int32_t inked = 0, lowest = -1;
    for (int16_t v = 0; v < low; ++v) {
      for (int16_t h = 10; h < 110; ++h) {
        const bool ink = Pixel(h, int16_t(10 + v)) != 0xFFFFFF;
        ASSERT_EQ(ink, Pixel(h, int16_t(60 + v)) != 0xFFFFFF) << h << "," << v;
        if (ink) ++inked, lowest = v;
      }
    }
    EXPECT_GT(inked, 0);
    // Nothing of the tall area's text lies below the short area's height,
    // and the descenders reach below the baseline.
    for (int16_t v = low; v < 60; ++v)
      for (int16_t h = 10; h < 110; ++h) ASSERT_EQ(Pixel(h, int16_t(60 + v)), 0xFFFFFFu);
    EXPECT_GT(lowest, 1 + m.ascent);
    entry_.reset();
    TbxWindowDispose(window_);
    window_ = 0;
  }
}

TEST_F(FormDrawing, ScrollingClampsAndAnUnchangedPositionRedrawsNothing) {
  FormBuilder form(1);
  form.AddVariable(1, kVarKindNonEnterable, {250, 10, 300, 100}, "low", "vLow");
  saisierec* entry = Show(form, 120, 100);
  entry->SetVisibleSize(120, 100);
  entry->UpdateScrollExtent(true);
  EXPECT_EQ(entry->MaxScrollV(), 200);
  entry->SetScrollV(500, true, false);
  EXPECT_EQ(entry->scroll_v(), 200);
  PendingUpdateRemoveWindow(window_);
  entry->SetScrollV(200, true, false);  // unchanged
  EXPECT_EQ(PendingUpdateRegion(window_), nullptr);
  entry->SetScrollV(-5, true, false);
  EXPECT_EQ(entry->scroll_v(), 0);
  ASSERT_NE(PendingUpdateRegion(window_), nullptr);  // invalidated, not copied
  EXPECT_FALSE(PendingUpdateRegion(window_)->Empty());
  PendingUpdateRemoveWindow(window_);
}

TEST(FormGeometry, ConvertRectClampsToSixteenBits) {
  VFormContext context(TbxHandle{}, uint8_t(0));
  context.SetVisibleOrigin(2000, -3000);
  TbxRect out;
  context.ConvertRect(&out, TbxRect{-31000, 31000, -30000, 32000});
  EXPECT_EQ(out.top, -32768);
  EXPECT_EQ(out.left, 32767);
  EXPECT_EQ(out.bottom, -32768);
  EXPECT_EQ(out.right, 32767);
  // A context inside another that is no subform context sees nothing.
  VFormContext inner(TbxHandle{}, &context);
  TbxRect visible;
  inner.GetVisibleRect(&visible, true, true);
  EXPECT_TRUE(visible.bottom <= visible.top && visible.right <= visible.left);
  int32_t w = -1, h = -1;
  context.GetScrollExtent(&w, &h);  // no pages: 0 by 0
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(FormDrawing, AnAreaWithoutCommandGetsTheNoRoutineMessage) {
  FormBuilder form(1);
  const TbxHandle area = form.AddVariable(1, kVarKindPluginArea, {10, 10, 50, 90}, "a", "a");
  formdrawtest::SetLong("a#", 0x401000);  // a number where a routine's address would be
  Show(form, 120, 80);
  PluginAreaEvent() = ProcessEventRecord{};
  PluginAreaEvent().kind = 6;
  EXPECT_FALSE(CallPluginArea(area, kAreaCallEvent));
  const uint32_t message = PluginAreaEvent().message;  // a packed record
  EXPECT_EQ(message, kAreaNoRoutineMessage);
  // A command stored in the record is found when the table has it.
  formdrawtest::PutPString(area, kVarFormat, std::string("\xFE\x01\x00", 3));
  EXPECT_EQ(PluginAreaCommand(area), 0);  // the table is empty here
  PluginCommandTable().push_back(PluginCommandEntry{});
  EXPECT_EQ(PluginAreaCommand(area), 1);
  ClearPluginCommandTable();
}

TEST_F(FormDrawing, AStaticTextShowsItsReferencesExpandedAndChangesOnlyWithThem) {
  FormBuilder form(1);
  const TbxHandle t = form.Add(1, kFormObjText, {10, 10, 30, 200}, "t");
  formdrawtest::PutText(t, "Files: <vFiles>");
  formdrawtest::SetLong("vFiles", 5);
  Show(form, 220, 50);
  auto shown = [t] {
    const TbxHandle h = ObjGetHandle(t, kTextHandle);
    return std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h)));
  };
  EXPECT_EQ(shown(), "Files: 5");  // expanded when it was drawn
  VFormObject* text = FormObjectOfRecord(t);
  EXPECT_FALSE(text->UpdateDynamicText());  // the same bytes: no change
  formdrawtest::SetLong("vFiles", 12);
  EXPECT_TRUE(text->UpdateDynamicText());
  EXPECT_EQ(shown(), "Files: 12");
}

TEST(PictureData, ShortDataOrADamagedTrailerDrawsTheCross) {
  TbxPort port = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 40, 40}, 32, &port), 0);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(port);
  const TbxHandle tiny = TbxHandleNew(6);
  std::memset(TbxHandleDeref(tiny), 0x7F, 6);
  for (int16_t format : {0, 3, 5}) {
    SCOPED_TRACE(format);
    TbxRectErase(TbxRect{0, 0, 40, 40});
    DrawPictureInFormat(tiny, TbxRect{5, 5, 35, 35}, format, false);
    EXPECT_EQ(TbxPortRaster(port)->At(7, 7) & 0xFFFFFF, 0x808080u);
  }
  TbxHandleDispose(tiny);
  TbxPortSet(saved);
  TbxPortDispose(port);
}

TEST(IndicatorParameters, FieldsAndTheNotGivenReal) {
  double mn = 0, mx = 0, third = 0, fourth = 0;
  int16_t options = -1;
  std::string label = "x";
  ParseIndicatorParameters(";100", ";", &mn, &mx, &third, &fourth, &options, &label);
  EXPECT_TRUE(IsNotGivenReal(mn));
  EXPECT_EQ(mx, 100);
  EXPECT_TRUE(IsNotGivenReal(third));
  EXPECT_TRUE(IsNotGivenReal(fourth));
  EXPECT_EQ(options, 0);
  EXPECT_EQ(label, "");
  ParseIndicatorParameters("1;2;3;4;18;Percent;done", ";", &mn, &mx, &third, &fourth, &options,
                           &label);
  EXPECT_EQ(mn, 1);
  EXPECT_EQ(fourth, 4);
  EXPECT_EQ(options, 18);
  EXPECT_EQ(label, "Percent;done");
}

}  // namespace
