// The link routines on a host that keeps no publications: publishing and
// subscribing fail with the host's answer or find nothing, while the links
// an area already has (as a document read from a file brings them) are
// found, added to, selected and removed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_doc_objects_io.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_test_support.h"

namespace {

struct Name {
  uint8_t text[256] = {};
  explicit Name(const std::string& s) {
    text[0] = uint8_t(s.size());
    std::memcpy(text + 1, s.data(), s.size());
  }
};

class LinkRoutines : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    area_ = NewArea();
    for (int i = 0; i < 3; ++i) ids_.push_back(AddRectangle());
  }
  CtArea* Area() { return CtAreaOf(TbxHandle{uint32_t(area_)}); }
  int32_t AddRectangle() {
    TbxHandle r{};
    EXPECT_EQ(CtNewRectangle(Area(), CtLongRect{0, 0, 10240, 10240}, 0, &r), 0);
    EXPECT_EQ(CtAddObject(Area(), r), 0);
    return CtObjectOf(r)->id;
  }
  TbxHandle Object(int32_t id) { return CtFindObjectById(true, id, Area()->objectList); }
  // The area's publication "Sales" of the first rectangle.
  void Publish() {
    TbxHandle members{};
    ASSERT_EQ(CtNewObjectList(1, &members), 0);
    CtListPut(members, 0, Object(ids_[0]));
    const Name name("Sales");
    TbxHandle pub = CtNewHandle(kCtPubName + 1 + 5);
    auto* p = static_cast<uint8_t*>(CtHandleData(pub));
    CtStore(p, kCtPubObjects, members);
    CtStore(p, kCtPubType, TbxFourCC("PICT"));
    std::memcpy(p + kCtPubName, name.text, 6);
    Area()->linkList = pub;
  }
  int32_t Run(int32_t n, std::vector<void*> cells, int32_t* error) {
    int32_t reference = area_;
    cells.insert(cells.begin(), &reference);
    cells.push_back(nullptr);
    int32_t result = 0;
    CtMain(int16_t(n), cells.data(), &slot_, &result);
    *error = LastError();
    return result;
  }
  int32_t area_ = 0;
  std::vector<int32_t> ids_;
};

TEST_F(LinkRoutines, NothingIsPublishedOrSubscribedOnThisHost) {
  Name sales("Sales"), empty("");
  int32_t every = -1, error = 0;
  Run(51, {&every, sales.text}, &error);
  EXPECT_NE(error, 0) << "the host's answer";
  EXPECT_FALSE(Area()->linkList) << "no link record without the host's publication";
  // An empty name asks through the dialog, which this host cannot open.
  Run(51, {&every, empty.text}, &error);
  EXPECT_EQ(error, 20);
  EXPECT_EQ(Run(53, {sales.text}, &error), -32000);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(CtListCount(Area()->objectList), 3);
  // A name the area already publishes is refused before the host is asked.
  Publish();
  Run(51, {&every, sales.text}, &error);
  EXPECT_EQ(error, 37);
}

TEST_F(LinkRoutines, TheAreasOwnLinksAreAddedToSelectedAndRemoved) {
  Publish();
  Name sales("sales"), other("Costs"), empty("");
  int32_t error = 0, second = ids_[1];
  struct Case {
    const char* what;
    int32_t reference;
    Name* name;
    int32_t error, members;
  } cases[] = {
      {"an unknown link", second, &other, 5, 1}, {"the second rectangle", second, &sales, 0, 2},
      {"it again", second, &sales, 22, 2},       {"no name and no dialog", second, &empty, 20, 2},
      {"no such object", 999, &sales, 12, 2},
  };
  for (Case& c : cases) {
    Run(55, {&c.reference, c.name->text}, &error);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(CtListCount(CtLoad<TbxHandle>(CtHandleData(Area()->linkList), kCtPubObjects)),
              c.members)
        << c.what;
  }
  // The object linked under the name is selected.
  CtObjectLink link{};
  link.type = TbxFourCC("PICT");
  std::memcpy(link.name, "\x05Sales", 6);
  ASSERT_EQ(CtSetObjectLink(Area(), link, Object(ids_[2])), 0);
  Run(54, {sales.text}, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(CtCountSelected(Area(), Area()->objectList), 1);
  EXPECT_TRUE(CtObjectOf(Object(ids_[2]))->flags & kCtSelected);
  // Removing: an unknown name is 5; the link goes and the document changed.
  Area()->docDirty = 0;
  Run(52, {other.text}, &error);
  EXPECT_EQ(error, 5);
  Run(52, {sales.text}, &error);
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(Area()->linkList);
  EXPECT_EQ(Area()->docDirty, 1);
  EXPECT_EQ(CtListCount(Area()->objectList), 3) << "the objects stay";
}

}  // namespace
