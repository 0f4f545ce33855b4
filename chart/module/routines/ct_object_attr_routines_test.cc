// The object routines that make texts and pictures, read and set text,
// line and fill attributes (one by one and from arrays), and move, resize
// and align objects: the values each accepts, what it leaves, and the
// arrays checked against their storage before any element is read.
#include "chart/module/routines/ct_object_attr_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_test_support.h"
#include "chart/testing/routine_params.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_text_edit.h"

namespace {

class ObjectAttrRoutines : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    area_ = NewArea();
    CtInitEditor(Area(), TbxRect{0, 0, 300, 400}, TbxHandle{});
  }
  CtArea* Area() { return CtAreaOf(TbxHandle{uint32_t(area_)}); }
  TbxHandle Object(int32_t id) { return CtFindObjectById(true, id, Area()->objectList); }
  // Runs routine n; its result, the error in *error.
  int32_t Run(int16_t n, Params& p, int32_t* error) {
    int32_t result = 0;
    CtMain(n, p.Pointers(), &slot_, &result);
    *error = LastError();
    return result;
  }
  int32_t Rect(double left, double top, double right, double bottom) {
    Params p(area_);
    p.Real(left).Real(top).Real(right).Real(bottom).Real(0);
    int32_t error = 0;
    const int32_t id = Run(60, p, &error);
    EXPECT_EQ(error, 0);
    return id;
  }
  // A text record: 16-bit length, then the handle of its characters.
  Params& Text(Params& p, const std::string& s) {
    uint8_t record[6] = {};
    const int16_t length = int16_t(s.size());
    text_ = TbxHandleNew(int32_t(s.size()));
    if (!s.empty()) std::memcpy(TbxHandleDeref(text_), s.data(), s.size());
    std::memcpy(record, &length, 2);
    std::memcpy(record + 2, &text_.id, 4);
    return p.Put(record, 6);
  }
  void TearDown() override {
    TbxHandleDispose(text_);
    ChartTest::TearDown();
  }
  CtLongRect Bounds(int32_t id) { return CtObjectBoundsOf(Area(), Object(id)); }
  int32_t area_ = 0;
  TbxHandle text_{};
};

TEST_F(ObjectAttrRoutines, TextObjects) {
  int32_t error = 0;
  Params empty(area_);
  empty.Real(10).Real(10).Real(100).Real(50);
  EXPECT_EQ(Run(58, Text(empty, ""), &error), -32000);
  EXPECT_EQ(error, 38) << "an empty text";

  Params zero(area_);
  zero.Real(20).Real(30).Real(20).Real(30);
  const int32_t id = Run(58, Text(zero, "Sales"), &error);
  ASSERT_EQ(error, 0);
  const CtLongRect b = Bounds(id);
  EXPECT_EQ(b.right - b.left, 216 * 1024) << "a zero width becomes 216 pixels";
  EXPECT_EQ(b.top - b.bottom, 216 * 1024) << "a zero height becomes 216 pixels";
  EXPECT_EQ(b.left - Area()->editor.docOriginH, 20 * 1024);
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(Object(id)), kCtTextEdit);
  EXPECT_EQ(TbxTextEditText(edit), "Sales");

  Params outside(area_);
  outside.Real(-40).Real(10).Real(100).Real(50);
  Run(58, Text(outside, "x"), &error);
  EXPECT_EQ(error, 39) << "outside the document";
}

TEST_F(ObjectAttrRoutines, PictureObjectsTakeThePicturesOwnSize) {
  // A picture of 40 x 30 pixels and the host's 6 trailing bytes.
  const uint8_t pict[] = {0, 12, 0, 0, 0, 0, 0, 30, 0, 40, 0, 0xff, 'S', 'T', 'A', 'M', 'P', '!'};
  TbxHandle picture = TbxHandleNew(12);
  std::memcpy(TbxHandleDeref(picture), pict, 12);
  const int32_t size = TbxHandleGetSize(picture);
  TbxHandleSetSize(picture, size + 6);
  std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(picture)) + size, pict + 12, 6);
  int32_t error = 0;
  Params p(area_);
  p.Long(int32_t(picture.id)).Real(15).Real(25);
  const int32_t id = Run(63, p, &error);
  ASSERT_EQ(error, 0);
  const CtLongRect b = Bounds(id);
  EXPECT_EQ(b.right - b.left, 40 * 1024);
  EXPECT_EQ(b.top - b.bottom, 30 * 1024);
  EXPECT_EQ(Area()->editor.docOriginV - b.top, 25 * 1024);
  const TbxHandle kept = CtObjectHandleField(Object(id), kCtPictureHandle);
  EXPECT_EQ(CtHandleSize(kept), size) << "the trailing bytes stay the host's";

  TbxHandleSetSize(picture, 16);
  Run(63, p, &error);
  EXPECT_EQ(error, 8) << "a picture of fewer than 17 bytes";
  TbxHandleDispose(picture);
}

