// The object routines on a document of a few shapes: common values over a
// selection, the defaults new objects take, toggling the selection, group
// members and counts, and the objects' bounds in the host's pixels.
#include "chart/module/routines/ct_object_routines.h"

#include <gtest/gtest.h>

#include <vector>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_shape_objects.h"
#include "chart/testing/chart_test_support.h"

namespace {

class ObjectRoutines : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    area_ = NewArea();
  }
  CtArea* Area() { return CtAreaOf(TbxHandle{uint32_t(area_)}); }
  // Adds an object of the kind to the document; its id.
  int32_t Add(uint8_t kind) {
    const TbxHandle o =
        kind == kCtLine ? CtNewLine(Area(), {0, 0}, {-10240, 10240}) : CtNewObject(Area(), kind);
    EXPECT_EQ(CtAddObject(Area(), o), 0);
    return CtObjectOf(o)->id;
  }
  TbxHandle Object(int32_t id) { return CtFindObjectById(true, id, Area()->objectList); }
  void Select(int32_t id) {
    CtSetObjectSelected(Area(), true, Object(id));
    CtRebuildSelection(Area());
  }
  // Routine n with long parameters after the area; its result, the error in
  // *error.
  int32_t Call(int16_t n, std::vector<int32_t> longs, int32_t* error) {
    std::vector<int32_t> all{area_};
    all.insert(all.end(), longs.begin(), longs.end());
    const int32_t result = Routine(n, &all);
    *error = LastError();
    return result;
  }
  int32_t area_ = 0;
};

TEST_F(ObjectRoutines, CommonValuesOverTheObjects) {
  const int32_t text = Add(kCtText), line = Add(kCtLine);
  int32_t error = 0;
  struct Case {
    const char* what;
    int32_t reference;
    int32_t type, error;
  } cases[] = {
      {"a text", text, 1, 0},
      {"a line", line, 10, 0},
      {"every object: a text and a line", -1, -32000, 36},
      {"an unknown id", 99, -32000, 12},
      {"nothing selected", 0, -32000, 15},
      {"a bad reference", -5, -32000, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(65, {c.reference}, &error), c.type) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  Select(text);
  Select(line);
  EXPECT_EQ(Call(65, {0}, &error), -32000);
  EXPECT_EQ(error, 36) << "the selection of a text and a line";
}

TEST_F(ObjectRoutines, UserValuesAndTheDefaultOfNewObjects) {
  const int32_t before = Add(kCtRectangle);
  int32_t error = 0;
  Call(67, {-2, -32000}, &error);
  EXPECT_EQ(error, 45);
  Call(67, {-2, 7}, &error);
  ASSERT_EQ(error, 0);
  const int32_t after = Add(kCtOval);
  EXPECT_EQ(Call(66, {after}, &error), 7);
  EXPECT_EQ(Call(66, {before}, &error), 0) << "an older object keeps its value";
  EXPECT_EQ(Call(66, {-2}, &error), 7);
  EXPECT_EQ(Call(66, {-1}, &error), -32000);
  EXPECT_EQ(error, 36);
  Call(67, {-1, 3}, &error);
  EXPECT_EQ(Call(66, {-1}, &error), 3);
  EXPECT_EQ(error, 0);
}

TEST_F(ObjectRoutines, ToggleCountAndMembers) {
  const int32_t a = Add(kCtRectangle), b = Add(kCtOval);
  Select(a);
  int32_t error = 0;
  Call(75, {-1, 2}, &error);
  ASSERT_EQ(error, 0);
  EXPECT_FALSE(CtObjectOf(Object(a))->flags & kCtSelected);
  EXPECT_TRUE(CtObjectOf(Object(b))->flags & kCtSelected);
  EXPECT_EQ(Call(88, {-1}, &error), 1) << "one object selected";
  EXPECT_EQ(Call(64, {0, 1}, &error), b);
  EXPECT_EQ(Call(64, {-1, 2}, &error), b);
  EXPECT_EQ(Call(64, {-1, 3}, &error), -32000);
  EXPECT_EQ(error, 14);
  EXPECT_EQ(Call(64, {a, 1}, &error), -32000);
  EXPECT_EQ(error, 13) << "a rectangle is not a group";
  EXPECT_EQ(Call(88, {a}, &error), 1);
  EXPECT_EQ(Call(88, {-3}, &error), 0);
  EXPECT_EQ(error, 11);
}

TEST_F(ObjectRoutines, BoundsInPixelsFromTheOrigin) {
  const int32_t line = Add(kCtLine);
  const TbxHandle o = Object(line);
  CtArea* area = Area();
  double out[4] = {};
  int32_t reference = area_, id = line;
  void* params[] = {&reference, &id, &out[0], &out[1], &out[2], &out[3], nullptr};
  int32_t result = 0;
  CtMain(68, params, &slot_, &result);
  ASSERT_EQ(LastError(), 0);
  const CtLongRect b = CtObjectBoundsOf(area, o);
  EXPECT_EQ(out[0], (b.left - area->editor.docOriginH) / 1024.0);
  EXPECT_EQ(out[1], (area->editor.docOriginV - b.top) / 1024.0);
  EXPECT_LT(out[1], out[3]) << "pixels run down";
  id = 77;
  CtMain(68, params, &slot_, &result);
  EXPECT_EQ(LastError(), 12);
  EXPECT_EQ(out[0], -32000.0);
}

}  // namespace
