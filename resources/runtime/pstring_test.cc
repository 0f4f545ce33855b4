#include "resources/runtime/pstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// A 256-byte string buffer with a guard area after it, to catch writes past
// the capacity a call was given.
struct Str {
  std::array<unsigned char, 256 + 16> b{};
  Str() {
    b.fill(0xEE);
    b[0] = 0;
  }
  explicit Str(const std::string& s) : Str() {
    const size_t n = std::min<size_t>(s.size(), 255);
    b[0] = static_cast<unsigned char>(n);
    std::copy_n(s.begin(), n, b.begin() + 1);
  }
  unsigned char* p() { return b.data(); }
  std::string str() const { return std::string(b.begin() + 1, b.begin() + 1 + b[0]); }
  // True when nothing from position `from` on was written.
  bool untouchedFrom(size_t from) const {
    for (size_t i = from; i < b.size(); ++i)
      if (b[i] != 0xEE) return false;
    return true;
  }
};

TEST(PString, CopyMaxCutsToCapacity) {
  Str src("hello"), dst;
  PStrCopyMax(src.p(), dst.p(), 4);
  EXPECT_EQ(dst.str(), "hel");
  EXPECT_TRUE(dst.untouchedFrom(4));
  Str untouched;
  PStrCopyMax(src.p(), untouched.p(), 0);
  PStrCopyMax(src.p(), untouched.p(), -5);
  EXPECT_TRUE(untouched.untouchedFrom(1));
  EXPECT_EQ(untouched.b[0], 0);
}

TEST(PString, SubstringClamps) {
  struct Case {
    int32_t capacity, start, count;
    const char* want;
  };
  const Case kCases[] = {
      {256, 4, 10, "lo"}, {256, 6, 1, ""},  {256, 2, 3, "ell"}, {3, 1, 5, "he"},
      {256, 0, 2, "he"},  {256, 3, -1, ""}, {1, 1, 5, ""},      {256, 300, 5, ""},
  };
  for (const Case& c : kCases) {
    Str src("hello"), out;
    PStrSubstring(out.p(), c.capacity, src.p(), c.start, c.count);
    EXPECT_EQ(out.str(), c.want) << c.capacity << " " << c.start << " " << c.count;
    EXPECT_TRUE(out.untouchedFrom(size_t(std::max(c.capacity, 1))));
  }
  Str same("hello");
  PStrSubstring(same.p(), 256, same.p(), 2, 3);
  EXPECT_EQ(same.str(), "ell");
}

TEST(PString, ConcatStaysWithin255AndAllowsAliasing) {
  Str a(std::string(200, 'a')), b(std::string(200, 'b')), out;
  PStrConcat(out.p(), a.p(), b.p());
  EXPECT_EQ(out.str(), std::string(200, 'a') + std::string(55, 'b'));
  EXPECT_TRUE(out.untouchedFrom(256));

  Str x("ab"), y("cd"), z("ef");
  PStrConcat(x.p(), x.p(), y.p());
  EXPECT_EQ(x.str(), "abcd");
  PStrConcat(y.p(), z.p(), y.p());
  EXPECT_EQ(y.str(), "efcd");
  // The output as a middle or last part.
  Str p("1"), q("2"), r("3"), s("4");
  PStrConcat3(q.p(), p.p(), q.p(), r.p());
  EXPECT_EQ(q.str(), "123");
  PStrConcat4(s.p(), p.p(), r.p(), r.p(), s.p());
  EXPECT_EQ(s.str(), "1334");
}

TEST(PString, ConcatListCharactersStringsAndCapacity) {
  Str a("abc"), b("defgh"), out;
  PStrConcatList(out.p(), 256, a.p(), ' ', b.p(), '!', -1);
  EXPECT_EQ(out.str(), "abc defgh!");
  // Cut to capacity - 1: the second string is cut, the character dropped.
  Str small;
  PStrConcatList(small.p(), 7, a.p(), ' ', b.p(), '!', -1);
  EXPECT_EQ(small.str(), "abc de");
  EXPECT_TRUE(small.untouchedFrom(7));
  // Items after -1 are ignored; 0xD7 as a char is one byte; out is an item.
  PStrConcatList(a.p(), 256, '\xD7', a.p(), a.p(), -1, b.p());
  EXPECT_EQ(a.str(), "\327abcabc");
  Str none;
  PStrConcatList(none.p(), 0, b.p(), -1);
  EXPECT_TRUE(none.untouchedFrom(1));
}

TEST(PString, InsertAndDelete) {
  Str s("held");
  PStrInsert(Str("l").p(), s.p(), 3);
  EXPECT_EQ(s.str(), "helld");
  PStrInsert(Str(">").p(), s.p(), 99);  // past the end appends
  EXPECT_EQ(s.str(), "helld>");
  PStrInsert(Str("<").p(), s.p(), -3);
  EXPECT_EQ(s.str(), "<helld>");
  PStrInsert(s.p(), s.p(), 2);  // the string into itself
  EXPECT_EQ(s.str(), "<<helld>helld>");

  Str full(std::string(250, 'x'));
  PStrInsert(Str("0123456789").p(), full.p(), 1);
  EXPECT_EQ(full.str(), "01234" + std::string(250, 'x'));
  EXPECT_TRUE(full.untouchedFrom(256));

  Str d("abcdef");
  PStrDelete(d.p(), 2, 2);
  EXPECT_EQ(d.str(), "adef");
  PStrDelete(d.p(), 3, 100);
  EXPECT_EQ(d.str(), "ad");
  PStrDelete(d.p(), 0, 1);
  PStrDelete(d.p(), 3, 1);
  PStrDelete(d.p(), 1, 0);
  EXPECT_EQ(d.str(), "ad");
}

