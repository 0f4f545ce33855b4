#include "kernel/system/wstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_memory.h"

namespace {

// A string of the given units (copied through the UTF-16 byte form).
WString W(std::u16string_view text) {
  WString s;
  EXPECT_TRUE(s.AssignText(text.data(), static_cast<int32_t>(text.size() * 2), kEncodingUtf16));
  return s;
}

// The units of a string, up to its length.
std::u16string U(const WString& s) {
  std::u16string out;
  for (int32_t i = 0; i < s.GetLength(); ++i) out.push_back(s.GetUniCString()[i]);
  return out;
}

// The buffer's invariants: terminator at the length, length within capacity.
void ExpectSound(const WString& s) {
  ASSERT_GE(s.GetLength(), 0);
  EXPECT_LE(s.GetLength(), s.GetCapacity());
  EXPECT_EQ(s.GetUniCString()[s.GetLength()], 0);
}

std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

// Every test runs with the global memory manager and must give back every
// block it took.
class WStringTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    baseline_ = tbx::MemoryInUse();
  }
  void TearDown() override {
    EXPECT_EQ(tbx::MemoryInUse(), baseline_) << "a buffer was not freed";
    tbx::ResetMemoryControls();
    DeleteGlobalMemoryMgr();
  }
  int64_t baseline_ = 0;
};

// ---- buffers

TEST_F(WStringTest, NewBuffersTakeTheCapacityOfTheirSizeClass) {
  struct Case {
    size_t length;
    int32_t capacity;
  };
  const Case kCases[] = {
      {1, 64},    {63, 64},   {64, 128},  {127, 128}, {128, 256},
      {255, 256}, {256, 512}, {511, 512}, {512, 613}, {600, 719},
  };
  for (const Case& c : kCases) {
    WString s = W(Repeat(u'x', c.length));
    EXPECT_EQ(s.GetLength(), static_cast<int32_t>(c.length));
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.length << " characters";
    EXPECT_EQ(s.GetRefCount(), 1);
    ExpectSound(s);
  }
}

TEST_F(WStringTest, EmptyStringsShareTheStaticBufferAndAllocateNothing) {
  WString a;
  WString b(static_cast<const UniChar*>(nullptr));
  const UniChar kNothing[] = {0};
  WString c(kNothing);
  WString d = W(u"abc");
  d.Clear();
  EXPECT_EQ(tbx::MemoryInUse(), baseline_);
  for (const WString* s : {&a, &b, &c, &d}) {
    EXPECT_EQ(s->GetUniCString(), a.GetUniCString());
    EXPECT_EQ(s->GetLength(), 0);
    EXPECT_EQ(s->GetCapacity(), 0);
    EXPECT_EQ(s->GetUniCString()[0], 0);
  }
  // Copying and releasing the empty buffer counts nothing.
  WString e(a);
  e = b;
  EXPECT_EQ(a.GetRefCount(), 0);
}

// ---- sharing and copy on write

TEST_F(WStringTest, CopiesShareOneBufferAndCountIt) {
  WString a = W(u"shared");
  {
    WString b(a);
    WString c;
    c = a;
    EXPECT_EQ(b.GetUniCString(), a.GetUniCString());
    EXPECT_EQ(c.GetUniCString(), a.GetUniCString());
    EXPECT_EQ(a.GetRefCount(), 3);
    c.Assign(b);  // already the same buffer: nothing changes
    EXPECT_EQ(a.GetRefCount(), 3);
  }
  EXPECT_EQ(a.GetRefCount(), 1);
  const WString& same = a;
  a = same;
  EXPECT_EQ(U(a), u"shared");
  EXPECT_EQ(a.GetRefCount(), 1);
}

