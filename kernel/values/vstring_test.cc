#include "kernel/values/vstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "kernel/values/vstring_test_support.h"

namespace {

class VStringStorageTest : public StringTest {};

TEST_F(VStringStorageTest, EachClassReportsItsEncodingKindAndStorage) {
  struct Case {
    const char* name;
    std::unique_ptr<VString> s;
    VCharEncoding encoding;
    VStringKind kind;
    int32_t charSize;
    bool dynamic;
    int32_t capacity;
  };
  uint16_t uniBuffer[2 * 10 + 4];
  uint8_t byteBuffer[10 + 2];
  uint8_t byteBuffer2[10 + 2];
  Case cases[] = {
      {"VText", std::make_unique<VText>(), kEncodingUtf16, kStringKindText, 2, true,
       kGrowableStringCapacity},
      {"VTextPath", std::make_unique<VTextPath>(), kEncodingUtf16, kStringKindText, 2, true,
       kGrowableStringCapacity},
      {"VStrInMem", std::make_unique<VStrInMem>(uniBuffer, 10, true), kEncodingUtf16,
       kStringKindUniInMem, 2, false, 10},
      {"VStr<31>", std::make_unique<VStr<31>>(), kEncodingUtf16, kStringKindUniInMem, 2, false, 31},
      {"VAnsiText", std::make_unique<VAnsiText>(), kEncodingAnsi, kStringKindAnsiText, 1, true,
       kGrowableStringCapacity},
      {"VAnsiStrInMem", std::make_unique<VAnsiStrInMem>(byteBuffer, 10, true), kEncodingAnsi,
       kStringKindAnsiInMem, 1, false, 10},
      {"VAnsiStr<63>", std::make_unique<VAnsiStr<63>>(), kEncodingAnsi, kStringKindAnsiInMem, 1,
       false, 63},
      {"VMacText", std::make_unique<VMacText>(), kEncodingMacRoman, kStringKindMacText, 1, true,
       kGrowableStringCapacity},
      {"VMacStrInMem", std::make_unique<VMacStrInMem>(byteBuffer2, 10, true), kEncodingMacRoman,
       kStringKindMacInMem, 1, false, 10},
      {"VMacStr<40>", std::make_unique<VMacStr<40>>(), kEncodingMacRoman, kStringKindMacInMem, 1,
       false, 40},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.s->GetEncoding(), c.encoding) << c.name;
    EXPECT_EQ(c.s->GetStringKind(), c.kind) << c.name;
    EXPECT_EQ(c.s->GetCharSize(), c.charSize) << c.name;
    EXPECT_EQ(c.s->IsDynamic(), c.dynamic) << c.name;
    EXPECT_EQ(c.s->GetCapacity(), c.capacity) << c.name;
    EXPECT_EQ(c.s->IsUnicode(), c.encoding == kEncodingUtf16) << c.name;
    EXPECT_EQ(c.s->IsAnsi(), c.encoding == kEncodingAnsi) << c.name;
    EXPECT_EQ(c.s->IsMacRoman(), c.encoding == kEncodingMacRoman) << c.name;
    EXPECT_EQ(c.s->GetLength(), 0) << c.name;
    EXPECT_FALSE(c.s->IsNull()) << c.name;
    EXPECT_EQ(c.s->GetValueKind(), kValueKindString) << c.name;

    // Every class takes text up to its capacity and drops the rest.
    c.s->FromCString("abcdefghijklmnop", kEncodingMacRoman);
    EXPECT_EQ(Utf8(*c.s),
              std::string("abcdefghijklmnop").substr(0, size_t(c.capacity < 16 ? c.capacity : 16)))
        << c.name;
  }
}

TEST_F(VStringStorageTest, NewStringMakesTheClassOfEachKind) {
  for (int32_t kind = 1; kind <= 6; ++kind) {
    std::unique_ptr<VString> s(NewString(kind));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetStringKind(), kind);
    if (!s->IsDynamic()) {
      EXPECT_EQ(s->GetCapacity(), 255);
    }
  }
  EXPECT_EQ(NewString(0), nullptr);
  EXPECT_EQ(NewString(7), nullptr);
}

