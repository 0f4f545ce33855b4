// The chart part routines on charts made by routine 27: what a part's line,
// fill and text take and give back, the type's option list through the
// language's arrays, and the parts a chart's type does not have.
#include "chart/module/routines/ct_part_routines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/testing/chart_test_support.h"
#include "chart/testing/routine_params.h"
#include "platform/tbx_memory.h"

namespace {

Array Strings(const std::vector<std::string>& v) {
  const int16_t width = 8;
  std::vector<uint8_t> bytes(2 + width * (v.size() + 1));
  std::memcpy(bytes.data(), &width, 2);
  for (size_t i = 0; i < v.size(); ++i) {
    uint8_t* e = bytes.data() + 2 + width * (i + 1);
    e[0] = uint8_t(v[i].size());
    std::memcpy(e + 1, v[i].data(), v[i].size());
  }
  return Array(21, int32_t(v.size()), bytes);
}

class PartRoutines : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    area_ = NewArea();
    Array cats = Reals({1, 2}), names = Strings({"North"}), values = Reals({3, 4});
    int32_t reference = area_;
    int16_t type = kCtColumnChart, placement = 1;
    void* params[] = {&reference, &type, &placement, cats.cell, names.cell, values.cell, nullptr};
    CtMain(27, params, &slot_, &chart_);
    ASSERT_GT(chart_, 0);
  }
  TbxHandle Chart() {
    TbxHandle object{};
    CtFindObject(CtAreaOf(TbxHandle{uint32_t(area_)}), kCtChart, chart_, &object);
    return CtChartOfObject(object);
  }
  int32_t Run(int16_t n, Params& p, int32_t* result = nullptr) {
    int32_t ignored = 0;
    CtMain(n, p.Pointers(), &slot_, result ? result : &ignored);
    return LastError();
  }
  int32_t area_ = 0, chart_ = 0;
};

// The category axis line of a flat chart: part code 3, item 0.
constexpr int16_t kAxisPart = 3;

TEST_F(PartRoutines, PartLineTakesWhatIsGivenAndReadsBack) {
  struct Case {
    const char* what;
    int16_t pattern;
    int32_t color;
    double width;
    int32_t error;
    int16_t storedWidth;
  } cases[] = {
      {"nothing given", 0, -1, 20, 45, 0},
      {"width 16 applies", 3, 255, 16.0, 0, 16384},
      {"width 16.01 is ignored", -1, 65280, 16.01, 0, 16384},
      {"width 0.5", -1, -1, 0.5, 0, 512},
  };
  for (const Case& c : cases) {
    Params p(area_);
    p.Long(chart_).Int(kAxisPart).Long(0).Int(c.pattern).Long(c.color).Real(c.width);
    EXPECT_EQ(Run(35, p), c.error) << c.what;
    if (c.error == 0) {
      EXPECT_EQ(CtFlatOf(Chart())->axes[0].line.width, c.storedWidth) << c.what;
    }
  }
  Params read(area_);
  read.Long(chart_).Int(kAxisPart).Long(0).Out(3);
  ASSERT_EQ(Run(89, read), 0);
  EXPECT_EQ(read.LongAt(4), 3) << "solid foreground";
  EXPECT_EQ(read.LongAt(5), 65280) << "the last colour given";
  EXPECT_EQ(read.RealAt(6), 0.5);
  Params unknown(area_);
  unknown.Long(chart_).Int(77).Long(0).Out(3);
  EXPECT_EQ(Run(89, unknown), 0) << "an unknown part is no error";
  EXPECT_EQ(unknown.LongAt(4), -32000);
  EXPECT_EQ(unknown.LongAt(5), -32000);
  EXPECT_EQ(unknown.RealAt(6), -32000);
  Params text(area_);
  text.Long(chart_).Int(kAxisPart).Long(0).Int(0).Int(3).Int(-1).Long(-1);
  EXPECT_EQ(Run(37, text), 45) << "size 3 and nothing else";
}

