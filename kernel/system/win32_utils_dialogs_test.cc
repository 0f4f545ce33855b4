// The helper list dialog and the print dialog's check box.
#include "kernel/system/win32_utils_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tbx_dialogs.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

// value, count, then length-prefixed names.
std::vector<uint8_t> Record(int16_t value, int16_t count, const std::vector<std::string>& names) {
  std::vector<uint8_t> r(4);
  std::memcpy(r.data(), &value, 2);
  std::memcpy(r.data() + 2, &count, 2);
  for (const std::string& n : names) {
    r.push_back(uint8_t(n.size()));
    r.insert(r.end(), n.begin(), n.end());
  }
  return r;
}

TEST(HelperDialogTest, ValueHighChosenLineLow) {
  tbx::ResetDialogs();
  const std::vector<uint8_t> r = Record(7, 3, {"Alpha", "Beta", "Gamma"});
  tbx::SetListDialogAnswer(1);
  EXPECT_EQ(ShowModalHelperDialog(r.data(), int32_t(r.size())), (7 << 16) | 2);
  ASSERT_EQ(tbx::ListDialogs().size(), 1u);
  EXPECT_EQ(tbx::ListDialogs()[0].templateId, kHelperDialogTemplate);
  EXPECT_EQ(tbx::ListDialogs()[0].listBoxId, kHelperDialogListBox);
  EXPECT_EQ(tbx::ListDialogs()[0].lines, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  tbx::SetListDialogAnswer(-1);  // cancelled
  EXPECT_EQ(ShowModalHelperDialog(r.data(), int32_t(r.size())), 7 << 16);
}

TEST(HelperDialogTest, DamagedRecordsListOnlyWholeNames) {
  tbx::ResetDialogs();
  std::vector<uint8_t> r = Record(-1, 40, {"One", "Two"});
  r.push_back(200);  // a third name running past the end
  r.push_back('x');
  tbx::SetListDialogAnswer(0);
  EXPECT_EQ(uint32_t(ShowModalHelperDialog(r.data(), int32_t(r.size()))), 0xFFFF0001u);
  EXPECT_EQ(tbx::ListDialogs().back().lines, (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(ShowModalHelperDialog(r.data(), 1), 0);
  EXPECT_EQ(ShowModalHelperDialog(nullptr, 10), 0);
}

class PrintHookTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetNativeWindows();
    PrintDialogOption = false;
    PrintDialogHooksEnabled = true;
    std::string templ = (std::filesystem::temp_directory_path() / "qz_print_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/strings.rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
    std::vector<uint8_t> list = {0, 6};
    for (int k = 1; k <= 6; ++k) {
      const std::string item = k == 6 ? "Print as layout" : "x";
      list.push_back(uint8_t(item.size()));
      list.insert(list.end(), item.begin(), item.end());
    }
    TbxHandle h = TbxHandleNew(int32_t(list.size()));
    std::memcpy(TbxHandleDeref(h), list.data(), list.size());
    TbxResourceAdd(h, TbxFourCC("STR#"), kPrintOptionList, nullptr);
  }
  void TearDown() override {
    tbx::CloseAllResourceFiles();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
};

TEST_F(PrintHookTest, InstalledOnlyWhenHooksAreEnabled) {
  PrintDialogParams params{0x0004, nullptr};
  PrintDialogHooksEnabled = false;
  InstallPrintDialogHook(&params);
  EXPECT_EQ(params.flags, 0x0004u);
  EXPECT_EQ(params.hook, nullptr);
  PrintDialogHooksEnabled = true;
  InstallPrintDialogHook(&params);
  EXPECT_EQ(params.flags, 0x1004u);
  EXPECT_EQ(params.hook, &PrintDialogHook);
}

TEST_F(PrintHookTest, CheckBoxBelowTheControlsSwitchesTheOption) {
  TbxNativeWindowDesc d;
  d.frame = TbxRect{0, 0, 300, 400};
  const TbxNativeWindow dialog = TbxNativeWindowCreate(d);
  TbxNativeWindowDesc control;
  control.parent = dialog;
  control.frame = TbxRect{200, 10, 230, 100};
  TbxNativeWindowCreate(control);
  PrintDialogOption = true;
  EXPECT_EQ(PrintDialogHook(dialog, kNativeMsgInitDialog, 0, 0), 1);
  EXPECT_EQ(PrintDialogHook(dialog, kNativeMsgInitDialog, 0, 0), 1);  // one box only
  TbxNativeWindow box = 0;
  for (TbxNativeWindow c : TbxNativeWindowChildren(dialog))
    if (TbxNativeWindowIsCheckBox(c)) box = box ? TbxNativeWindow(-1) : c;
  ASSERT_NE(box, 0u);
  ASSERT_NE(box, TbxNativeWindow(-1));
  EXPECT_EQ(TbxNativeWindowTitle(box), "Print as layout");
  TbxRect frame{};
  TbxNativeWindowGetFrame(box, &frame);
  EXPECT_EQ(frame.top, 238);
  EXPECT_TRUE(TbxNativeButtonIsPressed(box));
  EXPECT_EQ(PrintDialogHook(dialog, kNativeMsgCommand, kPrintOptionCommand, 0), 1);
  EXPECT_FALSE(PrintDialogOption);
  EXPECT_FALSE(TbxNativeButtonIsPressed(box));
  EXPECT_EQ(PrintDialogHook(dialog, kNativeMsgCommand, 1, 0), 0);
  EXPECT_FALSE(PrintDialogOption);
}

}  // namespace
