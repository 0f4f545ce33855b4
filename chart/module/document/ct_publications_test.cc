// Publications a document brings: cancelling a subscription, objects
// leaving a publication, and the host's linked-picture requests.
#include "chart/module/document/ct_publications.h"

#include <cstring>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_memory.h"

namespace {

class PublicationTest : public ChartModelTest {
 protected:
  TbxHandle Square(int left) {
    const int32_t l = area_->editor.docBounds.left + CtPixelsToUnits(int16_t(left));
    const int32_t t = area_->editor.docBounds.top - CtPixelsToUnits(10);
    return Rect({t, l, t - CtPixelsToUnits(10), l + CtPixelsToUnits(10)});
  }
  static CtPublicationRef Ref(const char* name) {
    CtPublicationRef r{TbxFourCC("PICT"), {}};
    r.name[0] = uint8_t(std::strlen(name));
    std::memcpy(r.name + 1, name, r.name[0]);
    return r;
  }
  void Link(TbxHandle o, const char* name) {
    CtObjectLink link{1, TbxFourCC("PICT"), {}};
    std::memcpy(link.name, Ref(name).name, sizeof link.name);
    ASSERT_EQ(CtSetObjectLink(area_, link, o), 0);
  }
  // A block holding the reference, as the host passes it.
  int32_t RefBlock(const char* name) {
    const CtPublicationRef r = Ref(name);
    const TbxHandle h = TbxHandleNew(5 + r.name[0]);
    std::memcpy(TbxHandleDeref(h), &r.type, 4);
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(h)) + 4, r.name, size_t(r.name[0]) + 1);
    blocks_.push_back(h);
    return int32_t(h.id);
  }
  void TearDown() override {
    for (TbxHandle h : blocks_) TbxHandleDispose(h);
    ChartModelTest::TearDown();
  }
  std::vector<TbxHandle> blocks_;
};

TEST_F(PublicationTest, ACancelledSubscriptionInsideAGroupKeepsTheGroupsOtherMembers) {
  const TbxHandle keep = Square(10), linked = Square(40);
  Link(linked, "prices");
  const TbxHandle group = Add(Group({keep, linked}));
  const TbxHandle alone = Add(Square(80));
  Link(alone, "prices");
  const uint8_t name[] = {6, 'p', 'r', 'i', 'c', 'e', 's'};
  EXPECT_EQ(CtCancelSubscription(area_, name), 0);
  ASSERT_EQ(CtListCount(area_->objectList), 1) << "the linked top-level object is gone";
  EXPECT_EQ(CtListAt(area_->objectList, 0), group);
  const TbxHandle members = CtObjectHandleField(group, kCtGroupMembers);
  ASSERT_EQ(CtListCount(members), 1);
  EXPECT_EQ(CtListAt(members, 0), keep);
  EXPECT_EQ(CtObjectOf(group)->bounds.right, CtObjectOf(keep)->bounds.right)
      << "the group is measured again";
  EXPECT_TRUE(area_->docDirty);
}

TEST_F(PublicationTest, ADeletedObjectLeavesItsPublicationWhichIsAnnouncedAndUndoBringsItBack) {
  const TbxHandle a = Add(Square(10)), b = Add(Square(40));
  TbxHandle members = List({a, b});
  const TbxHandle pub = CtAppendPublication(area_, Ref("sales"), members);
  ASSERT_TRUE(pub);
  const int32_t before = CtLastAnnouncement().count;
  CtSetObjectSelected(area_, true, a);
  CtRebuildSelection(area_);
  CtDeleteSelection(area_);
  EXPECT_EQ(CtListCount(CtPublicationObjects(pub)), 1);
  EXPECT_EQ(CtListAt(CtPublicationObjects(pub), 0), b);
  EXPECT_EQ(CtLastAnnouncement().count, before + 1);
  EXPECT_EQ(CtLastAnnouncement().location1, -32000);
  EXPECT_EQ(CtLastAnnouncement().location2, 0);
  EXPECT_EQ(CtLastAnnouncement().ref.name[0], 5);
  EXPECT_TRUE(area_->editor.linksChanged);
  CtUndo(area_);
  EXPECT_EQ(CtListCount(CtPublicationObjects(pub)), 2) << "the previous list comes back";
  CtUndo(area_);
  CtCommitUndo(area_);
  EXPECT_EQ(CtListCount(CtPublicationObjects(area_->linkList)), 1);
}

