// The data-entry commands read their values as the forms take them: the
// selection's start and end made 0-based and cut to 0..32000, the optional
// object name after the marker, the form window's sizes checked against
// 0..32000 before anything is asked of the forms.
#include "commands/builtin/entry_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/method_text_test_support.h"

namespace {

using method_text_test::MethodTextTest;

std::vector<EntryCall> gCalls;
bool gHasEntry = true;

bool Record(MethodExecContext*, EntryCall* call) {
  gCalls.push_back(*call);
  call->results[0] = 4;
  call->results[1] = 9;
  return gHasEntry;
}

class EntryCommandsTest : public MethodTextTest {
 protected:
  void SetUp() override {
    MethodTextTest::SetUp();
    gCalls.clear();
    gHasEntry = true;
    CommandFormServices forms;
    forms.entry_call = &Record;
    SetCommandFormServices(forms);
  }
  void TearDown() override {
    SetCommandFormServices({});
    MethodTextTest::TearDown();
  }
};

TEST_F(EntryCommandsTest, TheSelectionIsMadeZeroBasedAndCut) {
  struct Case {
    const char* text;
    int32_t start, end;
    bool named;
  };
  const Case kCases[] = {
      {"Set entry selection(1;1)", 0, 0, false},  // an empty selection at the start
      {"Set entry selection(0;40000)", 0, 32000, false},
      {"Set entry selection(3;32001)", 2, 32000, false},
      {"Set entry selection(*;\"vName\";2;5)", 1, 4, true},
  };
  for (const Case& c : kCases) {
    gCalls.clear();
    Run(c.text);
    EXPECT_EQ(FirstError(), 0) << c.text;
    ASSERT_EQ(gCalls.size(), 1u) << c.text;
    EXPECT_EQ(gCalls[0].command, 210);
    EXPECT_EQ(gCalls[0].values[0], c.start) << c.text;
    EXPECT_EQ(gCalls[0].values[1], c.end) << c.text;
    EXPECT_EQ(gCalls[0].designated, c.named) << c.text;
  }
  // The selection read back goes to the two variables as the forms give it.
  Run("Entry selection(*;\"vName\";s;e)");
  EXPECT_EQ(Number("s"), 4);
  EXPECT_EQ(Number("e"), 9);
  ASSERT_FALSE(gCalls.empty());
  EXPECT_EQ(std::string(gCalls.back().which.name + 1,
                        gCalls.back().which.name + 1 + gCalls.back().which.name[0]),
            "vName");
}

TEST_F(EntryCommandsTest, WithoutAnEditableObjectTheSelectionIsMinusOneAndMinusTwo) {
  SetCommandFormServices({});
  Run("Entry selection(s;e)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("s"), -1);
  EXPECT_EQ(Number("e"), -2);
}

TEST_F(EntryCommandsTest, SizesOutsideTheRangeAreErrorFortyEightAndReachNothing) {
  const char* kBad[] = {"Set form window width rule(True;1;32001)",
                        "Set form window height rule(True;-5)", "Set form window size(1;32001)",
                        "Set form window size(-1;1;*)"};
  for (const char* text : kBad) {
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
    Run(text);
    EXPECT_EQ(FirstError(), 48) << text;
  }
  EXPECT_TRUE(gCalls.empty());
  ClearRecordedLanguageErrors();
  RuntimeErrorCode = 0;
  Run("Set form window width rule(True;0;32000)");
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].values[0], 1);
  EXPECT_EQ(gCalls[0].values[2], 32000);
}

}  // namespace