TEST_F(WStringTest, AChangeToOneCopyNeverShowsInAnother) {
  const UniChar kXyz[] = {'x', 'y', 'z', 0};
  const unsigned char kMac[] = {2, 'p', 'q'};
  struct Case {
    const char* name;
    std::function<bool(WString&)> change;
    std::u16string want;
  };
  // clang-format off
  const Case kCases[] = {
      {"AppendChar", [](WString& s) { return s.AppendChar('!'); }, u"abcdef!"},
      {"Append", [](WString& s) { return s.Append(W(u"gh")); }, u"abcdefgh"},
      {"Append itself", [](WString& s) { return s.Append(s); }, u"abcdefabcdef"},
      {"AppendUniCString", [&](WString& s) { return s.AppendUniCString(kXyz); }, u"abcdefxyz"},
      {"AppendCString", [](WString& s) { return s.AppendCString("12"); }, u"abcdef12"},
      {"Remove", [](WString& s) { return s.Remove(1, 2); }, u"adef"},
      {"SetChar", [](WString& s) { return s.SetChar('q'); }, u"q"},
      {"AssignUniCString", [&](WString& s) { return s.AssignUniCString(kXyz); }, u"xyz"},
      {"AssignCString", [](WString& s) { return s.AssignCString("77"); }, u"77"},
      {"AssignMacPString", [&](WString& s) { return s.AssignMacPString(kMac); }, u"pq"},
      {"AssignText", [](WString& s) { return s.AssignText("ab", 2, kEncodingMacRoman); }, u"ab"},
      {"Clear", [](WString& s) { s.Clear(); return true; }, u""},
  };
  // clang-format on
  for (const Case& c : kCases) {
    WString original = W(u"abcdef");
    WString copy(original);
    const UniChar* before = original.GetUniCString();
    ASSERT_TRUE(c.change(copy)) << c.name;
    EXPECT_EQ(U(copy), c.want) << c.name;
    EXPECT_EQ(U(original), u"abcdef") << c.name;
    EXPECT_EQ(original.GetUniCString(), before) << c.name;
    EXPECT_NE(copy.GetUniCString(), before) << c.name;
    EXPECT_EQ(original.GetRefCount(), 1) << c.name;
    ExpectSound(copy);
    ExpectSound(original);
  }
}

TEST_F(WStringTest, AppendingToASharedBufferMakesANewOneEvenWithRoom) {
  WString a = W(u"abc");
  ASSERT_EQ(a.GetCapacity(), 64);
  WString b(a);
  ASSERT_TRUE(b.AppendChar('d'));
  EXPECT_NE(b.GetUniCString(), a.GetUniCString());
  EXPECT_EQ(U(a), u"abc");
  EXPECT_EQ(U(b), u"abcd");
  EXPECT_EQ(a.GetRefCount(), 1);
  EXPECT_EQ(b.GetRefCount(), 1);
}

TEST_F(WStringTest, AppendingStaysInPlaceUntilTheCapacityIsPassed) {
  WString s = W(Repeat(u'a', 62));
  const UniChar* first = s.GetUniCString();
  ASSERT_TRUE(s.AppendChar('b'));
  ASSERT_TRUE(s.AppendChar('c'));
  EXPECT_EQ(s.GetUniCString(), first);
  EXPECT_EQ(s.GetLength(), 64);
  // The 65th character needs a new buffer, sized by the table for 65.
  ASSERT_TRUE(s.AppendChar('d'));
  EXPECT_NE(s.GetUniCString(), first);
  EXPECT_EQ(s.GetCapacity(), 128);
  EXPECT_EQ(U(s), Repeat(u'a', 62) + u"bcd");
  ExpectSound(s);
}

