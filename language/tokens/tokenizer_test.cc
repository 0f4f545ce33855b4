#include "language/tokens/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/tokens/code_line.h"
#include "language/tokens/token_test_support.h"
#include "language/tokens/token_structure_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tokentest::TokenStructureTest;

Bytes Var(const char* name) {
  Bytes b = {kTokProcessVariable, 0, uint8_t(std::strlen(name))};
  b.insert(b.end(), name, name + std::strlen(name));
  if (b.size() % 2) b.push_back(0);
  return b;
}
Bytes Op(uint8_t op) { return {0, 0, op, 0}; }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Text(uint8_t code, int at, const std::string& s) {
  Bytes b(size_t(at), 0);
  b[0] = code;
  b.push_back(uint8_t(s.size()));
  b.insert(b.end(), s.begin(), s.end());
  if (b.size() % 2) b.push_back(0);
  return b;
}

class TokenizerTest : public TokenStructureTest {};

TEST_F(TokenizerTest, GoldenLines) {
  const Bytes one = {2, 0, 1, 0, 0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  const Bytes oneHalf = {2, 0, 1, 0, 0x3F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0};
  const std::string n31(31, 'v');
  const std::string n32(32, 'v');
  struct Case {
    const char* name;
    std::string text;
    Bytes want;
  };
  const Case cases[] = {
      {"assignment", "a:=b+1", Cat({Var("a"), {7, 0}, Var("b"), Op(0), one})},
      {"field with a subtable step", "[Customers]Name'First", {3, 0, 2, 0, 1, 0, 1, 0, 2, 0}},
      {"the step of a field that is no subtable", "[Customers]City'First",
       Text(27, 4, "[Customers]City'First")},
      {"default table's field with a step", "Name'Last", {3, 0, 2, 0, 0, 0, 1, 0, 1, 0}},
      {"table and field", "[Orders]Total", {3, 0, 1, 0, 2, 0, 0, 0}},
      {"the table itself", "[Orders]", {3, 0, 0, 0, 2, 0, 0, 0}},
      {"an unknown table", "[Nowhere]Total", Text(27, 4, "[Nowhere]Total")},
      {"parameter", "$1", {13, 0, 1, 0}},
      {"parameter by expression", "${", {13, 0, 0xFF, 0xFF, 24, 0}},
      {"the method's result", "$", {13, 0, 0, 0}},
      {"local", "$total", {26, 0, 5, 't', 'o', 't', 'a', 'l'}},
      {"interprocess", "\xD7shared", {35, 0, 6, 's', 'h', 'a', 'r', 'e', 'd', 0}},
      {"hexadecimal", "0x1F", {2, 0, 9, 0, 31, 0, 0, 0}},
      {"real", "1.5", oneHalf},
      {"a//b", "a//b", Cat({Var("a"), Op(20), Var("b")})},
      {"a>>b", "a>>b", Cat({Var("a"), Op(20), Var("b")})},
      {"a<<b", "a<<b", Cat({Var("a"), Op(21), Var("b")})},
      {"a\\\\b", "a\\\\b", Cat({Var("a"), Op(21), Var("b")})},
      {"a<<>b", "a<<>b", Cat({Var("a"), Op(4), Op(4), Op(5), Var("b")})},
      {"90-character string", "\"" + std::string(90, 's') + "\"", Text(2, 4, std::string(80, 's'))},
      {"constant reference", "\xD4k7;3\xD4", {36, 0, 5, 2, 7, 0, 3, 0}},
      {"plug-in reference", "\32412;5\324", {22, 0, 5, 2, 12, 0, 5, 0}},
      {"31 characters", n31, Var(n31.c_str())},
      {"32 characters", n32, Text(27, 4, n32)},
      {"command", "Alert box(1)", {1,    0,    2, 0, 4, 0, 2, 0, 1, 0, 0x3F,
                                   0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0, 5, 0}},
      {"procedure with code", "Greet", Text(11, 2, "Greet")},
      {"procedure without code", "Later", Var("Later")},
      {"keyword", "End if", {18, 0}},
      {"named constant", "Answer", {36, 0, 5, 2, 7, 0, 2, 0}},
      {"comment", "a`note", Cat({Var("a"), Text(23, 4, "note")})},
      {"date", "!12/05/2003!", {2, 0, 4, 0, 5, 0, 12, 0, 0xD3, 0x07}},
      {"character index", "s[[2]]",
       Cat({Var("s"), {33, 0}, {2, 0, 1, 0, 0x40, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}, {34, 0}})},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.want) << c.name;
}

TEST_F(TokenizerTest, TheDefaultTableNumberGoesToItsFieldsUnlessKept) {
  SetRunningDefaultTable(1);
  EXPECT_EQ(Tokens("City", false), (Bytes{3, 0, 1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(Tokens("City", true), (Bytes{3, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(TokenizerTest, TheDoubleByteTokenizerGivesTheSameTokensForSingleByteText) {
  const std::string text = "a:=[Orders]Total*(b-$1)+\"x y\";Answer`done";
  const Bytes single = Tokens(text);
  SetDoubleByteTokenizerForTests(true);
  const Bytes twin = Tokens(text);
  SetDoubleByteTokenizerForTests(false);
  EXPECT_EQ(twin, single);
}

TEST_F(TokenizerTest, TokenizeNameKeepsOnlyAFieldsPayload) {
  TokenRecord t;
  TokenizeName(tokentest::P("[Orders]Total"), &t);
  EXPECT_EQ(t.code(), kTokField);
  EXPECT_EQ(t.Get16(4), 2);
  TokenizeName(tokentest::P("someone"), &t);
  EXPECT_EQ(t.code(), kTokProcessVariable);
  EXPECT_EQ(t.byte(2), 0);
}

TEST_F(TokenizerTest, FieldTargetsAndReferencesFollowTheSubtables) {
  TokenRecord t;
  const int16_t path[1] = {2};
  MakeFieldToken(&t, 1, 2, path, 1);
  int16_t field = 0;
  TbxHandle tree = GetFieldPointerTarget(t, &field);
  EXPECT_EQ(field, 2);
  ASSERT_TRUE(tree);
  EXPECT_EQ(DescriptorView(tree).TableNumber(), 0);
  TokenRecord back;
  ASSERT_TRUE(MakeTableReference(tree, 2, &back));
  EXPECT_EQ(std::memcmp(back.bytes, t.bytes, 10), 0);
}

}  // namespace
