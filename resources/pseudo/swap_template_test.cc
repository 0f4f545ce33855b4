#include "resources/pseudo/swap_template.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

int16_t Load(const std::string& text) {
  return LoadSwapTemplatesFromText(text.data(), int32_t(text.size()));
}

// A buffer filled with 0, 1, 2, ... so that every reversal is visible.
Bytes Ramp(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i);
  return b;
}

// b with the width-byte values of [from, to) reversed.
Bytes Reversed(Bytes b, size_t from, size_t to, size_t width) {
  for (size_t at = from; at + width <= to; at += width) {
    for (size_t i = 0; i < width / 2; ++i) std::swap(b[at + i], b[at + width - 1 - i]);
  }
  return b;
}

class SwapTemplateTest : public testing::Test {
 protected:
  void SetUp() override { ResetSwapTemplates(); }
  void TearDown() override { ResetSwapTemplates(); }
};

// The header template of the pseudo resource files: seven 32-bit integers and 8
// bytes left alone, as a template of the text and as the compiled-in one.
TEST_F(SwapTemplateTest, SevenLongsAndEightBytesBothWays) {
  ASSERT_EQ(Load("Head 300\nLongs [7]\nBytes [8]\nEndTemplate\n"), 0);
  for (int32_t number : {300, 1}) {
    SCOPED_TRACE(number);
    const Bytes original = Ramp(36);
    const Bytes converted = Reversed(original, 0, 28, 4);
    Bytes b = original;
    int32_t consumed = -5;
    EXPECT_EQ(SwapTemplateToFile(number, b.data(), 0, &consumed, 36), 0);
    EXPECT_EQ(consumed, 36);
    EXPECT_EQ(b, converted);
    EXPECT_FALSE(SwapErrorFlag);
    EXPECT_EQ(SwapTemplateFromFile(number, b.data(), 0, &consumed, 36), 0);
    EXPECT_EQ(b, original);

    // 30 bytes: the seven integers fit, the skip runs past the end.
    Bytes shortened = Ramp(30);
    EXPECT_EQ(SwapTemplateFromFile(number, shortened.data(), 0, &consumed, 30), kSwapOverrunErr);
    EXPECT_TRUE(SwapErrorFlag);
    EXPECT_EQ(consumed, 36);
    EXPECT_EQ(shortened, Reversed(Ramp(30), 0, 28, 4)) << "the bytes inside stay converted";
  }
}

// A 16-bit count of 3 repeats its template 3 times in both directions, because
// the count is taken in native order each way.
TEST_F(SwapTemplateTest, RepeatByFieldReadsTheNativeCountBothWays) {
  ASSERT_EQ(Load("Pair 301\nLongs\nShorts\nEndTemplate\n"
                 "Counted 302\nShorts count\nRepeatByField count Pair\nEndTemplate\n"),
            0);
  Bytes native(2 + 3 * 6 + 6, 0xEE);  // count, three pairs, 6 bytes that are not a pair
  TbxStoreLE16(native.data(), 3);
  for (int i = 0; i < 3; ++i) {
    TbxStoreLE32(&native[2 + 6 * i], 0x01020304u + i);
    TbxStoreLE16(&native[6 + 6 * i], uint16_t(0x0A0B + i));
  }
  Bytes b = native;
  int32_t consumed = 0;
  ASSERT_EQ(SwapTemplateToFile(302, b.data(), 0, &consumed, int32_t(b.size())), 0);
  EXPECT_EQ(consumed, 20);
  EXPECT_EQ(TbxLoadBE16(b.data()), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TbxLoadBE32(&b[2 + 6 * i]), 0x01020304u + i);
    EXPECT_EQ(TbxLoadBE16(&b[6 + 6 * i]), 0x0A0B + i);
  }
  EXPECT_EQ(Bytes(b.begin() + 20, b.end()), Bytes(6, 0xEE));
  ASSERT_EQ(SwapTemplateFromFile(302, b.data(), 0, &consumed, int32_t(b.size())), 0);
  EXPECT_EQ(consumed, 20);
  EXPECT_EQ(b, native);
}