TEST_F(VStringStorageTest, GrowableHandlesHoldExactlyTheTextAndItsTerminator) {
  VText text;
  EXPECT_EQ(gMemoryMgr->GetHandleSize(text.GetHandle()), 4);
  text.FromCString("0123456789", kEncodingAnsi);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(text.GetHandle()), 22);
  text.MakeEmpty(false);
  EXPECT_EQ(text.GetLength(), 0);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(text.GetHandle()), 22);
  text.MakeEmpty(true);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(text.GetHandle()), 4);

  VMacText mac;
  EXPECT_EQ(gMemoryMgr->GetHandleSize(mac.GetHandle()), 2);
  mac.FromCString("abc", kEncodingMacRoman);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(mac.GetHandle()), 4);
  mac.MakeEmpty(true);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(mac.GetHandle()), 2);

  VAnsiText ansi;
  EXPECT_EQ(gMemoryMgr->GetHandleSize(ansi.GetHandle()), 0);
  EXPECT_EQ(ansi.GetUniChar(1), 0);  // reading an empty handle is safe
  ansi.FromCString("abc", kEncodingAnsi);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(ansi.GetHandle()), 4);
  ansi.MakeEmpty(true);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(ansi.GetHandle()), 1);
}

TEST_F(VStringStorageTest, SetLengthKeepsTheTerminatorAndRefusesBeyondTheCapacity) {
  VStr<4> s;
  EXPECT_TRUE(s.SetLength(4));
  EXPECT_FALSE(s.SetLength(5));
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_FALSE(s.SetLength(-1));

  VText t;
  t.FromCString("abcdef", kEncodingAnsi);
  ASSERT_TRUE(t.SetLength(3));
  const auto* units = static_cast<const UniChar*>(t.LockText());
  EXPECT_EQ(units[3], 0);
  t.UnlockText();

  uint8_t buffer[5 + 2];
  VMacStrInMem m(buffer, 5, true);
  m.FromCString("hello", kEncodingMacRoman);
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(buffer[6], 0);
}

TEST_F(VStringStorageTest, AByteStringBufferIsALengthByteCharactersAndAZero) {
  uint8_t buffer[8 + 2];
  std::memset(buffer, 0xEE, sizeof buffer);
  VAnsiStrInMem s(buffer, 8, true);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 0);
  s.FromCString("abc", kEncodingAnsi);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), (std::vector<uint8_t>{3, 'a', 'b', 'c', 0}));

  uint16_t wide[3 * 2 + 4];
  VStrInMem u(wide, 3, true);
  u.FromCString("xyz", kEncodingAnsi);
  EXPECT_EQ(std::vector<uint16_t>(wide, wide + 5), (std::vector<uint16_t>{3, 'x', 'y', 'z', 0}));
}

TEST_F(VStringStorageTest, WhenMemoryRunsOutSetLengthFailsAndAppendsDoNothing) {
  VText t;
  t.FromCString("ab", kEncodingAnsi);
  tbx::FailAllocation(1, true);
  EXPECT_FALSE(t.SetLength(100));
  t.AppendCString("cdefgh", kEncodingAnsi);
  EXPECT_EQ(Utf8(t), "ab");
  tbx::FailAllocation(0);
  t.AppendCString("c", kEncodingAnsi);
  EXPECT_EQ(Utf8(t), "abc");
}

TEST_F(VStringStorageTest, ClonesCopyTextButBufferClonesShareTheBuffer) {
  uint16_t buffer[20 * 2 + 4];
  VStrInMem original(buffer, 20, true);
  original.FromCString("shared", kEncodingAnsi);
  std::unique_ptr<VValue> clone(original.Clone());
  auto* copy = static_cast<VString*>(clone.get());
  copy->AppendCString("!", kEncodingAnsi);
  EXPECT_EQ(Utf8(original), "shared!");

  VStr<15> own;
  own.FromCString("own", kEncodingAnsi);
  own.SetNull(true);
  std::unique_ptr<VValue> ownClone(own.Clone());
  EXPECT_FALSE(ownClone->IsNull());  // a clone is never null
  own.FromCString("own", kEncodingAnsi);
  std::unique_ptr<VValue> ownClone2(own.Clone());
  static_cast<VString*>(ownClone2.get())->AppendCString("er", kEncodingAnsi);
  EXPECT_EQ(Utf8(own), "own");
  EXPECT_EQ(Utf8(*static_cast<VString*>(ownClone2.get())), "owner");

  VText text;
  text.FromCString("text", kEncodingAnsi);
  VText copied(text);
  copied.AppendCString("s", kEncodingAnsi);
  EXPECT_EQ(Utf8(text), "text");
  EXPECT_EQ(Utf8(copied), "texts");

  VStr<8> a;
  a.FromCString("abc", kEncodingAnsi);
  VStr<8> b(a);  // the copy has its own buffer
  b.AppendCString("d", kEncodingAnsi);
  EXPECT_EQ(Utf8(a), "abc");
  EXPECT_EQ(Utf8(b), "abcd");
}

