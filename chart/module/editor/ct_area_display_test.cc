// A form's chart area takes its document from the record field named after
// it: which field it binds to, and what a changed record does to the
// document.
#include "chart/module/editor/ct_area_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/module/document/ct_area_store.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_invalidation_suppression.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/testing/chart_area_fixture.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"

namespace {

// Every invalidation that reaches the platform, counted (the regions also
// apart).
int gInvalidations = 0, gRegions = 0;
void CountRect(const TbxRect*) { ++gInvalidations; }
void CountRegion(const TbxRegion*) { ++gInvalidations, ++gRegions; }

struct Field {
  const char* name;
  int16_t type;
};

class AreaDisplay : public ChartAreaTest {
 protected:
  void SetUp() override {
    ChartAreaTest::SetUp();
    host_.Serve(10, [this](PluginParamBlock* b) {
      EXPECT_EQ(b->number, 3);
      b->paramA = int32_t(fields_.size());
    });
    host_.Serve(12, [this](PluginParamBlock* b) {
      const size_t i = size_t(b->subNumber) - 1;
      if (b->subNumber < 1 || i >= fields_.size()) {
        b->result = 4003;
        return;
      }
      b->text[0] = uint8_t(std::strlen(fields_[i].name));
      std::memcpy(b->text + 1, fields_[i].name, b->text[0]);
      b->paramA = fields_[i].type;
    });
    // The field's value: the picture the test keeps there (0: empty).
    host_.Serve(17, [this](PluginParamBlock* b) {
      b->paramA = 3;
      b->valueHandle = picture_.id;
    });
  }
  // The document gets one object, as a person's drawing would leave it.
  void Draw() {
    TbxHandle object = CtNewShapeObject(Area(), kCtRectangle);
    ASSERT_TRUE(object);
    ASSERT_EQ(CtAppendObject(object, Area()->objectList), 0);
  }

  std::vector<Field> fields_;
  TbxHandle picture_{};
};

TEST_F(AreaDisplay, AnAreaBindsOnlyToThePictureFieldOfItsNameAndUnderscore) {
  struct Case {
    std::vector<Field> fields;
    int16_t bound;
  };
  const Case cases[] = {
      {{{"Sales", 3}}, 0},                 // the name alone is not taken
      {{{"Sales", 3}, {"Sales_", 0}}, 0},  // not a picture field
      {{{"Sales", 0}, {"Sales_", 3}}, 2},  // a picture field
      {{{"Sales_", 30}}, 1},               // a picture field too
      {{{"sales_", 3}}, 0},                // the name as it is written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    fields_ = c.fields;
    area_ = {};
    ASSERT_NE(MakeArea(), nullptr);
    EXPECT_EQ(Area()->boundField, c.bound);
    EXPECT_EQ(CtBoundPictureField(Area()), c.bound);
    Send(kCtEventAreaClosing);
  }
}

TEST_F(AreaDisplay, AChangedRecordWithAnEmptyFieldGivesANewDocument) {
  fields_ = {{"Sales_", 3}};
  // At creation an empty field leaves the fresh document.
  ASSERT_NE(MakeArea(), nullptr);
  EXPECT_EQ(Area()->boundField, 1);
  EXPECT_TRUE(Area()->editor.ready);
  EXPECT_EQ(CtListCount(Area()->objectList), 0);
  Draw();
  ASSERT_EQ(CtListCount(Area()->objectList), 1);
  // The host reports another record (update, second long 2): its field is
  // empty, so the drawing goes.
  Send(6, 0, 2);
  EXPECT_EQ(CtListCount(Area()->objectList), 0);
  EXPECT_TRUE(Area()->editor.ready);
  EXPECT_EQ(Area()->docDirty, 0);
  // The reload check alone (second long 1) keeps the document.
  Draw();
  Send(6, 0, 1);
  EXPECT_EQ(CtListCount(Area()->objectList), 1);
}

TEST_F(AreaDisplay, AFieldPictureWithoutADocumentBecomesOnePictureObject) {
  fields_ = {{"Sales_", 3}};
  // A picture as the host stores it, 6 bytes of stamp at its end.
  TbxHandle drawn{};
  {
    const TbxRect frame{0, 0, 40, 60};
    drawn = TbxPictureOpen(frame);
    TbxRectFrame(TbxRect{5, 5, 35, 55});
    TbxPictureClose();
  }
  ASSERT_TRUE(drawn);
  const int32_t size = TbxHandleGetSize(drawn);
  TbxHandleSetSize(drawn, size + 6);
  picture_ = drawn;
  ASSERT_NE(MakeArea(), nullptr);
  ASSERT_EQ(CtListCount(Area()->objectList), 1);
  EXPECT_EQ(CtObjectKindOf(CtListAt(Area()->objectList, 0)), kCtPicture);
  EXPECT_EQ(Area()->docDirty, 1);
  Send(kCtEventAreaClosing);
  TbxHandleDispose(drawn);
}

TEST_F(AreaDisplay, AReloadWithSettingsLaysTheViewOutWithoutInvalidatingIt) {
  fields_ = {{"Sales_", 3}};
  ASSERT_NE(MakeArea(), nullptr);
  for (int i = 0; i < 5; ++i) Draw();
  // The document is stored scrolled down, then the view goes back up.
  const int16_t top = TbxControlGetValue(Area()->vScroll);
  CtScrollBy(Area(), 0, 80);
  const int16_t stored = TbxControlGetValue(Area()->vScroll);
  ASSERT_NE(stored, top) << "the document is taller than the area";
  TbxHandle picture{};
  ASSERT_EQ(CtPictureWithDocument(Area(), Area()->objectList, kCtStoreData, true, &picture), 0);
  TbxHandleSetSize(picture, TbxHandleGetSize(picture) + 6);
  picture_ = picture;
  CtScrollBy(Area(), 0, -80);
  ASSERT_EQ(TbxControlGetValue(Area()->vScroll), top);
  // The host reports another record: the area reloads from the field.
  const auto rect = reinterpret_cast<TbxDispatchRoutine>(&CountRect);
  const auto region = reinterpret_cast<TbxDispatchRoutine>(&CountRegion);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRect, rect);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRgn, region);
  gInvalidations = 0;
  Send(6, 0, 2);
  EXPECT_EQ(gInvalidations, 0) << "the area is redrawn at once, not asked for piece by piece";
  EXPECT_EQ(TbxDispatchEntryGet(kTbxToolboxEntry, kTbxTrapInvalRect), rect);
  EXPECT_EQ(TbxDispatchEntryGet(kTbxToolboxEntry, kTbxTrapInvalRgn), region);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRect, nullptr);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRgn, nullptr);
  EXPECT_EQ(CtListCount(Area()->objectList), 5);
  EXPECT_EQ(TbxControlGetValue(Area()->vScroll), stored) << "the view follows the loaded document";
  Send(kCtEventAreaClosing);
  TbxHandleDispose(picture);
}