TEST_F(WStringTest, AppendingItselfOrItsOwnTailWorksInPlaceAndWhenGrowing) {
  WString small = W(u"abc");
  ASSERT_TRUE(small.Append(small));
  EXPECT_EQ(U(small), u"abcabc");

  WString big = W(Repeat(u'z', 40));
  ASSERT_TRUE(big.Append(big));  // 80 characters: past capacity 64
  EXPECT_EQ(U(big), Repeat(u'z', 80));

  WString tail = W(u"hello");
  ASSERT_TRUE(tail.AppendUniCString(tail.GetUniCString() + 3));
  EXPECT_EQ(U(tail), u"hellolo");

  WString grow = W(Repeat(u'q', 60) + u"end");
  ASSERT_TRUE(grow.AppendUniCString(grow.GetUniCString() + 1));
  EXPECT_EQ(U(grow), Repeat(u'q', 60) + u"end" + Repeat(u'q', 59) + u"end");
  ExpectSound(grow);
}

TEST_F(WStringTest, ReplacingReusesOnlyAnUnsharedBufferThatIsLargeEnough) {
  const UniChar kShort[] = {'x', 'y', 0};
  WString s = W(u"abcdef");
  const UniChar* first = s.GetUniCString();
  ASSERT_TRUE(s.AssignUniCString(kShort));
  EXPECT_EQ(s.GetUniCString(), first);  // own buffer, room enough
  EXPECT_EQ(U(s), u"xy");

  std::vector<UniChar> longText(100, 'L');
  longText.push_back(0);
  ASSERT_TRUE(s.AssignUniCString(longText.data()));
  EXPECT_NE(s.GetUniCString(), first);  // capacity 64 was too small
  EXPECT_EQ(s.GetCapacity(), 128);

  WString copy(s);
  ASSERT_TRUE(s.SetChar('1'));
  EXPECT_EQ(U(copy), Repeat(u'L', 100));
  EXPECT_EQ(U(s), u"1");
}

TEST_F(WStringTest, ReplacingByATextInsideTheStringItself) {
  WString s = W(u"abcdef");
  ASSERT_TRUE(s.AssignUniCString(s.GetUniCString() + 2));
  EXPECT_EQ(U(s), u"cdef");
  ASSERT_TRUE(s.AssignText(s.GetUniCString() + 1, 4, kEncodingUtf16));
  EXPECT_EQ(U(s), u"de");
  unsigned char pascal[8] = {3, 'x', 'y', 'z'};
  WString m = W(u"0123456789");
  ASSERT_TRUE(m.AssignText(m.GetUniCString(), 6, kEncodingMacRoman));  // bytes of its own units
  EXPECT_EQ(m.GetLength(), 6);
  ASSERT_TRUE(m.AssignMacPString(pascal));
  EXPECT_EQ(U(m), u"xyz");
  ExpectSound(m);
}

// ---- parts

