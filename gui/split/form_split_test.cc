// Form splitters, the form extent and object matching on a small fake form:
// the panes around splitters, objects moved and stretched by their flags,
// limited drags and the tracking loop, the page extents with the window's
// edges as splitters, and the matching walks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/split/form_extent.h"
#include "gui/split/form_matching.h"
#include "gui/split/form_splitters.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

struct NameDesignation : FormObjectRefBase {
  std::string name;
};

bool SameRect(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

class FakeObject : public FormSplitObject {
 public:
  FakeObject(std::string n, TbxRect r, uint8_t f = 0, bool splitter = false)
      : name(std::move(n)), rect(r), flags(f), isSplitter(splitter) {}
  TbxRect GetDefinitionRect() const override { return rect; }
  bool GetOrientation(bool* vertical) override {
    if (vertical) *vertical = rect.bottom - rect.top > rect.right - rect.left;
    return isSplitter;
  }
  uint8_t GetResizingFlags() override { return flags; }
  bool IsSplitExcluded() override { return excluded; }
  int16_t GetContentMarginH() override { return 0; }
  int16_t GetContentMarginV() override { return 0; }
  int16_t GetExtraWidth() override { return 0; }
  int16_t GetExtraHeight() override { return 0; }
  bool MoveTo(const TbxRect& r, bool) override {
    rect = r;
    ++moves;
    return true;
  }
  uint8_t* MovedSides() override { return &movedSides; }
  bool MatchesFilter(int32_t mask) override { return (mask & bands) != 0; }
  bool MatchesDesignation(const FormObjectRefBase* d) override {
    return static_cast<const NameDesignation*>(d)->name == name;
  }

  std::string name;
  TbxRect rect;
  uint8_t flags;
  bool isSplitter;
  bool excluded = false;
  int32_t bands = 1;
  uint8_t movedSides = 0;
  int moves = 0;
};

class FakeForm : public FormSplitContext {
 public:
  explicit FakeForm(int16_t pages = 1) : pages_(size_t(pages) + 1) {}
  FakeObject* Add(int16_t page, FakeObject o) {
    owned_.push_back(std::make_unique<FakeObject>(std::move(o)));
    pages_[size_t(page)].push_back(owned_.back().get());
    return owned_.back().get();
  }

  int16_t PageCount() override { return int16_t(pages_.size() - 1); }
  int16_t CurrentPage() override { return page; }
  void SwitchPage(int16_t p) override { page = p; }
  int32_t PageObjectCount(int16_t p) override { return int32_t(pages_[size_t(p)].size()); }
  FormSplitObject* PageObject(int16_t p, int32_t i) override {
    return pages_[size_t(p)][size_t(i)];
  }
  int16_t PageOf(FormSplitObject* o) override {
    for (size_t p = 0; p < pages_.size(); ++p)
      for (FakeObject* x : pages_[p])
        if (x == o) return int16_t(p);
    return -1;
  }
  bool HasFormRecord() override { return true; }
  bool FitsContentWidth() override { return fits; }
  bool FitsContentHeight() override { return fits; }
  int16_t VisibleWidth() override { return visible.right; }
  int16_t VisibleHeight() override { return visible.bottom; }
  int16_t MinimumWidth() override { return 0; }
  int16_t MinimumHeight() override { return 0; }
  int16_t VerticalBarWidth() override { return 15; }
  int16_t HorizontalBarHeight() override { return 15; }
  int16_t OriginH() override { return 0; }
  int16_t OriginV() override { return 0; }
  int16_t ContentWidth() override { return visible.right; }
  int16_t ContentHeight() override { return visible.bottom; }
  bool IsListForm() override { return list; }
  void GetVisibleRect(TbxRect* out) override { *out = visible; }
  void UpdateScrollExtent() override { ++extentUpdates; }
  bool IsShown() override { return true; }
  void InvalRect(const TbxRect&) override { ++invalidations; }
  void GetSizeSettings(FormSizeSettings* out) override { *out = settings; }
  void WalkAllObjects(bool (*visit)(const FormObjectVisit&, void*), void* arg) override {
    int32_t position = 0;
    for (size_t p = 0; p < pages_.size(); ++p)
      for (FakeObject* o : pages_[p]) {
        FormObjectVisit v{o, o, position++, p == 0 || int16_t(p) == page};
        if (!visit(v, arg)) return;
      }
  }
  FormObjectRefBase* MakeDesignation(const ValueCell*, TbxConstPString name) override {
    lastNameLength = name[0];
    lastNameByte32 = name[31];
    auto* d = new NameDesignation;
    d->name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    return d;
  }
  void ReleaseDesignation(FormObjectRefBase* d) override {
    delete static_cast<NameDesignation*>(d);
    ++releases;
  }
  void MoveMatchedObject(const FormObjectVisit& v, const int32_t* values, bool* changed) override {
    TbxRect r = v.object->GetDefinitionRect();
    r.left = int16_t(r.left + values[0]);
    r.right = int16_t(r.right + values[0]);
    if (values[0] != 0) *changed = true;
    v.object->MoveTo(r, true);
  }
  bool ValidateCurrentRecord() override { return validates; }
  bool MouseDownAt(TbxPoint* where) override {
    trackingModeSeen = TbxTrackingMode();
    if (mouse.empty()) return false;
    *where = mouse.front();
    mouse.erase(mouse.begin());
    return true;
  }
  void SetResizeCursor(int16_t id) override { cursor = id; }
  void BeginSplitterTracking() override { ++tracking; }
  void EndSplitterTracking() override { --tracking; }
  void GetDisplayRect(FormSplitObject* o, TbxRect* out) override { *out = o->GetDefinitionRect(); }
  void RaiseSplitterClick(FormSplitObject*, int32_t d) override { clicks.push_back(d); }
  void RedrawRoot() override { ++redraws; }
  void YieldIfDue() override {}

  int16_t page = 1;
  bool fits = false, list = false, validates = true;
  TbxRect visible{0, 0, 300, 400};
  FormSizeSettings settings;
  int extentUpdates = 0, invalidations = 0, releases = 0, redraws = 0, tracking = 0;
  int16_t cursor = 0, trackingModeSeen = -1;
  int lastNameLength = -1, lastNameByte32 = -1;
  std::vector<TbxPoint> mouse;
  std::vector<int32_t> clicks;

 private:
  std::vector<std::vector<FakeObject*>> pages_;
  std::vector<std::unique_ptr<FakeObject>> owned_;
};

FakeObject VSplitter(const char* name, int16_t left, int16_t top = 0, int16_t bottom = 300) {
  return FakeObject(name, TbxRect{top, left, bottom, int16_t(left + 4)}, 0, true);
}

// ---- panes ----

TEST(FormPanes, OneVerticalSplitterCutsFourPieces) {
  FakeForm form;
  FakeObject* s = form.Add(1, VSplitter("s", 100, 10, 50));
  VPanesArray panes;
  EXPECT_EQ(CollectPanes(&form, 1, &panes, s, true, true), 1);
  ASSERT_EQ(panes.Count(), 4);
  struct Want {
    TbxRect rect;
    int16_t top, left, bottom, right;
  } const want[4] = {
      {{-32000, -32000, 10, 32000}, kEdgeTop, kEdgeLeft, -1, kEdgeRight},
      {{10, -32000, 50, 100}, kEdgeTop, kEdgeLeft, kEdgeBottom, 1},
      {{10, 104, 50, 32000}, kEdgeTop, 1, kEdgeBottom, kEdgeRight},
      {{50, -32000, 32000, 32000}, -1, kEdgeLeft, kEdgeBottom, kEdgeRight},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const FormPane& p = panes.At(i);
    EXPECT_TRUE(SameRect(p.rect, want[i].rect));
    EXPECT_EQ(p.top, want[i].top);
    EXPECT_EQ(p.left, want[i].left);
    EXPECT_EQ(p.bottom, want[i].bottom);
    EXPECT_EQ(p.right, want[i].right);
  }
  int16_t min = 0, max = 0;
  panes.GetLimits(1, &min, &max);
  EXPECT_EQ(min, -32000);
  EXPECT_EQ(max, 32000);
}

TEST(FormPanes, FullHeightSplitterLeavesNoPiecesAboveOrBelow) {
  FakeForm form;
  FakeObject* s = form.Add(1, FakeObject("s", TbxRect{-32000, 100, 32000, 104}, 0, true));
  VPanesArray panes;
  EXPECT_EQ(CollectPanes(&form, 1, &panes, s, true, true), 1);
  ASSERT_EQ(panes.Count(), 2);
  EXPECT_EQ(panes.At(0).right, 1);
  EXPECT_EQ(panes.At(1).left, 1);
}

// ---- moving objects ----

TEST(FormSplitterMoves, ObjectsLeftOfASplitterFollowTheirFlags) {
  struct Case {
    const char* name;
    uint8_t flags;
    TbxRect want;
  } const cases[] = {
      {"grows", kResizeGrowH, {20, 10, 40, 80}},
      {"moves", kResizeMoveH, {20, 30, 40, 80}},
      {"no flags", 0, {20, 10, 40, 60}},
      {"vertical flags only", kResizeGrowV | kResizeMoveV, {20, 10, 40, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeForm form;
    FakeObject* s = form.Add(1, VSplitter("s", 100));
    FakeObject* o = form.Add(1, FakeObject("o", TbxRect{20, 10, 40, 60}, c.flags));
    MoveSplitterByDelta(&form, 20, s, true, false);
    EXPECT_TRUE(SameRect(o->rect, c.want));
    EXPECT_TRUE(SameRect(s->rect, TbxRect{0, 120, 300, 124}));
    EXPECT_EQ(form.extentUpdates, 1);
  }
}

TEST(FormSplitterMoves, ObjectBetweenTwoSplittersIgnoresTheFartherOne) {
  FakeForm form;
  FakeObject* s1 = form.Add(1, VSplitter("s1", 100));
  form.Add(1, VSplitter("s2", 200));
  FakeObject* s3 = form.Add(1, VSplitter("s3", 300));
  FakeObject* o = form.Add(1, FakeObject("o", TbxRect{20, 120, 40, 180}, kResizeGrowH));
  FakeObject* m = form.Add(1, FakeObject("m", TbxRect{50, 120, 70, 180}, kResizeMoveH));
  MoveSplitterByDelta(&form, 10, s3, true, false);
  EXPECT_TRUE(SameRect(o->rect, TbxRect{20, 120, 40, 180}));
  EXPECT_TRUE(SameRect(m->rect, TbxRect{50, 120, 70, 180}));
  EXPECT_TRUE(SameRect(s3->rect, TbxRect{0, 310, 300, 314}));
  // The nearer one carries a flagless object to its right along.
  FakeObject* p = form.Add(1, FakeObject("p", TbxRect{60, 120, 80, 180}));
  MoveSplitterByDelta(&form, -10, s1, true, false);
  EXPECT_TRUE(SameRect(p->rect, TbxRect{60, 110, 80, 170}));
  EXPECT_TRUE(SameRect(s1->rect, TbxRect{0, 90, 300, 94}));
}

TEST(FormSplitterMoves, DragsStopAtThePanesAndTheVisibleArea) {
  FakeForm form;
  FakeObject* s1 = form.Add(1, VSplitter("s1", 100));
  form.Add(1, VSplitter("s2", 200));
  // Past the next splitter: the pane right of s1 ends at s2's left side.
  EXPECT_EQ(MoveSplitterPanes(&form, s1, false, 500), 96);
  EXPECT_TRUE(SameRect(s1->rect, TbxRect{0, 196, 300, 200}));

  FakeForm alone;
  FakeObject* s = alone.Add(1, VSplitter("s", 100));
  EXPECT_EQ(MoveSplitterPanes(&alone, s, false, 1000), 296);
  EXPECT_EQ(s->rect.right, alone.visible.right);
}

TEST(FormSplitterMoves, HorizontalSplitterOfAListFormStays) {
  FakeForm form;
  form.list = true;
  FakeObject* s = form.Add(1, FakeObject("h", TbxRect{100, 0, 104, 400}, 0, true));
  EXPECT_EQ(MoveSplitterPanes(&form, s, false, 20), 0);
  EXPECT_TRUE(SameRect(s->rect, TbxRect{100, 0, 104, 400}));
  form.mouse = {TbxPoint{100, 50}, TbxPoint{130, 50}};
  EXPECT_TRUE(TrackFormSplitter(&form, s, false));
  EXPECT_TRUE(SameRect(s->rect, TbxRect{100, 0, 104, 400}));
  EXPECT_TRUE(form.clicks.empty());
}

TEST(FormSplitterTracking, FollowsTheMouseWithinLimitsAndRestores) {
  FakeForm form;
  FakeObject* s = form.Add(1, VSplitter("s", 100));
  FakeObject* o = form.Add(1, FakeObject("o", TbxRect{20, 10, 40, 60}, kResizeGrowH));
  form.mouse = {TbxPoint{50, 102}, TbxPoint{50, 132}, TbxPoint{50, 2000}};
  EXPECT_TRUE(TrackFormSplitter(&form, s, false));
  EXPECT_EQ(form.cursor, 352);
  EXPECT_EQ(form.trackingModeSeen, 1);  // on while the loop polls
  EXPECT_EQ(TbxTrackingMode(), 0);
  EXPECT_EQ(form.tracking, 0);
  ASSERT_EQ(form.clicks.size(), 2u);
  EXPECT_EQ(form.clicks[0], 30);
  EXPECT_EQ(form.clicks[1], 266);  // stopped at the visible area's right side
  EXPECT_EQ(s->rect.right, 400);
  EXPECT_EQ(o->rect.right, 356);
}

TEST(FormSplitterTracking, ListFormRefusingToLeaveItsRecordEndsIt) {
  FakeForm form;
  form.list = true;
  form.validates = false;
  FakeObject* s = form.Add(1, VSplitter("s", 100));
  form.mouse = {TbxPoint{50, 102}, TbxPoint{50, 132}};
  EXPECT_FALSE(TrackFormSplitter(&form, s, false));
  EXPECT_EQ(s->rect.left, 100);
  EXPECT_EQ(form.mouse.size(), 2u);
}

TEST(FormSplitterMoves, ALineAcrossTheFormMovesWhatLiesBelowIt) {
  FakeForm form;
  FakeObject* below = form.Add(1, FakeObject("below", TbxRect{120, 10, 140, 60}));
  FakeObject* grows = form.Add(1, FakeObject("grows", TbxRect{50, 10, 90, 60}, kResizeGrowV));
  FakeObject* other = form.Add(1, FakeObject("other", TbxRect{130, 100, 150, 160}));
  other->bands = 2;
  RedrawFormObjectsOnLine(&form, 100, 1, 15, 1);
  EXPECT_TRUE(SameRect(below->rect, TbxRect{135, 10, 155, 60}));
  EXPECT_TRUE(SameRect(grows->rect, TbxRect{50, 10, 105, 60}));
  EXPECT_TRUE(SameRect(other->rect, TbxRect{130, 100, 150, 160}));  // filtered out
  FakeObject* right = form.Add(1, FakeObject("right", TbxRect{0, 300, 10, 320}));
  UpdateFormObjectsOnLine(&form, 200, 1, -20);
  EXPECT_TRUE(SameRect(right->rect, TbxRect{0, 280, 10, 300}));
}

// ---- form extent ----

TEST(FormExtent, ComputeFormSizeFromSettings) {
  const unsigned char kA[] = "\001a";
  const FormSizeObject objects[] = {{kA, {10, 10, 90, 250}}, {nullptr, {100, 20, 180, 300}}};
  struct Case {
    const char* name;
    int16_t width, height;
    const char* reference;
    int16_t wantW, wantH;
  } const cases[] = {
      {"fixed sizes", 400, 200, "", 400, 200},
      {"margins", -10, -20, "", 310, 200},
      {"reference object", 7, -8, "a", 257, 98},
      {"missing reference", 7, 8, "zz", 305, 185},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormSizeSettings st;
    st.isFormRecord = true;
    st.widthSetting = c.width;
    st.heightSetting = c.height;
    st.referenceName[0] = uint8_t(std::strlen(c.reference));
    std::memcpy(st.referenceName + 1, c.reference, st.referenceName[0]);
    int16_t w = 0, h = 0;
    ComputeFormSize(st, objects, 2, &w, &h);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);
  }
  FormSizeSettings other;
  int16_t w = 0, h = 0;
  ComputeFormSize(other, objects, 2, &w, &h);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 5);
  FormSizeSettings limited;
  limited.isFormRecord = true;
  limited.sizeOption = true;
  limited.widthSetting = 400;
  limited.maxWidth = 350;
  ComputeFormSize(limited, objects, 2, &w, nullptr);
  EXPECT_EQ(w, 350);
}

TEST(FormExtent, PageExtentsBySetting) {
  FakeForm form;
  form.Add(1, FakeObject("a", TbxRect{10, 10, 40, 300}));
  form.settings.widthSetting = 400;
  EXPECT_EQ(PageExtentH(1, &form), 400 - 15);
  form.settings.maxWidth = 350;
  EXPECT_EQ(PageExtentH(1, &form), 350 - 15);
  form.settings.maxWidth = 0;  // none set
  EXPECT_EQ(PageExtentH(1, &form), 400 - 15);
  form.settings.minWidth = 450;
  EXPECT_EQ(PageExtentH(1, &form), 450 - 15);
  form.settings.minWidth = 0;
  form.settings.widthSetting = -10;
  EXPECT_EQ(PageExtentH(1, &form), 310 - 15);
  // A reference object missing from the page: its right-edge minimum + 5.
  form.settings.referenceName[0] = 2;
  std::memcpy(form.settings.referenceName + 1, "zz", 2);
  EXPECT_EQ(PageExtentH(1, &form), RightEdgeMinimum(&form, 1, 5) + 5 - 15);
  EXPECT_EQ(RightEdgeMinimum(&form, 1, 5), 300);
}

TEST(FormExtent, WidestOfThreePages) {
  FakeForm form(3);
  form.Add(1, FakeObject("a", TbxRect{10, 10, 40, 100}));
  form.Add(2, FakeObject("b", TbxRect{10, 10, 40, 330}));
  form.Add(3, FakeObject("c", TbxRect{10, 10, 40, 200}));
  form.settings.widthSetting = -10;
  EXPECT_EQ(MaxPaneExtentH(&form), 340 - 15);
  EXPECT_EQ(form.CurrentPage(), 1);
}

TEST(FormExtent, BottomEdgeMovesOrGrowsObjectsByTheirCorners) {
  FakeForm form;
  form.Add(1, FakeObject("h", TbxRect{100, -32000, 104, 32000}, 0, true));
  FakeObject* inside = form.Add(1, FakeObject("in", TbxRect{150, 10, 180, 60}, kResizeMoveV));
  FakeObject* crossing = form.Add(1, FakeObject("x", TbxRect{50, 70, 150, 90}, kResizeMoveV));
  FakeObject* still = form.Add(1, FakeObject("s", TbxRect{150, 100, 180, 120}));
  VPanesArray panes;
  CollectPanes(&form, 1, &panes, nullptr, true, false);
  TbxRect r{0, 0, 0, 0};
  EXPECT_TRUE(AdjustObjectForEdge(inside, panes, &r, kEdgeBottom, 20));
  EXPECT_TRUE(SameRect(r, TbxRect{170, 10, 200, 60}));
  EXPECT_TRUE(AdjustObjectForEdge(crossing, panes, &r, kEdgeBottom, 20));
  EXPECT_TRUE(SameRect(r, TbxRect{50, 70, 170, 90}));
  EXPECT_EQ(crossing->movedSides, kMovedBottom);
  EXPECT_FALSE(AdjustObjectForEdge(still, panes, &r, kEdgeBottom, 20));
  EXPECT_TRUE(SameRect(r, still->rect));
  // Shrinking past its top inverts it: not taken.
  FakeObject* thin = form.Add(1, FakeObject("t", TbxRect{150, 130, 160, 140}, kResizeGrowV));
  EXPECT_FALSE(AdjustObjectForEdge(thin, panes, &r, kEdgeBottom, -20));
}

// ---- matching ----

TEST(FormMatching, NoMatchChangesAndDrawsNothing) {
  FakeForm form;
  form.Add(1, FakeObject("a", TbxRect{0, 0, 10, 10}));
  bool changed = true;
  const int32_t values[] = {5};
  ApplyToMatchingFormObjects(&form, nullptr, reinterpret_cast<const unsigned char*>("\001z"),
                             values, &changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(form.invalidations, 0);
  EXPECT_EQ(form.releases, 1);
  ApplyToMatchingFormObjects(&form, nullptr, reinterpret_cast<const unsigned char*>("\001a"),
                             values, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(form.invalidations, 1);
  ApplyToMatchingFormObjects(nullptr, nullptr, nullptr, values, &changed);
  EXPECT_FALSE(changed);
}

TEST(FormMatching, ObjectsOnOtherPagesAreVisitedAndToldSo) {
  FakeForm form(2);
  form.Add(0, FakeObject("a", TbxRect{0, 0, 10, 10}));
  form.Add(1, FakeObject("a", TbxRect{0, 0, 10, 10}));
  form.Add(2, FakeObject("a", TbxRect{0, 0, 10, 10}));
  form.Add(2, FakeObject("b", TbxRect{0, 0, 10, 10}));
  std::vector<std::pair<int32_t, bool>> seen;
  ForEachMatchingFormObject(
      &form, nullptr, reinterpret_cast<const unsigned char*>("\001a"),
      [](void*, int32_t position, bool onPage, void* a1, void*, void*) {
        static_cast<std::vector<std::pair<int32_t, bool>>*>(a1)->emplace_back(position, onPage);
      },
      &seen, nullptr, nullptr);
  const std::vector<std::pair<int32_t, bool>> want = {{0, true}, {1, true}, {2, false}};
  EXPECT_EQ(seen, want);
}

TEST(FormMatching, BoundsOfTheMatches) {
  FakeForm form(2);
  form.Add(1, FakeObject("a", TbxRect{5, 6, 25, 46}));
  form.Add(1, FakeObject("b", TbxRect{100, 100, 120, 120}));
  TbxRect r{1, 1, 1, 1};
  GetMatchingObjectsBounds(&form, nullptr, reinterpret_cast<const unsigned char*>("\001a"), &r);
  EXPECT_TRUE(SameRect(r, TbxRect{5, 6, 25, 46}));
  form.Add(2, FakeObject("a", TbxRect{50, 0, 60, 10}));
  GetMatchingObjectsBounds(&form, nullptr, reinterpret_cast<const unsigned char*>("\001a"), &r);
  EXPECT_TRUE(SameRect(r, TbxRect{5, 0, 60, 46}));
  GetMatchingObjectsBounds(&form, nullptr, reinterpret_cast<const unsigned char*>("\001q"), &r);
  EXPECT_TRUE(SameRect(r, TbxRect{0, 0, 0, 0}));
}

TEST(FormMatching, LongNameIsCutTo31Characters) {
  FakeForm form;
  unsigned char name[64];
  name[0] = 40;
  std::memset(name + 1, 'n', 40);
  TbxRect r;
  GetMatchingObjectsBounds(&form, nullptr, name, &r);
  EXPECT_EQ(form.lastNameLength, 31);
  EXPECT_EQ(form.lastNameByte32, 'n');  // byte 31 is the last character
}

}  // namespace
