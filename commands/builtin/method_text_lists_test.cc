// Choice lists saved and loaded by name from method text: every command
// keeps the 31 characters the structure's list directory holds, so a name
// of 31 characters reads back through each pair of commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/method_text_test_support.h"
#include "commands/lists/hlist.h"
#include "commands/lists/list_commands.h"

namespace {

using method_text_test::MethodTextTest;

class MethodListsTest : public MethodTextTest {
 protected:
  void SetUp() override {
    MethodTextTest::SetUp();
    AddPseudo(TbxFourCC("LEQz"), 0, std::vector<uint8_t>(50, 0));  // an empty directory
  }
  void TearDown() override {
    while (HListChainHead != nullptr) {
      HListRec* list = HListChainHead;
      HListDispose(list);
      TbxPtrDispose(list);
    }
    MethodTextTest::TearDown();
  }
};

TEST_F(MethodListsTest, AThirtyOneCharacterNameRoundTripsThroughEachPair) {
  const std::string saved(31, 'S');
  const std::string written = std::string(30, 'W') + "x";
  // List save (384), then List into array (288) under the same name.
  Run("list:=List create\rList append(list;\"one\";1)\rList append(list;\"two\";2)\r"
      "List save(list;\"" +
      saved + "\")\rList into array(\"" + saved +
      "\";back)\r"
      "first:=back{1}\rsecond:=back{2}");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(TextOf("first"), "one");
  EXPECT_EQ(TextOf("second"), "two");

  // Array into list (287) under a name, then List load (383) of the same
  // name gives what 287 wrote, and nothing lies under the 30-character stem.
  ClearRecordedLanguageErrors();
  Run("Array text(names;2)\rnames{1}:=\"red\"\rnames{2}:=\"green\"\r"
      "Array into list(names;\"" +
      written +
      "\")\r"
      "loaded:=List load(\"" +
      written +
      "\")\rn:=List item count(loaded)\r"
      "stem:=List load(\"" +
      std::string(30, 'W') + "\")");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("n"), 2);
  EXPECT_LE(Number("stem"), 0) << "no list under the 30-character stem";
}

}  // namespace

namespace {

// The selection of a list: the selected row's position, or with * the
// selected item's reference; the selected rows into an array.
TEST_F(MethodListsTest, TheSelectionAsPositionsOrReferences) {
  Run("list:=List create\rList append(list;\"one\";11)\rList append(list;\"two\";22)\r"
      "List append(list;\"three\";33)\rList select at(list;2)\r"
      "row:=List selection(list)\rref:=List selection(list;*)\r"
      "Array long(rows;0)\rn:=List selection(list;rows)\rfirst:=rows{1}\r"
      "Array long(refs;0)\rm:=List selection(list;refs;*)\rr1:=refs{1}");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("row"), 2);
  EXPECT_EQ(Number("ref"), 22);
  EXPECT_EQ(Number("n"), 2);
  EXPECT_EQ(Number("first"), 2);
  EXPECT_EQ(Number("m"), 22);
  EXPECT_EQ(Number("r1"), 22);

  // A list of several selected rows gives them all, in order.
  HListRec* list = HListFromId(uint32_t(Number("list")));
  ASSERT_NE(list, nullptr);
  list->multipleAllowed = 1;
  Run("List select at(list;1;picked)");
  Run("Array long(picked;2)\rpicked{1}:=1\rpicked{2}:=3\rList select at(list;1;picked)\r"
      "Array long(all;0)\rk:=List selection(list;all)\rc:=Element count(all)\rlast:=all{2}");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("c"), 2);
  EXPECT_EQ(Number("last"), 3);

  // No row selected: 0; a dead list: error 68.
  Run("List select at(list;0)\rnone:=List selection(list)\rList dispose(list)\r"
      "dead:=List selection(list)");
  EXPECT_EQ(Number("none"), 0);
  EXPECT_EQ(FirstError(), 68);
}

}  // namespace