TEST(PString, CompareFindPos) {
  struct Case {
    const char *a, *b;
    int16_t want;
  };
  const Case kCompare[] = {
      {"abc", "abd", -1}, {"ab", "abc", -1}, {"abc", "ab", 1},
      {"", "", 0},        {"abc", "abc", 0}, {"a\xE9", "a\x41", 1},  // unsigned bytes
      {"", "abcd", -4},
  };
  for (const Case& c : kCompare) {
    EXPECT_EQ(PStrCompare(Str(c.a).p(), Str(c.b).p()), c.want) << c.a << "/" << c.b;
  }
  Str hay("abcabc");
  EXPECT_EQ(PStrFind(Str("ca").p(), hay.p()), 3);
  EXPECT_EQ(PStrFind(Str("abcabcd").p(), hay.p()), 0);
  EXPECT_EQ(PStrFind(Str("").p(), hay.p()), 1);
  EXPECT_EQ(PStrPos(Str("").p(), hay.p()), 0);
  EXPECT_EQ(PStrPos(Str("bc").p(), hay.p()), 2);
  EXPECT_EQ(PStrPos(Str("abcabc").p(), hay.p()), 1);
  EXPECT_EQ(PStrPos(Str("x").p(), hay.p()), 0);
}

TEST(PString, CaretTruncateUpcase) {
  Str out;
  PStrSubstituteCaret(out.p(), Str("File ^ not found (^)").p(), Str("a.txt").p());
  EXPECT_EQ(out.str(), "File a.txt not found (^)");
  PStrSubstituteCaret(out.p(), Str("no caret").p(), Str("x").p());
  EXPECT_EQ(out.str(), "no caret");
  Str t("^^");
  PStrSubstituteCaret(t.p(), t.p(), Str(std::string(255, 'y')).p());
  EXPECT_EQ(t.str(), std::string(255, 'y'));

  Str s("abcdef");
  PStrTruncate(s.p(), 10);
  EXPECT_EQ(s.str(), "abcdef");
  PStrTruncate(s.p(), 3);
  EXPECT_EQ(s.str(), "abc");
  PStrTruncate(s.p(), -2);
  EXPECT_EQ(s.str(), "");

  Str u("caf\x8E! z");
  PStrUpcase(u.p() + 1, u.b[0] - 1);  // leaves the last byte
  EXPECT_EQ(u.str(), "CAF\x83! z");
}

TEST(PString, PrefixMarker) {
  Str s("\327counter");
  PStrExpandPrefixMarker(s.p());
  EXPECT_EQ(s.str(), "<>counter");
  Str lone("\xD7");
  PStrExpandPrefixMarker(lone.p());
  EXPECT_EQ(lone.str(), "\xD7");
  PStrSetPrefixString(Str("ip_").p());
  Str long_("\xD7" + std::string(254, 'n'));
  PStrExpandPrefixMarker(long_.p());
  EXPECT_EQ(long_.str(), std::string("ip_").append(252, 'n'));
  PStrSetPrefixString(Str("<>").p());
}

TEST(PString, CStringsAndCodes) {
  Str s("abc");
  EXPECT_TRUE(PStrEqualsCStr("abc", s.p()));
  EXPECT_FALSE(PStrEqualsCStr("ab", s.p()));
  EXPECT_FALSE(PStrEqualsCStr("abcd", s.p()));
  EXPECT_STREQ(PStrToCStrInPlace(s.p()), "abc");
  Str full(std::string(255, 'q'));
  EXPECT_EQ(std::strlen(PStrToCStrInPlace(full.p())), 255u);

  EXPECT_EQ(PStrFirstCharCode(Str("").p()), 0);
  EXPECT_EQ(PStrFirstCharCode(Str("\xC7x").p()), 0xC7);

  const unsigned char text[] = {'a', 0, 'c'};
  int16_t n = -1;
  EXPECT_EQ(TextCharCodeAt(text, -1, 3, &n), 'a');
  EXPECT_EQ(n, 1);
  EXPECT_EQ(TextCharCodeAt(text, 1, 3, &n), 1u);  // 0 at an explicit position
  EXPECT_EQ(TextCharCodeAt(text, 3, 3, &n), 0u);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(TextCharCodeAt(text, -7, 3, nullptr), 0u);
  const unsigned char zero[] = {0};
  EXPECT_EQ(TextCharCodeAt(zero, -1, 1, &n), 0u);
  EXPECT_EQ(n, 1);
}

TEST(PString, LongToCharsAndSelectionFileName) {
  Str out;
  LongToCharsPString(out.p(), int32_t(TbxFourCC("TEXT")));
  EXPECT_EQ(out.str(), "TEXT");
  LongToCharsPString(out.p(), 0x4142);
  EXPECT_EQ(out.str(), "AB");
  LongToCharsPString(out.p(), 0x00410042);
  EXPECT_EQ(out.str(), std::string("A\0B", 3));
  LongToCharsPString(out.p(), 0);
  EXPECT_EQ(out.str(), "");

  SelectionFileName(3, 12, out.p());
  EXPECT_EQ(out.str(), "3$12.sel");
  SelectionFileName(-2147483647 - 1, 2147483647, out.p());
  EXPECT_EQ(out.str(), "-2147483648$2147483647.sel");
}

}  // namespace
