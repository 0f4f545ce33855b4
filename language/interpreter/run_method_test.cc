// Methods written as text, tokenized, packed into a method resource,
// unpacked and run.
#include "language/interpreter/run_method.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/records/table_states.h"
#include "engine/records/record_buffer.h"
#include "language/dialogs/runtime_mode.h"
#include "language/interpreter/evaluator.h"
#include "language/interpreter/operate.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/method_code.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

using tokentest::P;

// The bytes of a packed method resource for text (lines split at CR).
std::vector<uint8_t> Packed(TbxHandle tree, const std::string& text) {
  TbxHandle lines = TokenizeTextLines(tree, reinterpret_cast<const unsigned char*>(text.data()),
                                      int32_t(text.size()));
  TbxHandle packed = PackTokenizedLines(lines, true);
  std::vector<uint8_t> bytes(size_t(TbxHandleGetSize(packed)));
  std::memcpy(bytes.data(), TbxHandleDeref(packed), bytes.size());
  TbxHandleDispose(packed);
  return bytes;
}

class RunMethodTest : public tokentest::TokenStructureTest {
 protected:
  void SetUp() override {
    TokenStructureTest::SetUp();
    ClearRecordedLanguageErrors();
    StrictConditions = 0;
  }
  void TearDown() override {
    ClearVariables();
    LanguageTaskState* task = CurrentLanguageTask();
    task->collectErrors = 0;
    task->errorMethodSet = 0;
    task->errorMethodName[0] = 0;
    ClearRecordedLanguageErrors();
    TokenStructureTest::TearDown();
  }
  static void ClearVariables() {
    VQzVariables* t = SelectVariableTable(nullptr, kVarProcess);
    while (t && t->Count() > 0) {
      unsigned char name[32];
      t->NameAt(1, name);
      t->RemoveByName(name);
    }
  }

  // Runs text as a method (lines separated by CR).
  void Run(const std::string& text) {
    const std::vector<uint8_t> bytes = Packed(Tree(), text);
    TbxHandle lines;
    int16_t count = 0;
    uint8_t header[8];
    UnpackCodeResource(bytes.data(), int32_t(bytes.size()), &lines, &count, header);
    ASSERT_TRUE(lines);
    ExecuteFormMethod(lines, count, nullptr, 0, 0, 0, nullptr, -1, nullptr, 1);
    DisposeCodeLines(lines);
  }
  // Defines procedures (name, method text) in the structure.
  void Procedures(const std::vector<std::pair<std::string, std::string>>& methods) {
    // The names first, so that the methods' texts can call each other.
    std::vector<uint8_t> table(methods.size() * 44, 0);
    for (size_t i = 0; i < methods.size(); ++i) {
      Procedure(table, int(i), methods[i].first.c_str(), int16_t(100 + i));
      AddPseudo(TbxFourCC("CCQz"), int16_t(100 + i), std::vector<uint8_t>(10, 0));
    }
    AddPseudo(TbxFourCC("TPQz"), 0, table);
    BuildProcedureIndexes(false);
    for (size_t i = 0; i < methods.size(); ++i)
      AddPseudo(TbxFourCC("CCQz"), int16_t(100 + i), Packed(Tree(), methods[i].second));
  }

  static ValueCell Var(const char* name) {
    ValueCell v;
    GetVariableValue(nullptr, kVarProcess, P(name), &v, nullptr, nullptr, nullptr);
    return v;
  }
  static double Number(const char* name) {
    const ValueCell v = Var(name);
    if (v.type == kValReal) return CellReal(v);
    if (v.type == kValLong || v.type == kValTime) return CellLong(v);
    if (v.type == kValBoolean) return CellBoolean(v);
    return -12345;
  }
  static std::string Text(const char* name) {
    const ValueCell v = Var(name);
    if (v.type != kValText || !CellTextHandle(v)) return {};
    return std::string(static_cast<const char*>(TbxHandleDeref(CellTextHandle(v))),
                       size_t(CellTextLength(v)));
  }
  // The first error of the run: a value's report, else the code the
  // runtime error window stored.
  static int16_t FirstError() {
    return RecordedLanguageErrorCount() ? RecordedLanguageError(0).code : RuntimeErrorCode;
  }
};