TEST_F(WStringTest, LeftRightAndMidCutAndClip) {
  const WString s = W(u"abcdef");
  struct Case {
    const char* name;
    WString part;
    std::u16string want;
  };
  const Case kCases[] = {
      {"Right 3", s.Right(3), u"def"},
      {"Mid 4 10", s.Mid(4, 10), u"ef"},
      {"Mid 9", s.Mid(9, 2), u""},
      {"Mid at the end", s.Mid(6, 1), u""},
      {"Mid negative start", s.Mid(-2, 3), u"abc"},
      {"Mid negative count", s.Mid(1, -4), u""},
      {"Mid huge count", s.Mid(5, INT32_MAX), u"f"},
      {"Mid huge start", s.Mid(INT32_MAX, INT32_MAX), u""},
      {"Left 2", s.Left(2), u"ab"},
      {"Left negative", s.Left(-1), u""},
      {"Left 0", s.Left(0), u""},
      {"Right negative", s.Right(INT32_MIN), u""},
      {"Right 1", s.Right(1), u"f"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(U(c.part), c.want) << c.name;
    ExpectSound(c.part);
  }
  EXPECT_EQ(U(W(u"").Mid(0, 5)), u"");
}

TEST_F(WStringTest, PartsCoveringTheWholeStringShareItsBuffer) {
  const WString s = W(u"abcdef");
  const WString parts[] = {s.Left(6),          s.Left(100), s.Right(6),
                           s.Right(INT32_MAX), s.Mid(0, 6), s.Mid(-3, 100)};
  for (const WString& p : parts) EXPECT_EQ(p.GetUniCString(), s.GetUniCString());
  EXPECT_EQ(s.GetRefCount(), 7);
  EXPECT_NE(s.Left(5).GetUniCString(), s.GetUniCString());
}

// ---- removing

TEST_F(WStringTest, RemoveClipsAndIgnoresOutOfRangeRequests) {
  struct Case {
    int32_t position;
    int32_t count;
    std::u16string want;
  };
  // clang-format off
  const Case kCases[] = {
      {2, 10, u"ab"},          {0, 6, u""},         {1, 2, u"adef"},
      {-3, 2, u"cdef"},        {INT32_MIN, 1, u"bcdef"}, {5, 1, u"abcde"},
      {6, 1, u"abcdef"},       {100, 1, u"abcdef"},  {INT32_MAX, INT32_MAX, u"abcdef"},
      {1, 0, u"abcdef"},       {1, -5, u"abcdef"},   {1, INT32_MAX, u"a"},
  };
  // clang-format on
  for (const Case& c : kCases) {
    WString s = W(u"abcdef");
    ASSERT_TRUE(s.Remove(c.position, c.count));
    EXPECT_EQ(U(s), c.want) << c.position << "," << c.count;
    ExpectSound(s);
  }
  WString empty;
  EXPECT_TRUE(empty.Remove(0, 1));
  EXPECT_EQ(empty.GetLength(), 0);
}

// ---- searching

TEST_F(WStringTest, FindCharAndFindLastChar) {
  const WString path = W(u"C:\\a\\b");
  EXPECT_EQ(path.FindLastChar('\\'), 4);
  EXPECT_EQ(path.FindChar('\\'), 2);
  EXPECT_EQ(path.FindChar('C'), 0);
  EXPECT_EQ(path.FindLastChar('C'), 0);
  EXPECT_EQ(path.FindChar('z'), -1);
  EXPECT_EQ(path.FindLastChar('z'), -1);
  EXPECT_EQ(WString().FindChar('a'), -1);
  EXPECT_EQ(WString().FindChar(0), -1);
  EXPECT_EQ(WString().FindLastChar('a'), -1);
  // Units compare as 16-bit values: no case folding, no byte halves.
  EXPECT_EQ(W(u"aA\u0141").FindChar('A'), 1);
  EXPECT_EQ(W(u"\u4141").FindChar(0x41), -1);
  // The last-character scan begins at the terminator.
  EXPECT_EQ(path.FindLastChar(0), 6);
  EXPECT_EQ(path.FindChar(0), -1);
}

TEST_F(WStringTest, FindCharFromStartsAtThePositionAndStopsAtTheEnd) {
  const WString s = W(u"abcabc");
  struct Case {
    UniChar c;
    int32_t from;
    int32_t want;
  };
  const Case kCases[] = {
      {'a', 0, 0},  {'a', 1, 3},          {'a', 4, -1}, {'c', 5, 5},         {'c', 6, -1},
      {'c', 7, -1}, {'c', INT32_MAX, -1}, {'b', -9, 1}, {'b', INT32_MIN, 1},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(s.FindCharFrom(c.c, c.from), c.want) << char(c.c) << " from " << c.from;
  }
  EXPECT_EQ(WString().FindCharFrom('a', 0), -1);
}

TEST_F(WStringTest, OutOfRangeReadsAnswerZero) {
  const WString s = W(u"ab");
  EXPECT_EQ(s.GetChar(0), 'a');
  EXPECT_EQ(s.GetChar(1), 'b');
  for (int32_t p : {-1, 2, 3, INT32_MAX, INT32_MIN}) EXPECT_EQ(s.GetChar(p), 0) << p;
  EXPECT_EQ(WString().GetChar(0), 0);
}

// ---- control runs

TEST_F(WStringTest, StripControlsDropsEveryRun) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string want;
  };
  const Case kCases[] = {
      {"run of 1", {65, 1, 9, 9, 66}, {65, 66}},
      {"run of 0 covers two", {0, 7, 65}, {65}},
      {"run of 2 covers four", {2, 1, 2, 3, 65}, {65}},
      {"run of 4 covers six", {66, 4, 1, 1, 1, 1, 1, 67}, {66, 67}},
      {"marks inside a run are covered", {3, 0, 4, 2, 1, 66}, {66}},
      {"runs back to back", {1, 9, 9, 0, 9, 65}, {65}},
      {"5 is no mark", {5, 65}, {5, 65}},
      {"run cut short by the end", {65, 4, 1}, {65}},
      {"only a run", {1, 2, 3}, {}},
      {"no runs", u"plain", u"plain"},
  };
  for (const Case& c : kCases) {
    WString stripped = W(c.text).StripControls();
    EXPECT_EQ(U(stripped), c.want) << c.name;
    ExpectSound(stripped);
  }
}

