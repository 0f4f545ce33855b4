// Method text calls the commands with the argument syntax of the program's
// resource file: a variable, array or field argument reaches the command as
// the reference itself, so the command can declare, resize or walk it.
#include <gtest/gtest.h>

#include <string>

#include "commands/builtin/commands_start.h"
#include "language/interpreter/command_syntax.h"
#include "language/interpreter/run_method.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/method_code.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"

namespace {

using tokentest::P;

class CommandSyntaxTest : public tokentest::TokenStructureTest {
 protected:
  void SetUp() override {
    TokenStructureTest::SetUp();
    InstallCommands();  // the program's command names and executor
    StringListCacheReset();
    ResetTokenSpellings();
    SetCommandNameList(kCommandNameList);
    ResetCommandSyntax();
    ClearRecordedLanguageErrors();
  }
  void TearDown() override {
    VQzVariables* t = SelectVariableTable(nullptr, kVarProcess);
    while (t && t->Count() > 0) {
      unsigned char name[32];
      t->NameAt(1, name);
      t->RemoveByName(name);
    }
    RemoveCommands();
    SetCommandNameList(0);
    ResetTokenSpellings();
    ResetCommandSyntax();
    ClearRecordedLanguageErrors();
    TokenStructureTest::TearDown();
  }
  void Run(const std::string& text) {
    TbxHandle lines = TokenizeTextLines(Tree(), reinterpret_cast<const unsigned char*>(text.data()),
                                        int32_t(text.size()));
    ExecuteFormMethod(lines, int16_t(-CodeLineCount(lines)), nullptr, 0, 0, 0, nullptr, -1,
                      nullptr, 1);
    DisposeCodeLines(lines);
  }
  static int16_t FirstError() {
    return RecordedLanguageErrorCount() ? RecordedLanguageError(0).code : RuntimeErrorCode;
  }
  static ValueCell Value(const char* name) {
    ValueCell v;
    GetVariableValue(nullptr, kVarProcess, P(name), &v, nullptr, nullptr, nullptr);
    return v;
  }
  static double Number(const char* name) {
    const ValueCell v = Value(name);
    return v.type == kValLong ? CellLong(v) : (v.type == kValReal ? CellReal(v) : -12345);
  }
};

TEST_F(CommandSyntaxTest, VariableAndArrayArgumentsReachTheCommandsAsReferences) {
  // Array long declares its argument; Element count, Insert elements and
  // Copy array read and change the arrays they are given.
  Run("Array long(a;3)\rn:=Element count(a)\rInsert elements(a;1;2)\rCopy array(a;b)\r"
      "m:=Element count(b)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("n"), 3);
  EXPECT_EQ(Number("m"), 5);
  EXPECT_EQ(Value("a").type, kValLongArray);
}

TEST_F(CommandSyntaxTest, SortArrayTakesItsArraysAndDirectionMarks) {
  Run("Array long(a;3)\ra{1}:=2\ra{2}:=3\ra{3}:=1\rArray long(b;3)\rb{1}:=20\rb{3}:=10\r"
      "Sort array(a;>;b)\rup:=Find in array(a;3)\rbu:=b{1}\r"
      "Sort array(a;<)\rdown:=Find in array(a;3)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("up"), 3);
  EXPECT_EQ(Number("bu"), 10);  // carried along with a
  EXPECT_EQ(Number("down"), 1);
}

TEST_F(CommandSyntaxTest, DeclarationsTakeEveryNamedVariable) {
  Run("Declare text(t;u)\rt:=\"x\"\rDeclare long(k)\rk:=2");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Value("t").type, kValText);
  EXPECT_EQ(Value("u").type, kValText);
  EXPECT_EQ(Value("k").type, kValLong);
}

TEST_F(CommandSyntaxTest, AFieldStatisticTakesTheFieldItself) {
  Run("x:=Field sum([Orders]Total)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("x"), 0);
}

TEST_F(CommandSyntaxTest, AnArgumentOfTheWrongKindIsAParameterError) {
  const struct {
    const char* line;
    int16_t error;
  } kCases[] = {
      {"n:=Element count(1)", 59},            // a value where a variable is due
      {"Array long(1+2;3)", 59},              // an expression is no variable
      {"v:=1\rx:=Field sum(v)", 59},          // a variable where a field is due
      {"x:=Field sum([Orders])", 59},         // a table without a field
      {"x:=Field sum([Orders]Total;1)", 59},  // more arguments than the syntax
      {"Declare text(t;2)", 59},              // every argument a variable
  };
  for (const auto& c : kCases) {
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
    Run(c.line);
    EXPECT_EQ(FirstError(), c.error) << c.line;
  }
}

}  // namespace