TEST_F(RunMethodTest, ExpressionsRunLeftToRight) {
  Run("x:=2+3*4\ry:=-(2-5)\rz:=--4\rt:=\"ab\"+\"cd\"\rc:=\"abc\"[[2]]\rb:=(1<2) & (3>4)");
  EXPECT_EQ(Number("x"), 20);
  EXPECT_EQ(Number("y"), 3);
  EXPECT_EQ(Number("z"), 4);
  EXPECT_EQ(Text("t"), "abcd");
  EXPECT_EQ(Text("c"), "b");
  EXPECT_EQ(Number("b"), 0);
  EXPECT_EQ(FirstError(), 0);
}

TEST_F(RunMethodTest, CountedLoops) {
  struct Case {
    const char* what;
    const char* head;
    double runs;
  } const cases[] = {
      {"1 to 1 runs once", "For (i;1;1)", 1},
      {"start above end never runs", "For (i;5;1)", 0},
      {"1 to 10", "For (i;1;10)", 10},
      {"down with a negative step", "For (i;10;1;-3)", 4},
      {"0 to 1 step 0.1 reaches 1", "For (i;0.0;1.0;0.1)", 11},
  };
  for (const Case& c : cases) {
    ClearVariables();
    Run(std::string("n:=0\r") + c.head + "\rn:=n+1\rEnd for");
    EXPECT_EQ(Number("n"), c.runs) << c.what;
  }
  EXPECT_EQ(FirstError(), 0);
}

TEST_F(RunMethodTest, WhileRepeatIfAndCase) {
  Run("i:=0\rWhile (i<5)\ri:=i+1\rEnd while\r"
      "j:=0\rRepeat\rj:=j+2\rUntil (j>=6)\r"
      "If (i=5)\rk:=1\rElse\rk:=2\rEnd if\r"
      "Case of\rWhen (i=4)\rm:=4\rWhen (i=5)\rm:=5\rElse\rm:=0\rEnd case\r"
      "Case of\rWhen (i=1)\rn:=1\rElse\rn:=9\rEnd case");
  EXPECT_EQ(Number("i"), 5);
  EXPECT_EQ(Number("j"), 6);
  EXPECT_EQ(Number("k"), 1);
  EXPECT_EQ(Number("m"), 5);
  EXPECT_EQ(Number("n"), 9);
  EXPECT_EQ(FirstError(), 0);
}

TEST_F(RunMethodTest, NumberAsConditionIsFalseAndStrictlyAnError) {
  Run("a:=1\rIf (1)\ra:=2\rEnd if");
  EXPECT_EQ(Number("a"), 1);
  EXPECT_EQ(FirstError(), 0);
  StrictConditions = 1;
  Run("a:=1\rIf (1)\ra:=2\rEnd if\ra:=3");
  EXPECT_EQ(FirstError(), kErrConditionNotBoolean);
  EXPECT_EQ(Number("a"), 1);  // the method stopped
}

TEST_F(RunMethodTest, AssignmentTargetErrors) {
  Run("x:=5\rx{3}:=1");
  EXPECT_EQ(FirstError(), kErrNotArray);
  EXPECT_EQ(Number("x3"), -12345);  // the error stops the line before the value is stored
  ClearRecordedLanguageErrors();
  Run("x");
  EXPECT_EQ(FirstError(), kErrTargetWithoutAssign);
  ClearRecordedLanguageErrors();
  Run("t:=\"abc\"\rt[[2]]:=\"X\"\rt[[9]]:=\"Y\"");
  EXPECT_EQ(Text("t"), "aXc");  // outside the text nothing changes
  EXPECT_EQ(FirstError(), kRuntimeErrIndexRange);
}

TEST_F(RunMethodTest, RuntimeErrorStopsTheMethod) {
  Run("a:=1\rb:=(1=1)+0\ra:=2");
  EXPECT_EQ(Number("a"), 1);
  EXPECT_NE(FirstError(), 0);
}

TEST_F(RunMethodTest, MethodCallsPassParametersAndResults) {
  Procedures({{"Twice", "$0:=$1*2"}, {"Sum", "$0:=$1+$2"}, {"SetG", "g:=7"}});
  Run("a:=Twice(21)\rb:=Sum(2;3)+1\rSetG");
  EXPECT_EQ(Number("a"), 42);
  EXPECT_EQ(Number("b"), 6);
  EXPECT_EQ(Number("g"), 7);
  EXPECT_EQ(FirstError(), 0);
}

TEST_F(RunMethodTest, LocalsBelongToOneCall) {
  Procedures({{"Inner", "$v:=5\r$0:=$v"}});
  Run("$v:=1\ra:=Inner\rb:=$v");
  EXPECT_EQ(Number("a"), 5);
  EXPECT_EQ(Number("b"), 1);
}

