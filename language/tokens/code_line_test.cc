#include "language/tokens/code_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "language/tokens/token_test_support.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/swap_template.h"
#include "resources/pseudo/type_swappers.h"

namespace {

using tokentest::LineBytes;
using tokentest::LineOf;
using tokentest::P;

struct SizeCase {
  const char* name;
  TokenRecord token;
  int32_t size;
};

std::vector<SizeCase> EveryCode() {
  std::vector<SizeCase> cases;
  TokenRecord t;
  auto add = [&](const char* name, int32_t size) { cases.push_back({name, t, size}); };
  MakeOperatorToken(&t, 24), add("operator", 4);
  MakeNumberToken(&t, kTokCommand, 302), add("command", 4);
  MakeStringLiteral(&t, P("abc")), add("string literal, odd", 8);
  MakeStringLiteral(&t, P("abcd")), add("string literal, even", 10);
  MakeRealLiteral(&t, 1.5), add("real literal", 14);
  MakeDateLiteral(&t, 12, 5, 2003), add("date literal", 10);
  MakeLongLiteral(&t, kLiteralLong, 0x1F), add("long literal", 8);
  MakeLongLiteral(&t, kLiteralTime, 3600), add("time literal", 8);
  MakeSimpleToken(&t, kTokLiteral), t.bytes[2] = kLiteralWide, add("wide literal", 12);
  const int16_t path[5] = {2, 3, 4, 5, 6};
  MakeFieldToken(&t, 1, 2, path, 0), add("field", 8);
  MakeFieldToken(&t, 1, 2, path, 5), add("field of 5 steps", 18);
  for (uint8_t c :
       {4, 5, 6, 7, 12, 14, 15, 16, 17, 18, 19, 20, 21, 24, 25, 28, 29, 30, 31, 32, 33, 34}) {
    MakeSimpleToken(&t, c), add("no payload", 2);
  }
  MakeNameToken(&t, kTokProcessVariable, P("a")), add("process variable", 4);
  MakeNameToken(&t, kTokMethodCall, P("Method")), add("method call", 10);
  MakeNumberToken(&t, kTokParameter, -1), add("parameter", 4);
  MakeNameToken(&t, kTokPluginCommand, P(std::string("\x02\x00\x0c\x00\x05", 5))),
      add("plug-in reference", 8);
  MakeTextToken(&t, kTokComment, P("note")), add("comment", 10);
  MakeNameToken(&t, kTokLocalVariable, P("total")), add("local", 8);
  MakeTextToken(&t, kTokUnresolved, P("x'y")), add("unresolved", 8);
  MakeNameToken(&t, kTokInterprocessVariable, P("shared")), add("interprocess", 10);
  MakeNameToken(&t, kTokNamedConstant, P(std::string("\x02\x00\x07\x00\x03", 5))),
      add("constant", 8);
  return cases;
}

TEST(CodeLineTest, EveryTokenAppendsAndReadsBackAtItsSize) {
  for (const SizeCase& c : EveryCode()) {
    TbxHandle line = NewCodeLine();
    TokenStreamAppend(line, c.token);
    ASSERT_EQ(CodeMemoryError(), 0) << c.name;
    EXPECT_EQ(CodeLineUsedLength(line), c.size) << c.name;
    EXPECT_EQ(TbxHandleGetSize(line), 16 + c.size + 4) << c.name;
    TokenRecord back;
    int32_t at = 0;
    TokenStreamRead(line, &back, &at);
    EXPECT_EQ(at, c.size) << c.name;
    EXPECT_EQ(std::memcmp(back.bytes, c.token.bytes, c.size), 0) << c.name;
    TokenStreamRead(line, &back, &at);
    EXPECT_EQ(back.code(), kTokEndOfLine) << c.name;
    EXPECT_EQ(at, c.size) << c.name;
    TbxHandleDispose(line);
  }
}

// The resource layer's swapper walks the same sizes: a command token after
// each token has its number converted at the offset this reader gives it.
TEST(CodeLineTest, TheSwapperWalksTheSameSizes) {
  std::ifstream in("../resources/app/ByteSwap.txt", std::ios::binary);
  ASSERT_TRUE(in);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(LoadSwapTemplatesFromText(text.data(), int32_t(text.size())), 0);
  for (const SizeCase& c : EveryCode()) {
    TbxHandle line = NewCodeLine();
    TokenStreamAppend(line, c.token);
    TokenRecord command;
    MakeNumberToken(&command, kTokCommand, 0x0102);
    TokenStreamAppend(line, command);
    std::vector<uint8_t> body = LineBytes(line);
    // A resource of one line: head, count -1, length, the line.
    std::vector<uint8_t> res(10, 0);
    const int16_t count = -1;
    std::memcpy(res.data() + 8, &count, 2);
    const uint16_t length = uint16_t(body.size() - 2);
    res.push_back(uint8_t(length & 0xFF));
    res.push_back(uint8_t(length >> 8));
    res.insert(res.end(), body.begin(), body.end() - 2);
    const std::vector<uint8_t> native = res;
    SwapResourceToFile(true, TbxFourCC("CCQz"), int32_t(res.size()), res.data());
    EXPECT_FALSE(SwapErrorFlag) << c.name;
    const size_t number = 12 + 16 + c.size + 2;
    EXPECT_EQ(res[number], 0x01) << c.name;
    EXPECT_EQ(res[number + 1], 0x02) << c.name;
    SwapResourceFromFile(true, TbxFourCC("CCQz"), int32_t(res.size()), res.data());
    EXPECT_EQ(res, native) << c.name;
    TbxHandleDispose(line);
  }
  ResetSwapTemplates();
}

TEST(CodeLineTest, AStringOf80CharactersTakes86BytesAndReadsWhole) {
  const std::string s(80, 'x');
  TokenRecord t;
  MakeStringLiteral(&t, P(s));
  TbxHandle line = LineOf({t});
  EXPECT_EQ(CodeLineUsedLength(line), 86);
  TokenRecord back;
  int32_t at = 0;
  TokenStreamRead(line, &back, &at);
  EXPECT_EQ(back.byte(4), 80);
  EXPECT_EQ(std::memcmp(back.bytes + 5, s.data(), 80), 0);
  TbxHandleDispose(line);
}

TEST(CodeLineTest, AnEmptyLineReadsAsOneEndOfLine) {
  TbxHandle line = NewCodeLine();
  TokenRecord back;
  back.bytes[0] = 3;
  int32_t at = 0;
  TokenStreamRead(line, &back, &at);
  EXPECT_EQ(back.code(), kTokEndOfLine);
  EXPECT_EQ(at, 0);
  const uint8_t* token = nullptr;
  TokenStreamNext(line, &token, &at);
  EXPECT_EQ(token[0], kTokEndOfLine);
  TbxHandleDispose(line);
}

TEST(CodeLineTest, RealLiteralsAreStoredBigEndianAndReadWidened) {
  TokenRecord t;
  MakeRealLiteral(&t, 1.0);
  TbxHandle line = LineOf({t});
  const std::vector<uint8_t> bytes = LineBytes(line);
  const uint8_t one[10] = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data() + 16 + 4, one, 10), 0);
  // The interpreter's reader hands out scratch records in turn.
  TbxHandleLock(line);
  const uint8_t* first = nullptr;
  const uint8_t* second = nullptr;
  int32_t at = 0;
  TokenStreamNext(line, &first, &at);
  at = 0;
  TokenStreamNext(line, &second, &at);
  EXPECT_NE(first, second);
  double v;
  std::memcpy(&v, second + 4, 8);
  EXPECT_EQ(v, 1.0);
  TbxHandleDispose(line);
}

