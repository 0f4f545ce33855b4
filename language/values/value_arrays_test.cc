#include "language/values/value_arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/interpreter/pointer_record.h"
#include "language/runtime/language_errors.h"
#include "language/values/array_elements.h"
#include "language/values/array_sort.h"
#include "language/values/array_storage.h"
#include "language/values/value_test_support.h"
#include "language/variables/language_task.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "processes/process_test_support.h"

namespace {

using value_test::Describe;
using value_test::FromP;
using value_test::P;
using value_test::Text;

std::string TextAt(const ValueCell& a, int32_t i) {
  unsigned char s[256];
  GetTextArrayElement(&a, i, s, 255);
  return FromP(s);
}

std::string Bits(const ValueCell& a) {
  std::string s;
  for (int32_t i = 1; i <= ArrayCount(&a); ++i) s += GetBooleanArrayElement(&a, i) ? '1' : '0';
  return s;
}

int32_t LastError() {
  const int32_t n = RecordedLanguageErrorCount();
  return n == 0 ? 0 : RecordedLanguageError(n - 1).code;
}

class ArraysTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearRecordedLanguageErrors();
    CurrentLanguageTask()->currentRef = CurrentVariableRef{};
    handles_ = tbx::LiveHandleCount();
  }
  void TearDown() override {
    tbx::ResetMemoryControls();
    CurrentLanguageTask()->currentRef = CurrentVariableRef{};
    EXPECT_EQ(tbx::LiveHandleCount(), handles_) << "handles leaked";
  }
  void At(int32_t index, int32_t second = -1) {
    CurrentLanguageTask()->currentRef.element = index;
    CurrentLanguageTask()->currentRef.second = second;
  }
  int64_t handles_ = 0;
};

TEST_F(ArraysTest, MakingAndResizingArrays) {
  ValueCell a;
  ASSERT_TRUE(ValueMakeArray(&a, kValLong, 0, false, 0, false));
  EXPECT_EQ(a.type, kValLongArray);
  EXPECT_EQ(TbxHandleGetSize(CellStorage(a)), 4) << "element 0 only";
  // A fixed-string array for length 10 is 12 wide and keeps 11 characters.
  ValueCell f;
  ASSERT_TRUE(ValueMakeArray(&f, kValString, 2, false, 10, false));
  EXPECT_EQ(f.type, kValFixedStringArray);
  EXPECT_EQ(FixedStringWidth(CellStorage(f)), 12);
  At(1);
  ValueCell twenty = Text(std::string(20, 'q'));
  ArraySetElement(&f, &twenty);
  ValueCell out;
  ArrayGetElement(&f, 1, -1, true, &out);
  EXPECT_EQ(Describe(out), "2:" + std::string(11, 'q'));
  ValueClear(&out);
  ValueClear(&twenty);
  // A text array grown from 3 to 5 keeps its texts; shrunk to 2 it frees 3.
  ValueCell t;
  ValueMakeArray(&t, kValText, 3, false, 0, false);
  for (int i = 1; i <= 3; ++i) SetTextArrayElement(&t, i, P("t" + std::to_string(i)).data());
  ValueMakeArray(&t, kValText, 5, false, 0, false);
  EXPECT_EQ(TextAt(t, 3), "t3");
  EXPECT_EQ(TextAt(t, 5), "");
  const int64_t before = tbx::LiveHandleCount();
  ValueMakeArray(&t, kValText, 2, false, 0, false);
  EXPECT_EQ(tbx::LiveHandleCount(), before - 1);
  // Asking for integers on a long array makes a new, zeroed integer array.
  ArrayAppendNumber(&a, 7);
  ValueMakeArray(&a, kValInteger, 1, false, 0, false);
  EXPECT_EQ(a.type, kValIntegerArray);
  EXPECT_EQ(GetIntegerArrayElement(&a, 1), 0);
  // No memory: error 62 unless quiet, the cell as it was.
  tbx::FailAllocation(1);
  EXPECT_FALSE(ValueMakeArray(&a, kValInteger, 100000, false, 0, false));
  tbx::ResetMemoryControls();
  EXPECT_EQ(LastError(), kRuntimeErrArrayMemory);
  EXPECT_EQ(ArrayCount(&a), 1);
  for (ValueCell* c : {&a, &f, &t}) ValueClear(c);
}