TEST_F(VStringStorageTest, CopyBufferTakesADuplicateOfTheOthersHandle) {
  VText a, b;
  a.FromCString("first", kEncodingAnsi);
  b.FromCString("second", kEncodingAnsi);
  a.CopyBuffer(b);
  EXPECT_EQ(Utf8(a), "second");
  EXPECT_NE(a.GetHandle(), b.GetHandle());
  b.AppendCString("!", kEncodingAnsi);
  EXPECT_EQ(Utf8(a), "second");
}

TEST_F(VStringStorageTest, NestedLocksKeepTheHandleLockedUntilTheLastUnlock) {
  VText t;
  t.FromCString("abc", kEncodingAnsi);
  t.LockText();
  t.LockText();
  t.UnlockText();
  EXPECT_TRUE(gMemoryMgr->IsHandleLocked(t.GetHandle()));
  t.UnlockText();
  EXPECT_FALSE(gMemoryMgr->IsHandleLocked(t.GetHandle()));
}

TEST_F(VStringStorageTest, TheOwnConverterIsCountedAndReleased) {
  VIntlMgr* french = GetIntlMgr(1036);
  const int32_t before = french->GetRefCount();
  {
    VText t;
    t.SetIntlMgr(1036);
    EXPECT_EQ(t.GetOwnIntlMgr(), french);
    EXPECT_EQ(french->GetRefCount(), before + 1);
    VText copy(t);
    EXPECT_EQ(french->GetRefCount(), before + 2);
  }
  EXPECT_EQ(french->GetRefCount(), before);
  french->Release();
}

TEST_F(VStringStorageTest, ByteStringHelpersRespectTheirSizes) {
  EXPECT_EQ(CStringLength("abc"), 3);
  EXPECT_EQ(CStringLength(nullptr), 0);
  const UniChar units[] = {'a', 'b', 0};
  EXPECT_EQ(UniStringLength(units), 2);

  const uint8_t source[] = {5, 'h', 'e', 'l', 'l', 'o'};
  uint8_t out[8] = {0};
  CopyPString(source, out, 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{3, 'h', 'e', 'l'}));
  std::memset(out, 0x77, sizeof out);
  CopyPString(source, out, 0);
  EXPECT_EQ(out[0], 0x77);

  CopyCStringToPString("world", out, 3);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{2, 'w', 'o'}));

  char c[8];
  CopyCString("abc", c);
  EXPECT_STREQ(c, "abc");
}

// ----- Editing -----

class VStringEditTest : public StringTest {};

TEST_F(VStringEditTest, RemoveAndKeepSubStringClampCountsAndIgnoreFarStarts) {
  struct Case {
    const char* name;
    bool keep;
    int32_t start;
    int32_t count;
    const char* want;
  };
  const Case kCases[] = {
      {"remove middle", false, 2, 1, "ac"},   {"remove cut to the end", false, 2, 99, "a"},
      {"remove beyond", false, 5, 3, "abc"},  {"remove at 0", false, 0, 1, "abc"},
      {"keep middle", true, 2, 1, "b"},       {"keep cut", true, 2, 99, "bc"},
      {"keep beyond clears", true, 5, 3, ""},
  };
  for (const Case& c : kCases) {
    VText t;
    t.FromCString("abc", kEncodingAnsi);
    t.SetNull(false);
    if (c.keep) {
      t.KeepSubString(c.start, c.count);
    } else {
      t.Remove(c.start, c.count);
    }
    EXPECT_EQ(Utf8(t), c.want) << c.name;
    EXPECT_FALSE(t.IsNull()) << c.name;
  }
}

TEST_F(VStringEditTest, InsertClampsThePositionAndShortensTheTailToTheCapacity) {
  struct Case {
    const char* name;
    const char* base;
    const char* other;
    int32_t position;
    const char* want;
  };
  const Case kCases[] = {
      {"front at 0", "abc", "X", 0, "Xabc"},
      {"middle", "abc", "XY", 2, "aXYbc"},
      {"after the end at 99", "abc", "X", 99, "abcX"},
      {"tail shortened", "abcdef", "XY", 3, "abXYcd"},
      {"inserted text cut to the room", "abcdef", "WXYZ", 5, "abcdWX"},
      {"full string, insert at the end", "abcdef", "X", 7, "abcdef"},
  };
  for (const Case& c : kCases) {
    VStr<6> s;
    s.FromCString(c.base, kEncodingAnsi);
    VMacStr<15> other;  // another encoding: converted first
    other.FromCString(c.other, kEncodingMacRoman);
    s.Insert(other, c.position);
    EXPECT_EQ(Utf8(s), c.want) << c.name;
  }
}