// A selector that matches no group leaves the rest of the structure as it is
// and is no error.
TEST_F(SwapTemplateTest, ChoiceTakesTheMatchingGroupOrNothing) {
  ASSERT_EQ(Load("Variant 303\nShorts kind\nChoice kind\n"
                 "Group 1\nShorts [2]\nEndGroup\n"
                 "Group 2\nLongs\nEndGroup\n"
                 "EndChoice\nShorts\nEndTemplate\n"),
            0);
  auto rampWithKind = [](uint16_t kind) {
    Bytes b = Ramp(8);
    TbxStoreLE16(b.data(), kind);
    return b;
  };
  const struct {
    uint16_t kind;
    Bytes want;  // after conversion to file order
    int32_t consumed;
  } cases[] = {
      {1, Reversed(rampWithKind(1), 0, 8, 2), 8},  // two shorts, then the last one
      {2, Reversed(Reversed(Reversed(rampWithKind(2), 0, 2, 2), 2, 6, 4), 6, 8, 2), 8},
      {7, Reversed(rampWithKind(7), 0, 2, 2), 2},  // no group: the rest stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Bytes b = rampWithKind(c.kind);
    int32_t consumed = 0;
    EXPECT_EQ(SwapTemplateToFile(303, b.data(), 0, &consumed, 8), 0);
    EXPECT_FALSE(SwapErrorFlag);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(b, c.want);
  }
}

TEST_F(SwapTemplateTest, NativeOrderChangesNothingWhateverTheNumber) {
  for (int32_t number : {1, 4, 0, 999, -3}) {
    Bytes b = Ramp(40);
    int32_t consumed = 17;
    SwapErrorFlag = true;
    EXPECT_EQ(SwapTemplateFromFile(number, b.data(), kSwapNativeOrder, &consumed, 40), 0);
    EXPECT_EQ(SwapTemplateToFile(number, b.data(), kSwapNativeOrder, nullptr, 40), 0);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(b, Ramp(40));
  }
}

TEST_F(SwapTemplateTest, EmptySlotsAndUnknownNumbersConvertNothing) {
  ASSERT_EQ(Load("Only 305\nLongs\nEndTemplate\n"), 0);
  for (int32_t number : {0, 3, 304, 306, 40000}) {
    Bytes b = Ramp(8);
    int32_t consumed = 9;
    EXPECT_EQ(SwapTemplateFromFile(number, b.data(), 0, &consumed, 8), 0);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(b, Ramp(8));
  }
}

TEST_F(SwapTemplateTest, TheLaterTemplateOfANumberCounts) {
  ASSERT_EQ(Load("First 306\nLongs\nEndTemplate\nSecond 306\nShorts [2]\nEndTemplate\n"), 0);
  Bytes b = Ramp(4);
  EXPECT_EQ(SwapTemplateToFile(306, b.data(), 0, nullptr, 4), 0);
  EXPECT_EQ(b, Reversed(Ramp(4), 0, 4, 2));
  // A later text replaces a compiled-in template too.
  ASSERT_EQ(Load("MyHeader 1\nShorts\nEndTemplate\n"), 0);
  b = Ramp(36);
  int32_t consumed = 0;
  EXPECT_EQ(SwapTemplateToFile(1, b.data(), 0, &consumed, 36), 0);
  EXPECT_EQ(consumed, 2);
  EXPECT_EQ(b, Reversed(Ramp(36), 0, 2, 2));
}

