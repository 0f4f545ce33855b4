// The fixture of the tests that run method text against the program's own
// resource file: its command names, argument syntax and executor installed,
// the process variables emptied after each test.
#pragma once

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

namespace method_text_test {

using tokentest::P;

class MethodTextTest : public tokentest::TokenStructureTest {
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
    ExecuteFormMethod(lines, int16_t(-CodeLineCount(lines)), nullptr, 0, 0, 0, nullptr, -1, nullptr,
                      1);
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
  static std::string TextOf(const char* name) {
    const ValueCell v = Value(name);
    unsigned char s[256] = {0};
    if (v.type == kValText || v.type == kValFixedString) ValueGetStr255(&v, s);
    return std::string(s + 1, s + 1 + s[0]);
  }
  static double Number(const char* name) {
    const ValueCell v = Value(name);
    return v.type == kValLong ? CellLong(v) : (v.type == kValReal ? CellReal(v) : -12345);
  }
};

}  // namespace method_text_test
