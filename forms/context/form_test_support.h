// The forms tests' fixture: a structure with two tables (the language's
// token fixture), methods written as text and stored as method resources,
// and the process variables they write.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "kernel/system/host_services.h"
#include "language/tokens/method_code.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/tokens/tokenizer.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"

namespace formtest {

class FormsTest : public tokentest::TokenStructureTest {
 protected:
  void SetUp() override {
    TokenStructureTest::SetUp();
    // Variable pointers compare their names through the host entry.
    SetHostServiceEntry(&PluginCallback);
  }
  void TearDown() override {
    SetHostServiceEntry(nullptr);
    VQzVariables* t = SelectVariableTable(nullptr, kVarProcess);
    while (t && t->Count() > 0) {
      unsigned char name[32];
      t->NameAt(1, name);
      t->RemoveByName(name);
    }
    TokenStructureTest::TearDown();
  }
  // Stores text (lines split at CR) as method resource number.
  void Method(int16_t number, const std::string& text) {
    TbxHandle lines = TokenizeTextLines(Tree(), reinterpret_cast<const unsigned char*>(text.data()),
                                        int32_t(text.size()));
    TbxHandle packed = PackTokenizedLines(lines, true);
    std::vector<uint8_t> bytes(size_t(TbxHandleGetSize(packed)));
    std::memcpy(bytes.data(), TbxHandleDeref(packed), bytes.size());
    TbxHandleDispose(packed);
    AddPseudo(TbxFourCC("CCQz"), number, bytes);
  }
  // Sets process variables to long integers.
  static void SetNumbers(std::initializer_list<const char*> names, int32_t value = 0) {
    for (const char* name : names) {
      ValueCell v;
      v.type = kValLong;
      SetCellLong(v, value);
      SetVariableValue(nullptr, kVarProcess, tokentest::P(name), &v, nullptr, nullptr);
    }
  }
  // A process variable's number (reals and long integers), -1 when missing.
  static double Number(const char* name) {
    ValueCell v;
    if (!GetVariableValue(nullptr, kVarProcess, tokentest::P(name), &v, nullptr, nullptr, nullptr))
      return -1;
    double n = -1;
    if (v.type == kValReal) n = CellReal(v);
    if (v.type == kValLong) n = CellLong(v);
    ValueClear(&v);
    return n;
  }
};

}  // namespace formtest