// Field names resolve among the children of the enclosing template, group or
// choice, both when read and when applied.
TEST_F(SwapTemplateTest, FieldNamesResolveWithinTheEnclosingGroup) {
  ASSERT_EQ(Load("Word 307\nShorts\nEndTemplate\n"
                 "Nested 308\nShorts outer\n"
                 "Group 0\nShorts inner\nRepeatByField inner Word\nRepeatByField outer Word\n"
                 "EndGroup\nEndTemplate\n"),
            0);
  Bytes native(12, 0);
  TbxStoreLE16(&native[0], 5);  // outer: not visible inside the group
  TbxStoreLE16(&native[2], 2);  // inner
  for (int i = 0; i < 4; ++i) TbxStoreLE16(&native[4 + 2 * i], uint16_t(0x1100 + i));
  Bytes b = native;
  int32_t consumed = 0;
  ASSERT_EQ(SwapTemplateToFile(308, b.data(), 0, &consumed, 12), 0);
  EXPECT_EQ(consumed, 8) << "two words by inner; the repeat by outer converts nothing";
  EXPECT_EQ(b, Reversed(native, 0, 8, 2));
}

TEST_F(SwapTemplateTest, SkipsAlignmentStringsAndReals) {
  ASSERT_EQ(Load("Mixed 309\nBytes\nAlign2\nShorts\nPString\nAlign4\nLongs\nReals [2]\n"
                 "Skip 3\nBytes name\nEndTemplate\n"),
            0);
  // 0: byte; 1: align2 -> 2; 2: short; 4: string of 3 -> 8; align4 from 8 stays;
  // 8: long; 12: two reals -> 32; skip 3 -> 35; one byte -> 36.
  Bytes native = Ramp(40);
  native[4] = 3;
  Bytes b = native;
  int32_t consumed = 0;
  ASSERT_EQ(SwapTemplateToFile(309, b.data(), 0, &consumed, 40), 0);
  EXPECT_EQ(consumed, 36);
  Bytes want = Reversed(Reversed(native, 2, 4, 2), 8, 12, 4);
  EXPECT_EQ(b, want);
  // Align4 advances by the offset mod 4: from offset 2 it reaches 4, from 1 it
  // reaches 2, from 3 it reaches 6.
  ASSERT_EQ(Load("A 310\nBytes [2]\nAlign4\nShorts\nEndTemplate\n"
                 "B 311\nBytes\nAlign4\nShorts\nEndTemplate\n"
                 "C 312\nBytes [3]\nAlign4\nShorts\nEndTemplate\n"),
            0);
  const struct {
    int32_t number;
    size_t at;
  } aligns[] = {{310, 4}, {311, 2}, {312, 6}};
  for (const auto& a : aligns) {
    b = Ramp(10);
    EXPECT_EQ(SwapTemplateToFile(a.number, b.data(), 0, &consumed, 10), 0);
    EXPECT_EQ(consumed, int32_t(a.at + 2));
    EXPECT_EQ(b, Reversed(Ramp(10), a.at, a.at + 2, 2)) << a.number;
  }
}

// A run converts the values wholly inside the buffer and stops; a last odd
// byte stays, and nothing beyond the buffer is touched.
TEST_F(SwapTemplateTest, RunsStopAtTheEndOfTheBuffer) {
  ASSERT_EQ(Load("Rest 313\nShorts [1000000000]\nEndTemplate\n"
                 "Grouped 314\nShorts count\nGroup 0\nLongs [2]\nEndGroup\nShorts\nEndTemplate\n"),
            0);
  Bytes b = Ramp(8);
  b.push_back(0x77);  // guard byte outside the size given
  int32_t consumed = 0;
  EXPECT_EQ(SwapTemplateToFile(313, b.data(), 0, &consumed, 7), 0);
  EXPECT_EQ(consumed, 6);
  Bytes want = Reversed(Ramp(8), 0, 6, 2);
  want.push_back(0x77);
  EXPECT_EQ(b, want);
  // A buffer that ends exactly between members is no overrun.
  b = Ramp(6);
  EXPECT_EQ(SwapTemplateFromFile(314, b.data(), 0, &consumed, 6), 0);
  EXPECT_EQ(consumed, 6);
  EXPECT_EQ(b, Reversed(Reversed(Ramp(6), 0, 2, 2), 2, 6, 4));
}

