#include "resources/runtime/reals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/tbx_extended.h"
#include "platform/tbx_memory.h"

namespace {

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

// ---- handles of reals --------------------------------------------------

TbxHandle HandleOf(const std::vector<unsigned char>& bytes) {
  TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  return h;
}

std::vector<unsigned char> BytesOf(TbxHandle h) {
  int32_t n = TbxHandleGetSize(h);
  auto* p = static_cast<unsigned char*>(TbxHandleDeref(h));
  return n > 0 ? std::vector<unsigned char>(p, p + n) : std::vector<unsigned char>{};
}

std::vector<unsigned char> DoublesBytes(const std::vector<double>& v) {
  std::vector<unsigned char> b(v.size() * 8);
  if (!v.empty()) std::memcpy(b.data(), v.data(), b.size());
  return b;
}

std::vector<unsigned char> StoredBytes(const std::vector<double>& v) {
  std::vector<unsigned char> b(v.size() * 10);
  for (size_t i = 0; i < v.size(); ++i) TbxDoubleToExtended80(v[i], b.data() + 10 * i);
  return b;
}

// A 12-byte row of a real-array table.
struct RowFields {
  uint8_t kind;
  int32_t last;
  TbxHandle h;
  int16_t attribute;
};

TbxHandle TableOf(const std::vector<RowFields>& rows) {
  std::vector<unsigned char> b(rows.size() * 12);
  for (size_t i = 0; i < rows.size(); ++i) {
    unsigned char* r = b.data() + 12 * i;
    r[0] = rows[i].kind;
    r[1] = 0x5A;
    std::memcpy(r + 2, &rows[i].last, 4);
    std::memcpy(r + 6, &rows[i].h.id, 4);
    std::memcpy(r + 10, &rows[i].attribute, 2);
  }
  return HandleOf(b);
}

RowFields RowAt(TbxHandle table, int i) {
  const unsigned char* r = static_cast<unsigned char*>(TbxHandleDeref(table)) + 12 * i;
  RowFields s;
  s.kind = r[0];
  std::memcpy(&s.last, r + 2, 4);
  std::memcpy(&s.h.id, r + 6, 4);
  std::memcpy(&s.attribute, r + 10, 2);
  return s;
}

class RealsTest : public testing::Test {
 protected:
  void SetUp() override { handlesAtStart_ = tbx::LiveHandleCount(); }
  void TearDown() override {
    tbx::ResetMemoryControls();
    EXPECT_EQ(tbx::LiveHandleCount(), handlesAtStart_) << "handles leaked";
  }
  int64_t handlesAtStart_ = 0;
};

TEST_F(RealsTest, SingleValuesInTheirSlot) {
  unsigned char slot[11] = {};
  DoubleToExtended80(1.0, slot + 1);
  const unsigned char one[10] = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(slot + 1, one, 10), 0);
  // In place, unaligned: the double lands in the first 8 bytes.
  DoubleToExtended80(-0.375, slot + 1);
  Extended80ToDouble(slot + 1, slot + 1);
  double d;
  std::memcpy(&d, slot + 1, 8);
  EXPECT_EQ(d, -0.375);
  const unsigned char inf[10] = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  Extended80ToDouble(inf, &d);
  EXPECT_EQ(d, std::numeric_limits<double>::infinity());
}

TEST_F(RealsTest, ArraysToNewHandles) {
  const std::vector<double> v = {1.5, -2.0, 1e-300};
  std::vector<unsigned char> stored = StoredBytes(v);
  stored.push_back(0x77);  // a partial element at the end is ignored
  TbxHandle old = HandleOf(stored);
  TbxHandle var = old;
  ASSERT_EQ(ExtendedArrayToDoubles(&var), 0);
  ASSERT_NE(var, old);
  EXPECT_EQ(BytesOf(var), DoublesBytes(v));
  EXPECT_EQ(BytesOf(old), stored);  // the caller's

  TbxHandle back = var;
  ASSERT_EQ(RealArrayToExtended80(&back), 0);
  EXPECT_EQ(BytesOf(back), StoredBytes(v));
  TbxHandleDispose(old);
  TbxHandleDispose(var);
  TbxHandleDispose(back);
}

TEST_F(RealsTest, ArrayConversionFailureLeavesTheVariable) {
  TbxHandle h = HandleOf(DoublesBytes({1.0, 2.0}));
  TbxHandle var = h;
  tbx::FailAllocation(1);
  EXPECT_EQ(RealArrayToExtended80(&var), kMemFullErr);
  EXPECT_EQ(var, h);
  tbx::FailAllocation(1);
  EXPECT_EQ(ExtendedArrayToDoubles(&var), kMemFullErr);
  EXPECT_EQ(var, h);
  TbxHandle none;
  EXPECT_NE(RealArrayToExtended80(&none), 0);
  EXPECT_FALSE(none);
  TbxHandleDispose(h);
}

