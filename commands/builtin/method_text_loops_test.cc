// Loops in method text: the method loop decodes each line once and keeps, per
// variable token, the record its name resolved to.  What a line reads and
// writes must stay what the names say when variables come and go while the
// loop runs, and when an index turns a token's name into another.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "commands/builtin/method_text_test_support.h"
#include "language/interpreter/operate.h"

namespace {

using method_text_test::MethodTextTest;

class MethodLoopsTest : public MethodTextTest {};

TEST_F(MethodLoopsTest, AVariableClearedInsideTheLoopIsFoundAnew) {
  // Each pass makes n, adds it and removes it again: a line that kept the
  // removed record would read or write a variable that is gone.
  Run("total:=0\rFor ($i;1;3)\rn:=$i*10\rtotal:=total+n\rClear variable(\"n\")\rEnd for");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("total"), 60);
  EXPECT_EQ(Value("n").type, kValUndefined);
}

TEST_F(MethodLoopsTest, IndexedNamesAreNotTheTokensOwn) {
  // A text index names another variable (v and "b" make vb), and the same
  // token without index is v itself.
  Run("vb:=7\rv:=100\rFor ($i;1;2)\rr:=v{\"b\"}\rv{\"b\"}:=r+1\rv:=v+1\rEnd for");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("vb"), 9);
  EXPECT_EQ(Number("v"), 102);
}

TEST_F(MethodLoopsTest, LocalsAndProcessVariablesOfOneNameStayApart) {
  Run("n:=1\r$n:=0\rFor ($i;1;4)\r$n:=$n+2\rn:=n+$n\rEnd for\rlast:=$i");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("n"), 1 + 2 + 4 + 6 + 8);
  EXPECT_EQ(Number("last"), 5);
  // A second run starts with fresh locals: $n is undefined again.
  Run("last:=Is undefined($n)");
  EXPECT_EQ(Value("last").type, kValBoolean);
  EXPECT_EQ(CellBoolean(Value("last")), 1);
}

TEST_F(MethodLoopsTest, DeepExpressionsAndTextsGoThroughTheLoopsCells) {
  // Parentheses nested deeper than the loop keeps working cells for, and a
  // text built up step by step: each step's cells are given back empty.
  Run("t:=\"\"\rFor ($i;1;3)\rt:=t+\"ab\"\rn:=((((((($i+1)*2)+1)*2)+1)*2)+1)\rEnd for");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(TextOf("t"), "ababab");
  EXPECT_EQ(Number("n"), 39);
}

TEST_F(MethodLoopsTest, TwoLongsCombineAsOperateCombinesThem) {
  // Two long integers go straight to the operator's arithmetic: every
  // operator, with the right side negated too, gives Operate's own result
  // (type and value) for the same cells.
  const struct {
    const char* spelling;
    uint8_t op;
  } kOperators[] = {
      {"+", kOpAdd},         {"-", kOpSubtract},  {"*", kOpMultiply},   {"/", kOpDivide},
      {"\\", kOpIntDivide},  {"%", kOpRemainder}, {"<", kOpLess},       {">", kOpGreater},
      {"=", kOpEqual},       {"#", kOpNotEqual},  {"<=", kOpLessEqual}, {">=", kOpGreaterEqual},
      {"&", kOpAnd},         {"|", kOpOr},        {"^|", kOpXor},       {"<<", kOpShiftLeft},
      {">>", kOpShiftRight}, {"^", kOpPower},
  };
  const int32_t kNumbers[] = {7, -7, 0, 2, 33, INT32_MIN};
  for (const auto& o : kOperators) {
    for (const int32_t a : kNumbers) {
      for (const int32_t b : kNumbers) {
        for (const bool negate : {false, true}) {
          const std::string line = std::string("r:=a ") + o.spelling + (negate ? " -b" : " b");
          Run("Declare long(a;b)\ra:=" + std::to_string(a) + "\rb:=" + std::to_string(b) +
              "\rFor ($i;1;2)\r" + line + "\rEnd for");
          ValueCell left = MakeLongCell(a), right = MakeLongCell(b), want;
          const int16_t answer = Operate(&left, &right, o.op, &want, negate);
          const std::string what =
              line + " with a=" + std::to_string(a) + " b=" + std::to_string(b);
          const ValueCell got = Value("r");
          if (answer != 0) {
            EXPECT_NE(FirstError(), 0) << what;
          } else {
            EXPECT_EQ(FirstError(), 0) << what;
            EXPECT_EQ(got.type, want.type) << what;
            EXPECT_EQ(std::memcmp(got.payload, want.payload, 8), 0) << what;
          }
          ClearRecordedLanguageErrors();
          RuntimeErrorCode = 0;
          Run("Clear variable(r)");
        }
      }
    }
  }
}

}  // namespace