TEST_F(ObjectAttrRoutines, LineAndFillAttributes) {
  const int32_t rect = Rect(10, 10, 60, 40);
  struct Case {
    const char* what;
    int16_t pattern;
    int32_t color;
    double width;
    int32_t error;
    int32_t wantPattern, wantColor;
    double wantWidth;
  } cases[] = {
      {"solid foreground, red, 16", 3, 255, 16.0, 0, 3, 255, 16.0},
      {"width -1 leaves the width", -1, -1, -1.0, 45, 3, 255, 16.0},
      {"width 16.01 is ignored, colour taken", 0, 0x00FF00, 16.01, 0, 3, 0x00FF00, 16.0},
      {"table pattern 5", 5, -1, 2.5, 0, 5, 0x00FF00, 2.5},
  };
  for (const Case& c : cases) {
    int32_t error = 0;
    Params set(area_);
    set.Long(rect).Int(c.pattern).Long(c.color).Real(c.width);
    Run(72, set, &error);
    EXPECT_EQ(error, c.error) << c.what;
    Params get(area_);
    get.Long(rect).Out(3);
    Run(71, get, &error);
    EXPECT_EQ(error, 0) << c.what;
    EXPECT_EQ(get.LongAt(2), c.wantPattern) << c.what;
    EXPECT_EQ(get.LongAt(3), c.wantColor) << c.what;
    EXPECT_EQ(get.RealAt(4), c.wantWidth) << c.what;
  }

  int32_t error = 0;
  Params fill(area_);
  fill.Long(rect).Int(2).Long(0x0000FF);
  Run(74, fill, &error);
  ASSERT_EQ(error, 0);
  Params get(area_);
  get.Long(rect).Out(2);
  Run(73, get, &error);
  EXPECT_EQ(get.LongAt(2), 2);
  EXPECT_EQ(get.LongAt(3), 0x0000FF);

  // The defaults new objects take.
  Params defaults(area_);
  defaults.Long(-2).Int(1).Long(0x123456).Real(3.0);
  Run(72, defaults, &error);
  ASSERT_EQ(error, 0);
  const int32_t later = Rect(100, 100, 150, 150);
  Params read(area_);
  read.Long(later).Out(3);
  Run(71, read, &error);
  EXPECT_EQ(read.LongAt(3), 0x123456);
  EXPECT_EQ(read.RealAt(4), 3.0);
}

TEST_F(ObjectAttrRoutines, MixedAndMissingAttributes) {
  const int32_t a = Rect(10, 10, 60, 40), b = Rect(70, 10, 120, 40);
  int32_t error = 0;
  Params red(area_);
  red.Long(a).Int(-1).Long(255).Real(-1);
  Run(72, red, &error);
  Params get(area_);
  get.Long(-1).Out(3);
  Run(71, get, &error);
  EXPECT_EQ(error, 0) << "pattern and width are shared";
  EXPECT_EQ(get.LongAt(3), -32000) << "the colours differ";
  (void)b;

  // A picture has no line at all.
  TbxHandle p = CtNewObject(Area(), kCtPicture);
  ASSERT_EQ(CtAddObject(Area(), p), 0);
  Params none(area_);
  none.Long(CtObjectOf(p)->id).Out(3);
  Run(71, none, &error);
  EXPECT_EQ(error, 52);
  EXPECT_EQ(none.RealAt(4), -1.0);
}