TEST_F(VStringEditTest, InsertAndAppendOfTheStringItself) {
  VText t;
  t.FromCString("ab", kEncodingAnsi);
  t.Insert(t, 2);
  EXPECT_EQ(Utf8(t), "aabb");
  t.AppendString(t);
  EXPECT_EQ(Utf8(t), "aabbaabb");
  VMacText m;
  m.FromCString("xy", kEncodingMacRoman);
  m.Replace(m, 2, 1);
  EXPECT_EQ(Utf8(m), "xxy");
}

TEST_F(VStringEditTest, InsertUniCharAndReplace) {
  VMacStr<8> s;
  s.FromCString("ac", kEncodingMacRoman);
  s.InsertUniChar(0xE9, 2);  // converted to Mac Roman
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{'a', 0x8E, 'c'}));
  s.InsertUniChar('z', 9);  // outside 1..length + 1
  EXPECT_EQ(s.GetLength(), 3);

  VText t;
  t.FromCString("hello world", kEncodingAnsi);
  VStr<8> there;
  there.FromCString("there", kEncodingAnsi);
  t.Replace(there, 7, 5);
  EXPECT_EQ(Utf8(t), "hello there");
  t.Replace(there, 20, 1);
  EXPECT_EQ(Utf8(t), "hello there");
}

TEST_F(VStringEditTest, PositionsAreOneBasedAndOutOfRangeIsHarmless) {
  VText t;
  t.FromCString("abc", kEncodingAnsi);
  EXPECT_EQ(t.GetUniChar(1), 'a');
  EXPECT_EQ(t.GetUniChar(3), 'c');
  EXPECT_EQ(t.GetUniChar(0), 0);
  EXPECT_EQ(t.GetUniChar(4), 0);
  t.SetUniChar(0, 'x');
  t.SetUniChar(4, 'x');
  t.SetUniChar(2, 'B');
  EXPECT_EQ(Utf8(t), "aBc");

  VAnsiStr<8> a;
  a.FromCString("abc", kEncodingAnsi);
  a.SetUniChar(1, 0x20AC);  // the euro sign is 0x80 in ANSI
  EXPECT_EQ(Bytes(a)[0], 0x80);
  EXPECT_EQ(a.GetUniChar(1), 0x20AC);
}

struct FindCase {
  const char* name;
  const char* text;
  const char* other;
  int32_t start;
  bool exact;
  int32_t want;
};

TEST_F(VStringEditTest, FindComparesCandidatesThroughTheInternationalLayer) {
  const FindCase kCases[] = {
      {"plain", "abcabc", "ca", 1, true, 3},
      {"from a later start", "abcabc", "bc", 3, true, 5},
      {"case ignored", "Hello World", "WORLD", 1, false, 7},
      {"case counts when exact", "Hello World", "WORLD", 1, true, 0},
      {"absent", "abc", "x", 1, false, 0},
      {"empty other from 1", "abc", "", 1, false, 1},
      {"start beyond the length", "abc", "c", 4, false, 0},
      {"longer than the text", "ab", "abc", 1, false, 0},
      {"wildcard in the other", "xxabz", "ab@", 1, false, 3},
  };
  for (const FindCase& c : kCases) {
    VText t;
    t.FromCString(c.text, kEncodingAnsi);
    VText o;
    o.FromCString(c.other, kEncodingAnsi);
    EXPECT_EQ(t.Find(o, c.start, c.exact), c.want) << c.name;
    VMacText m;  // a byte string searches the same way
    m.FromCString(c.text, kEncodingMacRoman);
    EXPECT_EQ(m.Find(o, c.start, c.exact), c.want) << c.name << " (Mac Roman)";
  }
}

TEST_F(VStringEditTest, FindOfAnOtherLongerThan255Characters) {
  std::string big(300, 'x');
  big += "end";
  VText text, needle;
  text.FromCString(("ab" + big).c_str(), kEncodingAnsi);
  needle.FromCString(big.c_str(), kEncodingAnsi);
  EXPECT_EQ(text.Find(needle, 1, true), 3);
}

