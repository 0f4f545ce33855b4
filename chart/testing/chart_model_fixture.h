// The chart model tests' fixture: the module started on the fake host with
// the program's editor state services, one area made by routine 10, and
// helpers that build objects, lists, arrays and chart records.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "chart/module/data/ct_chart_builders.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_test_support.h"

class ChartModelTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    CtInstallEditorStateServices();
    ASSERT_EQ(Start(), 0);
    handle_ = TbxHandle{uint32_t(NewArea())};
    area_ = CtAreaOf(handle_);
    ASSERT_NE(area_, nullptr);
  }
  void TearDown() override {
    for (TbxHandle& h : arrays_) CtDisposeArray(area_, &h);
    ChartTest::TearDown();
  }

  // A rectangle with the given bounds (top, left, bottom, right).
  TbxHandle Rect(CtLongRect bounds, int32_t id = 0) {
    TbxHandle o = CtNewShapeObject(area_, kCtRectangle);
    CtObjectOf(o)->bounds = bounds;
    CtObjectOf(o)->id = id;
    return o;
  }
  TbxHandle List(std::initializer_list<TbxHandle> objects) {
    TbxHandle list{};
    CtNewObjectList(int32_t(objects.size()), &list);
    int32_t i = 0;
    for (TbxHandle o : objects) CtListPut(list, i++, o);
    return list;
  }
  TbxHandle Group(std::initializer_list<TbxHandle> members, int32_t id = 0) {
    TbxHandle g{};
    CtNewGroup(area_, List(members), &g);
    CtObjectOf(g)->id = id;
    return g;
  }
  // Adds to the document (ids are the document's).
  TbxHandle Add(TbxHandle o) {
    EXPECT_EQ(CtAddObject(area_, o), 0);
    return o;
  }

  // Typed arrays owned by the test unless handed on (Release).
  TbxHandle Alpha(std::initializer_list<const char*> values) {
    TbxHandle a{};
    CtNewArray(area_, 31, kCtAlpha, int32_t(values.size()), &a);
    int32_t i = 1;
    for (const char* v : values) {
      uint8_t s[256];
      s[0] = uint8_t(std::strlen(v));
      std::memcpy(s + 1, v, s[0]);
      CtSetElement(area_, i++, s, a);
    }
    return a;
  }
  template <class T>
  TbxHandle Numbers(int16_t type, std::initializer_list<T> values) {
    TbxHandle a{};
    CtNewArray(area_, 0, type, int32_t(values.size()), &a);
    int32_t i = 1;
    for (T v : values) CtSetElement(area_, i++, &v, a);
    return a;
  }
  TbxHandle Integers(std::initializer_list<int16_t> v) { return Numbers<int16_t>(kCtInteger, v); }
  TbxHandle Longs(std::initializer_list<int32_t> v) { return Numbers<int32_t>(kCtLong, v); }
  TbxHandle Reals(std::initializer_list<double> v) { return Numbers<double>(kCtReal, v); }
  // A series list of the arrays, in order.
  TbxHandle Series(std::initializer_list<TbxHandle> arrays) {
    TbxHandle list{};
    CtNewSeriesList(int32_t(arrays.size()), &list);
    int32_t i = 0;
    for (TbxHandle a : arrays) CtSeriesPut(list, i++, CtSeriesEntry{0, {}, a});
    return list;
  }

  // A copy of a field of a packed record (gtest binds references, which a
  // field the packing left unaligned must not meet).
  template <class T>
  static T Val(T v) {
    return v;
  }
  static std::string AlphaAt(TbxHandle array, int32_t i) {
    const uint8_t* e = CtElementAddress(array, i);
    return e != nullptr ? std::string(reinterpret_cast<const char*>(e + 1), e[0]) : "<none>";
  }
  static double RealAt(TbxHandle array, int32_t i) {
    return CtGetArrayValueAsReal(nullptr, false, i, array);
  }
  static std::vector<double> Values(TbxHandle array) {
    std::vector<double> v;
    for (int32_t i = 1; i <= CtArrayCount(array); ++i) v.push_back(RealAt(array, i));
    return v;
  }

  // A flat chart record of two series of three integers.
  TbxHandle Chart(int8_t type = kCtColumnChart, TbxRect bounds = {0, 0, 200, 300}) {
    TbxHandle chart{};
    const TbxHandle series = Series({Integers({1, 2, 3}), Integers({4, 5, 6})});
    EXPECT_EQ(CtNewChartRecord(area_, type, 1, bounds, CtCreateArgs{}, series, Integers({1, 2, 3}),
                               Integers({1, 2}), &chart),
              0);
    return chart;
  }

  TbxHandle handle_{};
  CtArea* area_ = nullptr;
  std::vector<TbxHandle> arrays_;
};
