// The method services of the host entry over a structure of two tables:
// text and tokenized code run in the process, code made with its header,
// older and damaged streams converted or refused, code shown as text and a
// project method called with cells.
#include "commands/host/code_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "commands/host/token_code.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/runtime_mode.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/method_code.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "language/values/value_test_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_text_edit.h"
#include "resources/runtime/record_helpers.h"

namespace {

using tokentest::P;
using Bytes = std::vector<uint8_t>;

class CodeServicesTest : public tokentest::TokenStructureTest {
 protected:
  void SetUp() override {
    TokenStructureTest::SetUp();
    ClearRecordedLanguageErrors();
  }
  void TearDown() override {
    for (const TbxHandle h : handles_) TbxHandleDispose(h);
    for (const uint32_t id : ids_) HostObjectRelease(id);
    VQzVariables* t = SelectVariableTable(nullptr, kVarProcess);
    while (t && t->Count() > 0) {
      unsigned char name[32];
      t->NameAt(1, name);
      t->RemoveByName(name);
    }
    ClearRecordedLanguageErrors();
    TokenStructureTest::TearDown();
  }
  TbxHandle Keep(const Bytes& bytes) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    handles_.push_back(h);
    return h;
  }
  TbxHandle Text(const std::string& s) { return Keep(Bytes(s.begin(), s.end())); }
  uint32_t Register(ValueCell* cell, int32_t count = 1) {
    ids_.push_back(
        HostObjectRegister(HostObjectKind::kValueCell, cell, int32_t(sizeof(ValueCell)) * count));
    return ids_.back();
  }
  static Bytes Of(TbxHandle h) {
    Bytes b(size_t(TbxHandleGetSize(h)));
    if (!b.empty()) std::memcpy(b.data(), TbxHandleDeref(h), b.size());
    return b;
  }
  static double Number(const char* name) {
    ValueCell v;
    GetVariableValue(nullptr, kVarProcess, P(name), &v, nullptr, nullptr, nullptr);
    if (v.type == kValReal) return CellReal(v);
    if (v.type == kValLong) return CellLong(v);
    return -12345;
  }
  static PluginParamBlock Call(int16_t service, uint32_t pointer, int32_t paramA = 0) {
    PluginParamBlock b{};
    b.pointer = pointer;
    b.paramA = paramA;
    PluginCallback(service, &b);
    return b;
  }
  // A line of tokens: the 16-byte header (used length at 2, the rectangle
  // 1, 2, 3, 4 at 8) and the token bytes.
  static Bytes Line(const Bytes& tokens) {
    Bytes line(16, 0);
    const int16_t used = int16_t(tokens.size());
    std::memcpy(line.data() + 2, &used, 2);
    const int16_t rect[4] = {1, 2, 3, 4};
    std::memcpy(line.data() + 8, rect, 8);
    line.insert(line.end(), tokens.begin(), tokens.end());
    line.insert(line.end(), 4, 0);
    return line;
  }
  static Bytes Header(uint32_t magic, uint32_t version) {
    Bytes h(32, 0);
    const uint32_t words[3] = {magic, version, kTokenCodeMagic2};
    std::memcpy(h.data(), words, 12);
    return h;
  }
  static Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  std::vector<TbxHandle> handles_;
  std::vector<uint32_t> ids_;
};

TEST_F(CodeServicesTest, TextRunsAsAStatementOrAFunction) {
  EXPECT_EQ(Call(30, Text("vSum:=3+4*2").id).result, 0);
  EXPECT_EQ(Number("vSum"), 14);

  ValueCell result;
  const uint32_t cell = Register(&result);
  EXPECT_EQ(Call(31, Text("vSum*3").id, int32_t(cell)).result, 0);
  EXPECT_EQ(result.type, kValReal);
  EXPECT_EQ(CellReal(result), 42);

  // A runtime error pending before the call does not stop the code, and is
  // pending again afterwards; the mode flags come back as they were.
  RuntimeErrorCode = 17;
  SetRuntimeModeFlags(true, false, true);
  Call(30, Text("vAgain:=1").id);
  EXPECT_EQ(Number("vAgain"), 1);
  EXPECT_EQ(RuntimeErrorCode, 17);
  const RuntimeModeFlags modes = CurrentRuntimeModeFlags();
  EXPECT_EQ(modes.formMode, 1);
  EXPECT_EQ(modes.steppedOut, 1);
  SetRuntimeModeFlags(false, false, false);
  RuntimeErrorCode = 0;
  EXPECT_EQ(HostCodeCallDepth(), 0);
}

