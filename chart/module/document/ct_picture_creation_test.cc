// Picture objects made for a host field (sized to its picture, refused for
// the area's own field), the menu commands that insert and detach them,
// and a clipboard picture that a chart without a selected part refuses.
#include "chart/module/document/ct_picture_creation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_host_data_commands.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kUnit = 1024;

class PictureCreation : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    tbx::ResetClipboard();
    TbxPortSet(area_->ownWindow);
    area_->boundTable = 1;
    area_->boundField = 9;
    host_.Serve(17, [this](PluginParamBlock* b) {
      b->result = hostError_;
      b->valueHandle = field_.id;
    });
  }
  void TearDown() override {
    CtDisposeHandle(field_);
    tbx::ResetClipboard();
    ChartModelTest::TearDown();
  }
  // The field holds a picture of h x w pixels and its 6-byte stamp.
  void FieldPicture(int16_t h, int16_t w) {
    const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, h, w});
    TbxRectPaint(TbxRect{0, 0, h, w});
    TbxPictureClose();
    field_ = CtNewHandle(CtHandleSize(picture) + 6);
    std::memcpy(CtHandleData(field_), CtHandleData(picture), size_t(CtHandleSize(picture)));
    TbxPictureDispose(picture);
  }
  static int16_t Field16(TbxHandle o, int32_t at) { return CtLoad<int16_t>(CtHandleData(o), at); }
  TbxHandle field_{};
  int16_t hostError_ = 0;
};

// A field's object takes the size of the field's picture, or 72 pixels
// square without one; it holds no picture until host data are refreshed.
// The area's own field and a field the host cannot read make none.
TEST_F(PictureCreation, AFieldsObjectIsSizedToItsPicture) {
  struct Case {
    const char* what;
    int16_t table, field, hostError;
    bool withPicture;
    int16_t answer;
    CtLongRect bounds;
  } cases[] = {
      {"a picture of 30 x 40", 2, 3, 0, true, 0, {0, 0, -30 * kUnit, 40 * kUnit}},
      {"an empty field", 2, 3, 0, false, 0, {72 * kUnit, 0, 0, 72 * kUnit}},
      {"the area's own field", 1, 9, 0, true, 7, {}},
      {"the host fails", 2, 3, -108, true, -108, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CtDisposeHandle(field_);
    field_ = {};
    if (c.withPicture) FieldPicture(30, 40);
    hostError_ = c.hostError;
    TbxHandle o{};
    EXPECT_EQ(CtNewFieldPictureObject(area_, c.table, c.field, &o), c.answer);
    if (c.answer != 0) {
      EXPECT_FALSE(o);
      continue;
    }
    ASSERT_TRUE(o);
    const CtLongRect b = CtObjectOf(o)->bounds;
    EXPECT_EQ(b.top, c.bounds.top);
    EXPECT_EQ(b.left, c.bounds.left);
    EXPECT_EQ(b.bottom, c.bounds.bottom);
    EXPECT_EQ(b.right, c.bounds.right);
    EXPECT_EQ(Field16(o, kCtPictureTable), c.table);
    EXPECT_EQ(Field16(o, kCtPictureField), c.field);
    EXPECT_FALSE(CtLoad<TbxHandle>(CtHandleData(o), kCtPictureHandle));
    EXPECT_EQ(static_cast<const uint8_t*>(CtHandleData(o))[kCtPictureNaturalSize], 1);
    CtDisposeObject(area_, &o);
  }
}

// Inserting a picture field adds one selected object bound to it; the
// area's own field adds nothing.  Detaching the selection unbinds the
// selected picture only and marks the document changed.
TEST_F(PictureCreation, TheMenuCommandsInsertAndDetachFieldPictures) {
  FieldPicture(20, 20);
  EXPECT_EQ(CtCmdInsertFieldPicture(area_, 1, 9), 7);
  EXPECT_EQ(CtListCount(area_->objectList), 0);
  ASSERT_EQ(CtCmdInsertFieldPicture(area_, 2, 4), 0);
  ASSERT_EQ(CtListCount(area_->objectList), 1);
  const TbxHandle inserted = CtListAt(area_->objectList, 0);
  EXPECT_NE(CtObjectOf(inserted)->flags & kCtSelected, 0u);
  EXPECT_EQ(Field16(inserted, kCtPictureField), 4);

  TbxHandle other{};
  ASSERT_EQ(CtNewFieldPictureObject(area_, 2, 5, &other), 0);
  Add(other);
  area_->docDirty = 0;
  EXPECT_TRUE(CtCmdDetachSelection(area_));
  EXPECT_EQ(Field16(inserted, kCtPictureTable), 0);
  EXPECT_EQ(Field16(inserted, kCtPictureField), 0);
  EXPECT_EQ(Field16(other, kCtPictureField), 5) << "not selected: still bound";
  EXPECT_EQ(area_->docDirty, 1);
  EXPECT_FALSE(CtCmdDetachSelection(area_)) << "nothing left to detach";
}

// Only a chart object with a selected part takes the clipboard's picture.
TEST_F(PictureCreation, APictureGoesOnlyIntoAChartWithASelectedPart) {
  TbxHandle picture{};
  ASSERT_EQ(CtMakePictureObject(area_, TbxHandle{}, CtLongRect{0, 0, -kUnit, kUnit}, &picture), 0);
  Add(picture);
  EXPECT_FALSE(CtPastePictureIntoChart(picture, area_)) << "not a chart";
  TbxHandle chart = CtNewObject(area_, kCtChart);
  ASSERT_TRUE(chart);
  Add(chart);
  EXPECT_FALSE(CtPastePictureIntoChart(chart, area_)) << "no chart record, nothing selected";
}

}  // namespace
