// Built-in command calls in methods: the arguments parsed against the
// command's syntax ('SYNT' 0) and handed to the command library's executor.
#include "language/interpreter/command_step.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "language/interpreter/command_syntax.h"
#include "language/interpreter/evaluator.h"
#include "language/interpreter/run_method.h"
#include "language/runtime/command_call.h"
#include "language/runtime/command_params.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/method_code.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"

namespace {

using tokentest::P;

// What the fake executor saw of the last call.
struct Seen {
  int16_t number = 0;
  std::vector<std::string> arguments;  // "v:<type>" or "r:<kind>:<name>"
  int calls = 0;
} seen;

void FakeExecutor(void* const* parameters, int16_t count) {
  ++seen.calls;
  seen.number = CurrentCommandNumber;
  seen.arguments.clear();
  for (int16_t i = 0; i < count; ++i) {
    const auto* bytes = static_cast<const uint8_t*>(parameters[i]);
    if (bytes[1] == 0) {
      seen.arguments.push_back("v:" + std::to_string(bytes[0]));
    } else {
      const auto* r = static_cast<const CommandRefParam*>(parameters[i]);
      unsigned char name[32] = {};
      if (r->kind() == kRefVariable) VariableParamName(r, name);
      seen.arguments.push_back("r:" + std::to_string(r->kind()) + ":" +
                               std::string(reinterpret_cast<const char*>(name + 1), name[0]));
    }
  }
  if (CommandResultCell) *CommandResultCell = MakeLongCell(99);
}

struct Descriptor {
  uint8_t kind;
  int16_t onMismatch = -1;
  uint8_t optional = 0, continuation = 0, checksEnd = 0;
  int16_t next = -1, alternative = -1;
};

// Big-endian values, as the resource stores them.
void PutBig(uint8_t* at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(v >> (8 * (bytes - 1 - i)));
}

// 'SYNT' 0 for commands 1 and 2.
std::vector<uint8_t> Syntax(const std::vector<Descriptor>& one,
                            const std::vector<Descriptor>& two) {
  std::vector<uint8_t> out(8, 0);
  for (int c = 0; c < 2; ++c) {
    const auto& ds = c == 0 ? one : two;
    const uint32_t offset = uint32_t(out.size());
    PutBig(out.data() + 4 * c, offset, 4);
    const int16_t n = int16_t(ds.size());
    out.resize(out.size() + 4 + 12 * ds.size(), 0);
    PutBig(out.data() + offset, uint16_t(n), 2);
    for (size_t i = 0; i < ds.size(); ++i) {
      uint8_t* d = out.data() + offset + 4 + 12 * i;
      d[0] = ds[i].kind;
      PutBig(d + 2, uint16_t(ds[i].onMismatch), 2);
      d[4] = ds[i].optional;
      d[5] = ds[i].continuation;
      d[6] = ds[i].checksEnd;
      PutBig(d + 8, uint16_t(ds[i].next), 2);
      PutBig(d + 10, uint16_t(ds[i].alternative), 2);
    }
  }
  return out;
}

class CommandStepTest : public tokentest::TokenStructureTest {
 protected:
  void SetUp() override {
    TokenStructureTest::SetUp();
    ClearRecordedLanguageErrors();
    // The fixture's command numbers are not the program's: without a syntax
    // of its own a test has none, not the program's.
    UseSyntaxBytes({});
    seen = Seen{};
  }
  void TearDown() override {
    SetCommandExecutor(nullptr);
    ResetCommandSyntax();
    VQzVariables* t = SelectVariableTable(nullptr, kVarProcess);
    while (t && t->Count() > 0) {
      unsigned char name[32];
      t->NameAt(1, name);
      t->RemoveByName(name);
    }
    ClearRecordedLanguageErrors();
    TokenStructureTest::TearDown();
  }
  void Run(const std::string& text) {
    TbxHandle lines = TokenizeTextLines(Tree(), reinterpret_cast<const unsigned char*>(text.data()),
                                        int32_t(text.size()));
    ExecuteFormMethod(lines, int16_t(-CodeLineCount(lines)), nullptr, 0, 0, 0, nullptr, -1, nullptr,
                      1);
    DisposeCodeLines(lines);
  }
  // The fixture's own 'SYNT' 0, in front of the program's.
  void UseSyntax(const std::vector<Descriptor>& beep, const std::vector<Descriptor>& alert) {
    UseSyntaxBytes(Syntax(beep, alert));
  }
  static void UseSyntaxBytes(const std::vector<uint8_t>& bytes) {
    if (const TbxHandle old = TbxResourceGetLocal(TbxFourCC("SYNT"), 0)) TbxResourceRemove(old);
    AddPlatform(TbxFourCC("SYNT"), 0, bytes);
    ResetCommandSyntax();
  }
  // The first error of the run: a value's report, else the code the
  // runtime error window stored.
  static int16_t FirstError() {
    return RecordedLanguageErrorCount() ? RecordedLanguageError(0).code : RuntimeErrorCode;
  }
  static double Number(const char* name) {
    ValueCell v;
    GetVariableValue(nullptr, kVarProcess, P(name), &v, nullptr, nullptr, nullptr);
    return v.type == kValLong ? CellLong(v) : (v.type == kValReal ? CellReal(v) : -12345);
  }
};

TEST_F(CommandStepTest, WithoutTheCommandLibraryACallIsARuntimeError) {
  Run("a:=1\rBeep\ra:=2");
  EXPECT_EQ(FirstError(), kErrCommandUnavailable);
  EXPECT_EQ(Number("a"), 1);
}

TEST_F(CommandStepTest, WithoutSyntaxEveryArgumentIsAValue) {
  SetCommandExecutor(&FakeExecutor);
  Run("Alert box(1;\"a\")\rx:=Beep+1");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(Number("x"), 100);  // the command's result is the operand
}

TEST_F(CommandStepTest, ArgumentsFollowTheSyntax) {
  SetCommandExecutor(&FakeExecutor);
  // Beep takes nothing and needs no parentheses; Alert box repeats texts.
  UseSyntax({{kArgEnd}}, {{kArgText, -1, 0, 1, 0, -1, -1}});
  unsigned char fixed[] = {2, 'h', 'i'};
  const ValueCell f = MakeFixedStringCell(10, fixed);
  SetVariableValue(nullptr, kVarProcess, P("f"), &f, nullptr, nullptr);
  Run("Beep\rAlert box(\"a\";f;\"c\")");
  EXPECT_EQ(FirstError(), 0);
  ASSERT_EQ(seen.calls, 2);
  EXPECT_EQ(seen.number, 2);
  EXPECT_EQ(seen.arguments, (std::vector<std::string>{"v:2", "v:2", "v:2"}));  // f as a text
}

TEST_F(CommandStepTest, ReferencesAndOptionalArguments) {
  SetCommandExecutor(&FakeExecutor);
  // Alert box(variable {; number}).
  UseSyntax({{kArgEnd}}, {{kArgVariable, -1, 0, 0, 0, 2, -1}, {kArgNumber, -1, 1, 0, 0, -1, -1}});
  Run("Alert box(v)\rAlert box(v;3)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(seen.arguments, (std::vector<std::string>{"r:9:v", "v:1"}));
}

TEST_F(CommandStepTest, SyntaxErrors) {
  SetCommandExecutor(&FakeExecutor);
  struct Case {
    const char* what;
    std::vector<Descriptor> alert;
    const char* line;
    int16_t error;
    // clang-format off
  } const cases[] = {
      {"missing parenthesis", {{kArgNumber}}, "Alert box", 1},
      {"wrong type", {{kArgNumber}}, "Alert box(\"x\")", 59},
      {"more arguments than the syntax", {{kArgNumber}}, "Alert box(1;2)", 59},
      {"a walk that comes back without reading", {{kArgNumber, 2}, {kArgDate, 1}}, "Alert box(\"x\")", 59},
  };
  // clang-format on
  for (const Case& c : cases) {
    UseSyntax({{kArgEnd}}, c.alert);
    ClearRecordedLanguageErrors();
    seen.calls = 0;
    Run(c.line);
    EXPECT_EQ(FirstError(), c.error) << c.what;
    EXPECT_EQ(seen.calls, 0) << c.what;
  }
}

TEST_F(CommandStepTest, DamagedSyntaxRecordsAreRefused) {
  CommandSyntax s;
  std::vector<uint8_t> bytes = Syntax({{kArgEnd}}, {{kArgNumber, 7, 0, 0, 0, 9, -5}});
  ASSERT_TRUE(ParseCommandSyntax(bytes.data(), int32_t(bytes.size()), 2, &s));
  EXPECT_EQ(s.descriptors[0].onMismatch, -1);  // links outside 1..N are none
  EXPECT_EQ(s.descriptors[0].next, -1);
  EXPECT_FALSE(ParseCommandSyntax(bytes.data(), int32_t(bytes.size()), 3, &s));  // beyond the table
  EXPECT_FALSE(ParseCommandSyntax(bytes.data(), int32_t(bytes.size()) - 1, 2, &s));  // cut record
  const uint32_t far = 100000;
  PutBig(bytes.data() + 4, far, 4);
  EXPECT_FALSE(ParseCommandSyntax(bytes.data(), int32_t(bytes.size()), 2, &s));
  std::vector<uint8_t> other = Syntax({{kArgEnd}}, {});
  PutBig(other.data() + 24, 0xFFFF, 2);  // a count of -1
  EXPECT_FALSE(ParseCommandSyntax(other.data(), int32_t(other.size()), 2, &s));
}

}  // namespace
