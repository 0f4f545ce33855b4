// Method text reaches the commands by the names of the program's resource
// file: each name finds its number.
#include <gtest/gtest.h>

#include "commands/builtin/commands_start.h"
#include "language/tokens/token_spellings.h"
#include "language/tokens/tokenizer.h"
#include "language/values/value_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/string_lists.h"

namespace {

TEST(CommandNamesTest, NamesOfTheProgramsResourceFileFindTheirCommands) {
  TbxFileSpec app;
  ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
  const int16_t ref = TbxResourceFileOpenSpec(app, kTbxReadPerm);
  ASSERT_GT(ref, 0);
  StringListCacheReset();
  ResetTokenSpellings();
  SetCommandNameList(kCommandNameList);
  const struct {
    const char* name;
    int16_t number;
    // clang-format off
  } kNames[] = {
      {"Today", 33}, {"Field sum", 1},           {"Field average", 2},        {"Field maximum", 3},
      {"Field minimum", 4},       {"Subfield deviation", 26},  {"Subfield variance", 27},
      {"Subfield squares", 28},   {"Set channel method", 171}, {"Set event method", 190},
      {"Last subrecord", 201},    {"Transform text", 360},     {"Execution phase", 388},
      {"Show toolbar", 433},      {"Hide toolbar", 434},       {"System query", 488},
      {"Event method name", 705}, {"Append process texts", 812}, {"Default user", 826},
  };
  // clang-format on
  for (const auto& n : kNames) {
    EXPECT_EQ(FindCommandByName(value_test::P(n.name).data()), n.number) << n.name;
  }
  SetCommandNameList(0);
  ResetTokenSpellings();
  TbxResourceFileClose(ref);
  StringListCacheReset();
}

}  // namespace
