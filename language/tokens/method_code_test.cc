#include "language/tokens/method_code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "language/dialogs/dialog_services.h"
#include "language/dialogs/runtime_mode.h"
#include "language/tokens/code_line.h"
#include "language/tokens/token_test_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/swap_template.h"
#include "resources/pseudo/type_swappers.h"

namespace {

using tokentest::LineOf;
using tokentest::P;

std::vector<uint8_t> BytesOf(TbxHandle h) { return tokentest::LineBytes(h); }

TbxHandle ArrayOf(std::initializer_list<TbxHandle> lines) {
  TbxHandle array = TbxHandleNew(int32_t(4 * lines.size()));
  int i = 0;
  for (TbxHandle line : lines)
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(array)) + 4 * i++, &line.id, 4);
  return array;
}

// Three lines: a:=1, an empty line, a command call with a string.
TbxHandle ThreeLines() {
  TokenRecord a, assign, one, command, text;
  MakeNameToken(&a, kTokProcessVariable, P("a"));
  MakeSimpleToken(&assign, kTokAssign);
  MakeRealLiteral(&one, 1.0);
  MakeNumberToken(&command, kTokCommand, 41);
  MakeStringLiteral(&text, P("hello"));
  return ArrayOf({LineOf({a, assign, one}), NewCodeLine(), LineOf({command, text})});
}

std::vector<uint8_t> TokensOf(TbxHandle line) {
  std::vector<uint8_t> all = BytesOf(line);
  const int32_t used = CodeLineTokenBytes(line);
  return std::vector<uint8_t>(all.begin() + 16, all.begin() + 16 + used);
}

TEST(MethodCodeTest, PackAndUnpackRoundTrip) {
  TbxHandle lines = ThreeLines();
  std::vector<std::vector<uint8_t>> before;
  for (int i = 0; i < 3; ++i) before.push_back(TokensOf(CodeLineAt(lines, i)));
  TbxHandle packed = PackTokenizedLines(lines, true);
  const std::vector<uint8_t> bytes = BytesOf(packed);
  const int16_t head[5] = {80, 40, 400, 400, -3};
  ASSERT_GE(bytes.size(), 10u);
  EXPECT_EQ(std::memcmp(bytes.data(), head, 10), 0);
  // Each record is the used length + 18.
  int16_t firstLength;
  std::memcpy(&firstLength, bytes.data() + 10, 2);
  EXPECT_EQ(firstLength, int16_t(before[0].size() + 18));

  TbxHandle out;
  int16_t count = 0;
  uint8_t header[8];
  UnpackCodeResource(bytes.data(), int32_t(bytes.size()), &out, &count, header);
  ASSERT_TRUE(out);
  EXPECT_EQ(count, -3);
  EXPECT_EQ(std::memcmp(header, head, 8), 0);
  ASSERT_EQ(CodeLineCount(out), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TokensOf(CodeLineAt(out, i)), before[size_t(i)]) << "line " << i;
    EXPECT_EQ(TbxHandleGetSize(CodeLineAt(out, i)), int32_t(before[size_t(i)].size() + 18));
  }
  DisposeCodeLines(out);
  TbxHandleDispose(packed);
}

// Damaged resources give no lines and -1, with nothing left allocated.
TEST(MethodCodeTest, DamagedResourcesGiveNoLines) {
  TbxHandle packed = PackTokenizedLines(ThreeLines(), true);
  const std::vector<uint8_t> good = BytesOf(packed);
  TbxHandleDispose(packed);
  int16_t firstLength;
  std::memcpy(&firstLength, good.data() + 10, 2);
  const size_t second = 12 + size_t(firstLength);
  struct Case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"second line running past the end", second, {0xF0, 0x00}},
      {"a line length of 0", second, {0x00, 0x00}},
      {"a record shorter than a line header", second, {15, 0}},
      {"a used length past its record", 12 + 2, {0x7F, 0x00}},
      {"more lines than the resource holds", 8, {0x30, 0x8F}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    std::memcpy(bad.data() + c.at, c.bytes.data(), c.bytes.size());
    const int64_t handlesBefore = tbx::LiveHandleCount();
    TbxHandle out;
    int16_t count = 7;
    uint8_t header[8];
    UnpackCodeResource(bad.data(), int32_t(bad.size()), &out, &count, header);
    EXPECT_FALSE(out) << c.name;
    EXPECT_EQ(count, 0) << c.name;
    EXPECT_EQ(CodeMemoryError(), -1) << c.name;
    EXPECT_EQ(tbx::LiveHandleCount(), handlesBefore) << c.name;
  }
}