TEST_F(ArraysTest, ElementAccessReportsRangeAndTypeErrors) {
  ValueCell reals;
  ValueMakeArray(&reals, kValReal, 3, false, 0, false);
  ValueCell out;
  ArrayGetElement(&reals, 0, -1, true, &out);
  EXPECT_EQ(out.type, kValReal) << "element 0 is readable";
  ArrayGetElement(&reals, 4, -1, true, &out);
  EXPECT_EQ(out.type, kValUndefined);
  EXPECT_EQ(LastError(), kRuntimeErrIndexRange);
  struct Case {
    uint8_t kind;
    ValueCell value;
    int16_t want;  // 0: written
  };
  const Case cases[] = {
      {kValReal, MakeIntegerCell(3), kRuntimeErrElementType},
      {kValLong, MakeIntegerCell(3), kRuntimeErrElementType},
      {kValInteger, MakeIntegerCell(3), 0},
      {kValLong, MakeRealCell(2.5), 0},
      {kValDate, MakeLongCell(1), kRuntimeErrElementType},
      {kValBoolean, MakeBooleanCell(true), 0},
  };
  for (const Case& k : cases) {
    ValueCell a;
    ValueMakeArray(&a, k.kind, 2, false, 0, false);
    ClearRecordedLanguageErrors();
    At(1);
    ArraySetElement(&a, &k.value);
    EXPECT_EQ(LastError(), k.want) << int(k.kind);
    At(3);
    ArraySetElement(&a, &k.value);
    EXPECT_EQ(LastError(), kRuntimeErrIndexRange);
    ValueClear(&a);
  }
  ValueClear(&reals);
}

TEST_F(ArraysTest, ArraysOfValuesHoldArrays) {
  ValueCell a = value_test::ValueArrayWithNestedTexts();
  // Writing into the nested array through the second index.
  At(2, 2);
  ValueCell word = Text("zwei");
  ArraySetElement(&a, &word);
  EXPECT_EQ(value_test::NestedText(a, 2, 2), "zwei");
  // A plain value on an element that is an array, without a second index: 52.
  ClearRecordedLanguageErrors();
  At(2);
  ArraySetElement(&a, &word);
  EXPECT_EQ(LastError(), kRuntimeErrNotArrayElement);
  EXPECT_EQ(value_test::NestedText(a, 2, 1), "first");
  ValueClear(&word);
  ValueClear(&a);
}

TEST_F(ArraysTest, FindingValues) {
  ValueCell reals;
  InitRealArrayValue(&reals);
  for (double x : {0.5, 0.1 + 0.2, 7.0, 0.3}) AppendRealElement(&reals, x);
  const ValueCell wanted = MakeRealCell(0.3);
  EXPECT_EQ(ArrayFindValue(&reals, &wanted, 1, nullptr), 2) << "0.1 + 0.2 is 0.3 within tolerance";
  int32_t count = 0;
  EXPECT_EQ(ArrayFindValue(&reals, &wanted, 1, &count), 4);
  EXPECT_EQ(count, 2);
  ValueCell texts;
  InitTextArrayValue(&texts);
  for (const char* s : {"Apple", "", "pear"}) AppendArrayElement(&texts, P(s).data());
  ValueCell pear = Text("pear");
  EXPECT_EQ(ArrayFindValue(&texts, &pear, 0, nullptr), 3);
  EXPECT_EQ(FindTextInArray(&texts, P("").data(), 0), 2)
      << "start 0 begins at 1; empty finds empty";
  EXPECT_EQ(FindTextInArray(&texts, P("pear").data(), 4), -1);
  ValueCell longs;
  InitLongArrayValue(&longs);
  ArrayAppendNumber(&longs, 3);
  EXPECT_EQ(FindRealInArray(&longs, 3.9, 1), 1) << "truncated toward zero";
  EXPECT_EQ(ArrayCount(&wanted), -1);
  for (ValueCell* c : {&reals, &texts, &pear, &longs}) ValueClear(c);
}

