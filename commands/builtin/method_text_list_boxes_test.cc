// The list box commands called by name from method text: the designation by
// object name or by variable, each command's own values in, and the results
// and the numbers into variables out, through the grid's slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/method_text_test_support.h"
#include "language/values/array_elements.h"

namespace {

using method_text_test::MethodTextTest;

struct Call {
  std::string name;
  bool byVariable;
  int16_t operation;
  std::vector<int32_t> values;
};
std::vector<Call> gCalls;

int32_t Record(MethodExecContext*, const FormObjectDesignation& which, int16_t operation,
               int32_t* values, int16_t count) {
  gCalls.push_back({std::string(which.name + 1, which.name + 1 + which.name[0]),
                    which.ref != nullptr, operation, std::vector<int32_t>(values, values + count)});
  if (count >= 2) {
    values[0] = 3;
    values[1] = 4;
  }
  return 42;
}

// The list box's arrays: one column named "cName", shown.
bool Arrays(MethodExecContext*, const FormObjectDesignation&, ValueCell* arrays) {
  const unsigned char name[] =
      "\x05"
      "cName";
  return AppendArrayElement(&arrays[0], name) && AppendBooleanElement(&arrays[4], true);
}

class MethodTextListBoxTest : public MethodTextTest {
 protected:
  void SetUp() override {
    MethodTextTest::SetUp();
    gCalls.clear();
    CommandGridServices grid;
    grid.list_box_call = &Record;
    grid.get_arrays = &Arrays;
    SetCommandGridServices(grid);
  }
  void TearDown() override {
    SetCommandGridServices({});
    MethodTextTest::TearDown();
  }
};

TEST_F(MethodTextListBoxTest, TheCommandsReachTheListBoxByName) {
  Run("n:=List box column count(*;\"lbPeople\")");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("n"), 42);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].name, "lbPeople");
  EXPECT_FALSE(gCalls[0].byVariable);
  EXPECT_EQ(gCalls[0].operation, 831);

  Run("sel:=0\rSelect list box row(sel;2)\rSet list box grid colour(*;\"lb\";5;1;0)");
  EXPECT_EQ(FirstError(), 0);
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_TRUE(gCalls[1].byVariable) << "designated by its variable";
  EXPECT_EQ(gCalls[1].operation, 912);
  EXPECT_EQ(gCalls[1].values, (std::vector<int32_t>{2, 0})) << "the mode is 0 when left out";
  EXPECT_EQ(gCalls[2].operation, 842);
  EXPECT_EQ(gCalls[2].values, (std::vector<int32_t>{5, 1, 0}));

  Run("List box current cell(*;\"lb\";c;r)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("c"), 3);
  EXPECT_EQ(Number("r"), 4);
  Run("List box last row move(*;\"lb\";a;b)");
  EXPECT_EQ(gCalls.back().operation, 837);
  EXPECT_EQ(Number("b"), 4);
}

// Command 832 gives each of its six variables the array of its kind.
TEST_F(MethodTextListBoxTest, TheListBoxsArraysComeIntoSixVariables) {
  Run("List box arrays(*;\"lb\";names;heads;cols;hvars;shown;rows)");
  EXPECT_EQ(FirstError(), 0);
  const ValueCell names = Value("names");
  EXPECT_EQ(names.type, kValFixedStringArray);
  unsigned char text[256];
  GetFixedStringElement(&names, 1, text, 255);
  EXPECT_EQ(std::string(text + 1, text + 1 + text[0]), "cName");
  EXPECT_EQ(Value("cols").type, kValPointerArray);
  const ValueCell shown = Value("shown");
  EXPECT_EQ(shown.type, kValBooleanArray);
  EXPECT_TRUE(GetBooleanArrayElement(&shown, 1));
  EXPECT_EQ(Number("OK"), 1);
}

}  // namespace
