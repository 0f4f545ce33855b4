#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kernel/values/vstring.h"
#include "kernel/values/vstring_test_support.h"

namespace {

class VStringConvertTest : public StringTest {};

// "é€x" in each encoding.
const uint8_t kMac[] = {0x8E, 0xDB, 'x'};
const uint8_t kAnsi[] = {0xE9, 0x80, 'x'};
const uint8_t kUtf8[] = {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 'x'};
const UniChar kUni[] = {0xE9, 0x20AC, 'x'};

std::unique_ptr<VString> Make(int32_t kind) { return std::unique_ptr<VString>(NewString(kind)); }

TEST_F(VStringConvertTest, FromBlockReadsEveryEncodingIntoEveryClass) {
  struct Source {
    const char* name;
    const void* bytes;
    int32_t count;
    int32_t encoding;
  };
  const Source kSources[] = {
      {"Mac Roman", kMac, 3, kEncodingMacRoman},
      {"ANSI", kAnsi, 3, kEncodingAnsi},
      {"UTF-8", kUtf8, 6, kEncodingUtf8},
  };
  for (int32_t kind = 1; kind <= 6; ++kind) {
    for (const Source& src : kSources) {
      auto s = Make(kind);
      s->SetNull(true);
      s->FromBlock(src.bytes, 0, src.count, src.encoding);
      EXPECT_EQ(Utf8(*s), "\u00e9\u20acx") << src.name << " into kind " << kind;
      EXPECT_FALSE(s->IsNull()) << src.name << " into kind " << kind;
    }
  }
}

TEST_F(VStringConvertTest, TheTextComesOutInEveryEncoding) {
  for (int32_t kind = 1; kind <= 6; ++kind) {
    auto s = Make(kind);
    s->FromUniBlock(kUni, 0, 3);
    uint8_t p[8];
    s->ToPString(p, 255, kEncodingMacRoman);
    EXPECT_EQ(std::vector<uint8_t>(p + 1, p + 1 + p[0]), std::vector<uint8_t>(kMac, kMac + 3))
        << kind;
    s->ToPString(p, 255, kEncodingAnsi);
    EXPECT_EQ(std::vector<uint8_t>(p + 1, p + 1 + p[0]), std::vector<uint8_t>(kAnsi, kAnsi + 3))
        << kind;
    char c[8];
    s->ToCString(c, sizeof c, kEncodingAnsi);
    EXPECT_EQ(std::memcmp(c, kAnsi, 3), 0) << kind;
    EXPECT_EQ(c[3], 0) << kind;
    uint8_t u8[16];
    EXPECT_EQ(s->ToBlock(u8, sizeof u8, kEncodingUtf8), 6) << kind;
    EXPECT_EQ(std::memcmp(u8, kUtf8, 6), 0) << kind;
    UniChar units[4];
    EXPECT_EQ(s->ToUniBuffer(units, 3), 3) << kind;
    EXPECT_EQ(std::memcmp(units, kUni, 6), 0) << kind;
  }
}

TEST_F(VStringConvertTest, AFailedConversionLeavesTheStringAsItWas) {
  VMacText m;
  m.FromCString("kept", kEncodingMacRoman);
  const uint8_t bad[] = {'a', 0xF4, 0x90, 0x80, 0x80};  // above U+10FFFF
  m.FromBlock(bad, 0, 5, kEncodingUtf8);
  EXPECT_EQ(Utf8(m), "kept");
  VText t;
  t.FromCString("kept", kEncodingAnsi);
  t.FromBlock(bad, 0, 5, kEncodingUtf8);
  EXPECT_EQ(Utf8(t), "kept");
  t.FromBlock(kUni, 0, 6, kEncodingUtf16);  // not a byte encoding
  EXPECT_EQ(Utf8(t), "kept");
}

TEST_F(VStringConvertTest, WithoutATemporaryBlockAConversionAppendsNothing) {
  const std::string big(2000, 'm');  // too big for the stack buffer
  VText t;
  t.FromCString("kept", kEncodingAnsi);
  tbx::FailAllocation(1);
  t.AppendCString(big.c_str(), kEncodingMacRoman);
  EXPECT_EQ(Utf8(t), "kept");
  t.AppendCString(big.c_str(), kEncodingMacRoman);
  EXPECT_EQ(t.GetLength(), 2004);
}

TEST_F(VStringConvertTest, AByteStringReadsAForeignEncodingAsTheOtherByteEncoding) {
  VMacText m;
  m.FromBlock(kAnsi, 0, 3, kEncodingUtf16);  // anything else counts as ANSI
  EXPECT_EQ(Bytes(m), std::vector<uint8_t>(kMac, kMac + 3));
  m.FromBlock(kMac, 1, 2, kEncodingOwn);
  EXPECT_EQ(Bytes(m), (std::vector<uint8_t>{0xDB, 'x'}));
}

TEST_F(VStringConvertTest, AppendsOfUtf16StringsReadOwnEncodingAsAnsi) {
  VText t;
  t.AppendChar(0x80, kEncodingOwn);
  t.AppendChar(0x80, kEncodingMacRoman);
  t.AppendPString(reinterpret_cast<const uint8_t*>("\x01\xe9"), kEncodingOwn);
  EXPECT_EQ(Units(t), std::u16string(u"\u20ac\u00c4\u00e9"));
  VMacText m;
  m.AppendChar(0x80, kEncodingOwn);  // a Mac Roman string's own
  EXPECT_EQ(Bytes(m), std::vector<uint8_t>{0x80});
  m.AppendCString(nullptr, kEncodingOwn);
  EXPECT_EQ(m.GetLength(), 1);
}

TEST_F(VStringConvertTest, AppendsCutToTheCapacity) {
  VStr<4> s;
  s.AppendCString("abcdef", kEncodingAnsi);
  EXPECT_EQ(Utf8(s), "abcd");
  EXPECT_EQ(s.GetLength(), 4);
  s.AppendUniChar('z');
  EXPECT_EQ(Utf8(s), "abcd");
  VMacStr<4> m;
  const UniChar units[] = {6, 'a', 'b', 'c', 'd', 'e', 'f'};
  m.AppendUniPString(units);
  EXPECT_EQ(Utf8(m), "abcd");
}

TEST_F(VStringConvertTest, FromOperationsEmptyAppendAndClearTheNullFlag) {
  VText t;
  t.FromCString("old", kEncodingAnsi);
  t.SetNull(true);
  t.FromPString(reinterpret_cast<const uint8_t*>("\x03new"), kEncodingAnsi);
  EXPECT_EQ(Utf8(t), "new");
  EXPECT_FALSE(t.IsNull());
  t.SetNull(true);
  t.FromMacCString("mac");  // this one leaves the null flag alone
  EXPECT_EQ(Utf8(t), "mac");
  EXPECT_TRUE(t.IsNull());
  const UniChar units[] = {'u', 'n', 'i', 0};
  t.FromUniCString(units);
  EXPECT_EQ(Utf8(t), "uni");
  EXPECT_FALSE(t.IsNull());
  t.FromUniChar(0xE9);
  EXPECT_EQ(Utf8(t), "\u00e9");
  t.FromChar(0x8E, kEncodingMacRoman);
  EXPECT_EQ(Utf8(t), "\u00e9");
}

TEST_F(VStringConvertTest, ToPStringCopiesAtMostMaxCharactersInEveryPath) {
  VMacText m;
  m.FromCString("abcdef", kEncodingMacRoman);
  VText t;
  t.FromCString("abcdef", kEncodingAnsi);
  uint8_t p[8];
  std::memset(p, 0xEE, sizeof p);
  m.ToPString(p, 4, kEncodingMacRoman);  // same encoding
  EXPECT_EQ(std::vector<uint8_t>(p, p + 6), (std::vector<uint8_t>{4, 'a', 'b', 'c', 'd', 0xEE}));
  std::memset(p, 0xEE, sizeof p);
  m.ToPString(p, 4, kEncodingAnsi);  // converted
  EXPECT_EQ(std::vector<uint8_t>(p, p + 6), (std::vector<uint8_t>{4, 'a', 'b', 'c', 'd', 0xEE}));
  std::memset(p, 0xEE, sizeof p);
  t.ToPString(p, 4, kEncodingOwn);  // a UTF-16 string's own byte encoding: ANSI
  EXPECT_EQ(std::vector<uint8_t>(p, p + 6), (std::vector<uint8_t>{4, 'a', 'b', 'c', 'd', 0xEE}));

  char c[4];
  t.ToCString(c, sizeof c, kEncodingMacRoman);
  EXPECT_STREQ(c, "abc");
  std::memset(c, 0x55, sizeof c);
  t.ToCString(c, 0, kEncodingAnsi);
  EXPECT_EQ(c[0], 0x55);
}

TEST_F(VStringConvertTest, UniOutputsCountAndTerminate) {
  VMacText m;
  m.FromCString("abcdef", kEncodingMacRoman);
  UniChar p[8];
  m.ToUniPString(p, 4);
  EXPECT_EQ(std::vector<UniChar>(p, p + 5), (std::vector<UniChar>{4, 'a', 'b', 'c', 'd'}));
  UniChar c[4];
  m.ToUniCString(c, 4);
  EXPECT_EQ(std::vector<UniChar>(c, c + 4), (std::vector<UniChar>{'a', 'b', 'c', 0}));
  EXPECT_EQ(m.ToUniBuffer(p, 6), 6);
}

TEST_F(VStringConvertTest, ToHandleWritesTheTextWithOrWithoutTerminator) {
  VMacText m;
  m.FromCString("ab\x8e", kEncodingMacRoman);
  TbxHandle h = gMemoryMgr->NewHandle(0);
  m.ToHandle(h, kEncodingAnsi, true);
  ASSERT_EQ(gMemoryMgr->GetHandleSize(h), 4);
  const auto* p = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(h));
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{'a', 'b', 0xE9, 0}));
  gMemoryMgr->UnlockHandle(h);
  m.ToHandle(h, kEncodingUtf16, false);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(h), 6);
  gMemoryMgr->DisposeHandle(h);

  TbxHandle n = m.NewHandleWithText(kEncodingOwn, false);
  ASSERT_TRUE(n);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(n), 3);
  gMemoryMgr->DisposeHandle(n);
}