TEST_F(ArraysTest, PointersAreFoundByWhatTheyDesignate) {
  // Bytes a record does not use play no part.
  ValueCell pointers;
  ASSERT_TRUE(ValueMakeArray(&pointers, kValPointer, 2, true, 0, true));
  PointerTarget field;
  field.table = 2;
  field.field = 3;
  PointerTarget variable;
  variable.isVariable = true;
  std::memcpy(variable.name, "\x05Total", 6);
  for (int32_t i = 1; i <= 2; ++i) {
    ValueCell p;
    ASSERT_TRUE(MakePointerCell(i == 1 ? field : variable, &p));
    ArraySetElementAt(&pointers, i, -1, &p);
    ValueClear(&p);
  }
  PointerTarget other = variable;
  ValueCell wanted;
  ASSERT_TRUE(MakePointerCell(other, &wanted));
  // Bytes past the name, which no pointer uses.
  static_cast<uint8_t*>(TbxHandleDeref(CellHandle(wanted)))[40] = 0x5A;
  EXPECT_EQ(ArrayFindValue(&pointers, &wanted, 1, nullptr), 2);
  ValueClear(&wanted);
  other.element = 4;
  ASSERT_TRUE(MakePointerCell(other, &wanted));
  EXPECT_EQ(ArrayFindValue(&pointers, &wanted, 1, nullptr), -1) << "another element";
  ValueClear(&wanted);
  ASSERT_TRUE(MakePointerCell(field, &wanted));
  EXPECT_EQ(ArrayFindValue(&pointers, &wanted, 1, nullptr), 1);
  ValueClear(&wanted);
  ValueClear(&pointers);
}

TEST_F(ArraysTest, ElementOperationsOfTheDialogs) {
  ValueCell f;
  InitFixedStringArrayValue(&f, 4);
  AppendArrayElement(&f, P("abcdef").data());
  unsigned char s[256];
  GetFixedStringElement(&f, 1, s, 255);
  EXPECT_EQ(FromP(s), "abc");
  ValueCell longs;
  InitLongArrayValue(&longs);
  AppendRealElement(&longs, 2.5);
  EXPECT_EQ(ArrayGetNumber(&longs, 1), 2) << "rounded to nearest even";
  ValueCell reals;
  InitRealArrayValue(&reals);
  AppendRealElement(&reals, 2.5);
  AppendRealElement(&reals, -2.5);
  EXPECT_EQ(ArrayGetNumber(&reals, 1), 2);
  EXPECT_EQ(ArrayGetNumber(&reals, 2), -2) << "truncated toward zero";
  // Deleting bit 2 of 1,0,1,1 leaves 1,1,1 in one 16-bit word.
  ValueCell b;
  InitBooleanArrayValue(&b);
  for (bool v : {true, false, true, true}) AppendBooleanElement(&b, v);
  DeleteArrayElements(&b, 2, 1);
  EXPECT_EQ(Bits(b), "111");
  EXPECT_EQ(TbxHandleGetSize(CellStorage(b)), 2);
  for (int i = 0; i < 20; ++i) AppendBooleanElement(&b, i % 2 == 0);
  DeleteArrayElements(&b, 1, 2);
  EXPECT_EQ(TbxHandleGetSize(CellStorage(b)) % 2, 0) << "whole words";
  EXPECT_EQ(ArrayCount(&b), 21);
  EXPECT_EQ(Bits(b).substr(0, 3), "110");
  // Deleting from 0 deletes from 1; more than remain deletes to the end.
  ValueCell t;
  InitTextArrayValue(&t);
  for (const char* x : {"a", "b", "c"}) AppendArrayElement(&t, P(x).data());
  DeleteArrayElements(&t, 0, 1);
  EXPECT_EQ(TextAt(t, 1), "b");
  DeleteArrayElements(&t, 2, 10);
  EXPECT_EQ(ArrayCount(&t), 1);
  // Indexes outside 0..N do nothing, below 0 too.
  ValueCell text = Text("x");
  SetTextElementFromHandle(&t, -1, CellTextHandle(text));
  SetTextElementFromHandle(&t, 2, CellTextHandle(text));
  EXPECT_EQ(ArrayCount(&t), 1);
  EXPECT_EQ(TextAt(t, 1), "b");
  ValueCell pictures;
  InitPictureArrayValue(&pictures);
  const TbxHandle picture = TbxHandleNew(8);
  AppendPictureElement(&pictures, picture);
  const int64_t live = tbx::LiveHandleCount();
  SetPictureArrayElement(&pictures, 2, picture);
  SetPictureArrayElement(&pictures, -1, picture);
  EXPECT_EQ(tbx::LiveHandleCount(), live) << "nothing written outside 0..1";
  SetPictureArrayElement(&pictures, 1, picture);
  EXPECT_EQ(tbx::LiveHandleCount(), live) << "the old picture replaced by a copy";
  TbxHandleDispose(picture);
  // Emptying keeps the kind; another type becomes an empty text array.
  ClearTextArrayValue(&f);
  EXPECT_EQ(f.type, kValFixedStringArray);
  EXPECT_EQ(ArrayCount(&f), 0);
  ClearNumericArrayValue(&text);
  EXPECT_EQ(text.type, kValLongArray);
  for (ValueCell* c : {&f, &longs, &reals, &b, &t, &text, &pictures}) ValueClear(c);
}