TEST_F(PartRoutines, TypeOptionsThroughArrays) {
  Array strings = Strings({"a", "b"});
  Params bad(area_);
  bad.Long(chart_).Put(strings.cell, 12);
  EXPECT_EQ(Run(86, bad), 35);
  EXPECT_EQ(TbxHandleGetSize(strings.storage), 2 + 8 * 3) << "the array is left as it was";
  CtColumnData before = *CtColumnOf(Chart());
  Array two = Reals({1, 2});
  Params set(area_);
  set.Long(chart_).Put(two.cell, 12);
  ASSERT_EQ(Run(87, set), 0);
  const CtColumnData* d = CtColumnOf(Chart());
  EXPECT_EQ(d->horizontal, 1);
  EXPECT_EQ(d->stackMode, 2);
  EXPECT_EQ(d->overlap, before.overlap);
  EXPECT_EQ(d->gap, before.gap);
  Array all = Reals({});
  Params get(area_);
  get.Long(chart_).Put(all.cell, 12);
  ASSERT_EQ(Run(86, get), 0);
  int32_t count = 0;
  std::memcpy(&count, get.Cell(2) + 2, 4);
  ASSERT_EQ(count, 4);
  double first = 0;
  std::memcpy(&first, static_cast<uint8_t*>(TbxHandleDeref(all.storage)) + 8, 8);
  EXPECT_EQ(first, 1) << "the horizontal flag";
  // A storage shorter than its count is refused before any element is read.
  Array cut = Reals({1, 2, 3});
  TbxHandleSetSize(cut.storage, 16);
  Params short_(area_);
  short_.Long(chart_).Put(cut.cell, 12);
  EXPECT_EQ(Run(87, short_), 35);
}

TEST_F(PartRoutines, PartsAColumnChartDoesNotHave) {
  Params picture(area_);
  picture.Long(chart_).Int(8).Long(100);
  int32_t result = -1;
  EXPECT_EQ(Run(96, picture, &result), 55);
  EXPECT_EQ(result, 0);
  Params slice(area_);
  slice.Long(chart_).Int(0).Int(10);
  EXPECT_EQ(Run(98, slice), 55);
  Params selected(area_);
  selected.Long(chart_).Out(2);
  EXPECT_EQ(Run(50, selected), 0);
  Params missing(area_);
  missing.Long(999).Out(2);
  EXPECT_EQ(Run(50, missing), 12);
  EXPECT_EQ(missing.IntAt(2), -32000);
  EXPECT_EQ(missing.LongAt(3), -32000);
}

TEST_F(PartRoutines, LegendTextsAndTips) {
  struct Case {
    int16_t entry;
    bool text;
  } cases[] = {{0, false}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    Params p(area_);
    p.Long(chart_).Int(c.entry);
    uint8_t record[256] = {0xEE, 0xEE};
    CtMain(94, p.Pointers(), &slot_, reinterpret_cast<int32_t*>(record));
    EXPECT_EQ(LastError(), 0) << c.entry;
    int16_t length = 0;
    uint32_t id = 0;
    std::memcpy(&length, record, 2);
    std::memcpy(&id, record + 2, 4);
    EXPECT_EQ(id != 0, c.text) << c.entry;
    if (id != 0) {
      EXPECT_EQ(length, TbxHandleGetSize(TbxHandle{id}));
      EXPECT_EQ(
          std::string(static_cast<const char*>(TbxHandleDeref(TbxHandle{id})), size_t(length)),
          "North");
      TbxHandleDispose(TbxHandle{id});
    } else {
      EXPECT_EQ(length, 0) << c.entry;
    }
  }
  // A new text replaces the entry's and reads back.
  const TbxHandle text = TbxHandleNew(5);
  std::memcpy(TbxHandleDeref(text), "Sales", 5);
  uint8_t given[6] = {5, 0};
  std::memcpy(given + 2, &text.id, 4);
  Params set(area_);
  set.Long(chart_).Int(1).Put(given, 6);
  ASSERT_EQ(Run(95, set), 0);
  TbxHandleDispose(text);
  Params get(area_);
  get.Long(chart_).Int(1);
  uint8_t record[256] = {};
  CtMain(94, get.Pointers(), &slot_, reinterpret_cast<int32_t*>(record));
  uint32_t id = 0;
  std::memcpy(&id, record + 2, 4);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(std::string(static_cast<const char*>(TbxHandleDeref(TbxHandle{id})), 5), "Sales");
  TbxHandleDispose(TbxHandle{id});

  Params tips(area_);
  tips.Long(chart_).Int(5).Int(1).Int(1).Int(0).Text("").Text("").Text("a third text longer");
  ASSERT_EQ(Run(117, tips), 0);
  Params back(area_);
  back.Long(chart_).Out(7);
  ASSERT_EQ(Run(116, back), 0);
  EXPECT_EQ(back.IntAt(2), 5);
  EXPECT_EQ(back.IntAt(4), 1);
  EXPECT_EQ(back.TextAt(8), "a third text lo") << "15 characters";
}

}  // namespace