TEST_F(WStringTest, SkipControlsAnswersTheFirstPositionOutsideARun) {
  const WString s = W(std::u16string{1, 9, 9, 2, 8, 8, 8, 65, 0, 7});
  struct Case {
    int32_t from;
    int32_t want;
  };
  const Case kCases[] = {
      {0, 7}, {-5, 7},  {3, 7},   {7, 7},          {8, 10},
      {9, 9}, {10, 10}, {11, 10}, {INT32_MAX, 10}, {INT32_MIN, 7},
  };
  for (const Case& c : kCases) EXPECT_EQ(s.SkipControls(c.from), c.want) << c.from;
  // A run running past the end stops at the length.
  EXPECT_EQ(W(std::u16string{65, 4}).SkipControls(1), 2);
  EXPECT_EQ(WString().SkipControls(0), 0);
}

// ---- conversions

TEST_F(WStringTest, MacRomanComesInThroughItsTableWithTheReservedRoom) {
  const unsigned char kText[] = {5, 'A', 0x80, 0xA5, 0xDB, 0xF0};
  WString s;
  ASSERT_TRUE(s.AssignMacPString(kText));
  EXPECT_EQ(U(s), (std::u16string{'A', 0x00C4, 0x2022, 0x20AC, 0xF8FF}));
  // 2 x 5 + 40 units reserved: capacity 64.
  EXPECT_EQ(s.GetCapacity(), 64);

  std::vector<unsigned char> many(300, 'm');
  ASSERT_TRUE(s.AssignText(many.data(), 300, kEncodingMacRoman));
  EXPECT_EQ(s.GetLength(), 300);
  EXPECT_EQ(s.GetCapacity(), 640 * 12 / 10 - 1);
  ExpectSound(s);

  const unsigned char kEmpty[] = {0};
  ASSERT_TRUE(s.AssignMacPString(kEmpty));
  EXPECT_EQ(s.GetLength(), 0);
  ASSERT_TRUE(s.AssignMacPString(nullptr));
  EXPECT_EQ(s.GetLength(), 0);
}

TEST_F(WStringTest, AssignTextTakesTheThreeEncodingsOnly) {
  WString s;
  const UniChar kUnits[] = {0x263A, 'b', 0};
  ASSERT_TRUE(s.AssignText(kUnits, 5, kEncodingUtf16));  // the odd byte is ignored
  EXPECT_EQ(U(s), (std::u16string{0x263A, 'b'}));
  ASSERT_TRUE(s.AssignText(kUnits, 1, kEncodingUtf16));
  EXPECT_EQ(s.GetLength(), 0);
  ASSERT_TRUE(s.AssignText("xyz", -1, kEncodingMacRoman));
  EXPECT_EQ(s.GetLength(), 0);
  s = W(u"before");
  EXPECT_FALSE(s.AssignText("xyz", 3, static_cast<VCharEncoding>(7)));
  EXPECT_EQ(s.GetLength(), 0);
  // Embedded zeros of a UTF-16 text are kept: the length decides.
  const UniChar kWithZero[] = {'a', 0, 'b'};
  ASSERT_TRUE(s.AssignText(kWithZero, 6, kEncodingUtf16));
  EXPECT_EQ(U(s), (std::u16string{'a', 0, 'b'}));
}

