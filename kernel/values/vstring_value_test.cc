#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "kernel/values/vstring.h"
#include "kernel/values/vstring_test_support.h"

namespace {

class VStringValueTest : public StringTest {
 protected:
  static VText Text(const char* s) {
    VText t;
    t.FromCString(s, kEncodingAnsi);
    return t;
  }
};

TEST_F(VStringValueTest, SettingNullEmptiesAndClearMakesEmptyNotNull) {
  VText t = Text("abc");
  t.SetNull(true);
  EXPECT_TRUE(t.IsNull());
  EXPECT_EQ(t.GetLength(), 0);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(t.GetHandle()), 4);
  t.FromCString("x", kEncodingAnsi);
  t.SetNull(true);
  t.Clear();
  EXPECT_FALSE(t.IsNull());
  EXPECT_EQ(t.GetLength(), 0);
}

TEST_F(VStringValueTest, GetBooleanAcceptsTheTrueTextOneAndTrue) {
  struct Case {
    const char* text;
    bool want;
  };
  const Case kCases[] = {{"1", true},    {"true", true}, {"TRUE", true}, {"True", true},
                         {"yes", false}, {"0", false},   {"", false},    {"10", false}};
  for (const Case& c : kCases) EXPECT_EQ(Text(c.text).GetBoolean(), c.want) << c.text;
  VStringConventions conv;
  std::strcpy(conv.trueText, "Vrai");
  SetStringConventions(conv);
  EXPECT_TRUE(Text("vrai").GetBoolean());
  EXPECT_FALSE(Text("yes").GetBoolean());
}

TEST_F(VStringValueTest, FromNumbersWritesDecimalAndBooleanTexts) {
  VMacStr<31> s;
  s.FromLong(-42);
  EXPECT_EQ(Utf8(s), "-42");
  s.FromWord(-7);
  EXPECT_EQ(Utf8(s), "-7");
  s.FromLong8(1234567890123LL);
  EXPECT_EQ(Utf8(s), "1234567890123");
  s.FromBoolean(true);
  EXPECT_EQ(Utf8(s), "True");
  s.FromBoolean(false);
  EXPECT_EQ(Utf8(s), "False");
}

TEST_F(VStringValueTest, ValuesConvertThroughTheirText) {
  VLong n(0);
  Text("123").GetValue(&n);
  EXPECT_EQ(n.GetLong(), 123);
  VText t;
  t.FromValue(&n);
  EXPECT_EQ(Utf8(t), "123");
  VLong nullLong(5);
  nullLong.SetNull(true);
  t.FromValue(&nullLong);
  EXPECT_TRUE(t.IsNull());
  t.FromNumber(&n);
  EXPECT_FALSE(t.IsNull());
  EXPECT_EQ(Utf8(t), "123");
  VMacStr<15> copy;
  t.GetString(&copy);
  EXPECT_EQ(Utf8(copy), "123");
}

TEST_F(VStringValueTest, CompareToWritesOtherValuesAsTextFirst) {
  VLong n(123);
  EXPECT_EQ(Text("123").CompareTo(&n), 0);
  EXPECT_EQ(Text("124").CompareTo(&n), 1);
  VMacText m;
  m.FromCString("ABC", kEncodingMacRoman);
  EXPECT_EQ(Text("abc").CompareTo(&m, false), 0);
  EXPECT_EQ(Text("abc").CompareTo(&m, true), 1);
  EXPECT_EQ(Text("abc").CompareTo(nullptr), kValueNotComparable);
}

TEST_F(VStringValueTest, TheFlatFormIsAPStringOfUnitsOrAnsiBytes) {
  VMacStr<15> mac;
  mac.FromCString(
      "\x8e"
      "ab",
      kEncodingMacRoman);
  EXPECT_EQ(mac.GetSpace(), 5);
  uint8_t flat[16];
  std::memset(flat, 0xEE, sizeof flat);
  EXPECT_EQ(mac.WriteToPtr(flat), flat + 5);
  EXPECT_EQ(std::vector<uint8_t>(flat, flat + 5),
            (std::vector<uint8_t>{3, 0xE9, 'a', 'b', 0xEE}));  // stored as ANSI

  VMacStr<15> back;
  back.SetNull(true);
  EXPECT_EQ(back.LoadFromPtr(flat), flat + 5);
  EXPECT_EQ(Bytes(back), Bytes(mac));
  EXPECT_FALSE(back.IsNull());

  VText uni = Text("hi");
  EXPECT_EQ(uni.GetSpace(), 8);
  uint8_t wide[16];
  EXPECT_EQ(uni.WriteToPtr(wide + 1), wide + 9);  // an odd address is fine
  VText uniBack;
  EXPECT_EQ(uniBack.LoadFromPtr(wide + 1), wide + 9);
  EXPECT_EQ(Utf8(uniBack), "hi");
}

TEST_F(VStringValueTest, LoadFromPtrStepsOverWhatWasStoredEvenWhenItCannotKeepIt) {
  const uint8_t flat[] = {6, 'a', 'b', 'c', 'd', 'e', 'f', 0, 1, 'z'};
  VAnsiStr<4> small;
  const void* next = small.LoadFromPtr(flat);
  EXPECT_EQ(Utf8(small), "abcd");
  EXPECT_EQ(next, flat + 8);
  VAnsiStr<4> second;
  second.LoadFromPtr(next);
  EXPECT_EQ(Utf8(second), "z");

  // A long text is written cut to 255 characters, and its space says so.
  VText longText;
  longText.FromCString(std::string(300, 'x').c_str(), kEncodingAnsi);
  EXPECT_EQ(longText.GetSpace(), (255 + 2) * 2);
}

}  // namespace