TEST_F(AreaDisplay, RoutineFiveTakesADocumentWithSettingsAndInvalidatesOnce) {
  fields_ = {{"Sales_", 3}};
  ASSERT_NE(MakeArea(), nullptr);
  for (int i = 0; i < 5; ++i) Draw();
  CtScrollBy(Area(), 0, 80);
  const int16_t stored = TbxControlGetValue(Area()->vScroll);
  TbxHandle picture{};
  ASSERT_EQ(CtPictureWithDocument(Area(), Area()->objectList, kCtStoreData, true, &picture), 0);
  TbxHandleSetSize(picture, TbxHandleGetSize(picture) + 6);
  picture_ = picture;
  CtScrollBy(Area(), 0, -80);
  // Routine 5 from the field: what the new layout invalidated reaches the
  // window as the routine's one region, beside the routine's own
  // invalidation of the whole area; not a rectangle per decoration.
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRect,
                      reinterpret_cast<TbxDispatchRoutine>(&CountRect));
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRgn,
                      reinterpret_cast<TbxDispatchRoutine>(&CountRegion));
  gInvalidations = gRegions = 0;
  std::vector<int32_t> params{int32_t(area_.id), 3, 1};
  Routine(5, &params);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRect, nullptr);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRgn, nullptr);
  EXPECT_EQ(G().lastError, 0);
  EXPECT_EQ(gRegions, 1);
  EXPECT_EQ(gInvalidations, 2);
  EXPECT_EQ(CtListCount(Area()->objectList), 5);
  EXPECT_EQ(TbxControlGetValue(Area()->vScroll), stored) << "the view follows the loaded document";
  Send(kCtEventAreaClosing);
  TbxHandleDispose(picture);
}

TEST_F(AreaDisplay, SuppressedInvalidationNestsAndComesBack) {
  ASSERT_NE(MakeArea(), nullptr);
  const TbxDispatchRoutine own = TbxDispatchEntryGet(kTbxToolboxEntry, kTbxTrapInvalRect);
  const auto rect = reinterpret_cast<TbxDispatchRoutine>(&CountRect);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRect, rect);
  gInvalidations = 0;
  CtSavedInvalidation outer, inner;
  CtSuppressInvalidation(Area(), &outer);
  CtSuppressInvalidation(Area(), &inner);
  TbxInvalRect(TbxRect{0, 0, 10, 10});
  CtRestoreInvalidation(Area(), inner);
  TbxInvalRect(TbxRect{0, 0, 10, 10});
  EXPECT_EQ(gInvalidations, 0);
  CtRestoreInvalidation(Area(), outer);
  TbxInvalRect(TbxRect{0, 0, 10, 10});
  EXPECT_EQ(gInvalidations, 1);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRect, nullptr);
  EXPECT_EQ(TbxDispatchEntryGet(kTbxToolboxEntry, kTbxTrapInvalRect), own);
  Send(kCtEventAreaClosing);
}

}  // namespace
