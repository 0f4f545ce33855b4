#include "chart/module/document/ct_object_lookup.h"

#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_style_queries.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/ct_test_proc.h"

namespace {

class ObjectLookupTest : public ChartModelTest {};

TEST_F(ObjectLookupTest, ReferencesOnAnEmptyDocument) {
  bool temporary = true;
  TbxHandle list{}, object{};
  EXPECT_EQ(CtObjectListOf(area_, false, -1, &temporary, &list), kCtErrEmptyDocument);
  EXPECT_FALSE(temporary);
  EXPECT_EQ(CtObjectListOf(area_, false, 0, &temporary, &list), kCtErrNoSelection);
  EXPECT_EQ(CtObjectListOf(area_, false, -2, &temporary, &list), kCtErrBadReference);
  EXPECT_EQ(CtObjectListOf(area_, false, 5, &temporary, &list), kCtErrNoSuchObject);
  EXPECT_EQ(CtFindObject(area_, kCtRectangle, -1, &object), kCtErrEmptyDocument);
  EXPECT_EQ(CtFindObject(area_, kCtRectangle, 0, &object), kCtErrNoSelection);
  EXPECT_FALSE(list);
  EXPECT_FALSE(object);
}

TEST_F(ObjectLookupTest, IdsInsideGroupsAreFoundOnlyWhenAsked) {
  const TbxHandle inner = Rect({10, 0, 0, 10});
  const TbxHandle group = Add(Group({inner}));
  const TbxHandle outer = Add(Rect({10, 20, 0, 30}));
  ASSERT_EQ(CtObjectOf(group)->id, 1);
  ASSERT_EQ(CtObjectOf(inner)->id, 2) << "members are numbered with their group";
  ASSERT_EQ(CtObjectOf(outer)->id, 3);
  TbxHandle object{};
  EXPECT_EQ(CtFindObject(area_, kCtRectangle, 2, &object), kCtErrNoSuchObject);
  bool temporary = false;
  TbxHandle list{};
  ASSERT_EQ(CtObjectListOf(area_, true, 2, &temporary, &list), 0);
  EXPECT_TRUE(temporary);
  EXPECT_EQ(CtListAt(list, 0), inner);
  CtDisposeHandle(list);  // only the list: the object stays in the document
  EXPECT_EQ(CtObjectListOf(area_, false, 2, &temporary, &list), kCtErrNoSuchObject);
  EXPECT_EQ(CtFindObject(area_, kCtRectangle, 3, &object), 0);
  EXPECT_EQ(object, outer);
  EXPECT_EQ(CtFindObject(area_, kCtOval, 3, &object), kCtErrWrongKind);
  EXPECT_FALSE(object);
  EXPECT_EQ(CtFindObject(area_, kCtGroup, -1, &object), 0) << "-1 finds the backmost object";
}

TEST_F(ObjectLookupTest, TypeCodesAndLinks) {
  TestChartProcs procs;
  TbxHandle chart{};
  ASSERT_EQ(CtNewChartObject(area_, {100, 0, 0, 100}, Chart(), &chart), 0);
  EXPECT_EQ(CtObjectTypeCode(area_, chart), 5);
  CtObjectLink link{0x1234, TbxFourCC("TTR "), {4, 'd', 'a', 't', 'a'}};
  ASSERT_EQ(CtSetObjectLink(area_, link, chart), 0);
  EXPECT_EQ(CtHandleSize(chart), 34 + 13);
  EXPECT_EQ(CtObjectOf(chart)->linkLength, 13);
  EXPECT_EQ(CtObjectTypeCode(area_, chart), 2) << "a linked chart";
  CtObjectLink read{};
  CtGetObjectLink(area_, &read, chart);
  EXPECT_EQ(read.stamp, 0x1234u);
  EXPECT_EQ(read.type, TbxFourCC("TTR "));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read.name + 1), read.name[0]), "data");
  CtClearObjectLink(area_, chart);
  EXPECT_EQ(CtHandleSize(chart), 34);
  EXPECT_EQ(CtObjectTypeCode(area_, chart), 5);
  CtDisposeObject(area_, &chart);

  struct Case {
    uint8_t kind;
    int16_t arc;
    int16_t code;
  };
  for (const Case c : {Case{kCtText, 0, 1}, Case{kCtPicture, 0, 3}, Case{kCtBitmap, 0, 4},
                       Case{kCtRectangle, 0, 6}, Case{kCtPolygon, 0, 7}, Case{kCtOval, 360, 8},
                       Case{kCtOval, -360, 8}, Case{kCtOval, 90, 9}, Case{kCtLine, 0, 10},
                       Case{kCtGroup, 0, 11}}) {
    TbxHandle o = CtNewObject(area_, c.kind);
    if (c.kind == kCtOval) CtStore<int16_t>(CtHandleData(o), kCtOvalArc, c.arc);
    EXPECT_EQ(CtObjectTypeCode(area_, o), c.code) << int(c.kind);
    CtDisposeObject(area_, &o);
  }
}

TEST_F(ObjectLookupTest, WalkersReachGroupMembersOnlyWhenRecursive) {
  const TbxHandle member = Rect({10, 0, 0, 10});
  const TbxHandle group = Add(Group({member}));
  const TbxHandle other = Add(Rect({10, 20, 0, 30}));
  CtSetListMarked(area_, true, area_->objectList);
  EXPECT_TRUE(CtObjectOf(member)->flags & kCtMarked);
  EXPECT_EQ(CtCountMarked(area_, area_->objectList), 2) << "counted at the top level";
  CtSetListSelected(area_, true, area_->objectList);
  EXPECT_FALSE(CtObjectOf(member)->flags & kCtSelected) << "selection is top level";
  EXPECT_EQ(CtCountSelected(area_, area_->objectList), 2);
  CtSetObjectVisible(area_, false, group);
  EXPECT_TRUE(CtObjectOf(member)->flags & kCtHidden);
  EXPECT_FALSE(CtObjectVisible(area_, group));
  EXPECT_TRUE(CtObjectVisible(area_, other));
  CtMarkObjectChanged(area_, other);
  EXPECT_TRUE(area_->editor.changeFlags & 1);
}

TEST_F(ObjectLookupTest, PatternIndexesBecomeFills) {
  CtFillStyle f{};
  CtPatternIndexToFill(1, area_->editor.patterns[0], &f);
  EXPECT_EQ(f.kind, kCtStyleNone);
  CtPatternIndexToFill(2, area_->editor.patterns[0], &f);
  EXPECT_EQ(f.kind, kCtStyleSolid);
  EXPECT_EQ(CtStyleIntensity(f), 0);
  CtPatternIndexToFill(3, area_->editor.patterns[0], &f);
  EXPECT_EQ(CtStyleIntensity(f), 10000);
  CtPatternIndexToFill(5, area_->editor.patterns[0], &f);
  EXPECT_EQ(f.kind, kCtStylePattern);
  EXPECT_EQ(std::memcmp(f.pattern, area_->editor.patterns[0][1], 8), 0);
  EXPECT_EQ(f.pattern[0], 0x80) << "the second pattern of 'PAT#' 14500";
  CtPatternIndexToFill(4 + 33, area_->editor.patterns[0], &f);
  EXPECT_EQ(f.kind, kCtStyleNone) << "past the 33 patterns";
  uint8_t text[256];
  CtDefaultFormatText(text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "*****");
}

}  // namespace
