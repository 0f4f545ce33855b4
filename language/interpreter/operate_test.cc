#include "language/interpreter/operate.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "language/interpreter/pointer_record.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_swap.h"

namespace {

ValueCell Time(int32_t seconds) {
  ValueCell c;
  c.type = kValTime;
  SetCellLong(c, seconds);
  return c;
}

ValueCell Text(const std::string& s) {
  ValueCell c;
  MakeTextCell(reinterpret_cast<const unsigned char*>(s.data()), int32_t(s.size()), &c);
  return c;
}

std::string TextOf(const ValueCell& c) {
  if (c.type != kValText || !CellTextHandle(c)) return {};
  return std::string(static_cast<const char*>(TbxHandleDeref(CellTextHandle(c))),
                     size_t(CellTextLength(c)));
}

struct Numeric {
  const char* what;
  ValueCell left, right;
  uint8_t op;
  int16_t answer;
  uint8_t type;
  double value;  // reals, long integers and times as doubles, booleans 0/1
};

double ValueOf(const ValueCell& c) {
  switch (c.type) {
    case kValReal: return CellReal(c);
    case kValLong:
    case kValTime: return CellLong(c);
    case kValBoolean: return CellBoolean(c);
    default: return 0;
  }
}

TEST(OperateTest, NumbersBooleansAndDates) {
  DateRec d1{10, 3, 2020}, d2{1, 3, 2020};
  // clang-format off
  const Numeric cases[] = {
      {"7 \\ 2", MakeLongCell(7), MakeLongCell(2), kOpIntDivide, 0, kValLong, 3},
      {"-7 % 2", MakeLongCell(-7), MakeLongCell(2), kOpRemainder, 0, kValLong, -1},
      {"7.5 \\ 2", MakeRealCell(7.5), MakeLongCell(2), kOpIntDivide, 0, kValReal, 3.0},
      {"1 << 32", MakeLongCell(1), MakeLongCell(32), kOpShiftLeft, 0, kValLong, 0},
      {"1 << 31", MakeLongCell(1), MakeLongCell(31), kOpShiftLeft, 0, kValLong, INT32_MIN},
      {"INT32_MIN \\ -1 wraps", MakeLongCell(INT32_MIN), MakeLongCell(-1), kOpIntDivide, 0, kValLong, INT32_MIN},
      {"INT32_MIN % -1", MakeLongCell(INT32_MIN), MakeLongCell(-1), kOpRemainder, 0, kValLong, 0},
      {"INT32_MAX + 1 wraps", MakeLongCell(INT32_MAX), MakeLongCell(1), kOpAdd, 0, kValLong, INT32_MIN},
      {"division by zero", MakeLongCell(5), MakeLongCell(0), kOpIntDivide, 0, kValLong, 0},
      {"long / long is real", MakeLongCell(7), MakeLongCell(2), kOpDivide, 0, kValReal, 3.5},
      {"1.0000001 = 1", MakeRealCell(1.0000001), MakeLongCell(1), kOpEqual, 0, kValBoolean, 1},
      {"1.0000001 > 1", MakeRealCell(1.0000001), MakeLongCell(1), kOpGreater, 0, kValBoolean, 0},
      {"long with real", MakeLongCell(2), MakeRealCell(0.5), kOpAdd, 0, kValReal, 2.5},
      {"test bit", MakeLongCell(4), MakeLongCell(2), kOpTestBit, 0, kValBoolean, 1},
      {"set bit of a real", MakeRealCell(0.9), MakeLongCell(1), kOpSetBit, 0, kValLong, 3},
      {"and on longs", MakeLongCell(6), MakeLongCell(3), kOpAnd, 0, kValLong, 2},
      {"plus-minus on numbers", MakeLongCell(1), MakeLongCell(1), kOpPlusMinus, kOpErrNumber, kValUndefined, 0},
      {"boolean + 0", MakeBooleanCell(true), MakeLongCell(0), kOpAdd, kOpErrBoolean, kValUndefined, 0},
      {"boolean & boolean", MakeBooleanCell(true), MakeBooleanCell(false), kOpAnd, 0, kValBoolean, 0},
      {"boolean = number", MakeBooleanCell(true), MakeLongCell(1), kOpEqual, kOpErrTypes, kValUndefined, 0},
      {"date - date in days", MakeDateCell(d1), MakeDateCell(d2), kOpSubtract, 0, kValReal, 9},
      {"date + date", MakeDateCell(d1), MakeDateCell(d2), kOpAdd, kOpErrDate, kValUndefined, 0},
      {"date < date", MakeDateCell(d2), MakeDateCell(d1), kOpLess, 0, kValBoolean, 1},
      {"time + time", Time(60), Time(30), kOpAdd, 0, kValTime, 90},
      {"time * time is real", Time(60), Time(2), kOpMultiply, 0, kValReal, 120},
      {"time + number", Time(60), MakeLongCell(5), kOpAdd, 0, kValReal, 65},
      {"integer left", MakeIntegerCell(1), MakeLongCell(1), kOpAdd, kOpErrTypes, kValUndefined, 0},
  };
  // clang-format on
  for (const Numeric& c : cases) {
    ValueCell left = c.left, right = c.right, result;
    EXPECT_EQ(Operate(&left, &right, c.op, &result, false), c.answer) << c.what;
    EXPECT_EQ(result.type, c.type) << c.what;
    EXPECT_DOUBLE_EQ(ValueOf(result), c.value) << c.what;
  }
}

TEST(OperateTest, DateWithNumberMovesByDays) {
  ValueCell date = MakeDateCell(DateRec{28, 2, 2021}), days = MakeLongCell(1), result;
  ASSERT_EQ(Operate(&date, &days, kOpAdd, &result, false), 0);
  EXPECT_EQ(CellDate(result), (DateRec{1, 3, 2021}));
  ValueCell empty = MakeDateCell(DateRec{}), more = MakeLongCell(5);
  ASSERT_EQ(Operate(&empty, &more, kOpAdd, &result, false), 0);
  EXPECT_EQ(CellDate(result), DateRec{});  // an empty date stays empty
  ValueCell times = MakeLongCell(2);
  EXPECT_EQ(Operate(&date, &times, kOpMultiply, &result, false), kOpErrTypes);
  // A fractional count of days is rounded, not cut: 1.6 days is two.
  ValueCell fraction = MakeRealCell(1.6);
  ASSERT_EQ(Operate(&date, &fraction, kOpAdd, &result, false), 0);
  EXPECT_EQ(CellDate(result), (DateRec{2, 3, 2021}));
  ValueCell back = MakeDateCell(DateRec{2, 3, 2021}), fractionAgain = MakeRealCell(1.6);
  ASSERT_EQ(Operate(&back, &fractionAgain, kOpSubtract, &result, false), 0);
  EXPECT_EQ(CellDate(result), (DateRec{28, 2, 2021}));
}

TEST(OperateTest, NegateAndFirstOperand) {
  ValueCell undefined, seven = MakeLongCell(7), result;
  ASSERT_EQ(Operate(&undefined, &seven, kOpMultiply, &result, true), 0);
  EXPECT_EQ(CellLong(result), -7);
  ValueCell minimum = MakeLongCell(INT32_MIN);
  ASSERT_EQ(Operate(&undefined, &minimum, kOpMultiply, &result, true), 0);  // wraps, no trap
  EXPECT_EQ(CellLong(result), INT32_MIN);
}

TEST(OperateTest, TextsConcatenateWithinTheLimitAndRepeat) {
  ValueCell a = Text(std::string(31990, 'a')), b = Text(std::string(20, 'b')), result;
  ASSERT_EQ(Operate(&a, &b, kOpAdd, &result, false), 0);
  EXPECT_EQ(CellTextLength(result), 32000);
  EXPECT_EQ(TextOf(result).substr(31990), std::string(10, 'b'));
  ValueClear(&result);

  ValueCell ab = Text("ab"), three = MakeLongCell(3);
  ASSERT_EQ(Operate(&ab, &three, kOpMultiply, &result, false), 0);
  EXPECT_EQ(TextOf(result), "ababab");
  ValueClear(&result);
  ValueCell almostThree = MakeRealCell(2.6);  // the count is rounded
  ASSERT_EQ(Operate(&ab, &almostThree, kOpMultiply, &result, false), 0);
  EXPECT_EQ(TextOf(result), "ababab");
  ValueClear(&result);
  ValueCell big = MakeLongCell(100000);
  ASSERT_EQ(Operate(&ab, &big, kOpMultiply, &result, false), 0);
  EXPECT_EQ(CellTextLength(result), 32000);  // whole copies within the limit
  ValueClear(&result);

  ValueCell x = Text("abc"), y = Text("abd");
  ASSERT_EQ(Operate(&x, &y, kOpLess, &result, false), 0);
  EXPECT_TRUE(CellBoolean(result));
  EXPECT_EQ(Operate(&x, &y, kOpSubtract, &result, false), kOpErrText);
  EXPECT_EQ(result.type, kValUndefined);

  unsigned char s[] = {2, 'a', 'b'};
  ValueCell fixed = MakeFixedStringCell(10, s);
  ValueCell ab2 = Text("ab");
  ASSERT_EQ(Operate(&fixed, &ab2, kOpEqual, &result, false), 0);  // fixed on one side: as text
  EXPECT_TRUE(CellBoolean(result));
  for (ValueCell* c : {&a, &b, &ab, &x, &y, &ab2}) ValueClear(c);
}

TEST(OperateTest, PointersCompareByTarget) {
  PointerTarget v;
  v.isVariable = true;
  v.name[0] = 1;
  v.name[1] = 'x';
  PointerTarget w = v;
  w.element = 2;
  ValueCell a, b, c, result;
  ASSERT_TRUE(MakePointerCell(v, &a));
  ASSERT_TRUE(MakePointerCell(v, &b));
  ASSERT_TRUE(MakePointerCell(w, &c));
  ASSERT_EQ(Operate(&a, &b, kOpEqual, &result, false), 0);
  EXPECT_TRUE(CellBoolean(result));
  ASSERT_EQ(Operate(&a, &c, kOpNotEqual, &result, false), 0);
  EXPECT_TRUE(CellBoolean(result));
  EXPECT_EQ(Operate(&a, &b, kOpAdd, &result, false), kOpErrTypes);
  for (ValueCell* p : {&a, &b, &c}) ValueClear(p);
}

// ---- Pictures ----

int16_t Width(const TbxRect& r) { return int16_t(r.right - r.left); }
int16_t Height(const TbxRect& r) { return int16_t(r.bottom - r.top); }

class PictureOperatorsTest : public testing::Test {
 protected:
  void SetUp() override { tbx::ResetPorts(); }
  void TearDown() override {
    for (ValueCell& c : made_) ValueClear(&c);
  }
  // A picture of frame whose rectangle ink is painted black, with the
  // trailer's offset (h, v).
  ValueCell Picture(const TbxRect& frame, const TbxRect& ink, int16_t h = 0, int16_t v = 0) {
    TbxPort port = 0;
    EXPECT_EQ(TbxOffscreenNew(frame, 32, &port), kNoErr);
    TbxPortSet(port);
    TbxHandle p = TbxPictureOpen(frame);
    TbxRectPaint(ink);
    TbxPictureClose();
    TbxPortSet(0);
    TbxPortDispose(port);
    const int32_t size = TbxHandleGetSize(p);
    TbxHandleSetSize(p, size + 6);
    auto* t = static_cast<uint8_t*>(TbxHandleDeref(p)) + size;
    TbxStoreBE16(t, uint16_t(v));
    TbxStoreBE16(t + 2, uint16_t(h));
    TbxStoreBE16(t + 4, 0);
    ValueCell c;
    c.type = kValPicture;
    SetCellData(c, size + 6, p);
    made_.push_back(c);
    return c;
  }
  static TbxRect Frame(const ValueCell& c) {
    TbxRect f{};
    if (c.type == kValPicture && CellDataHandle(c)) TbxPictureGetFrame(CellDataHandle(c), &f);
    return f;
  }
  static TbxPoint Offset(const ValueCell& c) {
    const int32_t size = TbxHandleGetSize(CellDataHandle(c));
    const auto* t = static_cast<const uint8_t*>(TbxHandleDeref(CellDataHandle(c))) + size - 6;
    return TbxPoint{int16_t(TbxLoadBE16(t)), int16_t(TbxLoadBE16(t + 2))};
  }
  // Whether the picture is black at (h, v) of its frame.
  static bool Black(const ValueCell& c, int16_t h, int16_t v) {
    const TbxRect f = Frame(c);
    TbxPort port = 0;
    if (TbxOffscreenNew(f, 32, &port) != kNoErr) return false;
    TbxPortSet(port);
    TbxPictureDraw(CellDataHandle(c), f);
    const bool black = (TbxPixelGet(h, v) & 0xFFFFFF) == 0;
    TbxPortSet(0);
    TbxPortDispose(port);
    return black;
  }
  ValueCell Op(ValueCell a, ValueCell b, uint8_t op, int16_t* answer = nullptr) {
    ValueCell left, right, r;
    ValueDuplicate(&a, &left);
    ValueDuplicate(&b, &right);
    const int16_t got = Operate(&left, &right, op, &r, false);
    if (answer) *answer = got;
    ValueClear(&left);
    ValueClear(&right);
    made_.push_back(r);
    return r;
  }
  std::vector<ValueCell> made_;
};

TEST_F(PictureOperatorsTest, PicturesSideBySideBelowAndOverEachOther) {
  const ValueCell full = Picture(TbxRect{0, 0, 10, 10}, TbxRect{0, 0, 10, 10});
  const ValueCell half = Picture(TbxRect{0, 0, 10, 10}, TbxRect{0, 0, 10, 5});
  ValueCell beside = Op(half, full, kOpAdd);
  EXPECT_EQ(Width(Frame(beside)), 20);
  EXPECT_EQ(Height(Frame(beside)), 10);
  EXPECT_TRUE(Black(beside, 2, 5));
  EXPECT_FALSE(Black(beside, 7, 5));  // the white half of the left one
  EXPECT_TRUE(Black(beside, 15, 5));  // the right one
  ValueCell below = Op(half, full, kOpDivide);
  EXPECT_EQ(Width(Frame(below)), 10);
  EXPECT_EQ(Height(Frame(below)), 20);
  EXPECT_TRUE(Black(below, 7, 15));
  EXPECT_FALSE(Black(below, 7, 5));
  // Exclusive-or: black over black is white; or: black stays black.
  ValueCell x = Op(half, full, kOpAnd);
  EXPECT_EQ(Width(Frame(x)), 10);
  EXPECT_FALSE(Black(x, 2, 5));
  EXPECT_TRUE(Black(x, 7, 5));
  ValueCell o = Op(half, full, kOpOr);
  EXPECT_TRUE(Black(o, 2, 5));
  EXPECT_TRUE(Black(o, 7, 5));
  // Each picture stands at its trailer's offset: the union frames both.
  const ValueCell moved = Picture(TbxRect{0, 0, 10, 10}, TbxRect{0, 0, 10, 10}, 10, 0);
  ValueCell spread = Op(half, moved, kOpOr);
  EXPECT_EQ(Width(Frame(spread)), 20);
  EXPECT_TRUE(Black(spread, 15, 5));

  int16_t answer = 0;
  for (uint8_t op : {kOpSubtract, kOpMultiply, kOpLess, kOpEqual, kOpPower}) {
    Op(half, full, op, &answer);
    EXPECT_EQ(answer, kOpErrPicture) << int(op);
  }
  // An empty side gives a copy of the other.
  ValueCell empty;
  empty.type = kValPicture;
  ValueCell copy = Op(empty, full, kOpAdd, &answer);
  EXPECT_EQ(answer, 0);
  EXPECT_NE(CellDataHandle(copy), CellDataHandle(full));
  EXPECT_EQ(Width(Frame(copy)), 10);
}

TEST_F(PictureOperatorsTest, NumbersMoveAndScalePictures) {
  const ValueCell square = Picture(TbxRect{0, 0, 10, 10}, TbxRect{0, 0, 10, 10}, 1, 2);
  ValueCell five;
  five.type = kValReal;
  SetCellReal(five, 5.4);
  struct Case {
    uint8_t op;
    bool numberFirst;
    int16_t h, v;
  } const moves[] = {
      {kOpAdd, false, 6, 2},
      {kOpSubtract, false, -4, 2},
      {kOpDivide, false, 1, 7},
      {kOpAdd, true, 6, 2},
  };
  for (const Case& c : moves) {
    const ValueCell r = c.numberFirst ? Op(five, square, c.op) : Op(square, five, c.op);
    ASSERT_EQ(r.type, kValPicture);
    EXPECT_EQ(Offset(r).h, c.h) << int(c.op);
    EXPECT_EQ(Offset(r).v, c.v) << int(c.op);
  }
  ValueCell two;
  two.type = kValLong;
  SetCellLong(two, 2);
  struct Scale {
    uint8_t op;
    int16_t width, height;
  } const scales[] = {{kOpMultiply, 20, 20}, {kOpScaleH, 20, 10}, {kOpScaleV, 10, 20}};
  for (const Scale& s : scales) {
    const ValueCell r = Op(square, two, s.op);
    EXPECT_EQ(Width(Frame(r)), s.width) << int(s.op);
    EXPECT_EQ(Height(Frame(r)), s.height) << int(s.op);
    EXPECT_TRUE(Black(r, int16_t(s.width - 1), int16_t(s.height - 1)));
  }
  // Other operators and an empty picture give the empty picture.
  const ValueCell none = Op(square, two, kOpLess);
  EXPECT_EQ(none.type, kValPicture);
  EXPECT_FALSE(CellDataHandle(none));
}

}  // namespace
