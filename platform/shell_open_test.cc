// The hand-off to the desktop by an argument vector.
#include "platform/shell_open.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellOpenTest, RecordsTheVectorAsGivenAndRefusesBadOnes) {
  tbx::SetShellOpenRecording(true);
  const std::vector<std::string> argv = {"xdg-open", "http://h/a b;$(rm -rf x)&c"};
  EXPECT_EQ(TbxShellOpen(argv, kTbxShowNormal), kNoErr);
  EXPECT_EQ(TbxShellOpen({}, kTbxShowNormal), kParamErr);
  EXPECT_EQ(TbxShellOpen({"", "x"}, kTbxShowNormal), kParamErr);
  EXPECT_EQ(TbxShellOpen({"xdg-open", std::string("a\0b", 3)}, kTbxShowHidden), kParamErr);
  ASSERT_EQ(tbx::ShellOpenCalls().size(), 1u);
  EXPECT_EQ(tbx::ShellOpenCalls()[0].argv, argv);
  EXPECT_EQ(tbx::ShellOpenCalls()[0].show, kTbxShowNormal);
  tbx::SetShellOpenRecording(false);
  EXPECT_TRUE(tbx::ShellOpenCalls().empty());
}

TEST(ShellOpenTest, RunsTheProgramWithoutAShell) {
  tbx::SetShellOpenRecording(false);
  EXPECT_EQ(TbxShellOpen({"true", "a;b"}, kTbxShowNormal), kNoErr);
  EXPECT_EQ(TbxShellOpen({"qz-no-such-program-here"}, kTbxShowNormal), kFnfErr);
}

}  // namespace
