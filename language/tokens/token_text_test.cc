#include "language/tokens/token_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/tokens/code_line.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/tokens/token_test_support.h"

namespace {

using tokentest::P;

class TokenTextTest : public tokentest::TokenStructureTest {
 protected:
  std::string Render(const TokenRecord& t, int16_t* style = nullptr) {
    unsigned char out[256];
    TokenToPString(Tree(), t, out, 256, nullptr, style);
    return std::string(reinterpret_cast<char*>(out + 1), out[0]);
  }
  // Every kind of token the tokenizer writes, one of each.
  std::vector<TokenRecord> EveryToken() {
    std::vector<TokenRecord> all;
    TokenRecord t;
    for (uint8_t op = 0; op <= 24; ++op) MakeOperatorToken(&t, op), all.push_back(t);
    MakeNumberToken(&t, kTokCommand, 2), all.push_back(t);
    MakeStringLiteral(&t, P("hello, world")), all.push_back(t);
    MakeRealLiteral(&t, 1.5), all.push_back(t);
    MakeDateLiteral(&t, 12, 5, 2003), all.push_back(t);
    MakeLongLiteral(&t, kLiteralLong, 31), all.push_back(t);
    MakeLongLiteral(&t, kLiteralTime, 3600 + 120 + 3), all.push_back(t);
    const int16_t path[1] = {2};
    MakeFieldToken(&t, 1, 2, path, 1), all.push_back(t);
    MakeFieldToken(&t, 2, 1, nullptr, 0), all.push_back(t);
    MakeFieldToken(&t, 0, 1, nullptr, 0), all.push_back(t);
    for (uint8_t c : {4, 5, 6, 7, 12, 24, 25, 28, 33, 34}) MakeSimpleToken(&t, c), all.push_back(t);
    for (uint8_t c : {14, 15, 16, 17, 18, 19, 20, 21, 29, 30, 31, 32})
      MakeSimpleToken(&t, c), all.push_back(t);
    MakeNameToken(&t, kTokProcessVariable, P("counter")), all.push_back(t);
    MakeNameToken(&t, kTokMethodCall, P("Greet")), all.push_back(t);
    MakeNumberToken(&t, kTokParameter, 3), all.push_back(t);
    MakeNameToken(&t, kTokPluginCommand, P(std::string("\x02\x0c\x00\x05\x00", 5))),
        all.push_back(t);
    MakeTextToken(&t, kTokComment, P("a note")), all.push_back(t);
    MakeNameToken(&t, kTokLocalVariable, P("total")), all.push_back(t);
    MakeTextToken(&t, kTokUnresolved, P("nothing'here")), all.push_back(t);
    MakeNameToken(&t, kTokInterprocessVariable, P("shared")), all.push_back(t);
    MakeNameToken(&t, kTokNamedConstant, P(std::string("\x02\x07\x00\x02\x00", 5))),
        all.push_back(t);
    return all;
  }
};

TEST_F(TokenTextTest, EveryTokenRenderedReadsBackAsItself) {
  for (const TokenRecord& t : EveryToken()) {
    const std::string text = Render(t);
    const std::vector<uint8_t> back = Tokens(text);
    // The token as a line stores it (a real narrowed to its stored form).
    TbxHandle line = tokentest::LineOf({t});
    const std::vector<uint8_t> all = tokentest::LineBytes(line);
    TbxHandleDispose(line);
    const std::vector<uint8_t> storedBytes(all.begin() + 16, all.end() - 4);
    EXPECT_EQ(back, storedBytes) << "code " << int(t.code()) << " rendered \"" << text << "\"";
  }
}

TEST_F(TokenTextTest, RenderingsAndClasses) {
  TokenRecord t;
  int16_t style = -1;
  MakeFieldToken(&t, 5, 1, nullptr, 0);
  EXPECT_EQ(Render(t, &style), "");
  EXPECT_EQ(style, kStyleBadField);
  const int16_t last[1] = {1};
  MakeFieldToken(&t, 1, 2, last, 1);
  EXPECT_EQ(Render(t, &style), "[Customers]Name'Last");
  EXPECT_EQ(style, kStyleField);
  MakeNumberToken(&t, kTokParameter, -1);
  EXPECT_EQ(Render(t, &style), "$");
  EXPECT_EQ(style, kStyleParameter);
  MakeOperatorToken(&t, 8);
  EXPECT_EQ(Render(t), "\xCA&\xCA");
  MakeStringLiteral(&t, P("a\tb"));
  EXPECT_EQ(Render(t), "\"a\tb\"");
  unsigned char out[256];
  LiteralText(t, out, 256);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "\"a\\tb\"");
  MakeStringLiteral(&t, P(std::string("q\"\\\x01", 4)));
  LiteralText(t, out, 256);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "\"q\\\"\\\\\\x01\"");
  int16_t kind = -1;
  MakeSimpleToken(&t, TokIf);
  TokenToPString(Tree(), t, out, 256, &kind, &style);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(style, kStyleKeyword);
  // The capacity cuts the text.
  MakeNameToken(&t, kTokProcessVariable, P("abcdef"));
  TokenToPString(Tree(), t, out, 4, nullptr, nullptr);
  EXPECT_EQ(out[0], 3);
}

TEST_F(TokenTextTest, LineToTextLocatesAToken) {
  TokenRecord a, assign, b;
  MakeNameToken(&a, kTokProcessVariable, P("alpha"));
  MakeSimpleToken(&assign, kTokAssign);
  MakeNameToken(&b, kTokProcessVariable, P("beta"));
  TbxHandle line = tokentest::LineOf({a, assign, b});
  TbxHandle text;
  int32_t offset = -1, length = -1;
  ASSERT_TRUE(LineToText(&text, Tree(), line, 8 + 2, &offset, &length));
  EXPECT_EQ(std::string(static_cast<char*>(TbxHandleDeref(text)), size_t(TbxHandleGetSize(text))),
            "alpha:=beta");
  EXPECT_EQ(offset, 5);
  EXPECT_EQ(length, 2);
  TbxHandleDispose(text);
  TbxTextEdit edit = 0;
  ShowLineWithToken(&edit, Tree(), line, 8 + 2 + 1, true);
  ASSERT_NE(edit, 0);
  EXPECT_EQ(TbxTextEditText(edit), "alpha:=beta");
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 11);
  TbxTextEditDispose(edit);
  TbxHandleDispose(line);
}

TEST_F(TokenTextTest, UnicodeTextMarksEachToken) {
  TokenRecord c1, s, c2, p;
  MakeTextToken(&c1, kTokComment, P("one"));
  MakeStringLiteral(&s, P("t\tx"));
  MakeTextToken(&c2, kTokComment, P("two"));
  MakeNumberToken(&p, kTokParameter, -1);
  TbxHandle line = tokentest::LineOf({c1, s, c2, p});
  CTokens2Text r(line, Tree());
  std::u16string text;
  r.GetText(&text);
  const std::u16string nbsp(1, u'\u00A0');
  const std::u16string want = std::u16string(u"\x01\x0A\x01") + nbsp + nbsp + u"`one" +
                              u"\x01\x01\x01\"t\\tx\"" + u"\x01\x0A\x01two" + u"\x01\x0C\x01$";
  EXPECT_EQ(text, want);
  TbxHandleDispose(line);
}

}  // namespace
