#include "language/dialogs/dialog_accessors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "language/values/array_elements.h"
#include "language/values/value_test_support.h"
#include "language/variables/language_task.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

namespace fs = std::filesystem;
using value_test::FromP;
using value_test::P;

class DialogAccessorTest : public testing::Test {
 protected:
  void SetUp() override {
    handles_ = tbx::LiveHandleCount();
    dialog_ = NewDialogContext(true);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    CloseDialogContext(dialog_, false);
    tbx::ResetMemoryControls();
    EXPECT_EQ(tbx::LiveHandleCount(), handles_) << "handles leaked";
    EXPECT_EQ(CurrentLanguageTask()->currentVariables, ProgramLanguageTask()->processVariables);
  }
  // The texts of a text array variable.
  std::vector<std::string> Texts(const char* name) {
    ValueCell cell;
    std::vector<std::string> out;
    if (!DialogGetVariable(dialog_, name, &cell) || cell.type != kValTextArray) return out;
    for (int32_t i = 1; i <= ArrayCount(&cell); ++i) {
      unsigned char s[256];
      GetTextArrayElement(&cell, i, s, 255);
      out.push_back(FromP(s));
    }
    return out;
  }
  int32_t Changes(const char* name) {
    unsigned char n[256];
    CStringToPString(name, n);
    int32_t count = -1;
    dialog_->variables->Get(n, nullptr, nullptr, nullptr, &count);
    return count;
  }
  TbxHandle TextHandle(const std::string& s) {
    const TbxHandle h = TbxHandleNew(int32_t(s.size()));
    std::memcpy(TbxHandleDeref(h), s.data(), s.size());
    return h;
  }

  DialogContext* dialog_ = nullptr;
  int64_t handles_ = 0;
};

TEST_F(DialogAccessorTest, AppendingToATextArrayByIndex) {
  struct Case {
    int16_t index;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {-1, {"a", "b", "new"}},
      {2, {"a", "new"}},  // the count: the last element is replaced
      {3, {"a", "b", "new"}},
      {1, {"new", "b"}},
  };
  for (const Case& c : cases) {
    DialogNewTextArray(dialog_, "vList");
    DialogAppendToArray(dialog_, "vList", -1, P("a").data());
    DialogAppendToArray(dialog_, "vList", -1, P("b").data());
    EXPECT_EQ(DialogAppendToArray(dialog_, "vList", c.index, P("new").data()), kValTextArray - 13);
    EXPECT_EQ(Texts("vList"), c.want) << c.index;
  }
}