TEST_F(WStringTest, ToMacPStringWritesAtMostSizeMinusOneAnd255Characters) {
  const WString s = W(std::u16string{'A', 0x00C4, 0x2028, 0x2029, 0x4E00, 'z'});
  unsigned char out[16];
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(s.ToMacPString(out, sizeof out), 6);
  const unsigned char kWant[] = {6, 'A', 0x80, 13, 13, '?', 'z'};
  EXPECT_EQ(0, std::memcmp(out, kWant, sizeof kWant));
  EXPECT_EQ(out[7], 0xEE);

  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(s.ToMacPString(out, 3), 2);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 'A');
  EXPECT_EQ(out[2], 0x80);
  EXPECT_EQ(out[3], 0xEE);

  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(s.ToMacPString(out, 1), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0xEE);
  EXPECT_EQ(s.ToMacPString(out, 0), 0);
  EXPECT_EQ(s.ToMacPString(out, -4), 0);
  EXPECT_EQ(out[0], 0);

  const WString longer = W(Repeat(u'k', 300));
  std::vector<unsigned char> big(400, 0xEE);
  EXPECT_EQ(longer.ToMacPString(big.data(), 400), 255);
  EXPECT_EQ(big[0], 255);
  EXPECT_EQ(big[255], 'k');
  EXPECT_EQ(big[256], 0xEE);
}

TEST_F(WStringTest, AnsiTextComesInThroughTheGlobalManager) {
  // Western code page: 0xE9 e-acute, 0x80 the euro sign.
  const WString made("caf\xE9 \x80");
  EXPECT_EQ(U(made), u"caf\u00E9 \u20AC");
  EXPECT_EQ(made.GetCapacity(), 64);  // 2 x 6 + 40 reserved
  EXPECT_EQ(WString(static_cast<const char*>(nullptr)).GetLength(), 0);

  WString s = W(u"x");
  ASSERT_TRUE(s.AppendCString("\xE9!"));
  EXPECT_EQ(U(s), u"x\u00E9!");
  ASSERT_TRUE(s.AppendCString(nullptr));
  EXPECT_EQ(U(s), u"x\u00E9!");
  ASSERT_TRUE(s.AssignText("\x80\xE9", 2, kEncodingAnsi));
  EXPECT_EQ(U(s), u"\u20AC\u00E9");
  ASSERT_TRUE(s.AssignCString(""));
  EXPECT_EQ(s.GetLength(), 0);
}

TEST_F(WStringTest, ToAnsiCStringIsCutAndTerminated) {
  const WString s = W(u"abcdef");
  char out[8];
  std::memset(out, '#', sizeof out);
  s.ToAnsiCString(out, 4);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(out[4], '#');
  s.ToAnsiCString(out, 8);
  EXPECT_STREQ(out, "abcdef");
  std::memset(out, '#', sizeof out);
  s.ToAnsiCString(out, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], '#');
  s.ToAnsiCString(out, 0);
  EXPECT_EQ(out[1], '#');

  // A paragraph separator is CR LF in ANSI and is never split.
  const WString lines = W(u"\u00E9\u2029x\u4E00");
  lines.ToAnsiCString(out, 8);
  EXPECT_STREQ(out, "\xE9\r\nx?");
  std::memset(out, '#', sizeof out);
  lines.ToAnsiCString(out, 3);
  EXPECT_STREQ(out, "\xE9");
  EXPECT_EQ(out[2], '#');
}