TEST_F(RealsTest, IntoResizesTheDoubles) {
  const std::vector<double> v = {3.0, 4.0, 5.0};
  TbxHandle stored = HandleOf(StoredBytes(v));
  for (int32_t start : {0, 8, 24, 80}) {
    TbxHandle doubles = TbxHandleNew(start);
    ASSERT_EQ(ExtendedArrayToDoublesInto(stored, doubles), 0);
    EXPECT_EQ(BytesOf(doubles), DoublesBytes(v));
    EXPECT_EQ(TbxHandleGetState(doubles) & kTbxHandleLocked, 0);  // state restored
    TbxHandleDispose(doubles);
  }
  TbxHandle doubles = TbxHandleNew(0);
  tbx::FailAllocation(1);
  EXPECT_EQ(ExtendedArrayToDoublesInto(stored, doubles), kMemFullErr);
  EXPECT_EQ(TbxHandleGetSize(doubles), 0);
  TbxHandleDispose(doubles);
  TbxHandleDispose(stored);
}

TEST_F(RealsTest, RowsToExtendedCopiesTheTable) {
  TbxHandle r0 = HandleOf(DoublesBytes({1.0, 2.0}));
  TbxHandle r1 = HandleOf(DoublesBytes({-7.25}));
  TbxHandle table = TableOf({{14, 1, r0, 3}, {14, 0, r1, -4}});
  std::vector<unsigned char> tableBytes = BytesOf(table);
  TbxHandle var = table;
  ASSERT_EQ(RealArrayRowsToExtended(&var), 0);
  ASSERT_NE(var, table);
  EXPECT_EQ(BytesOf(table), tableBytes);  // old table and rows untouched
  EXPECT_EQ(BytesOf(r0), DoublesBytes({1.0, 2.0}));
  RowFields c0 = RowAt(var, 0), c1 = RowAt(var, 1);
  EXPECT_EQ(BytesOf(c0.h), StoredBytes({1.0, 2.0}));
  EXPECT_EQ(BytesOf(c1.h), StoredBytes({-7.25}));
  EXPECT_EQ(c0.last, 1);
  EXPECT_EQ(c1.attribute, -4);
  for (TbxHandle h : {c0.h, c1.h, var, r0, r1, table}) TbxHandleDispose(h);

  // A table of another kind is left alone.
  TbxHandle other = TableOf({{9, 0, TbxHandle{}, 0}});
  TbxHandle same = other;
  EXPECT_EQ(RealArrayRowsToExtended(&same), 0);
  EXPECT_EQ(same, other);
  TbxHandleDispose(other);
}

TEST_F(RealsTest, RowsToExtendedFreesEverythingOnFailure) {
  TbxHandle r0 = HandleOf(DoublesBytes({1.0}));
  TbxHandle r1 = HandleOf(DoublesBytes({2.0}));
  TbxHandle r2 = HandleOf(DoublesBytes({3.0}));
  TbxHandle table = TableOf({{14, 0, r0, 0}, {14, 0, r1, 0}, {14, 0, r2, 0}});
  int64_t live = tbx::LiveHandleCount();
  bool succeeded = false;
  for (int64_t n = 1; n < 20 && !succeeded; ++n) {
    SCOPED_TRACE(n);
    tbx::FailAllocation(n);
    TbxHandle var = table;
    OSErr e = RealArrayRowsToExtended(&var);
    tbx::ResetMemoryControls();
    if (e == 0) {
      succeeded = true;
      for (int i = 0; i < 3; ++i) TbxHandleDispose(RowAt(var, i).h);
      TbxHandleDispose(var);
    } else {
      EXPECT_EQ(e, kMemFullErr);
      EXPECT_EQ(var, table);
    }
    EXPECT_EQ(tbx::LiveHandleCount(), live);
  }
  EXPECT_TRUE(succeeded);
  for (TbxHandle h : {r0, r1, r2, table}) TbxHandleDispose(h);
}

TEST_F(RealsTest, RowsFromExtendedDropsAndAddsRows) {
  // Stored: two rows.  Memory: three rows (the last is dropped, its handle
  // freed), then one row (a new row gets the stored kind and attribute).
  for (int memoryRows : {3, 1}) {
    SCOPED_TRACE(memoryRows);
    TbxHandle s0 = HandleOf(StoredBytes({1.0, 2.0, 3.0}));
    TbxHandle s1 = HandleOf(StoredBytes({-1.0}));
    TbxHandle stored = TableOf({{14, 2, s0, 11}, {15, 0, s1, 22}});
    std::vector<RowFields> mem;
    std::vector<TbxHandle> memHandles;
    for (int i = 0; i < memoryRows; ++i) {
      memHandles.push_back(HandleOf(DoublesBytes({9.0, 9.0, 9.0, 9.0})));
      mem.push_back({14, 3, memHandles.back(), int16_t(100 + i)});
    }
    TbxHandle memory = TableOf(mem);

    ASSERT_EQ(RealArrayRowsFromExtended(stored, memory), 0);
    EXPECT_FALSE(TbxHandleIsValid(stored));
    EXPECT_FALSE(TbxHandleIsValid(s0));
    EXPECT_FALSE(TbxHandleIsValid(s1));
    ASSERT_EQ(TbxHandleGetSize(memory), 24);
    RowFields m0 = RowAt(memory, 0), m1 = RowAt(memory, 1);
    EXPECT_EQ(BytesOf(m0.h), DoublesBytes({1.0, 2.0, 3.0}));
    EXPECT_EQ(m0.last, 2);
    EXPECT_EQ(m0.attribute, 100);  // an existing row keeps its attribute
    EXPECT_EQ(BytesOf(m1.h), DoublesBytes({-1.0}));
    EXPECT_EQ(m1.last, 0);
    if (memoryRows == 3) {
      EXPECT_FALSE(TbxHandleIsValid(memHandles[2]));
      EXPECT_EQ(m1.attribute, 101);
    } else {
      EXPECT_EQ(m1.kind, 15);
      EXPECT_EQ(m1.attribute, 22);
    }
    TbxHandleDispose(m0.h);
    TbxHandleDispose(m1.h);
    TbxHandleDispose(memory);
  }
  TbxHandle t = TableOf({});
  EXPECT_EQ(RealArrayRowsFromExtended(t, t), 0);
  EXPECT_TRUE(TbxHandleIsValid(t));
  TbxHandleDispose(t);
}