TEST_F(CodeServicesTest, TextRunsOnTheProcessVariablesAndNotInAQuietSection) {
  // Inside a dialog's variables the code writes the process's own.
  LanguageTaskState* task = CurrentLanguageTask();
  VQzVariables* own = task->currentVariables;
  VQzVariables* outer = task->outerVariables;
  auto* dialog = new VQzVariables;
  task->outerVariables = own;
  task->currentVariables = dialog;
  SetRuntimeModeFlags(false, true, false);
  Call(30, Text("vOwn:=5").id);
  EXPECT_EQ(task->currentVariables, dialog) << "the dialog's table is current again";
  EXPECT_EQ(dialog->Count(), 0);
  task->currentVariables = own;
  task->outerVariables = outer;
  SetRuntimeModeFlags(false, false, false);
  dialog->Release();
  EXPECT_EQ(Number("vOwn"), 5);

  // A quiet section of process 1 runs nothing, and answers 0.
  QuietSectionDepth = 1;
  ValueCell result = MakeLongCell(3);
  EXPECT_EQ(Call(30, Text("vQuiet:=1").id).result, 0);
  EXPECT_EQ(Call(31, Text("1+1").id, int32_t(Register(&result))).result, 0);
  QuietSectionDepth = 0;
  EXPECT_EQ(Number("vQuiet"), -12345);
  EXPECT_EQ(result.type, kValLong);
}

TEST_F(CodeServicesTest, MadeCodeCarriesItsHeaderAndRuns) {
  PluginParamBlock made = Call(82, Text("vTwice:=21*2").id);
  ASSERT_NE(made.paramA, 0);
  const TbxHandle code{uint32_t(made.paramA)};
  handles_.push_back(code);
  const Bytes bytes = Of(code);
  ASSERT_GT(bytes.size(), 48u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 32), Header(kTokenCodeMagic, kTokenCodeVersion));

  EXPECT_EQ(Call(83, code.id).result, 0);
  EXPECT_EQ(Number("vTwice"), 42);
  // A text without a statement makes no code.
  EXPECT_EQ(Call(82, Text("").id).paramA, 0);
  EXPECT_EQ(Call(82, Text("   ").id).paramA, 0);
}

TEST_F(CodeServicesTest, CodeEvaluatesIntoTheCell) {
  const PluginParamBlock made = Call(82, Text("6*7").id);
  ASSERT_NE(made.paramA, 0);
  handles_.push_back(TbxHandle{uint32_t(made.paramA)});
  ValueCell result;
  EXPECT_EQ(Call(84, uint32_t(made.paramA), int32_t(Register(&result))).result, 0);
  EXPECT_EQ(result.type, kValReal);
  EXPECT_EQ(CellReal(result), 42);
}

// Older streams: a process variable "abc" of the older layout takes 8 bytes,
// of the current one 6.
TEST_F(CodeServicesTest, OlderStreamsAreConvertedAndCurrentOnesKept) {
  const Bytes oldToken = {9, 0, 3, 'a', 'b', 'c', 0, 0};
  const Bytes newToken = {9, 0, 3, 'a', 'b', 'c'};
  struct Case {
    const char* what;
    Bytes code;
    Bytes after;
  } const cases[] = {
      {"a bare stream without 'QzT5' is of version 0", Line(oldToken), Line(newToken)},
      {"a header of version 1280", Cat(Header(kTokenCodeMagic, 1280), Line(oldToken)),
       Cat(Header(kTokenCodeMagic, kTokenCodeVersion), Line(newToken))},
      {"a header in the other byte order",
       Cat(Header(kTokenCodeMagicSwapped, 0x00050000), Line(oldToken)),
       Cat(Header(kTokenCodeMagic, kTokenCodeVersion), Line(newToken))},
      {"a current stream stays", Cat(Header(kTokenCodeMagic, kTokenCodeVersion), Line(newToken)),
       Cat(Header(kTokenCodeMagic, kTokenCodeVersion), Line(newToken))},
      {"a version above is current", Cat(Header(kTokenCodeMagic, 0x10000 + 1700), Line(newToken)),
       Cat(Header(kTokenCodeMagic, 0x10000 + 1700), Line(newToken))},
  };
  for (const Case& c : cases) {
    const TbxHandle h = Keep(c.code);
    EXPECT_EQ(Call(162, h.id).result, 0) << c.what;
    EXPECT_EQ(Of(h), c.after) << c.what;
  }
}