TEST_F(DialogAccessorTest, ArraysOfAnotherKindAnswerTheirTypeAndStayAsTheyWere) {
  DialogNewLongArray(dialog_, "vLongs");
  DialogNewTextArray(dialog_, "vTexts");
  const DateRec date{};
  struct Case {
    const char* what;
    int16_t got;
    int16_t want;
  };
  // clang-format off
  const Case cases[] = {
      {"text into longs", DialogAppendToArray(dialog_, "vLongs", -1, P("x").data()), kValLongArray - 13},
      {"boolean into texts", DialogSetBooleanArrayElement(dialog_, "vTexts", -1, true), kValTextArray - 13},
      {"date into texts", DialogSetDateArrayElement(dialog_, "vTexts", -1, date), kValTextArray - 13},
      {"long into texts (its type)", DialogSetLongArrayElement(dialog_, "vTexts", -1, 4), kValTextArray},
      {"text into nothing", DialogAppendToArray(dialog_, "vMissing", -1, P("x").data()), kValUndefined - 13},
      {"number into longs", DialogSetNumericArrayElement(dialog_, "vLongs", -1, 7.8), kValLongArray - 13},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_TRUE(Texts("vTexts").empty());
  ValueCell longs;
  ASSERT_TRUE(DialogGetVariable(dialog_, "vLongs", &longs));
  ASSERT_EQ(ArrayCount(&longs), 1);
  EXPECT_EQ(ArrayGetNumber(&longs, 1), 7) << "truncated toward zero";
}

TEST_F(DialogAccessorTest, TypedValuesAndTheCurrentElementOfAnArray) {
  DialogSetRealVariable(dialog_, "r", 2.9);
  EXPECT_EQ(DialogGetLongVariable(dialog_, "r"), 2);
  DialogSetRealVariable(dialog_, "r", -2.9);
  EXPECT_EQ(DialogGetLongVariable(dialog_, "r"), -2);
  DialogSetLongVariable(dialog_, "n", 41);
  EXPECT_DOUBLE_EQ(DialogGetRealVariable(dialog_, "n"), 41.0);
  DialogSetStringVariable(dialog_, "s", P("hello").data());
  unsigned char s[256];
  DialogGetStringVariable(dialog_, "s", s);
  EXPECT_EQ(FromP(s), "hello");
  DialogSetStringVariable(dialog_, "n", P("now a text").data());  // replaces the long
  DialogGetStringVariable(dialog_, "n", s);
  EXPECT_EQ(FromP(s), "now a text");
  EXPECT_EQ(DialogGetLongVariable(dialog_, "missing"), 0);

  // On an array a long moves the current element; the array stays.
  DialogNewTextArray(dialog_, "vList");
  for (const char* t : {"a", "b", "c"}) DialogAppendToArray(dialog_, "vList", -1, P(t).data());
  DialogSetLongVariable(dialog_, "vList", 2);
  EXPECT_EQ(DialogGetLongVariable(dialog_, "vList"), 2);
  DialogGetStringVariable(dialog_, "vList", s);
  EXPECT_EQ(FromP(s), "b");
  EXPECT_EQ(Texts("vList"), (std::vector<std::string>{"a", "b", "c"}));
  const TbxHandle copy = DialogGetVariableAsHandle(dialog_, "vList");
  ASSERT_TRUE(copy.id);
  EXPECT_EQ(TbxHandleGetSize(copy), 1);
  TbxHandleDispose(copy);

  DialogSetTextVariableFromHandle(dialog_, "t", TextHandle("long text"));
  DialogGetStringVariable(dialog_, "t", s);
  EXPECT_EQ(FromP(s), "long text");
}

TEST_F(DialogAccessorTest, EnablingTwiceCountsOnce) {
  DialogSetLongVariable(dialog_, "vOK", 0);
  const int32_t start = Changes("vOK");
  EXPECT_TRUE(VariableIsEnabled(dialog_, "vOK"));
  EnableVariableByName(dialog_, "vOK", false);
  EnableVariableByName(dialog_, "vOK", false);
  EXPECT_EQ(Changes("vOK"), start + 1);
  EXPECT_FALSE(VariableIsEnabled(dialog_, "vOK"));
  EnableVariableByName(dialog_, "vOK", true);
  EXPECT_EQ(Changes("vOK"), start + 2);
  // Enabling an absent variable makes nothing; disabling one makes it,
  // undefined, holding the state for the objects bound to it later.
  ValueCell v;
  EnableVariableByName(dialog_, "absent", true);
  EXPECT_FALSE(DialogGetVariable(dialog_, "absent", &v));
  EnableVariableByName(dialog_, "absent", false);
  EXPECT_TRUE(DialogGetVariable(dialog_, "absent", &v));
  EXPECT_EQ(v.type, kValUndefined);
  EXPECT_FALSE(VariableIsEnabled(dialog_, "absent"));
  // A value given afterwards keeps the state.
  DialogSetLongVariable(dialog_, "absent", 0);
  EXPECT_FALSE(VariableIsEnabled(dialog_, "absent"));
  EnableVariableByName(dialog_, "absent", true);
  EXPECT_TRUE(VariableIsEnabled(dialog_, "absent"));
}

TEST_F(DialogAccessorTest, ATextSplitInEachMode) {
  struct Case {
    const char* text;
    int16_t mode;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a\tb\rc\td\r", 0, {"a\tb", "c\td"}},
      {"a\tb\rc\td\r", 1, {"a", "c"}},
      {"a\tb\rc\td\r", 2, {"a\tc\t", "b\td\t"}},
      {"a\tb\rc\td\r", 3, {"a", "b"}},
      // A line without TAB ends its item at its CR; a short line gives an empty piece.
      {"ab\rc\td\r", 1, {"ab", "c"}},
      {"a\tb\rc\r", 2, {"a\tc\t", "b\t\t"}},
      // Short lines between full ones, a line with more fields than the first.
      {"a\tb\tc\rd\re\tf\tg\th\r\ri\tj\x01k\tl", 2, {"a\td\te\ti\t", "b\t\tf\tj\t", "c\t\tg\tl\t"}},
      {"a\tb\r", 9, {}},
  };
  for (const Case& c : cases) {
    const TbxHandle text = TextHandle(c.text);
    DialogFillArrayFromText(dialog_, "vItems", text, c.mode);
    TbxHandleDispose(text);
    EXPECT_EQ(Texts("vItems"), c.want) << c.mode << " " << c.text;
  }
  // A line longer than an item goes on in the next one.
  const TbxHandle text = TextHandle(std::string(300, 'x') + "\r");
  DialogFillArrayFromText(dialog_, "vItems", text, 0);
  TbxHandleDispose(text);
  ASSERT_EQ(Texts("vItems").size(), 2u);
  EXPECT_EQ(Texts("vItems")[1].size(), 45u);
}

// A handle given to a variable that cannot be stored (no name) is released,
// not left to leak (TearDown counts the live handles).
TEST_F(DialogAccessorTest, AHandleAVariableCannotTakeIsReleased) {
  DialogSetTextVariableFromHandle(dialog_, "", TextHandle("lost text"));
  DialogSetHandleVariable(dialog_, "", TextHandle("lost picture"));
}

TEST_F(DialogAccessorTest, PicturesAreAppendedAsCopiesOfTheirResources) {
  const fs::path dir = fs::temp_directory_path() / ("qz_dialog_pict_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TbxFileSpec fileSpec;
  TbxPathToFileSpec((dir / "Pictures.rsrc").string(), &fileSpec);
  TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
  const int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  const TbxHandle p = TbxHandleNew(12);
  std::memset(TbxHandleDeref(p), 7, 12);
  TbxResourceAdd(p, TbxFourCC("PICT"), 500, reinterpret_cast<const unsigned char*>(""));
  const int16_t ids[] = {500, 500};
  EXPECT_EQ(DialogAppendPicturesById(dialog_, "vPics", 2, ids), kValUndefined - 13)
      << "no array yet";
  DialogNewPictureArray(dialog_, "vPics");
  EXPECT_EQ(DialogAppendPicturesById(dialog_, "vPics", 2, ids), kValPictureArray - 13);
  ValueCell pictures;
  ASSERT_TRUE(DialogGetVariable(dialog_, "vPics", &pictures));
  EXPECT_EQ(ArrayCount(&pictures), 2);
  TbxResourceFileClose(ref);
  fs::remove_all(dir);
}

TEST_F(DialogAccessorTest, TextListsStopAtTheEndOfTheirResource) {
  const fs::path dir = fs::temp_directory_path() / ("qz_dialog_acc_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TbxFileSpec fileSpec;
  TbxPathToFileSpec((dir / "Lists.rsrc").string(), &fileSpec);
  TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
  const int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  // Five items said, two strings there, the second without its zero byte.
  const uint8_t list[] = {0, 5, 'o', 'n', 'e', 0, 't', 'w', 'o'};
  const TbxHandle h = TbxHandleNew(sizeof list);
  std::memcpy(TbxHandleDeref(h), list, sizeof list);
  TbxResourceAdd(h, TbxFourCC("TXT#"), 300, reinterpret_cast<const unsigned char*>(""));
  DialogFillArrayFromTextList(dialog_, "vItems", 300);
  EXPECT_EQ(Texts("vItems"), (std::vector<std::string>{"one", "two"}));
  DialogFillArrayFromTextList(dialog_, "vItems", 301);  // none: an empty array
  EXPECT_TRUE(Texts("vItems").empty());
  TbxResourceFileClose(ref);
  fs::remove_all(dir);
}

}  // namespace
