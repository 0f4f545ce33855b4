// The form object commands read their designation and values, turn colour
// numbers, font names and alignment codes into what the objects take, and
// reach the forms through their neighbour slot; without it nothing happens
// and results are 0.
#include "commands/builtin/form_object_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/command_test_support.h"
#include "commands/builtin/dispatcher.h"
#include "language/runtime/command_params.h"
#include "language/values/value_test_support.h"
#include "resources/runtime/clipboard_glue_colors.h"

namespace {

using command_test::CommandTest;

std::vector<FormObjectCall> calls;
std::vector<bool> byName;
int32_t matches = 1;  // what the fake form matches
int16_t justification = 0;

int32_t RecordCall(MethodExecContext*, const FormObjectDesignation& which, FormObjectCall* call) {
  byName.push_back(which.ref == nullptr);
  call->result = justification;
  call->resultText[0] = 3;
  std::memcpy(call->resultText + 1, "###", 3);
  calls.push_back(*call);
  return matches;
}

class FormObjectCommandsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    calls.clear();
    byName.clear();
    matches = 1;
    justification = 0;
    CommandFormServices forms;
    forms.form_object_call = &RecordCall;
    SetCommandFormServices(forms);
  }
  void TearDown() override {
    SetCommandFormServices({});
    CommandResultCell = nullptr;
    CurrentCommandNumber = 0;
    CommandTest::TearDown();
  }
  std::vector<void*> Named(const std::string& name, std::vector<void*> rest) {
    std::vector<void*> slots{Marker(kMarkerObjectName), Value(value_test::Text(name))};
    slots.insert(slots.end(), rest.begin(), rest.end());
    return slots;
  }
};

TEST(ColorNumbers, PaletteNumbersAndTheOldEightColourCodes) {
  struct Case {
    int32_t number, fore, back;
  };
  const Case kCases[] = {
      {-(3 + 256 * 5), 256 + 3, 256 + 5},  // palette indexes 3 and 5
      {9, 0, 1},                           // old code: background 1, foreground 1 read as 0
      {10, 2, 1},
      {0, 256, 256},
      {64, 7, 7},     // above 63: 63
      {40000, 0, 0},  // the 16-bit sign bit set: 0
  };
  for (const Case& c : kCases) {
    int32_t fore = -1, back = -1;
    ColorNumberToIndexes(c.number, &fore, &back);
    EXPECT_EQ(fore, c.fore) << c.number;
    EXPECT_EQ(back, c.back) << c.number;
  }
}

TEST_F(FormObjectCommandsTest, FontsByNumberOrNameAndColoursAsRGB) {
  RunCommand(164, Named("vName", {Value(value_test::Text("%password"))}));
  RunCommand(164, Named("vName", {Value(MakeLongCell(40000))}));
  RunCommand(165, {VarParam("vName"), Value(MakeLongCell(12))});
  RunCommand(271, Named("vName", {Value(MakeLongCell(-(3 + 256 * 5))), Value(MakeLongCell(9))}));
  RunCommand(628, Named("vName", {Value(MakeLongCell(0xFF0000)), Value(MakeLongCell(0x00FF00))}));
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].values[0], kPasswordFontNumber);
  EXPECT_EQ(calls[1].values[0], 0) << "numbers from 32768 are 0";
  EXPECT_TRUE(byName[0]);
  EXPECT_FALSE(byName[2]) << "a variable designates the objects bound to it";
  EXPECT_EQ(calls[2].values[0], 12);
  int32_t fore = 0, back = 0;
  ColorIndexesToRGB(256 + 3, 256 + 5, &fore, &back);
  EXPECT_EQ(calls[3].values[0], fore);
  EXPECT_EQ(calls[3].values[1], back);
  EXPECT_EQ(calls[4].values[0], 0xFF0000);
  EXPECT_EQ(calls[4].values[2], 0x00FF00) << "the third colour is the background";
}

TEST_F(FormObjectCommandsTest, AlignmentAndFormatOfTheLastMatchingObject) {
  struct Case {
    int16_t justification;
    int32_t code;
  };
  const Case kCases[] = {{0, 1}, {8, 2}, {11, 3}, {9, 4}};
  for (const Case& c : kCases) {
    justification = c.justification;
    EXPECT_EQ(RunCommand(707, Named("vName", {}), MakeLongCell(0)), "9:" + std::to_string(c.code));
  }
  ValueCell format = value_test::Text("###");
  const std::string want = value_test::Describe(format);
  ValueClear(&format);
  EXPECT_EQ(RunCommand(894, Named("vName", {})), want);
  matches = 0;
  EXPECT_EQ(RunCommand(707, Named("vName", {}), MakeLongCell(0)), "9:0") << "nothing matched";
  SetCommandFormServices({});
  EXPECT_EQ(RunCommand(707, Named("vName", {}), MakeLongCell(0)), "9:0") << "no form";
}

TEST_F(FormObjectCommandsTest, SelectingArraysGivesAVariableItsNumber) {
  SetVar("aList", MakeLongCell(7));
  RunCommand(193, {VarParam("aList")});
  EXPECT_EQ(value_test::Describe(Var("aList")), "9:1");
  RunCommand(192, {VarParam("aList")});
  EXPECT_EQ(value_test::Describe(Var("aList")), "9:0");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].command, 193);
  // By name the objects are selected and no variable changes.
  RunCommand(193, Named("aList", {}));
  EXPECT_EQ(value_test::Describe(Var("aList")), "9:0");
  EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