TEST_F(WStringTest, ToHandleHoldsTheMacRomanTextWithoutTerminator) {
  VMemoryMgr* mgr = GetMemoryMgr();
  const WString s = W(std::u16string{'h', 0x00E9, 0x2029, '!'});
  TbxHandle h = s.ToHandle();
  ASSERT_TRUE(h);
  ASSERT_EQ(mgr->GetHandleSize(h), 4);
  const unsigned char kWant[] = {'h', 0x8E, 13, '!'};
  EXPECT_EQ(0, std::memcmp(mgr->LockHandle(h), kWant, 4));
  mgr->UnlockHandle(h);
  mgr->DisposeHandle(h);

  TbxHandle empty = WString().ToHandle();
  ASSERT_TRUE(empty);
  EXPECT_EQ(mgr->GetHandleSize(empty), 0);
  mgr->DisposeHandle(empty);
}

// ---- memory shortage

TEST_F(WStringTest, AFailedAllocationLeavesTheStringAsItWas) {
  WString s = W(Repeat(u'a', 64));  // full: capacity 128 after one more
  WString copy(s);
  struct Case {
    const char* name;
    std::function<bool(WString&)> change;
  };
  const Case kCases[] = {
      {"AppendChar", [](WString& t) { return t.AppendChar('x'); }},
      {"Remove", [](WString& t) { return t.Remove(0, 1); }},
      {"SetChar", [](WString& t) { return t.SetChar('x'); }},
      {"AssignCString", [](WString& t) { return t.AssignCString("new"); }},
      {"AppendCString", [](WString& t) { return t.AppendCString("new"); }},
  };
  for (const Case& c : kCases) {
    tbx::FailAllocation(1, true);
    EXPECT_FALSE(c.change(copy)) << c.name;
    tbx::FailAllocation(0);
    EXPECT_EQ(U(copy), Repeat(u'a', 64)) << c.name;
    EXPECT_EQ(copy.GetUniCString(), s.GetUniCString()) << c.name;
  }
  tbx::FailAllocation(1, true);
  EXPECT_EQ(s.Left(3).GetLength(), 0);
  EXPECT_FALSE(s.ToHandle());
  tbx::FailAllocation(0);
  EXPECT_EQ(s.GetRefCount(), 2);
}

TEST(WStringWithoutManagerTest, NoBufferCanBeHadWithoutTheMemoryManager) {
  DeleteGlobalMemoryMgr();
  WString s;
  EXPECT_FALSE(s.AppendChar('a'));
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_FALSE(s.ToHandle());
}

// ---- model test: random edits against std::u16string

struct Modelled {
  WString s;
  std::u16string model;
};