ArraySortRequest Request(const std::vector<ValueCell>& arrays) {
  ArraySortRequest r;
  r.arrayCount = int16_t(arrays.size());
  r.arrays = TbxHandleNew(int32_t(arrays.size()) * kCompactCellBytes);
  for (size_t i = 0; i < arrays.size(); ++i)
    StoreCompactCell(arrays[i],
                     static_cast<uint8_t*>(TbxHandleDeref(r.arrays)) + i * kCompactCellBytes);
  r.keyCount = 1;
  r.keys[0] = ArraySortKey{0, 1, 0};
  return r;
}

TEST_F(ArraysTest, SortingParallelArraysIsStable) {
  ValueCell keys, texts;
  InitLongArrayValue(&keys);
  InitTextArrayValue(&texts);
  for (int v : {3, 1, 2}) ArrayAppendNumber(&keys, v);
  for (const char* s : {"x", "y", "z"}) AppendArrayElement(&texts, P(s).data());
  ArraySortRequest r = Request({keys, texts});
  ASSERT_EQ(SortMultipleArrays(&r), 0);
  EXPECT_EQ(
      ArrayGetNumber(&keys, 1) * 100 + ArrayGetNumber(&keys, 2) * 10 + ArrayGetNumber(&keys, 3),
      123);
  EXPECT_EQ(TextAt(texts, 1) + TextAt(texts, 2) + TextAt(texts, 3), "yzx");
  EXPECT_FALSE(r.permutation) << "the sort frees its permutation";
  // All keys equal: nothing moves.  Descending by the texts.
  ValueCell same;
  InitLongArrayValue(&same);
  for (int i = 0; i < 3; ++i) ArrayAppendNumber(&same, 5);
  TbxHandleDispose(r.arrays);
  r = Request({same, texts});
  SortMultipleArrays(&r);
  EXPECT_EQ(TextAt(texts, 1) + TextAt(texts, 2) + TextAt(texts, 3), "yzx");
  SortOneArray(&texts, false);
  EXPECT_EQ(TextAt(texts, 1) + TextAt(texts, 2) + TextAt(texts, 3), "zyx");
  TbxHandleDispose(r.arrays);
  for (ValueCell* c : {&keys, &texts, &same}) ValueClear(c);
}

// The sort offers the other processes a turn when its slice is over.
class SortYieldTest : public process_test::ProcessTest {};

// A clock that moves a millisecond every time it is read, so slices run out.
class MovingClock : public tbx::Clock {
 public:
  uint64_t Now() override { return now_ += tbx::kUnitsPerMillisecond; }
  uint32_t DateTime() override { return 3124224000u; }
  void Sleep(uint64_t units) override { now_ += units; }

 private:
  uint64_t now_ = 0;
};

TEST_F(SortYieldTest, LongSortYieldsWhenItsSliceIsOver) {
  MovingClock clock;
  tbx::SetClock(&clock);
  ValueCell keys;
  InitLongArrayValue(&keys);
  for (int32_t i = 0; i < 100000; ++i) ArrayAppendNumber(&keys, (i * 7919) % 100000);
  bool done = false;
  Spawn([&] {
    ArraySortRequest r = Request({keys});
    SortMultipleArrays(&r);
    TbxHandleDispose(r.arrays);
    done = true;
    for (;;) ProcessYield();
  });
  int rounds = 1;
  while (!done && rounds < 100000) {
    Rounds(1);
    ++rounds;
  }
  EXPECT_TRUE(done);
  EXPECT_GT(rounds, 2) << "the sort gave the processor back on the way";
  bool sorted = true;
  for (int32_t i = 1; i < 100000; ++i)
    sorted &= ArrayGetNumber(&keys, i) <= ArrayGetNumber(&keys, i + 1);
  EXPECT_TRUE(sorted);
  ValueClear(&keys);
  tbx::SetClock(&clock_);
}

}  // namespace