TEST_F(CodeServicesTest, DamagedStreamsAreRefusedAndLeftAsTheyWere) {
  Bytes pastTheEnd = Line({9, 0, 3, 'a', 'b', 'c'});
  pastTheEnd[2] = 40;                                 // used length beyond the handle
  Bytes shortToken = Line({9, 0, 9, 'a', 'b', 'c'});  // a name longer than its token
  struct Case {
    const char* what;
    Bytes code;
    int16_t error;
  } const cases[] = {
      {"shorter than a line header", Bytes(10, 0), -50},
      {"a header and no line", Header(kTokenCodeMagic, kTokenCodeVersion), -50},
      {"used length past the handle", pastTheEnd, -50},
      {"a current token past the used length",
       Cat(Header(kTokenCodeMagic, kTokenCodeVersion), shortToken), -50},
      {"a code no layout knows", Cat(Header(kTokenCodeMagic, kTokenCodeVersion), Line({40, 0})),
       -50},
      {"an older stream with an unknown literal", Line({2, 0, 7, 0}), -50},
  };
  for (const Case& c : cases) {
    const TbxHandle h = Keep(c.code);
    EXPECT_EQ(Call(162, h.id).result, c.error) << c.what;
    EXPECT_EQ(Of(h), c.code) << c.what;
    EXPECT_EQ(Call(83, h.id).result, c.error) << c.what << ": nothing runs";
  }
  EXPECT_EQ(Call(162, 0).result, -109);
  EXPECT_EQ(Call(83, 0).result, -109);
  EXPECT_EQ(Call(162, 0x7FFF1234).result, -109);
}

TEST_F(CodeServicesTest, CodeIsShownAsTextInANewRecord) {
  const PluginParamBlock made = Call(82, Text("vShown:=City+\"x\"").id);
  ASSERT_NE(made.paramA, 0);
  handles_.push_back(TbxHandle{uint32_t(made.paramA)});
  PluginParamBlock shown = Call(116, 0, made.paramA);
  EXPECT_EQ(shown.result, 0);
  TbxTextEdit edit = shown.pointer;
  ASSERT_NE(edit, 0u);
  const std::string text = TbxTextEditText(edit);
  EXPECT_NE(text.find("vShown"), std::string::npos) << text;
  EXPECT_NE(text.find("City"), std::string::npos) << text;
  EXPECT_NE(text.find("\"x\""), std::string::npos) << text;
  EXPECT_EQ(text.find('\x01'), std::string::npos) << "no style markers";
  TbxTextEditDispose(edit);

  // Damaged code gives an empty record and the error.
  shown = Call(116, 0, int32_t(Keep(Bytes(10, 0)).id));
  EXPECT_EQ(shown.result, -50);
  edit = shown.pointer;
  ASSERT_NE(edit, 0u);
  EXPECT_EQ(TbxTextEditText(edit), "");
  TbxTextEditDispose(edit);
}

TEST_F(CodeServicesTest, AProjectMethodIsCalledWithTheCells) {
  std::vector<uint8_t> table(44, 0);
  Procedure(table, 0, "Triple", 120);
  AddPseudo(TbxFourCC("CCQz"), 120, Bytes(10, 0));
  AddPseudo(TbxFourCC("TPQz"), 0, table);
  BuildProcedureIndexes(false);
  const std::string source = "$0:=$1*3\rvCalled:=$2";
  const TbxHandle lines = TokenizeTextLines(
      Tree(), reinterpret_cast<const unsigned char*>(source.data()), int32_t(source.size()));
  const TbxHandle packed = PackTokenizedLines(lines, true);
  AddPseudo(TbxFourCC("CCQz"), 120, Of(packed));
  TbxHandleDispose(packed);

  ValueCell cells[3];
  cells[1] = MakeLongCell(14);
  cells[1].reserved = 1;  // taken as a value
  cells[2] = MakeLongCell(5);
  PluginParamBlock b{};
  b.paramA = 120;
  b.pointer = Register(cells, 3);
  b.paramB = 2;
  PluginCallback(118, &b);
  EXPECT_EQ(Number("vCalled"), 5);
  EXPECT_EQ(cells[0].type, kValReal);
  EXPECT_EQ(CellReal(cells[0]), 42);
  EXPECT_EQ(cells[1].reserved, 0);
  ValueClear(&cells[0]);

  // Cells registered with room for fewer than paramB + 1 are refused.
  b.paramB = 3;
  PluginCallback(118, &b);
  EXPECT_EQ(b.result, -1);
  // Numbers outside the methods' range run nothing, not the method their
  // low 16 bits name (120).
  b.paramB = 2;
  cells[2] = MakeLongCell(99);  // a run would set vCalled to 99
  for (const int32_t number : {120 + 65536, 120 - 65536, 0, -1, 32768}) {
    b.paramA = number;
    b.result = 0;
    PluginCallback(118, &b);
    EXPECT_EQ(b.result, -1) << number;
    EXPECT_EQ(Number("vCalled"), 5) << number;
  }
  ValueClear(&cells[0]);
  // An unknown cell id runs nothing.
  PluginParamBlock f{};
  f.pointer = Text("vNever:=1").id;
  f.paramA = 0x7FFF0001;
  PluginCallback(31, &f);
  EXPECT_EQ(f.result, -1);
  EXPECT_EQ(Number("vNever"), -12345);
}

}  // namespace