TEST_F(VStringConvertTest, ToFourCharCodePacksTheFirstFourCharactersInAnsi) {
  VText t;
  t.FromCString("TEXTS", kEncodingAnsi);
  EXPECT_EQ(t.ToFourCharCode(), 0x54455854u);
  VMacText m;
  m.FromCString(
      "\x8e"
      "ab",
      kEncodingMacRoman);
  EXPECT_EQ(m.ToFourCharCode(), 0xE9616200u);  // missing characters are 0
}

TEST_F(VStringConvertTest, AssignStringTakesTheTextAndTheNullFlag) {
  VMacStr<15> from;
  from.FromCString("value", kEncodingMacRoman);
  VText to;
  to.AssignString(from);
  EXPECT_EQ(Utf8(to), "value");
  from.SetNull(true);
  to.AssignString(from);
  EXPECT_TRUE(to.IsNull());
  EXPECT_EQ(to.GetLength(), 0);
  EXPECT_EQ(to.AppendString(from), 0);
  from.FromCString("xy", kEncodingMacRoman);
  EXPECT_EQ(to.AppendString(from), 2);
}

TEST_F(VStringConvertTest, CompareTextIgnoresEncodingsAndObeysExactAndNull) {
  VMacText mac;
  mac.FromCString("\x83t\x83", kEncodingMacRoman);  // "ÉtÉ"
  VText uni;
  uni.FromCString("\xe9t\xe9", kEncodingAnsi);  // "été"
  VAnsiText ansi;
  ansi.FromCString("\xe9t\xe9", kEncodingAnsi);
  EXPECT_EQ(VString::CompareText(mac, uni, false), 0);
  EXPECT_NE(VString::CompareText(mac, uni, true), 0);
  EXPECT_EQ(VString::CompareText(ansi, uni, true), 0);
  VText empty;
  VText null;
  null.SetNull(true);
  EXPECT_EQ(VString::CompareText(null, empty, false), -1);
  EXPECT_EQ(VString::CompareText(empty, null, false), 1);
  VMacText nullMac;
  nullMac.SetNull(true);
  EXPECT_EQ(VString::CompareText(null, nullMac, false), 0);
}

