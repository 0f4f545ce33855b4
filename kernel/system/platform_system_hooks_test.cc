// The system object's dialogs and screen answered by the platform layer:
// a queued file answer reaches AskOpenFile, none queued cancels, and each
// request carries the filter's title and labels.
#include "kernel/system/platform_system_hooks.h"

#include <gtest/gtest.h>

#include "kernel/files/file_dialog_filter.h"
#include "kernel/files/vfile.h"
#include "kernel/system/vsystem.h"
#include "kernel/system/vsystem_test_support.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_script.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

using qz_test::SystemTest;

class PlatformHooksTest : public SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    InstallPlatformSystemHooks();
  }
  void TearDown() override {
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    tbx::ResetToolboxWindows();
    SystemTest::TearDown();
  }
};

std::string PathOf(VFile* file) {
  VText path;
  file->GetPath(&path);
  char buffer[512] = {};
  path.ToCString(buffer, sizeof buffer, kEncodingMacRoman);
  return buffer;
}

TEST_F(PlatformHooksTest, AQueuedAnswerReachesAskOpenFileAndNoneCancels) {
  VSystem* system = MakeSystem();
  VArrayString labels;
  VArrayLong codes;
  VGetFileDialogFilter filter(labels, codes, kFilterCodesAreTypes);
  VText title;
  title.FromAnsiCString("Open a structure");
  filter.SetText(title);
  tbx::QueueFileAnswer(folder_.path() + "/Sample.QzB");
  VFile* file = system->AskOpenFile(&filter, nullptr);
  ASSERT_NE(file, nullptr);
  EXPECT_NE(PathOf(file).find("Sample"), std::string::npos);
  delete file;
  ASSERT_EQ(tbx::FileDialogRequests().size(), 1u);
  EXPECT_FALSE(tbx::FileDialogRequests()[0].save);
  EXPECT_EQ(tbx::FileDialogRequests()[0].prompt, "Open a structure");
  EXPECT_EQ(filter.GetChosenEntry(), 1);
  // Nothing queued, or a cancel queued: cancelled.
  EXPECT_EQ(system->AskOpenFile(&filter, nullptr), nullptr);
  tbx::QueueFileCancel();
  VText prompt;
  prompt.FromAnsiCString("Save the log as");
  EXPECT_EQ(system->AskSaveFile(nullptr, &prompt), nullptr);
  ASSERT_EQ(tbx::FileDialogRequests().size(), 3u);
  EXPECT_TRUE(tbx::FileDialogRequests()[2].save);
  EXPECT_EQ(tbx::FileDialogRequests()[2].prompt, "Save the log as");
}

TEST_F(PlatformHooksTest, TheScreenAndTheMainFrameComeFromTheLayer) {
  VSystem* system = MakeSystem();
  EXPECT_EQ(system->GetMainWindow(), 0u);
  const TbxNativeWindow frame = TbxMainFrameOpen(TbxRect{0, 0, 700, 1000}, "QzTools");
  EXPECT_EQ(system->GetMainWindow(), frame);
  VRect rect;
  system->GetMainClientRect(&rect);
  EXPECT_EQ(rect.GetWidth(), 998);
}

}  // namespace
