#include "commands/builtin/variable_commands.h"

#include <gtest/gtest.h>

#include "commands/builtin/command_test_support.h"
#include "commands/builtin/dispatcher.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/pointer_record.h"
#include "language/values/array_elements.h"
#include "resources/runtime/real_format_compare.h"

namespace {

using command_test::CommandTest;
using command_test::FromP;
using command_test::P;
using value_test::Describe;
using value_test::Text;

class VariableCommandsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    CurrentMethodContext = &context_;
  }
  void TearDown() override {
    ValueClear(&result_);
    CommandTest::TearDown();
  }
  // Runs command n through the dispatcher; the result cell starts undefined.
  const ValueCell& Run(int16_t n, std::vector<void*> slots) {
    ValueClear(&result_);
    CurrentCommandNumber = n;
    CommandResultCell = &result_;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
    return result_;
  }
  PointerTarget Target() {
    PointerTarget t;
    EXPECT_TRUE(PointerCellTarget(&result_, &t));
    return t;
  }
  MethodExecContext context_;
  ValueCell result_;
};

TEST_F(VariableCommandsTest, PointerFromANameWithAnElementIndex) {
  struct Case {
    const char* text;
    const char* name;
    int32_t element;
    uint8_t kind;
    int16_t error;
  };
  const Case kCases[] = {
      {"vTotals{12}", "vTotals", 12, 1, 0},      {"vTotals", "vTotals", -1, 1, 0},
      {"vTotals{1a}", "vTotals{1a}", -1, 1, 77}, {"vTotals}3{", "vTotals}3{", -1, 1, 77},
      {"vOnly{", "vOnly{", -1, 1, 77},           {"<>shared{2}", "shared", 2, 2, 0},
  };
  for (const Case& c : kCases) {
    ClearRecordedLanguageErrors();
    Run(304, {Value(Text(c.text))});
    EXPECT_EQ(RuntimeErrorCode, c.error) << c.text;
    const PointerTarget t = Target();
    EXPECT_TRUE(t.isVariable) << c.text;
    EXPECT_EQ(FromP(t.name), c.name) << c.text;
    EXPECT_EQ(t.element, c.element) << c.text;
    EXPECT_EQ(t.variableKind, c.kind) << c.text;
  }
  ClearRecordedLanguageErrors();
  ReleaseValues();
}

TEST_F(VariableCommandsTest, PointerPartsAndTheEmptyPointer) {
  Run(308, {});
  ValueCell self = result_;
  result_ = ValueCell{};
  EXPECT_EQ(Describe(Run(315, {Value(self)})), "6:1");

  Run(304, {Value(Text("<>shared{4}"))});
  ValueCell pointer = result_;
  result_ = ValueCell{};
  EXPECT_EQ(Describe(Run(315, {Value(pointer)})), "6:0");
  SetVar("n", MakeLongCell(0));
  Run(394, {Value(pointer), VarParam("name"), VarParam("n"), VarParam("f")});
  EXPECT_EQ(Describe(Var("name")), "2:<>shared");
  EXPECT_EQ(Describe(Var("n")), "9:4");
  EXPECT_EQ(Describe(Var("f")), "1:0");
}

TEST_F(VariableCommandsTest, TypesOfVariablesElementsAndParameters) {
  ValueCell texts;
  ASSERT_TRUE(InitTextArrayValue(&texts));
  AppendArrayElement(&texts, P("one").data());
  SetVar("texts", texts);
  SetVar("when", MakeDateCell(DateRec{1, 2, 2020}));
  ValueCell parameters[3] = {ValueCell{}, MakeLongCell(1), Text("two")};
  context_.parameters = parameters;
  context_.parameterCount = 2;
  struct Case {
    void* parameter;
    int32_t want;
  };
  CommandRefParam second, third;
  MakeMethodParam(&second, 2);
  MakeMethodParam(&third, 3);
  // clang-format off
  const Case kCases[] = {
      {VarParam("texts"), kValTextArray}, {VarParam("texts", 1), kValText},
      {VarParam("when"), kValDate},       {VarParam("none"), kValUndefined},
      {&second, kValText},                {&third, kValUndefined},
  };
  // clang-format on
  for (const Case& c : kCases) EXPECT_EQ(CellReal(Run(295, {c.parameter})), c.want);
  ValueClear(&parameters[2]);
  context_.parameters = nullptr;
}

TEST_F(VariableCommandsTest, ParameterCountAndElementCount) {
  context_.parameterCount = -1;
  EXPECT_EQ(Describe(Run(259, {})), "1:0");
  context_.parameterCount = 3;
  EXPECT_EQ(Describe(Run(259, {})), "1:3");

  ValueCell longs;
  ASSERT_TRUE(InitLongArrayValue(&longs));
  ArrayAppendNumber(&longs, 1);
  ArrayAppendNumber(&longs, 2);
  SetVar("longs", longs);
  SetVar("text", Text("no array"));
  EXPECT_EQ(Describe(Run(274, {VarParam("longs")})), "1:2");
  Run(274, {VarParam("text")});
  EXPECT_EQ(RuntimeErrorCode, 52);
  ClearRecordedLanguageErrors();
}

TEST_F(VariableCommandsTest, ClearingAVariableAndVariablesByName) {
  SetVar("keep", Text("kept"));
  SetVar("vTemp1", Text("one"));
  SetVar("vTemp2", MakeLongCell(2));
  SetVar("single", Text("cleared"));
  Run(89, {VarParam("single")});
  EXPECT_EQ(Var("single").type, kValUndefined);
  Run(89, {Value(Text("vTemp@"))});
  EXPECT_EQ(fresh_->Count(), 2);  // "keep" and the cleared "single"
  EXPECT_EQ(Describe(Var("keep")), "2:kept");
  ReleaseValues();
}

TEST_F(VariableCommandsTest, ToleranceOnlyWithinItsRange) {
  const double saved = RealComparisonTolerance;
  for (double bad : {0.01, -0.0001}) {
    Run(623, {Value(MakeRealCell(bad))});
    EXPECT_EQ(RealComparisonTolerance, saved) << bad;
  }
  Run(623, {Value(MakeRealCell(0.0005))});
  EXPECT_EQ(RealComparisonTolerance, 0.0005);
  RealComparisonTolerance = saved;
}

}  // namespace
