#include "language/tokens/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/tokens/code_line.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/tokens/token_test_support.h"
#include "language/tokens/token_text.h"

namespace {

using tokentest::P;

std::vector<uint8_t> TokensOf(TbxHandle line) {
  const std::vector<uint8_t> all = tokentest::LineBytes(line);
  const int32_t used = CodeLineTokenBytes(line);
  return std::vector<uint8_t>(all.begin() + 16, all.begin() + 16 + used);
}

class ParserTest : public tokentest::TokenStructureTest {
 protected:
  std::vector<uint8_t> Parse(const std::u16string& text, int32_t* status = nullptr) {
    CParser parser;
    const int32_t s = parser.Parse(Tree(), text, false);
    if (status) *status = s;
    return TokensOf(parser.codeLine());
  }
};

TEST_F(ParserTest, RenderedTextParsesBackToTheSameTokens) {
  TokenRecord t;
  std::vector<TokenRecord> tokens;
  const int16_t path[1] = {2};
  MakeNameToken(&t, kTokProcessVariable, P("sum")), tokens.push_back(t);
  MakeSimpleToken(&t, kTokAssign), tokens.push_back(t);
  MakeFieldToken(&t, 1, 2, path, 1), tokens.push_back(t);
  MakeOperatorToken(&t, 0), tokens.push_back(t);
  MakeRealLiteral(&t, 2.25), tokens.push_back(t);
  MakeOperatorToken(&t, 8), tokens.push_back(t);
  MakeStringLiteral(&t, P(std::string("tab\there \"q\" \x01", 14))), tokens.push_back(t);
  MakeOperatorToken(&t, 21), tokens.push_back(t);
  MakeFieldToken(&t, 2, 1, nullptr, 0), tokens.push_back(t);
  MakeOperatorToken(&t, 22), tokens.push_back(t);
  MakeFieldToken(&t, 0, 1, nullptr, 0), tokens.push_back(t);
  MakeSimpleToken(&t, kTokSeparator), tokens.push_back(t);
  MakeNumberToken(&t, kTokParameter, 2), tokens.push_back(t);
  MakeNameToken(&t, kTokLocalVariable, P("tmp")), tokens.push_back(t);
  MakeNameToken(&t, kTokInterprocessVariable, P("all")), tokens.push_back(t);
  MakeOperatorToken(&t, 3), tokens.push_back(t);
  MakeLongLiteral(&t, kLiteralLong, 255), tokens.push_back(t);
  MakeLongLiteral(&t, kLiteralTime, 3723), tokens.push_back(t);
  MakeDateLiteral(&t, 12, 5, 2003), tokens.push_back(t);
  MakeNameToken(&t, kTokNamedConstant, P(std::string("\x02\x07\x00\x01\x00", 5))),
      tokens.push_back(t);
  MakeSimpleToken(&t, kTokSeparator), tokens.push_back(t);
  MakeSimpleToken(&t, TokEndIf), tokens.push_back(t);
  MakeTextToken(&t, kTokComment, P("done")), tokens.push_back(t);
  TbxHandle line = NewCodeLine();
  for (const TokenRecord& x : tokens) TokenStreamAppend(line, x);
  CTokens2Text rendered(line, Tree());
  std::u16string text;
  rendered.GetText(&text);
  CParser parser;
  EXPECT_EQ(parser.Parse(Tree(), text, false), 0);
  EXPECT_EQ(TokensOf(parser.codeLine()), TokensOf(line));
  EXPECT_EQ(parser.tokens().Count(), int32_t(tokens.size()));
  TbxHandleDispose(line);
}

TEST_F(ParserTest, LongStringsAreCutInPiecesJoinedByPlus) {
  const std::vector<uint8_t> got = Parse(u"\"" + std::u16string(100, u'x') + u"\"");
  TokenRecord a, plus, b;
  MakeStringLiteral(&a, P(std::string(81, 'x')), kParsedTextMax);
  MakeOperatorToken(&plus, 0);
  MakeStringLiteral(&b, P(std::string(19, 'x')));
  TbxHandle line = tokentest::LineOf({a, plus, b});
  EXPECT_EQ(got, TokensOf(line));
  TbxHandleDispose(line);
}

TEST_F(ParserTest, StatusAndLiterals) {
  int32_t status = -1;
  EXPECT_TRUE(Parse(u"?", &status).empty());
  EXPECT_EQ(status, CParser::kStrayQuestion);
  EXPECT_EQ(Parse(u"!12/05/2003!", &status),
            (std::vector<uint8_t>{2, 0, 4, 0, 5, 0, 12, 0, 0xD3, 0x07}));
  EXPECT_EQ(status, 0);
  const std::vector<uint8_t> faulty = Parse(u"!12a!");
  ASSERT_GE(faulty.size(), 8u);
  EXPECT_EQ(faulty[0], kTokUnresolved);
  EXPECT_EQ(faulty[4], 3);  // "!12"
  Parse(u"[Nowhere]Total", &status);
  EXPECT_EQ(status, CParser::kUnresolvedTable);
  Parse(u"[Customers", &status);
  EXPECT_EQ(status, CParser::kUnresolvedTable);
  Parse(u"v" + std::u16string(40, u'w'), &status);
  EXPECT_EQ(status, CParser::kNameTooLong);
  // Commands are not looked up: a command's name is a variable here.
  EXPECT_EQ(Parse(u"Beep")[0], kTokProcessVariable);
}

TEST_F(ParserTest, TokensKnowTheirPlaceInTheMarkedUpText) {
  CParser parser;
  parser.Parse(Tree(), u"a := City", false);
  ASSERT_EQ(parser.tokens().Count(), 3);
  const CToken& city = parser.tokens().At(2);
  EXPECT_EQ(parser.markedUp().substr(size_t(city.start), size_t(city.end - city.start)), u"City");
  EXPECT_EQ(city.record.code(), kTokField);
  EXPECT_EQ(parser.markedUp()[size_t(city.start - 2)], char16_t(kStyleField + 1));
}

TEST(BitMaskTest, SetRangeSetsOnlyItsBits) {
  CBitMask mask(20);
  mask.SetRange(6, 4);
  for (int b = 0; b < 20; ++b) EXPECT_EQ(mask.Test(b), b >= 6 && b <= 9) << b;
  mask.SetRange(18, 10);  // cut at the mask's end
  EXPECT_TRUE(mask.Test(19));
  EXPECT_FALSE(mask.Test(20));
}

}  // namespace