TEST_F(SwapTemplateTest, ANegativeSizeIsRefused) {
  ASSERT_TRUE(HasSwapTemplate(44));
  Bytes b = Ramp(64);
  int32_t consumed = 3;
  EXPECT_EQ(SwapTemplateFromFile(44, b.data(), 0, &consumed, -1), kParamErr);
  EXPECT_TRUE(SwapErrorFlag);
  EXPECT_EQ(consumed, 0);
  EXPECT_EQ(b, Ramp(64));
  EXPECT_EQ(SwapWithTemplate(50, b.data(), 0, nullptr, -1), kParamErr);
  EXPECT_EQ(b, Ramp(64));
}

// Repetitions of repetitions of templates that cover nothing would take time
// exponential in the text; the walk gives up instead.
TEST_F(SwapTemplateTest, RepetitionsThatCoverNothingEnd) {
  std::string text = "E0 400\nAlign2\nEndTemplate\n";
  for (int level = 1; level <= 12; ++level) {
    text += "E" + std::to_string(level) + " " + std::to_string(400 + level) + "\n";
    for (int i = 0; i < 50; ++i) text += "RepeatCount 1000 E" + std::to_string(level - 1) + "\n";
    text += "EndTemplate\n";
  }
  ASSERT_EQ(Load(text), 0);
  Bytes b = Ramp(16);
  EXPECT_EQ(SwapTemplateFromFile(412, b.data(), 0, nullptr, 16), kSwapOverrunErr);
  EXPECT_TRUE(SwapErrorFlag);
  EXPECT_EQ(b, Ramp(16));
}

TEST_F(SwapTemplateTest, LineEndsBracketsAndEmptyLines) {
  const std::string texts[] = {
      "T 320\rLongs\rShorts [2]\rEndTemplate\r",
      "T 320\r\n\r\nLongs\r\nShorts [2]\r\nEndTemplate",
      "T 320\n\r\n\rLongs\n\rShorts[2]\n\rEndTemplate\n\r",
      "  T\t320 \n\t\n Longs \nShorts\t[ 2 ]\nEndTemplate\n",
  };
  for (const std::string& text : texts) {
    ResetSwapTemplates();
    ASSERT_EQ(Load(text), 0);
    Bytes b = Ramp(8);
    int32_t consumed = 0;
    EXPECT_EQ(SwapTemplateToFile(320, b.data(), 0, &consumed, 8), 0);
    EXPECT_EQ(consumed, 8) << testing::PrintToString(text);
    EXPECT_EQ(b, Reversed(Reversed(Ramp(8), 0, 4, 4), 4, 8, 2));
  }
}

TEST_F(SwapTemplateTest, ReaderLimitsAndUnresolvedNames) {
  std::string wide = "T 321\n";
  for (int i = 0; i < 61; ++i) wide += "Shorts\n";
  wide += "EndTemplate\n";
  std::string deep = "T 322\n";
  for (int i = 0; i < 70; ++i) deep += "Group 0\n";
  std::string chain = "C0 500\nShorts\nEndTemplate\n";
  for (int i = 1; i < 40; ++i) {
    chain += "C" + std::to_string(i) + " " + std::to_string(500 + i) + "\nRepeatCount 1 C" +
             std::to_string(i - 1) + "\nEndTemplate\n";
  }
  const struct {
    const char* name;
    std::string text;
    int16_t want;
  } cases[] = {
      {"61 children", wide, kParamErr},
      {"groups 70 deep", deep, kParamErr},
      {"repetitions chained 40 deep", chain, kParamErr},
      {"line of 256 characters", "T 323\nShorts " + std::string(249, 'x') + "\n", kParamErr},
      {"line of 255 characters", "T 324\nShorts " + std::string(248, 'x') + "\nEndTemplate\n", 0},
  };
  for (const auto& c : cases) {
    ResetSwapTemplates();
    EXPECT_EQ(Load(c.text), c.want) << c.name;
  }
  EXPECT_TRUE(HasSwapTemplate(324));

  // A template used before it is defined, and a field that does not exist,
  // convert nothing; a template cut off by the end of the text is not kept.
  ResetSwapTemplates();
  ASSERT_EQ(Load("Early 330\nShorts n\nRepeatByField n Late\nRepeatByField m Early\n"
                 "EndTemplate\nLate 331\nLongs\nEndTemplate\nCut 332\nLongs\n"),
            0);
  EXPECT_FALSE(HasSwapTemplate(332));
  Bytes b(10, 0);
  TbxStoreLE16(b.data(), 2);
  Bytes native = b;
  int32_t consumed = 0;
  EXPECT_EQ(SwapTemplateToFile(330, b.data(), 0, &consumed, 10), 0);
  EXPECT_EQ(consumed, 2);
  EXPECT_EQ(b, Reversed(native, 0, 2, 2));
}