TEST_F(VStringConvertTest, CompareRawSwitchesTheWildcardOffForTheCall) {
  VText a, b;
  a.FromCString("abcdef", kEncodingAnsi);
  b.FromCString("abc@", kEncodingAnsi);
  EXPECT_EQ(VString::CompareText(a, b, false), 0);
  EXPECT_NE(VString::CompareRaw(a, b, false), 0);
  EXPECT_TRUE(GetGlobalIntlMgr()->IsWildcardEnabled());
}

TEST_F(VStringConvertTest, CompareToCStringReadsTheTextInItsEncoding) {
  VText t;
  t.FromCString("\xe9t\xe9", kEncodingAnsi);
  EXPECT_EQ(t.CompareToCString("\x8et\x8e", kEncodingMacRoman, true), 0);
  EXPECT_EQ(t.CompareToCString("\xe9t\xe9", kEncodingAnsi, true), 0);
  EXPECT_EQ(t.CompareToCString("\xc9T\xc9", kEncodingOwn, false), 0);
  std::string longText(300, 'q');
  VMacText m;
  m.FromCString(longText.c_str(), kEncodingMacRoman);
  EXPECT_EQ(m.CompareToCString(longText.c_str(), kEncodingMacRoman, true), 0);
}

TEST_F(VStringConvertTest, ConvertCaseWorksInPlaceForEveryEncoding) {
  for (int32_t kind = 1; kind <= 6; ++kind) {
    auto s = Make(kind);
    s->FromCString("Caf\xe9", kEncodingAnsi);
    s->ConvertCase(kCaseUpper);
    EXPECT_EQ(Utf8(*s), "CAF\u00c9") << kind;
    s->ConvertCase(kCaseLower);
    EXPECT_EQ(Utf8(*s), "caf\u00e9") << kind;
  }
}

}  // namespace