// A method of a foreign-order structure: big-endian as the file holds it,
// swapped by the resource layer, reads as the native tokens.
TEST(MethodCodeTest, AForeignOrderMethodReadsTheSameTokens) {
  std::ifstream in("../resources/app/ByteSwap.txt", std::ios::binary);
  ASSERT_TRUE(in);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(LoadSwapTemplatesFromText(text.data(), int32_t(text.size())), 0);
  // One line: command 302, field 2 of table 1 through one step (field 3).
  std::vector<uint8_t> res = {0, 80, 0, 40, 1, 0x90, 1, 0x90, 0xFF, 0xFF, 0, 16 + 4 + 10 + 2};
  std::vector<uint8_t> line = {0, 0, 0, 14, 0, 0, 0, 0, 0, 50, 0, 50, 0, 250, 1, 0x5E};
  line.insert(line.end(), {1, 0, 0x01, 0x2E});
  line.insert(line.end(), {3, 0, 0, 2, 0, 1, 0, 1, 0, 3});
  line.insert(line.end(), {0, 0});
  res.insert(res.end(), line.begin(), line.end());
  SwapResourceFromFile(true, TbxFourCC("CCQz"), int32_t(res.size()), res.data());
  ASSERT_FALSE(SwapErrorFlag);
  TbxHandle out;
  int16_t count = 0;
  uint8_t header[8];
  UnpackCodeResource(res.data(), int32_t(res.size()), &out, &count, header);
  ResetSwapTemplates();
  ASSERT_TRUE(out);
  EXPECT_EQ(count, -1);
  TokenRecord t;
  int32_t at = 0;
  TokenStreamRead(CodeLineAt(out, 0), &t, &at);
  EXPECT_EQ(t.code(), kTokCommand);
  EXPECT_EQ(t.Get16(2), 302);
  TokenStreamRead(CodeLineAt(out, 0), &t, &at);
  EXPECT_EQ(t.code(), kTokField);
  EXPECT_EQ(t.Get16(2), 2);
  EXPECT_EQ(t.Get16(4), 1);
  EXPECT_EQ(t.Get16(6), 1);
  EXPECT_EQ(t.Get16(8), 3);
  TokenStreamRead(CodeLineAt(out, 0), &t, &at);
  EXPECT_EQ(t.code(), kTokEndOfLine);
  DisposeCodeLines(out);
}

class AppProceduresTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    const TbxFileSpec fileSpec = FileSpecOf("App.rsr");
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ref_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    ASSERT_GT(ref_, 0);
    // 'TPQz' 0: "Zeta" (method 7), "Alpha" (method 5); only 5 has code.
    std::vector<uint8_t> table(2 * 44, 0);
    auto entry = [&](int i, const char* name, int16_t number) {
      table[size_t(i * 44)] = uint8_t(std::strlen(name));
      std::memcpy(table.data() + i * 44 + 1, name, std::strlen(name));
      std::memcpy(table.data() + i * 44 + 32, &number, 2);
    };
    entry(0, "Zeta", 7);
    entry(1, "Alpha", 5);
    Add(TbxFourCC("TPQz"), 0, table);
    TokenRecord t;
    MakeOperatorToken(&t, 3);
    TbxHandle packed = PackTokenizedLines(ArrayOf({LineOf({t})}), true);
    Add(TbxFourCC("CCQz"), 5, BytesOf(packed));
    TbxHandleDispose(packed);
  }
  void TearDown() override {
    TbxResourceFileClose(ref_);
    PseudoTest::TearDown();
  }
  static void Add(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, type, id, nullptr);
  }
  int16_t ref_ = 0;
};

TEST_F(AppProceduresTest, AProcedureAskedTwiceLoadsOnce) {
  TbxHandle directory = LoadAppProcedureDirectory();
  ASSERT_TRUE(directory);
  ASSERT_EQ(TbxHandleGetSize(directory), 80);
  // Sorted by name: Alpha first.
  EXPECT_EQ(static_cast<uint8_t*>(TbxHandleDeref(directory))[1], 'A');
  int16_t count = 0, number = 0;
  TbxHandle first = FindAppProcedureCode(directory, P("Alpha"), &count, &number);
  ASSERT_TRUE(first);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(number, 5);
  TbxHandle second = FindAppProcedureCode(directory, P("Alpha"), &count, &number);
  EXPECT_EQ(second, first);
  // A procedure without code, and one that does not exist.
  EXPECT_FALSE(FindAppProcedureCode(directory, P("Zeta"), &count, &number));
  EXPECT_FALSE(FindAppProcedureCode(directory, P("Beta"), &count, &number));
  EXPECT_EQ(number, 0);
  const int64_t handles = tbx::LiveHandleCount();
  ReleaseAppProcedureDirectory(directory);
  EXPECT_EQ(tbx::LiveHandleCount(), handles - 3);  // the array, its line, the directory
}

TEST_F(AppProceduresTest, InsideAnApplicationDialogCodeComesFromTheChain) {
  int16_t count = 0;
  uint8_t header[8];
  EXPECT_FALSE(GetCodeResourceInfo(5, &count, header));  // no structure open
  SetMethodCodeFromApplication(true);
  TbxHandle lines = GetCodeResourceInfo(5, &count, header);
  SetMethodCodeFromApplication(false);
  ASSERT_TRUE(lines);
  EXPECT_EQ(count, -1);
  DisposeCodeLines(lines);
}

TEST_F(AppProceduresTest, TheDialogServicesSendADialogFormsCodeToTheChain) {
  // As the program starts: the dialogs tell the code loader when a dialog
  // of the program runs its form.
  InstallDialogServices();
  EXPECT_FALSE(MethodCodeFromApplication());
  uint8_t saved[3];
  SaveRuntimeModeFlags(saved, true, true, false);
  EXPECT_TRUE(MethodCodeFromApplication());
  int16_t count = 0;
  uint8_t header[8];
  TbxHandle lines = GetCodeResourceInfo(5, &count, header);
  RestoreRuntimeModeFlags(saved);
  EXPECT_FALSE(MethodCodeFromApplication());
  RemoveDialogServices();
  ASSERT_TRUE(lines);
  EXPECT_EQ(count, -1);
  DisposeCodeLines(lines);
}

}  // namespace
