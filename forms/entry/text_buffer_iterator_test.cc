// Byte offsets of a double-byte text into character indexes: a lead byte
// and its second byte are one character, an offset between them or outside
// the text converts to nothing; a single-byte language counts bytes.
#include "forms/entry/text_buffer_iterator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/intl/intl_test_support.h"

namespace {

using intl_test::Bytes;

constexpr int32_t kJapanese = 1041;
constexpr int32_t kEnglish = 1033;

// A double-byte converter file for index 1: lead byte 0x82; 82 A0 is U+3042.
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
  }
  for (size_t from : {macFrom, ansiFrom}) {
    TbxStoreBE16(file.data() + from + 8, 2);
    TbxStoreBE16(file.data() + from + 12 + 2 * 0x3042, 0x82A0);
  }
  return file;
}

class TextBufferIterator : public intl_test::IntlFixture {
 protected:
  void SetUp() override {
    IntlFixture::SetUp();
    AddCaseTables();
    WriteFile("sjis.cvt", DoubleByteFile());
  }
};

TEST_F(TextBufferIterator, OffsetsBecomeCharacterIndexesByTheLanguage) {
  const uint8_t text[] = {'a', 0x82, 0xA0, 'b'};
  struct Case {
    int32_t language, offset;
    bool converts;
    int32_t index;
  };
  const Case cases[] = {
      {kJapanese, 0, true, 0},   {kJapanese, 1, true, 1}, {kJapanese, 2, false, 0},
      {kJapanese, 3, true, 2},   {kJapanese, 4, true, 3}, {kJapanese, 5, false, 0},
      {kJapanese, -1, false, 0}, {kEnglish, 2, true, 2},  {kEnglish, 4, true, 4},
  };
  for (const Case& c : cases) {
    VTextBufferIterator it(text, 4, 0, c.language);
    int32_t index = -7;
    EXPECT_EQ(it.CharIndexOfOffset(c.offset, &index), c.converts)
        << c.language << " offset " << c.offset;
    if (c.converts) {
      EXPECT_EQ(index, c.index) << c.language << " offset " << c.offset;
    }
  }
}

TEST_F(TextBufferIterator, TheStateWordMarksALeadByte) {
  const uint8_t text[] = {0x82, 0xA0, 'x', 0x82};
  VTextBufferIterator japanese(text, 4, 0, kJapanese);
  EXPECT_EQ(japanese.state(), -1);
  VTextBufferIterator english(text, 4, 0, kEnglish);
  EXPECT_EQ(english.state(), 0);
  // A lead byte cut off by the end of the text is a character of its own.
  int32_t index = 0;
  EXPECT_TRUE(japanese.CharIndexOfOffset(4, &index));
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(japanese.CharIndexOfOffset(3, &index));
  EXPECT_EQ(index, 2);
  VTextBufferIterator none(nullptr, 0, 0, kJapanese);
  EXPECT_EQ(none.state(), 0);
}

TEST_F(TextBufferIterator, ASelectionInBytesOfTheEditsTextConvertsOnlyWhole) {
  const std::u16string units = u"a\u3042b";
  EXPECT_EQ(LanguageBytesOfUnits(units, kJapanese), std::string("a\x82\xA0"
                                                                "b"));
  int32_t start = 1, end = 3;
  EXPECT_TRUE(ByteOffsetsToCharIndexes(units, kJapanese, &start, &end));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 2);
  // The end inside the double-byte character: both positions kept.
  start = 0;
  end = 2;
  EXPECT_FALSE(ByteOffsetsToCharIndexes(units, kJapanese, &start, &end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 2);
}

}  // namespace