TEST_F(VStringEditTest, BeginsAndEndsWith) {
  VText t, a, b, e;
  t.FromCString("report.final", kEncodingAnsi);
  a.FromCString("REPORT", kEncodingAnsi);
  b.FromCString("Final", kEncodingAnsi);
  EXPECT_TRUE(t.BeginsWith(a, false));
  EXPECT_FALSE(t.BeginsWith(a, true));
  EXPECT_TRUE(t.EndsWith(b, false));
  EXPECT_TRUE(t.EndsWith(e, true));  // an empty other
  VText longer;
  longer.FromCString("x.report.final", kEncodingAnsi);
  EXPECT_FALSE(t.EndsWith(longer, false));
}

TEST_F(VStringEditTest, FindUniCharForwardsAndBackwardsInEveryEncoding) {
  VText t;
  t.FromCString("a.b.c", kEncodingAnsi);
  VMacText m;
  m.FromCString("a.b.c", kEncodingMacRoman);
  for (const VString* s : {static_cast<const VString*>(&t), static_cast<const VString*>(&m)}) {
    EXPECT_EQ(s->FindUniChar('.', 1, false), 2);
    EXPECT_EQ(s->FindUniChar('.', 3, false), 4);
    EXPECT_EQ(s->FindUniChar('.', 5, true), 4);
    EXPECT_EQ(s->FindUniChar('.', 3, true), 2);
    EXPECT_EQ(s->FindUniChar('z', 1, false), 0);
  }
}

TEST_F(VStringEditTest, RemoveExtensionDropsFromTheLastDot) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case kCases[] = {{"archive.tar.gz", "archive.tar"}, {"readme", "readme"}, {".x", ""}};
  for (const Case& c : kCases) {
    VAnsiText a;
    a.FromCString(c.text, kEncodingAnsi);
    a.RemoveExtension();
    EXPECT_EQ(Utf8(a), c.want) << c.text;
    VText t;
    t.FromCString(c.text, kEncodingAnsi);
    t.RemoveExtension();
    EXPECT_EQ(Utf8(t), c.want) << c.text;
  }
}

TEST_F(VStringEditTest, ReplaceAllReplacesUpToCountOccurrencesAfterStart) {
  VText t, find, with;
  find.FromCString("ab", kEncodingAnsi);
  with.FromCString("xab", kEncodingAnsi);  // contains the text looked for
  t.FromCString("ab-AB-ab-ab", kEncodingAnsi);
  t.ReplaceAll(find, with, 1, 3);
  EXPECT_EQ(Utf8(t), "xab-xab-xab-ab");
  t.FromCString("ab-ab", kEncodingAnsi);
  t.ReplaceAll(find, with, 2, 10);
  EXPECT_EQ(Utf8(t), "ab-xab");
}

TEST_F(VStringEditTest, FormatArgsSubstitutesStringsNumbersAndMacRomanTexts) {
  VStr<8> x;
  x.FromCString("X", kEncodingAnsi);
  struct Case {
    const char* name;
    const char* format;
    std::vector<VFormatArg> args;
    const char* want;
  };
  const Case kCases[] = {
      {"string and number", "a%Sb%dc", {x, 42}, "aXb42c"},
      {"percent percent stays", "100%%", {}, "100%%"},
      {"mac roman text", "<%s>", {"in"}, "<in>"},
      {"other letter drops an argument", "%x%d", {1, 2}, "%x2"},
      {"percent at the end", "50%", {7}, "50%"},
      {"missing argument", "a%db", {}, "ab"},
      {"argument of the wrong kind", "a%Sb", {5}, "ab"},
      {"negative number", "%d", {-17}, "-17"},
  };
  for (const Case& c : kCases) {
    VText t;
    t.FromCString(c.format, kEncodingAnsi);
    t.FormatArgs(c.args.data(), int32_t(c.args.size()));
    EXPECT_EQ(Utf8(t), c.want) << c.name;
  }
}

TEST_F(VStringStorageTest, WriteTextOverwritesFromTheFirstCharacter) {
  VText text;
  text.FromCString("abcdef", kEncodingMacRoman);
  const UniChar xy[] = {u'X', u'Y'};
  EXPECT_TRUE(text.WriteText(xy, 2));
  EXPECT_EQ(Utf8(text), "XYcdef") << "the characters past the count stay";
  const UniChar longer[] = {u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8'};
  EXPECT_TRUE(text.WriteText(longer, 8));
  EXPECT_EQ(Utf8(text), "12345678");
  EXPECT_FALSE(text.WriteText(xy, -1));
  EXPECT_FALSE(text.WriteText(nullptr, 2));
  EXPECT_EQ(Utf8(text), "12345678");
  text.SetNull(true);
  EXPECT_TRUE(text.WriteText(nullptr, 0));
  EXPECT_FALSE(text.IsNull());
}

}  // namespace
