#include "language/interpreter/decoded_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "language/tokens/code_line.h"
#include "language/tokens/token_test_support.h"
#include "platform/tbx_memory.h"

namespace {

using tokentest::P;

// $a:=b*1.5+"xy"+c{2} with a command and a date: every kind of token the
// reader treats apart (variables, a real literal, a string, brackets).
TbxHandle SampleLine() {
  const TbxHandle line = NewCodeLine();
  TokenRecord t;
  MakeNameToken(&t, kTokLocalVariable, P("a")), TokenStreamAppend(line, t);
  MakeSimpleToken(&t, kTokAssign), TokenStreamAppend(line, t);
  MakeNameToken(&t, kTokProcessVariable, P("b")), TokenStreamAppend(line, t);
  MakeOperatorToken(&t, 2), TokenStreamAppend(line, t);
  MakeRealLiteral(&t, 1.5), TokenStreamAppend(line, t);
  MakeOperatorToken(&t, 0), TokenStreamAppend(line, t);
  MakeStringLiteral(&t, P("xy")), TokenStreamAppend(line, t);
  MakeOperatorToken(&t, 0), TokenStreamAppend(line, t);
  MakeNameToken(&t, kTokInterprocessVariable, P("c")), TokenStreamAppend(line, t);
  MakeSimpleToken(&t, kTokOpenElement), TokenStreamAppend(line, t);
  MakeRealLiteral(&t, -2.25), TokenStreamAppend(line, t);
  MakeSimpleToken(&t, kTokCloseElement), TokenStreamAppend(line, t);
  MakeNumberToken(&t, kTokCommand, 302), TokenStreamAppend(line, t);
  MakeDateLiteral(&t, 12, 5, 2003), TokenStreamAppend(line, t);
  return line;
}

uint8_t* TokenBytes(TbxHandle line) {
  return static_cast<uint8_t*>(TbxHandleDeref(line)) + kCodeLineHeader;
}

// What the decoding gives from every position, the end and past it, against
// the handle's own reader: the same token bytes and the same next position.
void ExpectSameReading(TbxHandle line, const char* what) {
  DecodedLine decoded;
  ASSERT_TRUE(decoded.Decode(line)) << what;
  const int32_t used = CodeLineTokenBytes(line);
  for (int32_t from = -1; from <= used + 2; ++from) {
    int32_t expectedAt = from;
    const uint8_t* expected = nullptr;
    TokenStreamNext(line, &expected, &expectedAt);
    // The bytes a reader may look at: a real literal's widened 12, else the
    // token as stored (2 for the end of the line).
    const bool real = expected[0] == kTokLiteral && expected[2] == kLiteralReal;
    const int32_t size =
        real ? 12 : (expected[0] == kTokEndOfLine ? 2 : TokenSizeFromHead(expected));
    int32_t at = from;
    const uint8_t* token = decoded.Next(&at);
    EXPECT_EQ(at, expectedAt) << what << ", from " << from;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(token), size_t(size)),
              std::string(reinterpret_cast<const char*>(expected), size_t(size)))
        << what << ", from " << from;
    // The inline read, where it answers, gives what Next gives.
    int32_t plainNext = -7;
    if (const uint8_t* plain = decoded.Plain(from, &plainNext)) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain), size_t(size)),
                std::string(reinterpret_cast<const char*>(expected), size_t(size)))
          << what << ", plain from " << from;
      EXPECT_EQ(plainNext, expectedAt) << what << ", plain from " << from;
    } else {
      EXPECT_LE(from, used) << what << ": no plain read past the end, from " << from;
    }
  }
}

TEST(DecodedLineTest, ReadsWhatTheLinesReaderReads) {
  const TbxHandle line = SampleLine();
  ExpectSameReading(line, "sound line");

  // Damage: an invalid code is stepped over by 2, a code past the last one
  // too, a token that runs past the used length ends the line.
  const int32_t used = CodeLineTokenBytes(line);
  const struct {
    const char* what;
    int32_t at;
    uint8_t code;
  } kDamage[] = {
      {"invalid code", 4, kTokInvalid},
      {"unknown code", 10, 40},
      {"a name running past the end", used - 10, kTokProcessVariable},
  };
  for (const auto& d : kDamage) {
    const TbxHandle damaged = SampleLine();
    TokenBytes(damaged)[d.at] = d.code;
    if (d.code == kTokProcessVariable) TokenBytes(damaged)[d.at + 2] = 60;
    ExpectSameReading(damaged, d.what);
    TbxHandleDispose(damaged);
  }
  TbxHandleDispose(line);
}

TEST(DecodedLineTest, KeepsItsOwnCopyAndASlotPerVariableToken) {
  const TbxHandle line = SampleLine();
  DecodedLine decoded;
  ASSERT_TRUE(decoded.Decode(line));
  // Changing the line afterwards changes nothing the decoding reads.
  TokenBytes(line)[0] = kTokAssign;
  int32_t at = 0;
  EXPECT_EQ(decoded.Next(&at)[0], kTokLocalVariable);

  // One slot for each of the three variable tokens, none anywhere else.
  std::vector<VariableSlot*> slots;
  for (int32_t p = 0; p < CodeLineTokenBytes(line); ++p)
    if (VariableSlot* s = decoded.SlotAt(p)) slots.push_back(s);
  EXPECT_EQ(slots.size(), 3u);
  EXPECT_EQ(decoded.SlotAt(0), slots.front());
  EXPECT_EQ(decoded.SlotAt(-1), nullptr);
  EXPECT_EQ(decoded.SlotAt(100000), nullptr);

  // An empty line reads as its end.
  const TbxHandle empty = NewCodeLine();
  ASSERT_TRUE(decoded.Decode(empty));
  at = 0;
  EXPECT_EQ(decoded.Next(&at)[0], kTokEndOfLine);
  EXPECT_EQ(at, 0);
  TbxHandleDispose(empty);
  TbxHandleDispose(line);
}

}  // namespace
