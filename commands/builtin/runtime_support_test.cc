// The command library's small routines for the host services.
#include "commands/builtin/runtime_support.h"

#include <gtest/gtest.h>

#include "commands/builtin/command_test_support.h"
#include "kernel/system/vsystem.h"

namespace {

using command_test::CommandTest;

TEST(RuntimeSupport, SystemVersionSevenOrEight) {
  const int16_t saved = gSystemVersionCode;
  for (int16_t code : {6, 7, 8, 9}) {
    gSystemVersionCode = code;
    EXPECT_EQ(IsSystemVersion7Or8(), code == 7 || code == 8) << code;
  }
  gSystemVersionCode = saved;
}

class RuntimeSupportVariables : public CommandTest {};

TEST_F(RuntimeSupportVariables, AProcessVariableByName) {
  SetVar("answer", MakeLongCell(42));
  ValueCell v;
  ASSERT_TRUE(GetVariableByName(kVarProcess, command_test::P("answer").data(), &v));
  EXPECT_EQ(v.type, kValLong);
  EXPECT_EQ(CellLong(v), 42);
  EXPECT_FALSE(GetVariableByName(kVarProcess, command_test::P("none").data(), &v));
}

}  // namespace
