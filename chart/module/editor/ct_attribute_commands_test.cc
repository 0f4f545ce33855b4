// The attribute commands: the three targets (the selected objects, a
// chart's selected part, the defaults) and their undo steps.
#include "chart/module/editor/ct_attribute_commands.h"

#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_picture_objects.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/testing/chart_model_fixture.h"

namespace {

class AttributeCommandTest : public ChartModelTest {
 protected:
  TbxHandle Square(int left) {
    const int32_t l = area_->editor.docBounds.left + CtPixelsToUnits(int16_t(left));
    const int32_t t = area_->editor.docBounds.top - CtPixelsToUnits(10);
    return Add(Rect({t, l, t - CtPixelsToUnits(10), l + CtPixelsToUnits(10)}));
  }
  void Select(std::initializer_list<TbxHandle> objects) {
    CtDeselectAll(area_);
    for (TbxHandle o : objects) CtSetObjectSelected(area_, true, o);
    CtRebuildSelection(area_);
  }
  static int16_t Width(TbxHandle o) {
    return CtLoad<CtLineStyle>(CtHandleData(o), kCtShapeLine).width;
  }
};

TEST_F(AttributeCommandTest, AFontWithNothingSelectedChangesOnlyTheDefault) {
  const TbxHandle a = Square(10);
  const CtLineStyle line = CtLoad<CtLineStyle>(CtHandleData(a), kCtShapeLine);
  CtCmdTextFont(area_, 21);
  EXPECT_EQ(area_->editor.textFont, 21);
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoNone) << "no object changed: nothing to undo";
  EXPECT_EQ(CtLoad<CtLineStyle>(CtHandleData(a), kCtShapeLine).width, line.width);
  EXPECT_FALSE(CtObjectOf(a)->flags & kCtChanged);
  EXPECT_TRUE(area_->docDirty) << "the defaults are the document's";
}

TEST_F(AttributeCommandTest, ALineWidthOnARectangleAndAPictureChangesTheRectangle) {
  const TbxHandle rect = Square(10);
  TbxHandle picture = CtNewObject(area_, kCtPicture);
  CtObjectOf(picture)->bounds = CtObjectOf(rect)->bounds;
  Add(picture);
  const int16_t defaultWidth = area_->editor.lineStyle.width;
  Select({rect, picture});
  CtCmdLineWidth(area_, 3072);
  EXPECT_EQ(Width(rect), 3072);
  EXPECT_TRUE(CtObjectOf(rect)->flags & kCtChanged);
  EXPECT_FALSE(CtObjectOf(picture)->flags & kCtChanged) << "a picture has no line";
  EXPECT_EQ(area_->editor.lineStyle.width, defaultWidth) << "the default stays";
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoAttributes);
  EXPECT_TRUE(area_->editor.changeFlags & 0x8000);
  CtUndo(area_);
  EXPECT_EQ(Width(rect), 256);
}

TEST_F(AttributeCommandTest, AFillIntensityOnABitmapAndARectangleUndoesBoth) {
  // A bitmap has no fill kind in its record: it is always solid, and its
  // copy value is the intensity that undo has to give back.
  const TbxHandle rect = Square(10);
  TbxHandle bitmap = CtNewObject(area_, kCtBitmap);
  CtObjectOf(bitmap)->bounds = CtObjectOf(rect)->bounds;
  Add(bitmap);
  CtStore<int16_t>(CtHandleData(bitmap), kCtBitmapTransparency, 0);
  CtStore(CtHandleData(rect), kCtShapeFill, CtSolidFill(0, 2500));
  const auto intensity = [](TbxHandle o, int32_t at) {
    return at == kCtShapeFill ? CtStyleIntensity(CtLoad<CtFillStyle>(CtHandleData(o), at))
                              : CtLoad<int16_t>(CtHandleData(o), at);
  };
  Select({rect, bitmap});
  CtCmdFillIntensity(area_, 7500);
  EXPECT_EQ(intensity(rect, kCtShapeFill), 7500);
  EXPECT_EQ(intensity(bitmap, kCtBitmapTransparency), 7500);
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoAttributes);
  CtUndo(area_);
  EXPECT_EQ(intensity(rect, kCtShapeFill), 2500);
  EXPECT_EQ(intensity(bitmap, kCtBitmapTransparency), 0) << "the bitmap's copy value came back";
  CtUndo(area_);  // redo
  EXPECT_EQ(intensity(bitmap, kCtBitmapTransparency), 7500);
  // A pattern does not reach a bitmap.
  CtCmdFillPattern(area_, 2, 3);
  EXPECT_EQ(intensity(bitmap, kCtBitmapTransparency), 7500);
}

TEST_F(AttributeCommandTest, AFillColourOnAChartsSelectedLegendRecordsKind15) {
  TbxHandle object{};
  ASSERT_EQ(CtNewChartObject(area_, {0, 0, -1, 1}, Chart(), &object), 0);
  CtBoundsFromChartFrame(area_, object);
  Add(object);
  CtChartRec* c = CtChartOf(CtChartOfObject(object));
  c->legend.shown = 1;
  const uint32_t before = c->legend.background.color;
  Select({object});
  c->selKind = kCtPartLegend;
  c->selItem = 0;
  CtCmdFillColor(area_, 0x11223300);
  c = CtChartOf(CtChartOfObject(object));
  EXPECT_EQ(Val(c->legend.background.color), 0x11223300u);
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoChartPart);
  CtUndo(area_);
  c = CtChartOf(CtChartOfObject(object));
  EXPECT_EQ(Val(c->legend.background.color), before) << "the part swaps its saved style back";
  CtUndo(area_);
  EXPECT_EQ(Val(CtChartOf(CtChartOfObject(object))->legend.background.color), 0x11223300u);
}

TEST_F(AttributeCommandTest, EachCommandsDefaultWithNothingSelected) {
  CtCmdLineWidth(area_, 2048);
  CtCmdLineColor(area_, 0xFF000000);
  CtCmdFillColor(area_, 0x00FF0000);
  CtCmdFillIntensity(area_, 5000);
  CtCmdCornerRadius(area_, 4096);
  CtCmdArrows(area_, 3);
  CtCmdTextSize(area_, 18);
  CtCmdTextStyle(area_, 1, false);
  CtCmdTextStyle(area_, 3, true);
  CtCmdJustification(area_, -1);
  const CtEditorState& e = area_->editor;
  EXPECT_EQ(Val(e.lineStyle.width), 2048);
  EXPECT_EQ(Val(e.lineStyle.fill.color), 0xFF000000u);
  EXPECT_EQ(Val(e.fillStyle.color), 0x00FF0000u);
  EXPECT_EQ(Val(e.fillStyle.kind), 1);
  EXPECT_EQ(e.cornerRadius, 4096);
  EXPECT_EQ(e.arrowEnds, 3);
  EXPECT_EQ(e.textSize, 18);
  EXPECT_EQ(e.textFace, 2) << "1 replaced, then 3 toggled";
  EXPECT_EQ(e.textJustification, -1);
}

}  // namespace