TEST_F(RealsTest, RowsFromExtendedKeepsTheStoredTableOnFailure) {
  bool succeeded = false;
  for (int64_t n = 1; n < 20 && !succeeded; ++n) {
    SCOPED_TRACE(n);
    TbxHandle s0 = HandleOf(StoredBytes({1.0, 2.0}));
    TbxHandle s1 = HandleOf(StoredBytes({3.0}));
    TbxHandle stored = TableOf({{14, 1, s0, 1}, {14, 0, s1, 2}});
    TbxHandle memory = TableOf({});
    tbx::FailAllocation(n);
    OSErr e = RealArrayRowsFromExtended(stored, memory);
    tbx::ResetMemoryControls();
    int rows = TbxHandleGetSize(memory) / 12;
    for (int i = 0; i < rows; ++i) TbxHandleDispose(RowAt(memory, i).h);
    TbxHandleDispose(memory);
    if (e == 0) {
      succeeded = true;
      EXPECT_EQ(rows, 2);
    } else {
      EXPECT_EQ(e, kMemFullErr);
      ASSERT_TRUE(TbxHandleIsValid(stored));  // still the caller's
      EXPECT_EQ(BytesOf(s0), StoredBytes({1.0, 2.0}));
      for (TbxHandle h : {s0, s1, stored}) TbxHandleDispose(h);
    }
  }
  EXPECT_TRUE(succeeded);
}

// ---- numerics ------------------------------------------------------------

TEST_F(RealsTest, RealToLongRoundsInTheCurrentDirection) {
  struct Case {
    int16_t mode;
    double x;
    int32_t want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // clang-format off
  const Case kCases[] = {
      {0, 2.5, 2},          {0, 3.5, 4},          {0, -2.5, -2},
      {0, 2.4999, 2},       {0, -0.6, -1},        {2, 2.7, 2},
      {2, -2.1, -3},        {0, 2147483647.4, 2147483647},
      {0, -2147483648.4, -2147483647 - 1},
      {0, 2147483647.5, -2147483647 - 1},  // rounds to 2^31: out of range
      {0, 1e10, -2147483647 - 1},          {0, nan, -2147483647 - 1},
      {0, -std::numeric_limits<double>::infinity(), -2147483647 - 1},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SetRoundingMode(c.mode);
    EXPECT_EQ(RealToLong(&c.x), c.want) << c.mode << " " << c.x;
  }
  SetRoundingMode(0);
}

TEST_F(RealsTest, FunctionsAndNaN) {
  const double e = std::exp(1.0), one = 1.0, zero = 0.0, big = 710.0;
  EXPECT_DOUBLE_EQ(NaturalLog(&e), 1.0);
  EXPECT_EQ(RealExp(&zero), 1.0);
  EXPECT_EQ(RealExp(&big), std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(RealArcTan(&one), std::atan(1.0));
  EXPECT_DOUBLE_EQ(RealCos(&zero), 1.0);
  EXPECT_EQ(RealSin(&zero), 0.0);
  EXPECT_DOUBLE_EQ(RealTan(&one), std::tan(1.0));
  EXPECT_EQ(RealPower(2.0, 10.0), 1024.0);
  EXPECT_TRUE(std::isnan(RealPower(-8.0, 1.0 / 3.0)));

  const double nan = std::nan("7"), inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(RealIsNaN(&nan));
  EXPECT_FALSE(RealIsNaN(&inf));
  EXPECT_FALSE(RealIsNaN(&one));
}

TEST_F(RealsTest, DecimalStrings) {
  unsigned char out[81];
  const double third = 0.3, big = 1e20, neg = -2.5;
  RealToDecimalString({0, 19}, &third, out);
  EXPECT_EQ(Text(out), "2.999999999999999889e-01");
  RealToDecimalString({0, 6}, &big, out);
  EXPECT_EQ(Text(out), "1.00000e+20");
  RealToDecimalString({1, 2}, &neg, out);
  EXPECT_EQ(Text(out), "-2.50");
}

}  // namespace