TEST_F(PublicationTest, TheLinkedPictureRequests) {
  const TbxHandle a = Add(Square(10));
  CtStore(CtHandleData(a), kCtShapeFill, CtSolidFill(0xFF000000, 1));  // ink for the picture
  CtAppendPublication(area_, Ref("full"), List({a}));
  CtAppendPublication(area_, Ref("empty"), TbxHandle{});
  struct Case {
    const char* what;
    int32_t selector;
    TbxHandle block;
    const char* name;
    int want;  // 1 a picture, else the answer
  };
  const Case cases[] = {
      {"a publication of objects", -6, handle_, "full", 1},
      {"an empty publication", -6, handle_, "empty", -1},
      {"no such publication", -6, handle_, "none", -1},
      {"an area that is not open", -6, TbxHandle{12345}, "full", 0},
      {"a block that holds no document", -5, handle_, "full", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t result = RefBlock(c.name);
    CtLinkedPictureEvent(c.selector, c.block, &result);
    if (c.want == 1) {
      // A handle id: any 32-bit value but 0 and -1.
      EXPECT_TRUE(result != 0 && result != -1);
      EXPECT_GT(TbxHandleGetSize(TbxHandle{uint32_t(result)}), 10) << "a picture";
      TbxHandleDispose(TbxHandle{uint32_t(result)});
    } else {
      EXPECT_EQ(result, c.want);
    }
  }
}

}  // namespace

namespace {

TEST_F(PublicationTest, ASavedDocumentAnnouncesEachPublicationInItsFile) {
  CtAppendPublication(area_, Ref("one"), List({Add(Square(10))}));
  CtAppendPublication(area_, Ref("two"), List({Add(Square(40))}));
  const int32_t before = CtLastAnnouncement().count;
  CtAnnounceInFile(area_, 0, reinterpret_cast<const uint8_t*>("\x05x.KCT"));
  EXPECT_EQ(CtLastAnnouncement().count, before + 2);
  EXPECT_EQ(CtLastAnnouncement().ref.name[0], 3) << "the last one, two";
  EXPECT_EQ(CtLastAnnouncement().location1, 0);
  CtAnnounceInField(area_, 3, 7);
  EXPECT_EQ(CtLastAnnouncement().location1, 3);
  EXPECT_EQ(CtLastAnnouncement().location2, 7);
}

}  // namespace

namespace {

// A chart document held in a block answers from a temporary area, which
// reads it as a document from outside: its formulas may not run there.
TEST_F(PublicationTest, ADocumentInABlockAnswersFromATemporaryArea) {
  const TbxHandle a = Add(Square(10));
  CtStore(CtHandleData(a), kCtShapeFill, CtSolidFill(0xFF000000, 1));
  CtAppendPublication(area_, Ref("full"), List({a}));
  const TbxHandle block = CtNewHandle(0);
  ASSERT_EQ(CtWriteDocument(area_, block, 0), 0);
  const int areasBefore = CountAreas();
  int32_t result = RefBlock("full");
  CtLinkedPictureEvent(-5, block, &result);
  ASSERT_TRUE(result != 0 && result != -1) << "the picture of the publication's objects";
  EXPECT_TRUE(TbxHandleIsValid(TbxHandle{uint32_t(result)}));
  TbxHandleDispose(TbxHandle{uint32_t(result)});
  result = RefBlock("none");
  CtLinkedPictureEvent(-5, block, &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(CountAreas(), areasBefore) << "the temporary area is gone";
  EXPECT_TRUE(area_->editor.valuesAllowed) << "the open area keeps its own state";
  CtDisposeHandle(block);
}

}  // namespace