// Damaged lines read as ending early, never past their used length or handle.
TEST(CodeLineTest, DamagedTokensReadAsEndOfLine) {
  struct Case {
    const char* name;
    std::vector<uint8_t> tokens;
    int16_t used;      // -2: the tokens' size
    int32_t position;  // where the reader is left after the first read
  };
  const Case cases[] = {
      {"code 10 steps over its head", {10, 0, 4, 0}, -2, 2},
      {"code 40 steps over its head", {40, 0, 4, 0}, -2, 2},
      {"head past the used length", {9, 0}, -2, 2},
      {"body past the used length", {26, 0, 9, 'a'}, -2, 4},
      {"field of 6 steps", {3, 0, 1, 0, 1, 0, 6, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, -2, 20},
      {"literal of type 7", {2, 0, 7, 0, 0, 0, 0, 0}, -2, 8},
      {"used length past the handle", {4, 0}, 200, 0},
  };
  for (const Case& c : cases) {
    TbxHandle line = tokentest::RawLine(c.tokens, c.used == -2 ? int16_t(c.tokens.size()) : c.used);
    TokenRecord back;
    int32_t at = 0;
    TokenStreamRead(line, &back, &at);
    EXPECT_EQ(back.code(), kTokEndOfLine) << c.name;
    EXPECT_EQ(at, c.position) << c.name;
    TbxHandleLock(line);
    const uint8_t* token = nullptr;
    at = 0;
    TokenStreamNext(line, &token, &at);
    EXPECT_EQ(token[0], kTokEndOfLine) << c.name;
    EXPECT_EQ(at, c.position) << c.name;
    TbxHandleDispose(line);
  }
}

TEST(CodeLineTest, TheOldLayoutCutsPathsAndHasFixedNameSizes) {
  // A field reference of 6 steps: cut to 5 in the record, 18 bytes read.
  std::vector<uint8_t> field = {3, 0, 1, 0, 2, 0, 6, 0};
  for (int i = 0; i < 6; ++i) field.insert(field.end(), {uint8_t(10 + i), 0});
  // A process variable of 3 characters in 8 bytes, one of 9 in 14, a method
  // call of 18, then a named constant, which the old layout does not have.
  std::vector<uint8_t> tokens = field;
  tokens.resize(18);
  tokens.insert(tokens.end(), {9, 0, 3, 'a', 'b', 'c', 0, 0});
  tokens.insert(tokens.end(), {9, 0, 9, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0, 0});
  std::vector<uint8_t> call(18, 0);
  call[0] = 11, call[2] = 4, call[3] = 'M', call[4] = 'e', call[5] = 't', call[6] = 'h';
  tokens.insert(tokens.end(), call.begin(), call.end());
  tokens.insert(tokens.end(), {36, 0, 1, 'k', 0, 0});
  TbxHandle line = tokentest::RawLine(tokens, int16_t(tokens.size()));
  OldTokenRecord r;
  int32_t at = 0;
  TokenStreamReadOld(line, &r, &at);
  EXPECT_EQ(r.code(), kTokField);
  EXPECT_EQ(r.bytes[6], 5);
  EXPECT_EQ(at, 18);
  TbxHandle converted = NewCodeLine();
  TokenStreamAppend(converted, r);
  EXPECT_EQ(CodeLineUsedLength(converted), 18);
  TokenStreamReadOld(line, &r, &at);
  EXPECT_EQ(at, 26);
  EXPECT_EQ(r.bytes[2], 3);
  TokenStreamReadOld(line, &r, &at);
  EXPECT_EQ(at, 40);
  EXPECT_EQ(r.bytes[2], 9);
  TokenStreamAppend(converted, r);
  EXPECT_EQ(CodeLineUsedLength(converted), 18 + 12);
  TokenStreamReadOld(line, &r, &at);
  EXPECT_EQ(r.code(), kTokMethodCall);
  EXPECT_EQ(at, 58);
  TokenStreamReadOld(line, &r, &at);
  EXPECT_EQ(r.code(), kTokEndOfLine);
  TbxHandleDispose(line);
  TbxHandleDispose(converted);
}

TEST(CodeLineTest, GrowingAppendKeepsItsCapacityAndSurvivesAShortage) {
  TbxHandle line = NewCodeLine();
  const int16_t first = CodeLineBeginGrowing(line);
  EXPECT_EQ(TbxHandleGetSize(line), 1024);
  TokenRecord t;
  MakeStringLiteral(&t, P(std::string(80, 'y')));
  for (int i = 0; i < 11; ++i) TokenStreamAppendGrowing(line, t);
  EXPECT_EQ(CodeLineUsedLength(line), 11 * 86);
  EXPECT_EQ(TbxHandleGetSize(line), 1024);
  // The twelfth would leave fewer than 20 bytes: the growth fails here.
  tbx::FailAllocation(1);
  TokenStreamAppendGrowing(line, t);
  EXPECT_NE(CodeMemoryError(), 0);
  EXPECT_EQ(CodeLineUsedLength(line), 11 * 86);
  tbx::ResetMemoryControls();
  TokenStreamAppendGrowing(line, t);
  EXPECT_EQ(CodeMemoryError(), 0);
  EXPECT_EQ(TbxHandleGetSize(line), 2048);
  CodeLineEndGrowing(line, first);
  EXPECT_EQ(TbxHandleGetSize(line), 16 + 12 * 86 + 4);
  EXPECT_EQ(LineBytes(line)[0], 0);
  TbxHandleDispose(line);
}

TEST(CodeLineTest, AFailedAppendLeavesTheLine) {
  TokenRecord t;
  MakeOperatorToken(&t, 1);
  TbxHandle line = LineOf({t});
  tbx::FailAllocation(1, true);
  TokenStreamAppend(line, t);
  tbx::ResetMemoryControls();
  EXPECT_NE(CodeMemoryError(), 0);
  EXPECT_EQ(CodeLineUsedLength(line), 4);
  EXPECT_EQ(TbxHandleGetSize(line), 24);
  TbxHandleDispose(line);
}

}  // namespace