TEST_F(WStringTest, RandomEditsAgreeWithAStandardString) {
  std::mt19937 rng(20240611);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Mostly letters, some control marks and zeros.
  auto unit = [&]() -> char16_t {
    int r = pick(0, 19);
    return r < 2 ? char16_t(pick(0, 4)) : char16_t(u'a' + pick(0, 5));
  };
  auto text = [&](int maxLength) {
    std::u16string t;
    for (int n = pick(0, maxLength); n > 0; --n) t.push_back(unit());
    return t;
  };
  // A position around the string, sometimes far outside.
  auto position = [&](const std::u16string& m) {
    int r = pick(0, 9);
    if (r == 0) return int32_t(pick(-3, -1));
    if (r == 1) return int32_t(m.size()) + pick(0, 3);
    if (r == 2) return INT32_MIN;
    if (r == 3) return INT32_MAX;
    return int32_t(pick(0, int(m.size())));
  };
  auto clip = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; };

  std::vector<Modelled> pool(5);
  for (int step = 0; step < 20000; ++step) {
    Modelled& a = pool[pick(0, 4)];
    Modelled& b = pool[pick(0, 4)];
    switch (pick(0, 11)) {
      case 0: {
        char16_t c = unit();
        ASSERT_TRUE(a.s.AppendChar(c));
        a.model.push_back(c);
        break;
      }
      case 1: {  // may be a itself
        std::u16string add = b.model;
        ASSERT_TRUE(a.s.Append(b.s));
        a.model += add;
        break;
      }
      case 2: {  // a zero-terminated text, sometimes the string's own tail
        if (pick(0, 1) && !a.model.empty()) {
          size_t from = pick(0, int(a.model.size()));
          std::u16string tail = a.model.substr(from);
          tail = tail.substr(0, tail.find(u'\0'));
          ASSERT_TRUE(a.s.AppendUniCString(a.s.GetUniCString() + from));
          a.model += tail;
        } else {
          std::u16string t = text(70);
          std::vector<UniChar> z(t.begin(), t.end());
          z.push_back(0);
          ASSERT_TRUE(a.s.AppendUniCString(z.data()));
          a.model += t.substr(0, t.find(u'\0'));
        }
        break;
      }
      case 3: {
        int32_t p = position(a.model);
        int32_t n = pick(-2, 8);
        ASSERT_TRUE(a.s.Remove(p, n));
        int64_t at = p < 0 ? 0 : p;
        if (n > 0 && at < int64_t(a.model.size())) a.model.erase(size_t(at), size_t(n));
        break;
      }
      case 4:
        a.s = b.s;
        a.model = b.model;
        break;
      case 5: {
        int32_t st = position(b.model), n = pick(-1, 12);
        Modelled m{b.s.Mid(st, n), {}};
        int64_t s0 = clip(st, 0, INT32_MAX);
        if (s0 < int64_t(b.model.size()) && n > 0) m.model = b.model.substr(size_t(s0), size_t(n));
        a = m;
        break;
      }
      case 6: {
        int32_t n = position(b.model);
        size_t k = size_t(clip(n, 0, int64_t(b.model.size())));
        if (pick(0, 1)) {
          a = Modelled{b.s.Left(n), b.model.substr(0, k)};
        } else {
          a = Modelled{b.s.Right(n), b.model.substr(b.model.size() - k)};
        }
        break;
      }
      case 7: {
        char16_t c = unit();
        ASSERT_TRUE(a.s.SetChar(c));
        a.model = std::u16string(1, c);
        break;
      }
      case 8:
        if (pick(0, 7) == 0) {
          a.s.Clear();
          a.model.clear();
        }
        break;
      case 9: {  // replace by a text, sometimes from inside the string
        if (pick(0, 1) && !a.model.empty()) {
          size_t from = pick(0, int(a.model.size()));
          std::u16string tail = a.model.substr(from);
          ASSERT_TRUE(a.s.AssignUniCString(a.s.GetUniCString() + from));
          a.model = tail.substr(0, tail.find(u'\0'));
        } else {
          std::u16string t = text(140);
          ASSERT_TRUE(a.s.AssignText(t.data(), int32_t(t.size() * 2), kEncodingUtf16));
          a.model = t;
        }
        break;
      }
      case 10: {
        char16_t c = unit();
        int32_t from = position(a.model);
        size_t f = a.model.find(c, size_t(clip(from, 0, INT32_MAX)));
        EXPECT_EQ(a.s.FindCharFrom(c, from), f == std::u16string::npos ? -1 : int32_t(f));
        // The backward scan starts at the terminator, which a 0 finds.
        size_t last = c == 0 ? a.model.size() : a.model.rfind(c);
        EXPECT_EQ(a.s.FindLastChar(c), last == std::u16string::npos ? -1 : int32_t(last));
        break;
      }
      case 11: {
        Modelled copy{a.s, a.model};  // a third holder of the buffer for a while
        pool[pick(0, 4)] = copy;
        break;
      }
    }
    for (const Modelled& m : pool) {
      ASSERT_EQ(U(m.s), m.model) << "step " << step;
      ExpectSound(m.s);
      if (m.s.GetUniCString() != WString().GetUniCString()) {
        ASSERT_GE(m.s.GetRefCount(), 1);
      }
    }
  }
}

}  // namespace
