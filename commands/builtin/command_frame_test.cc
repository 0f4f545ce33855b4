#include "commands/builtin/command_frame.h"

#include <gtest/gtest.h>

#include <cstring>

#include "commands/builtin/command_frame_arrays.h"
#include "commands/builtin/command_test_support.h"
#include "language/values/array_elements.h"
#include "language/values/array_storage.h"
#include "resources/runtime/reals.h"

namespace {

using command_test::CommandTest;
using command_test::FromP;
using command_test::P;

using FrameTest = CommandTest;

TEST_F(FrameTest, NoAccessorReadsPastTheCount) {
  // The array holds two slots but the count says one: the second reads as
  // missing, as after a damaged token stream.
  std::vector<void*> slots{Value(MakeLongCell(7)), Value(MakeLongCell(9))};
  CommandFrame f = Frame(&slots);
  f.count = 1;
  EXPECT_EQ(CmdGetParamLong(&f, 1), 7);
  EXPECT_EQ(CmdValueParam(&f, 2)->type, kValUndefined);
  EXPECT_EQ(CmdValueParam(&f, 0)->type, kValUndefined);
  EXPECT_EQ(CmdParam(&f, 2), nullptr);
  int32_t n = -1;
  EXPECT_FALSE(CmdGetOptionalParamLong(&f, 2, &n));
  EXPECT_EQ(n, -1);

  // A frame without an array: every optional accessor answers false.
  CommandFrame empty;
  unsigned char s[256] = {3, 'a', 'b', 'c'};
  CmdDateTime t;
  EXPECT_FALSE(CmdGetOptionalParamPString(&empty, 1, s));
  EXPECT_FALSE(CmdGetOptionalParamLong(&empty, 1, &n));
  EXPECT_FALSE(CmdGetOptionalParamTime(&empty, 1, &t));
  EXPECT_FALSE(CmdGetOptionalParamDate(&empty, 1, &t));
  EXPECT_FALSE(CmdIsNameMarker(&empty, 1));
  EXPECT_EQ(FromP(s), "abc");
  EXPECT_EQ(CmdFetchVarParam(&empty, 1), nullptr);
}

TEST_F(FrameTest, OptionalTextOnTheObjectNameMarkerIsAbsent) {
  std::vector<void*> slots{Marker(kMarkerObjectName), Value(value_test::Text("Button"))};
  CommandFrame f = Frame(&slots);
  unsigned char s[256] = {2, 'o', 'k'};
  EXPECT_TRUE(CmdIsNameMarker(&f, 1));
  EXPECT_FALSE(CmdGetOptionalParamPString(&f, 1, s));
  EXPECT_EQ(FromP(s), "ok");
  EXPECT_TRUE(CmdGetOptionalParamPString(&f, 2, s));
  EXPECT_EQ(FromP(s), "Button");
}

TEST_F(FrameTest, RealParameterFollowsTheRoundingDirection) {
  struct Case {
    int16_t mode;
    double value;
    int32_t want;
  };
  const Case kCases[] = {{0, 2.5, 2}, {0, 3.5, 4}, {1, 2.5, 3}, {2, 2.5, 2}, {3, -2.5, -2}};
  for (const Case& c : kCases) {
    std::vector<void*> slots{Value(MakeRealCell(c.value))};
    CommandFrame f = Frame(&slots);
    SetRoundingMode(c.mode);
    EXPECT_EQ(CmdGetParamLong(&f, 1), c.want) << "mode " << c.mode << " value " << c.value;
  }
  SetRoundingMode(0);
}

TEST_F(FrameTest, VariableParametersReadAndWriteByTheirType) {
  SetVar("r1", MakeRealCell(2.9));
  SetVar("r2", MakeRealCell(-2.9));
  SetVar("l", MakeLongCell(41));
  SetVar("t", value_test::Text("12"));
  std::vector<void*> slots{VarParam("r1"), VarParam("r2"), VarParam("l"), VarParam("t"),
                           VarParam("new")};
  CommandFrame f = Frame(&slots);
  int32_t n = 0;
  ASSERT_TRUE(CmdGetVarParamLong(&f, 1, &n));
  EXPECT_EQ(n, 2);
  ASSERT_TRUE(CmdGetVarParamLong(&f, 2, &n));
  EXPECT_EQ(n, -2);
  ASSERT_TRUE(CmdGetVarParamLong(&f, 3, &n));
  EXPECT_EQ(n, 41);
  EXPECT_FALSE(CmdGetVarParamLong(&f, 4, &n));

  // A long integer stays one; an undefined variable becomes a real.
  CmdSetVarParamLong(&f, 3, 5);
  EXPECT_EQ(value_test::Describe(Var("l")), "9:5");
  CmdSetVarParamLong(&f, 5, 5);
  EXPECT_EQ(value_test::Describe(Var("new")), "1:5");
  // A real into a long integer is truncated toward zero.
  CmdSetVarParamReal(&f, 3, -7.8);
  EXPECT_EQ(value_test::Describe(Var("l")), "9:-7");
  // Replacing a text releases the old characters (the fixture counts handles).
  CmdSetVarParamPString(&f, 4, P("replaced").data());
  EXPECT_EQ(value_test::Describe(Var("t")), "2:replaced");
  CmdSetVarParamBoolean(&f, 4, true);
  EXPECT_EQ(value_test::Describe(Var("t")), "6:1");
}

TEST_F(FrameTest, AValueWhereAVariableIsNeededIsError30) {
  std::vector<void*> slots{Value(MakeLongCell(1))};
  CommandFrame f = Frame(&slots);
  int32_t n = 0;
  EXPECT_FALSE(CmdGetVarParamLong(&f, 1, &n));
  EXPECT_EQ(RuntimeErrorCode, 30);
  ClearRecordedLanguageErrors();
  // Outside any method and without the host nobody is told.
  CurrentMethodContext = nullptr;
  EXPECT_FALSE(CmdGetVarParamLong(&f, 1, &n));
  EXPECT_EQ(RuntimeErrorCode, 0);
}

TEST_F(FrameTest, ResultTextFromAHandleIsCutToAFixedStringsCapacity) {
  TbxHandle h = TbxHandleNew(100);
  std::memset(TbxHandleDeref(h), 'x', 100);
  CommandFrame f;
  ValueCell fixed = MakeFixedStringCell(40, P("").data());
  f.result = &fixed;
  CmdSetResultTextHandle(&f, h);
  EXPECT_EQ(CellFixedString(fixed)[0], 40);

  ValueCell text;
  text.type = kValText;
  f.result = &text;
  CmdSetResultTextHandle(&f, h);
  EXPECT_EQ(CellTextLength(text), 100);
  EXPECT_NE(CellTextHandle(text), h);  // a copy
  ValueClear(&text);
  CmdSetResultTextHandle(&f, TbxHandle());
  EXPECT_EQ(text.type, kValText);
  EXPECT_EQ(CellTextLength(text), 0);
  TbxHandleDispose(h);
}

TEST_F(FrameTest, NumberResultKeepsALongIntegerCell) {
  CommandFrame f;
  ValueCell cell = MakeLongCell(0);
  f.result = &cell;
  CmdSetResultNumber(&f, 12.75);
  EXPECT_EQ(value_test::Describe(cell), "9:12");
  cell = ValueCell{};
  CmdSetResultNumber(&f, 12.75);
  EXPECT_EQ(value_test::Describe(cell), "1:12.75");
}

class TextArrayTest : public CommandTest {};

TEST_F(TextArrayTest, FixedStringArrayKeepsItsWidthAndIsResized) {
  ValueCell array;
  ASSERT_TRUE(InitFixedStringArrayValue(&array, 32));
  SetVar("a", array);
  std::vector<void*> slots{VarParam("a")};
  CommandFrame f = Frame(&slots);
  ASSERT_TRUE(CmdPrepareTextArrayParam(&f, 1, 3));
  EXPECT_EQ(TbxHandleGetSize(CellStorage(*CmdStoreCell())), 130);
  CmdSetTextArrayElement(1, P("a name longer than the thirty-one characters").data());
  CmdSetTextArrayElement(2, P("").data());
  CmdAppendTextArrayElement(P("").data());
  CmdStoreArrayParam(&f, 1);

  const ValueCell stored = Var("a");
  EXPECT_EQ(stored.type, kValFixedStringArray);
  EXPECT_EQ(FixedStringWidth(CellStorage(stored)), 32);
  EXPECT_EQ(CellCount(stored), 4);  // the empty string still appended
  unsigned char s[256];
  GetFixedStringElement(&stored, 1, s, 256);
  EXPECT_EQ(s[0], 31);
  GetFixedStringElement(&stored, 2, s, 256);
  EXPECT_EQ(s[0], 0);
}

TEST_F(TextArrayTest, AnythingElseBecomesATextArray) {
  SetVar("t", value_test::Text("was a text"));
  std::vector<void*> slots{VarParam("t"), VarParam("u")};
  CommandFrame f = Frame(&slots);
  for (int16_t n : {1, 2}) {
    ASSERT_TRUE(CmdPrepareTextArrayParam(&f, n, 2));
    CmdSetTextArrayElement(2, P("two").data());
    CmdAppendTextArrayElement(P("three").data());
    CmdStoreArrayParam(&f, n);
  }
  for (const char* name : {"t", "u"}) {
    const ValueCell stored = Var(name);
    ASSERT_EQ(stored.type, kValTextArray) << name;
    EXPECT_EQ(CellCount(stored), 3);
    EXPECT_EQ(CmdGetTextArrayParam(&f, name[0] == 't' ? 1 : 2), 3);
    unsigned char s[256];
    CmdGetTextArrayElement(2, s);
    EXPECT_EQ(FromP(s), "two");
    CmdGetTextArrayElement(3, s);
    EXPECT_EQ(FromP(s), "three");
    CmdGetTextArrayElement(1, s);
    EXPECT_EQ(FromP(s), "");
    *CmdStoreCell() = ValueCell{};  // shared with the variable
  }
}

// A text stored into an element goes into the array as a copy: the stored
// value is released (the fixture counts handles), and a reference to an
// element of a variable that is no array names a whole variable, which takes
// the value over.
TEST_F(TextArrayTest, AnElementStoreKeepsNoCopyBehind) {
  std::vector<void*> slots{VarParam("a")};
  CommandFrame f = Frame(&slots);
  ASSERT_TRUE(CmdPrepareTextArrayParam(&f, 1, 3));
  CmdStoreArrayParam(&f, 1);
  SetVar("t", value_test::Text("not an array"));
  std::vector<void*> elements{VarParam("a", 2), VarParam("t", 2)};
  CommandFrame g = Frame(&elements);
  CmdSetVarParamPString(&g, 1, P("replaced").data());
  CmdSetVarParamPString(&g, 2, P("whole").data());
  EXPECT_EQ(CmdGetTextArrayParam(&f, 1), 3);
  unsigned char s[256];
  CmdGetTextArrayElement(2, s);
  EXPECT_EQ(FromP(s), "replaced");
  *CmdStoreCell() = ValueCell{};  // shared with the variable
  EXPECT_EQ(value_test::Describe(Var("t2")), "2:whole");
  ClearRecordedLanguageErrors();
}

TEST_F(TextArrayTest, MemoryShortageLeavesTheVariableAsItWas) {
  SetVar("t", value_test::Text("kept"));
  std::vector<void*> slots{VarParam("t")};
  CommandFrame f = Frame(&slots);
  tbx::FailAllocation(1, false);
  EXPECT_FALSE(CmdPrepareTextArrayParam(&f, 1, 5));
  CmdStoreArrayParam(&f, 1);
  tbx::ResetMemoryControls();
  EXPECT_EQ(RuntimeErrorCode, 62);
  EXPECT_EQ(value_test::Describe(Var("t")), "2:kept");
}

TEST_F(TextArrayTest, NumericArrayIsSizedAndZeroed) {
  ValueCell longs;
  ASSERT_TRUE(InitLongArrayValue(&longs));
  ArrayAppendNumber(&longs, 5);
  SetVar("l", longs);
  std::vector<void*> slots{VarParam("l"), VarParam("fresh")};
  CommandFrame f = Frame(&slots);
  for (int16_t n : {1, 2}) {
    ValueCell cell;
    ASSERT_FALSE(CmdPrepareNumericArrayParam(&f, n, 4, &cell));
    SetNumericArrayElement(&cell, 4, 9);
    CmdStoreArrayCell(&f, n, &cell);
  }
  const ValueCell l = Var("l"), fresh = Var("fresh");
  EXPECT_EQ(l.type, kValLongArray);
  EXPECT_EQ(fresh.type, kValRealArray);
  EXPECT_EQ(CellCount(l), 4);
  EXPECT_EQ(ArrayGetNumber(&l, 1), 0);
  EXPECT_EQ(ArrayGetNumber(&l, 4), 9);
  EXPECT_EQ(ArrayGetReal(&fresh, 4), 9.0);
}

}  // namespace