TEST_F(ObjectAttrRoutines, ArraysAreCheckedBeforeAnyElementIsRead) {
  const int32_t a = Rect(10, 10, 60, 40), b = Rect(70, 10, 120, 40);
  int32_t error = 0;
  {
    Array ids = Longs({a, b}), patterns = Reals({3, 2}), colors = Longs({255, 0xFF00});
    Array widths = Reals({1.0, 4.0});
    Params p(area_);
    p.Put(ids.cell, 12).Put(patterns.cell, 12).Put(colors.cell, 12).Put(widths.cell, 12);
    Run(118, p, &error);
    EXPECT_EQ(error, 0);
    Params get(area_);
    get.Long(b).Out(3);
    Run(71, get, &error);
    EXPECT_EQ(get.LongAt(2), 2);
    EXPECT_EQ(get.LongAt(3), 0xFF00);
    EXPECT_EQ(get.RealAt(4), 4.0);
  }
  struct Case {
    const char* what;
    int cut;  // bytes taken off the colour array's storage
    int32_t colorCount;
    bool noStorage;
    int32_t error;
  } cases[] = {
      {"counts differ", 0, 1, false, 35},
      {"storage short of its count", 4, 2, false, 35},
      {"no element handle", 0, 2, true, -109},
  };
  for (const Case& c : cases) {
    Array ids = Longs({a, b}), patterns = Reals({3, 2});
    Array colors = Longs(c.colorCount == 1 ? std::vector<int32_t>{7} : std::vector<int32_t>{7, 8});
    TbxHandleSetSize(colors.storage, TbxHandleGetSize(colors.storage) - c.cut);
    if (c.noStorage) std::memset(colors.cell + 6, 0, 4);
    Params p(area_);
    p.Put(ids.cell, 12).Put(patterns.cell, 12).Put(colors.cell, 12);
    Run(119, p, &error);
    EXPECT_EQ(error, c.error) << c.what;
    Params get(area_);
    get.Long(a).Out(2);
    Run(73, get, &error);
    EXPECT_NE(get.LongAt(3), 7) << c.what << ": nothing applied";
  }
}

TEST_F(ObjectAttrRoutines, TextAttributes) {
  int32_t error = 0;
  Params nothing(area_);
  nothing.Long(-2).Int(0).Int(2).Int(-1).Long(-1).Int(5);
  Run(70, nothing, &error);
  EXPECT_EQ(error, 45) << "no attribute given";

  Params edited(area_);
  edited.Long(-3).Out(5);
  Run(69, edited, &error);
  EXPECT_EQ(error, 46) << "no text is being edited";

  Params defaults(area_);
  defaults.Long(-2).Int(3).Int(18).Int(1).Long(0x0000FF).Int(2);
  Run(70, defaults, &error);
  ASSERT_EQ(error, 0);
  Params make(area_);
  make.Real(10).Real(10).Real(200).Real(60);
  const int32_t text = Run(58, Text(make, "Total"), &error);
  ASSERT_EQ(error, 0);
  Params get(area_);
  get.Long(text).Out(5);
  Run(69, get, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(get.IntAt(2), 3);
  EXPECT_EQ(get.IntAt(3), 18);
  EXPECT_EQ(get.IntAt(4), 1);
  EXPECT_EQ(get.LongAt(5), 0x0000FF);
  EXPECT_EQ(get.IntAt(6), 2) << "right justified";

  Params size(area_);
  size.Long(text).Int(0).Int(24).Int(-1).Long(-1).Int(0);
  Run(70, size, &error);
  ASSERT_EQ(error, 0);
  Params again(area_);
  again.Long(text).Out(5);
  Run(69, again, &error);
  EXPECT_EQ(again.IntAt(2), 3) << "the font stays";
  EXPECT_EQ(again.IntAt(3), 24);
  EXPECT_EQ(again.IntAt(6), 0);

  const int32_t rect = Rect(10, 100, 60, 140);
  Params shape(area_);
  shape.Long(rect).Out(5);
  Run(69, shape, &error);
  EXPECT_EQ(error, 52) << "a rectangle has no text";
}

TEST_F(ObjectAttrRoutines, MovingResizingAndAligning) {
  const int32_t a = Rect(10, 10, 60, 40), b = Rect(100, 50, 120, 90);
  int32_t error = 0;
  const double h = Area()->editor.docOriginH, v = Area()->editor.docOriginV;
  Params move(area_);
  move.Long(a).Real(30).Real(20);
  Run(76, move, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ((Bounds(a).left - h) / 1024, 30);
  EXPECT_EQ((v - Bounds(a).top) / 1024, 20);

  Params away(area_);
  away.Long(a).Real(100000).Real(20);
  Run(76, away, &error);
  EXPECT_EQ(error, 23) << "the moved bounds would leave the document";
  EXPECT_EQ((Bounds(a).left - h) / 1024, 30) << "nothing moved";

  Params resize(area_);
  resize.Long(a).Real(80).Real(-1);
  Run(77, resize, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(Bounds(a).right - Bounds(a).left, 80 * 1024);
  EXPECT_EQ(Bounds(a).top - Bounds(a).bottom, 30 * 1024) << "a negative height leaves it";
  EXPECT_EQ((Bounds(a).left - h) / 1024, 30) << "the top-left corner stays";

  Params align(area_);
  align.Long(-1).Int(3).Int(0);
  Run(99, align, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(Bounds(a).right, Bounds(b).right) << "right edges on the common bounds";
  EXPECT_EQ((v - Bounds(a).top) / 1024, 20) << "vertical code 0 leaves that direction";
}

}  // namespace
