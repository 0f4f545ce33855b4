#include "kernel/intl/intl_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "kernel/intl/intl_mgr.h"
#include "kernel/intl/intl_test_support.h"
#include "kernel/intl/intl_text_iterator.h"

namespace {

using intl_test::Append;
using intl_test::Bytes;
using intl_test::FromUni;
using intl_test::Mgr;
using intl_test::ToUni;
using intl_test::Words;
using Units = std::vector<UniChar>;

class IntlConverterTest : public intl_test::IntlFixture {
 protected:
  void SetUp() override {
    IntlFixture::SetUp();
    AddCaseTables();  // every language keeps its own id
  }
  // A single-byte file for index whose Mac and ANSI byte 0x80 map to unit.
  void WriteCyrillicFile(const std::string& name, int32_t index, uint16_t unit,
                         bool complete = true) {
    intl_test::ConverterFileSpec fileSpec;
    fileSpec.index = index;
    fileSpec.macHigh[0] = unit;
    fileSpec.ansiHigh[0x40] = unit;  // ANSI 0xC0
    fileSpec.dropAnsiTable = !complete;
    WriteFile(name, intl_test::SingleByteConverterFile(fileSpec));
  }
};

TEST_F(IntlConverterTest, ASingleByteFileConvertsItsLanguages) {
  WriteCyrillicFile("cyrillic.cvt", 8, 0x0410);
  Mgr russian(1049);
  ASSERT_NE(russian->GetConverterData(), nullptr);
  EXPECT_EQ(russian->GetConverterData()->GetSource(), VIntlConverterData::Source::kFile);
  EXPECT_FALSE(russian->IsDoubleByte());
  EXPECT_EQ(ToUni(*russian, {0x80, 'a'}, false), (Units{0x0410, 'a'}));
  EXPECT_EQ(ToUni(*russian, {0xC0}, true), (Units{0x0410}));
  EXPECT_EQ(russian->TranslateChar(0x80), 0x0410);
  // Units the code page lacks become '?'.
  EXPECT_EQ(FromUni(*russian, {0x0410, 0x0416, 0x2028}, true), (Bytes{0xC0, '?', 13, 10}));
  EXPECT_EQ(FromUni(*russian, {0x0410, 0x2029}, false), (Bytes{0x80, 13}));

  // Other languages of the index share the converter; other indexes do not.
  Mgr bulgarian(1026);
  EXPECT_EQ(bulgarian->GetConverterData(), russian->GetConverterData());
  Mgr english(1033);
  EXPECT_EQ(english->TranslateChar(0x80), 0x00C4);  // built-in Mac Roman

  // Between ANSI and Mac Roman, a language outside the fixed tables goes
  // through its own tables.
  SetGlobalIntlMgr(russian.get());
  const uint8_t ansi[1] = {0xC0};
  uint8_t mac[1] = {0};
  const uint8_t* s = ansi;
  uint8_t* d = mac;
  EXPECT_TRUE(AnsiToMacRoman(&s, &d, mac + 1, 1));
  EXPECT_EQ(mac[0], 0x80);
}

TEST_F(IntlConverterTest, OfSeveralFilesForAnIndexOneNamedWinComesFirst) {
  WriteCyrillicFile("a.cvt", 8, 0x0411);
  WriteCyrillicFile("WIN_b.cvt", 8, 0x0412);
  WriteCyrillicFile("c.cvt", 9, 0x0413);  // another index
  Bytes wrongMagic = intl_test::SingleByteConverterFile({8});
  wrongMagic[0] = 'X';
  WriteFile("0.cvt", wrongMagic);
  WriteFile("1.cvt", Bytes(10, 0));  // shorter than a header
  std::filesystem::create_directory(ConverterDir() + "/win_folder");
  {
    Mgr russian(1049);
    EXPECT_EQ(russian->TranslateChar(0x80), 0x0412);
  }
  ReleaseIntlMgrs();
  std::filesystem::remove(ConverterDir() + "/WIN_b.cvt");
  Mgr russian(1049);
  EXPECT_EQ(russian->TranslateChar(0x80), 0x0411);  // the first by name
}

TEST_F(IntlConverterTest, AnIncompleteFileGivesWayToResourceTables) {
  // Resource tables of index 8, code length 1: bytes 0x80 and 0x81 are
  // U+0400 and U+0401 on both sides.
  WriteCyrillicFile("cyrillic.cvt", 8, 0x0410, /*complete=*/false);
  {
    Mgr russian(1049);  // no resources either: the built-in tables
    EXPECT_EQ(russian->GetConverterData()->GetSource(), VIntlConverterData::Source::kNone);
    EXPECT_EQ(russian->TranslateChar(0x80), 0x00C4);
  }
  ReleaseIntlMgrs();

  Bytes toUnicode = Words({1});
  for (int b = 0; b < 256; ++b) Append(&toUnicode, Words({b < 128 ? b : 0x0400 + (b - 128)}));
  Bytes fromUnicode = Words({1, 1, 0x0400, 0x0401});
  Append(&fromUnicode, {0x80, 0, 0x81, 0});  // one code byte each, padded to even
  AddResource("macu", 8, toUnicode);
  AddResource("winu", 8, toUnicode);
  AddResource("umac", 8, fromUnicode);
  AddResource("uwin", 8, fromUnicode);
  Mgr russian(1049);
  EXPECT_EQ(russian->GetConverterData()->GetSource(), VIntlConverterData::Source::kResources);
  EXPECT_EQ(russian->GetConverterData()->GetCharWidth(), 1);
  EXPECT_EQ(ToUni(*russian, {0x80, 0x81, 'x'}, false), (Units{0x0400, 0x0401, 'x'}));
  // A unit in no range is dropped.
  EXPECT_EQ(FromUni(*russian, {0x0401, 0x0500, 'x'}, true), (Bytes{0x81, 'x'}));
}

TEST_F(IntlConverterTest, ResourceTablesInTheFilesOrderAreTurnedAround) {
  // As the platform delivers them before the swap routine is installed:
  // big-endian words, code bytes as they are.
  const auto be = [](std::initializer_list<int32_t> words) {
    Bytes out;
    for (int32_t w : words) {
      out.push_back(uint8_t(uint16_t(w) >> 8));
      out.push_back(uint8_t(w));
    }
    return out;
  };
  Bytes toUnicode = be({1});
  for (int b = 0; b < 256; ++b) Append(&toUnicode, be({b < 128 ? b : 0x0400 + (b - 128)}));
  Bytes fromUnicode = be({1, 1, 0x0400, 0x0401});
  Append(&fromUnicode, {0x80, 0, 0x81, 0});
  AddResource("macu", 8, toUnicode);
  AddResource("winu", 8, toUnicode);
  AddResource("umac", 8, fromUnicode);
  AddResource("uwin", 8, fromUnicode);
  Mgr russian(1049);
  EXPECT_EQ(ToUni(*russian, {0x80, 0x81}, false), (Units{0x0400, 0x0401}));
  EXPECT_EQ(FromUni(*russian, {0x0401, 0x0400}, true), (Bytes{0x81, 0x80}));
}

TEST_F(IntlConverterTest, MultiByteResourceTablesSearchTheLongestCodeTheTextBegins) {
  // Code length 2, entries sorted by their code bytes; A4 is a one-byte code.
  Bytes toUnicode = Words({2, 3});
  Append(&toUnicode, Words({0x3164}));
  Append(&toUnicode, {0xA4, 0x00});
  Append(&toUnicode, Words({0xAC00}));
  Append(&toUnicode, {0xB0, 0xA1});
  Append(&toUnicode, Words({0xAC01}));
  Append(&toUnicode, {0xB0, 0xA2});
  Bytes fromUnicode = Words({2, 1, 0xAC00, 0xAC01});
  Append(&fromUnicode, {0xB0, 0xA1, 0xB0, 0xA2});
  for (const char* type : {"macu", "winu"}) AddResource(type, 4, toUnicode);
  for (const char* type : {"umac", "uwin"}) AddResource(type, 4, fromUnicode);

  Mgr korean(1042);
  EXPECT_TRUE(korean->IsDoubleByte());
  EXPECT_TRUE(IsDoubleByteLanguage(1042));
  // 0xFF matches no entry: skipped; B0 at the very end cannot complete B0 A1.
  EXPECT_EQ(ToUni(*korean, {0xB0, 0xA2, 'z', 0xA4, 0xFF, 0xB0}, false),
            (Units{0xAC01, 'z', 0x3164}));
  EXPECT_EQ(FromUni(*korean, {0xAC01, 'q'}, false), (Bytes{0xB0, 0xA2, 'q'}));

  // A two-byte code does not fit into one byte of room: not begun.
  const UniChar unit = 0xAC00;
  uint8_t out[1] = {0};
  const UniChar* s = &unit;
  uint8_t* d = out;
  EXPECT_FALSE(korean->UniToMacRoman(&s, &d, out + 1, 1));
  EXPECT_EQ(d, out);
  EXPECT_EQ(s, &unit);
}

// A double-byte converter file for index 1: lead byte 0x82; 82 A0 is U+3042
// and the single byte A1 is U+FF61.
Bytes DoubleByteFile() {
  constexpr size_t kToSize = 12 + 512 + 131072;
  constexpr size_t kFromSize = 12 + 131072;
  Bytes file(44 + 2 * kToSize + 2 * kFromSize, 0);
  std::memcpy(file.data(), "UCVT", 4);
  TbxStoreBE32(file.data() + 8, 1);
  const size_t macTo = 44, macFrom = macTo + kToSize, ansiTo = macFrom + kFromSize,
               ansiFrom = ansiTo + kToSize;
  TbxStoreBE32(file.data() + 12, uint32_t(macTo));
  TbxStoreBE32(file.data() + 16, uint32_t(macFrom));
  TbxStoreBE32(file.data() + 20, uint32_t(ansiTo));
  TbxStoreBE32(file.data() + 24, uint32_t(ansiFrom));
  for (size_t to : {macTo, ansiTo}) {
    TbxStoreBE16(file.data() + to + 8, 2);
    file[to + 12 + 0x82] = 1;
    TbxStoreBE16(file.data() + to + 12 + 512 + 2 * 0x82A0, 0x3042);
    TbxStoreBE16(file.data() + to + 12 + 512 + 2 * 0xA1, 0xFF61);
  }
  for (size_t from : {macFrom, ansiFrom}) {
    TbxStoreBE16(file.data() + from + 8, 2);
    TbxStoreBE16(file.data() + from + 12 + 2 * 0x3042, 0x82A0);
    TbxStoreBE16(file.data() + from + 12 + 2 * 0xFF61, 0xA1);
  }
  return file;
}

TEST_F(IntlConverterTest, ADoubleByteFileTakesLeadBytesWithTheirSecondByte) {
  WriteFile("sjis.cvt", DoubleByteFile());
  Mgr japanese(1041);
  ASSERT_TRUE(japanese->IsDoubleByte());
  EXPECT_TRUE(japanese->IsLeadByte(0x82, false));
  EXPECT_FALSE(japanese->IsLeadByte(0xA1, true));
  EXPECT_EQ(ToUni(*japanese, {'a', 0x82, 0xA0, 0xA1}, true), (Units{'a', 0x3042, 0xFF61}));
  EXPECT_EQ(FromUni(*japanese, {0x3042, 0xFF61, 0x4E00}, false), (Bytes{0x82, 0xA0, 0xA1, '?'}));

  // Cutting 10 bytes to 5 loses the fifth too when it begins a two-byte
  // character; cutting to 6 keeps the pair whole.
  uint8_t text[11] = {10, 'a', 'b', 'c', 'd', 0x82, 0xA0, 'e', 'f', 'g', 'h'};
  japanese->TruncatePString(text, 6);
  EXPECT_EQ(text[0], 6);
  japanese->TruncatePString(text, 5);
  EXPECT_EQ(text[0], 4);

  // Character indexes count a pair once.
  const uint8_t bytes[4] = {'a', 0x82, 0xA0, 'b'};
  VIntlCharIterator walk(*japanese, bytes, 4, false);
  const int32_t kWant[5] = {0, 1, 1, 2, 3};
  for (int32_t offset = 0; offset <= 4; ++offset) {
    int32_t index = -1;
    EXPECT_TRUE(walk.ByteOffsetToCharIndex(offset, &index));
    EXPECT_EQ(index, kWant[offset]) << offset;
  }
  int32_t index = 0;
  EXPECT_FALSE(walk.ByteOffsetToCharIndex(5, &index));
  int32_t steps = 0;
  while (walk.Next()) ++steps;
  EXPECT_EQ(steps, 3);
}

TEST_F(IntlConverterTest, ATruncatedConverterFileIsPassedOver) {
  Bytes file = DoubleByteFile();
  file.resize(file.size() - 1);  // the last table no longer lies whole in the file
  WriteFile("sjis.cvt", file);
  Mgr japanese(1041);
  EXPECT_EQ(japanese->GetConverterData()->GetSource(), VIntlConverterData::Source::kNone);
  EXPECT_FALSE(japanese->IsDoubleByte());
}

}  // namespace