// The compiled-in templates are there without any file, and they are the
// templates of the same numbers in the project's template file.
TEST_F(SwapTemplateTest, CompiledInTemplatesMatchTheTemplateFile) {
  const int32_t numbers[] = {1, 2, 4, 44, 45, 48, 49, 50};
  for (int32_t n : numbers) EXPECT_TRUE(HasSwapTemplate(n)) << n;
  EXPECT_FALSE(HasSwapTemplate(13));

  std::mt19937 random(7);
  std::vector<Bytes> inputs;
  std::vector<std::pair<Bytes, int32_t>> builtIn;
  for (int32_t n : numbers) {
    for (size_t size : {0, 13, 36, 64, 326, 500}) {
      Bytes b(size);
      for (auto& x : b) x = uint8_t(random() % 4);  // small counts
      inputs.push_back(b);
      int32_t consumed = 0;
      SwapTemplateToFile(n, b.data(), 0, &consumed, int32_t(size));
      builtIn.push_back({b, consumed});
    }
  }
  std::ifstream in("app/ByteSwap.txt", std::ios::binary);
  ASSERT_TRUE(in) << "run from the resources folder";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ResetSwapTemplates();
  ASSERT_EQ(Load(text), 0);
  size_t k = 0;
  for (int32_t n : numbers) {
    for (size_t i = 0; i < 6; ++i, ++k) {
      Bytes b = inputs[k];
      int32_t consumed = 0;
      SwapTemplateToFile(n, b.data(), 0, &consumed, int32_t(b.size()));
      EXPECT_EQ(b, builtIn[k].first) << "template " << n << " size " << b.size();
      EXPECT_EQ(consumed, builtIn[k].second);
    }
  }
}