TEST_F(RunMethodTest, RunawayRecursionStopsWithStackFull) {
  Procedures({{"Deep", "n:=n+1\rDeep"}});
  Run("n:=0\rDeep\rafter:=1");
  EXPECT_EQ(RuntimeErrorCode, -9996);
  EXPECT_GT(Number("n"), 10);
  EXPECT_EQ(Number("after"), -12345);
}

TEST_F(RunMethodTest, ErrorMethodSeesTheErrorAndTheMethodGoesOn) {
  Procedures({{"OnErr", "seen:=ERROR"}});
  LanguageTaskState* task = CurrentLanguageTask();
  task->errorMethodSet = 1;
  task->collectErrors = 1;
  std::memcpy(task->errorMethodName, P("OnErr"), 6);
  Run("a:=1\rb:=(1=1)+0\ra:=2\rc:=(1=1)+0\ra:=3");
  EXPECT_EQ(Number("a"), 3);
  EXPECT_EQ(Number("seen"), kOpErrBoolean);
  EXPECT_EQ(RuntimeErrorCode, 0);
}

TEST_F(RunMethodTest, AMethodRunByNameLeavesNoCollectedError) {
  // Found and run, or not found: the caller starts with no collected code.
  Procedures({{"Fails", "x:=(1=1)+0"}});
  LanguageTaskState* task = CurrentLanguageTask();
  task->collectErrors = 1;
  bool ran = false;
  task->collectedError = 7;
  RunMethodByName(0, P("Nowhere"), &ran);
  EXPECT_FALSE(ran);
  EXPECT_EQ(task->collectedError, 0);
  RunMethodByName(0, P("Fails"), &ran);
  EXPECT_TRUE(ran);
  EXPECT_EQ(CurrentLanguageTask()->collectedError, 0);
  RuntimeErrorCode = 0;
}

TEST_F(RunMethodTest, ADialogOfTheProgramCallsTheProgramsMethods) {
  Procedures({{"Dlg", "r:=1"}, {"Other", "r:=3"}});
  const std::vector<uint8_t> own = Packed(Tree(), "r:=2");
  TbxHandle h = TbxHandleNew(int32_t(own.size()));
  std::memcpy(TbxHandleDeref(h), own.data(), own.size());
  TbxResourceAdd(h, TbxFourCC("CCQz"), 500, P("Dlg"));
  Run("Dlg");
  EXPECT_EQ(Number("r"), 1);  // the structure's
  SetRuntimeModeFlags(true, true, false);
  Run("Dlg");
  EXPECT_EQ(Number("r"), 2);  // the open resource files' method of that name
  Run("Other");               // the structure's methods are not a dialog's
  SetRuntimeModeFlags(false, false, false);
  EXPECT_EQ(FirstError(), kErrUnknownMethod);
  EXPECT_EQ(Number("r"), 2);
}

TEST_F(RunMethodTest, FieldsOfTheCurrentRecord) {
  const TbxHandle orders = EngineTableDescriptor(2);
  TbxHandle record;
  ASSERT_EQ(RecordNewEmpty(orders, &record, false), 0);
  TableState* state = CurrentTableState(2);
  ASSERT_NE(state, nullptr);
  state->record = record;
  state->currentRecord = -3;
  state->changed = 0;
  Run("[Orders]Total:=2.5\rx:=[Orders]Total*2\r[Orders]Total:=(1=1)");
  EXPECT_EQ(Number("x"), 5);
  EXPECT_EQ(state->changed, 1);
  EXPECT_EQ(FirstError(), kErrFieldType);  // a boolean into a real field
  state->record = TbxHandle{};
  state->currentRecord = -1;
  RecordDispose(orders, record);
  ClearRecordedLanguageErrors();
  Run("y:=[Orders]Total");  // no current record: the empty value
  EXPECT_EQ(Number("y"), 0);
  EXPECT_EQ(FirstError(), 0);
}

TEST_F(RunMethodTest, CompiledLineIsARuntimeError) {
  TbxHandle lines = TbxHandleNew(4);
  TbxHandle line = NewCodeLine();
  int16_t compiled = -1;
  std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(line)) + 2, &compiled, 2);
  std::memcpy(TbxHandleDeref(lines), &line.id, 4);
  ExecuteFormMethod(lines, -1, nullptr, 0, 0, 0, nullptr, -1, nullptr, 1);
  EXPECT_EQ(FirstError(), kErrCompiledLine);
  DisposeCodeLines(lines);
}

}  // namespace
