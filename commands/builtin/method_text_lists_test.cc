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