// Every template of the project's file covers the size of the structure it
// describes, and converting one there and back gives the same bytes.
TEST_F(SwapTemplateTest, ProjectTemplatesHaveTheirStructuresSizes) {
  std::ifstream in("app/ByteSwap.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(Load(text), 0);
  const struct {
    int32_t number;
    int32_t size;
  } fixed[] = {{1, 36},   {2, 20},   {16, 44},  {17, 18},   {24, 38},  {25, 42},  {27, 36},
               {28, 28},  {29, 28},  {30, 48},  {31, 16},   {32, 34},  {38, 112}, {44, 64},
               {45, 326}, {46, 42},  {49, 44},  {50, 14},   {107, 96}, {130, 50}, {131, 44},
               {201, 32}, {202, 66}, {203, 14}, {204, 270}, {205, 34}, {206, 86}, {207, 6}};
  for (const auto& f : fixed) {
    Bytes b = Ramp(size_t(f.size) + 8);
    int32_t consumed = 0;
    EXPECT_EQ(SwapTemplateToFile(f.number, b.data(), 0, &consumed, int32_t(b.size())), 0);
    EXPECT_EQ(consumed, f.size) << "template " << f.number;
    EXPECT_EQ(SwapTemplateFromFile(f.number, b.data(), 0, &consumed, int32_t(b.size())), 0);
    EXPECT_EQ(b, Ramp(size_t(f.size) + 8)) << "template " << f.number;
  }
  // Counted structures: a head with a count of 2 and two entries.
  const struct {
    int32_t number;
    int32_t head;
    int32_t entry;
  } counted[] = {{4, 6, 20},   {11, 78, 14}, {13, 30, 66}, {15, 6, 270}, {19, 6, 34},
                 {35, 24, 86}, {37, 12, 6},  {48, 42, 32}, {53, 2, 8}};
  for (const auto& c : counted) {
    Bytes b(size_t(c.head + 2 * c.entry), 0x5A);
    TbxStoreLE16(b.data(), 2);
    int32_t consumed = 0;
    EXPECT_EQ(SwapTemplateToFile(c.number, b.data(), 0, &consumed, int32_t(b.size())), 0);
    EXPECT_EQ(consumed, c.head + 2 * c.entry) << "template " << c.number;
    EXPECT_EQ(TbxLoadBE16(b.data()), 2);
  }
}

class SwapTemplateFileTest : public SwapTemplateTest {
 protected:
  void SetUp() override {
    SwapTemplateTest::SetUp();
    std::string templ = (fs::temp_directory_path() / "qz_swap_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    folder_ = dir_ + "/Qz Extensions";
  }
  void TearDown() override {
    SwapTemplateTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static bool Folder(std::string* path) {
    *path = folder_;
    return true;
  }
  void WriteTemplateFile(const std::string& text) {
    fs::create_directories(folder_);
    std::ofstream(folder_ + "/ByteSwap.txt", std::ios::binary) << text;
  }

  std::string dir_;
  static std::string folder_;
};
std::string SwapTemplateFileTest::folder_;

TEST_F(SwapTemplateFileTest, LoadsTheFileOfTheExtensionsFolder) {
  EXPECT_EQ(LoadSwapTemplates(), -1) << "no folder procedure";
  SetSwapTemplateFolderProc(&Folder);
  EXPECT_EQ(LoadSwapTemplates(), -1) << "no folder";
  fs::create_directories(folder_);
  EXPECT_EQ(SwapTemplate(), kFnfErr);
  WriteTemplateFile("Mine 340\r\nLongs\r\nEndTemplate\r\n");
  EXPECT_EQ(LoadSwapTemplates(), 0);
  EXPECT_TRUE(HasSwapTemplate(340));
  EXPECT_TRUE(HasSwapTemplate(1)) << "compiled-in templates stay for numbers the file lacks";
  EXPECT_FALSE(HasSwapTemplate(13));
}

// With the keyword list in the program's resource file, its texts are the
// keywords of the template file.
TEST_F(SwapTemplateFileTest, KeywordsComeFromTheProgramsStringList) {
  const char* items[] = {"ByteSwap",      "octets",  "mots",      "longs",      "chaine", "saut",
                         "repeter-champ", "repeter", "fin",       "",           "",       "reels",
                         "choix",         "groupe",  "fin-choix", "fin-groupe", "pair",   "quad"};
  Bytes list(2, 0);
  TbxStoreBE16(list.data(), 18);
  for (const char* item : items) {
    list.push_back(uint8_t(std::strlen(item)));
    list.insert(list.end(), item, item + std::strlen(item));
  }
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(dir_ + "/program.rsrc", &fileSpec);
  TbxResourceFileCreateSpec(fileSpec, TbxFourCC("QzTl"), TbxFourCC("rsrc"), 0);
  ASSERT_EQ(TbxResourceError(), 0);
  const int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  TbxHandle h = TbxHandleNew(int32_t(list.size()));
  std::memcpy(TbxHandleDeref(h), list.data(), list.size());
  TbxResourceAdd(h, TbxFourCC("STR#"), 10132, nullptr);
  ASSERT_EQ(TbxResourceError(), 0);

  ASSERT_EQ(Load("Foreign 341\nmots compte\nrepeter-champ compte Foreign\nlongs\nfin\n"
                 "Words 342\nmots [2]\npair\nquad\nfin\n"),
            0);
  Bytes b = Ramp(8);
  int32_t consumed = 0;
  EXPECT_EQ(SwapTemplateToFile(342, b.data(), 0, &consumed, 8), 0);
  EXPECT_EQ(consumed, 4);
  EXPECT_EQ(b, Reversed(Ramp(8), 0, 4, 2));
  EXPECT_TRUE(HasSwapTemplate(341));
  TbxResourceFileClose(ref);
}

}  // namespace
