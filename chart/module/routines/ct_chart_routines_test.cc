// Routines 27 and 9 on the fake host: the argument checks of a chart made of
// the language's arrays, what is left behind on failure, and the picture of
// the document with and without the host's trailing bytes.
#include "chart/module/routines/ct_chart_routines.h"

#include "chart/module/document/ct_doc_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/testing/chart_test_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"

namespace {

// A language array cell: type, count at 2, storage handle at 6; the storage
// holds elements 0..N (fixed strings after their 16-bit width).
struct Array {
  uint8_t cell[12] = {};
  TbxHandle storage{};
  Array(uint8_t type, int32_t count, const std::vector<uint8_t>& bytes) {
    cell[0] = type;
    std::memcpy(cell + 2, &count, 4);
    storage = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(storage), bytes.data(), bytes.size());
    std::memcpy(cell + 6, &storage.id, 4);
  }
  ~Array() { TbxHandleDispose(storage); }
};

Array* Reals(std::vector<double> v) {
  std::vector<uint8_t> bytes(8 * (v.size() + 1));
  for (size_t i = 0; i < v.size(); ++i) std::memcpy(bytes.data() + 8 * (i + 1), &v[i], 8);
  return new Array(14, int32_t(v.size()), bytes);
}
Array* Strings(std::vector<std::string> v) {
  const int16_t width = 12;
  std::vector<uint8_t> bytes(2 + width * (v.size() + 1));
  std::memcpy(bytes.data(), &width, 2);
  for (size_t i = 0; i < v.size(); ++i) {
    uint8_t* e = bytes.data() + 2 + width * (i + 1);
    e[0] = uint8_t(v[i].size());
    std::memcpy(e + 1, v[i].data(), v[i].size());
  }
  return new Array(21, int32_t(v.size()), bytes);
}

class ChartRoutines : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    area_ = NewArea();
  }
  int32_t Objects() { return CtListCount(CtAreaOf(TbxHandle{uint32_t(area_)})->objectList); }
  // Routine 27; its result, the error in *error.
  int32_t NewChart(int16_t type, int16_t placement, Array* c, Array* n, Array* v, int32_t* error) {
    int32_t reference = area_;
    void* params[] = {&reference, &type, &placement, c->cell, n->cell, v->cell, nullptr};
    int32_t result = 0;
    CtMain(27, params, &slot_, &result);
    *error = LastError();
    return result;
  }
  int32_t area_ = 0;
};

TEST_F(ChartRoutines, NewChartFromArraysChecksItsArguments) {
  std::unique_ptr<Array> cats(Strings({"a", "b", "c"})), names(Strings({"x", "y"}));
  std::unique_ptr<Array> six(Reals({1, 2, 3, 4, 5, 6})), five(Reals({1, 2, 3, 4, 5}));
  std::unique_ptr<Array> none(Strings({})), cut(Reals({1, 2, 3, 4, 5, 6}));
  // A storage cut short of its count cannot be read.
  TbxHandleSetSize(cut->storage, 8 * 4);
  struct Case {
    const char* what;
    int16_t type, placement;
    Array *c, *n, *v;
    int32_t error;
  } cases[] = {
      {"type 9", 9, 1, cats.get(), names.get(), six.get(), 31},
      {"type 80", 80, 1, cats.get(), names.get(), six.get(), 31},
      {"placement 4", 2, 4, cats.get(), names.get(), six.get(), 32},
      {"values as labels", 2, 1, cats.get(), names.get(), names.get(), 35},
      {"no categories", 2, 1, none.get(), names.get(), six.get(), 27},
      {"no series", 2, 1, cats.get(), none.get(), six.get(), 29},
      {"five values", 2, 1, cats.get(), names.get(), five.get(), 29},
      {"storage cut", 2, 1, cats.get(), names.get(), cut.get(), 35},
  };
  for (const Case& c : cases) {
    int32_t error = 0;
    EXPECT_EQ(NewChart(c.type, c.placement, c.c, c.n, c.v, &error), -32000) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(Objects(), 0) << c.what;
  }
  // Six values make two series of three.
  int32_t error = -1;
  const int32_t id = NewChart(2, 1, cats.get(), names.get(), six.get(), &error);
  EXPECT_EQ(error, 0);
  EXPECT_GT(id, 0);
  EXPECT_EQ(Objects(), 1);
}

TEST_F(ChartRoutines, DocumentPictureWithAndWithoutTheTrailer) {
  int32_t reference = area_, which = -1;
  void* params[] = {&reference, &which, nullptr};
  int32_t picture = -1;
  // An empty document: no objects (16), no picture.
  CtMain(9, params, &slot_, &picture);
  EXPECT_EQ(picture, 0);
  EXPECT_EQ(LastError(), 16);
  std::unique_ptr<Array> cats(Strings({"a", "b"})), names(Strings({"x"}));
  std::unique_ptr<Array> values(Reals({3, 4}));
  int32_t error = 0;
  ASSERT_GT(NewChart(2, 1, cats.get(), names.get(), values.get(), &error), 0);
  int32_t sizes[2] = {};
  int i = 0;
  for (int32_t w : {-3, -1}) {
    which = w;
    CtMain(9, params, &slot_, &picture);
    ASSERT_NE(picture, 0) << w;
    const TbxHandle h{uint32_t(picture)};
    TbxRect frame{};
    EXPECT_TRUE(TbxPictureGetFrame(h, &frame));
    sizes[i++] = TbxHandleGetSize(h);
    if (w == -1) {
      const auto* b = static_cast<const uint8_t*>(TbxHandleDeref(h));
      for (int k = 1; k <= 6; ++k) EXPECT_EQ(b[sizes[1] - k], 0);
      // The document after the picture loads into another area (routine 7).
      int32_t other = NewArea(), handle = picture, ignored = 0;
      void* load[] = {&other, &handle, nullptr};
      CtMain(7, load, &slot_, &ignored);
      EXPECT_EQ(LastError(), 0);
      const CtArea* a = CtAreaOf(TbxHandle{uint32_t(other)});
      ASSERT_NE(a, nullptr);
      ASSERT_EQ(CtListCount(a->objectList), 1);
      EXPECT_EQ(CtObjectKindOf(CtListAt(a->objectList, 0)), kCtChart);
    }
    TbxHandleDispose(h);
  }
  EXPECT_GT(sizes[1], sizes[0] + 6 + 64) << "the document and the trailer follow the picture";
  which = -5;
  CtMain(9, params, &slot_, &picture);
  EXPECT_EQ(picture, 0);
  EXPECT_EQ(LastError(), 11);
}

}  // namespace
